// Decoding cost against the size of the station table: the same mix of reports through
// DoRcvPkt with a table of 78 entries and one of 10 000, each filled by a capture with
// about twice as many calls as it has places, so that both keep evicting and adding.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mixed_capture.h"

namespace {

// The decode benchmark's mix with its calls spread over `calls` stations.
std::vector<std::string> capture_of(size_t count, uint32_t calls) {
    return bench::MixedCapture(count, calls, [](uint32_t n) {
        return bench::Join({n % 2 ? "W" : "K", std::to_string(100 + n / 2)});
    });
}

// range(0): the table size.
void DecodeAtTableSize(benchmark::State& state) {
    int const size = static_cast<int>(state.range(0));
    std::vector<std::string> const capture = capture_of(200'000, static_cast<uint32_t>(size) * 150 / 78);
    bench::TimeDecoding(state, capture, size);
}
BENCHMARK(DecodeAtTableSize)->Arg(78)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
