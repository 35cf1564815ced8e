/*
 * Drives whole editor sessions from scripted keys and checks the outcome in the editor's state, on
 * the text screen, in the recorded tones and in saved files. Open answers the map prompt; Run
 * queues keys and calls Pass until they are used up. Prompts draw on the same queue, so a script
 * must hold their answers in the order asked. Device tests feed bytes to a fake port and call Pass
 * themselves. The point counts checked here include separators and the end mark, so a map without
 * features counts 1.
 */
#include "editor/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../platform/program_run.h"
#include "editor/view.h"
#include "formats/lines.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/serial.h"
#include "platform/speaker.h"

namespace {

namespace fs = std::filesystem;
using editor::Command;

// The editor on a home holding MAPS\THREE.MAP, keys pushed by the test; the run is
// over when the keys are.
class EditorSession : public testing::Test {
protected:
    // The clock is declared before the speaker, and members are built in order of declaration, so
    // the speaker is given a clock that already exists.
    EditorSession() : clock(2024, 5, 18, 8, 0, 0), speaker(clock) {
        root = test_support::TestDir("editor_");
        fs::create_directories(root / "MAPS");
        // Tests save over this map, so they work on a copy and the test data stays as it is.
        fs::copy_file(fs::path(TEST_DATA_DIR) / "three.map", root / "MAPS" / "THREE.MAP");
        home = std::make_unique<platform::Home>(root);
        // The first callback lets a prompt give up once the queue is empty, instead of waiting for
        // a key that will not come. The second ignores its argument and hands out the fake port.
        session = std::make_unique<editor::Session>(
            editor::SessionIo{screen, keys, clock, speaker, *home, [this] { return keys.Empty(); },
                              [this](std::string_view) { return OpenPort(); }});
        session->Start();
    }
    ~EditorSession() override { fs::remove_all(root); }

    void Keys(std::string_view script) {
        // Script steps that carry no key are passed over; the rest join the queue in order.
        for (platform::ScriptStep const& s : platform::ParseKeyScript(script))
            if (!s.key.empty()) keys.Push(s.key);
    }
    void Open() {
        Keys(R"("MAPS\THREE" <Enter>)");
        ASSERT_TRUE(session->AskForMap());
    }
    void Run(std::string_view script) {
        Keys(script);
        // The queue is looked at before Pass, so an empty script runs nothing, and a test that
        // feeds the port alone must call Pass directly. If Pass returns false, unread keys stay in
        // the queue.
        while (!keys.Empty() && session->Pass()) {
        }
    }
    // Channel 1 for a digitizer or mouse is the test's fake port; the test keeps a
    // pointer to feed it.
    std::unique_ptr<platform::SerialPort> OpenPort() {
        auto p = std::make_unique<platform::FakeSerialPort>();
        // Taken before ownership leaves this function; the pointer is good for as long as the
        // session keeps the port.
        port = p.get();
        return p;
    }
    std::string MapFile(std::string const& name = "THREE.MAP") { return test_support::ReadFile(root / "MAPS" / name); }
    editor::Editor& E() { return session->State(); }

