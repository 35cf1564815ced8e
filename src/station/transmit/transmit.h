#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "station/settings/settings.h"
#include "station/table/station_table.h"
#include "station/tnc/paths.h"

namespace platform {
class Clock;
}
namespace station::core {
class Console;
}

namespace station::transmit {

// ---------------------------------------------------------------- own report texts

// The position report as it goes on the air: the own record from its report stamp on
// ("@141200z4456.40N/12301.80W-comment"); in grid-square mode the bracketed square
// followed by the comment.
std::string PositionText(StationRecord const& own, Settings const& settings);
// Columns 11-16 take the stamp time, 18-25 the report stamp.
void RefreshPositionStamp(StationRecord& own, ClockTexts const& clock);
// Before each position report without a navigation receiver: a standing station (or
// one that says "(Auto)") is stamped now; a moving or weather station keeps its stamp
// and true says its symbol is to be redrawn instead.
bool RefreshBeforePosition(StationRecord& own, Settings const& settings, ClockTexts const& clock);
// A latitude of "0000.00" was never set.
bool PositionKnown(StationRecord const& own);
// Whether a position report differs from the last one: the time digits and
// characters 42-52 do not count.
bool PositionChanged(std::string_view text, std::string_view last);

enum class BeaconForm {
    Stamped,                        // report stamp and text, from column 18
    TextOnly,                       // Space and meteor-scatter mode, from column 26
};
std::string BeaconText(LatestRecord const& beacon, BeaconForm form);
// An own object on the air: the name in 9 characters, the marker, and the record from
// column 19 (time, position, symbol, comment).
std::string ObjectText(StationRecord const& object, char marker);
// The TNC's own beacon text, carrying the latest position: "BT /" and the report
// without its first character.
std::string BeaconTextCommand(std::string_view position_text);

// A new beacon text into latest record 0 (and, in grid-square mode, the comment of
// the own record); "NONE" in any case empties it.
void PutBeaconText(LatestRecord& beacon, StationRecord& own, std::string_view text, Settings const& settings,
                   ClockTexts const& clock);

// Power-height-gain: the four digits from the answers as given (empty: the default).
struct PhgAnswers {
    std::string watts, feet, gain, direction;
};
enum class SignalField { Phg, Dfs };
std::string PhgDigits(PhgAnswers const& answers, SignalField field = SignalField::Phg);
// Writes "PHGphgd/" (or "DFS...") at columns 45-52, moving a bare comment out of the
// way first. A symbol "l" keeps its record as it is.
void PutSignalField(StationRecord& own, std::string_view digits, SignalField field = SignalField::Phg);

// Grid squares of the own position.
std::string GridSquareOf(double lat_deg, double lon_west_deg);
// The own record's position in degrees (latitude north, longitude west positive).
std::optional<std::pair<double, double>> PositionOf(StationRecord const& record);
// Grid-square mode on: both records carry "@" + square + "]" and the beacon text
// becomes the comment. Off: the report stamp comes back.
void EnterGridSquareForm(StationRecord& own, LatestRecord& beacon);
void LeaveGridSquareForm(StationRecord& own, LatestRecord& beacon, ClockTexts const& clock);

// ---------------------------------------------------------------- sending one frame

enum class PacketKind {
    Plain = 1,                      // one frame on the port in use
    Report = 2,                     // path warnings first, then on every port
    Reply = 3,                      // acknowledgements: every port, no warnings
};
// The TNC must be in converse mode. Trailing blanks are not sent.
void SendPkt(tnc::TncLink& link, PacketKind kind, std::string_view text);

// ---------------------------------------------------------------- the scheduler

constexpr float FirstReportDelay_s = 2;
constexpr float ChangedPositionInterval_s = 8;
constexpr float NewBeaconInterval_s = 8;
constexpr float ManualQuiet_s = 8;          // XMT refuses within this of the last
constexpr float NetMinimizeHold_s = 400;

constexpr std::string_view XmtMenu = "XMT WHICH PACKET:  All,  Beacon, bUlletin,  Messages,  Posit,  Objects";
constexpr std::string_view TransmittingNote = " Transmitting...";
constexpr std::string_view TncNotResponding = " TNC not responding ";
constexpr std::string_view NoDigipeatSeen = " VORN did not see a DIGIpeat of your last packet...  ";
constexpr std::string_view BeaconQuestion = "Enter BText (or NONE) ? ";

// A time to go as the status line shows it: two characters.
std::string ToGoText(float seconds);
// Each line heard counts as two seconds of channel time.
int ChannelLoadPercent(long lines, float window_s);
// The XMT refusal for a repeat after e whole seconds.
std::string TooRapidly(int seconds);

// Whether a scheduled step may wait for its time or goes now (XMT, NETCON).
enum class Send { Scheduled, Now };

// The places the scheduler calls into other subsystems. Each may stay empty.
struct TransmitHooks {
    // Messages and bulletins: the message step ("" all that are due, "M" messages,
    // "U" bulletins), the retry times after midnight, the next wake-up of a queued
    // line, the queue itself (lines as the messages screen keeps them).
    std::function<void(std::string_view selector)> message_step;
    std::function<void()> messages_after_midnight;
    std::function<std::optional<float>()> next_message_s;
    std::function<int()> outgoing_count;
    std::function<std::string()> first_outgoing_line;
    // Screen.
    std::function<bool()> map_shown;
    std::function<bool()> track_display;    // a track history is being drawn
    std::function<void(int index)> redraw_station;
    std::function<void(std::string_view kind, int latest_index)> refresh_line;   // " Bcn"
    std::function<void()> redraw_status_line;
};

// What the scheduler keeps beside the table's own schedule.
struct ScheduleState {
    std::string last_position_text;
    std::string pending_beacon_command;    // "BT /..." for the next beacon preamble
    float next_object_s = 0;                // earliest object, for the status line
    bool objects_pending = false;
    float last_pass_s = 0;
    float last_manual_s = -1e6f;
    float hold_seen_s = -1;                 // the hold start already acted on
    int query_repeats = 0;                  // the query text goes out this many more times
    int meteor_sector_now = 0;
    bool no_reply_shown = false;            // the last preamble got no "cmd:"
    std::optional<float> digipeat_notice_s; // when "did not see a DIGIpeat" was last shown
};

struct NetControlCycle {
    bool on = false;
    int index = 0;
    float period_s = 0;
    float last_s = 0;
};

// The station's own transmissions: the decaying schedule of beacon, position and
// objects, manual sends, and the timed work that watches the channel.
class Transmitter {
public:
    Transmitter(Settings& settings, RunState& run, table::Tables& tables, tnc::TncLink& link,
                core::Console& console, platform::Clock& clock);

