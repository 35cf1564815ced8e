/*
 * Keeps the map centre near a tracked station and turns station records, times and modes into text
 * for street-map programs and the status rows. No state is kept between calls: results depend on
 * the arguments, and only Follow changes one, the view, using the box from BoxOf. DelormeTime
 * makes the time that DelormeGga puts into its sentence.
 */
#include "station/tracking/tracking.h"

#include <cmath>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "station/symbols/drw_unit.h"
#include "station/table/records.h"

namespace station::tracking {

namespace {

constexpr float RadPerDeg = 3.14159265f / 180;
// Below 1, so a station just repositioned lies inside the box and the next call with the same
// position moves nothing.
constexpr float Lead = 0.8f;                      // where the station is put within the box

float sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// The shortest decimal form of a single-precision number with the print form's
// blanks: " 44.94 ", "-123.03 ".
std::string street_number(float value) { return common::PrintForm(value); }

}  // namespace

// At latitude 60 the cosine is 0.5, so a range of 75 gives a half-width of about 2 degrees and a
// half-height of 0.7.
TrackingBox BoxOf(map::View const& view) {
    // Near a pole the cosine would make the box endless; it is held at 0.01.
    float const c = std::max(0.01f, std::fabs(std::cos(view.centre_lat_deg * RadPerDeg)));
    return {view.range_miles / (75 * c), 0.7f * view.range_miles / 75};
}

// Longitude is tested first, and the axis that did not trigger is centred on the station, so one
// call settles both. With a half-width of 2, centre 100 and station 97, dlon is 3 and the new
// centre is 97 - 1.6 = 95.4.
bool Follow(map::View& view, map::GeoPoint station) {
    TrackingBox const box = BoxOf(view);
    float const dlon = view.centre_lon_deg - station.lon_deg;
    float const dlat = view.centre_lat_deg - station.lat_deg;
    if (std::fabs(dlon) > box.half_width_deg) {
        view.centre_lon_deg = station.lon_deg - Lead * box.half_width_deg * sign(dlon);
        view.centre_lat_deg = station.lat_deg;
        return true;
    }
    if (std::fabs(dlat) > box.half_height_deg) {
        view.centre_lat_deg = station.lat_deg - Lead * box.half_height_deg * sign(dlat);
        view.centre_lon_deg = station.lon_deg;
        return true;
    }
    return false;
}

std::string StreetPositions(table::Tables const& tables) {
    // The entry at station_count itself is included: a count of 120, if the table has that slot,
    // gives entries 71 to 120.
    int const last = std::clamp(tables.station_count, 0, tables.StationSlots() - 1);
    int const first = std::max(0, last - StreetStations + 1);
    std::string out;
    for (int i = first; i <= last; ++i) {
        StationRecord const& record = tables.Station(i);
        map::GeoPoint const p = symbols::RecordPosition(record);
        // A zero in either coordinate counts as no position.
        if (p.lat_deg == 0 || p.lon_deg == 0) continue;
        std::string line = street_number(p.lat_deg);
        line.append(street_number(-p.lon_deg)).append(" Type");
        line += record.At(station_field::SymbolCode.col);
        line.append(" ").append(record.Get({1, 9}));
        // Written, as every text file, without trailing blanks.
        out.append(common::TrimRight(line)).append("\r\n");
    }
    return out;
}

std::string DelormeTime(std::string_view pc_time_text, float time_zone_h) {
    if (pc_time_text.size() < 8) return "000000";
    // The zone is rounded to whole hours; minutes and seconds pass unchanged. "22:15:30" with zone
    // 5 gives 27, wrapped to 3: "031530".
    int hour = static_cast<int>(common::ReadNumber(pc_time_text.substr(0, 2))) + static_cast<int>(std::lround(time_zone_h));
    // Held within the day both ways: an offset past midnight would give hour 24 or more.
    hour = ((hour % 24) + 24) % 24;
    std::string out;
    out += static_cast<char>('0' + hour / 10);
    out += static_cast<char>('0' + hour % 10);
    out.append(pc_time_text.substr(3, 2)).append(pc_time_text.substr(6, 2));
    return out;
}

std::string DelormeGga(StationRecord const& record, std::string_view hhmmss) {
    std::string_view const text = record.Text();
    std::string altitude;
    // The search starts beyond the symbol column. Without the marker the altitude stays empty, but
    // its commas remain.
    size_t const a = text.find("/A=", station_field::SymbolCode.col);
    if (a != std::string_view::npos) altitude = std::string(text.substr(a + 3, 6));
    std::string out("$GPGGA,");
    out.append(hhmmss).append(",").append(record.Get({26, 7})).append(",N,").append(record.Get({35, 8}));
    out.append(",W,1,,,").append(altitude).append(",F,,,,\r\n\n");
    return out;
}

std::string DelormeVtg(StationRecord const& record) {
    // Columns 45 to 52 holding "088/036/" give course 088 and speed 036.
    if (record.At(48) != '/' || record.At(52) != '/') return {};
    std::string out("$GPVTG,");
    out.append(record.Get({45, 3})).append(",T,,M,").append(record.Get({49, 3})).append(",N,,K\r\n\n");
    return out;
}

// Skips the first two characters: "141530" gives "At 1530". The stamp needs at least two, since
// substr throws when it starts past the end.
std::string ClockText(std::string_view stamp_time, bool pc_clock_utc) {
    std::string out("At ");
    out.append(stamp_time.substr(2, 4));
    out += pc_clock_utc ? 'z' : ' ';
    return out;
}

// Each word is padded to eight characters, so the row keeps its length when the mode changes.
std::string ModeLine(Modes const& m) {
    std::string_view word;
    if (m.dx_cluster) word = "DXclustr";
    if (m.amtor) word = "AMTOR   ";
    if (m.grid_square) word = "GridSQ  ";
    if (m.special) word = "SPECIAL ";
    if (m.slave) word = "SLAVE   ";
    if (m.master) word = "MASTER  ";
    if (m.nmea_log) word = "NMEA LOG";
    if (m.space_success) word = "SUCCESS ";
    if (m.space_armed) word = "ARMED ! ";
    if (m.alternate_net) word = "Alt-NET ";
    if (m.meteor_scatter) {
        std::string label("MScat Sectr");
        label.append(common::StrForm(m.meteor_sector)).append(common::StrForm(m.meteor_duty_percent)).append("% Secs ");
        // Kept to 0 to 99 so that two digits are enough: 7 shows as "07", and -1 wraps to 99.
        int const s = ((m.pc_seconds % 100) + 100) % 100;
        label += static_cast<char>('0' + s / 10);
        label += static_cast<char>('0' + s % 10);
        return label;
    }
    if (word.empty()) return {};
    return std::string(ModeLabel).append(word);
}

}  // namespace station::tracking