    platform::Screen screen;
    platform::QueueKeyboard keys;
    platform::VirtualClock clock;
    platform::RecordingSpeaker speaker;
    fs::path root;
    std::unique_ptr<platform::Home> home;
    // Declared after the screen, keyboard, clock, speaker and home it works on, so it is destroyed
    // before them.
    std::unique_ptr<editor::Session> session;
    // Null until a command opens the port, which is why tests assert it before feeding bytes.
    platform::FakeSerialPort* port = nullptr;
};

// ---------------------------------------------------------------- the key table

struct KeyCase {
    std::string_view token;
    Command command;
};
// Tokens are in key script notation. Each binding needs its own line here, since the length is
// compared with that of the editor's table.
constexpr KeyCase KeyCases[] = {
    {"h", Command::Help},           {"<Space>", Command::DrawMap},      {"<Up>", Command::CursorStep},
    {"<Down>", Command::CursorStep}, {"<Left>", Command::CursorStep},    {"<Right>", Command::CursorStep},
    {"8", Command::CursorJump},     {"2", Command::CursorJump},         {"4", Command::CursorJump},
    {"6", Command::CursorJump},     {"<PgUp>", Command::RangeHalf},     {"<PgDn>", Command::RangeDouble},
    {"<C-PgUp>", Command::RangeEighth}, {"<C-PgDn>", Command::RangeEightfold},
    {"<Home>", Command::CentreOnCursor}, {"7", Command::ToOrigin},      {"<End>", Command::ToMapCentre},
    {"+", Command::NextPoint},      {"-", Command::PreviousPoint},      {"n", Command::NextFeature},
    {"p", Command::PreviousFeature}, {"g", Command::GoToPoint},         {"r", Command::Reset},
    {"f", Command::Find},           {"<C-F>", Command::FindAgain},      {"<A-A>", Command::AddPoint},
    {"<A-D>", Command::DeletePoint}, {"<A-M>", Command::MovePoint},     {"<A-N>", Command::NewFeature},
    {"<A-B>", Command::DigitizerLine}, {"<A-K>", Command::KillFeature}, {"<C-C>", Command::ChangeColour},
    {"c", Command::ClearSingles},   {"<A-L>", Command::AddLabel},       {"k", Command::KillLabel},
    {"l", Command::LabelsOnOff},    {"s", Command::AllLabels},          {"<A-C>", Command::CentreToCursor},
    {"<A-R>", Command::SetMapRange}, {"b", Command::PpdBox},            {"<A-T>", Command::Trim},
    {"<A-I>", Command::Import},     {"<C-O>", Command::Overlay},        {"<A-J>", Command::Join},
    {"t", Command::TestScrunch},    {"<A-S>", Command::Scrunch},        {"u", Command::UsgsOverlay},
    {"<A-U>", Command::UsgsLoad},   {"<F2>", Command::Convert},         {"<A-G>", Command::TrackOverlay},
    {"<F5>", Command::SlowTrack},   {"o", Command::OtherMaps},          {"m", Command::MapList},
    {"d", Command::Directory},      {"<A-O>", Command::OpenComms},      {"<F9>", Command::MouseInit},
    {"<F1>", Command::MoveClick},   {"<F3>", Command::PresetLine},      {"<F4>", Command::PresetLine},
    {"<F6>", Command::PresetLine},  {"<F7>", Command::PresetLine},      {"<F8>", Command::PresetLine},
    {"<F10>", Command::PresetLine}, {"<S-F1>", Command::PresetLine},    {"<S-F2>", Command::PresetLine},
    {"<S-F3>", Command::CompressedMode}, {"<S-F4>", Command::AsciiMode}, {"<S-F8>", Command::RefMarker},
    {"<C-R>", Command::RedrawSwitch}, {"<C-A>", Command::AutoCentre},   {"<C-S>", Command::Save},
    {"<C-L>", Command::Load},       {"<A-Q>", Command::Quiet},          {"q", Command::Quit},
};

TEST(EditorKeys, EveryKeyReachesItsCommand) {
    for (KeyCase const& c : KeyCases) {
        auto const steps = platform::ParseKeyScript(c.token);
        // A token that gave no step would put steps[0] out of range, so the test stops here.
        ASSERT_EQ(steps.size(), 1u) << c.token;
        editor::KeyBinding const* b = editor::BindingOf(steps[0].key);
        ASSERT_NE(b, nullptr) << c.token;
        EXPECT_EQ(b->command, c.command) << c.token;
    }
    // Catches a binding added to the editor without a case above.
    EXPECT_EQ(editor::KeyTable().size(), std::size(KeyCases));
    EXPECT_EQ(editor::BindingOf("z"), nullptr);
}

// The preset keys share the command PresetLine, so PresetOf is what tells them apart. ShiftF1 + 1
// is Shift+F2, as the scan codes follow each other, and the plain letter F must not pass for a
// function key.
TEST(EditorKeys, PresetLinesHaveTheirNamesAndColours) {
    EXPECT_EQ(editor::PresetOf(platform::ExtendedKey(platform::scan::F4))->name, "Red Rd");
    EXPECT_EQ(editor::PresetOf(platform::ExtendedKey(platform::scan::F7))->colour, 7);
    EXPECT_EQ(editor::PresetOf(platform::ExtendedKey(platform::scan::ShiftF1 + 1))->name, "Big Rd");
    EXPECT_EQ(editor::PresetOf("F"), nullptr);
}

// ---------------------------------------------------------------- the quit guard

TEST_F(EditorSession, QuitWithNothingChangedEndsAtOnce) {
    Open();
    Run("q <Enter>");
    EXPECT_TRUE(session->Ended());
    // Stops the test before the indexing below if no tone was recorded.
    ASSERT_FALSE(speaker.Played().empty());
    EXPECT_EQ(speaker.Played()[0].freq_hz, 1200);
    EXPECT_EQ(speaker.Played()[0].duration_ticks, 1.5);
}

// Answering n returns to editing with the added point in place: the count goes from 10 to 11 and
// the modification stays pending.
TEST_F(EditorSession, QuitAnsweredNoKeepsTheEdits) {
    Open();
    Run("<Right> <A-A> q n <Enter>");
    EXPECT_FALSE(session->Ended());
    EXPECT_EQ(E().modifications, 1);
    EXPECT_EQ(E().N(), 11);
    EXPECT_EQ(screen.TextRow(editor::BottomRow).substr(0, 25), "Use +/- to move MAPpoint.");
}

TEST_F(EditorSession, QuitAfterChangesAsksToSaveFirst) {
    Open();
    std::string const before = MapFile();
    // After q, the first Enter confirms quitting, the second takes the offered Y and the third
    // accepts the current file name.
    Run("<Right> <A-A> q <Enter> <Enter> <Enter>");
    EXPECT_TRUE(session->Ended());
    // With position 0, rfind can match at the start of the row alone, so this is a prefix test.
    EXPECT_EQ(screen.TextRow(22).rfind("**** MAP HAS BEEN MODIFIED 1 TIMES BUT NOT SAVED!!!  SAVE NOW? (Y)", 0), 0u)
        << screen.TextRow(22);
    std::string const after = MapFile();
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("100,100\r\n"), std::string::npos);
}

