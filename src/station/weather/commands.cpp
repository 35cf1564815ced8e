/*
 * Runs the weather menus: each takes one key and calls the loaders, the alarm dialogue or the hand
 * entry, with notices in the top or bottom row. Results go into the shared tables, from which
 * ShowReadout and NextStation read. The hooks are optional links to the rest of the program and
 * are tested before they are called.
 */
#include <string>

#include "common/fixed_record.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "station/core/console.h"
#include "station/table/station_table.h"
#include "station/weather/weather.h"

namespace station::weather {

namespace {

constexpr std::string_view LoadingStations =
    "Loading P-List with POSITIONS of all NWS stations in range...                  ";
constexpr std::string_view ParsingData =
    "Parsing NWS data for all stations in P-List...                                 ";
constexpr std::string_view DataFileQuestion = "Enter filename for NWS data if other than NWSDATA.TXT";

}  // namespace

WeatherCommands::WeatherCommands(core::Console& console, Settings& settings, table::Tables& tables,
                                 platform::Home const& home)
    : m_console(console), m_settings(settings), m_tables(tables), m_home(home) {}

void WeatherCommands::ShowReadout(int index) {
    // An index outside the slots leaves the top row as it was.
    if (index < 0 || index >= m_tables.StationSlots()) return;
    m_console.TopNote(WeatherReadout(m_tables.Station(index), display.metric), platform::LightBlue);
}

// The bottom row with a line under it in colour 9.
void WeatherCommands::bottom_notice(std::string_view text) {
    int const row = m_console.BottomRow();
    m_console.ClearRow(row);
    m_console.Print(row, 1, text);
    platform::Screen& screen = m_console.Screen();
    int const y = row * screen.CellHeight() - 1;
    screen.Line({0, y}, {platform::Screen::Width - 1, y}, platform::LightBlue);
}

void WeatherCommands::Menu() {
    std::string const key = m_console.MenuKey(WeatherMenu);
    char const k = key.empty() ? '\0' : key[0];
    switch (k) {
    case 'A': AlarmSettings(m_console, m_settings, port.state.rain, m_tables, hooks.clear_alarm); break;
    case 'E': {
        // The own record is edited as a copy and goes back through StoreRecord, while the beacon
        // record and the schedule are changed in place. The read-out comes after the store because
        // it reads the table.
        StationRecord own = m_tables.Station(0);
        EnterWeather(m_console, display, m_tables.clock_texts, own, m_tables.Latest(0), m_tables.own_schedule,
                     m_console.Clock().Now());
        m_tables.StoreRecord(0, own);
        ShowReadout(0);
        break;
    }
    case 'N': nws_menu(); break;
    case 'Q':
        if (hooks.send_query) hooks.send_query();
        break;
    case 'U':
        display.weather_symbols = !display.weather_symbols;
        if (hooks.redraw_status_line) hooks.redraw_status_line();
        break;
    default: break;
    }
}

void WeatherCommands::nws_menu() {
    std::string const key = m_console.MenuKey(NwsMenu);
    char const k = key.empty() ? '\0' : key[0];
    if (k == 'A' || k == 'S') {
        bottom_notice(LoadingStations);
        // Without a view hook, the map centre and range in the settings form the window.
        NwsWindow const window = hooks.view ? hooks.view() : NwsWindow{m_settings.map_lat_deg, m_settings.map_lon_deg,
                                                                        m_settings.map_range_miles};
        if (hooks.before_open) hooks.before_open(NwsPositionsFile);
        LoadNwsStations(m_home, window, m_tables.clock_texts, m_tables, k == 'A' ? NwsLoad::Add : NwsLoad::Show);
        m_console.ClearRow(m_console.BottomRow());
    } else if (k == 'L') {
        std::string const name(common::Trim(m_console.AskLine(DataFileQuestion)));
        bottom_notice(ParsingData);
        // For an empty answer the hook is told the default file, while the loader is handed the
        // empty name itself. The notice stays up until loading returns.
        if (hooks.before_open) hooks.before_open(name.empty() ? NwsDataFile : std::string_view(name));
        LoadNwsObservations(m_home, name, m_tables);
        m_console.ClearRow(m_console.BottomRow());
    }
}

// last_shown is the place in the cycle. With weather stations in slots 3 and 7, calls starting
// from -1 show 3, then 7, then clear the note and go back to -1, so the next call shows 3 again.
void WeatherCommands::NextStation() {
    int const next = NextWeatherStation(m_tables, last_shown);
    if (next < 0) {
        last_shown = -1;
        m_console.TopNote("", 0);
        return;
    }
    last_shown = next;
    ShowReadout(next);
    if (hooks.show_station) hooks.show_station(next);
}

}  // namespace station::weather
