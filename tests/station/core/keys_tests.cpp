/*
 * Drives the command keys of a simulated station and checks which command a key reaches and what
 * happens on the screen, the speaker and the settings afterwards. Keys arrive in two ways. A
 * script handed to KeysRig is played by Run, which does the start-up and then loops until the run
 * time is over; without a script, a test calls StartUp itself where it needs it, then uses Press,
 * or pushes a key and takes one KeyboardStep or Pass. The commands are filled with small lambdas
 * that note their call, and the lambdas write run.screen_name or run.hooked_index where a later
 * key is routed by them.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "keys_rig.h"
#include "platform/keyboard.h"
#include "station/core/console.h"

namespace station::core {
namespace {

using platform::ExtendedKey;
using testing_support::KeysRig;
namespace scan = platform::scan;

// The uptimes at which signal 8 began (its first tone is the only 200 Hz one).
std::vector<double> reminder_times(platform::RecordingSpeaker const& speaker) {
    std::vector<double> times;
    for (platform::Tone const& t : speaker.Played())
        if (t.freq_hz == 200) times.push_back(t.at_s);
    return times;
}

// The same key is pressed in two states. The first D comes before the map is shown and lists the
// digipeaters; Space and Enter then put up the map and hook a station, so the second D deletes.
// The lambdas for the map and the hook must set screen_name and hooked_index themselves, or the
// second D would find the same state as the first.
TEST(KeyTable, DDeletesTheHookedStationOrShowsTheDigipeaterList) {
    KeysRig k("d_key", "<wait 1> D <Space> <Enter> D <wait 1>", 10);
    Commands& c = k.commands;
    c.digi_list = k.Note("digi");
    c.delete_hooked = k.Note("delete");
    c.display_map = [&] {
        k.station->run.screen_name = "MAP";
        k.calls.push_back("map");
    };
    c.hook_nearest = [&] {
        k.station->run.hooked_index = 3;
        k.calls.push_back("hook");
    };
    c.update_current_station = k.Note("update");
    EXPECT_EQ(k.Run(), 0);
    EXPECT_EQ(k.calls, (std::vector<std::string>{"digi", "map", "hook", "update", "delete"}));
}

TEST(KeyTable, LeavingTheMapUnhooksTheStation) {
    KeysRig k("unhook");
    k.station->StartUp();
    // The lambda has to change the screen name, since a key that stays on the map is no reason to
    // drop the hooked station.
    k.commands.latest_list = [&] { k.station->run.screen_name = "LSL"; };
    k.station->run.screen_name = "MAP";
    k.station->run.hooked_index = 5;
    k.rig.keys.Push("l");
    k.station->KeyboardStep();
    // An index of -1 means that no station is hooked; 0 would be a valid index.
    EXPECT_EQ(k.station->run.hooked_index, -1);
}

// Transmitting is on at the start, so the first O P sends its ping. C X switches it off, and the
// second O P must add nothing: one entry in sent and one in calls show that both the packet and
// the path change were skipped.
TEST(KeyTable, PingIsIgnoredWhileTransmittingIsOff) {
    KeysRig k("ping", "<wait 1> O P C X O P <wait 1>", 10);
    std::vector<std::string> sent;
    k.commands.alternate_path = k.Note("alternate");
    k.commands.send_plain = [&](std::string const& text) { sent.push_back(text); };
    EXPECT_EQ(k.Run(), 0);
    EXPECT_EQ(sent, std::vector<std::string>{"Ping! (test pkt VIA RELAY)"});
    EXPECT_EQ(k.calls, std::vector<std::string>{"alternate"});
    EXPECT_FALSE(IsOn(k.station->settings.transmitting));
}

// The keys of the map and the list screens reach their commands by screen; the scan
// codes are compared after upper-casing, so Ctrl-PgDn (118) arrives as 86.
struct RoutedKey {
    // Becomes part of the test's name and of the rig's name, so it must be unique in the table and
    // hold only letters, digits or underscores, as GoogleTest demands.
    char const* name;
    // Put into run.screen_name before the key is pressed; the same key may lead elsewhere on
    // another screen.
    char const* screen;
    std::string key;
    // The text the reached command writes, with its argument. Empty means that the key is handled
    // but none of the watched commands runs.
    char const* expected;
};
// PgDn and PgUp zoom by a factor of 2 on the map and page by 16 lines on the lists. With Ctrl they
// zoom by 8, also on a list: see CtrlPgDnOnList, which expects 0.125 and not a page.
std::vector<RoutedKey> const RoutedKeys = {
    {"PgDnOnMap", "MAP", ExtendedKey(scan::PgDn), "zoom 0.5"},
    {"PgUpOnMap", "MAP", ExtendedKey(scan::PgUp), "zoom 2"},
    {"CtrlPgDn", "MAP", ExtendedKey(scan::CtrlPgDn), "zoom 0.125"},
    {"CtrlPgUp", "MAP", ExtendedKey(scan::CtrlPgUp), "zoom 8"},
    {"HomeOnMap", "MAP", ExtendedKey(scan::Home), "zoom 1"},
    {"PgDnOnList", "LSL", ExtendedKey(scan::PgDn), "page 16"},
    {"PgUpOnPositions", "POSITS", ExtendedKey(scan::PgUp), "page -16"},
    {"PgDnOnDxMessages", "DXmsgs", ExtendedKey(scan::PgDn), "page 16"},
    {"CtrlPgDnOnList", "LSH", ExtendedKey(scan::CtrlPgDn), "zoom 0.125"},
    {"HomeOnList", "ALL", ExtendedKey(scan::Home), "list home"},
    {"PgDnOnView", "VIEW", ExtendedKey(scan::PgDn), "zoom 0.5"},
    {"EnterOnPositions", "POSITS", "\r", "hooked commands"},
    {"EnterOnList", "LSD", "\r", "list hooked commands"},
    {"EnterOnMap", "MAP", "\r", "hook nearest"},
    {"EnterElsewhere", "HELP", "\r", ""},
    {"AltEOnBulletins", "BLTNS", ExtendedKey(scan::AltLetter('E')), "erase bulletins"},
    {"AltEElsewhere", "MAP", ExtendedKey(scan::AltLetter('E')), ""},
    {"DigitRecallsView", "MAP", "7", "view 7"},
    {"EvenDigitMovesCursor", "MAP", "4", "cursor 4"},
    {"UpArrow", "MAP", ExtendedKey(scan::Up), "arrow 72"},
    {"PlusHooksNext", "MAP", "+", "hook +"},
    {"CommaHooksPrevious", "MAP", ",", "hook ,"},
    {"StarMarkedObjects", "MAP", "*", "marked *"},
    {"LowerCaseLetter", "MAP", "a", "all beacons"},
};

class RoutedKeys_ : public testing::TestWithParam<RoutedKey> {};

// All the lambdas write to the same string, so a key that goes to the wrong watched command shows
// up as a different text, and a key that goes to none leaves it empty.
TEST_P(RoutedKeys_, ReachTheirCommand) {
    KeysRig k(std::string("route_") + GetParam().name);
    std::string got;
    Commands& c = k.commands;
    c.zoom = [&](float f) {
        // A stream prints 0.125 and 1 in their short form; std::to_string would give 0.125000 and
        // 1.000000 and match no row of the table.
        std::ostringstream text;
        text << "zoom " << f;
        got = text.str();
    };
    c.page_list = [&](int lines) { got = "page " + std::to_string(lines); };
    c.list_home = [&] { got = "list home"; };
    c.hooked_commands = [&] { got = "hooked commands"; };
    c.list_hooked_commands = [&] { got = "list hooked commands"; };
    c.hook_nearest = [&] { got = "hook nearest"; };
    c.erase_bulletins = [&] { got = "erase bulletins"; };
    c.recall_view = [&](char key) { got = std::string("view ") + key; };
    c.move_cursor = [&](char key) { got = std::string("cursor ") + key; };
    // The arrow command gets the scan code as a number. 72 is also the code of the letter H, so
    // the upper-casing in Press leaves it unchanged.
    c.arrow = [&](int code) { got = "arrow " + std::to_string(code); };
    c.hook_step = [&](char key) { got = std::string("hook ") + key; };
    c.marked_objects = [&](char key) { got = std::string("marked ") + key; };
    c.all_beacons = [&] { got = "all beacons"; };
    k.station->run.screen_name = GetParam().screen;
    EXPECT_TRUE(k.Press(GetParam().key));
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, RoutedKeys_, testing::ValuesIn(RoutedKeys),
                         [](auto const& info) { return std::string(info.param.name); });

// Calls Dispatch directly, without AfterKey, because only its result matters: false when the table
// has no entry for the key, which holds for Q too, and true when it has one, even if nothing is
// done.
TEST(KeyTable, KeysWithoutAnEntryAreNotHandledAndQQuits) {
    KeysRig k("unbound");
    for (std::string key : {std::string("Q"), std::string("~"), std::string("\x01"), ExtendedKey(scan::Del),
                            ExtendedKey(scan::ShiftF1)})
        EXPECT_FALSE(k.keys->Dispatch(key)) << key;
    EXPECT_TRUE(k.keys->Dispatch("Z"));   // a key of the table that does nothing
    // An unfilled command has to be tolerated, since the tests fill only the commands they watch.
    EXPECT_TRUE(k.keys->Dispatch("A"));   // bound in the table, its command not yet filled
}

// The 60 letters have no waits between them, so they pile up ahead of the loop. Even turns add b
// and odd ones a, which makes 30 times "BA"; a lost, doubled or swapped key would change the
// string. The two menus after them must take L and U as their answers, switching off the log and
// the objects uplink, both on at the start.
TEST(KeyTable, KeysFasterThanTheLoopAreTakenOneAPassInOrder) {
    std::string script = "<wait 1>";
    for (int i = 0; i < 60; ++i) script += i % 2 ? " a" : " b";
    script += " c l c u";   // two menus answered from the type-ahead
    KeysRig k("type_ahead", script, 20);
    std::string order;
    k.commands.all_beacons = [&] { order += 'A'; };
    k.commands.bulletins = [&] { order += 'B'; };
    EXPECT_EQ(k.Run(), 0);
    std::string expected;
    for (int i = 0; i < 30; ++i) expected += "BA";
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsOn(k.station->settings.log_on));
    EXPECT_FALSE(IsOn(k.station->settings.objects_uplink));
}

TEST(KeyTable, PushedBackKeyComesBeforeTheKeyboard) {
    KeysRig k("pushed");
    k.station->StartUp();
    k.commands.latest_list = k.Note("latest");
    k.commands.positions_list = k.Note("positions");
    // Takes the place of a key handed back to the station. The first step must use it and leave
    // the P in the keyboard's queue for the second.
    k.station->run.pushed_key = "L";
    k.rig.keys.Push("p");
    k.station->KeyboardStep();
    k.station->KeyboardStep();
    // The waiting P is not lost: it comes on the next step.
    EXPECT_EQ(k.calls, (std::vector<std::string>{"latest", "positions"}));
}

TEST(KeyTable, FunctionKeysOfTheCore) {
    KeysRig k("fkeys");
    k.station->StartUp();
    Station& st = *k.station;
    // Any value but 0 would do; it makes the reset by F8 visible.
    st.timers.device_poll_s = 500;
    k.Press(ExtendedKey(scan::F8));
    EXPECT_EQ(st.timers.device_poll_s, 0);
    k.Press(ExtendedKey(scan::F6));
    EXPECT_TRUE(IsOn(st.settings.qrt));
    EXPECT_EQ(k.Row(24).substr(0, 11), " xmt | QRT ");
    k.Press(ExtendedKey(scan::F6));
    EXPECT_EQ(k.Row(24).substr(0, 11), " xmt | LOG ");
    // Insert moves only a hooked station.
    k.commands.move_hooked = k.Note("move");
    st.run.screen_name = "MAP";
    // No station is hooked yet, so this press must leave calls empty; being on the map is not
    // enough.
    k.Press(ExtendedKey(scan::Ins));
    st.run.hooked_index = 2;
    k.Press(ExtendedKey(scan::Ins));
    EXPECT_EQ(k.calls, std::vector<std::string>{"move"});
}

TEST(KeyTable, AltSActsOnTheSetupAnswers) {
    KeysRig k("alt_s");
    k.station->StartUp();
    std::string answer = "DoPos";
    // Captures answer by reference, so that the second Alt-S gets the new text from the same
    // lambda.
    k.commands.setup_menu = [&] { return answer; };
    k.commands.positions_list = k.Note("positions");
    k.Press(ExtendedKey(scan::AltLetter('S')));
    EXPECT_EQ(k.calls, std::vector<std::string>{"positions"});
    answer = "SAVE";
    // The file name prompt reads its keys while Press is still running, so they have to be queued
    // beforehand. The typed text becomes the extension of the saved configuration.
    k.Type("gps\r");
    k.Press(ExtendedKey(scan::AltLetter('S')));
    EXPECT_TRUE(k.rig.home.Exists("\\CFIG73c.GPS"));
}

// ---------------------------------------------------------------- text rows

TEST(TextRows, F7SwitchesTo43RowsAndBackWithItsMessages) {
    KeysRig k("f7");
    k.station->StartUp();
    int stale = 0;
    k.commands.map_stale = [&] { ++stale; };
    // The number of rows F7 switches to comes from this setting, so the checks below hold only if
    // it starts at 43.
    ASSERT_EQ(k.station->settings.largest_text_rows, 43);
    k.Press(ExtendedKey(scan::F7));
    EXPECT_EQ(k.rig.screen.TextRows(), 43);
    EXPECT_EQ(k.rig.screen.CellHeight(), 8);
    EXPECT_EQ(k.Row(15).substr(9, 66), "HIGH RESOLUTION 43 LINE MODE.  Hit any VORN command to continue...");
    // The boxes around text rows follow the new cell height: the status lines now
    // stand on rows 41 and 42, their frame from pixel row 320.
    k.Press("\t");
    EXPECT_EQ(k.Row(42).substr(0, 11), " xmt | LOG ");
    // With cells 8 pixels high, text row 41 begins at (41 - 1) * 8 = 320 and row 42 ends at 42 * 8
    // - 1 = 335: the top and bottom edges of the frame.
    EXPECT_EQ(k.rig.screen.PointAt({0, 320}), platform::LightRed);
    EXPECT_EQ(k.rig.screen.PointAt({0, 335}), platform::LightRed);
    k.Press(ExtendedKey(scan::F7));
    EXPECT_EQ(k.rig.screen.TextRows(), 25);
    EXPECT_EQ(k.Row(15).substr(9, 58), "LOW res 25 line mode.  Hit any VORN command to continue...");
    // Once for each switch of the text rows; the Tab between them adds none.
    EXPECT_EQ(stale, 2);
}

TEST(TextRows, F7WithoutA43RowDisplayStaysAt25) {
    KeysRig k("f7_25");
    k.station->StartUp();
    // With 25 as the largest number of rows there is nothing to switch to, yet F7 still answers
    // with the low resolution message.
    k.station->settings.largest_text_rows = 25;
    k.Press(ExtendedKey(scan::F7));
    EXPECT_EQ(k.rig.screen.TextRows(), 25);
    EXPECT_EQ(k.Row(15).substr(9, 58), "LOW res 25 line mode.  Hit any VORN command to continue...");
}

// ---------------------------------------------------------------- after every key

TEST(AfterKey, BulletinReminderAfterAKeyAtMostEveryTenSecondsWithSound8) {
    // Keys at about 1, 3, 12, 14 and 30 s; then 40 s without a key.
    KeysRig k("reminder", "<wait 1> A <wait 2> A <wait 9> A <wait 2> A <wait 16> A <wait 40>", 70);
    k.commands.new_bulletin = [] { return true; };
    EXPECT_EQ(k.Run(), 0);
    std::vector<double> const times = reminder_times(k.rig.speaker);
    // The key at 3 s comes 2 s after the first reminder and stays silent, the one at 12 s comes 11
    // s after it and sounds, 14 s is too soon again and 30 s is late enough. The 40 s without a
    // key add nothing, as a reminder needs a key to set it off.
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 1, 0.5);
    EXPECT_NEAR(times[1], 12, 0.5);
    EXPECT_NEAR(times[2], 30, 0.5);
    std::vector<platform::Tone> const& played = k.rig.speaker.Played();
    // Three reminders of three tones each, and no other sound in the whole run.
    ASSERT_EQ(played.size(), 9u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(played[i].freq_hz, (std::array<double, 3>{200, 700, 1500}[i]));
        EXPECT_EQ(played[i].duration_ticks, 3);
    }
    EXPECT_EQ(k.Row(1).substr(16, 34), Fit(" NEW BULLETIN! CK B-PAGE", 34));
    // The reminder starts at the 17th column, so its frame begins at pixel 16 * 8 = 128. The
    // colour tells it from the net hold reminder, which is yellow.
    EXPECT_EQ(k.rig.screen.PointAt({16 * 8, 0}), platform::LightMagenta);
}

TEST(AfterKey, NetMinimizeHoldShowsItsReminderOverTheBulletinOne) {
    KeysRig k("hold");
    k.station->StartUp();
    k.commands.net_hold_active = [] { return true; };
    k.Press("A");
    EXPECT_EQ(k.Row(1).substr(16, 34), Fit(" NET MINIMIZED!  Overide with C-X)", 34));
    EXPECT_EQ(k.rig.screen.PointAt({16 * 8, 0}), platform::Yellow);
    // The first key after start-up is reminded at once; the ten seconds count only between
    // reminders.
    EXPECT_EQ(reminder_times(k.rig.speaker).size(), 1u);
}

TEST(AfterKey, NoReminderWithoutBulletinOrHold) {
    // The keys are 15 s apart, so the ten-second limit cannot be what keeps the second one silent.
    KeysRig k("no_reminder", "<wait 1> A <wait 15> A", 30);
    k.commands.new_bulletin = [] { return false; };
    EXPECT_EQ(k.Run(), 0);
    EXPECT_TRUE(k.rig.speaker.Played().empty());
}

TEST(AfterKey, NetconCautionViewRefreshAndScrollMark) {
    KeysRig k("netcon");
    k.station->StartUp();
    bool netcon = true;
    k.commands.netcon_on = [&] { return netcon; };
    k.commands.refresh_view = k.Note("view");
    k.commands.clear_scroll_mark = k.Note("scroll");
    k.commands.view_packets = [&] { k.station->run.screen_name = "VIEW"; };
    k.Press("Z");
    EXPECT_EQ(k.Row(24), std::string(NetconCaution));
    EXPECT_EQ(k.calls, std::vector<std::string>{"scroll"});
    k.calls.clear();
    k.Press("V");
    k.Press(ExtendedKey(scan::Down));
    k.Press(ExtendedKey(scan::F1));   // the HELPs menu times out
    // On the VIEW screen each of the three keys refreshes the view. The scroll mark is cleared
    // only once, by the plain key V as by Z before it; the extended keys Down and F1 leave it
    // alone.
    EXPECT_EQ(k.calls, (std::vector<std::string>{"view", "scroll", "view", "view"}));
}

TEST(AfterKey, IdleCursorIsRedrawnOnceTheKeysPause) {
    KeysRig k("cursor");
    k.station->StartUp();
    int redraws = 0;
    k.commands.cursor_shown = [] { return true; };
    k.commands.redraw_cursor = [&] { ++redraws; };
    k.rig.keys.Push("z");
    k.station->Pass();   // the key: just pressed, no redraw yet
    EXPECT_EQ(redraws, 0);
    for (int i = 0; i < 5; ++i) k.station->Pass();
    EXPECT_EQ(redraws, 0);   // 0.05 s later
    // A pass takes 0.01 s, so these bring the time since the key to about 0.15 s. The pause needed
    // thus lies somewhere between 0.05 and 0.15 s; the test doesn't fix it more closely, nor the
    // number of redraws.
    for (int i = 0; i < 10; ++i) k.station->Pass();
    EXPECT_GT(redraws, 0);
    k.commands.cursor_shown = [] { return false; };
    int const before = redraws;
    for (int i = 0; i < 10; ++i) k.station->Pass();
    EXPECT_EQ(redraws, before);
}

// ---------------------------------------------------------------- doze mode

TEST(TextScreen, NoNoticesOrSoundsAndDozingAfterEveryKey) {
    // The second A comes 12 s after the first, when a bulletin reminder would be due again, so the
    // silence and the blank columns below are due to dozing and not to the time limit.
    KeysRig k("doze", "<wait 1> <F10> A <wait 12> A <wait 1>", 20);
    k.commands.new_bulletin = [] { return true; };
    int latest = 0;
    k.commands.latest_list = [&] { ++latest; };
    EXPECT_EQ(k.Run(), 0);
    EXPECT_TRUE(k.station->run.text_screen);
    EXPECT_EQ(k.station->run.screen_name, "DOZ");
    EXPECT_EQ(k.Row(1).substr(59, 20), " SCREEN is DOZing...");
    EXPECT_EQ(k.Row(1).substr(16, 34), std::string(34, ' '));
    EXPECT_TRUE(k.rig.speaker.Played().empty());
    // The first F10 only starts the doze; the latest list belongs to a second F10.
    EXPECT_EQ(latest, 0);
    // Asks the console for a sound directly, which shows that the muting doesn't depend on the
    // handling after a key.
    k.station->console.Beep(1);
    EXPECT_TRUE(k.rig.speaker.Played().empty());
}

TEST(TextScreen, F10AgainShowsTheLatestListAndSpaceWakesTheMap) {
    KeysRig k("doze_again");
    k.station->StartUp();
    k.commands.latest_list = k.Note("latest");
    k.commands.display_map = k.Note("map");
    k.Press(ExtendedKey(scan::F10));
    EXPECT_TRUE(k.station->run.text_screen);
    k.Press(ExtendedKey(scan::F10));
    // The lambda for the latest list draws nothing, so this shows that F10 by itself doesn't end
    // the doze; Space does.
    EXPECT_TRUE(k.station->run.text_screen);
    k.Press(" ");
    EXPECT_FALSE(k.station->run.text_screen);
    EXPECT_EQ(k.calls, (std::vector<std::string>{"latest", "map"}));
}

// ---------------------------------------------------------------- menus wait

TEST(MenuTimeout, AMenuWithoutAnAnswerActsAsEnterAfterTwentySeconds) {
    KeysRig k("menu_timeout", "<wait 1> O C <wait 40>", 45);
    // Stays negative if the command is never reached, so the time check below fails in that case
    // as well.
    double at = -1;
    k.commands.terminal_tnc = [&] { at = k.rig.clock.Uptime(); };
    EXPECT_EQ(k.Run(), 0);
    // O was answered at once; the COMM menu then waited its 20 s.
    EXPECT_NEAR(at, 21, 0.5);
    EXPECT_NE(k.rig.screen.DumpText().find("Entering CMD: mode..."), std::string::npos);
}

TEST(MenuTimeout, ControlsLeftAloneChangeNothing) {
    KeysRig k("controls_timeout", "<wait 1> C <wait 30>", 35);
    // A second station runs equally long without a key and gives the settings to compare with, so
    // that whatever a run changes by itself isn't blamed on the menu.
    KeysRig untouched("controls_untouched", "<wait 31>", 35);
    EXPECT_EQ(k.Run(), 0);
    EXPECT_EQ(untouched.Run(), 0);
    Settings const& s = k.station->settings;
    EXPECT_EQ(ConfigLines(s), ConfigLines(untouched.station->settings));
    // Comparing the two stations would miss a switch that went off in both, so these are checked
    // to be on.
    EXPECT_TRUE(IsOn(s.transmitting) && IsOn(s.log_on) && IsOn(s.fading) && IsOn(s.objects_uplink));
    EXPECT_EQ(k.Row(25), std::string(80, ' '));   // the menu line went with the answer
}

}  // namespace
}  // namespace station::core