TEST_F(EditorSession, QuitWithoutSaving) {
    Open();
    std::string const before = MapFile();
    // The n comes after the Enter that confirms quitting, so it answers the save question.
    Run("<Right> <A-A> q <Enter> n <Enter>");
    EXPECT_TRUE(session->Ended());
    EXPECT_EQ(MapFile(), before);
}

TEST_F(EditorSession, QuietSilencesEveryTone) {
    Open();
    // Quitting sounds a tone when the session is not muted, as the first quit test shows, so an
    // empty record means the switch worked.
    Run("<A-Q> - q <Enter>");
    EXPECT_TRUE(session->Ended());
    EXPECT_TRUE(speaker.Played().empty());
}

// ---------------------------------------------------------------- commands through keys

TEST_F(EditorSession, NewFeatureDrawnWithTheCursorAndSaved) {
    Open();
    // Name and colour come first, and the feature then starts with a point at the cursor before
    // Alt-A is pressed. Two steps right and one step down give the second and third points.
    Run(R"(<A-N> "Trail" <Enter> "12" <Enter> <Right> <Right> <A-A> <Down> <A-A> <C-S> "MAPS\trail" <Enter>)");
    EXPECT_EQ(E().file_name, "MAPS\\TRAIL.MAP");
    EXPECT_EQ(E().modifications, 0);
    std::string const text = MapFile("TRAIL.MAP");
    formats::TextLines in(text);
    auto map = std::make_unique<formats::EditorMap>();
    formats::ReadEditorMap(in, *map);
    // The 10 entries grow by four, a separator and three points. They go in before the end mark,
    // so the separator takes the mark's old index, 10.
    ASSERT_EQ(map->point_count, 14);
    EXPECT_EQ(map->points[10], (formats::MapPoint{0, 12}));
    EXPECT_EQ(map->names[4], "Trail");
    // The cursor starts at the centre (500, 500); 4 screen pixels are a few map pixels.
    EXPECT_EQ(map->points[11], (formats::MapPoint{500, 500}));
    EXPECT_GT(map->points[12].x, 500);
    EXPECT_EQ(map->points[12].y, 500);
    // Down changes y alone; y grows southward as x grows eastward.
    EXPECT_EQ(map->points[13].x, map->points[12].x);
    EXPECT_GT(map->points[13].y, 500);
}

