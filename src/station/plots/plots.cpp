/*
 * Draws the map overlays chosen from the PLOTS menu: range rings, two kinds of grid and the range
 * circles of stations. The free functions do the arithmetic and build the read-out texts; the
 * Plots methods put the results through the projection and draw them on the screen. Rings and
 * grids are drawn as soon as their key arrives, whereas the circles need a mode set first and
 * appear entry by entry through RangeCircle during a redraw. Longitudes count west as positive, so
 * subtracting degrees moves east.
 */
#include "station/plots/plots.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/numbers.h"
#include "platform/errors.h"
#include "station/cursor/cursor.h"
#include "station/symbols/lob.h"
#include "station/transmit/transmit.h"

namespace station::plots {

namespace {

constexpr float StatuteRatio = 1.1508f;             // statute miles per nautical mile
constexpr float KmPerMile = 1.609f;
constexpr int ReadoutRight_px = 123;
constexpr float Quarter = 0.25f;
constexpr float Eighth = 0.125f;
// Line patterns of sixteen bits: one bit in four is set here, and a run of eight in the next.
constexpr uint16_t Dotted = 0x1111;
constexpr uint16_t Dashed = 0x00FF;
// Ten entries at a pitch of three characters, cut out by position in RangeCircle, so the blanks
// matter. Index 5 starts at character 15 and reads as 11.
constexpr std::string_view ProbabilityColours = " 8  1  9  7  3 11  5 13  4 12";

// -1 marks a character that is no digit. The cast is needed because isdigit is undefined for
// negative char values.
int digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : -1; }

// col counts from 1, like the columns noted at CapChart. A line that ends before the column gives
// 0, which also keeps substr from throwing.
float number(std::string_view line, size_t col, size_t width) {
    if (line.size() < col) return 0;
    return common::Single(common::ReadNumber(line.substr(col - 1, width)));
}

}  // namespace

// ---------------------------------------------------------------- range rings

std::array<float, 4> RingRadii_px(float r, float ppd_y) {
    // The divisors are 51 times 1, 4/3, 2 and 4. With r = 64 and ppd_y = 51 the radii are 64, 48,
    // 32 and 16. RangeCircle also divides by 51, so rings and circles share one scale.
    return {r * ppd_y / 51, r * ppd_y / 68, r * ppd_y / 102, r * ppd_y / 204};
}

// Both values are rounded down, not to the nearest. A bearing of 47.9 and 10 nautical miles show
// as 047 and 11 mi, or 18 km. The clamp keeps the bearing at three digits.
std::string BearingRangeLine(double bearing_deg, double distance_nm, bool kilometres) {
    double distance = distance_nm * StatuteRatio;
    if (kilometres) distance *= KmPerMile;
    int const b = std::clamp(static_cast<int>(std::floor(bearing_deg)), 0, 360);
    std::string out(" B/R ");
    out += static_cast<char>('0' + b / 100);
    out += static_cast<char>('0' + b / 10 % 10);
    out += static_cast<char>('0' + b % 10);
    out.append(common::PrintForm(std::floor(distance))).append(kilometres ? "km" : "mi");
    return out;
}

// ---------------------------------------------------------------- Maidenhead

GridStep MaidenheadStep(float range_miles) { return range_miles >= 600 ? GridStep{20, 10} : GridStep{2, 1}; }

std::string LocatorLine(map::GeoPoint p) {
    return std::string(" Grid-SQ ").append(transmit::GridSquareOf(p.lat_deg, p.lon_deg));
}

// ---------------------------------------------------------------- CAP grid

std::optional<CapChart> ReadCapLine(std::string_view line) {
    // Column 24 is the last one used, so a line that passes has all its fields in full.
    if (line.size() < 24) return std::nullopt;
    CapChart c;
    c.name = std::string(line.substr(0, 6));
    c.lat_deg = number(line, 8, 5);
    c.lon_deg = number(line, 14, 5);
    c.columns = std::clamp(static_cast<int>(number(line, 20, 2)), 0, 99);
    c.rows = std::clamp(static_cast<int>(number(line, 23, 2)), 0, 99);
    return c;
}

