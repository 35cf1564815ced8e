/*
 * Checks the way from latitude and longitude to screen pixels and back, with flat and tilted views
 * and for points stored in a map's own grid. A Projection is made for a screen geometry and takes
 * its centre and range from a view through Update; Xval and Yval then place coordinates, Place
 * adds the tilt, and MapPointTransform builds a direct path for a map's points. Longitudes count
 * west as positive, so a larger one lies further left. Damaged ranges, scales and huge coordinates
 * are fed in as well, since results end up as integer pixels.
 */
#include "station/map/projection.h"

#include <cmath>

#include <gtest/gtest.h>

namespace station::map {
namespace {

View MakeView(float lat, float lon, float range, bool perspective = false) {
    View view;
    view.centre_lat_deg = lat;
    view.centre_lon_deg = lon;
    view.range_miles = range;
    view.perspective = perspective;
    return view;
}

// The view most tests share: its centre lands on x 320, y 175 on the 350-line screen, and at range
// 32 a degree of latitude is 312.5 pixels high.
Projection Baltimore(ScreenGeometry geometry = Geometry350) {
    Projection p(geometry);
    p.Update(MakeView(39, 76.5, 32));
    return p;
}

TEST(Projection, PointNorthOfCentreOnTheRange32View) {
    Projection p = Baltimore();
    // 0.1 degree north is 31.25 pixels, and 175 - 31.25 = 143.75, which rounds to pixel 144.
    EXPECT_NEAR(p.Yval(39.1f), 143.75f, 0.001f);
    EXPECT_FLOAT_EQ(p.Xval(76.5f), 320);
    EXPECT_EQ(ToPixel({p.Xval(76.5f), p.Yval(39.1f)}), (platform::Point{320, 144}));
}

TEST(Projection, EastIsRightAndNorthIsUp) {
    Projection p = Baltimore();
    EXPECT_GT(p.Xval(76.4f), 320);      // smaller west longitude: further east
    EXPECT_LT(p.Xval(76.6f), 320);
    EXPECT_GT(p.Yval(38.9f), 175);
    // A degree of longitude is 480/350 x cos(39) times a degree of latitude.
    EXPECT_NEAR(p.Xval(75.5f) - 320, 312.5f * 1.3714286f * std::cos(39 / 57.296f), 0.01f);
}

TEST(Projection, PointsThreeRangesAwayAreFarOff) {
    Projection p = Baltimore();
    // The offset is 96 degrees, three times the number of the range. Such points get a fixed value
    // that keeps the side they lie on, so lines towards them still leave the screen in the right
    // direction.
    EXPECT_EQ(p.Xval(76.5f - 3 * 32), FarOff);
    EXPECT_EQ(p.Xval(76.5f + 3 * 32), -FarOff);
    EXPECT_EQ(p.Yval(39.0f - 3 * 32), FarOff);
    EXPECT_EQ(p.Yval(39.0f + 3 * 32), -FarOff);
}

TEST(Projection, TwoHundredLineScreenSqueezesVertically) {
    Projection p = Baltimore(Geometry200);
    // The centre line is 100 here, and the height shrinks by 200 / 350 = 0.5714286.
    EXPECT_NEAR(p.Yval(39.1f), 100 - 31.25f * 0.5714286f, 0.001f);
    EXPECT_FLOAT_EQ(p.Xval(76.5f), 320);
}

TEST(Projection, UnprojectUndoesTheScale) {
    Projection p = Baltimore();
    GeoPoint g = p.Unproject(p.Xval(76.2f), p.Yval(39.3f));
    EXPECT_NEAR(g.lat_deg, 39.3f, 1e-4f);
    EXPECT_NEAR(g.lon_deg, 76.2f, 1e-4f);
}

TEST(Projection, DamagedRangeGivesFiniteResults) {
    // Dividing by a zero range would give infinity, and a NaN would spread through each result.
    // The smallest range is used instead, and the points lie 0.01 degree from the centre.
    for (float range : {0.0f, -4.0f, NAN}) {
        Projection p;
        p.Update(MakeView(39, 76.5, range));
        EXPECT_TRUE(std::isfinite(p.Xval(76.49f))) << range;
        EXPECT_TRUE(std::isfinite(p.Yval(38.99f))) << range;
        EXPECT_EQ(p.Range(), SmallestRange);
    }
}

// ---------------------------------------------------------------- perspective

struct PerspCase {
    char const* name;
    ScreenGeometry geometry;
    ScreenPoint in, out;
};
// For 350 lines the expected values follow y' = 175 + 61250 / (700 - y), with the distance from x
// 320 scaled by 350 / (700 - y). At y 0 that gives 262.5 and half the width, so x 0 becomes 160.
// At y 350 nothing moves. Holding y at 360 keeps the divisor well away from zero, and far north
// the result nears 175. On 200 lines the heights are squeezed: 262.5 * 200 / 350 = 150.
const PerspCase PerspCases[] = {
    {"BottomLeftStays", Geometry350, {0, 350}, {0, 350}},
    {"BottomRightStays", Geometry350, {639, 350}, {639, 350}},
    {"BottomMiddleStays", Geometry350, {200, 350}, {200, 350}},
    {"TopCentreComesDown", Geometry350, {320, 0}, {320, 262.5f}},
    {"TopLeftNarrowsToHalf", Geometry350, {0, 0}, {160, 262.5f}},
    {"TopRightNarrowsToHalf", Geometry350, {640, 0}, {480, 262.5f}},
    {"BelowTheScreenHeldAt360", Geometry350, {320, 5000}, {320, 61250.0f / 340 + 175}},
    {"FarNorthReachesTheHorizon", Geometry350, {320, -1e7f}, {320, 175}},
    {"SqueezedBottomStays", Geometry200, {100, 200}, {100, 200}},
    {"SqueezedTopCentre", Geometry200, {320, 0}, {320, 150}},
};
class Perspective : public testing::TestWithParam<PerspCase> {};
TEST_P(Perspective, MovesPointsAsTheTiltedPlane) {
    Projection p(GetParam().geometry);
    ScreenPoint out = p.Persp(GetParam().in);
    EXPECT_NEAR(out.x, GetParam().out.x, 0.01f);
    EXPECT_NEAR(out.y, GetParam().out.y, 0.01f);
}
INSTANTIATE_TEST_SUITE_P(Persp, Perspective, testing::ValuesIn(PerspCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Projection, PlaceAppliesPerspectiveOnlyWhenTheViewHasIt) {
    Projection p;
    p.Update(MakeView(39, 76.5, 32, true));
    ScreenPoint top = p.Place({39.56f, 76.5f});       // 175 px north: the top edge
    EXPECT_NEAR(top.x, 320, 0.01f);
    EXPECT_NEAR(top.y, 262.5f, 0.1f);
    p.Update(MakeView(39, 76.5, 32, false));
    // Without the tilt the same point stays on the top edge: 175 - 0.56 * 312.5 = 0.
    EXPECT_NEAR(p.Place({39.56f, 76.5f}).y, 0, 0.1f);
}

// ---------------------------------------------------------------- map points

TEST(MapPoints, LandWhereTheirLatitudeAndLongitudeProject) {
    formats::SlotMap map;
    map.origin_lat_deg = 40;
    map.origin_lon_deg = 77;
    map.scale_ppd = 240;
    Projection p = Baltimore();
    auto t = MapPointTransform(p, map);
    ASSERT_TRUE(t);
    ScreenPoint s = t->At({120, 60});                 // 0.5 deg east, 0.25 deg south of the origin
    EXPECT_NEAR(s.x, p.Xval(76.5f), 0.01f);
    EXPECT_NEAR(s.y, p.Yval(39.75f), 0.01f);
}

TEST(MapPoints, AnOriginBeyondTwiceTheRangeStillPlacesTheMap) {
    formats::SlotMap map;
    map.origin_lat_deg = 42;
    map.origin_lon_deg = 82;                          // 5.5 deg west of the centre
    map.scale_ppd = 240;
    Projection p;
    // The origin lies 5.5 degrees away at range 2. If the transform started from a held far-off
    // value, each point of the map would be misplaced.
    p.Update(MakeView(39, 76.5, 2));
    auto t = MapPointTransform(p, map);
    ASSERT_TRUE(t);
    // 1320 / 240 = 5.5 degrees east and 720 / 240 = 3 south. A degree is 5000 pixels high at this
    // range, so half a pixel is a tight bound.
    ScreenPoint s = t->At({1320, 720});               // 76.5 W, 39 N: the view centre
    EXPECT_NEAR(s.x, 320, 0.5f);
    EXPECT_NEAR(s.y, 175, 0.5f);
}

TEST(MapPoints, ScaleThatIsNotPositiveCannotBePlaced) {
    formats::SlotMap map;
    Projection p = Baltimore();
    // Positive scales are refused too when they are absurdly large or small, as 1e30 and 0.001 are
    // here.
    for (float scale : {0.0f, -240.0f, NAN, 1e30f, 0.001f}) {
        map.scale_ppd = scale;
        EXPECT_FALSE(MapPointTransform(p, map)) << scale;
    }
    // Nor an origin off the globe: its points would land nowhere on the earth.
    map.scale_ppd = 240;
    map.origin_lat_deg = 500;
    EXPECT_FALSE(MapPointTransform(p, map));
}

TEST(ToPixel, RoundsAndHoldsHugeValues) {
    EXPECT_EQ(ToPixel({143.75f, 0.5f}), (platform::Point{144, 0}));
    EXPECT_EQ(ToPixel({1.5f, 2.5f}), (platform::Point{2, 2}));      // half to even, as the graphics calls
    // Converting a float outside the range of int is undefined in C++, so huge values must be held
    // before the conversion, and NaN becomes 0.
    platform::Point far = ToPixel({1e20f, -1e20f});
    EXPECT_GT(far.x, 1000000);
    EXPECT_LT(far.y, -1000000);
    EXPECT_EQ(ToPixel({NAN, 3}).x, 0);
}

// Halves go to the even neighbour on both sides of zero, right up to the size where
// floats hold no fraction, and past it whole values stay as they are.
TEST(ToPixel, RoundsEveryHalfToEvenAtAnySize) {
    struct Case { float v; int pixel; };
    // Just below a half is the trap for adding 0.5 and cutting off: 0.49999997 + 0.5 rounds to 1
    // as a float. From 8388608 on, floats have no fraction, so adding a half there could shift a
    // whole number. The last case shows the limit: 3e9 is held at 1000000000.
    Case const cases[] = {
        {0.5f, 0}, {-0.5f, 0}, {-0.0f, 0}, {1.5f, 2}, {-1.5f, -2}, {-2.5f, -2}, {639.5f, 640}, {-0.49999997f, 0},
        {0.50000006f, 1}, {349.49997f, 349}, {4194302.5f, 4194302}, {8388607.5f, 8388608},
        {-8388607.5f, -8388608}, {8388607.0f, 8388607}, {8388609.0f, 8388609}, {16777218.0f, 16777218},
        {-123456792.0f, -123456792}, {1e9f, 1000000000}, {-1e9f, -1000000000}, {3e9f, 1000000000},
    };
    for (Case c : cases) {
        EXPECT_EQ(ToPixel({c.v, 0}).x, c.pixel) << c.v;
        EXPECT_EQ(ToPixel({0, c.v}).y, c.pixel) << c.v;
    }
}

}  // namespace
}  // namespace station::map
