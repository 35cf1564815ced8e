/*
 * Checks how a map list file becomes the table of maps and the default view, and how the operator
 * switches to another list. The ReadList tests write a list, read it and look at the state, the
 * view and the messages left on the screen; the ChangeList tests go through the question for a new
 * extension, which reads the list and chooses a map in one call. Whether the host already has a
 * view decides much of the outcome: it settles whether the list's default is taken or merely
 * offered, and whether a missing list ends the program.
 */
#include "map_fixture.h"

namespace {

namespace fs = std::filesystem;
using map_test::MapHome;
using station::map::MapOutcome;

class ReadList : public MapHome {};

TEST_F(ReadList, DefaultViewWithItsRangeRoundedToAPowerOfTwo) {
    WriteList({"BIG.MAP,45,122.5,256,state", "*OLD.MAP,45,122.5,64,switched off", "SMALL.MAP,45.1,122.9,16,town"});
    std::string name = "MAPLIST.USA";
    EXPECT_EQ(Read(name), MapOutcome::Done);
    EXPECT_FLOAT_EQ(state->list_view.lat_deg, 45.2f);
    EXPECT_FLOAT_EQ(state->list_view.lon_deg, 122.85f);
    // Ranges go down to a power of two: 100 lies between 64 and 128, so 64 is kept.
    EXPECT_EQ(state->list_view.range_miles, 64);   // 100 becomes 64
    // No view was set, so the list's default view is taken.
    EXPECT_FLOAT_EQ(host->view.centre_lat_deg, 45.2f);
    EXPECT_EQ(host->view.range_miles, 64);
    EXPECT_EQ(host->cursor, (std::pair<float, float>{45.2f, 122.85f}));
    // The suppressed entry takes no index.
    ASSERT_EQ(state->map_count, 2);
    // Table entries count from 1, and names are padded with blanks to 12 characters, so BIG.MAP
    // carries five.
    EXPECT_EQ(state->maps[1].name.Text(), "BIG.MAP     ");
    EXPECT_EQ(state->maps[2].name.Text(), "SMALL.MAP   ");
    EXPECT_FLOAT_EQ(state->maps[2].range_miles, 16);
}

// The boundary of the rounding: a range that is already a power of two must not drop to 32.
TEST_F(ReadList, RangeOfSixtyFourStays) {
    WriteList({"BIG.MAP,45,122.5,256,state"}, "MAPLIST.USA", "64");
    std::string name = "MAPLIST.USA";
    Read(name);
    EXPECT_EQ(state->list_view.range_miles, 64);
}

TEST_F(ReadList, KeepsASetViewAndOffersTheNewDefault) {
    WriteList({"BIG.MAP,45,122.5,256,state"});
    host->SetView(44.9f, 123.0f, 20);
    std::string name = "MAPLIST.USA";
    Read(name);
    EXPECT_FLOAT_EQ(host->view.centre_lat_deg, 44.9f);
    EXPECT_EQ(host->view.range_miles, 16);   // rounded down like the list's
    EXPECT_EQ(host->StatusText(), " Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here.");
    EXPECT_EQ(host->screen.PointAt({0, 24 * 14}), platform::Yellow);
}

TEST_F(ReadList, SymbolTableLineAndDefaultMark) {
    // The table is what follows the < on the fourth line, up to the line end; the later > belongs
    // to it. DEFAULT in the text of the first line sets default_list.
    WriteFile("MAPLIST.USA", " 45.2 ,Willamette Valley DEFAULT\r\n 122.85 ,\r\n 64 ,\r\n 0 ,!VORN1<aUfbYX's>SOjRkv12\r\n"
                             "* BEGIN *\r\nBIG.MAP,45,122.5,256,state\r\n");
    std::string name = "MAPLIST.USA";
    Read(name);
    EXPECT_EQ(host->symbol_table, "aUfbYX's>SOjRkv12");
    EXPECT_TRUE(state->default_list);
}

TEST_F(ReadList, TableHoldsOneHundredSeventyAndWarnsFromOneHundredSixtyEight) {
    struct Case {
        int entries;
        int kept;
        bool warned;
    };
    // Runs the case without a warning first, because the screen is shared by the rounds and is not
    // cleared here. The limits differ: the warning starts at 168 entries, while entries beyond 170
    // are dropped, so 200 lines leave 170.
    for (Case c : {Case{167, 167, false}, Case{168, 168, true}, Case{200, 170, true}}) {
        std::vector<std::string> entries;
        for (int i = 1; i <= c.entries; ++i) entries.push_back("M" + std::to_string(i) + ".MAP,45,122,16,x");
        WriteList(entries);
        // Pauses add up in the host, so the sum starts again for each round.
        host->paused_s = 0;
        std::string name = "MAPLIST.USA";
        Read(name);
        EXPECT_EQ(state->map_count, c.kept) << c.entries;
        EXPECT_EQ(common::TrimRight(state->maps[c.kept].name.Text()), "M" + std::to_string(c.kept) + ".MAP");
        EXPECT_EQ(host->paused_s, c.warned ? 4 : 0) << c.entries;
        EXPECT_EQ(host->Row(12) == std::string(24, ' ') + "Too many MAPS in MAPLIST.map file", c.warned) << host->Row(12);
        if (c.warned) {
            EXPECT_EQ(host->Row(14), std::string(15, ' ') + "Remove mapnames for maps you dont need from the file.");
        }
    }
}

// An entry line ahead of any BEGIN line is not taken as an entry, even when it is well formed.
TEST_F(ReadList, ListWithoutBeginLineHasNoEntries) {
    WriteFile("MAPLIST.USA", " 45.2 ,\r\n 122.85 ,\r\n 64 ,\r\n 0 ,\r\nBIG.MAP,45,122.5,256,state\r\n");
    std::string name = "MAPLIST.USA";
    Read(name);
    EXPECT_EQ(state->map_count, 0);
}

// With a view to go on with, a missing list is reported but does not end the program, and the
// caller's name is set back to MAPLIST.USA.
TEST_F(ReadList, MissingListWithAViewFallsBackAndKeepsTheTable) {
    WriteList({"BIG.MAP,45,122.5,256,state"});
    std::string name = "MAPLIST.USA";
    Read(name);
    host->SetView(45, 122, 32);
    name = "MAPLIST.XYZ";
    EXPECT_EQ(Read(name), MapOutcome::Done);
    EXPECT_EQ(name, "MAPLIST.USA");
    EXPECT_EQ(state->map_count, 1);
    EXPECT_EQ(host->Row(12), std::string(32, ' ') + "FILE NOT FOUND");
    EXPECT_FALSE(host->ended);
}

// The same missing file with no view and no list read before: there is nothing to show, so the
// program ends.
TEST_F(ReadList, MissingListWithoutAViewEndsTheProgram) {
    std::string name = "MAPLIST.XYZ";
    EXPECT_EQ(Read(name), MapOutcome::Ended);
    EXPECT_TRUE(host->ended);
    EXPECT_EQ(host->Row(12), std::string(19, ' ').append("Can't run without MAPLIST.XYZ file!"));
}

TEST_F(ReadList, UnreadableListKeepsTheTable) {
    // A directory by that name exists but cannot be read as a list. The outcome is Done even
    // without a view, and the name stays, unlike for a missing file.
    fs::create_directories(root / "MAPLIST.DIR");
    std::string name = "MAPLIST.DIR";
    EXPECT_EQ(Read(name), MapOutcome::Done);
    EXPECT_EQ(host->StatusText(), "Can't find MAPS or MAPS directory");
    EXPECT_EQ(name, "MAPLIST.DIR");
}

TEST_F(ReadList, DamagedListsNeverCrash) {
    std::string noise;
    // 7919 is odd, so the products run through all 256 byte values before repeating, and the noise
    // is the same on every run.
    for (int i = 0; i < 5000; ++i) noise += static_cast<char>((i * 7919) % 256);
    // After the noise come a number too large for a float, a NaN, a negative range and entries
    // with empty fields, then a sound header followed by one line of 20 MiB.
    for (std::string const& text : {noise, std::string("1e400\r\nnan\r\n-5\r\n\r\n* BEGIN *\r\n,,,,\r\n*\r\n"),
                                    std::string(" 45 ,x\r\n 122 ,\r\n 64 ,\r\n 0 ,\r\n* BEGIN *\r\n") +
                                        std::string(20 << 20, 'A') + "\r\n"}) {
        WriteFile("MAPLIST.USA", text);
        // Puts zeros back, so a view taken in the round before does not carry over.
        host->SetView(0, 0, 0);
        std::string name = "MAPLIST.USA";
        EXPECT_EQ(Read(name), MapOutcome::Done);
        EXPECT_LE(state->map_count, station::map::MapTableSize);
        // The comparison is also false for NaN, so this rules out a NaN range as well as a
        // negative one.
        EXPECT_TRUE(host->view.range_miles >= 0);
    }
}

class ChangeList : public MapHome {};

TEST_F(ChangeList, ExtensionAnswersMakeTheName) {
    WriteMap("BIG.MAP");
    WriteList({"BIG.MAP,45,122.5,256,state"});
    WriteList({"BIG.MAP,45,122.5,256,state", "SMALL.MAP,45,122.5,8,town"}, "MAPLIST.AB");
    struct Case {
        std::string answer;
        std::string name;
    };
    // AB is padded to three characters, hence the blank in the expected name. The state is kept
    // between rounds: after AB it holds two entries, so the count of 1 for the empty answer shows
    // that MAPLIST.USA was read again.
    for (Case const& c : {Case{"AB", "MAPLIST.AB "}, Case{"", "MAPLIST.USA"}, Case{"ABCD", "MAPLIST.USA"}}) {
        std::string name = "MAPLIST.USA";
        host->answer = c.answer;
        EXPECT_EQ(station::map::ChangeMapList(*state, name, *host), MapOutcome::Done);
        EXPECT_EQ(host->asked, "Current MAPLIST is MAPLIST.USA.  Enter another extension");
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(state->map_count, c.answer == "AB" ? 2 : 1) << c.answer;
    }
}

// Choosing the map writes its loading message on the same status line, so the hint has to be
// written after that to be the text left there.
TEST_F(ChangeList, RedrawsAndShowsTheHintAgainWhenTheViewIsKept) {
    WriteMap("BIG.MAP");
    WriteList({"BIG.MAP,45,122.5,256,state"});
    host->SetView(45, 122.5f, 32);
    std::string name = "MAPLIST.USA";
    station::map::ChangeMapList(*state, name, *host);
    EXPECT_EQ(host->redraws, 1);
    EXPECT_EQ(host->StatusText(), " Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here.");
    EXPECT_EQ(host->cursor, (std::pair<float, float>{45.2f, 122.85f}));
}

}  // namespace