// Columns count eastward and rows southward from the chart's stored corner. With the corner at 40
// N 90 W and 8 columns, the point 39.6 N 89.4 W has column 2 and row 1, so cell 1 * 8 + 2 + 1 =
// 11. Floor turns a point just outside into -1, where a plain cast would give 0 and accept it.
int CapCell(CapChart const& chart, map::GeoPoint p) {
    float const col = std::floor((chart.lon_deg - p.lon_deg) / Quarter);
    float const row = std::floor((chart.lat_deg - p.lat_deg) / Quarter);
    if (col < 0 || row < 0 || col >= chart.columns || row >= chart.rows) return 0;
    return static_cast<int>(row) * chart.columns + static_cast<int>(col) + 1;
}

// ---------------------------------------------------------------- PHG

std::optional<PhgValues> PhgRange(std::string_view phg, bool probability_plot) {
    if (phg.size() < 7) return std::nullopt;
    bool const dfs = phg.substr(0, 3) == "DFS";
    int const p = digit(phg[3]), h = digit(phg[4]), g = digit(phg[5]), d = digit(phg[6]);
    if (p < 0 || h < 0 || g < 0 || d < 0) return std::nullopt;
    PhgValues v;
    // For DFS the digit is not a power: the value stays 10, or falls with the square of the digit
    // in the probability plot, 2 giving 2.5. The test for p > 0 avoids a division by zero. For PHG
    // the digit is squared, with 0.8 as the floor so that digit 0 still has a range.
    if (dfs)
        v.power_w = probability_plot && p > 0 ? 10.0f / static_cast<float>(p * p) : 10.0f;
    else
        v.power_w = std::max(0.8f, static_cast<float>(p * p));
    // The height doubles with each digit: 0 is 10 feet, 3 is 80.
    v.height_ft = 10 * std::exp2(static_cast<float>(h));
    v.gain = std::pow(10.0f, static_cast<float>(g) / 10);
    v.direction_deg = std::min(360.0f, static_cast<float>(d) * 45);
    // PHG5132 gives 25 W, 20 ft, a gain of about 2 and 90 degrees; the inner root is about 1.58,
    // and the root of 1.58 * 2 * 20 is about 7.9 miles.
    v.range_miles = std::sqrt(std::sqrt(v.power_w * v.gain / 20) * 2 * v.height_ft);
    return v;
}

// ---------------------------------------------------------------- the plots

Plots::Plots(platform::Screen& screen, map::View const& view, map::Projection const& projection,
             Settings const& settings, platform::Home const& home)
    : m_screen(screen), m_view(view), m_projection(projection), m_settings(settings), m_home(home) {}

void Plots::Menu(char key) {
    switch (key) {
    case 'C': CapGrid(); break;
    case 'G': Maidenhead(); break;
    case 'R': RangeRings(); break;
    case 'P':
        // Set before the redraw, because RangeCircle draws nothing while the mode is CirclesOff.
        range_circle_mode = PhgCircles;
        if (hooks.df_plot) hooks.df_plot(0);   // the DF plot off
        if (hooks.redraw_without_lines) hooks.redraw_without_lines();
        break;
    case 'D':
    case 'F':
    case 'H':
    case 'N':
        if (hooks.df_plot) hooks.df_plot(key);
        break;
    default: break;
    }
}

void Plots::readout_row4(std::string_view text, uint8_t colour) {
    m_screen.Print(4, 1, text);
    m_screen.Box({0, 0}, {ReadoutRight_px, 4 * m_screen.CellHeight()}, colour);
}

