#include <gtest/gtest.h>

#include <filesystem>

#include "../platform/program_run.h"

// A station home of the user's own, made with --new-home, up to its first start.

namespace {

namespace fs = std::filesystem;

using test_support::Outcome;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::WriteFile;

class StationHome : public testing::Test {
protected:
    void SetUp() override { m_dir = test_support::TestDir("home_"); }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(StationHome, NewHomeTakesTheMapsButNoConfigurationThenTheFirstStartAsks) {
    Outcome const made = RunProgram(VORN_BINARY, {"--new-home", "station"}, m_dir);
    ASSERT_EQ(made.exit_code, 0) << made.output;
    fs::path const home = m_dir / "station";
    for (char const* kept : {"MAPLIST.USA", "MAPS/PACNW.MAP", "SYSTEM/RESTORE.TNC", "SYSTEM/HELPNEW.sys", "README"})
        EXPECT_TRUE(fs::exists(home / kept)) << kept;
    for (char const* left : {"CFIG73c.VRN", "PORTS.CFG", "CAPTURE"}) EXPECT_FALSE(fs::exists(home / left)) << left;

    // The first-time setup: a call, then the offered answers (TNC on COM1 at 4800,
    // VHF, TAPR, no dual band, local clock, zone -5, no second port); the first-run
    // notice shows the latest beacons, and a key goes on to the map.
    WriteFile(m_dir / "keys.txt",
              "<wait 1> \"N0CALL\" <Enter> <Enter> <Enter> <Enter> <Enter> <Enter> <Enter> <Enter> <Enter>"
              " <wait 5> <Space> <wait 5>\n");
    Outcome const run = RunProgram(VORN_BINARY,
                                   {"--headless", "--home", "station", "--keys", "keys.txt", "--run-for", "30", "--clock",
                                    "2024-05-18 08:00:00", "--dump-screen", "s.txt"},
                                   m_dir);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    std::string const screen = ReadFile(m_dir / "s.txt");
    EXPECT_NE(screen.find("Portland"), std::string::npos) << screen;       // a label of the first map
    EXPECT_NE(screen.find("Move cursor to your QTH"), std::string::npos) << screen;
}

TEST_F(StationHome, NewHomeRefusesAFolderWithAConfiguration) {
    fs::create_directories(m_dir / "station");
    WriteFile(m_dir / "station" / "cfig73c.gps", "kept\n");
    Outcome const r = RunProgram(VORN_BINARY, {"--new-home", "station"}, m_dir);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.output.rfind("vorn: station already holds a configuration (cfig73c.gps)", 0), 0u) << r.output;
    EXPECT_FALSE(fs::exists(m_dir / "station" / "MAPS"));
    EXPECT_EQ(ReadFile(m_dir / "station" / "cfig73c.gps"), "kept\n");
}

TEST_F(StationHome, NewHomeWithoutDataSaysWhereToPointIt) {
    Outcome const r = RunProgram(VORN_BINARY, {"--new-home", "station", "--data-dir", "nowhere"}, m_dir);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.output, "vorn: no demo home found in nowhere (give --data-dir DIR or set VORN_DATA_DIR)\n");
}

// A TNC port that cannot be opened: the port's own message once on stderr, the same
// on the screen, and the device line saying there is no TNC.
TEST_F(StationHome, LinkTroubleIsSaidOnStderrAndOnTheScreen) {
    struct Case {
        char const* mapping;
        char const* message;
    };
    Case const cases[] = {
        {"", "COM1: no device mapped (use --port COM1=/dev/ttyS0)"},
        {"COM1=/dev/no-such-tty", "COM1: /dev/no-such-tty: No such file or directory"},
        {"COM1=tcp:127.0.0.1:1", "COM1: tcp:127.0.0.1:1: Connection refused"},
    };
    fs::copy(DEMO_HOME, m_dir / "home", fs::copy_options::recursive);
    fs::remove(m_dir / "home" / "PORTS.CFG");
    for (Case const& c : cases) {
        std::vector<std::string> args{"--headless", "--home", "home", "--run-for", "30", "--clock", "2024-05-18 08:00:00",
                                      "--dump-screen", "s.txt"};
        if (*c.mapping) args.insert(args.end(), {"--port", c.mapping});
        Outcome const r = RunProgram(VORN_BINARY, args, m_dir);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output, "vorn: " + std::string(c.message) + "\n");
        std::string const screen = ReadFile(m_dir / "s.txt");
        EXPECT_EQ(screen.rfind(c.message, 0), 0u) << screen;
        EXPECT_NE(screen.find("|noTNC|"), std::string::npos) << screen;
    }
}

// Paging to the end of a help text leaves its last page alone: the housekeeping
// pass draws neither the status lines nor the time-to-go box over it.
TEST_F(StationHome, TheLastHelpPageStaysClean) {
    fs::copy(DEMO_HOME, m_dir / "home", fs::copy_options::recursive);
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "help line " + std::to_string(i) + "\n";
    WriteFile(m_dir / "home" / "README" / "LONG.TXT", text);
    WriteFile(m_dir / "keys.txt", "<wait 5> <F1> F \"LONG\" <Enter> <wait 1> <PgDn> <wait 12>\n");
    Outcome const r = RunProgram(VORN_BINARY,
                                 {"--headless", "--home", "home", "--keys", "keys.txt", "--run-for", "20", "--clock",
                                  "2024-05-18 08:00:00", "--dump-screen", "s.txt"},
                                 m_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::string const screen = ReadFile(m_dir / "s.txt");
    EXPECT_NE(screen.find("help line 40"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("ToGo"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("| TNC |"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("VIA RELAY"), std::string::npos) << screen;
}

}  // namespace
