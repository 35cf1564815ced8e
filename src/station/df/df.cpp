/*
 * Turns the raw output of a direction-finding unit into a bearing stored in station record 0, and
 * crosses the bearings of several stations into position fixes. Reader::Read drains the serial
 * port, feeds its bytes or items into Samples as sines and cosines, and has Combine average them
 * and add the vehicle heading. PutDf writes the result at fixed columns, and BearingOf reads the
 * same columns back from any record, so the two must change together. Fixes then pairs those
 * bearings through CrossingFix. HeadingConversion stands apart and normalises a typed bearing to
 * three digits.
 */
#include "station/df/df.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/fixed_record.h"
#include "platform/serial.h"
#include "station/symbols/drw_unit.h"
#include "station/table/station_table.h"

namespace station::df {

namespace {

constexpr double SectorRadians = std::numbers::pi / 8;   // the ZETADF's sixteen directions
constexpr double Agreement = 1e-9;                       // identical samples sum a hair under n^2
constexpr double WholeDegree = 1e-6;                     // 225 computed as 224.9999999 is 225
constexpr char DfSymbol = '\\';
constexpr int DfColumn = 52;

// Pads but never cuts: 7 gives "007", while 1000 would give four characters and shift the record
// columns behind it. Callers pass 0 to 360.
std::string three_digits(int value) {
    std::string text = std::to_string(value);
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    return text;
}

// A plain decimal number, as a unit or a person writes a bearing.
std::optional<double> plain_number(std::string_view text) {
    text = common::Trim(text);
    if (text.empty()) return std::nullopt;
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != '.' && c != '-' && c != '+') return std::nullopt;
    }
    // Signs and points alone, such as "-.", pass the character test above but are no number.
    if (!digit) return std::nullopt;
    // from_chars takes a leading minus but not a plus.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Stopping short of the end means a sign or second point inside the text, as in "12-5" or
    // "1.2.3"; the whole item is refused rather than read as 12.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool delimiter(char c) { return c == ',' || c == '\r' || c == '\n' || c == ' '; }

}  // namespace

// Compass bearings run clockwise from north, while the sums use angles counterclockwise from east:
// 0 becomes pi/2 and 90 becomes 0. Combine undoes this with its 90 minus atan2.
double SampleAngle(double bearing_deg) { return std::numbers::pi / 2 - bearing_deg / DegreesPerRadian; }

// Two character ranges cover the same circle in opposite order: "@" is 0 degrees and "D" 90
// counting up, "o" is 22.5 and "l" 90 counting down to "`" at 360. Other bytes, line ends
// included, add nothing.
bool AddZetadfSample(char c, Samples& samples) {
    auto const code = static_cast<unsigned char>(c);
    if (code >= '@' && code <= 'O') {
        samples.Add(std::numbers::pi / 2 - (code - 64) * SectorRadians);
        return true;
    }
    if (code >= '`' && code <= 'o') {
        samples.Add(std::numbers::pi / 2 - (112 - code) * SectorRadians);
        return true;
    }
    return false;
}

bool AddDopplerSample(std::string_view item, Samples& samples) {
    auto const bearing = plain_number(item);
    // Values from 360 up to just under 361 are let through; the sine and cosine take them round
    // the circle.
    if (!bearing || *bearing >= 361 || *bearing < 0) return false;
    samples.Add(SampleAngle(*bearing));
    return true;
}

int DopplerHits(int n, float period_s) {
    // Without a period there is no rate to work out, so the top score stands in and the division
    // by zero is avoided.
    if (period_s <= 0) return 8;
    return std::clamp(static_cast<int>(n * 4 / period_s), 0, 8);
}

int ZetadfHits(int n, float period_s) {
    if (period_s <= 0) return 8;
    return std::clamp(static_cast<int>(n / period_s), 0, 8);
}

