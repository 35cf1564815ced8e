/*
 * Turns a port name and opening description into a working serial link, and runs the links that
 * sit on a file descriptor. PortMap gathers targets from options and a file; OpenPort looks the
 * name up there and open_target picks the kind of link, calling itself for KISS and switch
 * targets. An FdPort has no thread of its own: Waiting, Read and Write each run Service first,
 * which reopens a lost link, moves arrived bytes into the ReceiveBuffer and sends queued text.
 * Losses and device failures reach the program as a RunError. The memory pair and fake port need
 * no device, and a Transcript logs what a wrapped port writes.
 */
#include "platform/serial.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/serial_backends.h"

namespace platform {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// "COM1:" or "com1" -> "COM1"
std::string map_key(std::string_view port_name) {
    // Trimming twice lets blanks stand on either side of the colon: " com1 : " becomes "com1 :",
    // then "com1 ", then "COM1". A single colon is removed, so "COM1::" keeps one.
    port_name = trim(port_name);
    if (!port_name.empty() && port_name.back() == ':') port_name.remove_suffix(1);
    return upper(trim(port_name));
}

// substr clamps to the length of the text, so a text shorter than the prefix compares unequal
// instead of reading past its end.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A mapping "COM1=target" split into key and target; false when malformed.
bool split_mapping(std::string_view mapping, std::string& key, std::string& target) {
    // The first '=' splits the mapping, so a target may hold further '=' signs.
    auto eq = mapping.find('=');
    if (eq == std::string_view::npos) return false;
    key = map_key(mapping.substr(0, eq));
    target = std::string(trim(mapping.substr(eq + 1)));
    if (key.empty() || target.empty()) return false;
    return std::none_of(key.begin(), key.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == ':' || c == '=';
    });
}

// The hint in the unmapped-port message: COMn is usually /dev/ttyS(n-1).
std::string device_hint(std::string const& key) {
    int number = 0;
    // "COM3" gives '3' - '1' = 2 and so /dev/ttyS2. A key of another shape keeps 0 and gets
    // /dev/ttyS0.
    if (key.size() == 4 && starts_with(key, "COM") && key[3] >= '1' && key[3] <= '9') number = key[3] - '1';
    return "/dev/ttyS" + std::to_string(number);
}

// A replay capture: relative names are looked for in the current directory, then in
// the station home.
std::filesystem::path find_replay_file(std::string const& file, Home const* home) {
    std::error_code ec;
    std::filesystem::path path(file);
    // The error_code form makes a path that cannot be examined count as not found instead of
    // throwing. An empty result tells the caller that neither place has the file.
    if (std::filesystem::is_regular_file(path, ec)) return path;
    if (home && path.is_relative()) {
        auto in_home = home->Root() / path;
        if (std::filesystem::is_regular_file(in_home, ec)) return in_home;
    }
    return {};
}

}  // namespace

// ---- Receive buffer ----

ReceiveBuffer::ReceiveBuffer(int capacity) : m_ring(static_cast<size_t>(std::max(capacity, 1))) {}

// The held bytes start at m_head, run for m_size and wrap round the end of m_ring. When room runs
// out the oldest bytes stay and the newest are dropped: with 8 places and 6 in use, a text of 5
// stores 2, loses 3, sets m_overflow and returns false. Callers may ignore the result, because the
// next Take that is free to report raises the loss.
bool ReceiveBuffer::Put(std::string_view text) {
    size_t room = m_ring.size() - m_size;
    size_t fit = std::min(room, text.size());
    for (size_t i = 0; i < fit; ++i) m_ring[(m_head + m_size + i) % m_ring.size()] = text[i];
    m_size += fit;
    if (fit < text.size()) m_overflow = true;
    return fit == text.size();
}

std::string ReceiveBuffer::Take(int count) {
    // The read after a report always delivers, even when more was lost meanwhile: a
    // link that floods the buffer before every read would otherwise give only reports.
    if (m_overflow && !m_reported) {
        // The throw takes nothing out of the ring, so the bytes that did fit are there for the
        // next Take. That call skips this branch even if m_overflow is set again, then clears
        // m_reported, so the new loss is raised by the call after it.
        m_overflow = false;
        m_reported = true;
        throw RunError{ErrorNumber::CommBufferOverflow};
    }
    m_reported = false;
    // A negative count takes nothing, and a count beyond what is held takes all there is.
    size_t n = std::min(static_cast<size_t>(std::max(count, 0)), m_size);
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out += m_ring[(m_head + i) % m_ring.size()];
    m_head = (m_head + n) % m_ring.size();
    m_size -= n;
    return out;
}

