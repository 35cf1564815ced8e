#pragma once

// Pieces shared by the serial backends; not part of the platform's public face.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial.h"

namespace platform {

class Clock;

// A fixed-size receive buffer as the serial driver keeps it: characters that do not
// fit are dropped, and the next read reports the loss once. What did fit stays
// readable after the report, and the next read delivers it.
class ReceiveBuffer {
public:
    explicit ReceiveBuffer(int capacity);
    // Stores as much of text as fits; returns false when something was dropped.
    bool Put(std::string_view text);
    int Size() const { return static_cast<int>(m_size); }
    bool Full() const { return m_size == m_ring.size(); }
    // Throws RunError{CommBufferOverflow} once after a loss, else takes at most count.
    std::string Take(int count);
    void Clear() { m_head = m_size = 0; }
    // Characters were lost without passing through Put (skipped while full).
    void NoteLoss() { m_overflow = true; }

private:
    std::vector<char> m_ring;
    size_t m_head = 0;            // index of the oldest character
    size_t m_size = 0;
    bool m_overflow = false;
    bool m_reported = false;      // the last take reported a loss
};

// A port whose modem lines are only remembered (memory pair, replay, sockets):
// DTR and RTS read back as set, DSR stays off.
class KeptLinesPort : public SerialPort {
public:
    void SetDtr(bool on) override { m_dtr = on; }
    void SetRts(bool on) override { m_rts = on; }
    bool Dtr() const override { return m_dtr; }
    bool Rts() const override { return m_rts; }
    bool Dsr() override { return false; }

protected:
    bool m_dtr = true, m_rts = true;
};

// Rate used where an opening description names none.
constexpr int FallbackRate = 4800;

// A port on a file descriptor (serial device or socket). A lost link throws
// RunError{DeviceIo, "COM1: target: reason"} once; afterwards the port reads as
// silent, drops writes, and tries to reopen at most every RetrySeconds of uptime.
class FdPort : public KeptLinesPort {
public:
    static constexpr double RetrySeconds = 5.0;
    static constexpr size_t TransmitLimit = 16384;   // queued output the port holds back

    FdPort(std::string label, Clock& clock, int receive_buffer);
    ~FdPort() override;
    FdPort(FdPort const&) = delete;
    FdPort& operator=(FdPort const&) = delete;

    int Waiting() override;
    std::string Read(int count) override;
    void Write(std::string_view text) override;
    void SetDtr(bool on) override;
    void SetRts(bool on) override;
    bool LinkUp() override { return m_state == State::Up; }

protected:
    enum class Opened { Up, Connecting, Failed };
    // Opens the device or starts connecting; on failure sets reason and returns Failed.
    virtual Opened OpenLink(int& fd, std::string& reason) = 0;
    // For a link still connecting: Up, Connecting or Failed (with reason).
    virtual Opened CheckConnecting(int /*fd*/, std::string& /*reason*/) { return Opened::Up; }
    virtual long ReadSome(int fd, char* buffer, size_t size) = 0;
    virtual long WriteSome(int fd, char const* data, size_t size) = 0;
    // Why a read of zero characters ended the link.
    virtual std::string ClosedReason() const = 0;
    // Puts the modem lines into the state kept in m_dtr and m_rts.
    virtual void ApplyLines(int /*fd*/) {}

    // First open, from the derived constructor: throws DeviceIo when it fails at once.
    void Start();
    int Fd() const { return m_state == State::Up ? m_fd : -1; }

private:
    enum class State { Up, Connecting, Lost };
    void Service();                          // reconnects, finishes connecting, drains, flushes
    void Drain();
    void Flush();
    void Lose(std::string const& reason);    // throws once per loss
    void CloseFd();

    std::string m_label;                     // "COM1: /dev/ttyUSB0"
    Clock& m_clock;
    ReceiveBuffer m_rx;
    std::string m_tx;                        // output the device has not taken yet
    int m_fd = -1;
    State m_state = State::Lost;
    bool m_report_loss = true;               // cleared once a loss was thrown
    double m_retry_at_s = 0;
};

// The backends behind OpenPort. name is the port name ("COM1:"), target the mapping.
std::unique_ptr<SerialPort> OpenTermiosPort(std::string const& name, std::string const& path,
                                            int rate, Clock& clock, int receive_buffer);
std::unique_ptr<SerialPort> OpenTcpPort(std::string const& name, std::string const& target,
                                        Clock& clock, int receive_buffer);
enum class Replay { Once, Loop };
// A stand-in TNC starts its capture this long after the first converse command, so
// that the station's flush at the end of its initialization finds nothing to drop.
constexpr double ReplayFirstLineDelaySeconds = 0.5;
// The replay TNC prints monitor lines and takes TNC-2 commands, or plays as a KISS modem.
enum class ReplayFraming { Text, Kiss };
// path names an existing capture file; throws RunError{FileNotFound} when unreadable.
std::unique_ptr<SerialPort> OpenReplayTnc(std::string const& name, std::string const& path,
                                          Replay mode, ReplayFraming framing, int rate, Clock& clock,
                                          int receive_buffer);
// What a capture line sends, as the replay TNC reads it: the line without its "[+S]"
// hold and its carriage return; empty for a comment, a blank line or a pause.
std::string_view CaptureLineText(std::string_view line);
// The TNC-2 stand-in in front of a KISS link (a serial KISS TNC, a software modem over
// TCP, the replay TNC's KISS form). Frames it sends are noted in the transcript, when
// there is one, under the port name followed by "kiss".
std::unique_ptr<SerialPort> OpenKissTnc(std::string const& name, std::unique_ptr<SerialPort> link, Clock& clock,
                                        Transcript* transcript, int receive_buffer);
// A device that only talks: the file's bytes at the port's rate, writes dropped.
std::unique_ptr<SerialPort> OpenPlayDevice(std::string const& name, std::string const& path,
                                           Replay mode, int rate, Clock& clock, int receive_buffer);
// Two ports behind one switch on DTR: DTR high connects high, DTR low connects low.
// What a side sends while it is not connected is lost.
std::unique_ptr<SerialPort> MakeSwitchPort(std::unique_ptr<SerialPort> high, std::unique_ptr<SerialPort> low);

}  // namespace platform
