/*
 * Checks how command-line words become HarnessOptions and how MakeDevices turns those into a
 * clock, keyboard, screen and the other devices. The parsing tests use small helpers that build an
 * argv or catch a StartError and hand back its text. The device tests share a fixture that makes a
 * fresh home directory, fills in headless options and deletes the directory afterwards. Options,
 * with any key script file, must be complete before MakeDevices runs, because a bad script, font
 * directory or home is reported there. The clock is virtual, so the tests set the time and move it
 * with Wait.
 */
#include "platform/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/errors.h"
#include "scratch_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Builds an argv as main would get it. The pointers refer to the strings in args and program,
// which live until ParseHarness has returned. The full path in argv[0] lets a test see that only
// its last part, "vorn", is kept.
HarnessOptions parse(std::vector<std::string> args) {
    std::string program = "/usr/local/bin/vorn";
    std::vector<char*> argv{program.data()};
    for (std::string& a : args) argv.push_back(a.data());
    return ParseHarness(static_cast<int>(argv.size()), argv.data());
}

// A command line that is accepted by mistake gives "no error", so the caller's comparison fails
// with readable text.
std::string start_error(std::vector<std::string> args) {
    try {
        parse(std::move(args));
    } catch (StartError const& e) {
        return e.what();
    }
    return "no error";
}

fs::path temp_file(char const* name, std::string_view text) {
    fs::path const path = test_support::ScratchDir() / name;
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the path is handed out.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(ParseHarness, TakesEveryOption) {
    // Needs a real file: the parser refuses a key script that does not exist, as a case further
    // down shows.
    std::string const keys = temp_file("harness_keys.txt", "a <Esc>").string();
    // Besides the "--name value" form this covers "--name=value" (--dump-tables), a repeated
    // --port, whose values are kept in order, and words starting with a slash, which pass through
    // to program_args.
    HarnessOptions const o = parse({"--headless", "--keys", keys, "--clock", "2024-05-01 08:00:00", "--run-for",
                                    "7.5", "--realtime", "--screenshot", "s.png", "--dump-screen", "s.txt",
                                    "--dump-tables=t.txt", "--trace", "tr.txt", "--transcript", "x.txt", "--home",
                                    "demo", "--font-dir", "fonts", "--scale", "2", "--port", "COM1=replay:a.cap",
                                    "--port", "COM2=tcp:127.0.0.1:8001", "/GPS", "/B"});
    EXPECT_EQ(o.program, "vorn");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.keys_file, keys);
    EXPECT_EQ(o.clock_start, "2024-05-01 08:00:00");
    EXPECT_EQ(o.run_for_s, 7.5);
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.dump_screen, "s.txt");
    EXPECT_EQ(o.dump_tables, "t.txt");
    EXPECT_EQ(o.trace, "tr.txt");
    EXPECT_EQ(o.transcript, "x.txt");
    EXPECT_EQ(o.home, "demo");
    EXPECT_EQ(o.font_dir, "fonts");
    EXPECT_EQ(o.scale, 2);
    EXPECT_EQ(o.ports, (std::vector<std::string>{"COM1=replay:a.cap", "COM2=tcp:127.0.0.1:8001"}));
    EXPECT_EQ(o.program_args, (std::vector<std::string>{"/GPS", "/B"}));
    EXPECT_FALSE(o.help);
}

TEST(ParseHarness, DefaultsWithoutOptions) {
    HarnessOptions const o = parse({});
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.home, ".");
    EXPECT_FALSE(o.run_for_s);
    EXPECT_TRUE(o.program_args.empty());
    EXPECT_TRUE(parse({"--help"}).help);
}

