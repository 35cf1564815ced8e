/*
 * Checks how a station is picked on the map, by the cursor position or by stepping keys, and how
 * the pick is shown. HookAtCursor and Step change run.hooked_index; ShowHooked moves the cursor to
 * the station and writes rows 22 to 24, using hooked_index to tell a hooked station from a mere
 * cursor entry. Row 25 holds the command hint or a note.
 */
#include "hooking_rig.h"

namespace {

using cursor_test::HookingRig;

TEST_F(HookingRig, EnterHooksTheLastStationAtTheCursorAndReleasesItTheSecondTime) {
    int cleared = -1;
    hooking.clear_alarm = [&cleared](int index) { cleared = index; };
    view.cursor = {45.001f, 123.001f};                // within 32 x 0.0008 degrees of both
    EXPECT_TRUE(hooking.HookAtCursor());
    EXPECT_EQ(run.hooked_index, 2);                   // N7BBB, the later of the tie
    EXPECT_EQ(Row(22), " Hooked N7BBB");
    EXPECT_EQ(Row(23).substr(0, 30), " Pos:!******/4500.00N/12300.00");
    EXPECT_EQ(Row(24), " Bcn:!4500.00N/12300.00W-home B");
    EXPECT_EQ(Row(25), std::string(common::TrimRight(station::cursor::HookedCommandsHint)));
    EXPECT_EQ(view.cursor, (station::map::GeoPoint{45, 123}));   // on the station
    // The second call finds the same station already hooked and releases it. The clear_alarm hook
    // gets the index that was released, 2, not the -1 that replaces it.
    EXPECT_TRUE(hooking.HookAtCursor());
    EXPECT_EQ(run.hooked_index, -1);
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(Row(22), " Cursr@ N7BBB");
    EXPECT_EQ(Row(25), "");
}

TEST_F(HookingRig, NothingAtTheCursorSaysSo) {
    view.cursor = {45.05f, 123};                      // 0.05 degrees off: beyond 0.0256
    EXPECT_FALSE(hooking.HookAtCursor());
    EXPECT_EQ(run.hooked_index, -1);
    EXPECT_EQ(Row(22), "Nothing found...");
    // A station without a position is never "at" a cursor near 0, 0 either.
    view.cursor = {0, 0};
    // KD7NOPOS carries 0000.00N/00000.00W, which would be a distance of 0 from this cursor if it
    // were taken as a position.
    EXPECT_EQ(hooking.AtCursor(), -1);
}

TEST_F(HookingRig, TheHookDistanceFollowsTheRange) {
    view.cursor = {45.02f, 123};
    EXPECT_EQ(hooking.AtCursor(), 2);                 // 0.02 < 32 x 0.0008
    // The distance shrinks to 16 x 0.0008 = 0.0128 degrees as soon as the range changes; no redraw
    // is needed.
    view.range_miles = 16;
    EXPECT_EQ(hooking.AtCursor(), -1);                // 0.02 > 16 x 0.0008
}

TEST_F(HookingRig, PlusStepsThroughTheWholeTableAndWrapsToTheOwnStation) {
    // With nothing hooked, the first step goes to entry 1. Entries 3 and 6 are visited too, though
    // one is off the screen and the other has no position.
    for (int expected : {1, 2, 3, 4, 5, 6, 0}) {
        hooking.Step('+');
        EXPECT_EQ(run.hooked_index, expected);
    }
    hooking.Step('-');
    EXPECT_EQ(run.hooked_index, 6);
}

TEST_F(HookingRig, AStationOffTheScreenIsHookedWithANote) {
    hooking.Step('+');
    hooking.Step('+');
    hooking.Step('+');                                // K7OFF
    EXPECT_EQ(run.hooked_index, 3);
    EXPECT_EQ(Row(25), std::string(common::TrimRight(station::cursor::OffScreenNote)));
    EXPECT_EQ(Row(22), " Hooked K7OFF");
}

TEST_F(HookingRig, OnScreenKeysSkipWhatIsOutsideTheView) {
    hooking.Step('>');
    hooking.Step('>');
    EXPECT_EQ(run.hooked_index, 2);
    hooking.Step('>');                                // K7OFF is skipped
    EXPECT_EQ(run.hooked_index, 4);
    hooking.Step('.');
    EXPECT_EQ(run.hooked_index, 5);
    hooking.Step('.');                                // KD7NOPOS has no position: skipped
    EXPECT_EQ(run.hooked_index, 0);
    hooking.Step('<');
    EXPECT_EQ(run.hooked_index, 5);
}

TEST_F(HookingRig, WithNoStationInTheViewTheKeyGoesOnceRoundAndHooksWhereItBegan) {
    station::map::SetView(view, 10, 10, 32);
    // The search has to stop after one round, or it would run forever with no match in view. It
    // ends on entry 1, the first one tried.
    hooking.Step('>');
    EXPECT_EQ(run.hooked_index, 1);
    EXPECT_EQ(Row(25), std::string(common::TrimRight(station::cursor::OffScreenNote)));
}

TEST_F(HookingRig, TheMarkerRingTakesTheColourOfWhatIsShown) {
    hooking.ShowHooked(5);                            // a weather station as a cursor entry
    platform::Point const at = cursor.ScreenAt();
    EXPECT_EQ(screen.PointAt({at.x + 20, at.y}), platform::LightBlue);
    // ShowHooked picks the colour from hooked_index, so this must be set before the call to get
    // yellow.
    run.hooked_index = 1;
    hooking.ShowHooked(1);                            // hooked: yellow, and the old ring goes
    platform::Point const at1 = cursor.ScreenAt();
    EXPECT_EQ(screen.PointAt({at1.x + 20, at1.y}), platform::Yellow);
    EXPECT_EQ(screen.PointAt({at.x + 20, at.y}), platform::Black);
    run.hooked_index = -1;
    hooking.ShowHooked(2);                            // the cursor entry: light green
    // N7BBB shares its position with N7AAA, so the old point at1 serves for the new ring as well.
    EXPECT_EQ(screen.PointAt({at1.x + 20, at1.y}), platform::LightGreen);
}

TEST_F(HookingRig, DeletingAnyEntryUnhooksAndSwapsFollowTheHook) {
    run.hooked_index = 4;
    hooking.EntriesSwapped(4, 2);
    EXPECT_EQ(run.hooked_index, 2);
    hooking.EntriesSwapped(1, 2);
    EXPECT_EQ(run.hooked_index, 1);
    // Entry 5 is not the hooked one, yet the hook goes: a delete can shift the indexes, and a kept
    // one might name another station.
    hooking.EntryDeleted(5);
    EXPECT_EQ(run.hooked_index, -1);
}

TEST_F(HookingRig, AStationWithoutAPositionPutsTheCursorOnTheCentre) {
    // The cursor starts away from the centre, so that the move back to it can be seen.
    view.cursor = {44.5f, 122.5f};
    hooking.ShowHooked(6);
    EXPECT_EQ(view.cursor, view.Centre());
    EXPECT_EQ(Row(22), " Cursr@ KD7NOPOS");
    EXPECT_EQ(Row(24), " Bcn:>status only");
}

}  // namespace