// The first Alt-N is given no name and the second a colour of 16, one past the highest. Neither
// may leave a separator behind or count as a modification.
TEST_F(EditorSession, EmptyFeatureNameOrBadColourCancels) {
    Open();
    Run("<A-N> <Enter> <A-N> \"X\" <Enter> \"16\" <Enter>");
    EXPECT_EQ(E().N(), 10);
    EXPECT_EQ(E().modifications, 0);
}

TEST_F(EditorSession, LabelAddedAndKilledAtTheCursor) {
    Open();
    // The first Enter ends the name, the second accepts the offered range of 2048 miles.
    Run(R"(<A-L> "Mill" <Enter> <Enter>)");
    ASSERT_EQ(E().map.label_count, 3);
    EXPECT_EQ(E().map.labels[3].range_miles, 2048.0f);
    Run("<Right> k");   // still within range / 2000 degrees
    EXPECT_EQ(E().map.label_count, 2);
    // Adding and killing count as one modification each, although the number of labels is back
    // where it was.
    EXPECT_EQ(E().modifications, 2);
}

// An x of 0 marks a separator in the point list, so a point on the origin's longitude would be
// read as the start of a feature.
TEST_F(EditorSession, XZeroIsRefusedWithItsNote) {
    Open();
    E().cursor_lon = E().OriginLon();
    Run("<A-A>");
    EXPECT_EQ(E().N(), 10);
    EXPECT_EQ(screen.TextRow(editor::NoteRow).substr(0, 6), "X=0!!!");
}

// Compressed saving takes a coordinate of 2047 and refuses 2048, which is 2 to the 11th. A refusal
// must leave the save form as it was, or the next save would use a form that cannot hold the
// point.
TEST_F(EditorSession, CompressedModeRefusedWhenAPointIsOutOfRange) {
    Open();
    E().At(3).x = 2048;
    Run("<S-F3>");
    EXPECT_EQ(screen.TextRow(20).substr(9, formats::CannotCompress.size()), formats::CannotCompress);
    EXPECT_EQ(E().save_form, formats::Form::Ascii);
    E().At(3).x = 2047;
    Run("<S-F3>");
    EXPECT_EQ(E().save_form, formats::Form::Compressed);
}

// Halving goes on below one mile, from 1 to 0.5, while doubling stops at 8192. Powers of two are
// exact in a float, so plain equality will do.
TEST_F(EditorSession, RangeKeys) {
    Open();
    E().range = 1;
    Run("<PgUp>");
    EXPECT_EQ(E().range, 0.5f);
    E().range = 8192;
    Run("<PgDn>");
    EXPECT_EQ(E().range, 8192.0f);
}

// Three doublings are expected: 0.01, 0.02, 0.04, 0.08.
TEST(EditorView, RedrawDoublesTheRangeUntilTheMapFits) {
    auto e = std::make_unique<editor::Editor>();
    e->map.header[formats::header_line::Scale].value = 7200;
    e->range = 0.01f;
    editor::AdjustRange(*e);
    EXPECT_FLOAT_EQ(e->range, 0.08f);
}

// One call of AskForMap uses up both names, since a name that is not found leads back to the
// prompt and not to a false result.
TEST_F(EditorSession, MissingMapFileAsksAgain) {
    Keys(R"("NOSUCH" <Enter> "MAPS\THREE" <Enter>)");
    ASSERT_TRUE(session->AskForMap());
    EXPECT_EQ(E().file_name, "MAPS\\THREE.MAP");
}

