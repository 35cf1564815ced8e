#include "station/map/projection.h"

#include <algorithm>
#include <cmath>

namespace station::map {

namespace {

constexpr float DegPerRad = 57.296f;
constexpr float PixelAspect = 1.3714286f;    // 480 / 350: the screen's pixels are taller than wide
constexpr float FarLimit = 2;                // degrees of offset per mile of range

float far_off(float d, float range, float on_screen) {
    if (d / range > FarLimit) return FarOff;
    if (d / range < -FarLimit) return -FarOff;
    return on_screen;
}

}  // namespace

Projection::Projection(ScreenGeometry geometry) { SetGeometry(geometry); }

// The view is tilted away from the viewer: the bottom edge stays, the top edge comes
// down to three quarters of the height at half the width, and the horizon lies at
// the middle. The constants are those of the 350-line screen scaled by the vertical
// factor, so the 200-line screen gets the same picture squeezed.
void Projection::SetGeometry(ScreenGeometry geometry) {
    m_geometry = geometry;
    m_persp_a = 175 * geometry.vf;
    m_persp_b = 700 * geometry.vf;
    m_persp_c = geometry.vf * m_persp_b * 350 / 4;
    m_persp_s = 320.0f / static_cast<float>(geometry.yc);
}

void Projection::Update(View const& view) {
    m_centre = view.Centre();
    m_range = std::isfinite(view.range_miles) && view.range_miles > 0 ? view.range_miles : SmallestRange;
    m_ppd_y = 10000 / m_range;
    m_k = PixelAspect * std::cos(m_centre.lat_deg / DegPerRad);
    m_perspective = view.perspective;
}

float Projection::Xval(float lon_deg) const {
    float const d = m_centre.lon_deg - lon_deg;
    return far_off(d, m_range, d * m_ppd_y * m_k + 320);
}

float Projection::Yval(float lat_deg) const {
    float const d = m_centre.lat_deg - lat_deg;
    return far_off(d, m_range, d * m_ppd_y * m_geometry.vf + static_cast<float>(m_geometry.yc));
}

ScreenPoint Projection::Linear(GeoPoint p) const {
    return {(m_centre.lon_deg - p.lon_deg) * m_ppd_y * m_k + 320,
            (m_centre.lat_deg - p.lat_deg) * m_ppd_y * m_geometry.vf + static_cast<float>(m_geometry.yc)};
}

ScreenPoint Projection::Persp(ScreenPoint p) const {
    float const yc = static_cast<float>(m_geometry.yc);
    float const y = std::min(p.y, 360.0f);
    float const yp = m_persp_c / (m_persp_b - y) + m_persp_a;
    return {640 - yp * m_persp_s + (yp - yc) * p.x / yc, yp};
}

ScreenPoint Projection::Place(GeoPoint p) const {
    ScreenPoint s{Xval(p.lon_deg), Yval(p.lat_deg)};
    return m_perspective ? Persp(s) : s;
}

GeoPoint Projection::Unproject(float x, float y) const {
    return {m_centre.lat_deg - (y - static_cast<float>(m_geometry.yc)) / (m_ppd_y * m_geometry.vf),
            m_centre.lon_deg - (x - 320) / (m_ppd_y * m_k)};
}

// The origin of a large map often lies more than twice the range away from a view
// near the map's far side; it is placed by the plain scale, since a far-off result
// there would shift every line of the map.
std::optional<MapTransform> MapPointTransform(Projection const& projection, formats::SlotMap const& map) {
    float const s = map.scale_ppd;
    if (!formats::PlacementFault(map.origin_lat_deg, map.origin_lon_deg, s).empty()) return std::nullopt;
    ScreenPoint const origin = projection.Linear({map.origin_lat_deg, map.origin_lon_deg});
    return MapTransform{projection.PpdY() * projection.K() / s, projection.PpdY() / s, origin.x, origin.y};
}

// Rounding to the nearest whole number, halves to even as nearbyint does in the
// default mode, without the library call (every map point goes through here): adding
// and taking away 2^23 leaves the float's whole part rounded, since floats of that
// size have no fraction bits; larger ones are whole already. The same result as
// nearbyint for every float.
platform::Point ToPixel(ScreenPoint p) {
    static constexpr float Limit = 1e9f;
    static constexpr float Whole = 8388608.0f;       // 2^23
    auto held = [](float v) {
        if (std::isnan(v)) return 0;
        v = std::clamp(v, -Limit, Limit);
        if (std::fabs(v) < Whole) {
            float const shift = std::copysign(Whole, v);
            v = (v + shift) - shift;
        }
        return static_cast<int>(v);
    };
    return {held(p.x), held(p.y)};
}

}  // namespace station::map