// ---- Opening descriptions and the port map ----

int RateOfDescription(std::string_view description) {
    // The rate is the first field after the colon: "COM1:1200,N,8,1" gives 1200. A missing,
    // malformed, zero or negative rate gives 0, which stands for no rate stated.
    auto colon = description.find(':');
    if (colon == std::string_view::npos) return 0;
    auto rest = trim(description.substr(colon + 1));
    rest = trim(rest.substr(0, rest.find(',')));
    int rate = 0;
    // from_chars stops quietly at the first character that is not part of a number, so the end
    // must be compared as well; otherwise "12x" would pass as 12.
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), rate);
    if (ec != std::errc{} || end != rest.data() + rest.size() || rate <= 0) return 0;
    return rate;
}

namespace {

// What is wrong with a mapping, or empty: the program opens only COM1 to COM4, and a
// target that starts with a kind of link ("tcp:") must name one there is.
std::string mapping_problem(std::string_view mapping, std::string& key, std::string& target) {
    std::string const quoted = "\"" + ForMessage(mapping) + "\"";
    // key and target are results too: once the split succeeds they are filled, and the callers
    // store them when the returned message is empty.
    if (!split_mapping(trim(mapping), key, target)) return "bad port mapping " + quoted + " (use COM1=/dev/ttyS0)";
    if (key.size() != 4 || !starts_with(key, "COM") || key[3] < '1' || key[3] > '4')
        return "no port " + ForMessage(key) + " in " + quoted + " (COM1 to COM4)";
    size_t const colon = target.find(':');
    std::string_view const kind = std::string_view(target).substr(0, colon);
    // A colon alone does not make a kind. In "/dev/a:b" the part before the colon starts with a
    // slash, so the target stays a device path. The match is case-sensitive, so "TCP:host" is
    // refused as unknown. What follows the kind is not looked at until the port is opened.
    bool const named_kind = colon != std::string::npos && !kind.empty() && std::isalpha(static_cast<unsigned char>(kind[0])) &&
                            std::all_of(kind.begin(), kind.end(), [](char c) {
                                return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
                            });
    static constexpr std::string_view Kinds[] = {"tcp",  "kiss", "kiss-tcp",  "replay", "replay-loop",
                                                 "play", "play-loop", "switch"};
    if (named_kind && std::find(std::begin(Kinds), std::end(Kinds), kind) == std::end(Kinds))
        return "unknown kind of target \"" + ForMessage(kind) + ":\" in " + quoted +
               " (a device, tcp:, kiss:, kiss-tcp:, replay:, replay-loop:, play:, play-loop: or switch:)";
    return {};
}

}  // namespace

