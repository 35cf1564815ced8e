// The read-out's texts and arithmetic: the cursor position in its report form, the
// range line, the National Grid reference and the great-circle range and bearing.

#include "station/cursor/cursor.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "station/decode/reports.h"

namespace station::cursor {

namespace {

constexpr double DegPerRad = 57.29583;            // the classic program's constant
constexpr double Pi = 3.14159265358979323846;

// The 25 letters without I, numbered from 1 after five blanks, as the grid reference
// picks them.
constexpr std::string_view GridLetters = "     VWXYZQRSTULMNOPFGHJKABCDE";

// Floored remainder, so that a reference south or west of the grid's origin still
// picks a letter of the table.
long floor_mod(long value, long divisor) {
    long const r = value % divisor;
    return r < 0 ? r + divisor : r;
}

char grid_letter(long position) {
    if (position < 1 || position > static_cast<long>(GridLetters.size())) return ' ';
    return GridLetters[static_cast<size_t>(position - 1)];
}

std::string three_digits(long value) {
    long const v = floor_mod(value, 1000);
    std::string out(3, '0');
    out[0] = static_cast<char>('0' + v / 100);
    out[1] = static_cast<char>('0' + v / 10 % 10);
    out[2] = static_cast<char>('0' + v % 10);
    return out;
}

}  // namespace

std::string CursorPositionText(map::GeoPoint p) { return decode::FormatPosition(p.lat_deg, p.lon_deg); }

std::string RangeLine(float range_miles, bool kilometres) {
    double value = range_miles;
    if (kilometres) value = range_miles > 4 ? std::floor(range_miles * 1.875048) : range_miles * 2.0;
    std::string const padded = std::string("  ").append(common::StrForm(common::Single(value)));
    std::string out(" Rng");
    out.append(padded.substr(padded.size() - 4));
    out.append(kilometres ? " Kmetrs " : " Nmiles ");
    return out;
}

std::string LatitudeLine(std::string_view position_text) {
    std::string out(" Lat  ");
    out.append(position_text.substr(0, 2)).append(" ").append(position_text.substr(2, 6));
    return out;
}

std::string LongitudeLine(std::string_view position_text) {
    std::string out(" Lon ");
    out.append(position_text.substr(9, 3)).append(" ").append(position_text.substr(12, 6));
    return out;
}

// Transverse Mercator on the Airy 1830 ellipsoid by the Ordnance Survey's series.
GridMetres NationalGridMetres(map::GeoPoint p) {
    constexpr double a = 6377563.396, b = 6356256.909, f0 = 0.9996012717;
    constexpr double lat0 = 49 * Pi / 180, lon0 = -2 * Pi / 180;
    constexpr double n0 = -100000, e0 = 400000;
    double const e2 = (a * a - b * b) / (a * a);
    double const n = (a - b) / (a + b);
    double const lat = p.lat_deg * Pi / 180;
    double const lon = -p.lon_deg * Pi / 180;   // east positive here
    double const s = std::sin(lat), c = std::cos(lat), t = std::tan(lat);
    double const nu = a * f0 / std::sqrt(1 - e2 * s * s);
    double const rho = a * f0 * (1 - e2) / std::pow(1 - e2 * s * s, 1.5);
    double const eta2 = nu / rho - 1;
    double const dl = lat - lat0, sl = lat + lat0;
    double const m = b * f0 *
                     ((1 + n + 1.25 * n * n + 1.25 * n * n * n) * dl -
                      (3 * n + 3 * n * n + 21.0 / 8 * n * n * n) * std::sin(dl) * std::cos(sl) +
                      (15.0 / 8 * n * n + 15.0 / 8 * n * n * n) * std::sin(2 * dl) * std::cos(2 * sl) -
                      35.0 / 24 * n * n * n * std::sin(3 * dl) * std::cos(3 * sl));
    double const t2 = t * t, t4 = t2 * t2;
    double const i = m + n0;
    double const ii = nu / 2 * s * c;
    double const iii = nu / 24 * s * c * c * c * (5 - t2 + 9 * eta2);
    double const iiia = nu / 720 * s * std::pow(c, 5) * (61 - 58 * t2 + t4);
    double const iv = nu * c;
    double const v = nu / 6 * c * c * c * (nu / rho - t2);
    double const vi = nu / 120 * std::pow(c, 5) * (5 - 18 * t2 + t4 + 14 * eta2 - 58 * t2 * eta2);
    double const d = lon - lon0;
    double const d2 = d * d;
    GridMetres out;
    out.northing_m = i + ii * d2 + iii * d2 * d2 + iiia * d2 * d2 * d2;
    out.easting_m = e0 + iv * d + v * d2 * d + vi * d2 * d2 * d;
    return out;
}

std::optional<std::string> NationalGridReference(map::GeoPoint p) {
    if (!(p.lat_deg >= 49 && p.lat_deg <= 60 && p.lon_deg >= -2 && p.lon_deg <= 8)) return std::nullopt;
    GridMetres const g = NationalGridMetres(p);
    long const e = std::lround(g.easting_m / 100);   // units of 100 m
    long const n = std::lround(g.northing_m / 100);
    long const first = (static_cast<long>(std::floor(n / 5000.0)) + 2) * 5 +
                       static_cast<long>(std::floor(e / 5000.0)) + 3;
    long const second = (floor_mod(std::lround((n - 500) / 1000.0), 5) + 1) * 5 +
                        floor_mod(std::lround((e - 500) / 1000.0), 5) + 1;
    std::string out;
    out += grid_letter(first);
    out += grid_letter(second);
    out.append(" ").append(three_digits(e)).append(" ").append(three_digits(n));
    return out;
}

// The range-and-bearing plot's own formula: the spherical law of cosines for the
// distance and the bearing from the sine rule, with the meridian case apart. The
// cosines are held inside -1..1 so that rounding near a pole or a point's antipode
// cannot turn them into a square root of a negative number.
RangeBearing DistanceBearing(map::GeoPoint from, map::GeoPoint to) {
    double const pc = from.lat_deg / DegPerRad, pk = to.lat_deg / DegPerRad;
    double const dl = (to.lon_deg - from.lon_deg) / DegPerRad;
    RangeBearing out;
    if (from.lon_deg == to.lon_deg) {
        out.distance_nm = std::fabs(from.lat_deg - to.lat_deg) * 60.0;
        out.bearing_deg = to.lat_deg >= from.lat_deg ? 0 : 180;
        return out;
    }
    double const cos_d =
        std::clamp(std::sin(pc) * std::sin(pk) + std::cos(pc) * std::cos(pk) * std::cos(dl), -1.0, 1.0);
    double const s = std::sqrt(1 - cos_d * cos_d);
    if (s == 0 || std::cos(pc) == 0) return out;
    out.distance_nm = (90 / DegPerRad - std::atan(cos_d / s)) * 60 * DegPerRad;
    double const c = std::clamp((std::sin(pk) - std::sin(pc) * cos_d) / (std::cos(pc) * s), -1.0, 1.0);
    double const b = (90 / DegPerRad - std::atan2(c, std::sqrt(1 - c * c))) * DegPerRad;
    out.bearing_deg = std::sin(dl) > 0 ? 360 - b : b;
    return out;
}

}  // namespace station::cursor
