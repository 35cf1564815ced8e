#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../platform/demo_home_run.h"
#include "platform/png.h"
#include "../tnc/transcript_reader.h"

// The TNC terminal in a whole run on the demo home with the replay TNC: nothing but
// what is typed goes to the TNC while the terminal is open, and the idle limit closes
// it.

namespace {

using station::tnc::testing_support::ReadTranscript;
using station::tnc::testing_support::SentWrite;
using test_support::Outcome;
using test_support::ReadFile;

// A copy of the demo home as "demo".
class TerminalRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "terminal_run_"; }
    std::string HomeName() const override { return "demo"; }
};

TEST_F(TerminalRun, OnlyTypedKeysReachTheTncUntilTheIdleLimit) {
    std::ofstream(m_dir / "keys.txt") << "<wait 20> O C T \"MYCALL\" <Enter>\n";
    // The TNC keeps printing monitor lines all the while: none is decoded meanwhile.
    Outcome const r = test_support::RunProgram(
        VORN_BINARY,
        {"--headless", "--home", "demo", "--clock", "2024-05-14 12:00:00", "--port", "COM1=replay:CAPTURE/demo.cap",
         "--run-for", "320", "--keys", "keys.txt", "--transcript", "tnc.txt", "--dump-screen", "screen.txt"},
        m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<SentWrite> writes = ReadTranscript(m_dir / "tnc.txt");
    size_t open = 0;
    while (open < writes.size() && writes[open].bytes != "FLOW on^M") ++open;
    ASSERT_LT(open + 8, writes.size()) << ReadFile(m_dir / "tnc.txt");
    EXPECT_EQ(writes[open - 1].bytes, "^C");
    EXPECT_EQ(writes[open + 1].bytes, "BK off^M");
    EXPECT_EQ(writes[open + 2].bytes, "Echo ON^M");
    std::string typed;
    size_t i = open + 3;
    for (; i < writes.size() && writes[i].bytes != "^C"; ++i) typed += writes[i].bytes;
    EXPECT_EQ(typed, "MYCALL^M");   // every key alone, nothing else between
    ASSERT_LT(i + 6, writes.size());
    // No key for 240 s (VHF): closed as if Esc, with the monitor settings restored.
    double const typed_at = writes[open + 3 + 6].at_s;
    EXPECT_NEAR(writes[i].at_s - typed_at, 240, 1.0);
    EXPECT_EQ(writes[i + 1].bytes, "Echo OFF^M");
    EXPECT_EQ(writes[i + 3].bytes, "FLOW off^M");
    EXPECT_EQ(writes[i + 5].bytes, "MCON off^M");
    EXPECT_EQ(writes[i + 6].bytes, "D^M");
    EXPECT_EQ(writes[i + 7].bytes, "CONV^M");
    // Afterwards the station goes on: its reports go out again.
    bool report_after = false;
    for (size_t k = i + 8; k < writes.size(); ++k) report_after = report_after || writes[k].bytes.rfind("@", 0) == 0;
    EXPECT_TRUE(report_after) << ReadFile(m_dir / "tnc.txt");
}

// What the TNC prints is on the terminal's page while it is open: white on blue, the
// reason first, the suspended line at the bottom.
TEST_F(TerminalRun, TheTncsAnswerIsShownOnTheTerminalPage) {
    std::ofstream(m_dir / "quiet.cap") << "# nothing heard\n";
    std::ofstream(m_dir / "keys.txt") << "<wait 5> O C T \"MYCALL\" <Enter> <wait 1> <shot term> <Esc> <wait 2>\n";
    Outcome const r = test_support::RunProgram(
        VORN_BINARY,
        {"--headless", "--home", "demo", "--clock", "2024-05-14 12:00:00", "--port", "COM1=replay:quiet.cap",
         "--run-for", "12", "--keys", "keys.txt", "--dump-screen", "screen.txt"},
        m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const page = ReadFile(m_dir / "term.txt");
    EXPECT_EQ(page.substr(0, 44), "Entering CMD: mode...\nMYCALL N0CALL\ncmd:\n\n\n\n") << page;   // and nothing below
    EXPECT_NE(page.find("***  VORN is suspended.   Hit F8 to toggle HSP.   To restore VORN, hit ESC  ***"),
              std::string::npos)
        << page;
    int width = 0, height = 0;
    std::string pixels;
    ASSERT_TRUE(platform::ReadPngIndices((m_dir / "term.png").string(), width, height, pixels));
    ASSERT_EQ(pixels.size(), 640u * 350u);
    EXPECT_EQ(pixels[175 * 640 + 320], 1);   // blue
    // Esc restored the station: the page says so.
    EXPECT_EQ(ReadFile(m_dir / "screen.txt").substr(0, 57), "VORN HAS RESUMED PROCESSING... Enter next VORN command...");
}

}  // namespace
