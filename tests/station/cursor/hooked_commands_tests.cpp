/*
 * Runs the list commands, the commands on the hooked map station, the find search and the alarm
 * step, and checks what they leave behind. A test sets the state a command reads (cursor row,
 * hooked_index, screen name, rig answers), calls the command, then compares the tables, the screen
 * text and the rig's counters. List commands take the entry index as an argument, while
 * DeleteHooked and KillHooked work on run.hooked_index, which must therefore be set first.
 */
#include "hooking_rig.h"

#include "platform/keyboard.h"

namespace {

using cursor_test::HookingRig;
namespace sf = station::station_field;

// The positions list with the cursor on entry i's row.
class PListRig : public HookingRig {
protected:
    // Entry i must be on the page shown. The two expectations tie row and entry together; if they
    // drifted apart, a later Row(row) would read another station.
    int Select(int i) {
        lists.ShowPositions();
        int const row = station::lists::FirstEntryRow + i;
        commands.PutCursorOnRow(row);
        EXPECT_EQ(commands.CursorRow(), row);
        EXPECT_EQ(lists.EntryAtRow(row), i);
        return row;
    }
    char Type(int i) const { return tables.Station(i).At(sf::Type.col); }
};

TEST_F(PListRig, TrackMarkAndAlarmSwitchAndShowTheirFlag) {
    int const row = Select(1);
    commands.PListCommand("T", 1);
    EXPECT_EQ(tables.tracked_station, 1);
    EXPECT_EQ(Row(row).substr(9, 1), "T");
    commands.PListCommand("T", 1);
    EXPECT_EQ(tables.tracked_station, -1);
    // The mark stays set from here on, so the A steps below can show which of two flags gets the
    // single flag column.
    commands.PListCommand("#", 1);
    EXPECT_TRUE(tables.Marked(1));
    EXPECT_EQ(Row(row).substr(9, 1), "#");
    bool cleared = false;
    commands.hooks.clear_alarms = [&cleared] { cleared = true; };
    commands.PListCommand("A", 1);
    EXPECT_EQ(tables.alarm_station, 1);
    EXPECT_EQ(Row(row).substr(9, 1), "A");            // the alarm flag comes before the mark
    commands.PListCommand("A", 1);
    EXPECT_EQ(tables.alarm_station, -1);
    EXPECT_TRUE(cleared);
    // The rest of the line is the record from column 11, as the list printed it.
    EXPECT_EQ(Row(row).substr(10, 20), std::string(tables.Station(1).Get({11, 20})));
}

TEST_F(PListRig, UplinkStopsAnOwnObjectAndStartsItAgainWithInterval8) {
    Select(4);
    commands.PListCommand("U", 4);                    // "+" becomes "*": no longer sent
    EXPECT_EQ(Type(4), '*');
    // An odd interval and a later clock are planted, so that the 8 and the 47200 below must come
    // from the command and not from earlier state.
    tables.ObjectInterval(4) = 600;
    now_s = 47200;
    commands.PListCommand("U", 4);
    EXPECT_EQ(Type(4), '+');
    EXPECT_EQ(tables.ObjectInterval(4), 8);
    EXPECT_EQ(tables.ObjectNext(4), 47200);
    // With object uplink off the type changes but the schedule does not.
    settings.objects_uplink = station::Off;
    // This U turns "+" into "*" and the next one turns it back. The 600 written in between must
    // survive the restart.
    commands.PListCommand("U", 4);
    tables.ObjectInterval(4) = 600;
    commands.PListCommand("U", 4);
    EXPECT_EQ(Type(4), '+');
    EXPECT_EQ(tables.ObjectInterval(4), 600);
}

TEST_F(PListRig, KillOnlyTouchesOwnObjects) {
    std::vector<std::string> const before = PLines();
    Select(1);
    commands.PListCommand("K", 1);
    EXPECT_EQ(PLines(), before);
    commands.PListCommand("K", 4);
    // Killing changes the type from "+" to "_" and leaves name, time and position alone. The
    // object falls due at now_s, with interval 8.
    EXPECT_EQ(PLines()[4], "P 4 HAMFEST   141303 _141303z4458.00N/12302.00W-object");
    EXPECT_EQ(tables.ObjectInterval(4), 8);
    EXPECT_EQ(tables.ObjectNext(4), now_s);
}

TEST_F(PListRig, DeleteRemovesTheEntryButNotTheOwnStation) {
    commands.PListCommand("D", 0);
    // station_count leaves out the own station in slot 0: the rig holds seven records, the count
    // is 6, and 6 is also the last index.
    EXPECT_EQ(tables.station_count, 6);
    int const row = Select(2);
    commands.PListCommand("D", 2);
    EXPECT_EQ(tables.station_count, 5);
    EXPECT_EQ(tables.FindStation("N7BBB"), -1);
    EXPECT_EQ(commands.CursorRow(), row - 1);          // the cursor moves up one row
    // Later entries move up: K7OFF was entry 3 and now stands where N7BBB was, so an index kept
    // from before a delete is stale.
    EXPECT_EQ(Row(row).substr(0, 5), "K7OFF");         // the page drawn again
}

TEST_F(PListRig, EditMakesAnOwnObjectOnlyWhenConfirmed) {
    Select(1);
    // The hook writes to the record before it answers, so a false answer must leave the table
    // unchanged even though text was already put.
    commands.hooks.edit_record = [](station::StationRecord& r) {
        r.Put(sf::Comment, "edited");
        return false;                                  // not confirmed with Y
    };
    std::vector<std::string> const before = PLines();
    commands.PListCommand("E", 1);
    EXPECT_EQ(PLines(), before);
    commands.hooks.edit_record = [](station::StationRecord& r) {
        r.Put(sf::Comment, "edited");
        return true;
    };
    commands.PListCommand("E", 1);
    // Confirming turns "!" into "+", which makes the entry an own object. Its interval starts at
    // 5, where uplink and kill use 8.
    EXPECT_EQ(PLines()[1], "P 1 N7AAA     141300 +******/4500.00N/12300.00W-edited");
    EXPECT_EQ(tables.ObjectInterval(1), 5);
    EXPECT_EQ(tables.ObjectNext(1), now_s);
    // The own station keeps its type; its position report falls due with interval 5.
    commands.PListCommand("E", 0);
    EXPECT_EQ(tables.Station(0).At(sf::Type.col), '@');
    EXPECT_EQ(tables.own_schedule.position_interval_s, 5);
    EXPECT_EQ(tables.own_schedule.next_position_s, now_s);
}

TEST_F(PListRig, EnterTakesTheEntryOfTheCursorRowAndHomeCentresTheMap) {
    Select(1);
    // The rig's menu hook returns this key for whatever menu is asked, so it has to be set before
    // PListCommands runs.
    menu_answer = platform::ExtendedKey(platform::scan::Home);
    commands.PListCommands();
    EXPECT_EQ(menus.back(), station::cursor::PListMenu);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(view.Centre(), (station::map::GeoPoint{45, 123}));
    EXPECT_EQ(run.screen_name, "MAP");
    // A row without an entry asks nothing.
    lists.ShowPositions();
    commands.PutCursorOnRow(3);
    menus.clear();
    commands.PListCommands();
    EXPECT_TRUE(menus.empty());
}

TEST_F(PListRig, MoveHooksTheStationAndRedrawsTheMap) {
    Select(3);
    commands.PListCommand("M", 3);
    EXPECT_EQ(run.hooked_index, 3);
    EXPECT_EQ(redraws, 1);
    // The rig's choose_map clears the screen, so this text was drawn after the clear, with the
    // hook already set.
    EXPECT_EQ(Row(22), " Hooked K7OFF");
}

// ---------------------------------------------------------------- on the map

TEST_F(HookingRig, DeleteAndKillActOnTheHookedStation) {
    run.hooked_index = 4;
    commands.DeleteHooked();                          // an own object is not deleted
    EXPECT_EQ(tables.station_count, 6);
    commands.KillHooked();
    EXPECT_EQ(tables.Station(4).At(sf::Type.col), '_');
    EXPECT_EQ(redraws, 1);
    run.hooked_index = 1;
    commands.KillHooked();                            // not an own object: nothing
    EXPECT_EQ(tables.Station(1).At(sf::Type.col), '!');
    commands.DeleteHooked();
    EXPECT_EQ(tables.station_count, 5);
    EXPECT_EQ(tables.FindStation("N7AAA"), -1);
    EXPECT_EQ(run.hooked_index, -1);
    // The refused kill and the delete together add one redraw. The hook is dropped as well,
    // because index 1 now belongs to another station.
    EXPECT_EQ(redraws, 2);
    run.hooked_index = 0;
    commands.DeleteHooked();                          // the own station stays
    EXPECT_EQ(tables.station_count, 5);
}

TEST_F(HookingRig, GotoCentresOnTheTrackedStationOrTheOwnOne) {
    commands.GotoTrack();
    // The own position in degrees, west positive: 44 + 56.40/60 = 44.94 and 123 + 1.80/60 =
    // 123.03.
    EXPECT_EQ(view.Centre(), (station::map::GeoPoint{44.94f, 123.03f}));
    EXPECT_EQ(view.range_miles, 32);
    tables.tracked_station = 5;
    run.screen_name = "POSITS";
    view.range_miles = 256;
    commands.GotoTrack();
    EXPECT_EQ(view.Centre(), (station::map::GeoPoint{44 + 50.0f / 60, 122 + 50.0f / 60}));
    EXPECT_EQ(view.range_miles, 32);                  // from another screen: at most 32
    EXPECT_EQ(tables.station_index, 5);
    // Going to a station makes it the cursor entry without hooking it, hence "Cursr@" and not
    // "Hooked".
    EXPECT_EQ(Row(22), " Cursr@ W7WX");
}

TEST_F(HookingRig, AllBeaconsOfTheHookedStationOnly) {
    EXPECT_FALSE(commands.AllBeaconsOfHooked());
    run.hooked_index = 2;
    EXPECT_TRUE(commands.AllBeaconsOfHooked());
    EXPECT_EQ(run.screen_name, "ALL");
    EXPECT_NE(Row(2).find("N7BBB"), std::string::npos);
}

// ---------------------------------------------------------------- find

TEST_F(HookingRig, FindByExactCallCentresAndHooksOnTheMap) {
    commands.FindAnswer("w7wx");
    EXPECT_EQ(run.hooked_index, 5);
    EXPECT_EQ(view.Centre(), (station::map::GeoPoint{44 + 50.0f / 60, 122 + 50.0f / 60}));
    EXPECT_EQ(Row(22), " Hooked W7WX");
}

TEST_F(HookingRig, FindByPrefixTakesTheLastMatch) {
    // N7HEARD begins with N7 too, but it is in the latest list alone; the match in the station
    // table wins over it.
    commands.FindAnswer("N7");                        // N7AAA, N7BBB: the last one
    EXPECT_EQ(run.hooked_index, 2);
}

TEST_F(HookingRig, AnAbsentCallIsNotFoundWithABell) {
    std::vector<std::string> const before = PLines();
    commands.FindAnswer("ZZ9");
    EXPECT_EQ(Row(22), "STATION ZZ9 NOT FOUND!");
    EXPECT_EQ(beeps, std::vector<int>{1});
    EXPECT_EQ(PLines(), before);
    EXPECT_EQ(run.hooked_index, -1);
}

TEST_F(HookingRig, AStationHeardWithoutAPositionIsShownUnderTheMap) {
    commands.FindAnswer("N7HEARD");
    EXPECT_EQ(Row(22), " CALL:  N7HEARD");
    EXPECT_EQ(Row(23), " Bcn:>heard, no position");
    EXPECT_EQ(Row(24).substr(0, 11), ">VORN,RELAY");
    EXPECT_EQ(Row(24).substr(36, 1), "*");            // heard direct
    EXPECT_EQ(Row(24).substr(53, 8), " Heard: ");
    // This call has no index in the station table, so there is nothing to hook; the text comes
    // from its latest entry.
    EXPECT_EQ(run.hooked_index, -1);
}

TEST_F(HookingRig, AGridSquareMovesTheViewEvenWithNoStationThere) {
    // The leading "[" asks for a grid square instead of a call. The closing bracket may be left
    // out, as here.
    commands.FindAnswer("[FN20");
    // FN20 for the stand-in call ABCD: 40 + 21/96 N, 76 - 0.5 - 39/32 W.
    EXPECT_NEAR(view.centre_lat_deg, 40.21875, 1e-4);
    EXPECT_NEAR(view.centre_lon_deg, 74.28125, 1e-4);
    EXPECT_EQ(view.range_miles, 64);                  // from below 128
    EXPECT_EQ(redraws, 1);
    view.range_miles = 2048;
    commands.FindAnswer("[CN85RM]");
    EXPECT_EQ(view.range_miles, 512);
    // CN85 starts at 45 N, and M counts as 12 steps of 2.5 minutes, 0.5 degree: 45.5 + 0.01 +
    // 0.00875 = 45.51875.
    EXPECT_NEAR(view.centre_lat_deg, 45 + 2.5 * 12 / 60 + 0.01 + 21 / 2400.0, 1e-4);
    // 180 - 40 - 16 = 124; R counts as 17 steps of 5 minutes, 1.41667 degrees; less 0.02 and
    // 0.02083 this leaves 122.5425 W.
    EXPECT_NEAR(view.centre_lon_deg, 180 - 40 - 16 - 5 * 17 / 60.0 - 0.02 - 25 / 1200.0, 1e-4);
    commands.FindAnswer("[F?20");
    EXPECT_EQ(Row(22), "STATION [F?20 NOT FOUND!");
}

TEST_F(PListRig, FindOnTheListsGoesToThePageAndRowOfTheStation) {
    lists.ShowPositions();
    commands.FindAnswer("K7");
    EXPECT_EQ(run.screen_name, "POSITS");
    EXPECT_EQ(lists.positions_top, 0);
    EXPECT_EQ(commands.CursorRow(), station::lists::FirstEntryRow + 3);
    lists.ShowLatest();
    commands.FindAnswer("N7HEARD");                   // only in the latest list
    EXPECT_EQ(run.screen_name, "LSL");
    EXPECT_EQ(lists.EntryAtRow(commands.CursorRow()), tables.FindLatest("N7HEARD"));
}

// ---------------------------------------------------------------- L-List

TEST_F(HookingRig, LListDeleteSparesTheOwnBeaconAndCreateHooksANewRecord) {
    lists.ShowLatest();
    int const count = tables.latest_count;
    commands.LListCommand("D", 0);
    EXPECT_EQ(tables.latest_count, count);
    int const heard = tables.FindLatest("N7HEARD");
    commands.LListCommand("C", heard);                // no position record yet: one is added
    int const added = tables.FindStation("N7HEARD");
    // This must stop the test: a -1 would become an index into PLines() below. Slot 0 is the own
    // station, so a new record is 1 or higher.
    ASSERT_GE(added, 1);
    EXPECT_EQ(run.hooked_index, added);
    EXPECT_EQ(redraws, 1);
    // The new record is stamped with the rig's clock, 141305, not with the 141306 of the latest
    // entry it was made from.
    EXPECT_EQ(PLines()[size_t(added)].substr(0, 21), "P " + std::to_string(added) + " N7HEARD   141305 ");
    lists.ShowLatest();
    commands.LListCommand("D", tables.FindLatest("K7OFF"));
    EXPECT_EQ(tables.FindLatest("K7OFF"), -1);
    EXPECT_EQ(tables.latest_count, count - 1);
}

}  // namespace

namespace {

TEST_F(HookingRig, TheAlarmSoundsWhileRaisedAndCentresTheMapOnce) {
    commands.AlarmStep();                             // no alarm station: nothing
    EXPECT_TRUE(beeps.empty());
    tables.alarm_station = 5;
    tables.alarm_raised = true;
    commands.AlarmStep();
    EXPECT_EQ(beeps, std::vector<int>{14});
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(view.Centre(), (station::map::GeoPoint{44 + 50.0f / 60, 122 + 50.0f / 60}));
    commands.AlarmStep();                             // sounds again, centres no more
    EXPECT_EQ(beeps, (std::vector<int>{14, 14}));
    // Centring again on each step would pull the map back from wherever the user had moved it
    // while the alarm still sounds.
    EXPECT_EQ(redraws, 1);
    commands.ClearAlarm();
    commands.AlarmStep();
    EXPECT_EQ(beeps.size(), 2u);
}

}  // namespace
