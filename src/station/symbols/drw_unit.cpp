/*
 * Turns a fixed-column station record into its picture on the map: symbol, dead-reckoned position,
 * course vector, bearing line, storm rings and call label. The public entry points refresh the
 * switches and then go through draw_unit, which picks a colour, decides whether the entry is
 * shown, places it and draws from the symbol outwards. Position, motion and age come from small
 * decoders that read the record by column. Colour carries meaning along the way: an entry that has
 * turned dark grey loses its dead reckoning, vector and label. The end points of the last vector
 * are kept between calls, so that an erasing draw can paint over it.
 */
#include "station/symbols/drw_unit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "common/numbers.h"
#include "station/symbols/draw_symbol.h"
#include "station/symbols/lob.h"
#include "station/symbols/symbol_set.h"
#include "station/table/station_table.h"
#include "station/weather/weather.h"

namespace station::symbols {

namespace {

using map::ScreenPoint;
using platform::Point;

constexpr float DegPerRad = 57.296f;
// Serves both as the age of a record without a readable stamp and as the upper limit of a computed
// age.
constexpr float NoTimeAge_h = 48;
constexpr float FadeAge_h = 2;
constexpr float LargestDeadReckoning_nm = 512;
constexpr float LargestBearingLine_nm = 512;
constexpr float SymbolLimit = 8000;          // symbols this far off the screen are not drawn
constexpr float GroundLine = 292;            // the perspective view's ground line, times vf
// Pixel limits for a label's anchor. The right limit also sets how many characters of the label
// fit.
constexpr int LabelLeft = 8;
constexpr int LabelRight = 616;

// ---------------------------------------------------------------- record columns

// Columns of the record as far as they reach; nothing beyond column 80.
std::string_view cols(StationRecord const& r, int col, int width) {
    // The width is cut at the record's end: with 80 columns, column 79 and width 5 give the two
    // columns 79 and 80. The result is a view, so it must not outlive the record's text.
    if (col < 1 || col > StationRecord::Size || width <= 0) return {};
    return r.Text().substr(size_t(col - 1), size_t(std::min(width, StationRecord::Size - col + 1)));
}

// The classic INSTR from a column: 1-based position of the first occurrence, 0 for none.
int find_from(StationRecord const& r, int col, std::string_view what) {
    // The position returned counts from column 1 of the record, not from col, so it can be passed
    // straight back to cols.
    if (col < 1 || col > StationRecord::Size) return 0;
    size_t const at = r.Text().find(what, size_t(col - 1));
    return at == std::string_view::npos ? 0 : int(at) + 1;
}

float number(std::string_view text) { return common::Single(common::ReadNumber(text)); }

// Course and speed fields of damaged reports carry "%"; such a field counts as 0.
float motion_number(std::string_view text) {
    return text.find('%') != std::string_view::npos ? 0 : number(text);
}

struct StampParts {
    int a, b, c;   // DD HH MM, or HH MM SS
};
// Demands exactly six digits but does not check their ranges, so an hour of 99 passes. The text
// "142305" gives 14, 23 and 5.
std::optional<StampParts> stamp_parts(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    for (char ch : text)
        if (ch < '0' || ch > '9') return std::nullopt;
    auto two = [&](size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    return StampParts{two(0), two(2), two(4)};
}

// A NaN fails both comparisons and so also becomes 0.
float sane_zone(float zone_h) { return zone_h >= -24 && zone_h <= 24 ? zone_h : 0; }

// ---------------------------------------------------------------- colour

uint8_t type_colour(char type) {
    // This is only the starting colour, taken from column 18; draw_unit may replace it several
    // times.
    switch (type) {
    case '@': case '!': return platform::White;
    case '*': return platform::LightMagenta;
    case '[': case '/': return platform::LightGrey;
    case '_': case '-': return platform::DarkGrey;      // own object being killed, killed object
    case '+': return platform::Yellow;
    default: return platform::LightRed;
    }
}

// A found text counts only at the start of the comment or just behind course and speed.
bool marks_at(StationRecord const& r, std::string_view what) {
    // Only the first occurrence from column 44 on is tested, so an earlier one in another column
    // makes the result false even if the text also stands at 53.
    int const at = find_from(r, 44, what);
    return at == 45 || at == 53;
}

}  // namespace

// ---------------------------------------------------------------- record fields

map::GeoPoint RecordPosition(StationRecord const& r) {
    // Degrees and minutes are separate fields: 49 and 30.00 give 49.5.
    float lat = number(cols(r, 26, 2)) + number(cols(r, 28, 5)) / 60;
    float lon = number(cols(r, 35, 3)) + number(cols(r, 38, 5)) / 60;
    if (r.At(33) == 'S') lat = -lat;
    // Longitude counts positive to the west, so code that moves a point west adds to it.
    if (r.At(43) == 'E') lon = -lon;
    return {lat, lon};
}

// The character in column 48, between course and speed, decides whether the report carries motion.
// The PHG text is then settled by steps of rising priority, each overwriting the one before, so
// their order matters.
MotionFields DecodeMotion(StationRecord const& r) {
    MotionFields m;
    auto set_phg = [&](std::string_view text) {
        m.phg.fill(' ');
        std::copy_n(text.begin(), std::min(text.size(), m.phg.size()), m.phg.begin());
    };
    char const form = r.At(48);
    // A '1' in column 48 is the thousands digit of the speed: "090" followed by "1234" is course
    // 90 and speed 1234.
    if (form == '/' || form == '@' || form == '1') {
        m.motion = true;
        m.course_deg = motion_number(cols(r, 45, 3));
        m.speed = motion_number(cols(r, 49, 3)) + (form == '1' ? 1000 : 0);
    }
    // Defaults for reports that bring no PHG data of their own; a moving station gets a different
    // one.
    set_phg(m.motion ? "PHG3020" : "PHG3130");
    char const symbol = r.At(44);
    std::string_view const head = cols(r, 45, 3);
    if (symbol == '_' || symbol == 'W') set_phg("PHG3130");
    // The four characters behind "Pwr" take the place of those behind "PHG", so "Pwr3130" becomes
    // "PHG3130".
    if (head == "Pwr") {
        set_phg("PHG");
        std::copy_n(cols(r, 48, 4).begin(), 4, m.phg.begin() + 3);
    }
    if (head == "PHG") set_phg(cols(r, 45, 7));
    // This comes last, so a direction-finding report never keeps a plain PHG field: it uses its
    // DFS field or the fixed text.
    if (symbol == '\\') {
        m.bearing_text = cols(r, 53, 3);
        m.quality_text = cols(r, 57, 3);
        set_phg(head == "DFS" ? cols(r, 45, 7) : "PHG5230");
    }
    // Motion or range data fills the columns from 45, which moves the comment to column 53.
    bool const range_data = head == "PHG" || head == "Pwr" || head == "DFS";
    m.comment_col = m.motion || range_data ? 53 : 45;
    return m;
}

// Both times are turned into hours of the month on the clock's scale and subtracted. An 'h' stamp
// is HH MM SS, a 'z' stamp is DD HH MM in UTC and a '/' stamp is local; other kinds are compared
// unshifted.
float StampAgeHours(std::string_view stamp, char kind, std::string_view now_stamp, Settings const& settings) {
    auto const now = stamp_parts(now_stamp);
    auto const then_parts = stamp_parts(stamp);
    // The record's stamp is tested before the clock, so a record without a time counts as old even
    // when the clock is unreadable too. With only the clock unreadable the age is 0.
    if (!then_parts) return NoTimeAge_h;
    if (!now) return 0;
    // The clock stamp is UTC when the PC clock is, and on HF, where a local clock is
    // turned into UTC; stamps of the other kind are moved onto its scale.
    bool const now_utc = IsOn(settings.pc_clock_utc) || IsOn(settings.hf);
    float const zone = sane_zone(settings.time_zone_h);
    // Day 14, 23:05 becomes 14 x 24 + 23 + 5/60, about 359.08 hours.
    float const now_h = float(now->a) * 24 + float(now->b) + float(now->c) / 60;
    float then_h = 0;
    if (kind == 'h') {
        // Hours, minutes and seconds of today (UTC).
        then_h = float(now->a) * 24 + float(then_parts->a) + float(then_parts->b) / 60;
        if (!now_utc) {
            then_h += zone;
            // The stamp was put on the local day, but the UTC day may differ. With zone -5 and a
            // local clock of day 14, 20:00 (356 h), the UTC hour is 25. A stamp of 00:30 gives
            // 336.5, less 5 is 331.5, plus 24 is 355.5, so the age is half an hour.
            float const utc_hour = float(now->b) - zone;
            if (utc_hour >= 24) then_h += 24;
            else if (utc_hour < 0) then_h -= 24;
        }
    } else {
        then_h = float(then_parts->a) * 24 + float(then_parts->b) + float(then_parts->c) / 60;
        // The zone is local time minus UTC: it is subtracted to reach UTC and added to reach local
        // time.
        if (kind == '/' && now_utc) then_h -= zone;
        if (kind == 'z' && !now_utc) then_h += zone;
    }
    float age = now_h - then_h;
    // 744 is 31 days of hours. On day 1 at 02:00 (26 h) a stamp of day 31, 23:00 (767 h) gives
    // -741, which becomes 3. Smaller negative ages, from stamps slightly ahead of the clock, end
    // as 0 in the clamp.
    if (age < -59) age += 744;               // the stamp is from last month
    return std::clamp(age, 0.0f, NoTimeAge_h);
}

// ---------------------------------------------------------------- drawing one entry

StationPainter::StationPainter(platform::Screen& screen, map::Projection const& projection,
                               Settings const& settings, RunTrace* trace)
    : m_screen(screen), m_projection(projection), m_settings(settings), m_trace(trace) {}

void StationPainter::trace(std::string_view text) const {
    if (m_trace) m_trace->procedure = text;
}

void StationPainter::refresh() {
    // Without a reader installed the switches keep their present values.
    if (read_switches) read_switches(switches);
}

void StationPainter::refresh(table::Tables const& tables) {
    // The clock text is set after the reader has run, so the one from the tables wins.
    refresh();
    switches.stamp_time = tables.clock_texts.stamp_time;
}

UnitDrawing StationPainter::DrwUnit(int index, Erase erase, StationRecord const& record, bool marked,
                                    std::string_view filter, int fill_index, Pass pass) {
    // No tables are at hand here, so the clock text is whatever the reader or an earlier refresh
    // left in the switches.
    refresh();
    return draw_unit(index, erase, record, marked, filter, fill_index, pass);
}

void StationPainter::DrawStations(table::Tables const& tables) {
    refresh(tables);
    // The loop includes slot station_count itself, hence the limit of one less than the number of
    // slots.
    int const count = std::clamp(tables.station_count, 0, tables.StationSlots() - 1);
    for (int i = 0; i <= count; ++i)
        draw_unit(i, Erase::No, tables.Station(i), tables.Marked(i), switches.filter, 0, Pass::Redraw);
}

// The index supplies only the mark and the slot number; position and contents come from the old
// record, which is drawn in blue.
void StationPainter::DrawTrail(table::Tables const& tables, int index, StationRecord const& old_record) {
    if (index < 0 || index >= tables.StationSlots()) return;
    refresh(tables);
    draw_unit(index, Erase::No, old_record, tables.Marked(index), switches.filter, 0, Pass::OldPosition);
}

UnitDrawing StationPainter::DrawStored(table::Tables const& tables, int index) {
    if (index < 0 || index >= tables.StationSlots()) return {};
    refresh(tables);
    return draw_unit(index, Erase::No, tables.Station(index), tables.Marked(index), switches.filter, 0,
                     Pass::NewPosition);
}

// Paints out the vector remembered from the last placed entry before drawing this one in light
// cyan. Another entry drawn in between replaces that memory, and its vector is then the one
// painted out.
UnitDrawing StationPainter::DrawTracked(table::Tables const& tables, int index) {
    if (index < 0 || index >= tables.StationSlots()) return {};
    refresh(tables);
    return draw_unit(index, Erase::Yes, tables.Station(index), tables.Marked(index), switches.filter,
                     0, Pass::Redraw);
}

UnitDrawing StationPainter::draw_unit(int index, Erase erase, StationRecord const& r, bool marked,
                                      std::string_view filter, int fill_index, Pass pass) {
    UnitDrawing out;
    char const symbol = r.At(44);
    if (m_trace) {
        m_trace->procedure = "In DrwUnit. Sym=";
        m_trace->procedure += symbol;
    }
    UnitSwitches const& sw = switches;
    float const vf = m_projection.Vf();
    float const range = m_projection.Range();
    map::GeoPoint const centre = m_projection.Centre();
    map::GeoPoint geo = RecordPosition(r);
    // The receipt stamp in columns 11 to 16 is passed with a blank kind, so no zone shift is
    // applied to it.
    auto receipt_age = [&] { return StampAgeHours(cols(r, 11, 6), ' ', sw.stamp_time, m_settings); };

    // Colour by type and contents.
    uint8_t colour = platform::LightRed;
    if (pass == Pass::OldPosition) {
        colour = platform::Blue;
    } else {
        // From here on later tests overwrite earlier ones, so their order is their priority.
        colour = cols(r, 53, 3) == "raw" ? uint8_t(platform::LightGrey) : type_colour(r.At(18));
        if (pass == Pass::NewPosition && IsOn(m_settings.dx_cluster)) colour = platform::LightRed;
        if (symbol == '_' || symbol == 'W') {
            colour = platform::LightBlue;
            // Sixty miles count as one degree in both directions, so the alarm area is a box in
            // degrees: 120 miles reach 2 degrees to each side of the map centre.
            float const radius_deg = m_settings.alarm_range_miles / 60;
            if (std::fabs(geo.lat_deg - centre.lat_deg) < radius_deg &&
                std::fabs(geo.lon_deg - centre.lon_deg) < radius_deg && weather::AlarmHolds(r, m_settings))
                colour = platform::LightRed;
        }
        if (marks_at(r, "WIDE-R")) colour = platform::LightGreen;
        if (marks_at(r, "CZAR")) colour = platform::LightRed;
        // Fading comes last and so hides even an alarm colour once the report is over two hours
        // old.
        if (IsOn(m_settings.fading) && receipt_age() > FadeAge_h) colour = platform::DarkGrey;
    }

    // Shown or not.
    if (geo.lat_deg == 0 && geo.lon_deg == 0) return out;
    // One of these conditions is enough. The show-all switch counts only without a filter, and the
    // filter "DoL" admits whatever has not turned dark grey, which is why the colour must be
    // settled first.
    bool const shown = (sw.show_all && filter.empty()) || marked || PassesClassTest(symbol, filter) || sw.display_key == '*' ||
                       (filter == "DoL" && colour != platform::DarkGrey);
    if (!shown) return out;
    out.drawn = true;

    // Light cyan replaces even dark grey here, so a faded entry drawn this way can still get its
    // vector and label.
    if (erase == Erase::Yes) {
        colour = platform::LightCyan;
        m_screen.Line(map::ToPixel(last_vector_start), map::ToPixel(last_vector_end), platform::Black);
    }

    ScreenPoint p{m_projection.Xval(geo.lon_deg), m_projection.Yval(geo.lat_deg)};
    MotionFields m = DecodeMotion(r);
    float course = m.course_deg, speed = m.speed;
    float size = 0;
    uint8_t const foreground = sw.tint ? uint8_t(platform::DarkGrey) : uint8_t(platform::White);

    // Dead reckoning: a moving station is drawn where its course and speed have taken
    // it since its report.
    if (symbol != 'l' && course != 0 && speed != 0 && IsOn(m_settings.dead_reckoning)) {
        trace("in DR");
        if (symbol != '_' && symbol != 'W' && symbol != '?' && colour != platform::DarkGrey) {
            // The age of the report's own time, not of its receipt, is used. Speed 30 after 2
            // hours gives 60; speed 60 after 20 hours would give 1200 and is held at 512.
            float const t = StampAgeHours(cols(r, 19, 6), r.At(25), sw.stamp_time, m_settings);
            float const d = std::min(speed * t, LargestDeadReckoning_nm);
            // A station reckoned to have gone twice the map range or farther stays at its reported
            // position.
            if (2 * range > d) {
                map::GeoPoint const ahead = BearingEnd(geo, course, d, centre.lat_deg, m_trace);
                ScreenPoint const q{m_projection.Xval(ahead.lon_deg), m_projection.Yval(ahead.lat_deg)};
                // The old position and track are drawn in the flat view only, since p and q have
                // not yet been through Persp.
                if (!m_projection.Perspective()) {
                    m_screen.Circle(map::ToPixel(p), 3, foreground);
                    m_screen.Line(map::ToPixel(p), map::ToPixel(q), platform::LightGrey);
                }
                // Pixel and geographic position move together, because the bearing line and range
                // circles start from geo while symbol, vector and label use p.
                p = q;
                geo = ahead;
                out.dead_reckoned = true;
                trace("2nd DR");
                if (colour != platform::Blue && colour != platform::Brown && colour != platform::DarkGrey &&
                    symbol != '@')
                    colour = platform::LightCyan;
            }
        }
    }

    // Area objects: shape and colour packed into course and speed, the second corner
    // north and west of the point by the squares of the other digits.
    int draw_colour = colour;
    if (symbol == 'l') {
        // Three-digit fields; a damaged one may read as an exponent form.
        int const c = int(std::clamp(course, 0.0f, 99999.0f)), s = int(std::clamp(speed, 0.0f, 99999.0f));
        // Course 612 and speed 430 give type 6, yy 12, colour 4 and xx 30. The packed colour is
        // 46, and the corner lies 144/1500 = 0.096 degrees north and 900/1500 = 0.6 degrees aside,
        // to the east for type 6.
        int const type = c / 100 % 10, yy = c % 100, tint_digit = s / 100 % 10, xx = s % 100;
        draw_colour = PackAreaColour(type, tint_digit);
        float const dlat = float(yy * yy) / 1500, dlon = float(xx * xx) / 1500;
        map::GeoPoint const corner{geo.lat_deg + dlat, type == 6 ? geo.lon_deg - dlon : geo.lon_deg + dlon};
        ScreenPoint q{m_projection.Xval(corner.lon_deg), m_projection.Yval(corner.lat_deg)};
        if (m_projection.Perspective()) q = m_projection.Persp(q);
        // From here on course and speed of an area object are screen coordinates, as DrawSymbol
        // expects.
        course = q.x;
        speed = q.y;
        int const brace = find_from(r, 53, "{");
        // Scales the band's half width to pixels: 10 at a range of 91 gives 20.
        if (brace > 0) size = number(cols(r, brace + 1, 3)) / range * 182;
    }

    // Perspective view: a height above the ground line from the altitude.
    float h = 0;
    if (m_projection.Perspective()) {
        p = m_projection.Persp(p);
        int const alt_at = find_from(r, 45, "/A=");
        int const end = int(r.Trimmed().size());
        // Makes sure that all six altitude digits are there: with "/A=" at column 60 they fill 63
        // to 68, so the trimmed record must reach 68.
        if (alt_at > 44 && end - alt_at > 7) {
            float const altitude = std::max(0.0f, number(cols(r, alt_at + 3, 6)) - m_settings.ground_level_ft);
            // With vf 1 and a detail range of 8, 5000 ft above ground gives 5000 / 80000 x 292 x 2
            // = 36.5 pixels. A detail range of 0 yields no finite height and is caught by the next
            // line.
            h = altitude / (10000 * sw.detail_range_miles) * GroundLine * vf * 2;
            if (!std::isfinite(h)) h = 0;
            ScreenPoint const top{p.x, GroundLine * vf - h};
            m_screen.Line(map::ToPixel(p), map::ToPixel(top), platform::LightGrey);
            m_screen.Circle(map::ToPixel(p), 3, foreground);
            p = top;
        }
        // Without a height, nothing beyond the horizon is drawn.
        if (h == 0 && p.y < map::HorizonCut * vf) {
            // The result returned here already has drawn set, but its screen position and colour
            // keep their initial values.
            trace("Finished DrwUnit");
            return out;
        }
    }
    Point const at = map::ToPixel(p);
    out.at = at;
    // The remembered vector starts with no length, so an entry without a course does not leave the
    // previous entry's vector to be erased.
    last_vector_start = p;
    last_vector_end = p;

    // Storm radii of a hurricane or tropical storm.
    if (symbol == '@' && colour != platform::DarkGrey) {
        trace("IN hcane");
        std::string_view const kind = cols(r, 53, 2);
        if (kind == "TD") colour = platform::LightBlue;
        if (kind == "TS") colour = platform::Yellow;
        if (kind == "HC") colour = platform::LightRed;
        float r1 = 0, r2 = 0;
        if (int gt = find_from(r, 55, ">")) r1 = number(cols(r, gt + 1, 3));
        if (int amp = find_from(r, 55, "&")) r2 = number(cols(r, amp + 1, 3));
        // A number behind "out" replaces the radius read behind ">".
        if (int o = find_from(r, 56, "out")) r1 = number(cols(r, o + 3, 2));
        auto ring = [&](float radius_miles, uint8_t ring_colour) {
            float const px = radius_miles * m_projection.PpdY() / 51;
            // A radius of 0, as when its mark is missing, draws no ring, and neither does one of
            // 6000 pixels or more.
            if (px != 0 && std::fabs(px) < 6000) m_screen.Circle(at, px, ring_colour);
        };
        ring(r1, platform::LightRed);
        ring(r2, platform::Yellow);
    }
    // Storm colours were chosen after draw_colour was first set, so it is taken over again; area
    // objects keep their packed value.
    if (symbol != 'l') draw_colour = colour;

    // The symbol.
    if (sw.range_circle_mode != 2 && std::fabs(course) < SymbolLimit && std::fabs(speed) < SymbolLimit &&
        std::fabs(p.x) < SymbolLimit && std::fabs(p.y) < SymbolLimit) {
        // The limit is also tested on course and speed because for an area object they hold the
        // second corner's pixels.
        char const drawn = sw.dots_only ? '/' : symbol;
        SymbolCanvas const canvas{m_screen, vf, sw.tint, sw.weather_dots, m_trace};
        DrawSymbol(canvas, drawn, course, speed, at, draw_colour, size);
    }
    // Unpacks the colour digit of an area object: 46 gives 4.
    out.colour = symbol == 'l' ? uint8_t((draw_colour / 10) & 15) : colour;

    // Done after the symbol is drawn, so the own bearing turns only the vector.
    if (symbol == '\\' && index == 0) course = sw.own_df_bearing_deg;

    // Course vector: longer for faster stations, on a log scale.
    trace("in leaders");
    if (course != 0 && speed >= 0 && colour != platform::DarkGrey && sw.headings) {
        // Adding 2 keeps the logarithm positive for a station with a course but no speed: speed 0
        // gives about 6 pixels, 60 about 37 and 600 about 58.
        float const length = std::log(speed + 2) * 9;
        // Turns a compass course into an angle counted from the right: course 90 gives 0. The sine
        // is subtracted below because screen rows grow downwards.
        float const a = (90 - course) / 57.3f;
        ScreenPoint const end{p.x + std::cos(a) * length / std::cos(centre.lat_deg / DegPerRad),
                              p.y - std::sin(a) * length * vf};
        if (symbol != ' ' && symbol != 'l') {
            uint8_t const vector_colour = colour == platform::Blue ? uint8_t(platform::DarkGrey) : foreground;
            m_screen.Line(at, map::ToPixel(end), vector_colour);
            out.vector = true;
            out.vector_end = map::ToPixel(end);
        }
        last_vector_end = end;
    }

    // Bearing line of a direction-finding report, dotted by its quality.
    if (symbol == '\\') {
        float const bearing = number(m.bearing_text), quality = number(m.quality_text);
        if (bearing > 0 && quality >= 1 && sw.headings) {
            float const u = quality - 100 * std::floor(quality / 100);
            // Sets the lowest 2u bits of the line pattern, u being the last two digits of the
            // quality: 3 gives 63, 7 gives 16383, and from 8 on the line is solid.
            uint16_t const pattern = u >= 0 && u < 8 ? uint16_t(std::pow(4.0f, std::floor(u)) - 1) : 0xFFFF;
            // The cap takes hold from a range of 64 upwards.
            float const length = std::min(8 * range, LargestBearingLine_nm);
            map::GeoPoint const tip = BearingEnd(geo, bearing, length, centre.lat_deg, m_trace);
            Point const end = map::ToPixel(m_projection.Place(tip));
            m_screen.Line(at, end, platform::Yellow, pattern);
            out.bearing_line = true;
            out.bearing_end = end;
        }
    }

    // Call label, three cells right of the symbol.
    trace("going to do calls");
    if (sw.calls && colour != platform::Brown && colour != platform::DarkGrey) {
        std::string_view text = common::TrimRight(cols(r, 1, 9));
        float x = p.x;
        bool allowed = true;
        // This symbol shows the text between braces, if both are found, in place of the call, and
        // two cells further left.
        if (symbol == 'm') {
            int const open = find_from(r, 45, "{");
            int const close = open ? find_from(r, open + 1, "}") : 0;
            if (open && close) text = cols(r, open + 1, close - open - 1);
            x -= 16;
            if (range > 32) allowed = false;
        }
        int const cell_h = m_screen.CellHeight();
        int const status_row = m_screen.TextRows();
        float const y = p.y;
        if (y <= float(cell_h) || y >= float(cell_h * (status_row - 1)) || x <= LabelLeft || x >= LabelRight)
            allowed = false;
        // These symbols are labelled only once the map range reaches the given value.
        if ((symbol == 'q' && range < 128) || (symbol == '?' && range < 8) ||
            ((symbol == 'i' || symbol == 'c') && range < 512) || symbol == ' ')
            allowed = false;
        if (sw.display_key == 'J' && receipt_age() > FadeAge_h) allowed = false;
        if (sw.display_key == '*' && !marked) allowed = false;
        if (allowed) {
            // At x = 600 there is room for (616 - 600) / 8 = 2 characters, printed from column 600
            // / 8 + 3 = 78.
            size_t const room = size_t(std::max(0.0f, std::nearbyint((LabelRight - x) / 8)));
            text = text.substr(0, std::min(text.size(), room));
            int const row = int(std::nearbyint((y + 1) / float(cell_h)));
            int const col = int(std::nearbyint(x / 8 + 3));
            uint8_t const paper = sw.tint ? uint8_t(platform::White) : uint8_t(platform::Black);
            // A label in the paper's own colour would be invisible, so it falls back to the
            // foreground.
            uint8_t const label_colour = out.colour == paper ? foreground : out.colour;
            if (!text.empty()) {
                m_screen.Print(row, col, text, label_colour, paper);
                out.label_row = row;
                out.label_col = col;
                out.label = std::string(text);
            }
        }
    }

    // Range circles of the plots.
    if (sw.range_circle_mode != 0 && range_circles)
        out.phg_range_miles = range_circles(RangeCircleEntry{m.Phg(), geo, at, colour, fill_index});

    // Parts that were not drawn leave their fields in the result at the initial values, so callers
    // can tell them apart by the flags.
    trace("Finished DrwUnit");
    return out;
}

}  // namespace station::symbols
