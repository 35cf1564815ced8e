/*
 * Checks which map is picked for a view, which of the four slots it goes into, and what happens
 * when its file is missing or too big. Most tests place the view with Look, which runs ChooseMap,
 * and then compare the current slot, the draw counts and the status line. List entries count from
 * 1 and slots from 0, and the two numberings must not be mixed: selected and alternate point into
 * the list, current_slot, next_slot and lock into the slots. Since each redraw adds to a slot's
 * count, the order of the Look calls decides which map is replaced later. The last test loads the
 * maps of the demo folder.
 */
#include "map_fixture.h"

namespace {

namespace fs = std::filesystem;
using map_test::MapHome;
using station::map::ChooseMap;
using station::map::MapOutcome;
using station::map::NoSlot;

// A list ordered from the largest map to the smallest, all centred near Salem.
class Selection : public MapHome {
protected:
    void SetUp() override {
        // KEIZER.MAP has a file but no list entry, so tests can list it later as the fifth map.
        // OLD.MAP is listed but switched off and has no file.
        for (auto name : {"STATE.MAP", "VALLEY.MAP", "SALEM.MAP", "KEIZER.MAP", "WEST.MAP"}) WriteMap(name);
        WriteList({"STATE.MAP,44,120.5,400,the state", "VALLEY.MAP,45,123,64,the valley",
                   "*OLD.MAP,44.94,123.03,64,switched off", "SALEM.MAP,44.94,123.03,16,the town",
                   "WEST.MAP,44,124,32,coast"});
        std::string name = "MAPLIST.USA";
        ASSERT_EQ(Read(name), MapOutcome::Done);
    }
    // A failed ASSERT returns from this helper alone; the calling test goes on with its next line.
    void Look(float lat, float lon, float range) {
        host->view.centre_lat_deg = lat;
        host->view.centre_lon_deg = lon;
        host->view.range_miles = range;
        ASSERT_EQ(ChooseMap(*state, *host), MapOutcome::Done);
    }
    std::string Current() const {
        return std::string(common::TrimRight(state->slots[state->current_slot].name.Text()));
    }
    std::string Entry(int index) const { return std::string(common::TrimRight(state->maps[index].name.Text())); }
};

TEST_F(Selection, SmallestCoveringMapThenTheNextLargerWhenZoomingOut) {
    // The town map reaches 16 miles from the same centre, so a view of 8 fits. The alternate is
    // the next larger covering entry.
    Look(44.94f, 123.03f, 8);
    EXPECT_EQ(Current(), "SALEM.MAP");
    EXPECT_EQ(Entry(state->alternate), "VALLEY.MAP");
    Look(44.94f, 123.03f, 16);   // the view no longer fits inside the town map
    EXPECT_EQ(Current(), "VALLEY.MAP");
    EXPECT_EQ(Entry(state->alternate), "STATE.MAP");
    Look(44.94f, 123.03f, 256);
    EXPECT_EQ(Current(), "STATE.MAP");
}

TEST_F(Selection, NoCoveringMapKeepsTheFirstEntry) {
    // No entry covers this place, and the selection stays at list entry 1, whatever its distance.
    Look(10, 10, 8);
    EXPECT_EQ(state->selected, 1);
    EXPECT_EQ(Current(), "STATE.MAP");
}

TEST_F(Selection, SuppressedEntriesAreNeverSelected) {
    // Only the switched-off entry would cover this view besides the larger maps.
    for (float range : {0.125f, 1.0f, 8.0f, 32.0f}) {
        // The view lies 0.36 degree north of Salem, over 20 miles, so the 16-mile town map does
        // not cover it, but the switched-off entry with 64 would.
        Look(45.3f, 123.0f, range);
        EXPECT_EQ(Current(), "VALLEY.MAP") << range;
    }
    for (int i = 1; i <= state->map_count; ++i) EXPECT_NE(Entry(i), "*OLD.MAP");
}

TEST_F(Selection, FoundAgainInItsSlotWithoutLoading) {
    Look(44.94f, 123.03f, 8);
    Look(44.94f, 123.03f, 16);
    // Removes the loading message of the earlier looks, so an empty status line shows that nothing
    // was loaded this time.
    host->screen.Clear();
    Look(44.94f, 123.03f, 4);
    EXPECT_EQ(Current(), "SALEM.MAP");
    EXPECT_EQ(state->current_slot, 0);
    // Two slots have been filled and finding a map in its slot uses up no other, so the next free
    // one is still 2.
    EXPECT_EQ(state->next_slot, 2);
    EXPECT_EQ(host->StatusText(), "");   // no loading line this time
}

TEST_F(Selection, LoadingShowsItsLineAndFillsTheSlot) {
    Look(44.94f, 123.03f, 8);
    EXPECT_EQ(host->StatusText(), "   ******   LOADING  NEW  MAP  (SALEM.MAP)  INTO  ON-LINE  MEMORY   ******");
    // First pixel of text row 25, under the leading blank, so it shows the line's background
    // colour.
    EXPECT_EQ(host->screen.PointAt({0, 24 * 14}), platform::LightRed);
    auto const& slot = state->slots[0];
    EXPECT_FLOAT_EQ(slot.map.origin_lat_deg, 45.5f);
    // Three road points, the separator and the terminator.
    EXPECT_EQ(slot.map.point_count, 5);
    EXPECT_EQ(slot.map.label_count, 1);
    EXPECT_TRUE(state->ever_loaded);
    EXPECT_TRUE(state->fresh_load);
    EXPECT_EQ(host->redraws, 1);
}

// Drives the counts to 3, 2, 1, 1 so that slots 2 and 3 tie for least drawn. The tie goes to the
// lower number.
TEST_F(Selection, FifthMapReusesTheLeastDrawnSlotAndResetsTheCounters) {
    Look(44, 120.5f, 256);        // STATE into slot 0
    Look(45, 123, 32);            // VALLEY into slot 1
    Look(44.94f, 123.03f, 8);     // SALEM into slot 2
    Look(44, 124, 16);            // WEST into slot 3
    Look(45, 123, 32);            // VALLEY drawn again
    Look(44, 120.5f, 256);        // STATE drawn again
    Look(44, 120.5f, 256);
    EXPECT_EQ(state->slots[0].use_count, 3);
    EXPECT_EQ(state->slots[1].use_count, 2);
    EXPECT_EQ(state->slots[2].use_count, 1);
    EXPECT_EQ(state->slots[3].use_count, 1);

    WriteMap("KEIZER.MAP");
    WriteList({"STATE.MAP,44,120.5,400,", "VALLEY.MAP,45,123,64,", "SALEM.MAP,44.94,123.03,16,",
               "WEST.MAP,44,124,32,", "KEIZER.MAP,45,123.03,4,"});
    std::string name = "MAPLIST.USA";
    // Reading a list again leaves the loaded slots and their counts alone; the choice of slot 2
    // below depends on that.
    Read(name);
    Look(45, 123.03f, 2);         // the fifth map takes slot 2, the lowest of the least drawn
    EXPECT_EQ(Current(), "KEIZER.MAP");
    EXPECT_EQ(state->current_slot, 2);
    for (int i : {0, 1, 3}) EXPECT_EQ(state->slots[i].use_count, 1) << i;
    EXPECT_EQ(state->slots[2].use_count, 2);   // 1 after the reset, then drawn

    Look(44.94f, 123.03f, 8);     // SALEM again: every other slot was drawn less, slot 0 goes
    EXPECT_EQ(Current(), "SALEM.MAP");
    EXPECT_EQ(state->current_slot, 0);
}

TEST_F(Selection, LockKeepsTheLockedMapWhilePanningAway) {
    Look(44.94f, 123.03f, 8);
    station::map::MapLock(*state, *host);
    // The lock holds a slot number, here 0, not a list index.
    EXPECT_EQ(state->lock, 0);
    Look(44, 124, 16);            // WEST would cover this view
    EXPECT_EQ(Current(), "SALEM.MAP");
    EXPECT_EQ(station::map::DrawnSlot(*state), 0);
    // One draw for each Look. Setting the lock has not added to the count.
    EXPECT_EQ(state->slots[0].use_count, 2);
    // The second call releases the lock, after which the same view selects WEST.MAP.
    station::map::MapLock(*state, *host);
    Look(44, 124, 16);
    EXPECT_EQ(Current(), "WEST.MAP");
}

TEST_F(Selection, LockedSlotIsNeverEvicted) {
    Look(44, 120.5f, 256);                       // STATE, slot 0, drawn once
    // Three rounds bring slots 1 to 3 to three draws each, while STATE.MAP reaches two with the
    // look that follows.
    for (int i = 0; i < 3; ++i) {
        Look(45, 123, 32);                       // VALLEY, slot 1
        Look(44.94f, 123.03f, 8);                // SALEM, slot 2
        Look(44, 124, 16);                       // WEST, slot 3
    }
    Look(44, 120.5f, 256);
    station::map::MapLock(*state, *host);       // slot 0 is the least drawn and locked
    WriteMap("KEIZER.MAP");
    WriteList({"STATE.MAP,44,120.5,400,", "VALLEY.MAP,45,123,64,", "SALEM.MAP,44.94,123.03,16,",
               "WEST.MAP,44,124,32,", "KEIZER.MAP,45,123.03,4,"});
    std::string name = "MAPLIST.USA";
    Read(name);
    state->selected = 5;                         // Alt while locked picks a map by hand
    // Goes straight to showing entry 5, since ChooseMap would keep the locked map. Counts are 2,
    // 3, 3, 3; with slot 0 barred by its lock, the lowest of the tied others is slot 1.
    station::map::ShowMap(*state, *host);
    EXPECT_EQ(common::TrimRight(state->slots[0].name.Text()), "STATE.MAP");
    EXPECT_EQ(state->current_slot, 1);
    EXPECT_EQ(Current(), "KEIZER.MAP");
}

TEST_F(Selection, RangeClampsFollowTheMapScale) {
    WriteMap("FINE.MAP", 1800);
    WriteMap("FINER.MAP", 2400);
    struct Case {
        char const* map;
        float range, clamped;
    };
    // The lower limit depends on the scale of the loaded map: 0.0625 is raised to 0.125 at 1800
    // pixels per degree but kept at 2400, where the limit is 0.03125. The upper limit of 8192
    // turns 10000 into 8192.
    for (Case c : {Case{"FINE.MAP", 10000, 8192}, Case{"FINE.MAP", 0.0625f, 0.125f}, Case{"FINER.MAP", 0.0625f, 0.0625f},
                   Case{"FINER.MAP", 0.01f, 0.03125f}, Case{"FINE.MAP", 0, 0.125f}}) {
        WriteList({std::string(c.map) + ",45,123,64,"});
        std::string name = "MAPLIST.USA";
        Read(name);
        // A range of 10000 does not fit inside the map, but as the single entry it is still
        // loaded, and its scale then sets the limits.
        Look(45, 123, c.range);
        EXPECT_EQ(host->view.range_miles, c.clamped) << c.map << " " << c.range;
    }
}

TEST_F(Selection, DetailRangeFollowsTheViewOnANewSlot) {
    host->draw.detail_range_miles = 2;
    Look(44.94f, 123.03f, 8);
    // Loading into a new slot sets the detail range to the view's 8 miles.
    EXPECT_EQ(host->draw.detail_range_miles, 8);
    host->draw.detail_range_miles = 2;
    host->draw.border_display = true;
    Look(44.94f, 123.03f, 4);        // same slot, smaller range: detail stays
    EXPECT_EQ(host->draw.detail_range_miles, 4);   // raised only because the view grew above it
    host->view.perspective = true;
    host->draw.detail_range_miles = 2;
    Look(44.94f, 123.03f, 4);
    // In perspective the detail range is not raised to the view's 4 miles.
    EXPECT_EQ(host->draw.detail_range_miles, 2);
}

TEST_F(Selection, MissingFileLeavesSlotZeroCurrentAfterAPause) {
    Look(44, 120.5f, 256);
    // The file goes after STATE.MAP has been loaded, so there is still a map to show.
    fs::remove(root / "MAPS" / "SALEM.MAP");
    host->paused_s = 0;
    Look(44.94f, 123.03f, 8);
    EXPECT_EQ(state->current_slot, 0);
    EXPECT_TRUE(state->last_load_failed);
    EXPECT_EQ(host->paused_s, 1);
    EXPECT_EQ(host->StatusText(), "   ******   LOADING  NEW  MAP  (SALEM.MAP)  INTO  ON-LINE  MEMORY   ******");
    // A failed load does not use up a slot: STATE.MAP holds slot 0 and slot 1 is still the next.
    EXPECT_EQ(state->next_slot, 1);
    EXPECT_FALSE(host->ended);
}

TEST_F(Selection, NoMapEverFoundEndsTheProgram) {
    fs::remove(root / "MAPS" / "STATE.MAP");
    EXPECT_FALSE(host->ended);
    host->SetView(44, 120.5f, 256);
    // Called directly, because Look would fail on any outcome but Done. The other map files are
    // still there, but the view needs STATE.MAP and nothing has been loaded before.
    EXPECT_EQ(ChooseMap(*state, *host), MapOutcome::Ended);
    EXPECT_TRUE(host->ended);
    EXPECT_EQ(host->Row(12), "    Can't find MAPS!  Did you use PKUNZIP -d when you installed VORN???");
    EXPECT_EQ(host->redraws, 0);
}

TEST_F(Selection, MissingMapsDirectory) {
    fs::remove_all(root / "MAPS");
    host->SetView(44, 120.5f, 256);
    EXPECT_EQ(ChooseMap(*state, *host), MapOutcome::Ended);
    // The program ends at once here, without the one-second pause that a single missing file gets.
    EXPECT_EQ(host->paused_s, 0);
}

TEST_F(Selection, MissingMapsDirectoryShowsItsLine) {
    // With one map loaded before, a vanished directory is reported on the status line and slot 0
    // stays current.
    Look(44, 120.5f, 256);
    fs::remove_all(root / "MAPS");
    host->SetView(45, 123, 32);
    station::map::LoadMap(*state, *host);
    EXPECT_EQ(host->StatusText(), "Maps or MAPS directory not found!");
    EXPECT_EQ(state->current_slot, 0);
}

TEST_F(Selection, NamesWithADriveOrRootAreNotLookedForInMaps) {
    WriteFile("ROOT.MAP", "");
    // The option is needed because ROOT.MAP already exists, and copy_file fails on an existing
    // target by default.
    fs::copy_file(root / "MAPS" / "SALEM.MAP", root / "ROOT.MAP", fs::copy_options::overwrite_existing);
    // MAPS holds no ROOT.MAP, so loading these names works just when the file is taken from the
    // home folder itself. The slot keeps the name as listed, with its backslash or drive.
    WriteList({"\\ROOT.MAP,45,123,64,", "C:ROOT.MAP,45,123,16,"});
    std::string name = "MAPLIST.USA";
    Read(name);
    Look(45, 123, 32);
    EXPECT_EQ(Current(), "\\ROOT.MAP");
    Look(45, 123, 8);
    EXPECT_EQ(Current(), "C:ROOT.MAP");
}

TEST_F(Selection, MapTooBigForASlotLoadsWhatFitsAndSaysSo) {
    // 3100 points make 3102 with separator and terminator; 102 left out means a slot takes 3000.
    // Of 205 labels 6 are left out, so 199 fit.
    WriteMap("HUGE.MAP", 600, 3100, 205);
    WriteList({"HUGE.MAP,45,123,64,"});
    std::string name = "MAPLIST.USA";
    Read(name);
    Look(45, 123, 32);
    EXPECT_EQ(state->slots[0].map.point_count, formats::SlotPoints);
    EXPECT_EQ(state->slots[0].map.label_count, formats::SlotLabels);
    EXPECT_EQ(state->slots[0].map.points_left_out, 102);   // 3100 points, a separator, the terminator
    EXPECT_EQ(host->Row(2), " HUGE.MAP is too big for a map slot: 102 points and 6 labels left out");
    EXPECT_EQ(host->screen.Cell(2, 2).fg, platform::Yellow);
}

TEST_F(Selection, TwoHundredLineScreenSqueezesTheMap) {
    // Set before the map is loaded, because the squeeze is applied to the stored points.
    host->screen.SetMode(platform::ScreenMode::Ega200);
    Look(44.94f, 123.03f, 8);
    // Index 1 is the separator, so index 3 is the second road point, (20,14). The column is not
    // squeezed.
    EXPECT_EQ(state->slots[0].map.points[3], (formats::MapPoint{20, 8}));   // 14 * 200 / 350
}

TEST_F(Selection, EmptyListEndsWithoutAnyMap) {
    WriteList({});
    std::string name = "MAPLIST.USA";
    Read(name);
    host->SetView(45, 123, 32);
    EXPECT_EQ(ChooseMap(*state, *host), MapOutcome::Ended);
}

}  // namespace

