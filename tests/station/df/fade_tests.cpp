/*
 * Checks how fade points are named and written as station records, and how the plot pairs them. A
 * name carries a pass letter and a point digit; points that share the letter are expected to be
 * joined and bisected, others left alone. The plot tests put records straight into the station
 * table, draw through a flat projection and read back single pixels, so the expected columns can
 * be worked out by hand.
 */
#include <gtest/gtest.h>

#include "station/df/fade.h"

namespace station::df {
namespace {

TEST(DfFade, PointsRunThroughDigitsAndPasses) {
    ClockTexts clock;
    clock.receipt_stamp = "141200 ";
    clock.report_stamp = "@141200z";
    FadePoints points;
    StationRecord const first = FadePointRecord(points, false, "N0CALL-9  ", clock, "4903.50N/07201.75W");
    EXPECT_EQ(first.Text().substr(0, 54), "(ALL)A1   141200 +141200z4903.50N/07201.75WoFade point");
    EXPECT_EQ(FadePointRecord(points, true, "N0CALL-9  ", clock, "").Get({1, 10}), "(ALL)B1   ");
    std::string tenth;
    // These nine calls give B2 to B9 and then B0: the tenth point is written with the digit 0, so
    // the name keeps its width.
    for (int i = 2; i <= 10; ++i) tenth = std::string(FadePointRecord(points, false, "N0CALL-9  ", clock, "").Get({1, 10}));
    EXPECT_EQ(tenth, "(ALL)B0   ");
    // Passes count from 0 for A, so 25 is Z and the next new pass wraps round to A.
    points.pass = 25;
    EXPECT_EQ(FadePointRecord(points, true, "N0CALL-9  ", clock, "").Get({1, 10}), "(ALL)A1   ");
}

}  // namespace
}  // namespace station::df

#include "platform/screen.h"
#include "station/table/station_table.h"

namespace station::df {
namespace {

struct PlotRig {
    Settings settings;
    table::Tables tables{settings};
    platform::Screen screen;
    ClockTexts clock;
    void Point(char const* name, char const* position) {
        int const i = tables.AddStation(name);
        ASSERT_GE(i, 1);
        StationRecord r;
        r.Put({1, 10}, name);
        r.Put({26, 18}, position);
        r.Put({44, 1}, "o");
        tables.Station(i) = r;
    }
    void Plot() {
        // Ten pixels a degree, with west longitude positive: 1 N 3 W lands at x 100 + 30 = 130, y
        // 200 - 10 = 190.
        FadingDfPlot(screen, tables, [](map::GeoPoint g) { return map::ScreenPoint{100 + g.lon_deg * 10, 200 - g.lat_deg * 10}; },
                     0);
    }
    int Column(int x, uint8_t colour, int y_from, int y_to) const {
        int n = 0;
        for (int y = y_from; y <= y_to; ++y) n += screen.PointAt({x, y}) == colour;
        return n;
    }
};

TEST(DfFadePlot, PairOnOneRowHasAVerticalBisector) {
    PlotRig rig;
    rig.Point("(ALL)A1", "0100.00N/00100.00W");
    rig.Point("(ALL)A2", "0100.00N/00300.00W");
    rig.Plot();
    // The points at x 110 and 130 on row 190: the bisector runs down column 120.
    EXPECT_GT(rig.Column(120, platform::White, 0, 180), 40);
    EXPECT_GT(rig.Column(120, platform::White, 200, 349), 40);
    EXPECT_EQ(rig.Column(124, platform::White, 0, 180), 0);
    EXPECT_EQ(rig.screen.PointAt({115, 190}), platform::LightBlue);
}

TEST(DfFadePlot, PointsOfDifferentPassesAreNotPaired) {
    PlotRig rig;
    rig.Point("(ALL)A1", "0100.00N/00100.00W");
    rig.Point("(ALL)B1", "0100.00N/00300.00W");
    rig.Plot();
    // The same pixel is light blue in the test above, where the two points are joined.
    EXPECT_EQ(rig.screen.PointAt({115, 190}), platform::Black);
    EXPECT_EQ(rig.Column(120, platform::White, 0, 180), 0);
}

}  // namespace
}  // namespace station::df
