#pragma once

#include "station/weather/weather.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core
namespace station::transmit {
struct TransmitSubsystem;
}

namespace vorn {

struct CursorSubsystem;
struct DecodeSubsystem;
class MapSubsystem;

// The weather subsystem of the running station: the own weather station's readings
// and the weather commands, made once for the run.
struct WeatherSubsystem {
    WeatherSubsystem(station::core::Station& station, DecodeSubsystem& data);

    station::weather::WeatherCommands commands;
    station::weather::WeatherPort::Outcome last_outcome = station::weather::WeatherPort::Outcome::Nothing;
};

// Fills the heard raw weather decoder and the alarm test of decoding, the weather
// station's reader and read-out that the device polling calls (read_weather,
// after_weather), the weather keys
// (weather_menu, next_weather) and the weather-symbol switch of the station drawing.
void ConnectWeather(station::core::Station& station, station::core::Commands& commands, WeatherSubsystem& subsystem,
                    DecodeSubsystem& data, MapSubsystem& map, station::transmit::TransmitSubsystem& transmit,
                    CursorSubsystem& cursor);

}  // namespace vorn
