/*
 * Checks that clipping a segment to a square box reports whether any part lies inside and, if so,
 * between which fractions of its length.
 */
#include "common/clip.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

constexpr common::ClipBox Box{0, 10, 0, 10};

// The fractions run from the first end (0) to the second (1): from x -5 to 15 the segment is 20
// long, so it enters at 5/20 = 0.25 and leaves at 15/20 = 0.75.
struct ClipCase {
    std::string_view name;
    double x0, y0, x1, y1;
    bool inside;
    double t0, t1;   // when inside
};
constexpr ClipCase ClipCases[] = {
    {"WhollyInside", 2, 2, 8, 8, true, 0, 1},
    {"EntersFromTheLeft", -10, 5, 10, 5, true, 0.5, 1},
    {"CrossesBothSides", -5, 5, 15, 5, true, 0.25, 0.75},
    {"LeavesAtTheTop", 5, 5, 5, 15, true, 0, 0.5},
    {"EndsOnTheEdge", 5, 5, 10, 5, true, 0, 1},
    {"PassesBesideTheBox", -5, -1, 15, -1, false, 0, 0},
    {"CrossesTheCornerOutside", -5, 4, 4, -5, false, 0, 0},
    {"PointInside", 3, 3, 3, 3, true, 0, 1},
    {"PointOutside", 11, 3, 11, 3, false, 0, 0},
};

class ClipSegments : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipSegments, KeepThePartInsideTheBox) {
    ClipCase const& c = GetParam();
    // Starting outside 0 to 1 makes a result that was never written fail the comparison.
    double t0 = -1, t1 = -1;
    ASSERT_EQ(common::ClipSegment(c.x0, c.y0, c.x1, c.y1, Box, t0, t1), c.inside);
    if (!c.inside) return;
    EXPECT_DOUBLE_EQ(t0, c.t0);
    EXPECT_DOUBLE_EQ(t1, c.t1);
}

INSTANTIATE_TEST_SUITE_P(Clip, ClipSegments, testing::ValuesIn(ClipCases),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
