// Decoding speed: a 100 000-line mixed capture through DoRcvPkt with a full station
// table, each decoded record stored as the receive step does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mixed_capture.h"

namespace {

void DecodeMixedCapture(benchmark::State& state) {
    // 150 stations share the 78 places of the table.
    static std::vector<std::string> const capture =
        bench::MixedCapture(100'000, 150, [](uint32_t n) { return bench::Join({"K", std::to_string(100 + n)}); });
    bench::TimeDecoding(state, capture);
}
BENCHMARK(DecodeMixedCapture)->Unit(benchmark::kMillisecond);

}  // namespace
