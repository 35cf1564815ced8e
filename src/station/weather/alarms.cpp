/*
 * Judges a station's weather report against the limits in the settings and lets the operator see
 * and change them. AlarmTest first checks that the station lies near the given centre, then
 * AlarmHolds reads temperature, wind and rain from fixed columns. AlarmSettings shows the limits,
 * handles one key and shows them again; it writes straight into the shared settings, so the next
 * test uses the new values.
 */
#include <cctype>
#include <cmath>
#include <string>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "platform/screen.h"
#include "station/core/console.h"
#include "station/table/station_table.h"
#include "station/weather/weather.h"

namespace station::weather {

namespace {

std::string_view cols(StationRecord const& r, int col, int width) { return r.Get({col, width}); }
float number(std::string_view text) { return common::Single(common::ReadNumber(text)); }

// Degrees of a position field "DDMM.hhN" / "DDDMM.hhW", west and north positive.
std::optional<float> degrees(std::string_view text, int degree_digits) {
    std::string_view const deg = text.substr(0, static_cast<size_t>(degree_digits));
    std::string_view const min = text.substr(static_cast<size_t>(degree_digits), 5);
    // Just the degree digits are checked, which is enough to turn away a blank position.
    for (char c : deg)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // "4456.40N" gives 44 + 56.40 / 60 = 44.94, and "12301.80E" gives -123.03.
    float value = number(deg) + number(min) / 60;
    char const hemisphere = text.back();
    if (hemisphere == 'S' || hemisphere == 'E') value = -value;
    return value;
}

constexpr std::string_view ChangeMenu = "Change settings: HighT, LowT, Rain, Wind, rAnge, CLEAR-alarm, ZeroRn";

// An empty answer keeps the value.
void ask_number(core::Console& console, std::string_view question, float& value) {
    std::string const answer(common::Trim(console.AskLine(question)));
    if (!answer.empty()) value = common::Single(common::ReadNumber(answer));
}

}  // namespace

bool AlarmHolds(StationRecord const& r, Settings const& s) {
    // A reading equal to the high limit alarms, one equal to the low limit does not: with limits
    // 95 and 20, both 95 and 19 alarm but 20 does not.
    if (r.At(53) == 'T') {
        float const t = number(cols(r, 54, 3));
        if (t >= s.alarm_high_temp || t < s.alarm_low_temp) return true;
    }
    // A wind limit of 0 turns the wind test off.
    if (r.At(48) == '/' && s.alarm_wind != 0 && number(cols(r, 49, 3)) >= s.alarm_wind) return true;
    // find counts from 0, so the search starts at column 57 and rain + 1 is the column of the R.
    // Only the first R found counts, and it must stand in columns 58-63. For "/R012" from column
    // 57 the two digits are "01", one tenth.
    size_t const rain = r.Text().find('R', 56);
    if (rain != std::string_view::npos && rain + 1 >= 58 && rain + 1 <= 63) {
        std::string_view const digits = cols(r, static_cast<int>(rain) + 2, 2);
        if (std::isdigit(static_cast<unsigned char>(digits[0])) && std::isdigit(static_cast<unsigned char>(digits[1])) &&
            number(digits) >= s.alarm_rain_tenths)
            return true;
    }
    return false;
}

int AlarmTest(StationRecord const& record, Settings const& settings, float centre_lat_deg, float centre_lon_deg) {
    std::optional<float> const lat = degrees(record.Get(station_field::Latitude), 2);
    std::optional<float> const lon = degrees(record.Get(station_field::Longitude), 3);
    if (!lat || !lon) return 0;
    // Sixty miles count as one degree, so a range of 120 reaches 2 degrees each way. The area is a
    // box in degrees, which covers fewer miles east to west away from the equator. The centre
    // longitude must be west positive.
    float const radius_deg = settings.alarm_range_miles / 60;
    if (std::fabs(*lat - centre_lat_deg) > radius_deg || std::fabs(*lon - centre_lon_deg) > radius_deg) return 0;
    return AlarmHolds(record, settings) ? table::WeatherAlarm : 0;
}

std::string AlarmRow(Settings const& s) {
    std::string row = " WEATHER ALARMS: ";
    row.append("HighT=").append(common::StrForm(s.alarm_high_temp));
    row.append("  LowT=").append(common::StrForm(s.alarm_low_temp));
    row.append("  Rain=").append(common::StrForm(s.alarm_rain_tenths));
    row.append("  Wind=").append(common::StrForm(s.alarm_wind));
    row.append("  Range=").append(common::StrForm(s.alarm_range_miles)).append(" ");
    return row;
}

void AlarmSettings(core::Console& console, Settings& s, RainTables& rain, table::Tables& tables,
                   std::function<void()> const& clear) {
    auto show_row = [&] {
        int const row = console.PromptRow() - 1;
        console.ClearRow(row);
        std::string const text = AlarmRow(s);
        console.Print(row, 2, text);
        // Underlined: a line under the row's cells.
        platform::Screen& screen = console.Screen();
        // Column 2 starts at x = 8, and y is the last pixel line of the row: row 3 with cells 14
        // high gives 41.
        int const h = screen.CellHeight();
        int const y = row * h - 1;
        screen.Line({8, y}, {8 * (1 + static_cast<int>(text.size())) - 1, y}, platform::LightCyan);
    };
    show_row();
    std::string const key = console.MenuKey(ChangeMenu);
    char const k = key.empty() ? '\0' : key[0];
    switch (k) {
    case 'H': ask_number(console, "High TEMP limit", s.alarm_high_temp); break;
    case 'L': ask_number(console, "Low TEMP limit", s.alarm_low_temp); break;
    case 'R': ask_number(console, "Rain limit in 10ths", s.alarm_rain_tenths); break;
    case 'W': ask_number(console, "Wind alarm threshold", s.alarm_wind); break;
    case 'A': ask_number(console, "Range in miles", s.alarm_range_miles); break;
    case 'Z': RestartRain(rain); break;
    // A key without a case of its own lands here, and so does an empty answer.
    default:
        // CLEAR-alarm: the pending alarm and its station go; the prompt row is cleared.
        tables.alarm_raised = false;
        tables.alarm_station = -1;
        if (clear) clear();
        console.ClearRow(console.PromptRow());
        break;
    }
    show_row();
}

}  // namespace station::weather
