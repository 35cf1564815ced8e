// A real serial device: raw 8N1, no flow control, modem lines through ioctl.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/serial_backends.h"

namespace platform {

namespace {

struct Speed {
    int rate;
    speed_t code;
};
constexpr Speed Speeds[] = {
    {50, B50},         {75, B75},         {110, B110},         {134, B134},         {150, B150},
    {200, B200},       {300, B300},       {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000},
};

// Only exact table rates are accepted. On false, code is left as it was, so the caller must not
// use it.
bool speed_of(int rate, speed_t& code) {
    for (auto const& s : Speeds) {
        if (s.rate == rate) {
            code = s.code;
            return true;
        }
    }
    return false;
}

class TermiosPort final : public FdPort {
public:
    // The base is built before m_path, so the label reads path before it is moved from. Start
    // needs m_path and m_rate set and therefore waits for the body.
    TermiosPort(std::string const& name, std::string path, int rate, Clock& clock, int receive_buffer)
        : FdPort(name + " " + path, clock, receive_buffer), m_path(std::move(path)), m_rate(rate) {
        Start();
    }

    // The lines are read back from the device; m_dtr is only the answer when it cannot be asked.
    bool Dtr() const override { return Line(TIOCM_DTR, m_dtr); }
    bool Rts() const override { return Line(TIOCM_RTS, m_rts); }
    bool Dsr() override { return Line(TIOCM_DSR, false); }

protected:
    Opened OpenLink(int& fd, std::string& reason) override {
        // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK lets
        // the open return without waiting for carrier.
        fd = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            reason = std::strerror(errno);
            return Opened::Failed;
        }
        // The device's current settings are the starting point, so whatever is not changed below
        // is written back as it was.
        termios tio{};
        if (::tcgetattr(fd, &tio) != 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return Opened::Failed;
        }
        ::cfmakeraw(&tio);
        // CSIZE is a mask over several bits and must be cleared before CS8 is set. Clearing PARENB
        // and CSTOPB gives no parity and one stop bit.
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CREAD | CLOCAL;   // no waiting on carrier detect
        tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        // One character minimum: a non-blocking read then says EAGAIN when idle and
        // 0 only when the device hung up.
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        // A rate missing from the table fails the open before anything is written to the device,
        // so 4800 passes and 4801 is refused.
        if (m_rate > 0) {   // no rate in the description: the device keeps its speed
            speed_t code{};
            if (!speed_of(m_rate, code)) {
                reason = "unsupported rate " + std::to_string(m_rate);
                ::close(fd);
                return Opened::Failed;
            }
            ::cfsetispeed(&tio, code);
            ::cfsetospeed(&tio, code);
        }
        // TCSANOW applies the settings at once. The flush after it discards input and output still
        // queued in the driver, so the session starts without leftovers.
        if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return Opened::Failed;
        }
        ::tcflush(fd, TCIOFLUSH);
        return Opened::Up;
    }

    long ReadSome(int fd, char* buffer, size_t size) override { return ::read(fd, buffer, size); }
    long WriteSome(int fd, char const* data, size_t size) override { return ::write(fd, data, size); }
    std::string ClosedReason() const override { return "device hung up"; }

    // The current bits are read first and only DTR and RTS changed, so other modem bits go back
    // unaltered. With m_dtr true and m_rts false, DTR is raised and RTS dropped.
    void ApplyLines(int fd) override {
        int bits = 0;
        if (::ioctl(fd, TIOCMGET, &bits) != 0) return;   // no modem lines (a pseudo-terminal)
        bits = m_dtr ? bits | TIOCM_DTR : bits & ~TIOCM_DTR;
        bits = m_rts ? bits | TIOCM_RTS : bits & ~TIOCM_RTS;
        ::ioctl(fd, TIOCMSET, &bits);
    }

private:
    // A modem line as the device reports it; the kept state where it cannot.
    bool Line(int bit, bool kept) const {
        int bits = 0;
        // Fd() is -1 unless the link is up, so during a loss DTR and RTS read as last kept and DSR
        // reads as off.
        if (Fd() < 0 || ::ioctl(Fd(), TIOCMGET, &bits) != 0) return kept;
        return (bits & bit) != 0;
    }

    std::string m_path;
    int m_rate;
};

}  // namespace

std::unique_ptr<SerialPort> OpenTermiosPort(std::string const& name, std::string const& path, int rate,
                                            Clock& clock, int receive_buffer) {
    return std::make_unique<TermiosPort>(name, path, rate, clock, receive_buffer);
}

}  // namespace platform
