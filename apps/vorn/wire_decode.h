#pragma once

#include <fstream>
#include <string>
#include <utility>

#include "station/decode/decode.h"
#include "station/table/station_table.h"

namespace station::core {
class Station;
}

namespace vorn {

// A hook another part filled first keeps its work; the step runs after it.
template <typename Hook, typename Step>
void Then(Hook& hook, Step step) {
    if (!hook) {
        hook = std::move(step);
        return;
    }
    hook = [first = std::move(hook), step = std::move(step)](auto const&... args) {
        first(args...);
        step(args...);
    };
}

// The station table and the decoding of heard lines, made once for the run. The
// other wiring (map, lists, transmit) works on these same tables.
struct DecodeSubsystem {
    // table_size: the entries of the station table and latest list; 0 the default.
    DecodeSubsystem(station::core::Station& station, int table_size);

    station::table::Tables tables;
    station::decode::DecodeContext decode;
    std::string trace_lines;        // --trace: decoded lines not yet written out
    std::ofstream trace_out;        // --trace: the file, written as the run goes
    double trace_written_s = 0;     // uptime of the last write to it
    std::string spare_heard;        // --trace: the buffer of a line as heard, kept between lines
    // The own records as the last look at the settings left them (TakeOwnRecords);
    // blank at first, so that the settings' records are taken.
    station::StationRecord last_own;
    station::LatestRecord last_beacon;
};

// Fills the station's hooks for the table and decoding: create_tables, clock_stamps,
// receive (do_rcv_pkt, saved_record, station_display_update), dump_tables and
// write_trace. The table's drawing hooks stay with the map wiring.
// The trace goes to trace_path as the run goes (at least every second of program time,
// so a flood cannot fill memory with it); none when the path is empty.
void ConnectDecode(station::core::Station& station, DecodeSubsystem& subsystem, std::string const& trace_path);

// The own station record and beacon text of the settings and entries 0 of the
// tables: the side that changed since the last look is copied to the other.
void TakeOwnRecords(station::core::Station& station, DecodeSubsystem& subsystem);

}  // namespace vorn
