// Arbitrary bytes as a weather station's port and as heard raw weather data. The
// input goes to the port in pieces of up to 64 bytes, each piece followed by a
// reading of the port with the three gauge calibrations in turn; every line of the
// input (cut at carriage returns) is also decoded as heard data and through the
// remote form. A weather text always fits the record from column 44, the rain tables
// keep their slots in range, and the read-out and the alarm test take every record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_console.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"
#include "station/weather/weather.h"

namespace {

using namespace station;

constexpr size_t WeatherWidth = 37;   // record columns 44-80

void check_text(std::string_view text) {
    if (text.size() > WeatherWidth || text.empty() || text[0] != '_') std::abort();
}

void check_rain(weather::RainTables const& rain) {
    if (rain.slot != weather::RainNotStarted && (rain.slot < 0 || rain.slot > 5)) std::abort();
    if (rain.hour < 0 || rain.hour > 23) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    fuzz_support::FakeConsole f(platform::CivilMicros(2024, 3, 9, 12, 9, 30), 3600);
    Settings& settings = f.settings;
    platform::VirtualClock& clock = f.clock;
    table::Tables tables(settings);
    tables.RefreshClock(clock);
    StationRecord own("N0VORN    091200 @091200/4903.50N/07201.75W-own");

    std::string_view const input(reinterpret_cast<char const*>(data), size);
    platform::FakeSerialPort port;
    weather::WeatherPort reader;
    constexpr int Calibrations[] = {100, 10, 0};
    int turn = 0;
    for (size_t at = 0; at < input.size() && turn < 200; at += 64, ++turn) {
        port.Feed(input.substr(at, 64));
        settings.rain_units = Calibrations[turn % 3];
        settings.alarm_wind = static_cast<float>(turn % 2 ? 0 : 20);
        reader.Read(port, f.console, settings, tables.clock_texts, own, tables.own_schedule, clock.Now());
        check_rain(reader.state.rain);
        clock.Advance(97);   // across ten-minute slots and hours
        if (own.At(44) == '_') {
            weather::AlarmTest(own, settings, 49, 72);
            weather::WeatherReadout(own, turn % 2 == 0);
        }
    }

    std::string_view rest = input;
    for (int n = 0; !rest.empty() && n < 200; ++n) {
        size_t const end = rest.find('\r');
        std::string_view const line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (auto text = weather::DecodeHeardWeather(line)) {
            check_text(*text);
            StationRecord record(own.Get({1, 43}));
            record.Put(station_field::Weather, *text);
            weather::AlarmHolds(record, settings);
            weather::WeatherReadout(record, n % 2 == 0);
        }
        weather::StationState state;
        if (auto reading = weather::DecodeWeatherLine(line, 100, state, clock.TimeText(), 30)) check_text(reading->text);
        check_rain(state.rain);
    }
    return 0;
}