std::optional<int> ReadTableSize(std::string_view text) {
    text = trim(text);
    int size = 0;
    auto const [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    // The whole text must be a number from 1 to TableSizeMax. "64k" fails because from_chars stops
    // at the k, and an empty text fails as well.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || size < 1 || size > TableSizeMax)
        return std::nullopt;
    return size;
}

void PortMap::Add(std::string_view mapping) {
    std::string key, target;
    std::string const problem = mapping_problem(mapping, key, target);
    if (!problem.empty()) throw StartError(problem);
    // Assignment lets a later mapping for the same port replace an earlier one, unlike the lines
    // of a file in LoadFile.
    m_targets[key] = target;
}

void PortMap::LoadFile(std::string const& path) {
    std::error_code ec;
    // The file is optional: when it does not exist the map stays as it was.
    if (!std::filesystem::exists(path, ec)) return;
    if (std::filesystem::is_directory(path, ec)) throw StartError(ForMessage(path) + ": is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw StartError(ForMessage(path) + ": cannot be read");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is read in binary mode, so a line ending in CR LF still carries its CR here;
        // trim removes it.
        auto text = trim(line);
        if (text.empty() || text.front() == '#') continue;
        std::string key, target;
        std::string const where = ForMessage(path) + " line " + std::to_string(number) + ": ";
        // TABLE has to be recognised before mapping_problem runs, which would refuse it as a port
        // that does not exist. Keys are upper-cased, so "table=" works too, and the last such line
        // wins.
        if (split_mapping(text, key, target) && key == "TABLE") {
            std::optional<int> const size = ReadTableSize(target);
            if (!size) {
                std::string message = where;
                message.append("TABLE ").append(TableSizeAdvice).append(", not \"").append(ForMessage(target)).append("\"");
                throw StartError(message);
            }
            m_table_size = *size;
            continue;
        }
        std::string const problem = mapping_problem(text, key, target);
        if (!problem.empty()) throw StartError(where + problem);
        // emplace leaves an existing key alone, so of two lines for one port in the file the first
        // counts.
        m_targets.emplace(key, target);   // a --port option given before stays
    }
    // getline ends the loop both at the end of the file and on a read error; bad() tells the error
    // apart, so a half-read map is not taken for a whole one.
    if (in.bad()) throw StartError(ForMessage(path) + ": cannot be read");
}

// An empty result can only mean an unmapped port, since split_mapping refuses empty targets.
std::string PortMap::TargetOf(std::string_view port_name) const {
    auto found = m_targets.find(map_key(port_name));
    return found == m_targets.end() ? std::string() : found->second;
}

namespace {

// One target of a mapping; a switch's two sides are targets of their own. KISS
// targets put the TNC-2 stand-in in front of the link the rest of the target names:
// "kiss:/dev/ttyUSB0", "kiss:replay:FILE" (the replay TNC's KISS form) and
// "kiss-tcp:HOST:PORT" (as "kiss:tcp:HOST:PORT").
std::unique_ptr<SerialPort> open_target(std::string const& name, std::string const& target, int rate,
                                        Clock& clock, Home const* home, Transcript* transcript,
                                        ReplayFraming framing, bool in_switch) {
    struct FileForm {
        char const* prefix;
        bool device;
        Replay mode;
    };
    static FileForm const file_forms[] = {
        {"replay:", false, Replay::Once},
        {"replay-loop:", false, Replay::Loop},
        {"play:", true, Replay::Once},
        {"play-loop:", true, Replay::Loop},
    };
    if (starts_with(target, "kiss-tcp:") || starts_with(target, "kiss:")) {
        if (framing == ReplayFraming::Kiss)
            throw RunError{ErrorNumber::DeviceIo, name + " " + target + ": KISS inside KISS"};
        // The numbers are the lengths of the prefixes: "kiss-tcp:host:8001" loses 9 characters and
        // becomes "tcp:host:8001", while "kiss:/dev/ttyUSB0" loses 5.
        std::string link = starts_with(target, "kiss-tcp:") ? "tcp:" + target.substr(9) : target.substr(5);
        auto port = open_target(name, link, rate, clock, home, transcript, ReplayFraming::Kiss, in_switch);
        return OpenKissTnc(name, std::move(port), clock, transcript, DefaultReceiveBuffer);
    }
    if (starts_with(target, "tcp:")) return OpenTcpPort(name, target, clock, DefaultReceiveBuffer);
    for (auto const& form : file_forms) {
        // Each prefix includes its colon, so "replay:" does not match a "replay-loop:" target and
        // the order of the table does not matter.
        if (!starts_with(target, form.prefix)) continue;
        std::string file = target.substr(std::strlen(form.prefix));
        auto path = find_replay_file(file, home);
        std::string kind = form.device ? " play file " : " replay file ";
        if (path.empty()) throw RunError{ErrorNumber::FileNotFound, name + kind + file + " not found"};
        // A description without a usable rate arrives as 0, which cannot pace a file, so
        // FallbackRate takes its place.
        int used = rate > 0 ? rate : FallbackRate;
        return form.device
                   ? OpenPlayDevice(name, path.string(), form.mode, used, clock, DefaultReceiveBuffer)
                   : OpenReplayTnc(name, path.string(), form.mode, framing, used, clock, DefaultReceiveBuffer);
    }
    if (starts_with(target, "switch:")) {
        auto sides = std::string_view(target).substr(7);
        auto bar = sides.find('|');
        // There must be exactly one bar with something on both sides. in_switch is passed down
        // through KISS targets as well, so a switch cannot hide inside another one.
        if (in_switch || bar == std::string_view::npos || trim(sides.substr(0, bar)).empty() ||
            trim(sides.substr(bar + 1)).empty() || sides.find('|', bar + 1) != std::string_view::npos)
            throw RunError{ErrorNumber::DeviceIo, name + " " + target + ": expected switch:TNCTARGET|DEVICETARGET"};
        // The first side belongs to a unique_ptr before the second is opened, so it is released if
        // opening the second throws.
        auto high = open_target(name, std::string(trim(sides.substr(0, bar))), rate, clock, home, transcript,
                                framing, true);
        auto low = open_target(name, std::string(trim(sides.substr(bar + 1))), rate, clock, home, transcript,
                               framing, true);
        return MakeSwitchPort(std::move(high), std::move(low));
    }
    // What is left is taken as a device path. The rate goes on as it is, with 0 when none was
    // stated.
    return OpenTermiosPort(name, target, rate, clock, DefaultReceiveBuffer);
}

}  // namespace

std::unique_ptr<SerialPort> OpenPort(PortMap const& map, std::string_view description, Clock& clock,
                                     Home const* home, Transcript* transcript) {
    // "com1:1200,N,8,1" gives the name "COM1:" and the key "COM1". Without a colon the whole
    // description is the name.
    auto colon = description.find(':');
    std::string name = map_key(description.substr(0, colon)) + ":";
    std::string key = map_key(name);
    std::string target = map.TargetOf(name);
    if (target.empty())
        throw RunError{ErrorNumber::DeviceIo,
                       name + " no device mapped (use --port " + key + "=" + device_hint(key) + ")"};
    auto port = open_target(name, target, RateOfDescription(description), clock, home, transcript,
                            ReplayFraming::Text, false);
    port->SetNames(name, std::string(description));
    return port;
}

// ---- A switch on DTR between two ports ----

namespace {

// Owns two open ports and joins the program to one of them: high while DTR is on, low while it is
// off. Neither side is told the DTR level. A failure met while discarding old input waits in
// m_failure until the next Waiting or Read.
class SwitchPort final : public SerialPort {
public:
    SwitchPort(std::unique_ptr<SerialPort> high, std::unique_ptr<SerialPort> low)
        : m_high(std::move(high)), m_low(std::move(low)) {}

    int Waiting() override {
        Report();
        return Connected().Waiting();
    }
    std::string Read(int count) override {
        Report();
        return Connected().Read(count);
    }
    void Write(std::string_view text) override { Connected().Write(text); }
    void SetDtr(bool on) override {
        // Setting the level it already has must do nothing, or input waiting on the connected side
        // would be thrown away.
        if (on == m_dtr) return;
        m_dtr = on;
        // m_dtr has already changed, so this is the side just joined, whose stale input has to go.
        Discard(Connected());
    }
    void SetRts(bool on) override {
        // Both sides get the level, so a turn of the switch does not change RTS and Rts can ask
        // either one.
        m_high->SetRts(on);
        m_low->SetRts(on);
    }
    bool Dtr() const override { return m_dtr; }
    bool Rts() const override { return m_high->Rts(); }
    bool Dsr() override { return Connected().Dsr(); }

private:
    SerialPort& Connected() { return m_dtr ? *m_high : *m_low; }

    // What the side sent while it was cut off never reached the port. A device
    // failure found on the way is kept for the next read instead of being lost.
    // Bounded, so that a side that keeps sending cannot hold the program here.
    void Discard(SerialPort& side) {
        // More than one round is needed because a Read that reports an overflow removes nothing;
        // the next round then reads the bytes.
        for (int round = 0; round < 4; ++round) {
            try {
                int n = side.Waiting();
                if (n == 0) return;
                side.Read(n);
            } catch (RunError const& e) {
                if (e.Number() != ErrorNumber::DeviceIo) continue;   // an overflow: the loss is the point
                // The first failure is kept until it has been reported; later ones do not replace
                // it.
                if (!m_failure) m_failure = e;
                return;
            }
        }
    }
    void Report() {
        if (!m_failure) return;
        RunError failure = *m_failure;
        // Cleared before the throw, so one failure is reported once and the next call goes through
        // to the side.
        m_failure.reset();
        throw failure;
    }

    std::unique_ptr<SerialPort> m_high, m_low;
    bool m_dtr = true;
    std::optional<RunError> m_failure;
};

}  // namespace

std::unique_ptr<SerialPort> MakeSwitchPort(std::unique_ptr<SerialPort> high, std::unique_ptr<SerialPort> low) {
    return std::make_unique<SwitchPort>(std::move(high), std::move(low));
}

// ---- Ports on a file descriptor ----

FdPort::FdPort(std::string label, Clock& clock, int receive_buffer)
    : m_label(std::move(label)), m_clock(clock), m_rx(receive_buffer) {}

FdPort::~FdPort() { CloseFd(); }

// A failed first opening throws at once, while failed reopenings in Service stay silent. A link
// still connecting is no failure: a later Service finishes it and applies the DTR and RTS levels
// then.
void FdPort::Start() {
    std::string reason;
    Opened opened = OpenLink(m_fd, reason);
    if (opened == Opened::Failed) {
        m_fd = -1;
        throw RunError{ErrorNumber::DeviceIo, m_label + ": " + reason};
    }
    m_state = opened == Opened::Up ? State::Up : State::Connecting;
    if (m_state == State::Up) ApplyLines(m_fd);
}

void FdPort::CloseFd() {
    if (m_fd >= 0) ::close(m_fd);
    // The system may give the same number to another file after the close, so it must be
    // forgotten; a second CloseFd then does nothing.
    m_fd = -1;
}

// The state is complete before the throw, so a caller that catches the error can go on using the
// port. Unsent text is dropped, but bytes already in m_rx stay readable. m_report_loss allows one
// error for each loss: it is set again when the link comes back up, so failed retries raise
// nothing. Callers must return after this call, since it may come back without throwing.
void FdPort::Lose(std::string const& reason) {
    CloseFd();
    m_tx.clear();
    m_state = State::Lost;
    m_retry_at_s = m_clock.Uptime() + RetrySeconds;
    if (m_report_loss) {
        m_report_loss = false;
        throw RunError{ErrorNumber::DeviceIo, m_label + ": " + reason};
    }
}

// One call can carry a link through several states: a lost one is reopened when its retry time has
// come, a connecting one is checked, and one that is up goes on to Drain and Flush.
void FdPort::Service() {
    if (m_state == State::Lost) {
        if (m_clock.Uptime() < m_retry_at_s) return;
        // Moved on before the attempt, so that a failed one also waits a full RetrySeconds.
        m_retry_at_s = m_clock.Uptime() + RetrySeconds;
        std::string reason;
        // A separate variable keeps m_fd at -1 when the opening fails.
        int fd = -1;
        Opened opened = OpenLink(fd, reason);
        if (opened == Opened::Failed) return;   // stays lost; reported already
        m_fd = fd;
        m_state = opened == Opened::Up ? State::Up : State::Connecting;
        if (m_state == State::Up) {
            m_report_loss = true;
            ApplyLines(m_fd);
        }
    }
    if (m_state == State::Connecting) {
        std::string reason;
        Opened opened = CheckConnecting(m_fd, reason);
        if (opened == Opened::Connecting) return;
        if (opened == Opened::Failed) return Lose(reason);
        m_state = State::Up;
        m_report_loss = true;
        ApplyLines(m_fd);
    }
    // Drain may lose the link without throwing. Flush is still harmless then, as it works only
    // while the state is Up.
    Drain();
    Flush();
}

void FdPort::Drain() {
    // Bounded per call, so that a flood cannot keep the program in here.
    constexpr size_t MaxPerCall = 65536;
    char buffer[4096];
    size_t taken = 0;
    while (m_state == State::Up && taken < MaxPerCall) {
        pollfd p{m_fd, POLLIN, 0};
        // A timeout of 0 makes poll answer at once, so a quiet line does not hold up the program.
        int ready = ::poll(&p, 1, 0);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Lose(std::strerror(errno));
        }
        if (ready == 0) return;
        // Input is looked at before a hang-up, so the last bytes sent before the other end closed
        // are still read.
        if (!(p.revents & POLLIN)) {
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return Lose(ClosedReason());
            return;
        }
        long n = ReadSome(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            // The result can be ignored: the buffer remembers the loss and Take reports it.
            m_rx.Put({buffer, static_cast<size_t>(n)});
            taken += static_cast<size_t>(n);
        } else if (n == 0) {
            // Poll announced input, so a read of nothing means that the other end has closed.
            return Lose(ClosedReason());
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        } else if (errno != EINTR) {
            return Lose(std::strerror(errno));
        }
    }
}

