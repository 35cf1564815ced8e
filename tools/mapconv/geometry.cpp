/*
 * Works out a map's pixel frame and fits lines into it. CentredFrame sets the origin and the
 * usable box, ClipToFrame cuts lines to that box, JoinTouching links pieces whose ends are exactly
 * equal, and ThinAndRound drops points through ThinIndices before rounding to whole pixels. The
 * functions share no state and work on their arguments alone.
 */
#include "tools/mapconv/geometry.h"

#include <algorithm>
#include <cmath>

#include "common/clip.h"

namespace mapconv {

namespace {

// These two limits match the default max_x and max_y of Frame in geometry.h; change them together.
constexpr double CompressedWidth = 2047;    // X from 1 (0 marks a separator)
constexpr double CompressedHeight = 1023;   // Y from 0

double round_to_thousandth(double value) { return std::round(value * 1000) / 1000; }

// The part of the segment a-b inside the frame's box as parameters t0 <= t1 of
// a + t (b - a); false when none of it is inside.
bool clip_segment(Px a, Px b, Frame const& f, double& t0, double& t1) {
    return common::ClipSegment(a.x, a.y, b.x, b.y, {f.min_x, f.max_x, f.min_y, f.max_y}, t0, t1);
}

Px along(Px a, Px b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

// Distance of p from the segment a-b (not from the infinite line, so that a line
// doubling back on itself keeps its turning point).
double segment_distance(Px p, Px a, Px b) {
    double const dx = b.x - a.x;
    double const dy = b.y - a.y;
    double const length2 = dx * dx + dy * dy;
    // t is the place of p's foot along a-b, and 0 when both ends coincide, which avoids dividing
    // by zero. For a (0,0), b (4,0) and p (5,3) it is 20 / 16 = 1.25, clamped to 1, so the
    // distance runs to b and is about 3.16 rather than 3.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Marks in keep the points needed between first and last; the caller marks those two itself. With
// (0,0), (5,2), (10,0) and tolerance 1, the middle point lies 2 away and is kept, leaving two
// spans with nothing between their ends.
void thin_span(std::span<Px const> line, size_t first, size_t last, double tolerance, std::vector<bool>& keep) {
    // An explicit stack: coastlines have tens of thousands of points.
    std::vector<std::pair<size_t, size_t>> todo{{first, last}};
    while (!todo.empty()) {
        auto [a, b] = todo.back();
        todo.pop_back();
        if (b <= a + 1) continue;
        // Starting below zero lets the first inner point win even at distance 0, so worst_at lies
        // strictly between a and b and both new spans are shorter, which ends the loop.
        double worst = -1;
        size_t worst_at = a;
        for (size_t i = a + 1; i < b; ++i) {
            double const d = segment_distance(line[i], line[a], line[b]);
            if (d > worst) {
                worst = d;
                worst_at = i;
            }
        }
        // A point exactly at the tolerance is dropped.
        if (worst > tolerance) {
            keep[worst_at] = true;
            todo.push_back({a, worst_at});
            todo.push_back({worst_at, b});
        }
    }
}

}  // namespace

// Needs a scale above zero. With centre longitude 10, half_lon_deg 2 and 100 pixels per degree, hx
// is 200, the origin lies at 12.01, the centre falls on X = 201 and the box runs from 1 to 401.
Frame CentredFrame(Geo centre, double half_lat_deg, double half_lon_deg, double scale_ppd) {
    Frame f;
    f.scale_ppd = scale_ppd;
    double const hx = std::min(half_lon_deg * scale_ppd, (CompressedWidth - 1) / 2);
    double const hy = std::min(half_lat_deg * scale_ppd, CompressedHeight / 2);
    // West is positive, so adding moves the origin west; the extra pixel keeps X = 0 out of the
    // box.
    f.origin_lon_deg = round_to_thousandth(centre.lon_deg + (1 + hx) / scale_ppd);
    f.origin_lat_deg = round_to_thousandth(centre.lat_deg + hy / scale_ppd);
    // Measured again from the rounded origin, which may have moved by up to 0.0005 degrees. The
    // max and min below stop that shift from pushing the box past the limits.
    Px const c = f.ToPixels(centre);
    f.min_x = std::max(1.0, c.x - hx);
    f.max_x = std::min(CompressedWidth, c.x + hx);
    f.min_y = std::max(0.0, c.y - hy);
    f.max_y = std::min(CompressedHeight, c.y + hy);
    return f;
}

std::vector<Polyline> ClipToFrame(std::span<Px const> line, Frame const& frame) {
    std::vector<Polyline> parts;
    // A single point has no segment for the loop to clip. An empty line passes through the loop
    // untouched and gives no parts.
    if (line.size() == 1) {
        if (frame.Contains(line[0])) parts.push_back({line[0]});
        return parts;
    }
    Polyline current;
    for (size_t i = 1; i < line.size(); ++i) {
        double t0, t1;
        if (!clip_segment(line[i - 1], line[i], frame, t0, t1)) {
            if (!current.empty()) parts.push_back(std::move(current));
            // A moved-from vector has no promised content, so it is emptied before reuse.
            current.clear();
            continue;
        }
        Px const start = along(line[i - 1], line[i], t0);
        Px const end = along(line[i - 1], line[i], t1);
        // t0 above 0 means the segment enters the box from outside and begins a new part. With the
        // left edge at X = 1, (-99,5) to (101,5) gives t0 = 0.5 and starts at (1,5). Otherwise the
        // start is already the last point of current.
        if (current.empty() || t0 > 0) {
            if (!current.empty()) parts.push_back(std::move(current));
            current = {start};
        }
        current.push_back(end);
        // The line left the box within this segment, so the part ends at the crossing.
        if (t1 < 1) {
            parts.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

std::vector<Polyline> JoinTouching(std::vector<Polyline> lines) {
    std::vector<bool> used(lines.size(), false);
    std::vector<Polyline> joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (used[i] || lines[i].empty()) continue;
        used[i] = true;
        Polyline chain = std::move(lines[i]);
        bool grew = true;
        // Scans again after a success, because a new end can meet a piece passed over before:
        // chain 1-2 with pieces 3-4 and 2-3 takes 2-3 first and 3-4 on the next scan. A chain
        // found closed here is finished.
        while (grew && chain.front() != chain.back()) {
            grew = false;
            for (size_t j = i + 1; j < lines.size(); ++j) {
                if (used[j] || lines[j].empty()) continue;
                Polyline& next = lines[j];
                // In the four cases the shared point is left out of what is added, and a piece
                // lying the wrong way round is added in reverse.
                if (next.front() == chain.back()) {
                    chain.insert(chain.end(), next.begin() + 1, next.end());
                } else if (next.back() == chain.back()) {
                    chain.insert(chain.end(), next.rbegin() + 1, next.rend());
                } else if (next.back() == chain.front()) {
                    chain.insert(chain.begin(), next.begin(), next.end() - 1);
                } else if (next.front() == chain.front()) {
                    chain.insert(chain.begin(), next.rbegin(), next.rend() - 1);
                } else {
                    continue;
                }
                used[j] = true;
                grew = true;
            }
        }
        joined.push_back(std::move(chain));
    }
    return joined;
}

std::vector<size_t> ThinIndices(std::span<Px const> line, double tolerance) {
    std::vector<size_t> kept;
    if (line.size() <= 2) {
        for (size_t i = 0; i < line.size(); ++i) kept.push_back(i);
        return kept;
    }
    size_t const last = line.size() - 1;
    std::vector<bool> keep(line.size(), false);
    keep[0] = keep[last] = true;
    // With equal ends the base segment has no length, so the line is split in two. The far point
    // is kept whatever the tolerance, and so a closed line keeps at least three indices.
    if (line[0] == line[last]) {
        size_t far = 1;
        double far_d = -1;
        for (size_t i = 1; i < last; ++i) {
            double const d = std::hypot(line[i].x - line[0].x, line[i].y - line[0].y);
            if (d > far_d) {
                far_d = d;
                far = i;
            }
        }
        keep[far] = true;
        thin_span(line, 0, far, tolerance, keep);
        thin_span(line, far, last, tolerance, keep);
    } else {
        thin_span(line, 0, last, tolerance, keep);
    }
    for (size_t i = 0; i < line.size(); ++i)
        if (keep[i]) kept.push_back(i);
    return kept;
}

// Thinning comes first so that the tolerance applies to the exact positions. Neighbours are
// compared after rounding: (10.2,5) and (10.4,5) become a single (10,5).
Polyline ThinAndRound(std::span<Px const> line, double tolerance) {
    Polyline out;
    for (size_t i : ThinIndices(line, tolerance)) {
        Px const p{std::round(line[i].x), std::round(line[i].y)};
        if (out.empty() || out.back() != p) out.push_back(p);
    }
    return out;
}

double Extent(std::span<Px const> line) {
    // minmax_element gives the end iterator for an empty line, and that must not be dereferenced.
    if (line.empty()) return 0;
    auto [min_x, max_x] = std::minmax_element(line.begin(), line.end(), [](Px a, Px b) { return a.x < b.x; });
    auto [min_y, max_y] = std::minmax_element(line.begin(), line.end(), [](Px a, Px b) { return a.y < b.y; });
    return std::max(max_x->x - min_x->x, max_y->y - min_y->y);
}

}  // namespace mapconv
