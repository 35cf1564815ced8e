/*
 * Puts a Channel on TCP with a single poll loop: bytes read from a socket go into the channel with
 * the current time, and what the channel has printed by then goes back out. The station number
 * ties the two sides together; Channel::Connect hands it out, m_clients finds the socket by it,
 * and Drop ends both. Channel events come back through a callback to Note, which writes them to
 * the log file and standard output. Serve sets up the signals, opens the log, listens and then
 * runs, in that order.
 */
#include "tools/chansim/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <vector>

namespace chansim {

namespace {

// The signal handler does nothing but set this flag, and Run tests it before each wait. A signal
// during poll ends the wait with EINTR; one that lands just before poll is noticed within about
// half a second, the longest wait.
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

// Seconds from an arbitrary start, so only differences mean something. The clock is steady so that
// setting the time of day cannot shift a frame's due time.
double seconds_now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string clock_text() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// Control characters of a frame shown in caret form, so that a log line stays one line.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        // A plain char may be signed, and bytes from 128 up would then be negative and pass the
        // test below 32. A carriage return is 13, and 13 + 64 = 77 gives "^M".
        auto u = static_cast<unsigned char>(c);
        if (u < 32) {
            out += '^';
            out += static_cast<char>(u + 64);
        } else if (u == 127) {
            out += "^?";
        } else {
            out += c;
        }
    }
    return out;
}

char const* event_word(Event event) {
    switch (event) {
    case Event::Connected: return "connected";
    case Event::Disconnected: return "left";
    case Event::Sent: return "sent";
    case Event::Repeated: return "digi";
    case Event::Lost: return "lost";
    case Event::Overrun: return "overrun";
    }
    return "?";
}

struct Client {
    int fd = -1;
    std::string unsent;              // printed by its TNC, not yet taken by the socket
};

class Server {
public:
    explicit Server(ServerOptions const& options)
        : m_options(options), m_channel(options.channel, [this](Event e, int s, std::string_view t) { Note(e, s, t); }) {
    }
    // Closes the sockets without calling Disconnect, so stopping the server logs no "left" lines.
    ~Server() {
        for (auto& [station, client] : m_clients) ::close(client.fd);
        if (m_listen >= 0) ::close(m_listen);
    }

    // An empty path means no log and counts as success; m_log then stays closed, which Note
    // checks. Append mode keeps the lines of earlier runs.
    bool OpenLog(std::string& reason) {
        if (m_options.log_path.empty()) return true;
        m_log.open(m_options.log_path, std::ios::app);
        if (m_log) return true;
        reason = "cannot write the log " + m_options.log_path;
        return false;
    }

    bool Listen(std::string& reason) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_options.port));
        if (::inet_pton(AF_INET, m_options.bind_address.c_str(), &address.sin_addr) != 1) {
            reason = "not an IPv4 address: " + m_options.bind_address;
            return false;
        }
        // Accept calls accept4 until it fails, so a blocking socket would hang the whole loop
        // there. If a later step fails, the destructor closes the socket.
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_listen < 0) return Failed(reason, "socket");
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return Failed(reason, "bind");
        if (::listen(m_listen, 8) != 0) return Failed(reason, "listen");
        // With port 0 the system has chosen a port by now; reading the address back gets the real
        // one for the line below.
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        std::printf("chansim: listening on %s:%d\n", m_options.bind_address.c_str(), ntohs(address.sin_port));
        std::fflush(stdout);
        return true;
    }

    void Run() {
        double const start = seconds_now();
        while (!g_stop) {
            double now = seconds_now();
            if (m_options.run_for_s > 0 && now - start >= m_options.run_for_s) break;
            // Comes before the poll list is built, because it may drop clients and because what is
            // left in unsent decides who waits for POLLOUT.
            Flush(now);

            std::vector<pollfd> fds;
            std::vector<int> stations;
            // fds and stations run in parallel. Entry 0 is the listening socket, and its 0 cannot
            // be mistaken for a client since station numbers start at 1.
            fds.push_back({m_listen, POLLIN, 0});
            stations.push_back(0);
            for (auto& [station, client] : m_clients) {
                // An idle socket is nearly always writable, so asking for POLLOUT with nothing to
                // send would make poll return at once, over and over.
                fds.push_back({client.fd, static_cast<short>(POLLIN | (client.unsent.empty() ? 0 : POLLOUT)), 0});
                stations.push_back(station);
            }
            // Sleeps until the next text is due, at most 0.5 s, which also tames the very large
            // number NextDue gives when nothing waits. The added millisecond below makes up for
            // the cut to whole ones: 0.0304 s becomes 30 + 1 = 31 ms, not a wake-up just too
            // early.
            double wait_s = std::clamp(m_channel.NextDue() - now, 0.0, 0.5);
            if (m_options.run_for_s > 0) wait_s = std::min(wait_s, std::max(0.0, start + m_options.run_for_s - now));
            int const ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait_s * 1000) + 1);
            if (ready < 0) {
                if (errno == EINTR) continue;
                break;
            }
            now = seconds_now();
            if (fds[0].revents & POLLIN) Accept();
            for (size_t i = 1; i < fds.size(); ++i) {
                // Hang-ups and errors go to Read too, where recv reports them and the client is
                // dropped. POLLOUT needs no branch: it ends the wait, and Flush sends on the next
                // pass.
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) Read(stations[i], now);
            }
        }
    }