void FdPort::Flush() {
    while (m_state == State::Up && !m_tx.empty()) {
        long n = WriteSome(m_fd, m_tx.data(), m_tx.size());
        if (n > 0) {
            // A write may take only part of the text; the rest stays at the front of the queue, in
            // order.
            m_tx.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;   // the device is busy; the rest goes out on a later call
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return Lose(n < 0 ? std::strerror(errno) : ClosedReason());
        }
    }
}

int FdPort::Waiting() {
    Service();
    return m_rx.Size();
}

std::string FdPort::Read(int count) {
    // If Service throws for a lost link, nothing has been taken yet, and the bytes received before
    // the loss come with a later Read.
    Service();
    return m_rx.Take(count);
}

void FdPort::Write(std::string_view text) {
    Service();
    if (m_state == State::Lost) return;   // a lost device takes nothing
    // Text that does not fit under TransmitLimit is dropped without an error: with room for 10
    // characters, a text of 25 adds its first 10. The min keeps the unsigned subtraction from
    // wrapping. While the link is connecting the text just queues here.
    m_tx.append(text.substr(0, TransmitLimit - std::min(TransmitLimit, m_tx.size())));
    Flush();
}

void FdPort::SetDtr(bool on) {
    // The level is kept even without a descriptor, and Service applies it when the link is up
    // again.
    m_dtr = on;
    if (Fd() >= 0) ApplyLines(m_fd);
}

