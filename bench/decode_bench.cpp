// Decoding speed: a 100 000-line mixed capture through DoRcvPkt with a full station
// table, each decoded record stored as the receive step does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "station/decode/decode.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

#include "mixed_capture.h"

namespace {

using namespace station;

void DecodeMixedCapture(benchmark::State& state) {
    // 150 stations share the 78 places of the table.
    static std::vector<std::string> const capture =
        bench::MixedCapture(100'000, 150, [](uint32_t n) { return bench::Join({"K", std::to_string(100 + n)}); });
    Settings settings;
    platform::VirtualClock clock(2024, 3, 9, 12, 0, 0);
    table::Tables tables(settings);
    tables.Station(0).Replace("N0VORN    091200 @091200/4903.50N/07201.75W-own");
    tables.RefreshClock(clock);
    decode::DecodeContext ctx(settings, tables, clock);
    auto decode_all = [&] { bench::DecodeAll(ctx, tables, capture); };
    decode_all();   // the table is full before timing starts
    for (auto _ : state) decode_all();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(capture.size()));
    state.counters["stations"] = tables.station_count;
}
BENCHMARK(DecodeMixedCapture)->Unit(benchmark::kMillisecond);

}  // namespace
