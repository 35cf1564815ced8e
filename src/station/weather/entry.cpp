/*
 * Asks the operator for a weather observation, writes it into fixed columns of the own record, and
 * turns records of that layout into a read-out line. Both directions rely on the same columns: "_"
 * in 44, wind direction in 45-47, speed in 49-51, temperature in 54-56 and further items from 57.
 * A speed ending in K or a temperature ending in C switches the display to metric, which stays on
 * for later questions and read-outs.
 */
#include <cctype>
#include <cmath>
#include <string>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "station/core/console.h"
#include "station/table/station_table.h"
#include "station/weather/weather.h"

namespace station::weather {

namespace {

constexpr float HandEntryInterval_s = 15;
// Three characters, like a number, so a value not given leaves the later columns in place.
constexpr std::string_view Missing = "...";

// A number as three characters, zero-padded on the left and cut to the right-most
// three; a one-digit negative value reads " -5" rather than "0-5".
std::string three_digits(long value) {
    // 7 becomes "007" and 1234 becomes "234"; -5 is padded to "0-5" first and then turned into "
    // -5".
    std::string text = std::to_string(value);
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    text = text.substr(text.size() - 3);
    if (text[1] == '-') text[0] = ' ';
    return text;
}

double value_of(std::string_view answer) { return common::ReadNumber(answer); }

bool ends_with(std::string_view text, char c) { return !text.empty() && text.back() == c; }

std::string trimmed(std::string const& answer) { return std::string(common::Trim(answer)); }

// A temperature answer in the unit the read-outs use: Celsius once metric is on.
long fahrenheit(double value, bool metric) {
    // The added half makes floor round, below zero too: 20 gives 68.5 and so 68, -40 gives -39.5
    // and so -40.
    if (metric) return static_cast<long>(std::floor(value * 1.8 + 32.5));
    return std::lround(value);
}

std::string_view cols(StationRecord const& r, int col, int width) { return r.Get({col, width}); }

}  // namespace

std::string WeatherReadout(StationRecord const& r, bool metric) {
    std::string out(r.Get({1, 9}));
    char const symbol = r.At(station_field::SymbolCode.col);
    if (symbol != '_' && symbol != 'W') return out;
    // A weather-service station not yet given an observation: its place name.
    if (cols(r, 46, 3) == "NWS") return out.append(common::TrimRight(cols(r, 53, 28)));
    out.append(cols(r, 45, 3)).append(":");
    std::string_view const speed = cols(r, 49, 3);
    double const mph = value_of(speed);
    if (metric)
        out.append(std::to_string(std::lround(mph * 1.61))).append(" KPH ");
    else
        out.append(speed.substr(1)).append(" MPH ");
    std::string_view const temp = cols(r, 54, 3);
    if (metric) {
        // This is (F - 32) / 1.8 with a half added for rounding, drawn into two constants: 68
        // gives 20.48, so 20.
        long const celsius = static_cast<long>(std::floor(value_of(temp) * 0.555 - 17.26));
        out.append(std::to_string(celsius)).append(1, DegreeSign).append("C ");
    } else {
        out.append(temp).append(1, DegreeSign).append("F ");
    }
    // Just the item that starts at column 57 is told. "R012" reads 0.12 in, and "R01/", with
    // tenths alone, reads 0.1 in.
    char const kind = r.At(58);
    // A placeholder for the rain is no rain to tell of.
    if (kind == 'R' && std::isdigit(static_cast<unsigned char>(r.At(59)))) {
        out.append(1, r.At(59)).append(".").append(1, r.At(60));
        if (r.At(61) != '/') out.append(1, r.At(61));
        out.append(" in");
    } else if (kind == 'D') {
        out.append("Dp ").append(cols(r, 59, 3)).append(1, DegreeSign);
    }
    return out;
}

void EnterWeather(core::Console& console, Display& display, ClockTexts const& clock, StationRecord& own,
                  LatestRecord& beacon, table::OwnSchedule& schedule, float now_s) {
    // Wind direction: a direction beyond the circle is taken as none. Compared as a
    // number: as text, "90" would sort above "360".
    std::string answer = trimmed(console.AskLine("Enter Wind direction"));
    std::string direction(Missing);
    if (!answer.empty() && value_of(answer) <= 360) direction = three_digits(std::lround(value_of(answer)));
    std::string weather = std::string("_").append(direction);

    answer = trimmed(console.AskLine("Enter Wind speed in MPH (end with K if KPH)"));
    std::string speed(Missing);
    if (!answer.empty()) {
        double mph = value_of(answer);
        if (ends_with(answer, 'K')) {
            display.metric = true;
            // 20K gives 12.42 + 0.5, cut down to 12 miles per hour.
            mph = std::floor(value_of(answer.substr(0, answer.size() - 1)) / 1.61 + 0.5);
        }
        speed = three_digits(static_cast<long>(mph));
    }
    weather.append("/").append(speed);

    answer = trimmed(console.AskLine("Enter Temperature in F (end with C if Celsius)"));
    std::string temperature(Missing);
    std::optional<long> temp_f;
    if (!answer.empty()) {
        if (ends_with(answer, 'C')) {
            display.metric = true;
            answer.pop_back();
        }
        // Once metric is on, an answer without a C is read as Celsius too, so 20 is stored as
        // "068".
        temp_f = fahrenheit(value_of(answer), display.metric);
        temperature = three_digits(*temp_f);
    }
    weather.append("/T").append(temperature);

    std::string rest;
    answer = trimmed(console.AskLine("Enter DewPoint"));
    if (ends_with(answer, 'C')) answer.pop_back();
    if (!answer.empty()) {
        long const dew = fahrenheit(value_of(answer), display.metric);
        // A dew point at or above the temperature is dropped; with no temperature to compare, it
        // is kept.
        if (!temp_f || dew < *temp_f) rest.append("/D").append(three_digits(dew));
    }

    answer = trimmed(console.AskLine("Enter Rain (100ths) in the last hour (If SNOW then INCHES & end with S)"));
    // Held back until the pressure has been asked for, since rain follows it in the record.
    std::string rain;
    if (ends_with(answer, 'S')) {
        answer.pop_back();
        rain = std::string("/S").append(three_digits(std::lround(value_of(answer))));
    } else if (!answer.empty()) {
        rain = std::string("/R").append(three_digits(std::lround(value_of(answer))));
    }

    answer = trimmed(console.AskLine("Barometric Pressure in tenths of Millibars (last 3 digits)"));
    if (!answer.empty()) rest.append("/B").append(three_digits(std::lround(value_of(answer))));
    rest.append(rain).append("/WX rept");

    own.Put(station_field::Stamp, clock.stamp_time);
    own.Put(station_field::ReportStamp, clock.report_stamp);
    // The weather text fills its 13 columns exactly. The rest needs at most 5 characters each for
    // dew point, pressure and rain and 8 for the ending: 23 of its 24 columns.
    own.Put({44, 13}, weather);
    own.Put({57, 24}, rest);

    std::string const other = console.AskLine("Enter any other WX conditions: ");
    // The first ten columns stay and what follows is replaced, even when the remark is empty. The
    // "@" belongs in column 18, where BeaconText starts its stamped form.
    std::string text(beacon.Get({1, 10}));
    text.append(clock.receipt_stamp).append("@").append(clock.stamp_time).append("/").append(other);
    beacon.Replace(text);

    // Makes both reports due at once and starts their interval again at 15 seconds.
    schedule.beacon_interval_s = schedule.position_interval_s = HandEntryInterval_s;
    schedule.next_beacon_s = schedule.next_position_s = now_s;
}

int NextWeatherStation(table::Tables const& tables, int after) {
    // An after of -1 begins with the own station in slot 0. station_count is itself a valid index,
    // hence <=, and the slot limit bounds the scan. It does not wrap round.
    for (int i = std::max(after + 1, 0); i <= tables.station_count && i < tables.StationSlots(); ++i) {
        char const symbol = tables.Station(i).At(station_field::SymbolCode.col);
        if (symbol == '_' || symbol == 'W') return i;
    }
    return -1;
}

}  // namespace station::weather