void FdPort::SetRts(bool on) {
    m_rts = on;
    if (Fd() >= 0) ApplyLines(m_fd);
}

// ---- In-memory pair ----

namespace {

struct MemoryLink {
    explicit MemoryLink(int capacity) : to_a(capacity), to_b(capacity) {}
    ReceiveBuffer to_a, to_b;
};

class MemoryPort final : public KeptLinesPort {
public:
    MemoryPort(std::shared_ptr<MemoryLink> link, ReceiveBuffer& rx, ReceiveBuffer& peer)
        : m_link(std::move(link)), m_rx(rx), m_peer(peer) {}
    int Waiting() override { return m_rx.Size(); }
    std::string Read(int count) override { return m_rx.Take(count); }
    // A full buffer at the other end is no error for the writer; the reader gets the overflow from
    // Take.
    void Write(std::string_view text) override { m_peer.Put(text); }

private:
    std::shared_ptr<MemoryLink> m_link;   // keeps both buffers alive while either end lives
    ReceiveBuffer& m_rx;
    ReceiveBuffer& m_peer;
};

}  // namespace

MemoryPair MakeMemoryPair(int receive_buffer) {
    auto link = std::make_shared<MemoryLink>(receive_buffer);
    MemoryPair pair;
    // The buffers are crossed: what a writes goes into to_b, which is where b reads.
    pair.a = std::make_unique<MemoryPort>(link, link->to_a, link->to_b);
    pair.b = std::make_unique<MemoryPort>(link, link->to_b, link->to_a);
    return pair;
}

