/*
 * Makes station records for places where a signal faded, and draws the geometry that follows from
 * them. FadePointRecord steps the pass and point counters its caller keeps and builds the name
 * from them; FadingDfPlot later finds the points in the station table by that name alone. The
 * name's column layout therefore ties the two together: a change in one has to be made in the
 * other and in PassKey.
 */
#include "station/df/fade.h"

#include <cmath>
#include <numbers>

#include "platform/screen.h"
#include "station/core/call_tag.h"
#include "station/symbols/drw_unit.h"
#include "station/table/station_table.h"

namespace station::df {

namespace {

constexpr Field FadeName{1, 10};
constexpr Field FadeLabel{45, 10};
// Stops short of the point digit in column 7, so "(ALL)A1" and "(ALL)A2" have equal keys and
// "(ALL)B1" has another.
constexpr Field PassKey{1, 6};            // "(" + call tag + ")" + pass letter
constexpr uint16_t BisectorPattern = 0x0FF0;
constexpr double BisectorLength = 200;

bool fade_point(StationRecord const& r) { return r.At(1) == '(' && r.At(5) == ')'; }

platform::Point pixel(double x, double y) {
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

}  // namespace

// A fade point, an own live object:
//   (ALL)A1   141200 +141200z4903.50N/07201.75WoFade point
//   name 1-10, receipt stamp 11-17, "+" 18, report stamp 19-25, position 26-43,
//   symbol 44, label 45-
StationRecord FadePointRecord(FadePoints& points, bool new_pass, std::string_view own_call, ClockTexts const& clock,
                              std::string_view position_text) {
    if (new_pass) {
        points.pass = (points.pass + 1) % 26;
        points.point = 0;
    }
    // Runs 1 to 9 and then 0; an eleventh point in one pass gets the digit 1 again, and with it
    // the name of the first.
    points.point = (points.point + 1) % 10;
    std::string name = "(";
    name += core::CallTag(own_call);
    name += ')';
    name += static_cast<char>('A' + points.pass);
    name += static_cast<char>('0' + points.point);
    StationRecord r;
    r.Put(FadeName, name);
    r.Put(station_field::ReceiptStamp, clock.receipt_stamp);
    r.Put(station_field::Type, "+");
    r.Put({19, 7}, std::string_view(clock.report_stamp).substr(1));
    r.Put(station_field::Position, position_text);
    r.Put(station_field::SymbolCode, "o");
    r.Put(FadeLabel, "Fade point");
    return r;
}

void FadingDfPlot(platform::Screen& screen, table::Tables const& tables, Projector const& place,
                  float centre_lat_deg) {
    double const c = std::cos(centre_lat_deg * std::numbers::pi / 180);
    int const count = tables.station_count;
    for (int i = 1; i <= count; ++i) {   // the last point too gets its ring
        StationRecord const& a = tables.Station(i);
        if (!fade_point(a)) continue;
        map::ScreenPoint const p0 = place(symbols::RecordPosition(a));
        screen.Circle(pixel(p0.x, p0.y), 8, platform::White);
        for (int j = i + 1; j <= count; ++j) {
            StationRecord const& b = tables.Station(j);
            // Equal keys also mean brackets in columns 1 and 5, so b needs no fade_point test of
            // its own.
            if (b.Get(PassKey) != a.Get(PassKey)) continue;
            map::ScreenPoint const p1 = place(symbols::RecordPosition(b));
            screen.Line(pixel(p0.x, p0.y), pixel(p1.x, p1.y), platform::LightBlue);
            double dx = p1.x - p0.x;
            // Two points straight above each other would otherwise divide by zero in the slope
            // below.
            if (dx == 0) dx = 0.001;
            double const dy = p1.y - p0.y;
            double const mx = p0.x + dx / 2, my = p0.y + dy / 2;
            screen.Circle(pixel(mx, my), 4, platform::LightGreen);
            // The perpendicular of the pair, its east-west scale undone for the screen.
            double const t = std::atan(dy / (dx * c)) - std::numbers::pi / 2;
            // With c = 0.5, dx = 100 and dy = 50 the true slope is 50/50, so t is 45 - 90 = -45
            // degrees; ex becomes 141.4 / 0.5 = 282.8 and ey -141.4. On the screen the line is
            // thus not at a right angle to the pair, except where c is 1 or the pair lies level or
            // upright.
            double const ex = BisectorLength * std::cos(t) / c, ey = BisectorLength * std::sin(t);
            screen.Line(pixel(mx, my), pixel(mx + ex, my + ey), platform::White, BisectorPattern);
            screen.Line(pixel(mx, my), pixel(mx - ex, my - ey), platform::White, BisectorPattern);
        }
    }
}

}  // namespace station::df
