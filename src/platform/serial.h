#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Clock;
class Home;
class Transcript;

// One serial channel as the program sees it: a receive buffer filled in the
// background, a count of characters waiting, writes, and the modem lines.
// A lost or failed device throws RunError{DeviceIo} once and then reads as silent
// while it is retried; characters that did not fit the receive buffer are dropped
// and the next read throws RunError{CommBufferOverflow} once.
class SerialPort {
public:
    virtual ~SerialPort() = default;
    virtual int Waiting() = 0;                     // characters in the receive buffer
    virtual std::string Read(int count) = 0;       // at most count characters, never waits
    virtual void Write(std::string_view text) = 0;
    virtual void SetDtr(bool on) = 0;
    virtual void SetRts(bool on) = 0;
    virtual bool Dtr() const = 0;
    virtual bool Rts() const = 0;
    virtual bool Dsr() = 0;
    // The link is there: false while a device or connection that is absent or was
    // lost is being tried again (the ports that cannot be lost always say true).
    virtual bool LinkUp() { return true; }
    // The port name as configured ("COM1:") and the description it was opened with.
    std::string const& Name() const { return m_name; }
    std::string const& Description() const { return m_description; }
    void SetNames(std::string name, std::string description) {
        m_name = std::move(name);
        m_description = std::move(description);
    }

private:
    std::string m_name;
    std::string m_description;
};

constexpr int DefaultReceiveBuffer = 8192;

// Rate of an opening description "COM1:4800,N,8,1,CS0,DS0,CD0" (4800), or 0.
int RateOfDescription(std::string_view description);

// Where each configured port name leads: "COM1" -> "/dev/ttyUSB0", "tcp:127.0.0.1:8001",
// "replay:FILE" or "replay-loop:FILE"; a KISS TNC behind a stand-in for the TNC-2
// command set: "kiss:/dev/ttyUSB0", "kiss-tcp:127.0.0.1:8001" or "kiss:replay:FILE". Filled from --port options and from the station
// home's "PORTS.CFG" (lines "COM1=target", "#" comments; a line "TABLE=N" sets the
// station table size instead).
// The station table size a --table-size option or a "TABLE=N" line of PORTS.CFG may
// set: a whole number 1..TableSizeMax, else nothing.
constexpr int TableSizeMax = 10'000;
constexpr std::string_view TableSizeAdvice = "needs a whole number from 1 to 10000";
std::optional<int> ReadTableSize(std::string_view text);

class PortMap {
public:
    // "COM1=/dev/ttyUSB0"; throws StartError on a malformed mapping.
    void Add(std::string_view mapping);
    // Reads the home's mapping file when there is one; options given before win.
    // Throws StartError naming the file and line on a malformed mapping.
    void LoadFile(std::string const& path);
    // Target for "COM1:" or "COM1"; empty when unmapped.
    std::string TargetOf(std::string_view port_name) const;
    // The file's "TABLE=N" line, or 0 without one.
    int TableSize() const { return m_table_size; }

private:
    std::map<std::string, std::string> m_targets;   // key "COM1"
    int m_table_size = 0;
};

// Opens a configured port: description is the classic opening text, e.g.
// "COM1:4800,N,8,1,CS0,DS0,CD0". Throws RunError{DeviceIo} (unmapped or unusable
// port) with a message naming the port and target. Replay files are found relative
// to the current directory first, then to the station home. A KISS port notes the
// frames it sends in the transcript, when one is given.
std::unique_ptr<SerialPort> OpenPort(PortMap const& map, std::string_view description,
                                     Clock& clock, Home const* home = nullptr,
                                     Transcript* transcript = nullptr);

// Every write to any port, for --transcript: one line per write call,
// "seconds-since-midnight<TAB>COM1:<TAB>bytes" with control characters in caret form.
class Transcript {
public:
    explicit Transcript(std::string const& path, Clock const& clock);   // throws StartError
    ~Transcript();
    void Record(std::string_view port_name, std::string_view bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
// The caret form: code 3 -> "^C", CR -> "^M", LF -> "^J", DEL -> "^?".
std::string CaretForm(std::string_view bytes);

// Wraps a port so that every write also goes to the transcript.
std::unique_ptr<SerialPort> WithTranscript(std::unique_ptr<SerialPort> port, Transcript& transcript);

// In-memory pair for unit tests: what one end writes the other end reads.
struct MemoryPair {
    std::unique_ptr<SerialPort> a;
    std::unique_ptr<SerialPort> b;
};
MemoryPair MakeMemoryPair(int receive_buffer = DefaultReceiveBuffer);

// A port a test feeds directly and whose writes it reads back.
class FakeSerialPort final : public SerialPort {
public:
    explicit FakeSerialPort(int receive_buffer = DefaultReceiveBuffer) : m_capacity(receive_buffer) {}
    void Feed(std::string_view text);                  // what the device "prints"
    std::string const& Sent() const { return m_tx; }   // what we wrote to it
    void ClearSent() { m_tx.clear(); }
    void SetDsr(bool on) { m_dsr = on; }
    void Fail() { m_fail = true; }                     // next read throws DeviceIo

    int Waiting() override;
    std::string Read(int count) override;
    void Write(std::string_view text) override { m_tx += text; }
    void SetDtr(bool on) override { m_dtr = on; }
    void SetRts(bool on) override { m_rts = on; }
    bool Dtr() const override { return m_dtr; }
    bool Rts() const override { return m_rts; }
    bool Dsr() override { return m_dsr; }

private:
    int m_capacity;
    std::string m_rx, m_tx;
    bool m_dtr = true, m_rts = true, m_dsr = false;
    bool m_overflow = false, m_fail = false;
};

}  // namespace platform
