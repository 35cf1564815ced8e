#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "station/settings/settings.h"
#include "station/table/own_schedule.h"
#include "station/table/records.h"

namespace platform {
class SerialPort;
class Home;
}  // namespace platform
namespace station::core {
class Console;
}
namespace station::table {
class Tables;
}

namespace station::weather {

// ---------------------------------------------------------------- weather-station data

// The calibration of a line heard from another station: no rain history, no scaling.
constexpr int RemoteCalibration = 99;
constexpr int RainNotStarted = 9;          // the ten-minute slot before the first reading
constexpr float WindSmoothing = 0.25f;     // weight of a new reading in the smoothed wind

// The gauge counter at the start of each ten-minute slot and of each hour, so that a
// reading gives the rain of the last hour and of the last 24 hours.
struct RainTables {
    std::array<int, 6> ten_minute{};       // index: tens digit of the minutes
    int slot = RainNotStarted;             // slot in use
    std::array<int, 24> hourly{};          // index: hour of the clock
    int hour = 0;                          // hour in use
};
void RestartRain(RainTables& rain);

// What the own weather station's readings leave for the next one.
struct StationState {
    float smoothed_wind_mph = 0;
    bool wind_started = false;             // a reading with a wind speed came
    RainTables rain;
    std::string last_text;                 // for change detection
};

struct Reading {
    std::string text;                      // the weather text, record column 44 on
    bool early = false;                    // changed, or high wind: report it early
};

// A data line as the port or a heard packet gives it: the Ultimeter II form (15
// characters) or the Ultimeter 2000 form (43 or 47), each counted from the character
// before its data (the line feed of the port, the colon of a packet). A line whose
// data came without that first character is taken too. Refused (nullopt): any other
// length, or a character that is not a hexadecimal digit in a field that is read,
// unless the whole field is the station's "-" placeholder for a missing value.
// time_text is the clock's "hh:mm:ss"; wind_alarm_mph the high-wind threshold (0 off).
std::optional<Reading> DecodeWeatherLine(std::string_view line, int calibration, StationState& state,
                                         std::string_view time_text, float wind_alarm_mph);
// A heard station's raw data: the remote form, leaving the own readings alone.
std::optional<std::string> DecodeHeardWeather(std::string_view data);

// The own weather station on its port: cuts the port's characters into lines, and
// writes each reading into the own record.
class WeatherPort {
public:
    enum class Outcome { Nothing, Reading, Notice };
    // Reads the lines waiting (the last complete one counts), waiting a little for a
    // line when none is complete. A data line goes into own from column 44 (and, out
    // of grid-square mode, the stamp time into columns 19-24); any other line is shown
    // as a top notice. An early report makes the next position report due now.
    Outcome Read(platform::SerialPort& port, core::Console& console, Settings const& settings,
                 ClockTexts const& clock, StationRecord& own, table::OwnSchedule& schedule, float now_s);

