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

constexpr int DeviceBacklog = 80;          // characters kept waiting while not due
constexpr int StationAlarmSignal = 14;

station::decode::MapCentre centre_of(DecodeParts& data, station::Settings const& s) {
    if (data.decode.hooks.view_centre) return data.decode.hooks.view_centre();
    return {s.map_lat_deg, s.map_lon_deg};
}

// One input item of a backlog: up to the next comma or line end.
void drop_item(platform::SerialPort& port) {
    for (int i = 0; i < 256 && port.Waiting() > 0; ++i) {
        std::string const c = port.Read(1);
        if (c.empty() || c[0] == ',' || c[0] == '\r') return;
    }
}

}  // namespace

WeatherParts::WeatherParts(core::Station& station, DecodeParts& data)
    : commands(station.console, station.settings, data.tables, station.machine.home) {}

void WeatherDeviceStep(core::Station& station, WeatherParts& parts, DecodeParts& data, MapParts& map) {
    station::Settings const& s = station.settings;
    (void)map;
    if (!(station::IsOn(s.weather_station) && station::IsOn(s.weather_input)) || !station.device) return;
    platform::SerialPort& port = *station.device;
    float const now = station.Now();
    int const waiting = port.Waiting();
    if (waiting > 1 && std::fabs(now - station.timers.device_poll_s) > s.device_poll_period_s) {
        station.timers.device_poll_s = now;
        station.trace.procedure = "In WXstation";
        table::Tables& tables = data.tables;
        station::StationRecord own = tables.Station(0);
        weather::WeatherPort::Outcome const outcome =
            parts.commands.port.Read(port, station.console, s, tables.clock_texts, own, tables.own_schedule, now);
        if (outcome != weather::WeatherPort::Outcome::Reading) return;
        station::decode::MapCentre const centre = centre_of(data, s);
        if (weather::AlarmTest(own, s, centre.lat_deg, centre.lon_deg) == table::WeatherAlarm) tables.alarm_station = 0;
        tables.StoreRecord(0, own);
        parts.commands.ShowReadout(0);
    } else if (waiting > DeviceBacklog) {
        drop_item(port);
    }
}

void ConnectWeather(core::Station& station, core::Commands& commands, WeatherParts& parts, DecodeParts& data,
                    MapParts& map, station::transmit::TransmitParts& transmit, CursorParts& cursor) {
    core::StationHooks& hooks = station.hooks;
    station::Settings& settings = station.settings;
    weather::WeatherCommands& wx = parts.commands;

    // ---- heard weather reports
    station::decode::Hooks& d = data.decode.hooks;
    d.weather_data = [](std::string_view text) { return weather::DecodeHeardWeather(text).value_or(std::string()); };
    d.weather_report = [&data, &settings](station::StationRecord const& record) {
        station::decode::MapCentre const centre = centre_of(data, settings);
        return weather::AlarmTest(record, settings, centre.lat_deg, centre.lon_deg);
    };

    // ---- the own weather station on the second channel
    if (!hooks.weather_df_device)
        hooks.weather_df_device = [&station, &parts, &data, &map] { WeatherDeviceStep(station, parts, data, map); };

    // ---- a weather alarm sounds on every housekeeping pass until it is cleared; the
    // first time for a station the map is centred on it
    Then(hooks.station_alarm, [&station, &data, &map, &parts] {
        table::Tables& tables = data.tables;
        if (!tables.alarm_raised) return;
        station.console.Beep(StationAlarmSignal);
        if (tables.alarm_station < 0 || tables.alarm_station == parts.centred_alarm) return;
        parts.centred_alarm = tables.alarm_station;
        station::map::GeoPoint const at = station::symbols::RecordPosition(tables.Station(tables.alarm_station));
        if (at.lat_deg == 0 && at.lon_deg == 0) return;
        map.view.centre_lat_deg = at.lat_deg;
        map.view.centre_lon_deg = at.lon_deg;
        if (map.MapShown())
            map.Redraw();
        else
            map.drawing.MarkStale();
    });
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
