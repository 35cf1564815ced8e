#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial.h"
#include "station/settings/settings.h"

namespace platform {
class Clock;
}

namespace station::tnc {

// ---------------------------------------------------------------- channels

constexpr std::string_view LineSettings = ",N,8,1,CS0,DS0,CD0";   // no parity, 8 bits, 1 stop, no waits
constexpr std::string_view DefaultRate = "4800";
constexpr int TncBlockLength = 2048;       // declared record length of the TNC channel
constexpr int DeviceBlockLength = 1024;

// The classic opening text of a channel: "COM1:" and "4800" give
// "COM1:4800,N,8,1,CS0,DS0,CD0". The port layer opens COM3 and COM4 by name.
std::string OpeningText(std::string_view port_name, std::string_view rate);

// Which channels start-up opens, with their opening texts.
struct ChannelPlan {
    bool open_tnc = false;
    std::string tnc_description;
    bool open_device = false;
    std::string device_description;
};
ChannelPlan PlanChannels(Settings const& settings);

// The number of a configured port name: "COM3:" (or "COM3") gives 3, anything else 0.
int PortNumber(std::string_view port_name);
std::string PortName(int number);          // 3 gives "COM3:"
// COM3 shares the interrupt line of COM1 and COM4 that of COM2, so a device on one of
// a pair cannot run beside a TNC on the other.
bool PortsConflict(int device_port, int tnc_port);

// ---------------------------------------------------------------- the TNC channel

// Pacing factor for short pauses at a TNC rate: 2 at "4800", 4 at "2400", 8 for a
// rate text that sorts at or below "1200", else 1.
double RateFactor(std::string_view rate_text);

constexpr double ReadTimeout_s = 1.0;
constexpr char Stx = 2;

// The TNC channel: the port, the line assembly buffer and the pacing waits. Works
// without a port too (no TNC configured): then it reads as silent and drops writes.
class TncChannel {
public:
    // time_is_up ends every wait early when the run is over (headless runs).
    explicit TncChannel(platform::Clock& clock, std::function<bool()> time_is_up = {});

    void Attach(std::unique_ptr<platform::SerialPort> port, std::string rate_text);
    void Detach();
    bool IsOpen() const { return m_port != nullptr; }
    // A port is attached and its link is up (a lost TCP TNC or device is not).
    bool LinkUp() { return m_port && m_port->LinkUp(); }
    platform::SerialPort* Port() { return m_port.get(); }
    std::string const& RateText() const { return m_rate; }
    void SetRateText(std::string rate_text) { m_rate = std::move(rate_text); }

    int Waiting();
    // Writes the text and one carriage return.
    void Send(std::string_view text);
    // Writes the text alone (Ctrl-C, port switches).
    void SendRaw(std::string_view text);

    void TncWait(double seconds);
    void Pause(double seconds);
    // TncWait of 0.02 s, then every waiting character is read and thrown away.
    void FlushTnc();

    // The next line, waiting at most the read time-out; leading control characters
    // other than STX are removed.
    std::string GetTncLine();
    // A complete line is already assembled and can be cut without reading.
    bool HoldsLine() const;
    // A begun line has waited a whole read time-out for its end: it is taken as it
    // stands rather than glued to whatever the TNC sends next.
    bool StalePartial() const;
    std::string const& AssemblyBuffer() const { return m_assembly; }
    // Before a command whose answer is read back: no old partial line in front of it.
    void ClearAssembly() { m_assembly.clear(); }
    // The run is over (headless runs): every wait and read gives up at once.
    bool Over() const { return m_time_is_up && m_time_is_up(); }

private:
    void Wait(double seconds);

    platform::Clock& m_clock;
    std::function<bool()> m_time_is_up;
    std::unique_ptr<platform::SerialPort> m_port;
    std::string m_rate{DefaultRate};
    std::string m_assembly;
    double m_last_arrival_s = 0;     // uptime of the last characters appended
};

// ---------------------------------------------------------------- receive bookkeeping

constexpr int ViewRingSlots = 13;

// The last raw lines for the VIEW screen; a full ring overwrites its oldest slot.
class ViewRing {
public:
    void Store(std::string_view line);
    std::string const& Slot(int index) const { return m_slots.at(index); }
    int NextIndex() const { return m_next; }

private:
    std::array<std::string, ViewRingSlots> m_slots;
    int m_next = 0;
};

// A station redraw held back so that a course-and-speed sentence can complete a
// navigation fix; carried out after 2.3 s or by the next packet.
struct PendingUpdate {
    float time_s = 0;                // 0: none
    int station_index = -1;
    StationRecord record;
    bool fix_pending = false;
};

// What decoding one monitored line leaves for the receive step.
struct ReceiveOutcome {
    StationRecord record;            // the station record built from the line
    std::string remainder;           // a further line inside this one (third-party traffic)
    int station_index = -1;          // the station decoding left current
    int immediate_update_index = -1; // a station to redraw at once from its saved record
    bool position_updated = false;
    bool new_station = false;
    bool flush_pending = false;      // carry out the pending update now
};

// The places the receive step calls into. Any may be empty.
struct ReceiveHooks {
    // Decoding may rewrite the line in place; the receive step does not read it after.
    std::function<ReceiveOutcome(std::string& line)> do_rcv_pkt;
    // Redraws one station from a record: its symbol on the map and its line on a
    // shown list.
    std::function<void(int station_index, StationRecord const& record)> station_display_update;
    // The record kept in the station table for an index, for the immediate update.
    std::function<std::optional<StationRecord>(int station_index)> saved_record;
};

struct ReceiveBook {
    ViewRing view;
    long received_lines = 0;         // read and cleared by the channel-load measure
    float last_receive_s = 0;
    StationRecord scratch;           // the record the last update drew
    int current_station = -1;
    // The buffer of the line being decoded, kept between lines so that an unpaced
    // decode does not allocate one for every line.
    std::string spare_line;
};

// One line of a capture decoded as if the channel had just delivered it: cut into
// block-length pieces, leading control characters dropped, each piece through the
// same decoding and station updates as the receive step. For unpaced decoding.
void DecodeHeardLine(std::string_view line, ReceiveBook& book, PendingUpdate& pending, ReceiveHooks const& hooks,
                     RunTrace& trace);
// Carries out the pending station update: the held record is drawn and the hold ends.
void CarryOutPending(PendingUpdate& pending, ReceiveBook& book, ReceiveHooks const& hooks);

// The main loop enters the receive step when this many characters wait, or when a
// line is already complete in the assembly buffer, or when a started line has more
// characters coming.
constexpr int ReceiveThreshold = 10;
bool ReceiveReady(TncChannel& tnc);

// Longest stretch the receive step keeps the loop from the keyboard when the TNC
// never stops sending; the next pass comes straight back. The slice is counted in
// lines too: a virtual clock stands still while lines are read, and a fast link can
// fill a slice of any length.
constexpr double ReceiveSlice_s = 3.0;
constexpr int ReceiveSliceLines = 256;

constexpr int MaxRemainders = 8;

// Reads and decodes every line waiting on the TNC channel.
void ReceiveStep(TncChannel& tnc, ReceiveBook& book, PendingUpdate& pending, ReceiveHooks const& hooks,
                 RunTrace& trace, platform::Clock& clock);

}  // namespace station::tnc
