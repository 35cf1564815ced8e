#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/demo_home_run.h"

// Whole runs of vorn on a copy of the demo home, driven by key scripts: the screens
// of the command keys and help as the harness dumps them, and the tones it recorded.

namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;
using test_support::WriteFile;

std::vector<std::string> lines_of(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class KeysRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "keys_run_"; }
    std::string HomeName() const override { return "demo"; }

    // The demo's TNC port switched off, for a screen compared whole: no heard packet,
    // own report, status redraw or time-to-go display writes over it.
    void QuietStation() {
        auto config = lines_of(ReadFile(m_dir / "demo" / "CFIG73c.VRN"));
        ASSERT_GE(config.size(), 6u);
        config[5] = "0" + config[5].substr(config[5].find(','));
        std::string text;
        for (auto const& line : config) text += line + "\r\n";
        WriteFile(m_dir / "demo" / "CFIG73c.VRN", text);
    }

    // Runs vorn on the demo copy with the script; the screen's rows (1-based, row 0
    // unused) at the end.
    std::vector<std::string> Run(std::string const& script, double run_for_s = 10, bool tones = false) {
        WriteFile(m_dir / "keys.txt", script);
        std::vector<std::string> args = {"--headless", "--home", "demo", "--clock", "2024-05-14 12:00:00",
                                         "--keys", "keys.txt", "--run-for", std::to_string(run_for_s),
                                         "--dump-screen", "screen.txt"};
        if (tones) args.insert(args.end(), {"--dump-tones", "tones.txt"});
        test_support::Outcome const r = test_support::RunProgram(VORN_BINARY, args, m_dir);
        m_output += r.output;
        m_exit = r.exit_code;
        std::vector<std::string> rows = lines_of(ReadFile(m_dir / "screen.txt"));
        rows.insert(rows.begin(), std::string());
        return rows;
    }
    std::vector<std::string> Tones() { return lines_of(ReadFile(m_dir / "tones.txt")); }
    std::string Dump() { return ReadFile(m_dir / "screen.txt"); }

    std::string m_output;
    int m_exit = -1;
};

// Rows 3 to 23 of the command summary, trailing blanks removed.
std::vector<std::string> summary() { return lines_of(ReadFile(fs::path(TEST_DATA_DIR) / "command_summary.txt")); }

TEST_F(KeysRun, CommandSummaryCharacterForCharacter) {
    QuietStation();
    auto const rows = Run("<wait 2> <F1> h <wait 1>");
    ASSERT_EQ(m_exit, 0) << m_output;
    ASSERT_GE(rows.size(), 26u) << Dump();
    EXPECT_EQ(rows[1].substr(0, 60), "   HELP vr 7.4e                                     Memory: ");
    EXPECT_EQ(rows[2], "");
    auto const expected = summary();
    ASSERT_EQ(expected.size(), 21u);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[3 + i], expected[i]) << "row " << 3 + i;
}

TEST_F(KeysRun, CommandSummaryInDxClusterMode) {
    // Line 22 of the configuration: DX-cluster mode, Morse speed, log.
    auto config = lines_of(ReadFile(m_dir / "demo" / "CFIG73c.VRN"));
    ASSERT_GE(config.size(), 22u);
    config[21] = "-1,15,-1";
    std::string text;
    for (auto const& line : config) text += line + "\r\n";
    WriteFile(m_dir / "demo" / "CFIG73c.VRN", text);
    auto const rows = Run("<wait 2> <F1> h <wait 1>");
    ASSERT_EQ(m_exit, 0) << m_output;
    ASSERT_GE(rows.size(), 26u);
    EXPECT_EQ(rows[4], " A - ALL DX spots    G - Goto TRACK        F1  - HELP menu (or ?)");
    EXPECT_EQ(rows[6], " D - DX Message List N - Next WX stn");
    EXPECT_EQ(rows[16], " O - OPERATIONS      T - Traffic           alt-F Filter DX spots");
}

TEST_F(KeysRun, ControlsStatusLineCharacterForCharacter) {
    // Transmitting shows off with the TNC port off.
    QuietStation();
    auto rows = Run("<wait 2> <Tab> <wait 1>");
    ASSERT_EQ(m_exit, 0) << m_output;
    ASSERT_GE(rows.size(), 26u);
    EXPECT_EQ(rows[24], " xmt | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY                   |");
    // The position filter's answer shows the positions list; Space goes back to the map.
    rows = Run("<wait 2> c l c f p <Space> c b 2 <wait 1>");
    EXPECT_EQ(rows[24], " xmt | log | UP | DR | cw |pfl| BCNS | 2*VHF |FADE|VIA RELAY                   |");
    EXPECT_EQ(rows[25], "");   // the menu line went with the answer
}

TEST_F(KeysRun, F7GivesTheHighResolutionScreen) {
    auto const rows = Run("<wait 2> <F7> <wait 1>");
    ASSERT_EQ(m_exit, 0) << m_output;
    ASSERT_EQ(rows.size(), 44u) << Dump();   // 43 rows
    EXPECT_EQ(rows[15], "         HIGH RESOLUTION 43 LINE MODE.  Hit any VORN command to continue...");
    auto const back = Run("<wait 2> <F7> <wait 1> <F7> <wait 1>");
    ASSERT_EQ(back.size(), 26u);
    EXPECT_EQ(back[15], "         LOW res 25 line mode.  Hit any VORN command to continue...");
}

