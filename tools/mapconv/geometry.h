#pragma once

#include <span>
#include <vector>

namespace mapconv {

// Positions are decimal degrees with longitude positive WEST, as everywhere in the
// map files; map pixels run right of and down from the map's origin.

struct Geo {
    double lat_deg = 0;
    double lon_deg = 0;   // west positive
    friend bool operator==(Geo, Geo) = default;
};

struct Px {
    double x = 0;
    double y = 0;
    friend bool operator==(Px, Px) = default;
};

using Polyline = std::vector<Px>;

// ---------------------------------------------------------------- the map's frame

// A map's pixel grid: its origin (the north-west corner), its scale and the box of
// pixels that real points may use. X = 0 is kept free for the file's separators.
struct Frame {
    double origin_lat_deg = 0;
    double origin_lon_deg = 0;
    double scale_ppd = 1;
    double min_x = 1, max_x = 2047;
    double min_y = 0, max_y = 1023;

    Px ToPixels(Geo g) const { return {(origin_lon_deg - g.lon_deg) * scale_ppd, (origin_lat_deg - g.lat_deg) * scale_ppd}; }
    Geo ToGeo(Px p) const { return {origin_lat_deg - p.y / scale_ppd, origin_lon_deg - p.x / scale_ppd}; }
    bool Contains(Px p) const { return p.x >= min_x && p.x <= max_x && p.y >= min_y && p.y <= max_y; }
};

// The frame of a map centred on centre that reaches half_lat_deg north and south and
// half_lon_deg east and west, cut down to what the compressed point form can hold
// (2047 by 1023 pixels), so that the editor can always save the map compressed. The
// origin is rounded to a thousandth of a degree: the header keeps seven digits, and
// every point is measured from the origin exactly as a reader will take it.
Frame CentredFrame(Geo centre, double half_lat_deg, double half_lon_deg, double scale_ppd);

// ---------------------------------------------------------------- clipping

// The parts of a polyline inside the frame's box, each a polyline of its own; a
// segment that crosses the border is cut where it crosses.
std::vector<Polyline> ClipToFrame(std::span<Px const> line, Frame const& frame);

// Joins lines that continue one another (an end meeting a start or an end of the
// next), so that a border or a river given in many pieces costs one separator.
// Lines are taken in order; the result keeps the order of each chain's first line.
std::vector<Polyline> JoinTouching(std::vector<Polyline> lines);

// ---------------------------------------------------------------- thinning

// Douglas-Peucker: the indices of the points kept so that no dropped point lies
// farther than tolerance from the kept line. The ends are always kept; a closed line
// (first point equal to the last) is split at its point farthest from the start so
// that it keeps its shape.
std::vector<size_t> ThinIndices(std::span<Px const> line, double tolerance);

// The thinned line with every point rounded to whole pixels and repeats dropped.
Polyline ThinAndRound(std::span<Px const> line, double tolerance);

// The larger side of the line's bounding box.
double Extent(std::span<Px const> line);

}  // namespace mapconv
