#include "wire_weather.h"

#include <cmath>
#include <string>

#include "platform/screen.h"
#include "platform/serial.h"
#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/symbols/drw_unit.h"
#include "station/transmit/wiring.h"
#include "wire_cursor.h"
#include "wire_decode.h"
#include "wire_map.h"

namespace vorn {

namespace {

namespace core = station::core;
namespace table = station::table;
namespace weather = station::weather;


station::decode::MapCentre centre_of(DecodeSubsystem& data, station::Settings const& s) {
    if (data.decode.hooks.view_centre) return data.decode.hooks.view_centre();
    return {s.map_lat_deg, s.map_lon_deg};
}

}  // namespace

WeatherSubsystem::WeatherSubsystem(core::Station& station, DecodeSubsystem& data)
    : commands(station.console, station.settings, data.tables, station.machine.home) {}

void ConnectWeather(core::Station& station, core::Commands& commands, WeatherSubsystem& subsystem, DecodeSubsystem& data,
                    MapSubsystem& map, station::transmit::TransmitSubsystem& transmit, CursorSubsystem& cursor) {
    core::StationHooks& hooks = station.hooks;
    station::Settings& settings = station.settings;
    weather::WeatherCommands& wx = subsystem.commands;

    // ---- heard weather reports
    station::decode::Hooks& d = data.decode.hooks;
    d.weather_data = [](std::string_view text) { return weather::DecodeHeardWeather(text).value_or(std::string()); };
    d.weather_report = [&data, &settings](station::StationRecord const& record) {
        station::decode::MapCentre const centre = centre_of(data, settings);
        return weather::AlarmTest(record, settings, centre.lat_deg, centre.lon_deg);
    };

    // ---- the own weather station on the second channel: the device polling reads it
    // when a reading is due, then stores and draws the own record.
    hooks.read_weather = [&station, &subsystem, &data](platform::SerialPort& port) {
        table::Tables& tables = data.tables;
        station.trace.procedure = "In WXstation";
        subsystem.last_outcome = subsystem.commands.port.Read(port, station.console, station.settings, tables.clock_texts,
                                                      tables.Station(0), tables.own_schedule, station.Now());
    };
    // A line that was no reading stays on the top row as its notice.
    hooks.after_weather = [&station, &subsystem, &data] {
        if (subsystem.last_outcome != weather::WeatherPort::Outcome::Reading) return;
        table::Tables& tables = data.tables;
        station::decode::MapCentre const centre = centre_of(data, station.settings);
        if (weather::AlarmTest(tables.Station(0), station.settings, centre.lat_deg, centre.lon_deg) ==
            table::WeatherAlarm)
            tables.alarm_station = 0;
        subsystem.commands.ShowReadout(0);
    };

    // The weather display follows the station it shows.
    Then(data.tables.hooks.station_stored, [&wx](int index) {
        if (index == wx.last_shown) wx.ShowReadout(index);
    });

    // ---- keys
    wx.hooks.view = [&map] {
        return weather::NwsWindow{map.view.centre_lat_deg, map.view.centre_lon_deg, map.view.range_miles};
    };
    // N shows the entry as a cursor entry, not hooked.
    wx.hooks.show_station = [&station, &cursor](int index) {
        station.run.hooked_index = -1;
        cursor.hooking.ShowHooked(index);
    };
    wx.hooks.redraw_status_line = [&station] { station.RedrawStatusLine(); };
    // CLEAR-alarm ends the station alarm of the hooked-station commands too.
    wx.hooks.clear_alarm = [&cursor] { cursor.commands.ClearAlarm(); };
    wx.hooks.before_open = [&station](std::string_view name) { station.trace.file_name = std::string(name); };
    wx.hooks.send_query = [&settings, &transmit] {
        settings.query_text = "?WX?";
        transmit.transmitter.state.query_repeats = 2;
    };
    commands.weather_menu = [&wx] { wx.Menu(); };
    commands.next_weather = [&wx] { wx.NextStation(); };

    // ---- the weather-symbol switch of the station drawing
    auto& read_switches = map.painter.read_switches;
    read_switches = [first = std::move(read_switches), &wx](station::symbols::UnitSwitches& sw) {
        if (first) first(sw);
        sw.weather_dots = wx.display.weather_symbols;
    };
}

}  // namespace vorn
