/*
 * Runs InitTnc, RestoreTnc, SendCommandFile and UnprotoCommand and compares the exact writes that
 * reach the TNC, in order. Most tests fill a LinkRig with settings and command files, make one
 * call, then read back the writes, the changed settings and the messages shown to the user. Writes
 * appear in caret form, where ^M is a carriage return and ^C is Ctrl-C. UnprotoCommand needs only
 * settings and modes, so its table runs without a rig.
 */
#include "station/tnc/tnc_init.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "link_fixture.h"

namespace station::tnc {
namespace {

using testing_support::LinkRig;

// The line starting with an asterisk is not sent, but the empty one is: it goes out as a bare ^M
// between MONITOR ON and MRPT ON.
constexpr char const* TaprFile = "* a comment\r\nMONITOR ON\r\n\r\nMRPT ON\r\n";
constexpr char const* AeaFile = "* AEA\r\nMONITOR 4\r\n";

// What InitTnc sends after the command file, for each kind of TNC and band.
struct InitCase {
    char const* name;
    int tnc_type;
    int dual_band;
    int hf;
    char const* relay_word;
    std::vector<std::string> sent;   // from the unproto command on
    char const* relay_after;
};

// The dual-band setting decides before the TNC type: a plain AEA gets HBAUD and VHF commands, a
// dual one a band-switch line instead. HF adds MAX 1, AX25 off and TXD 33 in these rows. On HF the
// alias also changes: RELAY becomes ECHO on the plain AEA and ECHO/RELAY on the dual KAM, while
// ECHO/WIDE stays as it is. The UN path remains VIA RELAY even where the alias is WIDE, so the two
// are independent.
InitCase const InitCases[] = {
    {"AeaOnHf", AeaTnc, 0, On, "RELAY",
     {"UN VORN VIA RELAY^M", "MYCALL N0CALL^M", "HBAUD 300^M", "VHF off^M", "MAX 1^M", "AX25 off^M", "TXD 33^M",
      "MYA ECHO^M", "conv^M"},
     "ECHO"},
    {"AeaOnVhf", AeaTnc, 0, Off, "RELAY",
     {"UN VORN VIA RELAY^M", "MYCALL N0CALL^M", "HBAUD 1200^M", "VHF on^M", "MYA RELAY^M", "conv^M"}, "RELAY"},
    {"DualKamOnVhf", 0, DualKam, Off, "RELAY",
     {"UN VORN VIA RELAY^M", "MYCALL N0CALL^M", "|A^M", "MYA RELAY^M", "conv^M"}, "RELAY"},
    {"DualKamOnHf", 0, DualKam, On, "RELAY",
     {"UN VORN VIA RELAY^M", "MYCALL N0CALL^M", "~a^M", "MAX 1^M", "AX25 off^M", "TXD 33^M", "MYA ECHO/RELAY^M",
      "conv^M"},
     "ECHO/RELAY"},
    {"DualAeaOnHf", AeaTnc, DualAea, On, "ECHO/WIDE",
     {"UN VORN VIA RELAY^M", "MYCALL N0CALL^M", "|0^M", "MAX 1^M", "AX25 off^M", "TXD 33^M", "MYA ECHO/WIDE^M",
      "conv^M"},
     "ECHO/WIDE"},
    {"DualAeaOnVhf", AeaTnc, DualAea, Off, "WIDE",
     {"UN VORN VIA RELAY^M", "MYCALL N0CALL^M", "|A^M", "MYA WIDE^M", "conv^M"}, "WIDE"},
    {"Tnc2OnVhf", 0, 0, Off, "WIDE", {"UN VORN VIA RELAY^M", "MYCALL N0CALL^M", "MYA WIDE^M", "conv^M"}, "WIDE"},
};

class InitSequences : public testing::TestWithParam<InitCase> {};

TEST_P(InitSequences, SendTheCommandFileThenTheBandCommands) {
    InitCase const& c = GetParam();
    LinkRig rig;
    // Both files exist in every case, so sending the wrong one for the TNC type shows up in the
    // writes.
    rig.WriteFile("SYSTEM/initTAPR.tnc", TaprFile);
    rig.WriteFile("SYSTEM/initAEA.tnc", AeaFile);
    rig.settings.tnc_type = c.tnc_type;
    rig.settings.dual_band = c.dual_band;
    rig.settings.hf = c.hf;
    rig.settings.relay_word = c.relay_word;
    InitTnc(rig.link);

    // The three Ctrl-Cs are one write, without a carriage return.
    std::vector<std::string> expected{"^C^C^C"};
    if (c.tnc_type == AeaTnc)
        expected.push_back("MONITOR 4^M");
    else
        expected.insert(expected.end(), {"MONITOR ON^M", "^M", "MRPT ON^M"});
    expected.insert(expected.end(), c.sent.begin(), c.sent.end());
    EXPECT_EQ(rig.Sent(), expected);
    // InitTnc writes the alias it chose back into the settings, and alias_call follows relay_word.
    EXPECT_EQ(rig.settings.relay_word, c.relay_after);
    EXPECT_EQ(rig.settings.alias_call, c.relay_after);
    EXPECT_TRUE(rig.ui.Has("corner", " * Initializing TNC *"));
}

INSTANTIATE_TEST_SUITE_P(Tnc, InitSequences, testing::ValuesIn(InitCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(InitTnc, WaitsAfterTheCtrlCsAndLeavesTheTncConversing) {
    LinkRig rig;
    rig.WriteFile("SYSTEM/initTAPR.tnc", TaprFile);
    InitTnc(rig.link);
    auto const writes = rig.Writes();
    ASSERT_GE(writes.size(), 2u);
    // The first command must hold off at least this long after the Ctrl-Cs, measured between the
    // starts of the two writes.
    EXPECT_GE(writes[1].at_s - writes[0].at_s, 1.19);
    // In converse mode a line is a frame, heard back through the first digipeater.
    rig.Heard();
    rig.channel.Send("hello");
    rig.clock.Advance(1.5);
    // The asterisk marks RELAY as the digipeater that repeated the frame, which shows that the
    // text went on the air and was not taken as a command.
    EXPECT_NE(rig.Heard().find("N0CALL>VORN,RELAY*:hello"), std::string::npos);
}

TEST(InitTnc, MissingFileIsReportedAndTheBuiltInCommandsStillGo) {
    LinkRig rig;
    InitTnc(rig.link);
    // No file was written for this rig, so the failure names the path and no file lines stand
    // between the Ctrl-Cs and the UN command.
    EXPECT_TRUE(rig.ui.Has("failure", "SYSTEM\\initTAPR.tnc 53"));
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"^C^C^C", "UN VORN VIA RELAY^M", "MYCALL N0CALL^M", "MYA RELAY^M",
                                                    "conv^M"}));
}

TEST(InitTnc, MeteorScatterAsksForFullDuplex) {
    LinkRig rig;
    rig.WriteFile("SYSTEM/initTAPR.tnc", "");
    rig.settings.meteor_scatter = On;
    // The message is empty, so the UN command falls back to the grid square although meteor
    // scatter is on.
    rig.link.modes = [] { return TncModes{"CN84jw", ""}; };
    InitTnc(rig.link);
    auto const sent = rig.Sent();
    // The empty command file sends no line, so the UN command directly follows the Ctrl-Cs at
    // index 0.
    EXPECT_EQ(sent[1], "UN CN84jw VIA RELAY^M");
    // The two carriage returns belong to one write. The search leaves the command's place in the
    // sequence open.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "FULL ON^M^M"), sent.end());
}

// The own record's WIDE mark stays only where the alias really is WIDE.
struct WideCase {
    char const* name;
    char const* relay_word;
    char const* comment;      // from column 45
    char const* after;
};
// The mark is looked for at column 45 and at column 53, the latter because PHG5360/ fills eight
// columns (45 + 8 = 53). Case does not matter, and four dots replace the four letters so that the
// text behind them keeps its columns. Only four letters are compared, so WIDER turns into ....R.
WideCase const WideCases[] = {
    {"WideKeepsMark", "WIDE", "WIDE digi", "WIDE digi"},
    {"RelayHidesMarkAt45", "RELAY", "WIDE digi", ".... digi"},
    {"RelayHidesMarkAt53", "RELAY", "PHG5360/wide too", "PHG5360/.... too"},
    {"EchoHidesMark", "ECHO", "Wide", "...."},
    {"RelayLeavesOtherText", "RELAY", "WIDER", "....R"},
};

class WideMarks : public testing::TestWithParam<WideCase> {};

TEST_P(WideMarks, FollowTheRelayWord) {
    LinkRig rig;
    rig.WriteFile("SYSTEM/initTAPR.tnc", "");
    rig.settings.relay_word = GetParam().relay_word;
    rig.own.Put({45, 36}, GetParam().comment);
    InitTnc(rig.link);
    // Trailing blanks are trimmed so that only the text is compared, not the padding of the field.
    EXPECT_EQ(common::TrimRight(rig.own.Get({45, 36})), GetParam().after);
    auto const sent = rig.Sent();
    // Hiding the mark changes the record only; the alias sent to the TNC is still the relay word
    // as set.
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::string("MYA ") + GetParam().relay_word + "^M"), sent.end());
}

