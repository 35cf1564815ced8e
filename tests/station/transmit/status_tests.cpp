/*
 * Checks what the operator sees of the transmit side, and when queries leave for the TNC. The
 * first two tests call plain functions; the others drive a TransmitRig and read back a screen row,
 * a pixel or the TNC transcript. Where RunFor is used, it makes housekeeping passes 5 virtual
 * seconds apart, so a change to the settings or the state shows up after the next pass.
 */
#include <gtest/gtest.h>

#include "transmit_rig.h"

namespace station::transmit {
namespace {

using testing_support::TransmitRig;

TEST(ToGoText, TwoCharacters) {
    struct Case {
        float seconds;
        char const* text;
    };
    // Seconds are cut, not rounded, and lose their sign. From 60 on they become whole minutes, so
    // 125 gives 2m, and from 600 on the text is >9. A negative time stays in seconds: -130 keeps
    // its first two digits.
    Case const cases[] = {
        {5, "5 "}, {45.7f, "45"}, {0, "0 "}, {-3, "3 "}, {-42, "42"}, {-130, "13"},
        {60, "1m"}, {125, "2m"}, {599, "9m"}, {600, ">9"}, {5000, ">9"},
    };
    for (Case const& c : cases) EXPECT_EQ(ToGoText(c.seconds), c.text) << c.seconds;
}

TEST(ChannelLoad, PercentOfTheWindow) {
    // A line counts as two seconds of the window, so 20 lines in 16 s make 40 / 16 = 250 %. An
    // empty window gives 0 instead of a division by zero.
    EXPECT_EQ(ChannelLoadPercent(20, 16), 250);
    EXPECT_EQ(ChannelLoadPercent(3, 20), 30);
    EXPECT_EQ(ChannelLoadPercent(0, 20), 0);
    EXPECT_EQ(ChannelLoadPercent(5, 0), 0);
}

TEST(ChannelLoad, AboveThirtyPercentIsShownInTheColourOfTheLoad) {
    struct Case {
        long lines;
        float window_s;
        char const* shown;
        uint8_t colour;
    };
    Case const cases[] = {
        {20, 16, " Channel Load is at 250 %", platform::LightRed},
        {6, 16, " Channel Load is at 75 %", platform::Yellow},
        {4, 16, " Channel Load is at 50 %", platform::LightGreen},
        {3, 20, "", 0},
    };
    for (Case const& c : cases) {
        TransmitRig rig;
        long lines = c.lines;
        // The count is taken by reference and starts again at zero even when nothing is shown, as
        // with 3 lines in 20 s, which is exactly 30 %.
        rig.tx.ChannelLoad(rig.clock.Now() - c.window_s, lines);
        EXPECT_EQ(lines, 0);
        std::string const row = rig.Row(rig.console.BottomRow());
        if (*c.shown == 0) {
            EXPECT_EQ(row.find("Channel Load"), std::string::npos);
            continue;
        }
        EXPECT_EQ(row.substr(55, std::string(c.shown).size()), c.shown);
        // The box's top left corner, in the load's colour.
        int const y = (rig.console.BottomRow() - 1) * rig.screen.CellHeight();
        EXPECT_EQ(rig.screen.PointAt({55 * 8, y}), c.colour) << c.shown;
    }
}

TEST(TimeToGo, ShowsEachKindWithItsTime) {
    TransmitRig rig;
    rig.RunFor(20);
    float const t = rig.clock.Now();
    // 230 s are cut to 3m. The blank columns 73 to 75, between P and M, are the place of the
    // objects.
    rig.tables.own_schedule.next_beacon_s = t + 230;
    rig.tables.own_schedule.next_position_s = t + 7;
    rig.tx.hooks.outgoing_count = [] { return 1; };
    rig.tx.hooks.next_message_s = [t] { return std::optional<float>(t + 30); };
    rig.tx.StatusRefresh();
    EXPECT_EQ(rig.Row(1).substr(59, 21), " ToGo:B3m P7      M30");
    rig.settings.transmitting = Off;
    rig.tx.StatusRefresh();
    EXPECT_EQ(rig.Row(1).substr(59, 6), " OFF! ");
}

TEST(TimeToGo, ObjectsShowWhilePending) {
    TransmitRig rig;
    rig.tables.AddStation("EOC");
    rig.tables.Station(1).Replace("EOC       141200 +141200z4456.50N/12302.00W+/object");
    rig.RunFor(10);
    EXPECT_TRUE(rig.tx.state.objects_pending);
    EXPECT_EQ(rig.Row(1).substr(72, 2), " O");
}

TEST(Queries, GoOutTwiceAboutFiveSecondsApart) {
    TransmitRig rig;
    rig.tx.state.query_repeats = 2;
    rig.settings.query_text = "?VORN?";
    rig.RunFor(30);
    // Up to six passes fit into 30 s, so a third query would be counted here.
    auto const queries = rig.Starting("?VORN?^M");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_NEAR(queries[1].at_s - queries[0].at_s, 5, 1.0);
}

TEST(Queries, WaitWhileTheScreenDozes) {
    TransmitRig rig;
    rig.tx.state.query_repeats = 2;
    rig.run.text_screen = true;
    rig.RunFor(30);
    EXPECT_TRUE(rig.Starting("?VORN?").empty());
    // Waiting uses up no repeat; both queries are still to come.
    EXPECT_EQ(rig.tx.state.query_repeats, 2);
}

}  // namespace
}  // namespace station::transmit
