#include "station/symbols/lob.h"

#include <cmath>

namespace station::symbols {

namespace {

constexpr float DegPerRad = 57.296f;
// Near the poles a degree of longitude has almost no length; the offset is held at
// what a latitude of about 89.4 degrees gives instead of growing without bound.
constexpr float SmallestCos = 0.01f;

}  // namespace

LobOffsets LOBcal(float bearing_deg, float length_nm, float centre_lat_deg, RunTrace* trace) {
    if (trace) trace->procedure = "in LOBcal";
    float const b = (90 - bearing_deg) / 57.3f;
    float c = std::cos(centre_lat_deg / DegPerRad);
    if (!(std::fabs(c) >= SmallestCos)) c = c < 0 ? -SmallestCos : SmallestCos;
    return {std::sin(b) * length_nm / 60, std::cos(b) * length_nm / (60 * c)};
}

map::GeoPoint BearingEnd(map::GeoPoint from, float bearing_deg, float length_nm, float centre_lat_deg,
                         RunTrace* trace) {
    LobOffsets const d = LOBcal(bearing_deg, length_nm, centre_lat_deg, trace);
    return {from.lat_deg + d.north_deg, from.lon_deg - d.east_deg};
}

}  // namespace station::symbols