INSTANTIATE_TEST_SUITE_P(Tnc, WideMarks, testing::ValuesIn(WideCases),
                         [](auto const& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- unproto command

struct UnprotoCase {
    char const* name;
    int special, grid, space, meteor;
    bool alternate_net, game;
    TncModes modes;
    char const* command;
};
// Rows with two switches on show which one wins: the alternate net over SPCL, the game over QTH.
// Meteor scatter prefers the message and trims it, so "K7ABC " gives UN K7ABC, whereas space mode
// takes the grid square even when a message is set.
UnprotoCase const UnprotoCases[] = {
    {"Default", Off, Off, Off, Off, false, false, {}, "UN VORN"},
    {"Special", On, Off, Off, Off, false, false, {}, "UN SPCL"},
    {"AlternateNet", On, Off, Off, Off, true, false, {}, "UN ALTNET"},
    {"GridSquare", Off, On, Off, Off, false, false, {}, "UN QTH"},
    {"GridSquareAndGame", Off, On, Off, Off, false, true, {}, "UN GAME"},
    {"Space", Off, Off, On, Off, false, false, {"CN84jw", ""}, "UN CN84jw"},
    {"MeteorWithMessage", Off, Off, Off, On, false, false, {"CN84jw", "K7ABC "}, "UN K7ABC"},
    {"SpaceIgnoresMessage", Off, Off, On, Off, false, false, {"CN84jw", "K7ABC "}, "UN CN84jw"},
};

class UnprotoCommands : public testing::TestWithParam<UnprotoCase> {};

TEST_P(UnprotoCommands, LaterRulesWin) {
    UnprotoCase const& c = GetParam();
    Settings s;
    s.special_mode = c.special;
    s.grid_square_mode = c.grid;
    s.space_mode = c.space;
    s.meteor_scatter = c.meteor;
    s.alternate_net = c.alternate_net;
    s.game = c.game;
    // The result carries no path; in the InitTnc tests the same command goes out with VIA RELAY
    // appended.
    EXPECT_EQ(UnprotoCommand(s, c.modes), c.command);
}

INSTANTIATE_TEST_SUITE_P(Tnc, UnprotoCommands, testing::ValuesIn(UnprotoCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(InitTnc, GridSquareAndGameModeSendUnGame) {
    LinkRig rig;
    rig.WriteFile("SYSTEM/initTAPR.tnc", "");
    rig.settings.grid_square_mode = On;
    rig.settings.game = true;
    InitTnc(rig.link);
    // Checks the same choice through InitTnc, where the path is added behind the destination.
    EXPECT_EQ(rig.Sent()[1], "UN GAME VIA RELAY^M");
}

// ---------------------------------------------------------------- command files

TEST(CommandFiles, LinesThatAreNoTextAreNotSent) {
    LinkRig rig;
    std::string binary = "MONITOR ON\r\n";
    // The length 10 keeps the three NULs at the end in the string; without it the text would stop
    // at the first of them.
    binary += std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + "\r\n";
    // These characters are all printable, so this line can only be refused for its length.
    binary += std::string(300, 'A') + "\r\n";
    // Printable text after the Ctrl-Cs does not save the line; sent on, they would act on the TNC
    // as control characters.
    binary += "\x03\x03\x03K\r\n";
    binary += "MRPT ON\r\n";
    rig.WriteFile("SYSTEM/initTAPR.tnc", binary);
    FileSend const sent = SendCommandFile(rig.link, InitTaprFile);
    EXPECT_EQ(sent.sent, 2);
    EXPECT_EQ(sent.refused, 3);
    // SendCommandFile sends the file's lines and nothing else: the leading Ctrl-Cs seen elsewhere
    // come from its callers.
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"MONITOR ON^M", "MRPT ON^M"}));
    EXPECT_TRUE(rig.ui.Has("line", "3 lines were not TNC commands"));
}

TEST(CommandFiles, AreReadOnlySoFar) {
    LinkRig rig;
    std::string many;
    // Fifty lines beyond the limit, each valid on its own, so only the count can stop them.
    for (int i = 0; i < MaxCommandLines + 50; ++i) many += "MRPT ON\r\n";
    rig.WriteFile("SYSTEM/initTAPR.tnc", many);
    FileSend const sent = SendCommandFile(rig.link, InitTaprFile);
    EXPECT_EQ(sent.sent, MaxCommandLines);
    // Reaching the limit is not silent: the result carries a flag and the user gets a message.
    EXPECT_TRUE(sent.cut);
    EXPECT_TRUE(rig.ui.Has("line", "only the first"));
}

// ---------------------------------------------------------------- restore at quit

struct RestoreCase {
    char const* name;
    int tnc_type, dual_band;
    char const* answer;
    char const* path;
    char const* file;           // nullptr: no restore file
    std::vector<std::string> sent;
};
// An empty or non-numeric answer gives the default of 120, or 20 on a dual KAM, while 0 is taken
// as a real answer. The UN command is sent again only for the path containing GATE. The file's
// first line is a title and is skipped, as are lines starting with an asterisk. The line feed
// command comes last, as ALFD on an AEA and AUTOLF otherwise, and is left out when the file is
// missing.
RestoreCase const RestoreCases[] = {
    {"EmptyAnswer", 0, 0, "", " VIA RELAY", "title\r\n", {"^C", "B E 120^M", "AUTOLF ON^M"}},
    {"EmptyAnswerOnKam", 0, DualKam, "", " VIA RELAY", "title\r\n", {"^C", "B E 20^M", "AUTOLF ON^M"}},
    {"Silenced", 0, 0, "0", " VIA RELAY", "title\r\n", {"^C", "B E 0^M", "AUTOLF ON^M"}},
    {"GarbageAnswer", 0, 0, "soon", " VIA RELAY", "title\r\n", {"^C", "B E 120^M", "AUTOLF ON^M"}},
    {"AeaLineFeeds", AeaTnc, 0, "60", " VIA RELAY", "title\r\n", {"^C", "B E 60^M", "ALFD ON^M"}},
    {"GatePathGoesBack", 0, 0, "", " VIA RELAY,GATE", "title\r\n",
     {"^C", "B E 120^M", "UN VORN VIA RELAY^M", "AUTOLF ON^M"}},
    {"FileLines", 0, 0, "", " VIA RELAY", "title\r\n* note\r\nECHO ON\r\nFLOW ON\r\n",
     {"^C", "B E 120^M", "ECHO ON^M", "FLOW ON^M", "AUTOLF ON^M"}},
    {"NoFile", 0, 0, "", " VIA RELAY", nullptr, {"^C", "B E 120^M"}},
};

class RestoreSequences : public testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreSequences, GiveTheTncBack) {
    RestoreCase const& c = GetParam();
    LinkRig rig;
    rig.settings.tnc_type = c.tnc_type;
    rig.settings.dual_band = c.dual_band;
    rig.settings.unproto_path = c.path;
    if (c.file) rig.WriteFile("SYSTEM/RESTORE.TNC", c.file);
    // The answer has to be queued before the call, since RestoreTnc asks for it while running.
    rig.ui.Answer(c.answer);
    RestoreTnc(rig.link);
    EXPECT_EQ(rig.Sent(), c.sent);
    EXPECT_TRUE(rig.ui.Has("print 12,3", "VORN has enabled your TNC BEACON"));
    EXPECT_TRUE(rig.ui.Has("read", "13,74"));
    EXPECT_TRUE(rig.ui.Has("print 17,1", " VORN  has modified these TNC parameters:"));
    // The failure message must appear exactly when there is no file, so rows with a file also
    // check that it stays away.
    EXPECT_EQ(rig.ui.Has("failure", "SYSTEM\\RESTORE.TNC 53"), c.file == nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tnc, RestoreSequences, testing::ValuesIn(RestoreCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(RestoreTnc, BinaryFileSendsOnlyItsTextLines) {
    LinkRig rig;
    std::string file = "title\r\n";
    // Multiplying by 37 gives 64 different byte values, none of them a carriage return or line
    // feed (those would need i = 201 and i = 194). The block therefore stays one line and counts
    // as one refusal; the NULs at the end make the second.
    for (int i = 0; i < 64; ++i) file += static_cast<char>((i * 37) & 0xFF);
    file += "\r\nECHO ON\r\n";
    file += std::string(5000, '\0');
    rig.WriteFile("SYSTEM/RESTORE.TNC", file);
    RestoreTnc(rig.link);
    auto const sent = rig.Sent();
    EXPECT_EQ(sent, (std::vector<std::string>{"^C", "B E 120^M", "ECHO ON^M", "AUTOLF ON^M"}));
    EXPECT_TRUE(rig.ui.Has("line", "SYSTEM\\RESTORE.TNC: 2 lines were not TNC commands"));
}

}  // namespace
}  // namespace station::tnc