// Averages the samples as unit vectors, so 359 and 1 come to 0 and not 180. The quality is the
// squared length of the sum over n squared, in eighths: identical samples give 8, two samples 90
// degrees apart give 2/4 and so 4, two opposite ones 0. A bearing of 225 with 8 hits and quality 8
// reads "225/808".
std::optional<Reading> Combine(Samples const& s, int hits, int vehicle_heading_deg) {
    if (s.n <= 0) return std::nullopt;
    // atan2 rather than atan of the quotient: a sum of cosines of exactly 0 (samples
    // due east and west of north in balance) is a bearing, not a division by zero.
    double relative = 90 - std::atan2(s.sum_sin, s.sum_cos) * DegreesPerRadian;
    relative = std::fmod(relative + 360, 360);
    // The modulo comes after the floor because the small allowance can lift 359.9999999 to 360.
    // With the heading added, 270 + 180 = 450 comes to 90 below.
    int bearing = static_cast<int>(std::floor(relative + WholeDegree)) % 360 + vehicle_heading_deg;
    while (bearing > 360) bearing -= 360;
    // BearingOf treats 000 as no bearing, so due north is stored as 1 when the sum is 0; a sum of
    // 360 stays.
    if (bearing <= 0) bearing = 1;
    double const agreement = (s.sum_sin * s.sum_sin + s.sum_cos * s.sum_cos) / (double(s.n) * s.n);
    Reading r;
    r.bearing = bearing;
    r.hits = std::clamp(hits, 0, 8);
    r.quality = std::clamp(static_cast<int>(agreement * 8 + Agreement), 0, 8);
    r.text = three_digits(r.bearing) + "/" + std::to_string(r.hits) + "0" + std::to_string(r.quality);
    return r;
}

void PutDf(StationRecord& record, std::string_view text, std::string_view tag) {
    record.PatchAt(44, std::string(1, DfSymbol));
    std::string field = "/";
    field.append(text).append(tag);
    record.PatchAt(DfColumn, field);
}

// ---------------------------------------------------------------- the reader

Reader::Reader(Settings const& settings, table::Tables& tables, int const& vehicle_heading_deg)
    : m_settings(settings), m_tables(tables), m_heading(vehicle_heading_deg) {}

// A flood is thrown away line by line, so that no number is cut in half and its tail
// read as a bearing of its own.
void Reader::DropFlood(platform::SerialPort& port) {
    // Both loops are bounded: the inner one by the count waiting when it starts, the outer one by
    // 1000 rounds, so a unit that sends without pause cannot hold the program here.
    for (int rounds = 0; rounds < 1000 && port.Waiting() >= FloodLimit; ++rounds) {
        // The unfinished item kept from the last read would otherwise be joined to text from
        // behind the gap.
        m_pending.clear();
        for (int n = port.Waiting(); n > 0; --n) {
            char const c = port.Read(1)[0];
            if (c == '\r' || c == '\n') break;
        }
    }
}

void Reader::Take(platform::SerialPort& port) {
    int const n = port.Waiting();
    if (n > 0) m_pending += port.Read(n);
}

std::string Reader::Read(platform::SerialPort& port, int /*mode*/, float since_s) {
    DropFlood(port);
    if (port.Waiting() < FewWaiting && hooks.pause) hooks.pause(1.0);
    // A heading of 0 counts as not set. The return comes before Take, so the waiting bytes stay in
    // the port for a later read.
    if (m_heading == 0) {
        if (hooks.beep) hooks.beep(1);
        if (hooks.prompt_note) hooks.prompt_note(NoHeading);
        return "none";
    }
    Samples samples;
    int hits = 0;
    std::string_view tag;
    if (m_settings.df_unit == Zetadf) {
        Take(port);
        for (char c : m_pending) AddZetadfSample(c, samples);
        // A sample here is one byte, so nothing can be left half received.
        m_pending.clear();
        hits = ZetadfHits(samples.n, m_settings.device_poll_period_s);
        tag = ZetadfTag;
    } else {
        Take(port);
        // Whole items only: the last one stays until its delimiter arrives.
        size_t start = 0;
        for (size_t i = 0; i < m_pending.size(); ++i) {
            if (!delimiter(m_pending[i])) continue;
            AddDopplerSample(std::string_view(m_pending).substr(start, i - start), samples);
            start = i + 1;
        }
        // With "123,04" waiting, 123 is used and "04" is kept; when "5," follows, the next read
        // sees 045.
        m_pending.erase(0, start);
        // Keeps input without delimiters from growing the buffer from read to read.
        if (m_pending.size() > LongestItem) m_pending.clear();
        hits = DopplerHits(samples.n, m_settings.device_poll_period_s);
        tag = DopplerTag;
    }
    auto const reading = Combine(samples, hits, m_heading);
    if (!reading) return "none";
    PutDf(m_tables.Station(0), reading->text, tag);
    if (hooks.top_note) hooks.top_note("DF Bearing/Hits-Quality = " + reading->text, 13);
    if (since_s > m_settings.device_transmit_period_s && hooks.report_due) hooks.report_due();
    return reading->text;
}

// ---------------------------------------------------------------- headings

