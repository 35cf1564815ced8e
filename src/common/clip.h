#pragma once

#include <algorithm>

namespace common {

struct ClipBox {
    double min_x, max_x, min_y, max_y;   // edges inclusive
};

// Liang-Barsky: the part of the segment from (x0, y0) to (x1, y1) that lies inside
// the box, as parameters t0 <= t1 of (x0, y0) + t ((x1, y1) - (x0, y0)); false when
// none of it is inside.
inline bool ClipSegment(double x0, double y0, double x1, double y1, ClipBox const& box, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    double const dx = x1 - x0;
    double const dy = y1 - y0;
    double const p[4] = {-dx, dx, -dy, dy};
    double const q[4] = {x0 - box.min_x, box.max_x - x0, y0 - box.min_y, box.max_y - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double const t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace common