TEST(ParseHarness, BadCommandLinesAreOneLineErrors) {
    struct Case {
        std::vector<std::string> args;
        char const* message;
    };
    // "-3" after --run-for is read as its value and refused as a number, not as an unknown option.
    // "extra" has no leading slash, so unlike /GPS it is not passed on to the program. A scale of
    // 0 is one below the lowest allowed.
    Case const cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate (see --help)"},
        {{"extra"}, "unexpected argument \"extra\" (see --help)"},
        {{"--home"}, "--home needs a value (see --help)"},
        {{"--run-for", "soon"}, "--run-for needs a number of seconds, not \"soon\""},
        {{"--run-for", "-3"}, "--run-for needs a number of seconds, not \"-3\""},
        {{"--scale", "0"}, "--scale needs a whole number from 1 to 16, not \"0\""},
        {{"--keys", "/no/such/keys.txt"}, "key script \"/no/such/keys.txt\" not found"},
        {{"--clock", "tomorrow"}, "clock: \"tomorrow\" is not a date and time of the form YYYY-MM-DD HH:MM:SS"},
    };
    for (Case const& c : cases) {
        std::string const message = start_error(c.args);
        EXPECT_EQ(message, c.message);
        // Guards the table as well: an expected message with a line break in it could match above
        // but fails here.
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

// The map editor leaves out what only the station program does: the options go from
// its help with their continuation lines, and are refused.
TEST(HarnessHelp, LeavesOutWhatAProgramDoesWithout) {
    std::string const help = HarnessHelp("zorlin", "", {"--trace", "--port"});
    EXPECT_EQ(help.find("--trace"), std::string::npos) << help;
    EXPECT_EQ(help.find("--port"), std::string::npos) << help;
    EXPECT_EQ(help.find("PORTS.CFG"), std::string::npos) << help;   // --port's continuation
    EXPECT_NE(help.find("--transcript FILE"), std::string::npos) << help;
    EXPECT_NE(help.find("--font-dir DIR"), std::string::npos) << help;
}

TEST(HarnessHelp, ListsEveryOption) {
    std::string const help = HarnessHelp("vorn", "  /XXX  use configuration \\CFIG73c.XXX");
    // All but /XXX come from the harness's own list; /XXX is in the text passed in, which shows
    // that the program's options are added to the same help.
    for (char const* option : {"--headless", "--keys", "--clock", "--run-for", "--realtime", "--screenshot",
                               "--dump-screen", "--dump-tones", "--dump-tables", "--trace", "--transcript", "--home",
                               "--font-dir", "--scale", "--port", "--decode", "--table-size", "--help", "/XXX"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

class HeadlessDevices : public testing::Test {
protected:
    void SetUp() override {
        // ctest runs tests side by side: each gets its own directory.
        m_home = test_support::ScratchDir() /
                 ("harness_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that died before TearDown may have left files behind, and an old keys.txt or dump
        // must not reach this test.
        fs::remove_all(m_home);
        fs::create_directories(m_home);
    }
    void TearDown() override { fs::remove_all(m_home); }

    HarnessOptions Options(std::string keys = {}) {
        HarnessOptions o;
        o.headless = true;
        o.home = m_home.string();
        // Two seconds before midnight, so that the three seconds of run_for_s cross into the next
        // day.
        o.clock_start = "2024-05-01 23:59:58";
        o.run_for_s = 3;
        // Without keys no file is written and keys_file stays as HarnessOptions sets it. With keys
        // the file is complete before the options are returned, ready for MakeDevices to read.
        if (!keys.empty()) {
            o.keys_file = (m_home / "keys.txt").string();
            std::ofstream(o.keys_file, std::ios::binary) << keys;
        }
        return o;
    }
    fs::path m_home;
};

TEST_F(HeadlessDevices, VirtualClockScriptKeysAndRunFor) {
    std::unique_ptr<Devices> d = MakeDevices(Options("<wait 1> q"));
    EXPECT_TRUE(d->clock->IsVirtual());
    EXPECT_EQ(d->clock->TimeText(), "23:59:58");
    EXPECT_EQ(d->keyboard->Inkey(), "");
    // Waiting moves the virtual time to 23:59:59, the moment the scripted "q" falls due; the read
    // before it gave an empty string, meaning no key.
    d->clock->Wait(1);
    EXPECT_EQ(d->keyboard->Inkey(), "q");
    EXPECT_FALSE(d->TimeIsUp());
    // 1 + 2 seconds reach run_for_s exactly, which already counts as time up. The clock now stands
    // at 00:00:01, hence the date of May 2 below.
    d->clock->Wait(2);
    EXPECT_TRUE(d->TimeIsUp());
    EXPECT_EQ(d->clock->DateText(), "05-02-2024");
    EXPECT_FALSE(d->backend->CloseRequested());
    EXPECT_FALSE(d->mouse->Reset());
}

TEST_F(HeadlessDevices, WindowModeWithoutABackendIsAStartError) {
    HarnessOptions o = Options();
    o.headless = false;
    EXPECT_THROW(MakeDevices(o), StartError);
}

TEST_F(HeadlessDevices, BadKeyScriptOrFontsOrHomeAreStartErrors) {
    // The script is parsed while the devices are made, so a bad token stops the start instead of
    // turning up at some later read.
    EXPECT_THROW(MakeDevices(Options("<Foo>")), StartError);
    // Called without keys, Options leaves keys_file alone, so the bad script still lying in the
    // home directory is not what makes this one throw.
    HarnessOptions no_fonts = Options();
    no_fonts.font_dir = (m_home / "nofonts").string();
    EXPECT_THROW(MakeDevices(no_fonts), StartError);
    HarnessOptions no_home = Options();
    no_home.home = (m_home / "missing").string();
    EXPECT_THROW(MakeDevices(no_home), StartError);
}

TEST_F(HeadlessDevices, ScreenOutputsAreWritten) {
    HarnessOptions o = Options();
    o.dump_screen = (m_home / "screen.txt").string();
    std::unique_ptr<Devices> d = MakeDevices(o);
    d->screen.Print(3, 5, "HELLO");
    d->WriteScreenOutputs();
    std::ifstream in(o.dump_screen);
    std::string const text{std::istreambuf_iterator<char>(in), {}};
    // Column 5 puts four blanks before the text. The line break right after it shows that the
    // blanks up to the screen's edge are cut off.
    EXPECT_NE(text.find("    HELLO\n"), std::string::npos);
}

}  // namespace
}  // namespace platform
