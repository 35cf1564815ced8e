// Arbitrary monitor lines through DoRcvPkt with a full station table. The first two
// bytes choose the filters and modes, the rest is the line (NUL and bytes above 127
// included). The receive step's handling of the result is copied: the record is
// stored, the remainder decoded next.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "station/decode/decode.h"
#include "station/dx/dx.h"
#include "station/grid/grid.h"
#include "station/weather/weather.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace {

using namespace station;

Settings g_settings;
platform::VirtualClock g_clock(2024, 3, 9, 12, 0, 0);

// A table filled by decoding ordinary traffic, afresh for each input (the tables keep
// their call index inside, so they are not copied).
void prepare(table::Tables& t) {
    t.Station(0).Replace("N0VORN    091200 @091200/4903.50N/07201.75W-own");
    t.Latest(0).Replace("N0VORN    091200 @091200/own beacon");
    t.RefreshClock(g_clock);
    decode::DecodeContext ctx(g_settings, t, g_clock);
    for (int i = 0; i < 90; ++i) {
        std::string call = "K" + std::to_string(1000 + i);
        std::string line = call + ">VORN,RELAY*:!49" + std::to_string(10 + i % 50) + ".50N/07201.75W-station";
        auto out = decode::DoRcvPkt(ctx, line);
        if (out.position_updated && out.station_index >= 0) t.StoreRecord(out.station_index, out.record);
        line = "OBJ" + std::to_string(i) + ">VORN:status text " + std::to_string(i);
        decode::DoRcvPkt(ctx, line);
    }
}

void check(table::Tables const& t) {
    if (t.station_count < 0 || t.station_count >= t.StationSlots()) std::abort();
    if (t.latest_count < 0 || t.latest_count >= t.LatestSlots()) std::abort();
    if (t.beacon_count < 0 || t.beacon_count > table::BeaconLogMax) std::abort();
    if (t.track_count < 0 || t.track_count >= t.TrackSlots()) std::abort();
    if (t.hour_slot < 0 || t.hour_slot > table::LastHourSlot) std::abort();
    if (t.station_index >= t.StationSlots() || t.latest_index >= t.LatestSlots()) std::abort();
}

void hooks_that_answer(decode::Hooks& h) {
    h.grid_square = [](std::string_view, int, std::string_view) {
        return decode::GridPosition{"4010.00N/07422.50W", "qgrid comment that is rather long for its field"};
    };
    h.weather_data = [](std::string_view data) { return "_" + std::string(data.substr(0, 60)); };
    h.weather_report = [](StationRecord const&) { return table::WeatherAlarm; };
    h.dx_mail = [](std::string_view line) { return line.size() % 2 == 0; };
    h.arnav = [](std::string& line, int start, decode::Received& out) {
        line = line.substr(0, static_cast<size_t>(start)) + "@091200z4903.50N/07201.75W'088/120/ARNAV data";
        out.remainder = "WPT1>VORN:!4903.00N/07200.00WoWayPoint";
    };
    h.message = [](std::string_view, int, std::string_view, std::string& tag) { tag = "DUPE[1] x"; };
}

// The decoders of the later subsystems themselves: grid squares, heard weather and the
// DX cluster (its prefix table from the seed corpus' home, when there is one).
void real_decoders(decode::Hooks& h, dx::Cluster& cluster, Settings const& s) {
    h.grid_square = [&s](std::string_view line, int start, std::string_view call) {
        grid::GridResult const r = grid::ParseGdSq(line, start, call, IsOn(s.special_accept));
        return decode::GridPosition{r.position, r.symbol};
    };
    h.weather_data = [](std::string_view data) { return weather::DecodeHeardWeather(data).value_or(std::string()); };
    h.weather_report = [&s](StationRecord const& record) { return weather::AlarmTest(record, s, 49, 72); };
    h.dx_mail = [&cluster](std::string_view line) { return cluster.TakeMailLine(line); };
    h.dx_packet = [&cluster](std::string_view line, decode::Received& out) { cluster.TakePacket(line, out); };
    cluster.hooks.random = [] { return 0.5f; };
}

// This process's own folder: fuzzers side by side (or another user's left behind) never
// share it.
std::filesystem::path prefix_dir() {
    return std::filesystem::temp_directory_path() / ("vorn_decode_fuzz_" + std::to_string(::getpid()));
}

// A small prefix table of its own, written once.
platform::Home const& prefix_home() {
    static platform::Home const home = [] {
        std::filesystem::path const dir = prefix_dir();
        std::filesystem::create_directories(dir / "SYSTEM");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(prefix_dir(), ignored);
        });
        std::ofstream(dir / "SYSTEM" / "dxcalls.dat") << "\"#4\",35,84\r\n\"*3\",44,79\r\n\"G\",52,1\r\n"
                                                           "\"VK\",-33,-151\r\n\"ZZ\",0,0\r\n\"END\",0,0\r\n";
        return platform::Home(dir);
    }();
    return home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 2) return 0;
    uint8_t const a = data[0], b = data[1];
    g_settings = Settings{};
    std::optional<table::Tables> tables;
    tables.emplace(g_settings);
    prepare(*tables);   // with the default settings; this input's settings follow
    Settings& s = g_settings;
    s.other_packets_filter = a & 1 ? Off : On;
    s.special_accept = a & 2 ? On : Off;
    s.tnc_type = a & 4 ? -1 : 0;
    s.dx_cluster = a & 8 ? On : Off;
    s.arnav = a & 16 ? On : Off;
    s.nmea_on_tnc_port = a & 32 ? On : Off;
    s.space_mode = a & 64 ? On : Off;
    s.direct_only_filter = a & 128 ? On : Off;
    s.hf_gate = b & 1 ? On : Off;
    s.junk_filter = b & 2 ? On : Off;
    s.special_mode = b & 4 ? On : Off;
    s.position_filter = b & 8 ? On : Off;
    s.operating_mode = b & 16 ? 1 : 0;
    s.hf = b & 32 ? On : Off;
    s.morse_enabled = b & 64 ? On : Off;
    s.game = (a ^ b) & 1;
    s.alternate_net = (a ^ b) & 2;
    s.ssid_symbols = DefaultSsidSymbols;   // a line may replace it

    if (b & 128) tables->pending_update_station = 3;
    decode::DecodeContext ctx(s, *tables, g_clock);
    dx::Cluster cluster(s, *tables, prefix_home());
    if ((a ^ b) & 4)
        real_decoders(ctx.hooks, cluster, s);
    else
        hooks_that_answer(ctx.hooks);

    std::string line(reinterpret_cast<char const*>(data + 2), size - 2);
    for (int round = 0; round < 4 && !line.empty(); ++round) {
        decode::Received out;
        try {
            out = decode::DoRcvPkt(ctx, line);
        } catch (platform::RunError const&) {
            // The prefix table is a file: its absence is the file error the step
            // runner reports; decoding goes on with the next line.
            return 0;
        }
        if (out.position_updated && out.station_index >= 0) tables->StoreRecord(out.station_index, out.record);
        check(*tables);
        line = std::move(out.remainder);
    }
    return 0;
}