void Plots::RangeRings() {
    float const r = m_projection.Range();
    platform::Point const centre{320, m_projection.Yc()};
    std::array<float, 4> const radii = RingRadii_px(r, m_projection.PpdY());
    for (size_t i = 0; i < radii.size(); ++i) m_screen.Circle(centre, radii[i], RingColours[i]);
    map::GeoPoint const c = m_projection.Centre();
    cursor::RangeBearing const rb = cursor::DistanceBearing(c, m_view.cursor);
    readout_row4(BearingRangeLine(rb.bearing_deg, rb.distance_nm, IsOn(m_settings.kilometres)), platform::LightBlue);
    m_screen.Line(centre, map::ToPixel(m_projection.Linear(m_view.cursor)), platform::LightGrey, Dashed);
    // On wide maps a second line follows the bearing itself, as far as the innermost ring.
    if (r >= 1024) {
        map::GeoPoint const end = symbols::BearingEnd(c, static_cast<float>(rb.bearing_deg), r / 4, c.lat_deg);
        m_screen.Line(centre, map::ToPixel(m_projection.Linear(end)), platform::Yellow);
    }
}

void Plots::Maidenhead() {
    GridStep const step = MaidenheadStep(m_projection.Range());
    map::GeoPoint const c = m_projection.Centre();
    int const bottom = static_cast<int>(std::lround(350 * m_projection.Vf()));
    // Outward from the centre in both directions until a line falls off the screen.
    for (int dir : {0, 1}) {
        // Direction 0 starts at the grid line at or below the centre, direction 1 at the next
        // above, so none is drawn twice. A centre at 97.3 with a step of 2 gives 96, 94 and so on,
        // then 98, 100. The count of 400 ends the loop even if no line leaves the screen.
        float lon = (std::floor(c.lon_deg / step.lon_deg) + static_cast<float>(dir)) * step.lon_deg;
        for (int n = 0; n < 400; ++n, lon += dir ? step.lon_deg : -step.lon_deg) {
            int const x = map::ToPixel(m_projection.Linear({c.lat_deg, lon})).x;
            if (x < 0 || x >= platform::Screen::Width) break;
            m_screen.Line({x, 0}, {x, bottom}, platform::Blue);
        }
        float lat = (std::floor(c.lat_deg / step.lat_deg) + static_cast<float>(dir)) * step.lat_deg;
        for (int n = 0; n < 400; ++n, lat += dir ? step.lat_deg : -step.lat_deg) {
            int const y = map::ToPixel(m_projection.Linear({lat, c.lon_deg})).y;
            if (y < 0 || y > bottom) break;
            m_screen.Line({0, y}, {platform::Screen::Width - 1, y}, platform::Blue);
        }
    }
    readout_row4(LocatorLine(m_view.cursor), platform::LightGreen);
}

void Plots::read_cap_table() {
    if (m_cap_read) return;
    // Set before the file is opened, so a missing list is not tried again at each plot.
    m_cap_read = true;
    m_cap_count = 0;
    try {
        platform::LineReader reader(m_home.Resolve("SYSTEM\\CAPGRID.dat"));
        std::string line;
        // The count is tested first, which keeps the index inside m_cap. A line without a chart
        // leaves the count alone.
        while (m_cap_count < CapCharts && reader.Next(line))
            if (auto chart = ReadCapLine(line)) m_cap[static_cast<size_t>(m_cap_count++)] = *chart;
    } catch (platform::RunError const&) {
        // A station without the chart list draws the grid lines only.
    }
}

