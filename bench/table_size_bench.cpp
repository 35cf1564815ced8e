// Decoding cost against the size of the station table: the same mix of reports through
// DoRcvPkt with a table of 78 entries and one of 10 000, each filled by a capture with
// about twice as many calls as it has places, so that both keep evicting and adding.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "station/decode/decode.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace {

using namespace station;

struct Lcg {
    uint32_t state = 2024;
    uint32_t Next(uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    }
};

std::string two(uint32_t n) { return {char('0' + n / 10 % 10), char('0' + n % 10)}; }

std::string join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) out.append(p);
    return out;
}

// Positions, objects, status texts, messages and other traffic from `calls` stations
// (the mix of the decode benchmark, with its calls spread over more stations).
std::vector<std::string> capture_of(size_t count, uint32_t calls) {
    Lcg r;
    std::vector<std::string> lines;
    lines.reserve(count);
    while (lines.size() < count) {
        uint32_t const n_call = r.Next(calls);
        std::string const call = join({n_call % 2 ? "W" : "K", std::to_string(100 + n_call / 2), r.Next(3) ? "" : "-9"});
        std::string_view const path = r.Next(2) ? ">VORN,RELAY*,WIDE:" : ">VORN:";
        std::string const lat = join({"49", two(r.Next(60)), ".", two(r.Next(100)), "N"});
        std::string const lon = join({"072", two(r.Next(60)), ".", two(r.Next(100)), "W"});
        std::string const hour = two(r.Next(24)), minute = two(r.Next(60)), n = two(r.Next(40));
        switch (r.Next(10)) {
        case 0:
        case 1: lines.push_back(join({call, path, "!", lat, "/", lon, "-home station ", two(r.Next(4))})); break;
        case 2: lines.push_back(join({call, path, "@09", hour, minute, "z", lat, "/", lon, ">088/036/mobile"})); break;
        case 3: lines.push_back(join({"p1 ", call, path, "/091155z", lat, "/", lon, "_090/005g010t072"})); break;
        case 4: lines.push_back(join({call, path, "OBJ", n, "    *091155z", lat, "/", lon, ";object"})); break;
        case 5: lines.push_back(join({call, path, "Status text number ", two(r.Next(5))})); break;
        case 6: lines.push_back(join({call, path, "N0VORN   :message ", n, "{1"})); break;
        case 7: lines.push_back(join({call, ">QGA321:\x1c" "ArKFXL"})); break;
        case 8: lines.push_back(join({call, ">XYZ:other traffic"})); break;
        default:
            lines.push_back(r.Next(2) ? join({"cmd:", call, path, "Hello !", lat, "/", lon, "-free text"})
                                      : std::string("garbage>>>::"));
            break;
        }
    }
    return lines;
}

// range(0): the table size.
void DecodeAtTableSize(benchmark::State& state) {
    int const size = static_cast<int>(state.range(0));
    std::vector<std::string> const capture = capture_of(200'000, static_cast<uint32_t>(size) * 150 / 78);
    Settings settings;
    platform::VirtualClock clock(2024, 3, 9, 12, 0, 0);
    table::Tables tables(settings, size);
    tables.Station(0).Replace("N0VORN    091200 @091200/4903.50N/07201.75W-own");
    tables.RefreshClock(clock);
    decode::DecodeContext ctx(settings, tables, clock);
    std::string line;
    auto decode_all = [&] {
        for (std::string const& heard : capture) {
            line = heard;
            decode::Received out = decode::DoRcvPkt(ctx, line);
            if (out.position_updated && out.station_index >= 0) tables.StoreRecord(out.station_index, out.record);
            benchmark::DoNotOptimize(out);
        }
    };
    decode_all();   // the tables are full before timing starts
    for (auto _ : state) decode_all();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(capture.size()));
    state.counters["stations"] = tables.station_count;
    state.counters["latest"] = tables.latest_count;
}
BENCHMARK(DecodeAtTableSize)->Arg(78)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