TEST_F(EditorSession, DamagedMapLoadsWithOneNotice) {
    // The text stops without an end mark, and its last point lies outside the 16-bit range on both
    // axes.
    test_support::WriteFile(root / "MAPS" / "CUT.MAP",
                            " 45.5 ,\r\n 123 ,\r\n 1000 ,\r\n 45 ,\r\n 122.5 ,\r\n 30 ,\r\n 1 ,\r\nx\r\n"
                            "0,0\r\n 4 ,Road\r\n100,100\r\n99999,-99999\r\n");
    Keys(R"("MAPS\CUT" <Enter>)");
    ASSERT_TRUE(session->AskForMap());
    // The separator, two points and the end mark supplied on loading.
    EXPECT_EQ(E().N(), 4);
    // Coordinates are held at the nearest 16-bit limit: 99999 becomes 32767 and -99999 becomes
    // -32768, not a wrapped value.
    EXPECT_EQ(E().At(3), (formats::MapPoint{32767, -32768}));
    EXPECT_NE(screen.TextRow(5).find("MAP FILE DAMAGED OR TOO BIG: no end mark"), std::string::npos)
        << screen.TextRow(5);
    // Saved, it has its terminator and reads back the same.
    Run(R"(<C-S> <Enter>)");
    std::string const text = MapFile("CUT.MAP");
    EXPECT_NE(text.find(" 0,-1\r\n0,Labels begin here\r\n"), std::string::npos) << text;
}

// Headers no map can have load with a notice that names what is wrong, and the map
// keeps every number: saved again, the file is the same. The station names the same
// scales and origins (its map notice).
TEST_F(EditorSession, AbsurdHeaderLoadsWithANoticeAndIsKept) {
    struct Case {
        char const *name, *origin_lat, *origin_lon, *scale, *centre_lat, *range;
        char const* notice;   // after "MAP FILE DAMAGED OR TOO BIG: "
    };
    // The last case has two faults, a centre latitude of 123 and a range of -5, and expects both
    // in one notice, separated by a comma.
    Case const cases[] = {
        {"HUGE", " 45.5 ", " 123 ", " 1E+30 ", " 45 ", " 30 ", "scale not usable"},
        {"TINY", " 45.5 ", " 123 ", " .001 ", " 45 ", " 30 ", "scale not usable"},
        {"WORDS", " 45.5 ", " 123 ", "many ", " 45 ", " 30 ", "scale not usable"},
        {"ORIGIN", " 500 ", " 123 ", " 1000 ", " 45 ", " 30 ", "origin off the globe"},
        {"EAST", " 45.5 ", "-9999 ", " 1000 ", " 45 ", " 30 ", "origin off the globe"},
        {"CENTRE", " 45.5 ", " 123 ", " 1000 ", " 123 ", "-5 ", "centre off the globe, range not usable"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const text = std::string(c.origin_lat) + ",Decimal LAT  of map ORIGIN\r\n" + c.origin_lon +
                                 ",Decimal LONG of map ORIGIN\r\n" + c.scale + ",Pixels per degree\r\n" +
                                 c.centre_lat + ",LAT of CENTER\r\n 122.5 ,LON of CENTER\r\n" + c.range +
                                 ",Map range from center\r\n 1 ,Reserved\r\nx\r\n0,0\r\n 4 ,Road\r\n100,100\r\n"
                                 "120,90\r\n 0,-1\r\n0,Labels begin here\r\nTown,45.4,122.9,16\r\n";
        test_support::WriteFile(root / "MAPS" / (std::string(c.name) + ".MAP"), text);
        Keys("\"MAPS\\" + std::string(c.name) + "\" <Enter>");
        ASSERT_TRUE(session->AskForMap());
        // Padding to 80 columns makes the comparison cover the whole row, so remains of an earlier
        // message behind the notice would fail it.
        EXPECT_EQ(screen.TextRow(5).substr(0, 80),
                  (std::string("MAP FILE DAMAGED OR TOO BIG: ") + c.notice + std::string(80, ' ')).substr(0, 80));
        // One separator, two points and the end mark, so the bad header cost no map data.
        EXPECT_EQ(E().N(), 4);
        EXPECT_EQ(E().map.label_count, 1);
        // A centre off the globe would turn the view over: it starts at the origin.
        EXPECT_GE(E().view_lat, -90);
        EXPECT_LE(E().view_lat, 90);
        Run(R"(<C-S> <Enter>)");
        // Byte for byte, but for a scale that was no number: it reads, and is kept, as 0.
        std::string expected = text;
        if (std::string_view(c.scale) == "many ") expected.replace(expected.find("many "), 5, " 0 ");
        EXPECT_EQ(MapFile(std::string(c.name) + ".MAP"), expected);
    }
}

}  // namespace

