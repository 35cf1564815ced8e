// Heard NMEA speed: raw sentences from other stations through the parser, as a long
// capture decode sends them (RMC the most, GGA with its altitude, one refused).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "station/navigation/nmea.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"
#include "station/tnc/tnc.h"

namespace {

using namespace station;

void HeardSentences(benchmark::State& state) {
    std::vector<std::string> const lines = {
        "KB7TRX-3>GPS,KF7EOL-2*:$GPRMC,160052,A,4508.82,N,12251.36,W,049.0,216.0,180524,,*0E",
        "KB7TRX-3>GPS,WIDE:$GPRMC,162807,A,4449.67,N,12300.93,W,000.0,000.0,180524,,*09",
        "KB7TRX-3>GPS,WIDE:$GPGGA,160053,4508.80,N,12251.38,W,1,05,1.5,100.0,M,,,,*0D",
        "KB7TRX-3>GPS,WIDE:$GPRMC,160054,A,4508.78,N,12251.40,W,049.0,216.0,180524,,*00",   // bad sum
    };
    Settings settings;
    table::Tables tables(settings);
    tnc::PendingUpdate pending;
    float device_poll_s = 0;
    platform::VirtualClock clock(2024, 5, 18, 16, 0, 0);
    navigation::Nmea nmea(settings, tables, pending, device_poll_s, clock);
    StationRecord record;
    size_t i = 0;
    for (auto _ : state) {
        std::string const& line = lines[i++ % lines.size()];
        pending.fix_pending = false;   // each GGA is a new fix, not a displaced one
        auto const out = nmea.Parse(line, static_cast<int>(line.find(':')) + 1, "KB7TRX-3", record);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HeardSentences);

}  // namespace
