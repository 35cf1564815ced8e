/*
 * Drives the CONTROLS, INPUTS and OPERATIONS menus with keys typed in advance and checks the
 * settings, screen rows and commands that result. Most tests start the station first, then type
 * the keys, then call the menu function, which reads those keys and returns when the entry is
 * done. Commands reach the tests as callbacks in a Commands object, where Note adds a name to the
 * rig's list of calls, so both the choice and the order of calls can be compared. Tables of cases
 * feed the parameterised tests, and several tests reuse one station so that switches add up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys_rig.h"
#include "station/core/console.h"
#include "station/core/menus.h"

namespace station::core {
namespace {

using testing_support::KeysRig;

// ---------------------------------------------------------------- CONTROLS

// Keys typed after C, and the setting they switch.
struct Switch {
    // Becomes part of the gtest name and of the rig's name, so it must be unique in the table and
    // hold only characters that gtest accepts.
    char const* name;
    char const* keys;
    // A pointer to member lets one test body reach any int setting of whichever station it
    // creates.
    int Settings::*flag;
};
// Two-letter entries pass through a submenu: "FP" is F for the filters and then P, while "D" is
// answered on the first line.
Switch const Switches[] = {
    {"DeadReckoning", "D", &Settings::dead_reckoning},
    {"Kilometres", "K", &Settings::kilometres},
    {"Log", "L", &Settings::log_on},
    {"Uplink", "U", &Settings::objects_uplink},
    {"Transmitting", "X", &Settings::transmitting},
    {"DualPort", "B2", &Settings::dual_port},
    {"DirectOnly", "FD", &Settings::direct_only_filter},
    {"Fading", "FF", &Settings::fading},
    {"SpecialAccept", "FG", &Settings::special_accept},
    {"HfGate", "FH", &Settings::hf_gate},
    {"Junk", "FJ", &Settings::junk_filter},
    {"PositionFilter", "FP", &Settings::position_filter},
    {"OtherPackets", "FO", &Settings::other_packets_filter},
    {"MorseOn", "WE", &Settings::morse_enabled},
};

class ControlsSwitch : public testing::TestWithParam<Switch> {};

TEST_P(ControlsSwitch, FlipsItsSettingAndRedrawsTheStatusLine) {
    KeysRig k(std::string("controls_") + GetParam().name);
    k.station->StartUp();
    // A reference to the live setting, bound before the menu runs; the old value has to be copied
    // in the next line or both sides of the comparison would be the same.
    int& flag = k.station->settings.*GetParam().flag;
    int const before = flag;
    k.Type(GetParam().keys);
    ControlsMenu(*k.station, k.commands);
    EXPECT_NE(IsOn(flag), IsOn(before));
    // The menu must leave exactly On or Off, not just some value that differs from the one before.
    EXPECT_TRUE(flag == On || flag == Off);
    EXPECT_EQ(k.Row(25), std::string(80, ' '));
    // The transmit field reads in lower case after each of these switches, including the one that
    // X flips.
    EXPECT_EQ(k.Row(24).substr(0, 5), " xmt ");
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlsSwitch, testing::ValuesIn(Switches),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Controls, MenuLineAndStatusLineCharacterForCharacter) {
    testing_support::Watched w("controls_lines");
    Commands commands;
    std::string menu, status;
    // The rows are copied at the menu's first read of the keyboard, because the menu line is
    // already blank when ControlsMenu returns. No key is typed, so the menu ends by its time-out.
    w.AtFirstRead([&] {
        menu = w.rig.Row(25);
        status = w.rig.Row(24);
    });
    ControlsMenu(*w.station, commands);
    EXPECT_EQ(menu, Fit(" CONTROLS:  Bands>,  DR,  Filters>,  K/m,  Log,  Xmt,  Uplnks,  cW ? _", 80));
    EXPECT_EQ(status, " xmt | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY                   |");
    EXPECT_EQ(w.rig.Row(25), std::string(80, ' '));   // gone with the time-out
}

TEST(Controls, StatusLineFollowsTheSwitches) {
    KeysRig k("controls_switched");
    k.station->StartUp();
    // All entries act on the same station, so the last status line shows their sum. BH comes last
    // and also empties the path field: the path was " VIA RELAY", which the H band clears.
    for (char const* keys : {"L", "U", "D", "FP", "FO", "FF", "B2", "BH"}) {
        k.Type(keys);
        ControlsMenu(*k.station, k.commands);
    }
    EXPECT_EQ(k.Row(24), " xmt | log | up | dr | cw |pfl| othr | 2*HF  |fade|                            |");
}

TEST(Controls, AnswersForTheCaller) {
    KeysRig k("controls_answers");
    k.station->StartUp();
    struct Case {
        char const* keys;
        char const* screen;
        char const* answer;
    };
    // The answer tells the caller what to redraw and depends on the screen showing: K gives "R" on
    // the map but nothing on LSL. L changes a setting without asking for a redraw, and Q is no
    // entry at all.
    for (Case c : {Case{"FF", "LSL", "F"}, Case{"FP", "MAP", "P"}, Case{"K", "MAP", "R"}, Case{"K", "LSL", ""},
                   Case{"D", "MAP", "R"}, Case{"L", "MAP", ""}, Case{"Q", "MAP", ""}}) {
        k.station->run.screen_name = c.screen;
        k.Type(c.keys);
        EXPECT_EQ(ControlsMenu(*k.station, k.commands), c.answer) << c.keys;
    }
}

TEST(Controls, CKeyRefreshesTheMapOrShowsPositions) {
    KeysRig k("controls_key");
    k.station->StartUp();
    k.commands.refresh_map = k.Note("map");
    k.commands.positions_list = k.Note("positions");
    // The rest of the entry is typed before C is pressed, because pressing C runs the menu, which
    // reads the keys already waiting.
    k.Type("FF");
    k.Press("C");
    k.Type("FP");
    k.Press("C");
    k.Type("L");
    k.Press("C");
    // Three presses leave two calls: L has an empty answer and so calls neither command.
    EXPECT_EQ(k.calls, (std::vector<std::string>{"map", "positions"}));
}

TEST(Controls, FadingOffNotesTheTime) {
    KeysRig k("controls_fade");
    k.station->StartUp();
    // Moves the clock away from the start-up time, so a time stored during start-up could not pass
    // for the moment of switching.
    k.rig.clock.Advance(100);
    k.Type("FF");
    ControlsMenu(*k.station, k.commands);
    EXPECT_FLOAT_EQ(k.station->timers.fading_off_s, k.station->Now());
}

TEST(Controls, JunkFilterOnWarnsOnThePromptLine) {
    KeysRig k("controls_junk");
    k.station->StartUp();
    k.Type("FJ");
    ControlsMenu(*k.station, k.commands);
    // The prompt text starts at the second column, so the comparison skips the first character of
    // the row.
    EXPECT_EQ(k.Row(23).substr(1, JunkCaution.size()), JunkCaution);
}

// The filter starts on, so the first FO turns it off and the second turns it on again. Each
// direction has a side effect of its own on another setting.
TEST(Controls, OtherPacketsFilterTakesDxModeOrTheLog) {
    KeysRig k("controls_other");
    k.station->StartUp();
    Settings& s = k.station->settings;
    k.Type("FO");
    ControlsMenu(*k.station, k.commands);   // off: the log goes off too
    EXPECT_FALSE(IsOn(s.log_on));
    s.dx_cluster = On;
    k.Type("FO");
    ControlsMenu(*k.station, k.commands);   // on: DX-cluster mode goes off
    EXPECT_FALSE(IsOn(s.dx_cluster));
    EXPECT_TRUE(IsOn(s.other_packets_filter));
}

// Only the change from off to on calls end_net_hold; transmitting starts on, so the first X must
// call nothing.
TEST(Controls, XmtOnEndsTheNetMinimizeHold) {
    KeysRig k("controls_xmt");
    k.station->StartUp();
    k.commands.end_net_hold = k.Note("end hold");
    k.Type("X");
    ControlsMenu(*k.station, k.commands);
    EXPECT_TRUE(k.calls.empty());   // switched off
    k.Type("X");
    ControlsMenu(*k.station, k.commands);
    EXPECT_EQ(k.calls, std::vector<std::string>{"end hold"});
}

// BANDS: the band's relay path and when the TNC is set up again.
struct BandCase {
    char const* name;
    char const* key;
    // The leading blank belongs to the stored path; an empty string means no path.
    char const* path_before;
    int tnc_type;
    int dual_band;
    char const* path_after;
    int hf;
    // True expects exactly one call of the init_tnc hook, false expects none.
    bool init_tnc;
};
// H clears the path only when RELAY comes first, so " VIA WIDE,RELAY" stays; V fills in " VIA
// RELAY" only when the path is empty. The TNC is set up again when the path changed, and with an
// unchanged path only for H with tnc_type -1 or V with dual_band 1.
BandCase const BandCases[] = {
    {"HfClearsRelay", "H", " VIA RELAY", 0, 0, "", On, true},
    {"HfKeepsOtherPath", "H", " VIA WIDE", 0, 0, " VIA WIDE", On, false},
    {"HfRelayLaterInPath", "H", " VIA WIDE,RELAY", 0, 0, " VIA WIDE,RELAY", On, false},
    {"HfOnAea", "H", " VIA WIDE", -1, 0, " VIA WIDE", On, true},
    {"VhfSetsRelayOnEmpty", "V", "", 0, 0, " VIA RELAY", Off, true},
    {"VhfKeepsPath", "V", " VIA WIDE", 0, 0, " VIA WIDE", Off, false},
    {"VhfDualBand", "V", " VIA WIDE", 0, 1, " VIA WIDE", Off, true},
};

class Bands : public testing::TestWithParam<BandCase> {};

TEST_P(Bands, SetTheBandAndItsPath) {
    BandCase const& c = GetParam();
    KeysRig k(std::string("bands_") + c.name);
    k.station->StartUp();
    Settings& s = k.station->settings;
    s.unproto_path = c.path_before;
    s.tnc_type = c.tnc_type;
    s.dual_band = c.dual_band;
    // Starts on the opposite band, so the expected value can only come from the menu.
    s.hf = c.hf == On ? Off : On;
    int inits = 0;
    k.station->hooks.init_tnc = [&] { ++inits; };
    k.Type(std::string("B") + c.key);
    ControlsMenu(*k.station, k.commands);
    EXPECT_EQ(s.unproto_path, c.path_after);
    EXPECT_EQ(s.hf, c.hf);
    EXPECT_EQ(inits, c.init_tnc ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, Bands, testing::ValuesIn(BandCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Controls, CwCommands) {
    KeysRig k("controls_cw");
    k.station->StartUp();
    Settings& s = k.station->settings;
    std::vector<std::string> sent;
    k.commands.send_morse = [&](std::string const& text) { sent.push_back(text); };
    k.Type("WT");
    ControlsMenu(*k.station, k.commands);
    // The call goes out without trailing blanks.
    EXPECT_EQ(sent, std::vector<std::string>{"test de N0CALL"});
    k.Type("WF");
    ControlsMenu(*k.station, k.commands);
    EXPECT_FALSE(IsOn(s.morse_frequency));   // only in DX-cluster mode
    s.dx_cluster = On;
    k.Type("WF");
    ControlsMenu(*k.station, k.commands);
    EXPECT_TRUE(IsOn(s.morse_frequency));
    // The speed is a typed answer and needs the closing Enter, unlike the one-key entries around
    // it.
    k.Type("WS20\r");
    ControlsMenu(*k.station, k.commands);
    EXPECT_EQ(s.morse_wpm, 20);
    // Text, a negative number, an empty answer and a number too large for an int must each leave
    // the speed at 20.
    for (char const* bad : {"WSfast\r", "WS-3\r", "WS\r", "WS100000000000\r"}) {
        k.Type(bad);
        ControlsMenu(*k.station, k.commands);
        EXPECT_EQ(s.morse_wpm, 20) << bad;
    }
    k.Type("WD");
    ControlsMenu(*k.station, k.commands);
    EXPECT_FALSE(IsOn(s.morse_enabled));
}

// ---------------------------------------------------------------- INPUTS

TEST(Inputs, EntriesReachTheirCommands) {
    KeysRig k("inputs");
    k.station->StartUp();
    Commands& c = k.commands;
    c.add_object = k.Note("add");
    c.df_bearing = k.Note("df");
    c.own_position = k.Note("my-pos");
    c.power_height_gain = k.Note("phg");
    // The command gets only the mark character, so the note records which of the two marks each
    // key passed.
    c.object_at_own_position = [&](char mark) { k.calls.push_back(std::string("object ") + mark); };
    c.vehicle_heading = [&](std::string const& answer) { k.calls.push_back("heading " + answer); };
    k.station->run.screen_name = "LSL";
    // Nine entries on LSL give six calls: A does nothing on this screen, a bare Enter after H
    // sends no heading, and Z is no entry. The heading arrives in capitals, so "090m" becomes
    // "090M".
    for (char const* keys : {"A", "D", "H090m\r", "H\r", "M", "P", "S", "U", "Z"}) {
        k.Type(keys);
        InputsMenu(*k.station, k.commands);
    }
    // The same A that was ignored on LSL calls add_object once the map is showing, which puts
    // "add" last in the list.
    k.station->run.screen_name = "MAP";
    k.Type("A");
    InputsMenu(*k.station, k.commands);
    EXPECT_EQ(k.calls,
              (std::vector<std::string>{"df", "heading 090M", "my-pos", "phg", "object *", "object +", "add"}));
}

TEST(Inputs, ALongAnswerAndControlCharactersDoNoHarm) {
    KeysRig k("inputs_bad");
    k.station->StartUp();
    std::string got;
    k.commands.vehicle_heading = [&](std::string const& answer) { got = answer; };
    k.Type("H");
    k.Type(std::string(200, '7'));
    k.Type("\r");
    InputsMenu(*k.station, k.commands);
    // The answer is cut at the console's limit, and the surplus digits are used up with it; any
    // left over would spoil the next entry.
    EXPECT_EQ(got, std::string(Console::LongestAnswer, '7'));
    EXPECT_EQ(k.Row(23).size(), 80u);
    k.Type("H");
    // The literal is split because a \x escape takes every hex digit that follows: "\x011" would
    // be one character, not two. Without the control characters, 1, 8 and 0 remain.
    k.Type(std::string("\x01" "1\x02" "8\x1a" "0\x7f\x1f"));
    k.Type("\r");
    InputsMenu(*k.station, k.commands);
    EXPECT_EQ(got, "180");
}

// ---------------------------------------------------------------- OPERATIONS

// The COMM menu by device and answer.
struct CommCase {
    char const* name;
    char const* answer;
    // The one setting switched on before the menu runs; null leaves the devices as start-up set
    // them.
    int Settings::*device;
    char const* text;
    // The terminal command expected, or an empty string when none may be called.
    char const* call;
};
// The same G has three outcomes: the switched terminal with nmea_on_tnc_port, the device terminal
// with gps, and a refusal when neither is on. Enter alone counts as T.
CommCase const CommCases[] = {
    {"EnterIsTnc", "\r", nullptr, "Entering CMD: mode...", "tnc"},
    {"T", "T", nullptr, "Entering CMD: mode...", "tnc"},
    {"GWithNmeaOnTnc", "G", &Settings::nmea_on_tnc_port, "Entering HSP: mode...", "switched"},
    {"DWithDfSignal", "D", &Settings::df_signal, "Entering HSP: mode...", "switched"},
    {"GWithGps", "G", &Settings::gps, "", "device"},
    {"WWithWeather", "W", &Settings::weather_station, "", "device"},
    {"NoDevice", "G", nullptr, "COMM port not activated for that device...", ""},
};

class Comm : public testing::TestWithParam<CommCase> {};

TEST_P(Comm, EntersTheTerminalOfItsDevice) {
    CommCase const& c = GetParam();
    KeysRig k(std::string("comm_") + c.name);
    k.station->StartUp();
    if (c.device) k.station->settings.*c.device = On;
    k.commands.terminal_tnc = k.Note("tnc");
    k.commands.terminal_switched = k.Note("switched");
    k.commands.terminal_device = k.Note("device");
    // C opens the COMM question and the next key answers it, so both must be waiting before the
    // menu is called.
    k.Type(std::string("C") + c.answer);
    OperationsMenu(*k.station, k.commands);
    // An empty call name turns into an empty list, so the refusal case also proves that no
    // terminal was entered.
    EXPECT_EQ(k.calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    if (*c.text) {
        EXPECT_EQ(k.Row(23).substr(1, std::string_view(c.text).size()), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, Comm, testing::ValuesIn(CommCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Operations, EntriesReachTheirCommands) {
    KeysRig k("operations");
    k.station->StartUp();
    Commands& c = k.commands;
    // Stands in for the path chooser and really changes the path, so the redraw checked at the end
    // has something new to show.
    c.saved_paths = [&] {
        k.station->settings.unproto_path = " VIA WIDE";
        k.calls.push_back("paths");
    };
    c.find_station = k.Note("find");
    c.query = k.Note("query");
    c.replay_tracks = k.Note("replay");
    c.change_unproto_path = k.Note("unproto");
    // Differs from unproto_path on purpose: the ping text must be built from this command's
    // result, " VIA NE", blank included.
    c.current_path = [] { return std::string(" VIA NE"); };
    c.send_plain = [&](std::string const& text) { k.calls.push_back(text); };
    // D to P each reach one command in the order typed; X is no entry and adds nothing.
    for (char const* keys : {"D", "F", "Q", "R", "U", "P", "X"}) {
        k.Type(keys);
        OperationsMenu(*k.station, k.commands);
    }
    EXPECT_EQ(k.calls, (std::vector<std::string>{"paths", "find", "query", "replay", "unproto",
                                                 "Ping! (test pkt VIA NE)"}));
    // Digipath redraws the controls line with the path it chose.
    EXPECT_EQ(k.Row(24).substr(51, 8), "VIA WIDE");
}

}  // namespace
}  // namespace station::core
