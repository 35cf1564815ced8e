// A TNC reached over TCP ("tcp:HOST:PORT"), as a TNC server or a serial-to-network
// adapter offers it. The link behaves like a serial device that can be unplugged.

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/serial_backends.h"

namespace platform {

namespace {

// How long the first connection may take before the program goes on and lets the
// port finish connecting in the background.
constexpr int FirstConnectWaitMs = 1000;

class TcpPort final : public FdPort {
public:
    TcpPort(std::string const& name, std::string const& target, Clock& clock, int receive_buffer)
        : FdPort(name + " " + target, clock, receive_buffer) {
        // Resolve has to come first, because Start opens the link and OpenLink connects to the
        // address stored here. Start runs in this constructor since OpenLink is virtual and would
        // not reach this class from the base's.
        Resolve(name, target);
        Start();
    }

protected:
    Opened OpenLink(int& fd, std::string& reason) override {
        fd = ::socket(m_address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            reason = std::strerror(errno);
            return Opened::Failed;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);   // commands are short
        // A connect on a non-blocking socket normally returns -1 with EINPROGRESS and carries on
        // in the background; any other errno is a real failure.
        if (::connect(fd, reinterpret_cast<sockaddr const*>(&m_address), m_address_size) == 0) return Opened::Up;
        if (errno != EINPROGRESS) {
            reason = std::strerror(errno);
            ::close(fd);
            return Opened::Failed;
        }
        // Only the first pending attempt waits, for up to 1000 ms. Later ones return Connecting at
        // once, so a reconnect does not hold up the program.
        if (!m_first) return Opened::Connecting;
        m_first = false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, FirstConnectWaitMs) <= 0) return Opened::Connecting;
        Opened done = CheckConnecting(fd, reason);
        // CheckConnecting leaves the descriptor open when it fails, so it is closed here, as on
        // the other failing paths of OpenLink.
        if (done == Opened::Failed) ::close(fd);
        return done;
    }

    Opened CheckConnecting(int fd, std::string& reason) override {
        pollfd p{fd, POLLOUT, 0};
        // The zero timeout makes this a pure poll. A socket turns writable when the attempt has
        // ended either way, so the outcome must still be read from SO_ERROR.
        if (::poll(&p, 1, 0) <= 0) return Opened::Connecting;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (error == 0) return Opened::Up;
        reason = std::strerror(error);
        return Opened::Failed;
    }

    long ReadSome(int fd, char* buffer, size_t size) override { return ::recv(fd, buffer, size, 0); }
    long WriteSome(int fd, char const* data, size_t size) override {
        // Without MSG_NOSIGNAL, a send to a peer that has closed would raise SIGPIPE and by
        // default end the process; with it the call fails with EPIPE.
        return ::send(fd, data, size, MSG_NOSIGNAL);
    }
    std::string ClosedReason() const override { return "connection closed"; }

private:
    // The address is looked up once, so that reconnecting never waits on a name server.
    void Resolve(std::string const& name, std::string const& target) {
        std::string rest = target.substr(4);   // after "tcp:"
        // The last colon splits host from service, so an IPv6 host keeps its own: "tcp:[::1]:8001"
        // gives "[::1]" and "8001", and the brackets are then stripped to "::1".
        auto colon = rest.rfind(':');
        std::string host = colon == std::string::npos ? std::string() : rest.substr(0, colon);
        std::string service = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        if (host.empty() || service.empty())
            throw RunError{ErrorNumber::DeviceIo, name + " " + target + ": expected tcp:HOST:PORT"};
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        if (rc != 0 || !found)
            throw RunError{ErrorNumber::DeviceIo, name + " " + target + ": " + ::gai_strerror(rc)};
        // The first address found is the one kept for every connect; sockaddr_storage has room for
        // either IP family.
        std::memcpy(&m_address, found->ai_addr, found->ai_addrlen);
        m_address_size = found->ai_addrlen;
        ::freeaddrinfo(found);
    }

    sockaddr_storage m_address{};
    socklen_t m_address_size = 0;
    bool m_first = true;
};

}  // namespace

std::unique_ptr<SerialPort> OpenTcpPort(std::string const& name, std::string const& target, Clock& clock,
                                        int receive_buffer) {
    return std::make_unique<TcpPort>(name, target, clock, receive_buffer);
}

}  // namespace platform
