/*
 * Fills the station table with weather-service stations and then with their observations, both
 * read from text lines with fixed character positions. Loading stations into the table comes
 * first: an observation is written only to an entry already there, matched by identifier, and is
 * otherwise dropped. Stations loaded for show lie past the table's counts, where the observation
 * search does not look. Fields beyond the end of a line come out empty.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "common/fixed_record.h"
#include "platform/files.h"
#include "station/table/station_table.h"
#include "station/weather/weather.h"

namespace station::weather {

namespace {

constexpr float NearestRange_miles = 32;
constexpr float FarthestRange_miles = 256;
constexpr double DegreesToRadians = 3.14159265358979 / 180;

// substr throws when the start lies past the end, so the check lets short lines through with empty
// fields.
std::string_view mid(std::string_view s, size_t pos, size_t n = std::string_view::npos) {
    return pos >= s.size() ? std::string_view{} : s.substr(pos, n);
}

// "ddmm" or "dddmm" as degrees; nothing when it holds anything but digits.
std::optional<double> ddmm_degrees(std::string_view text) {
    text = common::Trim(text);
    if (text.size() < 3) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Callers pass at most five characters, so the conversion cannot overflow. "4130" gives
    // minutes 30 and 41 + 30 / 60 = 41.5 degrees; "4175" is refused.
    int const value = std::stoi(std::string(text));
    int const minutes = value % 100;
    if (minutes >= 60) return std::nullopt;
    return value / 100 + minutes / 60.0;
}

// Right-aligned to three characters with leading zeros.
std::string three(std::string_view text) {
    std::string out(common::Trim(text));
    // An empty field becomes "000", so a missing group still fills its three columns.
    if (out.size() < 3) out.insert(0, 3 - out.size(), '0');
    return out.substr(out.size() - 3);
}

// The observation's groups: pressure, temperature, dew point between the first three
// slashes; wind direction (tens of degrees) and speed behind the third, the altimeter
// group six after it.
struct Observation {
    std::string temperature, dew_point, direction, speed, altimeter;
};
std::optional<Observation> observation_of(std::string_view line) {
    size_t const first = line.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    size_t const second = line.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    size_t const third = line.find('/', second + 1);
    if (third == std::string_view::npos) return std::nullopt;
    Observation o;
    o.temperature = mid(line, first + 1, second - first - 1);
    o.dew_point = mid(line, second + 1, third - second - 1);
    o.direction = mid(line, third + 1, 2);
    o.speed = mid(line, third + 3, 2);
    // The character at third + 5 is skipped: "/75/60/2712/992" gives 75, 60, 27, 12 and 992. A
    // line that ends at the third slash is still accepted, with these last groups empty.
    o.altimeter = mid(line, third + 6, 3);
    return o;
}

}  // namespace

int LoadNwsStations(platform::Home const& home, NwsWindow const& window, ClockTexts const& clock,
                    table::Tables& tables, NwsLoad load) {
    float const range = std::clamp(window.range_miles, NearestRange_miles, FarthestRange_miles);
    double const lat_span = range / 60.0;
    // Degrees of longitude shrink with latitude: 32 miles span 0.53 degrees at the equator but
    // 1.07 at 60 degrees. The floor keeps the divisor above zero at the poles.
    double const cos_lat = std::max(std::cos(window.lat_deg * DegreesToRadians), 0.01);
    double const lon_span = range / (60.0 * cos_lat);

    platform::LineReader reader(home.Resolve(NwsPositionsFile));
    int taken = 0;
    // Used by Show only: these run on past the last counted entries while the counts themselves
    // stay unchanged.
    int next_station = tables.station_count + 1;
    int next_latest = tables.latest_count + 1;
    std::string line;
    while (reader.Next(line)) {
        std::optional<double> const lat = ddmm_degrees(mid(line, 7, 4));
        std::optional<double> const lon = ddmm_degrees(mid(line, 12, 5));
        if (!lat || !lon) continue;
        if (std::fabs(*lat - window.lat_deg) > lat_span || std::fabs(*lon - window.lon_deg) > lon_span) continue;

        std::string_view const id = mid(line, 0, 5);
        std::string_view const place = mid(line, 19);
        std::string text(id);
        text.resize(10, ' ');
        text.append(clock.receipt_stamp).append("*").append(clock.stamp_time).append("/");
        // The position is copied as the file's own digits; the parsed degrees serve only the
        // window test.
        text.append(common::FixedRecord<4>(mid(line, 7, 4)).Text()).append(".  N/");
        text.append(common::FixedRecord<5>(mid(line, 12, 5)).Text()).append(".  WW NWS in ").append(place);
        StationRecord const record(text);

        int index = -1;
        int latest = -1;
        if (load == NwsLoad::Add) {
            if (tables.station_count + 1 >= tables.CountLimit()) break;
            index = tables.AddStation(record.Get(station_field::Call));
            // A full latest list does not stop the load: the station is still stored and counted,
            // just without a latest record.
            if (tables.latest_count + 1 < tables.CountLimit()) latest = tables.AddLatest(record.Get(station_field::Call));
        } else {
            if (next_station >= tables.StationSlots()) break;
            index = next_station++;
            if (next_latest < tables.LatestSlots()) latest = next_latest++;
        }
        tables.StoreRecord(index, record);
        if (latest >= 0) {
            // The place name starts at column 26, the column where a later observation writes its
            // text over it.
            std::string latest_text(record.Get({1, 25}));
            tables.Latest(latest).Replace(latest_text.append(place));
        }
        ++taken;
    }
    return taken;
}

int TakeNwsObservation(std::string_view line, table::Tables& tables) {
    if (line.size() < 4) return -1;
    std::string_view const id = line.substr(0, 4);
    // The scans below include the entry at count itself, hence the limit of one less than the
    // slots.
    int const count = std::min(tables.station_count, tables.StationSlots() - 1);
    int start = -1;
    for (int i = 0; i <= count && start < 0; ++i)
        if (tables.Station(i).At(station_field::SymbolCode.col) == 'W') start = i;
    if (start < 0) return -1;
    int index = -1;
    // From the first "W" entry on, only the four-character identifier is compared.
    for (int i = start; i <= count && index < 0; ++i)
        if (tables.Station(i).Get({1, 4}) == id) index = i;
    if (index < 0) return -1;

    // Works on a copy, so the table receives the finished record in one store step.
    StationRecord record = tables.Station(index);
    std::string_view const time = mid(line, 7, 4);
    record.Put({21, 4}, time);
    if (std::optional<Observation> const o = observation_of(line)) {
        std::string const direction = three(o->direction + "0");
        std::string const temperature = std::string("/T").append(three(o->temperature));
        std::string const dew_point = std::string("/D").append(three(o->dew_point));
        std::string text = direction;
        // With the groups 75, 60, 27, 12 and 992 the text is "270/012/T075/D060/B992/NWS data", 31
        // characters in a field of 33.
        text.append("/").append(three(std::string("0").append(o->speed))).append(temperature).append(dew_point);
        text.append("/B").append(three(o->altimeter)).append("/NWS data");
        // Compared as text, as the groups are zero-padded.
        if (dew_point > "/D130" || temperature > "/T130" || direction > "360")
            record.Put({45, 36}, "NWS Wx garbled...");
        else
            record.Put({45, 33}, text);
    } else {
        record.Put({45, 36}, "NWS Wx garbled...");
    }
    tables.StoreRecord(index, record);

    int const latest_count = std::min(tables.latest_count, tables.LatestSlots() - 1);
    // Starts at 1 because latest record 0 holds the own beacon.
    for (int i = 1; i <= latest_count; ++i) {
        LatestRecord& latest = tables.Latest(i);
        if (latest.Get({1, 4}) != id) continue;
        // Joins what stands before and after the time, which goes into its own columns below.
        std::string text(mid(line, 4, 3));
        text.append(mid(line, 12));
        latest.Put({26, 95}, text);
        latest.Put({21, 4}, time);
        break;
    }
    return index;
}

int LoadNwsObservations(platform::Home const& home, std::string_view name, table::Tables& tables) {
    std::string const file = name.empty() ? std::string(NwsDataFile) : std::string(name);
    platform::LineReader reader(home.Resolve(file));
    int taken = 0;
    std::string line;
    // Lines without a matching station are passed over uncounted; a repeated station counts again
    // and its later line overwrites the earlier one.
    while (reader.Next(line))
        if (TakeNwsObservation(line, tables) >= 0) ++taken;
    return taken;
}

}  // namespace station::weather