namespace {

// The demo station home as shipped: every map of its list loads within a slot.
TEST(DemoHome, EveryListedMapLoadsWithinItsSlot) {
    auto state = std::make_unique<station::map::MapState>();
    map_test::FakeHost host(std::string(SOURCE_ROOT) + "/demo", *state);
    host.SetView(44.94f, 123.03f, 128);   // the demo configuration's view
    std::string name = "MAPLIST.USA";
    ASSERT_EQ(station::map::ReadMapList(*state, name, host), station::map::MapOutcome::Done);
    ASSERT_GE(state->map_count, 1);
    ASSERT_EQ(station::map::ChooseMap(*state, host), station::map::MapOutcome::Done);
    for (int i = 1; i <= state->map_count; ++i) {
        // Picks the entry by hand, so maps that do not cover the configured view are loaded as
        // well.
        state->selected = i;
        ASSERT_EQ(station::map::ShowMap(*state, host), station::map::MapOutcome::Done);
        auto const& slot = state->slots[state->current_slot];
        // A failed load would leave slot 0 current with another map's name in it, so the name
        // shows that this entry was really loaded.
        EXPECT_EQ(slot.name, state->maps[i].name) << i;
        // A notice would mean points or labels had been left out.
        EXPECT_TRUE(slot.notice.empty()) << slot.notice;
        EXPECT_GT(slot.map.point_count, 1) << i;
    }
    EXPECT_FALSE(state->last_load_failed);
    EXPECT_FALSE(host.ended);
}

}  // namespace