    // ---- start-up: both reports two seconds from now
    void Start();

    // ---- housekeeping pass, in its order
    void NetMinimizeHold();
    void NetControl();
    // The command key "X" sends regardless of the schedule and keeps the intervals.
    // Nothing happens while no TNC channel is open.
    void TransmitPass();
    // The time-to-go display, the digipeat watch and the pending queries, in graphics
    // mode with the TNC on; the pieces also one by one for a fuller status refresh.
    void StatusRefresh();
    void TimeToGo();
    void DigipeatWatch();
    void SendQueries();
    // Called when more than 15 s passed since the window began; clears the count.
    void ChannelLoad(float window_start_s, long& received_lines);
    void SpaceMode();
    void MeteorSlot();

    // ---- the steps, also for XMT
    void Pass(Send send);
    void BeaconStep(Send send);
    void PositionStep(Send send);
    void ObjectsStep(Send send);

    // ---- keys
    void Xmt();                             // X
    void EnterBeaconText();                 // Alt-B
    void ShowBeaconText();
    bool NetControlOn() const { return netcon.on; }
    void PowerHeightGain(SignalField field = SignalField::Phg);   // INPUTS PwrHtGain
    void SwitchNetControl();                // Ctrl-N
    // CONTROLS Xmt switched transmitting on by hand.
    void EndNetHold();

    // ---- for other subsystems
    void SendPkt(PacketKind kind, std::string_view text) { transmit::SendPkt(m_link, kind, text); }
    // A changed own record or a new object: report it within the next pass.
    void OwnStationEdited();
    void ObjectEdited(int index);
    bool HoldActive() const { return m_tables.own_schedule.net_minimized; }

    TransmitHooks hooks;
    ScheduleState state;
    NetControlCycle netcon;

private:
    float now() const;
    bool transmitting() const { return IsOn(m_settings.transmitting); }
    void midnight_repair();
    void beacon_preamble();
    void send_object(int index, char marker);

    Settings& m_settings;
    RunState& m_run;
    table::Tables& m_tables;
    tnc::TncLink& m_link;
    core::Console& m_console;
    platform::Clock& m_clock;
};

}  // namespace station::transmit
