/*
 * Checks that signal strengths are read from omnidirectional DF reports and drawn in the order the
 * plot mode asks for. The mode letter gives a list of strengths, and the plot goes through the
 * table for them, handing each matching station to a callback. The last test records those
 * callbacks, so it sees which stations are drawn as well as their order.
 */
#include "station/df/omni_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace {

using station::df::OmniDfPlot;
using station::df::OmniPlotOrder;
using station::df::OmniStrength;

// The strength is the digit right after DFS, in column 48 of the record. A letter in its place, or
// another keyword such as PHG before the same digits, gives -1, which stays distinct from the
// valid strength 0.
TEST(OmniPlot, StrengthOnlyFromAnOmnidirectionalReport) {
    station::StationRecord r;
    r.Replace("W7FOX     141300 @141300z4500.00N\\12300.00W\\DFS5130/fox hunt");
    EXPECT_EQ(OmniStrength(r), 5);
    r.Replace("W7FOX     141300 @141300z4500.00N\\12300.00W\\DFSx130/fox hunt");
    EXPECT_EQ(OmniStrength(r), -1);
    r.Replace("W7FOX     141300 @141300z4500.00N\\12300.00W\\PHG5130/fox hunt");
    EXPECT_EQ(OmniStrength(r), -1);
}

TEST(OmniPlot, EachModeDrawsItsStrengthsInItsOrder) {
    EXPECT_EQ(OmniPlotOrder('D'), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(OmniPlotOrder('H'), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(OmniPlotOrder('N'), (std::vector<int>{0}));
    EXPECT_TRUE(OmniPlotOrder('F').empty());
}

// Stronger reports are drawn over weaker ones, the not-heard last; other records never.
TEST(OmniPlot, TheTableIsDrawnStrengthByStrength) {
    station::Settings settings;
    station::table::Tables tables(settings);
    // The call is padded to ten columns so that the rest starts at column 11, where the receipt
    // stamp belongs.
    auto add = [&tables](std::string_view call, std::string_view rest) {
        std::string record(call);
        record.resize(10, ' ');
        record += rest;
        tables.Station(tables.AddStation(call)).Replace(record);
    };
    // Added out of strength order on purpose: 9 and 0 come before the two 2s, so drawing in plain
    // table order would fail. W7TWO and W7TWOB share a strength and are expected in table order.
    add("W7NINE", "141300 @141300z4500.00N\\12300.00W\\DFS9130/");
    add("W7ZERO", "141300 @141300z4501.00N\\12300.00W\\DFS0130/");
    add("W7TWO", "141300 @141300z4502.00N\\12300.00W\\DFS2130/");
    add("W7CAR", "141300 !******/4503.00N/12300.00W>090/030");
    add("W7TWOB", "141300 @141300z4504.00N\\12300.00W\\DFS2130/");
    struct Case { char mode; std::vector<std::string> calls; };
    for (Case const& c : {Case{'D', {"W7TWO", "W7TWOB", "W7NINE", "W7ZERO"}}, Case{'H', {"W7TWO", "W7TWOB", "W7NINE"}},
                          Case{'N', {"W7ZERO"}}}) {
        std::vector<std::string> drawn;
        OmniDfPlot(tables, c.mode, [&](int index, int strength) {
            std::string call(tables.Station(index).Text().substr(0, 10));
            call.erase(call.find_last_not_of(' ') + 1);
            EXPECT_EQ(OmniStrength(tables.Station(index)), strength);
            drawn.push_back(call);
        });
        EXPECT_EQ(drawn, c.calls) << c.mode;
    }
}

}  // namespace
