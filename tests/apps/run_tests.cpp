/*
 * Runs the built programs VORN_BINARY and ZORLIN_BINARY on a copied demo home and judges them from
 * outside, by exit code, captured output and the files they leave behind. Relative names in the
 * arguments, such as s.txt, land in m_dir, where the tests then read them. Runs that succeed must
 * exit with 0, while a bad option, path or key script must give exit code 2 and one line of
 * output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/png.h"
#include "../platform/demo_home_run.h"

namespace {

using test_support::Outcome;
using test_support::ReadFile;
using test_support::RunProgram;

// Each test works in a fresh directory holding a copy of the demo home.
class ProgramRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "apps_"; }
};

TEST_F(ProgramRun, VornHeadlessWritesScreenOutputs) {
    Outcome const r = RunProgram(VORN_BINARY,
                                 {"--headless", "--home", "home", "--run-for", "5", "--clock", "2024-05-20 12:15:00",
                                  "--screenshot", "s.png", "--dump-screen", "s.txt"},
                                 m_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::string const dump = ReadFile(m_dir / "s.txt");
    EXPECT_NE(dump.find("Mt St Helens"), std::string::npos) << dump;   // a label of the demo's map
    int width = 0, height = 0;
    std::string indices;
    // Asserted rather than expected, since the size checks below mean nothing if the PNG was not
    // read.
    ASSERT_TRUE(platform::ReadPngIndices((m_dir / "s.png").string(), width, height, indices));
    EXPECT_EQ(width, 640);
    // 25 text rows of 14 pixel lines each make 350.
    EXPECT_EQ(height, 350);
}

TEST_F(ProgramRun, UnknownKeyTokenIsOneLineAndExitTwo) {
    // The unnamed stream is destroyed at the end of this statement, so the script is flushed and
    // closed before the program starts.
    std::ofstream(m_dir / "keys.txt") << "a <Frob> b\n";
    Outcome const r =
        RunProgram(VORN_BINARY, {"--headless", "--home", "home", "--keys", "keys.txt", "--run-for", "1"}, m_dir);
    EXPECT_EQ(r.exit_code, 2);
    // Columns count from 1: "a" is 1, the space 2 and "<" 3. Comparing the whole output also rules
    // out any further line.
    EXPECT_EQ(r.output, "vorn: key script: unknown token <Frob> at line 1 column 3\n");
}

TEST_F(ProgramRun, StartProblemsAreOneLineAndExitTwo) {
    struct Case {
        std::vector<std::string> args;
        // Left empty when the wording is not compared; the checks on exit code, line count and
        // prefix still apply.
        std::string message;
    };
    // 0 and 10001 lie just outside the accepted table sizes, and 200x shows that a number with
    // trailing characters is refused whole.
    Case const cases[] = {
        {{"--headless", "--home", "nowhere", "--run-for", "1"}, "vorn: home directory \"nowhere\" not found\n"},
        {{"--headless", "--keys", "missing.txt"}, "vorn: key script \"missing.txt\" not found\n"},
        {{"--headless", "--wobble"}, "vorn: unknown option --wobble (see --help)\n"},
        {{"--headless", "--decode", "missing.cap"}, "vorn: capture \"missing.cap\" not found\n"},
        {{"--decode", "home/CAPTURE/demo.cap"}, "vorn: --decode needs --headless (see --help)\n"},
        {{"--headless", "--table-size", "0"}, "vorn: --table-size needs a whole number from 1 to 10000, not \"0\"\n"},
        {{"--headless", "--table-size=-5"}, "vorn: --table-size needs a whole number from 1 to 10000, not \"-5\"\n"},
        {{"--headless", "--table-size", "10001"},
         "vorn: --table-size needs a whole number from 1 to 10000, not \"10001\"\n"},
        {{"--headless", "--table-size", "200x"}, "vorn: --table-size needs a whole number from 1 to 10000, not \"200x\"\n"},
        {{"--headless", "--table-size"}, "vorn: --table-size needs a value (see --help)\n"},
        {{"--headless", "--home", "home", "--font-dir", "nofonts", "--run-for", "1"}, ""},
    };
    for (Case const& c : cases) {
        Outcome const r = RunProgram(VORN_BINARY, c.args, m_dir);
        EXPECT_EQ(r.exit_code, 2) << r.output;
        if (!c.message.empty()) {
            EXPECT_EQ(r.output, c.message);
        }
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(r.output.rfind("vorn: ", 0), 0u) << r.output;
    }
}

TEST_F(ProgramRun, HelpListsTheHarnessOptions) {
    for (char const* binary : {VORN_BINARY, ZORLIN_BINARY}) {
        Outcome const r = RunProgram(binary, {"--help"}, m_dir);
        EXPECT_EQ(r.exit_code, 0);
        for (char const* option : {"--headless", "--keys", "--run-for", "--screenshot", "--dump-screen", "--port"})
            EXPECT_NE(r.output.find(option), std::string::npos) << binary << " " << option;
    }
}

TEST_F(ProgramRun, ZorlinHeadlessShowsItsScreen) {
    Outcome const r =
        RunProgram(ZORLIN_BINARY, {"--headless", "--home", "home", "--run-for", "2", "--dump-screen", "z.txt"}, m_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // The exit code alone would not show that anything was drawn.
    EXPECT_NE(ReadFile(m_dir / "z.txt").find("ZORLIN"), std::string::npos);
}

}  // namespace