// ---- Fake port ----

void FakeSerialPort::Feed(std::string_view text) {
    auto capacity = static_cast<size_t>(std::max(m_capacity, 0));
    // The buffer can already hold more than the capacity, so this is checked before the unsigned
    // subtraction, which would wrap.
    size_t room = m_rx.size() >= capacity ? 0 : capacity - m_rx.size();
    if (text.size() > room) {
        m_overflow = true;
        text = text.substr(0, room);
    }
    m_rx += text;
}

int FakeSerialPort::Waiting() { return static_cast<int>(m_rx.size()); }

std::string FakeSerialPort::Read(int count) {
    // A device failure comes before an overflow. Each flag is cleared before its throw, so it is
    // reported once and the fed bytes stay for the next Read.
    if (m_fail) {
        m_fail = false;
        throw RunError{ErrorNumber::DeviceIo, Name() + " device failed"};
    }
    if (m_overflow) {
        m_overflow = false;
        throw RunError{ErrorNumber::CommBufferOverflow};
    }
    size_t n = std::min(static_cast<size_t>(std::max(count, 0)), m_rx.size());
    std::string out = m_rx.substr(0, n);
    m_rx.erase(0, n);
    return out;
}

// ---- Transcript ----

std::string CaretForm(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto code = static_cast<unsigned char>(c);
        // Adding 64 gives the letter: carriage return, 13, becomes ^M and line feed, 10, becomes
        // ^J. Tabs and line ends in the data therefore cannot break a transcript line or its
        // fields. Bytes from 128 up pass unchanged.
        if (code < 32) {
            out += '^';
            out += static_cast<char>(code + 64);
        } else if (code == 127) {
            out += "^?";
        } else {
            out += c;
        }
    }
    return out;
}

