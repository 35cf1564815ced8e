#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/fixed_record.h"
#include "platform/clock.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace station::decode {

// What one decoded line leaves for the receive step.
struct Received {
    StationRecord record;            // the decoded station record, when position_updated
    std::string remainder;           // a further line to decode right after this one
    int station_index = -1;          // the entry decoding left current
    int immediate_update_index = -1; // an entry to redraw at once (set by the navigation decoder)
    bool position_updated = false;   // store record at station_index
    bool new_station = false;        // the station table gained an entry
    bool flush_pending = false;      // carry out the pending station update now
    std::string_view trace_tag;      // the last step reached; valid until the next line
};

// Where a notice of decoding goes on the screen.
enum class Place {
    AboveStatus,     // two rows above the packet row, boxed
    StatusField,     // the 20-character field at row 1, column 60
    NetNotice,       // row 12, column 20
    GameMove,        // row 2, column 35, boxed
};

// VIEW screen marks, by their box colour.
enum class ViewMark { Beacon = 10, Position = 11, HfGate = 12, Query = 4, Traffic = 5 };

// Which of the three sources an NMEA sentence comes from.
enum class NmeaSource { OwnPort, PendingCourse, Relayed };

enum class QueryKind { General, Addressed };

struct GridPosition {
    std::string position;   // 18-character position text, empty when the grid is invalid
    std::string symbol;     // symbol character and comment
};

struct MapCentre {
    float lat_deg = 0;
    float lon_deg = 0;      // west positive
};

// Everything decoding hands to the screen, the devices and the decoders of the later
// subsystems. Each may stay empty; then nothing happens (tnc_dtr counts as on).
struct Hooks {
    // ------------------------------------------------ screen and sound
    std::function<void(int column, std::string_view text)> packet_row;   // junk rule already applied
    std::function<void(std::string_view line)> view_line;               // the raw line, VIEW screen
    std::function<void(ViewMark mark)> view_mark;
    std::function<void(Place place, std::string_view text, int box_colour)> show;
    // One-line refresh of a list screen: kind " Bcn" with a latest index.
    std::function<void(std::string_view kind, int index)> refresh_line;
    std::function<void(int signal)> beep;
    std::function<void(std::string_view text)> morse;
    std::function<void(std::string_view procedure)> set_trace;           // for the failure report
    std::function<MapCentre()> view_centre;                              // default: the configured view

    // ------------------------------------------------ devices
    std::function<bool()> tnc_dtr;                                       // DTR of the TNC port
    std::function<void(std::string_view info)> dgps_relay;               // to the navigation port
    // "*** CON": true when terminal mode took the line over.
    std::function<bool(std::string_view line)> connected;

    // ------------------------------------------------ decoders of other subsystems
    // A message or bulletin (tenth info character ":"); may replace the tag ("DUPE[..").
    std::function<void(std::string_view line, int colon, std::string_view source_call, std::string& trace_tag)>
        message;
    // An old-style message addressed by destination: the incoming line to store.
    std::function<void(std::string_view line, std::string_view incoming)> incoming_line;
    // Answering a query: outgoing message lines due after after_s move to after_s + step_s * i.
    std::function<void(float after_s, float step_s)> postpone_messages;
    std::function<void()> telemetry_refresh;                             // a "T#" text arrived
    std::function<bool(std::string_view line)> dx_mail;                  // true: a mail list line
    std::function<void(std::string_view line, Received& out)> dx_packet;
    std::function<GridPosition(std::string_view line, int start, std::string_view call)> grid_square;
    // Raw weather-station data of a heard station: the weather text from record column 44.
    std::function<std::string(std::string_view data)> weather_data;
    // The weather alarm test of a heard weather report; returns table::WeatherAlarm on alarm.
    std::function<int(StationRecord const& record)> weather_report;
    // start: the column before the "$" (0 for the own receiver's lines), call: 10 columns.
    // out.record holds the station's record and takes the rebuilt one.
    std::function<void(std::string_view line, int start, std::string_view call, NmeaSource source, Received& out)>
        nmea;
    // An ARNAV block in the own form; may rewrite the line and set out.remainder.
    std::function<void(std::string& line, int start, Received& out)> arnav;

    // A number in [0, 1); default: a fixed-seed generator.
    std::function<float()> random;
};

constexpr int MaxLine = 128;   // longer lines are not decoded ("Long")

// The run-time state of decoding beside the shared tables.
struct DecodeContext {
    DecodeContext(Settings& settings, table::Tables& tables, platform::Clock const& clock);
    DecodeContext(DecodeContext const&) = delete;   // the default random hook points at this one
    DecodeContext& operator=(DecodeContext const&) = delete;

    Settings const& settings;
    table::Tables& tables;
    platform::Clock const& clock;
    Hooks hooks;

    // The SSID symbol table of the settings, the one setting decoding changes: a
    // received table replaces it.
    std::string& ssid_symbols;
    std::optional<std::string> compared_call;       // own call for old-style messages, taken once
    std::optional<float> last_ping_s;
    int other_move = 0;                             // game mode: the other player's move number
    std::string trace_tag;
    uint32_t random_state = 12345;
};

// ---------------------------------------------------------------- frames

// The header of a monitor line as the acceptance test leaves it.
struct Header {
    common::FixedRecord<10> source;   // source call, blank padded
    int source_length = -1;           // column before the destination's ">" (the last one, AEA form)
    int colon = 0;                    // end of the header, 0 when none
    common::FixedRecord<2> destination_prefix;   // 2 characters behind the ">"
    bool digipeated = false;          // a "*" in the path
    int accept = 0;                   // 0 drop, 1 decode, CompressedAccept decode with Cvorn
};
constexpr int CompressedAccept = 99;

// Decodes one monitor line; the line may be rewritten in place.
Received DoRcvPkt(DecodeContext& ctx, std::string& line);
// Splits the header and decides whether the line is decoded.
Header MyCall(DecodeContext& ctx, std::string_view line);

// ---------------------------------------------------------------- queries

// Schedules the answer to a query heard in line (info behind colon).
void AnswerQuery(DecodeContext& ctx, std::string_view line, int colon, QueryKind kind);

// ---------------------------------------------------------------- display and trace

// The packet row's text: with the junk filter on, a text with control characters
// is replaced by a notice.
std::string_view PacketRowText(std::string_view text, bool junk_filter);
// One line of the --trace file: tag, a tab, the line (control characters shown as ".").
void AppendTrace(std::string& sink, std::string_view tag, std::string_view line);

}  // namespace station::decode
