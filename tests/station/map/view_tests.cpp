/*
 * Checks the rules for the part of the earth the map shows: limits and rounding of the range,
 * zooming, the view at start-up, saved views and a view that covers given stations. A view can
 * come from the settings, from the map list's default or from positions, and the tests fix which
 * source wins when one is empty or damaged. Ranges are powers of two throughout; a given range is
 * rounded down, while a range meant to cover stations must be large enough to hold them.
 */
#include "station/map/view.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace station::map {
namespace {

struct ClampCase {
    char const* name;
    float range, scale, clamped;
};
// The scale decides the lower limit, 0.125 at 1800 pixels per degree and 0.03125 at 2400. Too
// large a number is cut to 8192, but infinity counts as damage and goes to the lower limit, as
// zero and NaN do.
const ClampCase ClampCases[] = {
    {"PgUpAtTheLargestStays", 8192 * 2, 1800, 8192},
    {"PgDnAtFineOnAnOrdinaryMapStays", 0.125f * 0.5f, 1800, 0.125f},
    {"PgDnAtFineOnADetailedMapGoesOn", 0.125f * 0.5f, 2400, 0.0625f},
    {"NothingBelowTheSmallest", 0.03125f * 0.5f, 2400, 0.03125f},
    {"InsideIsKept", 32, 240, 32},
    {"ZeroFromADamagedFile", 0, 240, 0.125f},
    {"Negative", -8, 2400, 0.03125f},
    {"NotANumber", NAN, 240, 0.125f},
    {"Infinite", INFINITY, 240, 0.125f},
};
class RangeClamp : public testing::TestWithParam<ClampCase> {};
TEST_P(RangeClamp, KeepsTheRangeUsable) {
    EXPECT_EQ(ClampRange(GetParam().range, GetParam().scale), GetParam().clamped);
}
INSTANTIATE_TEST_SUITE_P(View, RangeClamp, testing::ValuesIn(ClampCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Zoom, CentresOnTheCursorAndScalesTheRange) {
    View view;
    SetView(view, 39, 76.5, 32);
    view.cursor = {39.2f, 76.1f};
    ZoomAtCursor(view, 0.5f);
    EXPECT_EQ(view.Centre(), (GeoPoint{39.2f, 76.1f}));
    EXPECT_EQ(view.range_miles, 16);
    // The factor multiplies the range left by the zoom before: 16 * 8 = 128.
    ZoomAtCursor(view, 8);
    EXPECT_EQ(view.range_miles, 128);
}

TEST(SetView, RoundsTheRangeDownToAPowerOfTwo) {
    View view;
    SetView(view, 39, 76.5, 100);
    EXPECT_EQ(view.range_miles, 64);
    SetView(view, 39, 76.5, 0);                       // not a range: the old one stays
    EXPECT_EQ(view.range_miles, 64);
}

// ---------------------------------------------------------------- start-up and End

const SavedView ListDefault{39.5f, 77.0f, 256};

TEST(StartView, TakesTheConfiguredView) {
    Settings s;
    s.map_lat_deg = 45.2f;
    s.map_lon_deg = 122.85f;
    s.map_range_miles = 100;
    View view = StartView(s, ListDefault);
    EXPECT_EQ(view.Centre(), (GeoPoint{45.2f, 122.85f}));
    EXPECT_EQ(view.range_miles, 64);
    // At start-up the cursor sits on the centre, unlike in ConfiguredView, which leaves it where
    // it was.
    EXPECT_EQ(view.cursor, view.Centre());
    EXPECT_FALSE(view.perspective);
}

TEST(StartView, WithoutAConfiguredCentreTakesTheListDefault) {
    // Without a centre the settings' range is dropped as well: the list's 256 is taken, not 8192.
    Settings s;
    s.map_range_miles = 8192;                         // as the first-time setup leaves it
    View view = StartView(s, ListDefault);
    EXPECT_EQ(view.Centre(), (GeoPoint{39.5f, 77.0f}));
    EXPECT_EQ(view.range_miles, 256);
}

TEST(StartView, DamagedRangeTakesTheListDefaultRange) {
    Settings s;
    s.map_lat_deg = 45.2f;
    s.map_lon_deg = 122.85f;
    for (float range : {0.0f, -3.0f, NAN}) {
        s.map_range_miles = range;
        EXPECT_EQ(StartView(s, ListDefault).range_miles, 256) << range;
        // An empty default offers no range either, so the largest one is the last resort.
        EXPECT_EQ(StartView(s, SavedView{}).range_miles, LargestRange) << range;
    }
}

TEST(ConfiguredView, KeepsCursorAndPerspective) {
    Settings s;
    s.map_lat_deg = 45.2f;
    s.map_lon_deg = 122.85f;
    s.map_range_miles = 32;
    View view;
    SetView(view, 39, 76.5, 512);
    view.perspective = true;
    view.cursor = {39.1f, 76.4f};
    // Centre and range come from the settings, while cursor and tilt belong to the running view
    // and must survive.
    ConfiguredView(view, s, ListDefault);
    EXPECT_EQ(view.Centre(), (GeoPoint{45.2f, 122.85f}));
    EXPECT_EQ(view.range_miles, 32);
    EXPECT_TRUE(view.perspective);
    EXPECT_EQ(view.cursor, (GeoPoint{39.1f, 76.4f}));
}

// ---------------------------------------------------------------- saved views

TEST(SavedViews, SaveUnderThreeFiveSevenNine) {
    Settings s;
    View view;
    SetView(view, 39, 76.5, 16);
    EXPECT_TRUE(SaveView('7', view, s));
    // The keys 3, 5, 7 and 9 fill four places in order, so 7 goes to index 2.
    EXPECT_EQ(s.saved_views[2].lat_deg, 39);
    EXPECT_EQ(s.saved_views[2].lon_deg, 76.5f);
    EXPECT_EQ(s.saved_views[2].range_miles, 16);
    // Key 1 can be recalled but not saved, because it stands for the list's default view.
    for (char key : {'1', '2', '4', 'X', '\0'}) EXPECT_FALSE(SaveView(key, view, s)) << key;
    auto recalled = RecallView('7', s, ListDefault);
    ASSERT_TRUE(recalled);
    EXPECT_EQ(recalled->range_miles, 16);
}

TEST(SavedViews, OneIsTheListDefaultAndEmptySlotsRecallNothing) {
    Settings s;
    auto one = RecallView('1', s, ListDefault);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->lat_deg, 39.5f);
    EXPECT_FALSE(RecallView('3', s, ListDefault));    // latitude 0: empty
    // Key 1 follows the same rule as the others: a default without a position recalls nothing.
    EXPECT_FALSE(RecallView('1', s, SavedView{}));
    EXPECT_FALSE(RecallView('2', s, ListDefault));
    EXPECT_TRUE(IsViewKey('9'));
    EXPECT_FALSE(IsViewKey('8'));
}

// ---------------------------------------------------------------- covering the stations

TEST(CoverPositions, OneDegreeSpreadGivesRange32) {
    std::vector<GeoPoint> p{{39, 76}, {40, 77}, {39.5f, 76.5f}};
    auto v = CoverPositions(p);
    ASSERT_TRUE(v);
    // The centre is the middle of the spread, (39 + 40) / 2 = 39.5 and (76 + 77) / 2 = 76.5.
    EXPECT_EQ(v->range_miles, 32);
    EXPECT_EQ(v->lat_deg, 39.5f);
    EXPECT_EQ(v->lon_deg, 76.5f);
}

TEST(CoverPositions, WideSpreadInLongitudeUsesTheLongitudeRule) {
    std::vector<GeoPoint> p{{39, 70}, {39.2f, 80}};   // o = 5: b = 181
    auto v = CoverPositions(p);
    ASSERT_TRUE(v);
    // 181 goes up to the next power of two; rounding down to 128 would leave the outer stations
    // off the picture.
    EXPECT_EQ(v->range_miles, 256);
    EXPECT_EQ(v->lon_deg, 75);
}

TEST(CoverPositions, ASingleStationGetsRangeTwo) {
    std::vector<GeoPoint> p{{39, 76.5f}};
    // One station has no spread, so the range comes from a lower bound and not from the distance.
    EXPECT_EQ(CoverPositions(p)->range_miles, 2);
}

TEST(CoverPositions, NothingToCoverWithoutPositions) {
    // A zero in either coordinate marks a station without a position, so none of these three
    // counts.
    std::vector<GeoPoint> p{{0, 76}, {39, 0}, {0, 0}};
    EXPECT_FALSE(CoverPositions(p));
    EXPECT_FALSE(CoverPositions({}));
}

TEST(CoverPositions, SouthernAndEasternStations) {
    // Both coordinates are negative, so a search for the largest value that started at 0 would
    // keep the 0. The spread is one degree each way, as in the first case, and gives the same
    // range of 32.
    std::vector<GeoPoint> p{{-33.9f, -151.2f}, {-34.9f, -150.2f}};   // Sydney area: east negative
    auto v = CoverPositions(p);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->lat_deg, -34.4f, 1e-4f);
    EXPECT_NEAR(v->lon_deg, -150.7f, 1e-4f);
    EXPECT_EQ(v->range_miles, 32);
}

}  // namespace
}  // namespace station::map
