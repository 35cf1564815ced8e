#include "wire_decode.h"

#include <algorithm>
#include <fstream>

#include "platform/errors.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "station/core/station.h"
#include "station/tnc/decode_outcome.h"

namespace vorn {

namespace {

namespace core = station::core;
namespace table = station::table;

// The settings hold the own records as the configuration file reads and writes them;
// the tables hold them for everything that runs. Whichever side changed since the
// last look wins, the settings first: start-up, the first-time setup and the
// navigation start change the settings, the running subsystems change the tables, and
// the SAVE dialogue writes the settings.
template <typename Record>
void sync_record(Record& in_settings, Record& in_table, Record& last) {
    if (!(in_settings == last))
        in_table = in_settings;
    else
        in_settings = in_table;
    last = in_settings;
}

void write_text(std::string const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.flush();
    if (!out) throw platform::RunError{platform::ErrorNumber::DeviceIo, path};
}

constexpr size_t TraceBuffer = 1 << 16;     // decoded lines held before they are written
constexpr double TraceWriteEvery_s = 1;

// Writes what the trace holds. A failed write is reported at the end of the run, not in
// the middle of decoding a line.
void write_trace_lines(DecodeSubsystem& subsystem) {
    subsystem.trace_out << subsystem.trace_lines;
    subsystem.trace_out.flush();
    subsystem.trace_lines.clear();
}

}  // namespace

static_assert(platform::TableSizeMax == table::MaxTableSize);

DecodeSubsystem::DecodeSubsystem(core::Station& station, int table_size)
    : tables(station.settings, table_size > 0 ? table_size : table::DefaultTableSize),
      decode(station.settings, tables, station.machine.clock) {}

void TakeOwnRecords(core::Station& station, DecodeSubsystem& subsystem) {
    station::Settings& s = station.settings;
    sync_record(s.own_record, subsystem.tables.Station(0), subsystem.last_own);
    sync_record(s.beacon_record, subsystem.tables.Latest(0), subsystem.last_beacon);
}

void ConnectDecode(core::Station& station, DecodeSubsystem& subsystem, std::string const& trace_path) {
    core::StationHooks& hooks = station.hooks;
    bool const keep_trace = !trace_path.empty();
    if (keep_trace) subsystem.trace_out.open(trace_path, std::ios::binary | std::ios::trunc);
    table::Tables& tables = subsystem.tables;

    Then(hooks.create_tables, [&station, &subsystem] { TakeOwnRecords(station, subsystem); });
    Then(hooks.clock_stamps, [&station, &subsystem] {
        subsystem.tables.clock_texts = station.clock_texts;
        TakeOwnRecords(station, subsystem);
    });
    Then(hooks.hourly_tick, [&station, &tables] { tables.HourTick(static_cast<int>(station.Now() / 3600) % 24); });

    station::decode::Hooks& d = subsystem.decode.hooks;
    d.set_trace = [&station](std::string_view procedure) { station.trace.procedure = procedure; };
    d.beep = [&station](int signal) { station.console.Beep(signal); };
    // Decoding's own notices; a box without a named colour is yellow, as the prompts.
    d.show = [&station](station::decode::Place place, std::string_view text, int box_colour) {
        core::Console& console = station.console;
        if (station.run.text_screen) return;
        uint8_t const colour = box_colour < 0 ? static_cast<uint8_t>(platform::Yellow) : static_cast<uint8_t>(box_colour);
        int const last_col = static_cast<int>(text.size());
        switch (place) {
        case station::decode::Place::AboveStatus:
            console.Print(console.PromptRow(), 1, text);
            console.BoxCells(console.PromptRow(), console.PromptRow(), 1, std::min(80, last_col), colour);
            break;
        case station::decode::Place::StatusField: console.CornerNote(text, colour); break;
        case station::decode::Place::NetNotice: console.Print(12, 20, text); break;
        case station::decode::Place::GameMove:
            console.Print(2, 35, text);
            console.BoxCells(2, 2, 35, std::min(80, 34 + last_col), colour);
            break;
        }
    };

    hooks.receive.do_rcv_pkt = [&station, &subsystem, keep_trace](std::string& line) {
        // The trace shows the line as heard, and decoding may rewrite it. The buffer is
        // taken out while in use, so that a line decoded inside this one makes its own.
        std::string heard;
        if (keep_trace) {
            heard = std::move(subsystem.spare_heard);
            heard.assign(line);
        }
        station::decode::Received r = station::decode::DoRcvPkt(subsystem.decode, line);
        station.trace.trace_tag = r.trace_tag;
        station.trace.station_index = r.station_index;
        if (keep_trace) {
            station::decode::AppendTrace(subsystem.trace_lines, r.trace_tag, heard);
            subsystem.spare_heard = std::move(heard);
            double const now_s = station.machine.clock.Uptime();
            if (subsystem.trace_lines.size() >= TraceBuffer || now_s - subsystem.trace_written_s >= TraceWriteEvery_s) {
                subsystem.trace_written_s = now_s;
                write_trace_lines(subsystem);
            }
        }
        return station::tnc::OutcomeOf(std::move(r));
    };
    hooks.receive.saved_record = [&tables](int index) -> std::optional<station::StationRecord> {
        if (index < 0 || index > tables.station_count || index >= tables.StationSlots()) return std::nullopt;
        return tables.Station(index);
    };
    // The store-a-record step: the table replaces the entry, keeps its track and calls
    // its own hooks, through which the map draws the trail and the new position.
    hooks.receive.station_display_update = [&tables](int index, station::StationRecord const& record) {
        tables.StoreRecord(index, record);
    };

    hooks.dump_tables = [&tables](std::string const& path) {
        std::string text;
        table::DumpTables(tables, text);
        write_text(path, text);
    };
    if (keep_trace)
        hooks.write_trace = [&subsystem](std::string const& path) {
            write_trace_lines(subsystem);
            if (!subsystem.trace_out) throw platform::RunError{platform::ErrorNumber::DeviceIo, path};
        };
}

}  // namespace vorn
