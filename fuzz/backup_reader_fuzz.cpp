// Any bytes as a backup file, loaded into a station that already holds a few entries,
// once replacing the tables and once appended. The tables must keep their sizes, hold
// only records of their form, and whatever was loaded must save and load again with
// nothing damaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/track_history.h"
#include "platform/clock.h"
#include "station/backup/backup.h"
#include "station/decode/decode.h"
#include "station/decode/messages.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace {

using namespace station;

// Unlike assert, this still aborts when NDEBUG is defined, and the abort is what makes the fuzzer
// report the input.
void check(bool ok) {
    if (!ok) std::abort();
}

// A small station with entries in slot 0 and one heard call, so that a load meets existing
// records.
struct Data {
    Data() : clock(2024, 5, 14, 12, 0, 0), tables(settings), ctx(settings, tables, clock), messages(ctx) {
        tables.Station(0).Replace("N0CALL    141200 @141200/4456.40N/12301.80W-own");
        tables.Latest(0).Replace("N0CALL    141200 @141200/own beacon");
        tables.RefreshClock(clock);
        int const i = tables.AddStation("K7ABC");
        tables.Station(i).Replace("K7ABC     141200 !******/4500.00N/12300.00W-here");
        tables.AddLatest("K7ABC");
    }
    // Members are built in this order, whatever the initializer list says: tables needs settings,
    // ctx needs all three before it, and messages needs ctx. Moving one above what it uses would
    // pass on an unbuilt object.
    Settings settings;
    platform::VirtualClock clock;
    table::Tables tables;
    decode::DecodeContext ctx;
    decode::Messages messages;
};

void check_tables(Data const& d) {
    table::Tables const& t = d.tables;
    int const cap = backup::LoadCapacity(t);
    check(t.station_count >= 0 && t.station_count <= cap);
    check(t.latest_count >= 0 && t.latest_count <= cap);
    check(t.beacon_count >= 0 && t.beacon_count <= table::BeaconLogMax);
    check(t.hour_slot >= 0 && t.hour_slot <= backup::HourLoadLimit);
    // Slot 0 is left out: only records 1 to station_count are held to the position columns.
    for (int i = 1; i <= t.station_count; ++i) check(formats::PositionColumnsValid(t.Station(i).Text()));
    // Row 0 passes untested; each hour count of the later rows must lie in 0 to HeardMax.
    for (int i = 0; i <= t.latest_count; ++i)
        for (int s = 0; s < table::HourSlots; ++s) check(i == 0 || (t.Heard(i)[s] >= 0 && t.Heard(i)[s] <= table::HeardMax));
    // Outgoing and incoming messages share one pool of rows, so their sum is limited, not each
    // count.
    check(d.messages.OutgoingCount() + d.messages.IncomingCount() <= decode::SharedRows);
    check(d.messages.TrafficIndex() >= 0 && d.messages.TrafficIndex() <= decode::TrafficLines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    // Each mode starts from a fresh Data, so the append never sees what the load left.
    for (backup::Mode mode : {backup::Mode::Load, backup::Mode::Append}) {
        Data d;
        backup::LoadReport const report = backup::LoadBackup(text, mode, d.tables, d.messages);
        check(report.damaged >= 0 && report.not_fitted >= 0);
        (void)backup::LoadNotice("BAKS\\FUZZ.BK", report);
        check_tables(d);
        // Input that gave no view line is saved with a default one.
        std::string const saved = backup::BackupText(d.tables, d.messages, report.view.value_or(backup::ViewLine{}));
        Data again;
        // The first load may count damage, since its bytes are arbitrary; this one reads the
        // program's own output and may not. It replaces even after an append, and not_fitted is
        // not tested.
        backup::LoadReport const second = backup::LoadBackup(saved, backup::Mode::Load, again.tables, again.messages);
        check(second.usable && second.damaged == 0);
        check_tables(again);
    }
    return 0;
}
