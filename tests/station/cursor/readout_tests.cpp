/*
 * Checks the functions behind the cursor's read-out: the text rows, the National Grid reference,
 * and the distance and bearing between two points. The range rows and the paths come from tables
 * that feed parameterised suites, while the other tests call the functions directly with values
 * worked out beforehand. Longitudes count west as positive on input, so places east of Greenwich
 * carry a minus sign. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "station/cursor/cursor.h"

namespace {

using station::cursor::DistanceBearing;
using station::map::GeoPoint;

// ---------------------------------------------------------------- the read-out's rows

struct RangeCase {
    std::string_view name;
    float range_miles;
    bool kilometres;
    // The whole row with its leading and trailing blank, 16 characters in these cases, so a change
    // in padding fails as well as a wrong number.
    std::string_view line;
};
constexpr RangeCase RangeCases[] = {
    {"Miles128", 128, false, " Rng 128 Nmiles "},
    {"Miles8192", 8192, false, " Rng8192 Nmiles "},
    {"MilesFraction", 0.125f, false, " Rng.125 Nmiles "},
    {"MetricSmall", 2, true, " Rng   4 Kmetrs "},      // r x 2 at 4 miles and below
    {"MetricLarge", 32, true, " Rng  60 Kmetrs "},     // INT(32 x 1.875048)
};
class RangeLines : public testing::TestWithParam<RangeCase> {};
TEST_P(RangeLines, ShowTheRangeInFourCharacters) {
    EXPECT_EQ(station::cursor::RangeLine(GetParam().range_miles, GetParam().kilometres), GetParam().line);
}
// The case name becomes part of the test name, so it must be unique in the table and hold nothing
// but letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Readout, RangeLines, testing::ValuesIn(RangeCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Readout, LatitudeAndLongitudeRowsSplitDegreesFromMinutes) {
    // 0.141667 of a degree times 60 gives 8.50 minutes, hence 3908.50N. Longitude degrees are
    // padded to three digits, so 76.5 becomes 07630.00W, and both row functions cut their fields
    // from this text.
    std::string const text = station::cursor::CursorPositionText({39.141667f, 76.5f});
    EXPECT_EQ(text, "3908.50N/07630.00W");
    EXPECT_EQ(station::cursor::LatitudeLine(text), " Lat  39 08.50N");
    EXPECT_EQ(station::cursor::LongitudeLine(text), " Lon 076 30.00W");
    EXPECT_EQ(station::cursor::CursorPositionText({-33.5f, -151.25f}), "3330.00S/15115.00E");
}

// ---------------------------------------------------------------- National Grid

TEST(NationalGrid, MatchesTheSurveysWorkedExample) {
    // 52 39' 27.2531" N, 1 43' 4.5177" E: E 651409.903 m, N 313177.270 m.
    GeoPoint const p{52.0f + 39.0f / 60 + 27.2531f / 3600, -(1.0f + 43.0f / 60 + 4.5177f / 3600)};
    auto const g = station::cursor::NationalGridMetres(p);
    EXPECT_NEAR(g.easting_m, 651409.903, 2.0);    // single-precision degrees: about a metre
    EXPECT_NEAR(g.northing_m, 313177.270, 2.0);
    // The reference is rounded to 100 m, not cut: within its 100 km square the point lies at
    // 51409.9 m and 13177.3 m, giving 514 and 132 where cutting would give 131.
    EXPECT_EQ(station::cursor::NationalGridReference(p), "TG 514 132");
}

TEST(NationalGrid, LondonIsInTqAndTheEastCoastOfMarylandHasNone) {
    auto const london = station::cursor::NationalGridReference({51.5f, 0.1f});
    // The result is an optional, so the test stops here before the lines below dereference it. Ten
    // characters are two letters, a blank, three digits, a blank and three digits.
    ASSERT_TRUE(london);
    EXPECT_EQ(london->substr(0, 2), "TQ");
    EXPECT_EQ(london->size(), 10u);
    EXPECT_FALSE(station::cursor::NationalGridReference({39, 76.5f}));
    EXPECT_FALSE(station::cursor::NationalGridReference({51.5f, 8.5f}));    // west of 8 W
    EXPECT_FALSE(station::cursor::NationalGridReference({51.5f, -2.5f}));   // east of 2 E
}

TEST(NationalGrid, SouthOfTheFalseOriginStillPicksLetters) {
    // Guernsey lies south of the grid's false origin: negative northings.
    auto const g = station::cursor::NationalGridReference({49.45f, 2.55f});
    ASSERT_TRUE(g);
    EXPECT_NE((*g)[0], ' ');
    EXPECT_NE((*g)[1], ' ');
    // Positions 2 and 6 are the separating blanks. The others must be digits even with a negative
    // northing, so no minus sign may slip into the number.
    for (size_t i : {3u, 4u, 5u, 7u, 8u, 9u}) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>((*g)[i]))) << *g;
}

// ---------------------------------------------------------------- distance and bearing

// The haversine distance and the initial bearing, written here independently of the
// law-of-cosines form the plot uses (east positive inside).
struct Reference {
    double distance_nm, bearing_deg;
};
Reference haversine(GeoPoint a, GeoPoint b) {
    constexpr double r = 3.14159265358979323846 / 180;
    double const p1 = a.lat_deg * r, p2 = b.lat_deg * r;
    // Both longitudes change sign on the way to east positive: from 73.78 to 0.45 gives 73.33
    // degrees eastward. A difference past 180 needs no folding, since it is used only inside sines
    // and cosines.
    double const dl = (-b.lon_deg + a.lon_deg) * r;    // east positive
    double const h = std::pow(std::sin((p2 - p1) / 2), 2) + std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
    // The central angle in degrees times 60, as one minute of arc counts as one nautical mile.
    double const d = 2 * std::asin(std::sqrt(h)) / r * 60;
    double brg = std::atan2(std::sin(dl) * std::cos(p2), std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)) / r;
    // atan2 returns -180 to 180, while the bearings compared here run from 0 to 360.
    if (brg < 0) brg += 360;
    return {d, brg};
}

struct PathCase {
    std::string_view name;
    GeoPoint from, to;
};
constexpr PathCase PathCases[] = {
    {"ShortNorthEast", {39.0f, 76.5f}, {39.01f, 76.49f}},
    {"LongAcrossTheAtlantic", {40.64f, 73.78f}, {51.47f, 0.45f}},
    {"WestAcrossTheDateLine", {21.3f, 157.9f}, {-17.7f, -178.4f}},     // Honolulu to Fiji
    {"EastAcrossTheDateLine", {-17.7f, -178.4f}, {21.3f, 157.9f}},
    {"AcrossTheEquator", {1.3f, -103.8f}, {-6.2f, -106.8f}},          // Singapore to Jakarta
    {"SouthernHemisphere", {-33.9f, -151.2f}, {-37.8f, -145.0f}},
};
class Paths : public testing::TestWithParam<PathCase> {};
TEST_P(Paths, AgreeWithTheHaversineFormula) {
    auto const got = DistanceBearing(GetParam().from, GetParam().to);
    auto const want = haversine(GetParam().from, GetParam().to);
    // The relative tolerance takes over above 100 miles: a 3000 mile path may differ by 0.3, a
    // short one by 0.01. The bearing check does not wrap at 360, so new cases should keep away
    // from due north.
    EXPECT_NEAR(got.distance_nm, want.distance_nm, std::max(0.01, want.distance_nm * 1e-4));
    EXPECT_NEAR(got.bearing_deg, want.bearing_deg, 0.05);
}
INSTANTIATE_TEST_SUITE_P(Readout, Paths, testing::ValuesIn(PathCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(DistanceBearing, MeridianAndParallelCasesComputedByHand) {
    auto const south = DistanceBearing({39, 76.5f}, {38.5f, 76.5f});
    EXPECT_DOUBLE_EQ(south.bearing_deg, 180);
    EXPECT_NEAR(south.distance_nm, 30, 1e-4);          // 60 x the latitude difference
    auto const north = DistanceBearing({39, 76.5f}, {39.25f, 76.5f});
    EXPECT_DOUBLE_EQ(north.bearing_deg, 0);
    EXPECT_NEAR(north.distance_nm, 15, 1e-4);
    auto const west = DistanceBearing({0, 10}, {0, 11});
    EXPECT_NEAR(west.bearing_deg, 270, 1e-6);
    EXPECT_NEAR(west.distance_nm, 60, 0.01);           // a degree of the equator
    // Two equal points have no direction between them, so a bearing of exactly 0 is the agreed
    // answer.
    auto const same = DistanceBearing({45, 122}, {45, 122});
    EXPECT_EQ(same.distance_nm, 0);
    EXPECT_EQ(same.bearing_deg, 0);
}

TEST(DistanceBearing, APoleOrTheAntipodeGivesNumbers) {
    // At a pole or between opposite points the bearing is not well defined, and rounding can push
    // a cosine just outside -1 to 1, where acos gives NaN. Only finite results are demanded, not
    // particular ones.
    for (auto [a, b] : {std::pair<GeoPoint, GeoPoint>{{90, 0}, {45, 10}}, {{10, 20}, {-10, -160}}, {{-90, 5}, {0, 0}}}) {
        auto const r = DistanceBearing(a, b);
        EXPECT_TRUE(std::isfinite(r.distance_nm));
        EXPECT_TRUE(std::isfinite(r.bearing_deg));
    }
}

}  // namespace