TEST_F(KeysRun, ShowFileForAeaPagesWithDownAndPgDn) {
    auto const file = lines_of(ReadFile(m_dir / "demo" / "README" / "KEYS.TXT"));
    ASSERT_GT(file.size(), 48u);
    auto const rows = Run("<wait 2> <F1> f \"keys\" <Enter> <wait 1> <Down> <wait 1> <PgDn> <wait 1>", 12);
    ASSERT_EQ(m_exit, 0) << m_output;
    // 23 lines, one more, then a new page of 23: lines 25 to 47 on rows 1 to 23.
    for (int row = 1; row <= 23; ++row) {
        std::string const expected(file[23 + row]);
        EXPECT_EQ(rows[row], expected.substr(0, expected.find_last_not_of(' ') + 1)) << "row " << row;
    }

    auto const aea = Run("<wait 2> <F1> f \"aea\" <Enter> <wait 1>");
    EXPECT_EQ(aea[1], " NOTES FOR AEA AND KANTRONICS TNC USERS");
}

TEST_F(KeysRun, DocumentationListAndANamedFile) {
    QuietStation();
    WriteFile(m_dir / "demo" / "NOTES.DOC", "My own notes\r\nsecond line\r\n");
    auto rows = Run("<wait 2> <F1> f <wait 1>");
    ASSERT_EQ(m_exit, 0) << m_output;
    EXPECT_EQ(rows[1], "The following TXT files are available in the VORN\\README directory.  You may");
    EXPECT_NE(Dump().find("GETSTART.TXT"), std::string::npos) << Dump();
    EXPECT_NE(Dump().find("Enter filename (or END)"), std::string::npos);
    rows = Run("<wait 2> <F1> f \"\\notes.doc\" <Enter> <wait 1>");
    EXPECT_EQ(rows[1], "My own notes");
    EXPECT_EQ(rows[2], "second line");
}

TEST_F(KeysRun, MissingHelpFileIsReportedWithSound3) {
    QuietStation();
    auto const rows = Run("<wait 2> <F1> f \"nothere\" <Enter> <wait 1>", 10, true);
    ASSERT_EQ(m_exit, 0) << m_output;
    EXPECT_EQ(rows[1], "Loading README\\NOTHERE.TXT..." + std::string(22, ' ') + "README\\NOTHERE.TXT-NotFound");
    // Signal 3 and nothing else: no station is heard with the TNC port off.
    auto const tones = Tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].substr(0, tones[0].find(' ')), tones[1].substr(0, tones[1].find(' ')));
    EXPECT_NE(tones[0].find(" 800.000000 3.000000"), std::string::npos) << tones[0];
    EXPECT_NE(tones[1].find(" 400.000000 3.000000"), std::string::npos) << tones[1];
}

TEST_F(KeysRun, UnprotoKeyShowsItsHelpFile) {
    auto const rows = Run("<wait 2> u <wait 1>");
    ASSERT_EQ(m_exit, 0) << m_output;
    EXPECT_EQ(rows[1], " UNPROTO PATH:  which digipeaters repeat your reports");
}

TEST_F(KeysRun, DozingShowsTheStatusTextAfterEveryKeyAndPlaysNothing) {
    // The demo's channel stays on: the stations heard and the own reports sent while
    // dozing neither sound nor show. The keys draw no screen (a list screen would
    // leave doze).
    auto const rows = Run("<wait 2> <F10> z <wait 1> <F8> <wait 1>", 30, true);
    ASSERT_EQ(m_exit, 0) << m_output;
    ASSERT_GE(rows.size(), 26u);
    EXPECT_EQ(rows[1], std::string(59, ' ') + " SCREEN is DOZing...");
    for (size_t row = 2; row < rows.size(); ++row) EXPECT_EQ(rows[row], "") << "row " << row;
    EXPECT_TRUE(Tones().empty());
}

TEST_F(KeysRun, BadInputNeverStopsTheProgram) {
    // Keys faster than the loop, a 200-character answer, control characters typed
    // into a prompt, unknown extended keys, a help file of binary bytes.
    std::string binary;
    for (int i = 0; i < 4000; ++i) binary += static_cast<char>((i * 37) % 256);
    WriteFile(m_dir / "demo" / "README" / "BINARY.TXT", binary);
    std::string script = "<wait 2>";
    for (int i = 0; i < 100; ++i) script += " z <F5> <A-q> <S-F3> <C-F9>";
    script += " i h \"" + std::string(200, '9') + "\" <Enter>";
    script += " c w s <C-a> <C-z> <Tab> 2 <Esc> <C-b> 1 8 <Enter>";
    // The pager gives up 75 s after the last key.
    script += " <F1> f \"binary\" <Enter> <PgDn> <PgDn> <PgDn> <wait 80> <Tab>";
    auto const rows = Run(script, 110);
    EXPECT_EQ(m_exit, 0) << m_output;
    EXPECT_TRUE(m_output.empty()) << m_output;
    // The Morse speed typed between the control characters reached the device line.
    EXPECT_NE(rows[23].find("|18|"), std::string::npos) << rows[23];
}

}  // namespace
