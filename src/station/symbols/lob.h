#pragma once

#include "station/map/view.h"
#include "station/settings/settings.h"

namespace station::symbols {

// Offsets of a point at a bearing and distance, in degrees: north positive, and east
// positive (a west-positive longitude subtracts it).
struct LobOffsets {
    float north_deg = 0;
    float east_deg = 0;
};

// Line-of-bearing offsets: bearing in degrees, length in minutes of arc (nautical
// miles); east-west distances shrink with the cosine of the map centre's latitude.
LobOffsets LOBcal(float bearing_deg, float length_nm, float centre_lat_deg, RunTrace* trace = nullptr);

// The point at that bearing and distance from a position.
map::GeoPoint BearingEnd(map::GeoPoint from, float bearing_deg, float length_nm, float centre_lat_deg,
                         RunTrace* trace = nullptr);

}  // namespace station::symbols
