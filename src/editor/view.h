#pragma once

#include "editor/state.h"
#include "formats/map_file.h"
#include "platform/screen.h"

namespace editor {

// Where things fall on the screen: map pixels and degrees to screen pixels around the
// view centre at (320, 175), and the cursor back to map pixels.

struct ScreenXY {
    double x;
    double y;
};

// The map's scale is usable for drawing (positive and finite).
bool ScaleUsable(Editor const& e);
// Screen pixels per degree, screen pixels per map pixel and the aspect factor from
// the range and the view's latitude.
void Recompute(Editor& e);
// Doubles the range until the map's 320 pixels fit it, at most 8192 miles, then
// recomputes.
void AdjustRange(Editor& e);

ScreenXY MapToScreen(Editor const& e, formats::MapPoint p);
ScreenXY GeoToScreen(Editor const& e, float lat_deg, float lon_deg);
// A screen position as a pixel, held far enough inside int for the line clipper.
platform::Point Pixel(ScreenXY s);

// The cursor's map pixel, rounded and held in 16 bits.
formats::MapPoint CursorToMap(Editor const& e);
// The cursor onto a map pixel.
void MapToCursor(Editor& e, formats::MapPoint p);
// The cursor moved by screen pixels (right and down positive).
void MoveCursor(Editor& e, double dx_px, double dy_px);

}  // namespace editor