struct Transcript::Impl {
    std::ofstream out;
    // Held by reference, so the clock must outlive the transcript.
    Clock const& clock;
};

Transcript::Transcript(std::string const& path, Clock const& clock)
    : m_impl(new Impl{std::ofstream(path, std::ios::binary | std::ios::trunc), clock}) {
    if (!m_impl->out) throw StartError("--transcript " + path + ": cannot be created");
}

Transcript::~Transcript() = default;

void Transcript::Record(std::string_view port_name, std::string_view bytes) {
    char stamp[32];
    // A line reads like "12.50", tab, "COM1:", tab, "HELLO^M". If the number did not fit in the
    // stamp, the first field would be left empty.
    auto [end, ec] = std::to_chars(stamp, stamp + sizeof stamp, static_cast<double>(m_impl->clock.Now()),
                                   std::chars_format::fixed, 2);
    if (ec != std::errc{}) end = stamp;
    m_impl->out << std::string_view(stamp, static_cast<size_t>(end - stamp)) << '\t' << port_name << '\t'
                << CaretForm(bytes) << '\n';
    m_impl->out.flush();   // a crash still leaves everything written so far
}

namespace {

// Passes each call on to the port it owns and logs writes and DTR changes; what is read is not
// logged. The transcript is only borrowed and must outlive this port.
class TranscribedPort final : public SerialPort {
public:
    TranscribedPort(std::unique_ptr<SerialPort> port, Transcript& transcript)
        : m_port(std::move(port)), m_transcript(transcript) {
        SetNames(m_port->Name(), m_port->Description());
    }
    int Waiting() override { return m_port->Waiting(); }
    std::string Read(int count) override { return m_port->Read(count); }
    void Write(std::string_view text) override {
        // Recorded before the port gets the text, so a write that throws still shows in the
        // transcript.
        m_transcript.Record(Name().empty() ? m_port->Name() : Name(), text);
        m_port->Write(text);
    }
    // A change of DTR is a line of its own, "COM1:DTR" with "high" or "low", so that
    // a switched port's turns show beside its writes.
    void SetDtr(bool on) override {
        // Compared with the level of the inner port, so setting the same level again adds no line.
        if (on != m_port->Dtr()) m_transcript.Record((Name().empty() ? m_port->Name() : Name()) + "DTR", on ? "high" : "low");
        m_port->SetDtr(on);
    }
    void SetRts(bool on) override { m_port->SetRts(on); }
    bool Dtr() const override { return m_port->Dtr(); }
    bool Rts() const override { return m_port->Rts(); }
    bool Dsr() override { return m_port->Dsr(); }
    bool LinkUp() override { return m_port->LinkUp(); }

private:
    std::unique_ptr<SerialPort> m_port;
    Transcript& m_transcript;
};

}  // namespace

std::unique_ptr<SerialPort> WithTranscript(std::unique_ptr<SerialPort> port, Transcript& transcript) {
    return std::make_unique<TranscribedPort>(std::move(port), transcript);
}

}  // namespace platform
