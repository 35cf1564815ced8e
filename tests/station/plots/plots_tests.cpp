/*
 * Checks the map overlays by drawing them on an in-memory screen and probing pixels, text rows and
 * returned numbers. The fixture ties a screen, view, projection and settings to one plotter; a
 * test sets the range, changes the cursor or settings, calls a drawing method and reads the result
 * back. Expected positions mostly go through the same projection the plotter is given, so they
 * follow the range. Longitudes here are positive to the west, so a smaller longitude lies further
 * right. The formula, text and chart-line helpers are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fixed_record.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "station/plots/plots.h"
#include "station/symbols/lob.h"

namespace {

using station::map::GeoPoint;
using station::plots::Plots;

// A view at 45 N 123 W and the plots over a blank screen, with the test's CAP charts.
class PlotRig : public testing::Test {
protected:
    PlotRig() { SetRange(128); }
    // Puts the cursor back at the centre, so a test that needs another cursor must set it after
    // this call. The projection is updated last because it is computed from the view. Pixels
    // already drawn stay.
    void SetRange(float range) {
        station::map::SetView(view, 45, 123, range);
        view.cursor = view.Centre();
        projection.Update(view);
    }
    std::string Row(int r) const { return std::string(common::TrimRight(screen.TextRow(r, 0))); }
    // Columns and rows where a colour runs across most of the screen.
    std::vector<int> Columns(uint8_t colour) const {
        // A column counts when more than 250 of its 280 sampled pixels match, so text or crossing
        // lines may break it, but a dotted line is not reported.
        std::vector<int> out;
        for (int x = 0; x < 640; ++x) {
            int n = 0;
            for (int y = 60; y < 340; ++y) n += screen.PointAt({x, y}) == colour;
            if (n > 250) out.push_back(x);
        }
        return out;
    }
    std::vector<int> Rows(uint8_t colour) const {
        std::vector<int> out;
        // The same idea across 510 pixels, of which more than 450 must match.
        for (int y = 60; y < 350; ++y) {
            int n = 0;
            for (int x = 130; x < 640; ++x) n += screen.PointAt({x, y}) == colour;
            if (n > 450) out.push_back(y);
        }
        return out;
    }
    // The latitude is fixed at 45, the view's centre, so the x is exact on that parallel; YOf
    // likewise fixes the longitude at 123.
    int XOf(float lon) const { return station::map::ToPixel(projection.Linear({45, lon})).x; }
    int YOf(float lat) const { return station::map::ToPixel(projection.Linear({lat, 123})).y; }

    platform::Screen screen;
    station::map::View view;
    station::map::Projection projection;
    station::Settings settings;
    platform::Home home{TEST_DATA_DIR};
    // Declared last because members are built in declaration order and this one takes the five
    // above. Tests change the view and settings afterwards and expect the next drawing call to
    // follow.
    Plots plots{screen, view, projection, settings, home};
};

// ---------------------------------------------------------------- range rings

TEST_F(PlotRig, RingsLandWhereTheProjectionPutsTheirDistance) {
    for (float range : {8.0f, 32.0f}) {
        SetRange(range);
        // Radii come outermost first: the full range, then three quarters, half and a quarter of
        // it.
        std::array<float, 4> const radii = station::plots::RingRadii_px(range, projection.PpdY());
        std::array<float, 4> const miles = {range, range * 3 / 4, range / 2, range / 4};
        for (size_t i = 0; i < 4; ++i) {
            // The point that many statute miles due east of the centre.
            GeoPoint const east = station::symbols::BearingEnd(view.Centre(), 90, miles[i] / 1.1508f, 45);
            // Column 320 is the screen centre, so this is the pixel distance east. Dividing by
            // 1.1508 turned statute miles into nautical ones: 32 becomes about 27.8. The rings may
            // differ from it by 1.5 percent.
            float const x = projection.Linear(east).x - 320;
            EXPECT_NEAR(radii[i], x, x * 0.015f) << range << " " << miles[i];
        }
    }
}

TEST_F(PlotRig, RangeRingsAreDrawnAroundTheCentreWithTheBearingToTheCursor) {
    view.cursor = {45, 123.5f};                       // due west, same latitude
    plots.RangeRings();
    float const r = station::plots::RingRadii_px(128, projection.PpdY())[0];
    EXPECT_EQ(screen.PointAt({320 + static_cast<int>(std::lround(r)), 175}), platform::White);
    EXPECT_EQ(Row(4).substr(0, 9), " B/R 270 ");
    EXPECT_EQ(Row(4), " B/R 270 24 mi");           // 0.5 degree west at 45 N: 21.2 nm, 24.4 mi
    EXPECT_EQ(screen.PointAt({123, 50}), platform::LightBlue);
    settings.kilometres = station::On;
    view.cursor = {44, 123};                          // due south, one degree
    plots.RangeRings();
    EXPECT_EQ(Row(4), " B/R 180 111 km");          // 60 nm = 69.05 mi = 111.1 km
}

// Both numbers are cut, not rounded: 10 nm is 11.5 mi and shows 11, and 359.99 shows 359, so the
// bearing does not become 360.
TEST(BearingRange, ReadOutRowForm) {
    EXPECT_EQ(station::plots::BearingRangeLine(7.9, 10, false), " B/R 007 11 mi");
    EXPECT_EQ(station::plots::BearingRangeLine(359.99, 0.2, false), " B/R 359 0 mi");
}

// ---------------------------------------------------------------- Maidenhead

TEST_F(PlotRig, GridSquareLinesAtEvenLongitudesAndWholeLatitudes) {
    plots.Maidenhead();
    std::vector<int> const want_x = {XOf(124), XOf(122), XOf(120)};
    for (int x : want_x) EXPECT_EQ(screen.PointAt({x, 200}), platform::Blue) << x;
    // The reverse check: a full-height blue column must be an expected meridian. 126 and 118 are
    // allowed but not required.
    std::vector<int> const cols = Columns(platform::Blue);
    for (int x : cols) {
        bool const expected = std::find(want_x.begin(), want_x.end(), x) != want_x.end() || x == XOf(126) ||
                              x == XOf(118);
        EXPECT_TRUE(expected) << x;
    }
    for (float lat : {44.0f, 45.0f, 46.0f}) EXPECT_EQ(screen.PointAt({500, YOf(lat)}), platform::Blue) << lat;
    // 123 W is 57 degrees east of 180 W: 2 fields of 20 (C), 8 squares of 2, and 1 degree left,
    // which is 12 steps of 5 minutes (m). 45 N is 135 from the south pole: N, 5, a.
    EXPECT_EQ(Row(4), " Grid-SQ CN85ma");
    EXPECT_EQ(screen.PointAt({123, 50}), platform::LightGreen);
}

// 512 still gives squares of 2 by 1 degrees and 600 gives fields of 20 by 10, so the switch lies
// between them.
TEST(MaidenheadStep, FieldsFromSixHundredMiles) {
    EXPECT_EQ(station::plots::MaidenheadStep(600).lon_deg, 20);
    EXPECT_EQ(station::plots::MaidenheadStep(600).lat_deg, 10);
    EXPECT_EQ(station::plots::MaidenheadStep(512).lon_deg, 2);
    EXPECT_EQ(station::plots::MaidenheadStep(512).lat_deg, 1);
}

// ---------------------------------------------------------------- PHG

struct PhgCase {
    std::string_view name, phg;
    float power, height, gain, direction, range;
};
// For PHG5132 power is 5 squared, height 10 x 2^1, gain 10^(3/10) and direction 2 x 45. Range is
// sqrt(2 x height x sqrt(power / 10 x gain / 2)), here sqrt(40 x 1.58) = 7.95. A power digit of 0
// counts as 0.8 W, and DFS uses 10 W whatever its first digit.
constexpr PhgCase PhgCases[] = {
    {"Phg5132", "PHG5132", 25, 20, 1.9953f, 90, 7.95f},
    {"Phg0000", "PHG0000", 0.8f, 10, 1, 0, 2.0f},
    {"Phg9990", "PHG9990", 81, 5120, 7.943f, 0, 241.0f},
    {"Dfs2130", "DFS2130", 10, 20, 1.995f, 0, 6.32f},
};
class PhgRanges : public testing::TestWithParam<PhgCase> {};
TEST_P(PhgRanges, FollowTheFormula) {
    auto const v = station::plots::PhgRange(GetParam().phg, false);
    // Stops the case here, since the lines below dereference the result.
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->power_w, GetParam().power, 1e-3);
    EXPECT_NEAR(v->height_ft, GetParam().height, 1e-3);
    EXPECT_NEAR(v->gain, GetParam().gain, 1e-3);
    EXPECT_NEAR(v->direction_deg, GetParam().direction, 1e-3);
    EXPECT_NEAR(v->range_miles, GetParam().range, 0.01f);
}
INSTANTIATE_TEST_SUITE_P(Plots, PhgRanges, testing::ValuesIn(PhgCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(PhgRange, NotDigitsGiveNothingAndTheProbabilityPlotWeakensDfs) {
    EXPECT_FALSE(station::plots::PhgRange("PHG5x32", false));
    EXPECT_FALSE(station::plots::PhgRange("PHG", false));
    EXPECT_NEAR(station::plots::PhgRange("DFS2130", true)->power_w, 2.5f, 1e-4);   // 10 / s^2
    EXPECT_NEAR(station::plots::PhgRange("DFS0130", true)->power_w, 10, 1e-4);     // s = 0 would divide by 0
}

TEST_F(PlotRig, APhgCircleHasItsRangeAsRadiusAndMovesTowardItsDirection) {
    SetRange(32);
    plots.range_circle_mode = station::plots::PhgCircles;
    station::symbols::RangeCircleEntry entry;
    entry.phg = "PHG5132";
    entry.position = view.Centre();
    entry.at = {320, 175};
    entry.colour = platform::LightGreen;
    EXPECT_NEAR(plots.RangeCircle(entry), 7.95f, 0.01f);
    // Moved R / 3 (2.65 minutes of arc) east: the circle's west edge lies R x ppdY / 51
    // west of that centre.
    GeoPoint const moved = station::symbols::BearingEnd(view.Centre(), 90, 7.95f / 3, 45);
    float const cx = projection.Linear(moved).x;
    // Moving east lowers the longitude. 2.65 minutes of arc widen by 1 / cos 45 to about 0.0625
    // degrees.
    EXPECT_NEAR(view.Centre().lon_deg - moved.lon_deg, 2.65f / 60 / std::cos(45 * 3.14159f / 180), 0.002f);
    int const radius = static_cast<int>(std::lround(7.95f * projection.PpdY() / 51));
    EXPECT_EQ(screen.PointAt({static_cast<int>(std::lround(cx)) + radius, 175}), platform::LightGreen);
    // An unmoved circle would pass through this pixel, so black here proves the shift.
    EXPECT_EQ(screen.PointAt({320 + radius, 175}), platform::Black);
    plots.Reset();
    // After the reset the same entry gives range 0, as circles are no longer selected.
    EXPECT_EQ(plots.RangeCircle(entry), 0);
}

// ---------------------------------------------------------------- CAP grid

TEST(CapLines, ColumnsOfTheChartFile) {
    auto const c = station::plots::ReadCapLine("PDX    46.00 124.0 16 08");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "PDX   ");
    EXPECT_FLOAT_EQ(c->lat_deg, 46);
    EXPECT_FLOAT_EQ(c->lon_deg, 124);
    EXPECT_EQ(c->columns, 16);
    EXPECT_EQ(c->rows, 8);
    EXPECT_FALSE(station::plots::ReadCapLine("PDX 46"));
    // Cells are quarter degrees numbered from 1 at the north-west corner, eastward and then south.
    // 45.7 N is in the second row, hence 17; 44.1 N 120.1 W is row 7, column 15 counted from 0: 7
    // x 16 + 15 + 1 = 128. Outside the chart the answer is 0.
    EXPECT_EQ(station::plots::CapCell(*c, {45.9f, 123.9f}), 1);
    EXPECT_EQ(station::plots::CapCell(*c, {45.9f, 120.1f}), 16);
    EXPECT_EQ(station::plots::CapCell(*c, {45.7f, 123.9f}), 17);
    EXPECT_EQ(station::plots::CapCell(*c, {44.1f, 120.1f}), 128);
    EXPECT_EQ(station::plots::CapCell(*c, {46.1f, 123.9f}), 0);
}

TEST_F(PlotRig, CapGridLinesByRange) {
    std::vector<std::string> texts;
    // Collects the labels as strings instead of reading them from pixels; the list must outlive
    // the drawing calls below.
    plots.hooks.map_text = [&texts](station::map::ScreenPoint, std::string_view text, int) {
        texts.emplace_back(text);
    };
    SetRange(32);
    plots.CapGrid();
    EXPECT_EQ(plots.CapCount(), 2);
    EXPECT_EQ(screen.PointAt({XOf(123.25f), 300}), platform::Yellow);   // quarter degrees solid
    EXPECT_EQ(screen.PointAt({XOf(123.125f), 300}), platform::Black);   // no eighths above 16
    EXPECT_EQ(texts.size(), 128u);                                       // PDX's cells, numbered
    EXPECT_EQ(texts.front(), "  1");
    EXPECT_EQ(texts.back(), "128");
    // Changing the range erases nothing, so old lines and labels must go before the next drawing.
    screen.Clear();
    texts.clear();
    SetRange(8);
    plots.CapGrid();
    int dotted = 0;
    // Counts yellow pixels over all 350 rows: a missing line would fall below the lower bound and
    // a solid one pass the upper.
    for (int y = 0; y < 350; ++y) dotted += screen.PointAt({XOf(123.125f), y}) == platform::Yellow;
    EXPECT_GT(dotted, 40);                                               // the eighths dotted
    EXPECT_LT(dotted, 150);
    screen.Clear();
    texts.clear();
    SetRange(128);
    plots.CapGrid();
    // Two charts have at most four vertical sides, and chart names replace the cell numbers at
    // this range.
    EXPECT_TRUE(Columns(platform::Yellow).size() <= 4u);                 // chart boxes only
    EXPECT_EQ(texts, (std::vector<std::string>{"PDX   ", "KLM   "}));
}

}  // namespace
