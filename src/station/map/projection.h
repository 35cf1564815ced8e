#pragma once

#include <optional>

#include "formats/map_file.h"
#include "platform/screen.h"
#include "station/map/view.h"

namespace station::map {

// ---------------------------------------------------------------- screen geometry

// Map geometry is laid out for the 350-line screen; on a 200-line screen every
// vertical distance is multiplied by the vertical factor.
struct ScreenGeometry {
    float vf = 1;          // vertical factor
    int yc = 175;          // vertical centre of the map area
};
constexpr ScreenGeometry Geometry350{1, 175};
constexpr ScreenGeometry Geometry200{0.5714286f, 100};

// A screen position before the graphics call rounds it.
struct ScreenPoint {
    float x = 0;
    float y = 0;
};

// Xval and Yval give this for a point more than twice the range (in degrees per mile)
// from the centre; nothing is drawn there.
constexpr float FarOff = 20000;

// The perspective view leaves out labels (and stations without altitude) above this
// line, times the vertical factor.
constexpr float HorizonCut = 238;

// ---------------------------------------------------------------- projection

// Latitude and longitude to screen pixels: a linear scale in each axis, longitude
// corrected by the cosine of the centre latitude and by 480/350 for the screen's
// non-square pixels. The scale is taken from the view at each redraw, so positions
// between redraws match the picture on the screen.
class Projection {
public:
    explicit Projection(ScreenGeometry geometry = Geometry350);

    // Start-up, with the graphics mode: also fixes the perspective constants.
    void SetGeometry(ScreenGeometry geometry);
    // Every redraw: centre, range and perspective flag of the view. A range that is
    // not a positive number is taken as the smallest range rather than dividing by it.
    void Update(View const& view);

    float Xval(float lon_deg) const;
    float Yval(float lat_deg) const;
    // The perspective transform; the caller applies it only in the perspective view.
    ScreenPoint Persp(ScreenPoint p) const;
    // Xval and Yval, then Persp when the perspective view is on.
    ScreenPoint Place(GeoPoint p) const;
    // The same scale without the far-off results (the cursor and the map origin,
    // which may lie well away from the view), and its inverse: the position under a
    // screen pixel. Neither applies the perspective.
    ScreenPoint Linear(GeoPoint p) const;
    GeoPoint Unproject(float x, float y) const;

    ScreenGeometry Geometry() const { return m_geometry; }
    float Vf() const { return m_geometry.vf; }
    int Yc() const { return m_geometry.yc; }
    float PpdY() const { return m_ppd_y; }             // pixels per degree of latitude before vf
    float K() const { return m_k; }                    // longitude factor
    float Range() const { return m_range; }
    GeoPoint Centre() const { return m_centre; }
    bool Perspective() const { return m_perspective; }

private:
    ScreenGeometry m_geometry;
    float m_persp_a = 0, m_persp_b = 0, m_persp_c = 0, m_persp_s = 0;
    GeoPoint m_centre;
    float m_range = LargestRange;
    float m_ppd_y = 10000 / LargestRange;
    float m_k = 1.3714286f;
    bool m_perspective = false;
};

// ---------------------------------------------------------------- map points

// Screen position of a map file point (X, Y) of one map: factors and the screen
// position of the map's origin, worked out once per redraw. Y already carries the
// vertical factor (applied when the map was read).
struct MapTransform {
    float fx = 0;
    float fy = 0;
    float x0 = 0;
    float y0 = 0;

    ScreenPoint At(formats::MapPoint p) const { return {p.x * fx + x0, p.y * fy + y0}; }
};
// Nothing for a scale that is not a positive number: such a map cannot be placed.
std::optional<MapTransform> MapPointTransform(Projection const& projection, formats::SlotMap const& map);

// Rounds as the graphics calls do, held far enough inside the integer range that the
// screen's clipping stays exact.
platform::Point ToPixel(ScreenPoint p);

}  // namespace station::map