std::string HeadingConversion(std::string_view answer, int vehicle_heading_deg, float magnetic_variation_deg,
                              bool& heading_missing) {
    // The answer "000" also stands for unreadable text and for a typed 0; this flag is set only
    // for a relative bearing without a vehicle heading.
    heading_missing = false;
    answer = common::Trim(answer);
    char const last = answer.empty() ? '\0' : answer.back();
    bool const relative = last == 'R' || last == 'r';
    bool const magnetic = last == 'M' || last == 'm';
    if (relative || magnetic) answer.remove_suffix(1);
    auto const number = plain_number(answer);
    if (!number) return "000";
    double value = *number;
    if (relative) {
        if (vehicle_heading_deg == 0) {
            heading_missing = true;
            return "000";
        }
        value += vehicle_heading_deg;
    } else if (magnetic) {
        value += magnetic_variation_deg;
    }
    // Taken round the circle before it becomes an int: a typed 333333333333333
    // would not fit one. 360 stays 360, as 720 comes to it.
    double whole = std::trunc(value);
    if (whole > 360) {
        // Shifting by one maps onto 1 to 360 instead of 0 to 359: "45R" with heading 350 is 395,
        // and 394 mod 360 plus 1 gives 35.
        whole = std::fmod(whole - 1, 360) + 1;
    } else if (whole < 0) {
        // fmod keeps the sign, so -370 becomes -10 and then 350.
        whole = std::fmod(whole, 360);
        if (whole < 0) whole += 360;
    }
    return three_digits(static_cast<int>(whole));
}

// ---------------------------------------------------------------- bearings on the map

std::optional<Bearing> BearingOf(StationRecord const& record) {
    if (record.At(44) != DfSymbol || record.At(DfColumn) != '/' || record.At(56) != '/') return std::nullopt;
    std::string_view const digits = record.Get({53, 3});
    // std::stoi throws on text without a number, so blanks must be turned away first.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    int const bearing = std::stoi(std::string(digits));
    if (bearing == 0 || bearing > 360) return std::nullopt;
    char const q = record.At(59);
    Bearing b;
    b.from = symbols::RecordPosition(record);
    b.bearing_deg = static_cast<float>(bearing);
    b.quality = q >= '0' && q <= '9' ? q - '0' : 0;
    return b;
}

// Solves for the distances t and s along the two bearing lines. With b 60 miles due north of a,
// a's bearing 45 and b's 135, the cross product is -1, t and s are both 42.4, and the fix lies 30
// miles north and 30 east of a.
std::optional<map::GeoPoint> CrossingFix(Bearing const& a, Bearing const& b, float reach_nm) {
    // Flat map around the first station: x east, y north, in nautical miles.
    double const lat0 = a.from.lat_deg;
    double const k = std::cos(lat0 / DegreesPerRadian) * 60;
    double const bx = -(b.from.lon_deg - a.from.lon_deg) * k;   // west-positive longitudes
    double const by = (b.from.lat_deg - lat0) * 60;
    double const ax_dir = std::sin(a.bearing_deg / DegreesPerRadian), ay_dir = std::cos(a.bearing_deg / DegreesPerRadian);
    double const bx_dir = std::sin(b.bearing_deg / DegreesPerRadian), by_dir = std::cos(b.bearing_deg / DegreesPerRadian);
    // This is the sine of the angle between the bearings, so it vanishes for opposite directions
    // as well as equal ones.
    double const cross = ax_dir * by_dir - ay_dir * bx_dir;
    if (std::abs(cross) < 1e-6) return std::nullopt;   // parallel
    // a + t (ax, ay) = b + s (bx, by)
    double const t = (bx * by_dir - by * bx_dir) / cross;
    double const s = (bx * ay_dir - by * ax_dir) / cross;
    if (t <= 0 || s <= 0 || t > reach_nm || s > reach_nm) return std::nullopt;   // behind one of them, or too far
    double const x = t * ax_dir, y = t * ay_dir;
    return map::GeoPoint{static_cast<float>(lat0 + y / 60), static_cast<float>(a.from.lon_deg - x / k)};
}

std::vector<map::GeoPoint> Fixes(table::Tables const& tables) {
    std::vector<Bearing> bearings;
    // Record 0, the one Read fills, is included, so the last index is the count itself, held
    // inside the table.
    int const count = std::clamp(tables.station_count, 0, tables.StationSlots() - 1);
    for (int i = 0; i <= count; ++i)
        if (auto b = BearingOf(tables.Station(i))) bearings.push_back(*b);
    std::vector<map::GeoPoint> fixes;
    // Each pair is tried once and crossings are not merged: three stations can give three separate
    // fixes.
    for (size_t i = 0; i < bearings.size(); ++i)
        for (size_t j = i + 1; j < bearings.size(); ++j)
            if (auto fix = CrossingFix(bearings[i], bearings[j])) fixes.push_back(*fix);
    return fixes;
}

}  // namespace station::df