namespace {

TEST_F(EditorSession, LoadAnotherMapAsksToSaveEditsFirst) {
    Open();
    // After Ctrl-L the first Enter agrees to save and the second accepts the file name; the map
    // prompt that follows takes the quoted name.
    Run(R"(<Right> <A-A> <C-L> <Enter> <Enter> "MAPS\THREE" <Enter>)");
    EXPECT_EQ(E().modifications, 0);
    EXPECT_EQ(E().N(), 11);   // the saved edit came back with the map
    EXPECT_FALSE(session->Ended());
}

TEST_F(EditorSession, DirectoryAtTheMapPromptListsTheMaps) {
    // The question mark asks for a directory, and the next answer is its file pattern, not a map
    // to load.
    Keys(R"(? <Enter> "MAPS\*.MAP" <Enter>)");
    EXPECT_FALSE(session->AskForMap());   // the keys ran out at the prompt again
    EXPECT_EQ(screen.TextRow(11).substr(0, 9), "THREE.MAP");
    EXPECT_EQ(screen.TextRow(2).substr(9, 19), "MAP FILES DIRECTORY");
}

// The same key has two results: H from the map opens the help screen, and H from the help screen
// opens the introduction. Space leads back to the map.
TEST_F(EditorSession, HelpTwiceShowsTheIntroduction) {
    Open();
    Run("h");
    EXPECT_NE(screen.DumpText().find("ZORLIN HELP SCREEN Ver 1.8"), std::string::npos);
    Run("h");
    EXPECT_NE(screen.DumpText().find(" H for HELP or SPACE BAR for map..."), std::string::npos);
    Run("<Space>");
    EXPECT_EQ(E().mode, editor::ScreenMode::Map);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- devices and tools

TEST_F(EditorSession, MouseRightButtonFindsLikeF) {
    Open();
    // Puts the cursor on the spot to be searched, because the find acts at the cursor.
    editor::MapToCursor(E(), {250, 350});
    Run("<F9> 1 <Enter>");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(screen.TextRow(editor::NoteRow).substr(0, 46), "Left button is alt-ADD.  Right button is FIND.");
    port->Feed("\xD0\x80\x80");   // right button, no move
    // Run would return without a pass here, since the key queue is empty, so the port is served by
    // a direct call.
    EXPECT_TRUE(session->Pass());
    EXPECT_EQ(E().current, 7);
    EXPECT_EQ(E().feature, 2);
}

TEST_F(EditorSession, MouseLeftButtonAddsWhereItMoved) {
    Open();
    Run("<F9> 2 <Enter>");
    ASSERT_NE(port, nullptr);
    float const lon = E().cursor_lon;
    port->Feed("\xE0\x8A\x80");   // left button, 10 steps right
    EXPECT_TRUE(session->Pass());
    // Longitudes count degrees west, so a move to the right makes the number smaller.
    EXPECT_LT(E().cursor_lon, lon);
    EXPECT_EQ(E().N(), 11);
    EXPECT_EQ(E().modifications, 1);
}

TEST_F(EditorSession, MouseCalibrationTakesFourLeftButtonsThenAddsAgain) {
    Open();
    // Opens the port in calibration, during which the left button and Alt-A mark steps instead of
    // adding points.
    Run("<A-O> p <Enter> 1 <Enter>");
    ASSERT_NE(port, nullptr);
    // Step 4 remembers the latitude; the mouse moves up 100 steps; step 3 asks the
    // degrees moved: 0.5 degree per 100 steps.
    Run("<A-A>");
    E().cursor_lat += 100 / E().screen_ppd;
    // The cursor moved up 100 pixels, one per mouse step, and .5 degree is the answer, giving
    // 0.005 degree per step. The second Alt-A remembers the longitude for the next measurement.
    Run(R"(<A-A> ".5" <Enter> <A-A>)");
    E().cursor_lon -= 50 / E().screen_ppd;
    // The same for longitude: 50 steps and .25 degree give 0.005 again. The answer is negative
    // because the longitude went down.
    Run(R"(<A-A> "-.25" <Enter>)");
    EXPECT_EQ(E().N(), 10);   // no point added while calibrating
    float const lat = E().cursor_lat;
    port->Feed("\xC0\x80\x81");   // one step down
    session->Pass();
    EXPECT_NEAR(lat - E().cursor_lat, 0.005, 1e-5);
    // With calibration finished, Alt-A is back to adding a point.
    Run("<A-A>");
    EXPECT_EQ(E().N(), 11);
}

TEST_F(EditorSession, NewMapAt240PixelsPerDegree) {
    // Position answers are degrees and minutes, so 45,30 is 45.5 degrees. The scale of 240
    // follows, and the last Enter accepts what is offered.
    Keys(R"("NEW" <Enter> "45,30" <Enter> "123,0" <Enter> "240" <Enter> <Enter>)");
    ASSERT_TRUE(session->AskForMap());
    EXPECT_EQ(E().MapRange(), 125.0f);
    EXPECT_EQ(E().range, 64.0f);
    // The centre lies 500 map pixels south of the origin: 500 / 240 is about 2.083 degrees, which
    // gives 43.417.
    EXPECT_NEAR(E().CentreLat(), 45.5 - 500.0 / 240, 1e-5);
    // A new map holds the end mark and nothing else.
    EXPECT_EQ(E().N(), 1);
    EXPECT_EQ(E().map.form_line, "NEW Map generated by ZORLIN routine...");
}

// A scale neither program can draw a map at starts the dialogue again, as zero does.
TEST_F(EditorSession, NewMapAsksAgainForAScaleNoMapCanHave) {
    // Three rounds of the dialogue: 1E30 is too large, .001 too small, and 240 is accepted. Each
    // refusal asks for the position again too, so the script repeats it.
    Keys(R"("NEW" <Enter> "45,30" <Enter> "123,0" <Enter> "1E30" <Enter> )"
         R"("45,30" <Enter> "123,0" <Enter> ".001" <Enter> "45,30" <Enter> "123,0" <Enter> "240" <Enter> <Enter>)");
    ASSERT_TRUE(session->AskForMap());
    EXPECT_EQ(E().Ppd(), 240.0f);
}

TEST_F(EditorSession, OtherMapsViewKeepsItsSmallestRangeInBounds) {
    test_support::WriteFile(root / "MAPLIST.USA",
                            " 45 ,\r\n 122.5 ,\r\n 64 ,\r\n 0 ,\r\n* BEGIN *\r\nTHREE.MAP,45,122.5,30,three\r\n");
    Open();
    // In this view F3 and F4 change the smallest range drawn and start no preset line. F3 leaves
    // it at 1 mile.
    Run(R"(o "MAPLIST.USA" <Enter> <F3>)");
    EXPECT_EQ(E().mode, editor::ScreenMode::Show);
    EXPECT_NE(screen.TextRow(editor::BottomRow).find(" Drawing all maps > 1mi."), std::string::npos);
    // Two presses take the limit from 1 to 4 miles.
    Run("<F4> <F4>");
    EXPECT_NE(screen.TextRow(editor::BottomRow).find(" Drawing all maps > 4mi."), std::string::npos);
    Run("<Space>");
    EXPECT_EQ(E().mode, editor::ScreenMode::Map);
}

// The counters at column 71 keep all their digits: the number takes the label's
// trailing blanks (the USGS labels are 8 characters of the 10).
TEST(EditorStatus, CountsKeepTheirDigits) {
    struct Case {
        char const* label;
        double value;
        char const* field;
    };
    // The field is 10 characters wide. With 1234567 there is room for two letters and a blank, so
    // USED is cut to US and the digits stay whole. 30000 / 900 is 33.3333, shown with three
    // decimals.
    Case const cases[] = {
        {"PTS     ", 12, "PTS     12"},   {"PTS     ", 123456, "PTS 123456"}, {"USED    ", 1234567, "US 1234567"},
        {"", 21, "        21"},           {"RNG", 30000 / 900.0, "RNG 33.333"},     {"SAVD", 7, "SAVD     7"},
    };
    for (Case const& c : cases) EXPECT_EQ(editor::StatusField(c.label, c.value), c.field) << c.label << c.value;
}

// The dot shrinks as the range grows: radius 12 at half a mile, 3 at 4 miles.
TEST(EditorTrack, DotRadius) {
    EXPECT_EQ(editor::TrackDotRadius(0.5f), 12);
    EXPECT_EQ(editor::TrackDotRadius(4), 3);
}

}  // namespace

namespace {

TEST_F(EditorSession, UsgsLoadMakesANewMapAroundTheView) {
    fs::create_directories(root / "USGS");
    std::string file;
    for (std::string_view r : {"ROADA  22000003X", "450000 1225400", "450600 1225000", "451200 1224200"}) {
        file += r;
        // Rounds the length up to a multiple of 20: after the second record 34 characters become
        // 40.
        file.resize((file.size() + 19) / 20 * 20, ' ');   // 20-character records
    }
    test_support::WriteFile(root / "USGS" / "ORRD.GRF", file);
    Open();
    // 240 is the scale, and the next four Enters accept the offered values. OR from the last
    // answer and RD from the one before it make up the file name ORRD.GRF.
    Run(R"(<A-U> "240" <Enter> <Enter> <Enter> <Enter> <Enter> "RD" <Enter> "USGS\OR" <Enter>)");
    EXPECT_EQ(E().map.form_line, "Map generated by ZORLIN from USGS 2,000,000:1 CD ROM (data valid mid-1980's)");
    EXPECT_EQ(E().map.header[formats::header_line::OriginLat].comment, "Decimal LAT  of map ORIGIN");
    // The view's centre at 45 degrees stays the map's centre, so the origin is put 500 pixels
    // north of it, at about 47.083.
    EXPECT_NEAR(E().OriginLat(), 45 + 500.0 / 240, 1e-4);
    EXPECT_EQ(E().Ppd(), 240.0f);
    // A separator, the three points announced in the record's heading, and the end mark.
    ASSERT_EQ(E().N(), 5);
    EXPECT_EQ(E().At(1), (formats::MapPoint{0, 4}));
    EXPECT_EQ(E().map.names[1], "ROADA-22-X");
    // 1225400 is read as 122 degrees 54 minutes 0 seconds. x is the distance west to east from the
    // origin, in pixels.
    EXPECT_EQ(E().At(2).x, static_cast<int>(std::lround(240 * (E().OriginLon() - (122 + 54 / 60.0)))));
    // StatusCol counts from 1 and substr from 0, hence the subtraction.
    EXPECT_EQ(screen.TextRow(1).substr(editor::StatusCol - 1, 10), "PTS      3");
    EXPECT_EQ(screen.TextRow(6).substr(editor::StatusCol - 1, 10), "RNK     22");
}

}  // namespace

namespace {

// A ends at 200,200, where B starts, so the two become one line. B's separator and the repeated
// point go, which takes the 7 entries down to 5.
TEST_F(EditorSession, JoinShowsItsCountAndSoundsTone3) {
    test_support::WriteFile(root / "MAPS" / "TWO.MAP",
                            " 45.5 ,\r\n 123 ,\r\n 1000 ,\r\n 45 ,\r\n 122.5 ,\r\n 30 ,\r\n 1 ,\r\nx\r\n"
                            "0,0\r\n 4 ,A\r\n100,100\r\n200,200\r\n0,0\r\n 4 ,B\r\n200,200\r\n300,100\r\n"
                            " 0,-1\r\n0,end\r\n");
    Keys(R"("MAPS\TWO" <Enter>)");
    ASSERT_TRUE(session->AskForMap());
    Run("<A-J>");
    EXPECT_EQ(screen.TextRow(editor::BottomRow - 2).substr(0, 16), "Lines joined:  1");
    EXPECT_EQ(E().N(), 5);
    // Makes sure the index below exists; the tone checked is the second of three.
    ASSERT_EQ(speaker.Played().size(), 3u);
    EXPECT_EQ(speaker.Played()[1].freq_hz, 1500);
}

}  // namespace
