/*
 * Sends single keys to the map menu and checks what each does to the state and the host. Before
 * each test a town map and a larger valley map are listed and the town map is loaded, so the swap
 * and overlay keys have a second covering map to go to. MapCommand gets the state, the list name
 * and the host, and the results are read from the host's records.
 */
#include "map_fixture.h"

namespace {

using map_test::MapHome;
using station::map::MapCommand;
using station::map::MapOutcome;

class MapMenu : public MapHome {
protected:
    void SetUp() override {
        WriteMap("VALLEY.MAP");
        WriteMap("SALEM.MAP");
        WriteList({"VALLEY.MAP,45,123,64,", "SALEM.MAP,44.94,123.03,16,"});
        ASSERT_EQ(Read(list_name), MapOutcome::Done);
        // Set after Read, which has put the list's default view in place. Eight miles fit inside
        // both maps, and SALEM.MAP with 16 is the smaller.
        host->SetView(44.94f, 123.03f, 8);
        ASSERT_EQ(station::map::ChooseMap(*state, *host), MapOutcome::Done);
    }
    MapOutcome Key(std::string_view key) { return MapCommand(key, *state, list_name, *host); }
    std::string Current() const {
        // Asks DrawnSlot rather than current_slot, so the answer is the map on the picture.
        return std::string(common::TrimRight(state->slots[station::map::DrawnSlot(*state)].name.Text()));
    }

    std::string list_name = "MAPLIST.USA";
};

TEST_F(MapMenu, AltSwapsToTheOtherCoveringMapAndBack) {
    EXPECT_EQ(Current(), "SALEM.MAP");
    EXPECT_EQ(Key("A"), MapOutcome::Done);
    EXPECT_EQ(Current(), "VALLEY.MAP");
    EXPECT_EQ(host->show_alls, 1);
    Key("A");
    EXPECT_EQ(Current(), "SALEM.MAP");
    // One redraw from SetUp and one for each of the two swaps.
    EXPECT_EQ(host->redraws, 3);
}

TEST_F(MapMenu, OverlayDrawsTheOtherMapOverThePicture) {
    Key("O");
    EXPECT_EQ(Current(), "VALLEY.MAP");
    EXPECT_EQ(host->draw.line_mode, station::map::LineMode::Overlay);
    EXPECT_EQ(host->show_alls, 1);
}

TEST_F(MapMenu, LockDrawsItsBoxAndUnlockErasesIt) {
    Key("L");
    EXPECT_EQ(state->lock, state->current_slot);
    Key("L");
    EXPECT_EQ(state->lock, station::map::NoSlot);
    EXPECT_EQ(host->lock_boxes, (std::vector<uint8_t>{platform::White, platform::Black}));
}

TEST_F(MapMenu, WhichNamesTheMapBeingDrawn) {
    Key("W");
    EXPECT_EQ(host->drawing_name, "SALEM.MAP");
}

TEST_F(MapMenu, BordersAndHierarchy) {
    Key("B");
    EXPECT_TRUE(host->draw.border_display);
    EXPECT_FALSE(host->draw.hierarchy);
    // Half of the view's 8 miles.
    EXPECT_EQ(host->draw.detail_range_miles, 4);
    Key("H");
    EXPECT_TRUE(host->draw.border_display);
    EXPECT_TRUE(host->draw.hierarchy);
    EXPECT_EQ(host->border_passes, 2);
}

TEST_F(MapMenu, UpDownAndGoActAsTheMapKeys) {
    Key("U");
    Key("D");
    Key("G");
    EXPECT_EQ(host->map_keys, (std::vector<std::string>{platform::ExtendedKey(platform::scan::PgUp),
                                                         platform::ExtendedKey(platform::scan::PgDn),
                                                         platform::ExtendedKey(platform::scan::Home)}));
}

TEST_F(MapMenu, OtherKeysLeaveTheMenu) {
    int const redraws = host->redraws;
    // Keys match whole and in upper case: a does not act as A, and AB does not act as its first
    // letter, which would have redrawn.
    for (std::string_view key : {"", "Z", "a", "AB", "\r"}) EXPECT_EQ(Key(key), MapOutcome::Done);
    EXPECT_EQ(host->redraws, redraws);
    EXPECT_EQ(state->lock, station::map::NoSlot);
}

}  // namespace
