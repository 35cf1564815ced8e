// The decode benchmarks' traffic: about what a busy channel carries (positions of all
// forms, objects, status texts, messages, compressed reports, and some lines that are
// not reports at all), and the receive step's handling of each decoded line.
#pragma once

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

namespace bench {

// A fixed-seed generator, so every run decodes the same capture.
struct Lcg {
    uint32_t state = 2024;
    uint32_t Next(uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    }
};

inline std::string Two(uint32_t n) { return {char('0' + n / 10 % 10), char('0' + n % 10)}; }

// Pieces appended one by one (operator+ chains trip a false warning of g++ 12).
inline std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) out.append(p);
    return out;
}

// `count` lines from `calls` stations; name(n) is the call of station n (without SSID).
template <typename Name>
std::vector<std::string> MixedCapture(size_t count, uint32_t calls, Name name) {
    Lcg r;
    std::vector<std::string> lines;
    lines.reserve(count);
    while (lines.size() < count) {
        std::string const base = name(r.Next(calls));
        std::string const call = Join({base, r.Next(3) ? "" : "-9"});
        std::string_view const path = r.Next(2) ? ">VORN,RELAY*,WIDE:" : ">VORN:";
        std::string const lat = Join({"49", Two(r.Next(60)), ".", Two(r.Next(100)), "N"});
        std::string const lon = Join({"072", Two(r.Next(60)), ".", Two(r.Next(100)), "W"});
        std::string const hour = Two(r.Next(24)), minute = Two(r.Next(60)), n = Two(r.Next(40));
        switch (r.Next(10)) {
        case 0:
        case 1: lines.push_back(Join({call, path, "!", lat, "/", lon, "-home station ", Two(r.Next(4))})); break;
        case 2: lines.push_back(Join({call, path, "@09", hour, minute, "z", lat, "/", lon, ">088/036/mobile"})); break;
        case 3: lines.push_back(Join({"p1 ", call, path, "/091155z", lat, "/", lon, "_090/005g010t072"})); break;
        case 4: lines.push_back(Join({call, path, "OBJ", n, "    *091155z", lat, "/", lon, ";object"})); break;
        case 5: lines.push_back(Join({call, path, "Status text number ", Two(r.Next(5))})); break;
        case 6: lines.push_back(Join({call, path, "N0VORN   :message ", n, "{1"})); break;
        case 7: lines.push_back(Join({call, ">QGA321:\x1c" "ArKFXL"})); break;
        case 8: lines.push_back(Join({call, ">XYZ:other traffic"})); break;
        default:
            lines.push_back(r.Next(2) ? Join({"cmd:", call, path, "Hello !", lat, "/", lon, "-free text"})
                                      : std::string("garbage>>>::"));
            break;
        }
    }
    return lines;
}

// Every line through DoRcvPkt, each decoded record stored as the receive step does.
inline void DecodeAll(station::decode::DecodeContext& ctx, station::table::Tables& tables,
                      std::vector<std::string> const& capture) {
    std::string line;
    for (std::string const& heard : capture) {
        line = heard;
        station::decode::Received out = station::decode::DoRcvPkt(ctx, line);
        if (out.position_updated && out.station_index >= 0) tables.StoreRecord(out.station_index, out.record);
        benchmark::DoNotOptimize(out);
    }
}

// The timed decoding of a capture with a table of `size` entries holding the own
// station; one untimed pass fills the table first, as a channel heard for a while has.
inline void TimeDecoding(benchmark::State& state, std::vector<std::string> const& capture,
                         int size = station::table::DefaultTableSize) {
    station::Settings settings;
    platform::VirtualClock clock(2024, 3, 9, 12, 0, 0);
    station::table::Tables tables(settings, size);
    tables.Station(0).Replace("N0VORN    091200 @091200/4903.50N/07201.75W-own");
    tables.RefreshClock(clock);
    station::decode::DecodeContext ctx(settings, tables, clock);
    DecodeAll(ctx, tables, capture);
    for (auto _ : state) DecodeAll(ctx, tables, capture);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(capture.size()));
    state.counters["stations"] = tables.station_count;
    state.counters["latest"] = tables.latest_count;
}

}  // namespace bench