    StationState state;
    std::string last_line;                 // the line the last reading took

private:
    std::optional<std::string> take_line(platform::SerialPort& port);
    std::string m_partial;
};

// ---------------------------------------------------------------- alarms

// One of the alarms holds for a weather record: temperature at or above the high
// limit or below the low one, wind at or above a non-zero threshold, rain (tenths of
// an inch in the last hour) at or above its limit.
bool AlarmHolds(StationRecord const& record, Settings const& settings);
// The alarm test of a decoded weather report: only stations whose latitude and
// longitude both lie within alarm range / 60 degrees of the map centre (longitude west
// positive); table::WeatherAlarm on alarm, else 0.
int AlarmTest(StationRecord const& record, Settings const& settings, float centre_lat_deg, float centre_lon_deg);

// The alarm settings dialogue. CLEAR-alarm clears the alarm station and its pending
// alarm; ZeroRn restarts the rain tables.
// clear, when given, is called by CLEAR-alarm after the table's alarm is cleared.
void AlarmSettings(core::Console& console, Settings& settings, RainTables& rain, table::Tables& tables,
                   std::function<void()> const& clear = {});
std::string AlarmRow(Settings const& settings);

// ---------------------------------------------------------------- entry and read-out

struct Display {
    bool metric = false;                   // KPH and degrees C; on until the program ends
    bool weather_symbols = false;          // UseWXsyms: weather symbols as dots
};

constexpr std::string_view WeatherMenu = "WX COMMANDS:  Alarms, EnterWX, NWSstuff, Query, UseWXsyms";
constexpr std::string_view NwsMenu = "NWS COMMANDS:  Add-NWSstns-to-PList, Load-NWSdata, Show-NWSstns";
constexpr char DegreeSign = '\xF8';

// The one-line read-out of a station, shown as a top notice in colour 9.
std::string WeatherReadout(StationRecord const& record, bool metric);

// The hand entry of the own weather: the questions, the own record from column 44
// (direction, speed and temperature to column 56, then dew point, pressure, rain and
// "/WX rept"), the beacon text of latest record 0, and both reports due now.
void EnterWeather(core::Console& console, Display& display, ClockTexts const& clock, StationRecord& own,
                  LatestRecord& beacon, table::OwnSchedule& schedule, float now_s);

// Next weather station (N): the entry after `after` whose symbol is "_" or "W"; -1
// when there is none after it.
int NextWeatherStation(table::Tables const& tables, int after);

// ---------------------------------------------------------------- weather-service data

constexpr std::string_view NwsPositionsFile = "SYSTEM\\NWSposns.dat";
constexpr std::string_view NwsDataFile = "NWSDATA.TXT";

// The view the weather-service stations are looked for in; longitude west positive.
struct NwsWindow {
    float lat_deg = 0;
    float lon_deg = 0;
    float range_miles = 0;
};
enum class NwsLoad {
    Add,                                   // the stations join the table and the latest list
    Show,                                  // drawn from the entries after the last, counts kept
};
// The stations of the positions file inside the window become station records (the
// table's store step draws them). The window compares positions as degrees. A
// missing file throws the run-time file error. Returns the number of stations taken.
int LoadNwsStations(platform::Home const& home, NwsWindow const& window, ClockTexts const& clock,
                    table::Tables& tables, NwsLoad load);
// One observation line into the first weather-service station of the table with the
// line's identifier and into its latest record; the station's index, -1 for none.
int TakeNwsObservation(std::string_view line, table::Tables& tables);
// Every line of an observation file (an empty name: NWSDATA.TXT); the number taken.
int LoadNwsObservations(platform::Home const& home, std::string_view name, table::Tables& tables);

// ---------------------------------------------------------------- the weather commands

// What the weather commands need of the screen and the other subsystems. Each may stay
// empty.
struct CommandHooks {
    std::function<NwsWindow()> view;                        // the map's centre and range
    std::function<void(int index)> show_station;            // N: shown as the cursor entry
    std::function<void()> redraw_status_line;
    std::function<void()> send_query;                       // Q: "?WX?"
    std::function<void()> clear_alarm;                      // CLEAR-alarm: the station alarm's own state
    std::function<void(std::string_view name)> before_open; // a file about to be read, so a failure names it
};

// The weather menu (W), the next weather station (N) and the read-outs, over the
// station's console, settings and tables.
class WeatherCommands {
public:
    WeatherCommands(core::Console& console, Settings& settings, table::Tables& tables, platform::Home const& home);

    void Menu();
    void NextStation();
    // The read-out of an entry as a top notice in colour 9.
    void ShowReadout(int index);

    Display display;
    WeatherPort port;                      // the own station's readings
    CommandHooks hooks;
    int last_shown = -1;                   // the entry N showed last

private:
    void nws_menu();
    void bottom_notice(std::string_view text);

    core::Console& m_console;
    Settings& m_settings;
    table::Tables& m_tables;
    platform::Home const& m_home;
};

}  // namespace station::weather
