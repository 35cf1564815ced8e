// Weather data speed: heard raw weather packets through the weather decoder, and the
// own station's data lines with their rain history and smoothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "station/weather/weather.h"

namespace {

using namespace station;

// Four forms: Ultimeter II in mph and km/h, Ultimeter 2000 packet and logger forms.
std::vector<std::string> heard_lines() {
    return {":*C05650000" "0012", ":#A10300000" "0000", ":!!00A000C003B60000279400000005000002260000",
            "LTW00A000C001C2000027940000" "01F4000000000000" "0000"};
}

void HeardWeather(benchmark::State& state) {
    std::vector<std::string> const lines = heard_lines();
    size_t i = 0;
    for (auto _ : state) {
        auto text = weather::DecodeHeardWeather(lines[i++ % lines.size()]);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HeardWeather);

void OwnStationLines(benchmark::State& state) {
    std::string const line = "\n!!00A000C001C200002794000001F4000000000000";
    weather::StationState own;
    for (auto _ : state) {
        auto reading = weather::DecodeWeatherLine(line, 100, own, "12:34:56", 99);
        benchmark::DoNotOptimize(reading);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(OwnStationLines);

}  // namespace
