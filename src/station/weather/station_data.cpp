#include "station/weather/weather.h"

#include <cmath>
#include <string>

namespace station::weather {

namespace {

constexpr size_t UltimeterIILength = 15;
constexpr size_t Ultimeter2000Length = 43;
constexpr size_t Ultimeter2000LongLength = 47;   // the data-logger form with a tail we do not read

// A field of the line: its first position (1-based, counting the character before
// the data) and its number of hexadecimal digits.
struct HexField {
    int at;
    int digits;
};

// What one field of the line holds: its value, or nothing when the station wrote its
// placeholder ("-" all through) for a value it does not have.
struct FieldValue {
    bool present = false;
    long value = 0;
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// False when the field holds anything but hexadecimal digits or the placeholder.
bool read_field(std::string_view line, HexField f, FieldValue& out) {
    std::string_view const text = line.substr(static_cast<size_t>(f.at - 1), static_cast<size_t>(f.digits));
    if (text.find_first_not_of('-') == std::string_view::npos) {
        out = {};
        return true;
    }
    long value = 0;
    for (char c : text) {
        int const d = hex_digit(c);
        if (d < 0) return false;
        value = value * 16 + d;
    }
    out = {true, value};
    return true;
}

// The classic round-to-nearest of a single to an integer (halves to even).
long round_half_even(double value) { return static_cast<long>(std::nearbyint(value)); }

// A 3-digit number: zero-padded on the left, cut to the right-most three characters.
std::string three(long value) {
    std::string text = std::to_string(value);
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    return text.substr(text.size() - 3);
}

constexpr std::string_view Missing = "...";

std::string three_or_missing(bool present, long value) { return present ? three(value) : std::string(Missing); }

// Below zero: "-" and the last two digits of the magnitude.
std::string temperature_text(bool present, long value) {
    if (!present) return std::string(Missing);
    if (value < 0) {
        std::string const digits = three(-value);
        return std::string(1, '-').append(digits.substr(1));
    }
    return three(value);
}

// The fields of one line, with the pieces of its weather text that depend on the form.
struct Decoded {
    FieldValue direction;        // degrees
    FieldValue speed;            // mph, before smoothing
    FieldValue temperature;      // deg F, rounded
    FieldValue rain;             // gauge counter after scaling
    std::string rain_hour = "/R...";
    std::string rain_day = "/P...";
    std::string pressure;        // "/B..." or empty
    std::string humidity;        // "/H..." or empty
    std::string tag;
    bool history = false;        // the rain tables apply
};

// Ultimeter II:  LF (or the packet's colon), a marker ("#": km/h), direction (1 digit,
// sixteenths of the circle) at 3, speed 4-5, temperature 6-7 (F + 56), rain counter 12-15.
bool decode_ultimeter_ii(std::string_view line, int calibration, Decoded& d) {
    FieldValue dir, speed, temp, rain;
    if (!read_field(line, {3, 1}, dir) || !read_field(line, {4, 2}, speed) || !read_field(line, {6, 2}, temp) ||
        !read_field(line, {12, 4}, rain))
        return false;
    d.direction = {dir.present, static_cast<long>(dir.value * 22.5)};
    d.speed = speed;
    if (speed.present && line[1] == '#') d.speed.value = static_cast<long>(speed.value / 1.6);
    d.temperature = {temp.present, temp.value - 56};
    d.tag = "/U-II(auto)";
    long counter = rain.value;
    if (rain.present && counter != 0) {
        std::string digits = std::to_string(counter);
        if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
        d.rain_hour = std::string(1, '#').append(digits.substr(digits.size() - 4));
    }
    if (calibration == RemoteCalibration) {
        d.tag = "/U-II(remote)";
    } else if (calibration == 0) {
        // No gauge: whatever the counter says is not rain.
        counter = 0;
        d.rain_hour = "/R...";
    } else {
        counter = static_cast<long>(100.0 / calibration * static_cast<double>(counter));
        d.history = rain.present;
    }
    d.rain = {rain.present, counter};
    return true;
}

// Ultimeter 2000, data-logger or packet form:  LF (or colon) and "!!", wind speed
// (tenths of km/h) 4-7, direction (256ths of the circle) 8-11, temperature (tenths of
// F, two's complement below zero) 12-15, rain counter (hundredths) 16-19, pressure
// (tenths of mb) 20-23, humidity (tenths of percent) 28-31; in the remote form 28-31
// is copied as "/C" and the humidity is at 36-39.
bool decode_ultimeter_2000(std::string_view line, int calibration, Decoded& d) {
    FieldValue speed, dir, temp, rain, pressure, at28, at36;
    if (!read_field(line, {4, 4}, speed) || !read_field(line, {8, 4}, dir) || !read_field(line, {12, 4}, temp) ||
        !read_field(line, {16, 4}, rain) || !read_field(line, {20, 4}, pressure) || !read_field(line, {28, 4}, at28))
        return false;
    bool const remote = calibration == RemoteCalibration;
    if (remote && !read_field(line, {36, 4}, at36)) return false;
    d.speed = {speed.present, round_half_even(static_cast<double>(speed.value) / 16)};
    d.direction = {dir.present, static_cast<long>(static_cast<double>(dir.value) * 1.40625)};
    long t = round_half_even(static_cast<double>(temp.value) / 10);
    if (t > 400) t -= 6553;
    d.temperature = {temp.present, t};
    d.rain = rain;
    d.pressure = std::string("/B").append(three_or_missing(pressure.present, round_half_even(pressure.value / 10.0)));
    FieldValue humidity = at28;
    d.tag = "/U2a";
    if (remote) {
        d.tag = "/U2r";
        d.rain_day = std::string("/P").append(three_or_missing(rain.present, rain.value));
        d.rain_hour = std::string("/C").append(three_or_missing(at28.present, at28.value));
        humidity = at36;
    } else {
        d.history = rain.present && calibration != 0;
    }
    d.humidity = std::string("/H").append(three_or_missing(humidity.present, round_half_even(humidity.value / 10.0)));
    return true;
}

// The rain of the last hour and of the last 24 hours from the gauge counter.
void rain_history(RainTables& rain, long counter, std::string_view time_text, Decoded& d) {
    int const slot = time_text.size() >= 5 ? time_text[3] - '0' : 0;
    int const hour = time_text.size() >= 2 ? (time_text[0] - '0') * 10 + (time_text[1] - '0') : 0;
    if (slot < 0 || slot > 5 || hour < 0 || hour > 23) return;
    int const value = static_cast<int>(counter);
    if (rain.slot == RainNotStarted) {
        rain.ten_minute.fill(value);
        rain.slot = slot;
        rain.hourly.fill(value);
        rain.hour = hour;
    }
    long const rain_hour = counter - rain.ten_minute[static_cast<size_t>(slot)];
    long const rain_day = counter - rain.hourly[static_cast<size_t>(hour)];
    // A counter below what the tables hold was reset: start over with the next reading.
    if (rain_hour < 0 || rain_day < 0) {
        RestartRain(rain);
        return;
    }
    d.rain_hour = std::string("/R").append(three(rain_hour));
    d.rain_day = std::string("/P").append(three(rain_day));
    if (rain.slot != slot) {
        rain.ten_minute[static_cast<size_t>(rain.slot)] = value;
        rain.slot = slot;
    }
    if (rain.hour != hour) {
        rain.hourly[static_cast<size_t>(rain.hour)] = value;
        rain.hour = hour;
    }
}

// The line counted from the character before its data: the port's line feed, the
// packet's colon, or a stand-in for the first line after start, which has no line feed.
std::optional<std::string> normalised(std::string_view line) {
    // Extra line ends before the data (a device that sends LF CR LF, or blank lines)
    // are not part of the record.
    if (line.size() > 1 && (line[0] == '\n' || line[0] == '\r'))
        while (line.size() > 1 && (line[1] == '\n' || line[1] == '\r')) line.remove_prefix(1);
    size_t const n = line.size();
    if (n == UltimeterIILength || n == Ultimeter2000Length || n == Ultimeter2000LongLength) return std::string(line);
    if (n == UltimeterIILength - 1 || n == Ultimeter2000Length - 1 || n == Ultimeter2000LongLength - 1) {
        if (!line.empty() && (line[0] == '#' || line[0] == '*' || line[0] == '!'))
            return std::string(1, '\n').append(line);
    }
    return std::nullopt;
}

std::optional<Decoded> decode_fields(std::string_view line, int calibration) {
    Decoded d;
    bool const ok = line.size() == UltimeterIILength ? decode_ultimeter_ii(line, calibration, d)
                                                      : decode_ultimeter_2000(line, calibration, d);
    if (!ok) return std::nullopt;
    return d;
}

std::string assemble(Decoded const& d, long speed_mph) {
    std::string direction = three_or_missing(d.direction.present, d.direction.value);
    if (direction == "000") direction = "360";
    std::string text = "_";
    text.append(direction).append("/").append(three_or_missing(d.speed.present, speed_mph));
    text.append("/T").append(temperature_text(d.temperature.present, d.temperature.value));
    text.append(d.rain_hour).append(d.rain_day).append(d.pressure).append(d.humidity).append(d.tag);
    return text;
}

}  // namespace

void RestartRain(RainTables& rain) { rain.slot = RainNotStarted; }

std::optional<Reading> DecodeWeatherLine(std::string_view raw, int calibration, StationState& state,
                                         std::string_view time_text, float wind_alarm_mph) {
    std::optional<std::string> const line = normalised(raw);
    if (!line) return std::nullopt;
    std::optional<Decoded> d = decode_fields(*line, calibration);
    if (!d) return std::nullopt;
    if (d->history) rain_history(state.rain, d->rain.value, time_text, *d);

    // The first reading starts the smoothing: from zero, the first reports after start
    // would show a fraction of the wind blowing.
    if (d->speed.present) {
        float const speed = static_cast<float>(d->speed.value);
        state.smoothed_wind_mph =
            state.wind_started ? (1 - WindSmoothing) * state.smoothed_wind_mph + WindSmoothing * speed : speed;
        state.wind_started = true;
    }
    Reading out;
    out.text = assemble(*d, round_half_even(state.smoothed_wind_mph));
    // From the temperature on, so that the wind's wander alone sends nothing early.
    std::string_view const tail = std::string_view(out.text).substr(9);
    bool const changed = state.last_text.size() < 9 || tail != std::string_view(state.last_text).substr(9);
    bool const high_wind = wind_alarm_mph != 0 && state.smoothed_wind_mph > wind_alarm_mph;
    out.early = changed || high_wind;
    state.last_text = out.text;
    return out;
}

std::optional<std::string> DecodeHeardWeather(std::string_view data) {
    std::optional<std::string> const line = normalised(data);
    if (!line) return std::nullopt;
    std::optional<Decoded> d = decode_fields(*line, RemoteCalibration);
    if (!d) return std::nullopt;
    return assemble(*d, d->speed.value);
}

}  // namespace station::weather
