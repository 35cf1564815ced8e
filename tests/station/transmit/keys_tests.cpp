/*
 * Types answers into a TransmitRig and checks what the operator's dialogues do to the own record,
 * the beacon log, the schedule and the screen. Input has to be queued with Type before the
 * dialogue runs, because the dialogue reads it during the call. RunFor then moves program time on,
 * so that the effect on later transmissions can be seen.
 */
#include <gtest/gtest.h>

#include "transmit_rig.h"

namespace station::transmit {
namespace {

using testing_support::TransmitRig;

TEST(BeaconTextEntry, KeepsTheLetterCaseAndStartsTheBeaconOver) {
    TransmitRig rig;
    // Five minutes let the beacon interval grow, so the 8 checked below proves a restart; they
    // also explain the 1205 in the new time stamp.
    rig.RunFor(300);
    std::vector<int> refreshed;
    rig.tx.hooks.refresh_line = [&](std::string_view kind, int index) {
        EXPECT_EQ(kind, " Bcn");
        refreshed.push_back(index);
    };
    // Brings the tables' clock up to date, as the new text is stamped from it.
    rig.tables.RefreshClock(rig.clock);
    rig.Type("Portable in Salem\r");
    rig.tx.EnterBeaconText();
    EXPECT_EQ(rig.tables.Latest(0).Trimmed(), "N0CALL    141205 @141205zPortable in Salem");
    EXPECT_EQ(rig.tables.own_schedule.beacon_interval_s, 8);
    EXPECT_EQ(rig.tables.own_schedule.next_beacon_s, rig.clock.Now());
    EXPECT_EQ(refreshed, std::vector<int>{0});
    ASSERT_EQ(rig.tables.beacon_count, 1);
    EXPECT_EQ(rig.tables.BeaconLine(1).Trimmed(), "N0CALL    141205 @141205zPortable in Salem");
    int const bottom = rig.console.BottomRow();
    EXPECT_EQ(rig.Row(bottom - 1).substr(0, 42), " Beacon Text is: @141205zPortable in Salem");
    // The new text goes out on the next pass, then after 18, 38 ... seconds.
    rig.RunFor(80);
    // Sending at 0, 18 and 56 s sets the interval to 18, 38 and then 78; the next beacon would be
    // due at 134 s, beyond this run.
    EXPECT_EQ(rig.tables.own_schedule.beacon_interval_s, 78);
}

TEST(BeaconTextEntry, NoneEmptiesTheTextAndEnterChangesNothing) {
    TransmitRig rig;
    rig.Type("\r");
    rig.tx.EnterBeaconText();
    EXPECT_EQ(rig.tables.Latest(0).Trimmed(), testing_support::OwnBeacon);
    EXPECT_EQ(rig.tables.beacon_count, 0);
    rig.Type("None\r");
    rig.tx.EnterBeaconText();
    // Only the text goes; the time stamp in front of it stays.
    EXPECT_EQ(rig.tables.Latest(0).Trimmed(), "N0CALL    141200 @141200z");
}

TEST(BeaconTextEntry, NotLoggedInDxClusterMode) {
    TransmitRig rig;
    rig.settings.dx_cluster = On;
    rig.Type("spotting\r");
    rig.tx.EnterBeaconText();
    EXPECT_EQ(rig.tables.beacon_count, 0);
}

TEST(PowerHeightGain, TheDialogueWritesTheField) {
    TransmitRig rig;
    // 50 W gives 7 (the root, rounded), 100 ft gives 3 (10 * 2^3 = 80 is the nearest step), the
    // gain is 6, and the empty last answer gives 0: PHG7360.
    rig.Type("50\r100\r6\r\r");
    rig.tx.PowerHeightGain();
    EXPECT_EQ(rig.tables.Station(0).Trimmed(), "N0CALL    141200 @141200z4456.40N/12301.80W-PHG7360/Salem");
    // A changed report starts its schedule over.
    rig.RunFor(20);
    auto const sent = rig.Starting("@141200z4456.40N/12301.80W-PHG7360/Salem");
    EXPECT_FALSE(sent.empty());
}

TEST(ConsoleUi, AClearedCornerNoteTakesItsBox) {
    TransmitRig rig;
    rig.ui.CornerNote(" * Initializing TNC *", platform::Yellow);
    // Column 59 starts at pixel 472, at 8 pixels a column; a point of the box is read there, not a
    // letter.
    EXPECT_EQ(rig.screen.PointAt({59 * 8, 0}), platform::Yellow);
    rig.ui.CornerNote("", 0);
    EXPECT_EQ(rig.screen.PointAt({59 * 8, 0}), platform::Black);
    EXPECT_EQ(rig.Row(1).substr(59, 20), std::string(20, ' '));
}

}  // namespace
}  // namespace station::transmit