private:
    // Call it right after the failing step, before another call can change errno.
    bool Failed(std::string& reason, char const* step) {
        reason = std::string(step) + ": " + std::strerror(errno);
        return false;
    }

    void Accept() {
        for (;;) {
            int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            if (static_cast<int>(m_clients.size()) >= m_options.max_stations) {
                static char const full[] = "chansim: the channel is full\r\n";
                (void)!::send(fd, full, sizeof full - 1, MSG_NOSIGNAL);
                ::close(fd);
                continue;
            }
            // Short lines go out at once instead of being held back to be merged, which would add
            // to the channel's own delay.
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            int const station = m_channel.Connect();
            m_clients[station].fd = fd;
        }
    }

    void Read(int station, double now) {
        auto it = m_clients.find(station);
        if (it == m_clients.end()) return;
        char buffer[4096];
        for (;;) {
            long n = ::recv(it->second.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                m_channel.Receive(station, std::string_view(buffer, static_cast<size_t>(n)), now);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n < 0 && errno == EINTR) continue;
            // Reached when the peer has closed (0) or on a real error. Drop erases the entry, so
            // the iterator must not be used afterwards.
            Drop(station);
            return;
        }
    }

    // Hands every station what its TNC printed by now, as far as its socket takes it.
    void Flush(double now) {
        // Dropping inside the loop would erase the map entry the loop stands on, so these stations
        // wait until it is done.
        std::vector<int> gone;
        for (auto& [station, client] : m_clients) {
            client.unsent += m_channel.TakeOutput(station, now);
            // For a station that stopped reading, the oldest characters go and the newest
            // max_pending stay.
            if (client.unsent.size() > m_options.channel.max_pending) {
                client.unsent.erase(0, client.unsent.size() - m_options.channel.max_pending);
            }
            while (!client.unsent.empty()) {
                long n = ::send(client.fd, client.unsent.data(), client.unsent.size(), MSG_NOSIGNAL);
                if (n > 0) {
                    client.unsent.erase(0, static_cast<size_t>(n));
                    continue;
                }
                // The socket is full for now; the rest stays in unsent, and POLLOUT wakes the loop
                // when there is room.
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
                gone.push_back(station);
                break;
            }
        }
        for (int station : gone) Drop(station);
    }

    // The entry goes together with its descriptor, so the destructor cannot close that number a
    // second time after the system has reused it.
    void Drop(int station) {
        auto it = m_clients.find(station);
        if (it == m_clients.end()) return;
        ::close(it->second.fd);
        m_clients.erase(it);
        m_channel.Disconnect(station);
    }

    void Note(Event event, int station, std::string_view text) {
        std::string line = clock_text() + " " + std::to_string(station) + " " + event_word(event);
        if (!text.empty()) line.append(" ").append(printable(text));
        if (m_log.is_open()) {
            m_log << line << '\n';
            m_log.flush();
        }
        // Quiet hides these three from standard output; connections and overruns still show, and
        // the log file gets every event.
        bool const frame = event == Event::Sent || event == Event::Repeated || event == Event::Lost;
        if (!m_options.quiet || !frame) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
    }

    ServerOptions m_options;
    Channel m_channel;
    std::ofstream m_log;
    int m_listen = -1;
    std::map<int, Client> m_clients;
};

}  // namespace

int Serve(ServerOptions const& options) {
    // Writing to a closed pipe, such as standard output whose reader has gone, then fails instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    Server server(options);
    std::string reason;
    if (!server.OpenLog(reason)) {
        std::fprintf(stderr, "chansim: %s\n", reason.c_str());
        return 1;
    }
    if (!server.Listen(reason)) {
        std::fprintf(stderr, "chansim: cannot listen on %s:%d: %s\n", options.bind_address.c_str(), options.port,
                     reason.c_str());
        return 1;
    }
    server.Run();
    return 0;
}

}  // namespace chansim
