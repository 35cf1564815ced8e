/*
 * Converts between map pixels, degrees and screen pixels around the view centre. Recompute derives
 * the pixel scales from the range, the view latitude and the map's own scale; the conversions to
 * the screen and MoveCursor use its results, so it must run after any of these changes.
 */
#include "editor/view.h"

#include <algorithm>
#include <cmath>

#include "formats/lines.h"

namespace editor {

namespace {

constexpr double DegToRad = 3.14159265358979 / 180;

double view_x(Editor const& e) { return (static_cast<double>(e.OriginLon()) - e.view_lon) * e.Ppd(); }
double view_y(Editor const& e) { return (static_cast<double>(e.OriginLat()) - e.view_lat) * e.Ppd(); }

}  // namespace

bool ScaleUsable(Editor const& e) { return formats::ScaleUsable(e.Ppd()); }

void Recompute(Editor& e) {
    // The negated comparison also catches NaN. A range of 10 gives 1000 screen pixels per degree,
    // and a map with 500 per degree then gets scale 2.
    if (!(e.range > 0) || !std::isfinite(e.range)) e.range = 1;
    e.screen_ppd = 10000 / e.range;
    e.scale = ScaleUsable(e) ? e.screen_ppd / e.Ppd() : 0;
    e.aspect = EgaAspect * static_cast<float>(std::cos(e.view_lat * DegToRad));
}

void AdjustRange(Editor& e) {
    // At 100 map pixels per degree, 320 pixels span 3.2 degrees, so a range of 1 doubles to 4.
    if (ScaleUsable(e))
        while (320 / e.Ppd() > e.range && e.range < LargestRange) e.range *= 2;
    e.range = std::min(e.range, LargestRange);
    Recompute(e);
}

ScreenXY MapToScreen(Editor const& e, formats::MapPoint p) {
    return {(p.x - view_x(e)) * e.scale * e.aspect + CentreX, (p.y - view_y(e)) * e.scale + CentreY};
}

ScreenXY GeoToScreen(Editor const& e, float lat_deg, float lon_deg) {
    // West is positive, so a point further east has the smaller longitude and lands right of the
    // centre.
    return {(static_cast<double>(e.view_lon) - lon_deg) * e.screen_ppd * e.aspect + CentreX,
            (static_cast<double>(e.view_lat) - lat_deg) * e.screen_ppd + CentreY};
}

platform::Point Pixel(ScreenXY s) {
    auto held = [](double v) {
        if (!std::isfinite(v)) return -100000;
        // Clamping before rounding keeps the result within an int.
        return static_cast<int>(std::lround(std::clamp(v, -100000.0, 100000.0)));
    };
    return {held(s.x), held(s.y)};
}

formats::MapPoint CursorToMap(Editor const& e) {
    double const x = (static_cast<double>(e.OriginLon()) - e.cursor_lon) * e.Ppd();
    double const y = (static_cast<double>(e.OriginLat()) - e.cursor_lat) * e.Ppd();
    auto round16 = [](double v) { return std::isfinite(v) ? formats::ToInt16(std::round(v)) : int16_t{0}; };
    return {round16(x), round16(y)};
}

void MapToCursor(Editor& e, formats::MapPoint p) {
    if (!ScaleUsable(e)) return;
    e.cursor_lon = e.OriginLon() - static_cast<float>(p.x) / e.Ppd();
    e.cursor_lat = e.OriginLat() - static_cast<float>(p.y) / e.Ppd();
}

void MoveCursor(Editor& e, double dx_px, double dy_px) {
    // Moving right or down lowers the west-positive longitude or the latitude.
    if (e.screen_ppd > 0 && e.aspect != 0) e.cursor_lon -= static_cast<float>(dx_px / (e.screen_ppd * e.aspect));
    if (e.screen_ppd > 0) e.cursor_lat -= static_cast<float>(dy_px / e.screen_ppd);
}

}  // namespace editor