void Plots::CapGrid() {
    read_cap_table();
    float const r = m_projection.Range();
    map::GeoPoint const c = m_projection.Centre();
    int const bottom = static_cast<int>(std::lround(350 * m_projection.Vf()));
    if (r <= 64) {
        for (int dir : {-1, 1}) {
            // Steps are eighths of a degree from the whole degree nearest the centre; even steps
            // are the solid quarter lines, odd ones are dotted and left out above 16 miles. Step 0
            // belongs to one direction, so the starting line is drawn once.
            for (int n = dir < 0 ? 0 : 1; n < 4000; ++n) {
                float const lon = std::round(c.lon_deg) + static_cast<float>(dir * n) * Eighth;
                bool const solid = n % 2 == 0;
                if (!solid && r > 16) continue;
                int const x = map::ToPixel(m_projection.Linear({c.lat_deg, lon})).x;
                if (x < 0 || x >= platform::Screen::Width) break;
                m_screen.Line({x, 0}, {x, bottom}, platform::Yellow, solid ? 0xFFFF : Dotted);
            }
            for (int n = dir < 0 ? 0 : 1; n < 4000; ++n) {
                float const lat = std::round(c.lat_deg) + static_cast<float>(dir * n) * Eighth;
                bool const solid = n % 2 == 0;
                if (!solid && r > 16) continue;
                int const y = map::ToPixel(m_projection.Linear({lat, c.lon_deg})).y;
                if (y < 0 || y > bottom) break;
                m_screen.Line({0, y}, {platform::Screen::Width - 1, y}, platform::Yellow, solid ? 0xFFFF : Dotted);
            }
        }
    }
    // Without this hook the map counts as shown. When it is not shown, the grid lines stay but the
    // charts are left out.
    if (hooks.map_shown && !hooks.map_shown()) return;
    CapChart const* under_cursor = nullptr;
    for (int i = 0; i < m_cap_count; ++i) {
        CapChart const& chart = m_cap[static_cast<size_t>(i)];
        map::GeoPoint const corner{chart.lat_deg, chart.lon_deg};
        map::GeoPoint const far{chart.lat_deg - static_cast<float>(chart.rows) * Quarter,
                                chart.lon_deg - static_cast<float>(chart.columns) * Quarter};
        m_screen.Box(map::ToPixel(m_projection.Linear(corner)), map::ToPixel(m_projection.Linear(far)),
                     platform::Yellow);
        if (r > 64 && hooks.map_text) hooks.map_text(m_projection.Linear(corner), chart.name, 1);
        // Where charts overlap, the last one in the table wins.
        if (CapCell(chart, m_view.cursor) > 0) under_cursor = &chart;
    }
    if (r > 64 || !under_cursor || !hooks.map_text) return;
    for (int row = 0; row < under_cursor->rows; ++row)
        for (int col = 0; col < under_cursor->columns; ++col) {
            // Same numbering as CapCell; the two must change together.
            int const cell = row * under_cursor->columns + col + 1;
            // 99 by 99 cells would reach 9801. The cap at 999 keeps the text within three
            // characters, so the padding length below cannot wrap round.
            std::string text = std::to_string(std::min(cell, 999));
            text.insert(0, 3 - text.size(), ' ');
            map::GeoPoint const south_west{under_cursor->lat_deg - static_cast<float>(row + 1) * Quarter,
                                           under_cursor->lon_deg - static_cast<float>(col) * Quarter};
            hooks.map_text(m_projection.Linear(south_west), text, 1);
        }
}

float Plots::RangeCircle(symbols::RangeCircleEntry const& entry) {
    if (range_circle_mode == CirclesOff) return 0;
    bool const dfs = entry.phg.substr(0, 3) == "DFS";
    auto const v = PhgRange(entry.phg, range_circle_mode == ProbabilityPlot);
    if (!v) return 0;
    // The entry's range is still returned although no circle is drawn.
    if (range_circle_mode == DfsCircles && !dfs) return v->range_miles;
    platform::Point centre = entry.at;
    // A directional station's circle moves a third of its range that way: 9 miles at 90 degrees
    // shifts it 3 miles east. Digit 0 means no shift, while 8 gives 360, which is north.
    if (v->direction_deg != 0) {
        map::GeoPoint const moved = symbols::BearingEnd(entry.position, v->direction_deg, v->range_miles / 3,
                                                        m_projection.Centre().lat_deg);
        centre = map::ToPixel(m_projection.Place(moved));
    }
    float const radius = v->range_miles * m_projection.PpdY() / 51;
    if (range_circle_mode == ProbabilityPlot) {
        size_t const k = static_cast<size_t>(std::clamp(entry.fill_index, 0, 9));
        uint8_t const fill = static_cast<uint8_t>(common::ReadNumber(ProbabilityColours.substr(k * 3, 3)));
        m_screen.Circle(centre, radius, fill);
        // The circle comes first in the fill colour, giving Paint an edge of that colour to stop
        // at.
        m_screen.Paint(centre, fill, fill);
    } else {
        m_screen.Circle(centre, radius, entry.colour);
    }
    return v->range_miles;
}

}  // namespace station::plots
