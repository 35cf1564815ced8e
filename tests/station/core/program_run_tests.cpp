#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../../platform/program_run.h"

namespace {

namespace fs = std::filesystem;

using test_support::Outcome;
using test_support::ReadFile;
using test_support::WriteFile;

Outcome run_vorn(std::vector<std::string> const& args, fs::path const& cwd) {
    return test_support::RunProgram(VORN_BINARY, args, cwd);
}

// Each run works in a directory of its own: nothing lands in the source tree.
class StationRun : public testing::Test {
protected:
    void SetUp() override {
        m_dir = test_support::TestDir("core_run_");
    }
    // A home of its own with the demo's map list and maps, which the station needs to start.
    fs::path MapHome(std::string const& name) {
        fs::create_directories(m_dir / name);
        fs::copy(fs::path(DEMO_HOME) / "MAPLIST.USA", m_dir / name / "MAPLIST.USA");
        fs::copy(fs::path(DEMO_HOME) / "MAPS", m_dir / name / "MAPS", fs::copy_options::recursive);
        return m_dir / name;
    }
    fs::path m_dir;
};

TEST_F(StationRun, DemoHomeShowsItsMapAndTheStatusRows) {
    fs::copy(DEMO_HOME, m_dir / "demo", fs::copy_options::recursive);
    Outcome r = run_vorn({"--headless", "--home", "demo", "--run-for", "20", "--dump-screen", "out.txt"}, m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const dump = ReadFile(m_dir / "out.txt");
    EXPECT_NE(dump.find("Mt St Helens"), std::string::npos) << dump;   // a label of the demo's map
    EXPECT_NE(dump.find(" XMT | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY"), std::string::npos) << dump;
    EXPECT_NE(dump.find("| TNC | 4800"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("NotFound"), std::string::npos) << dump;
}

TEST_F(StationRun, FirstStartAnswersTheSetupAndRunsTheLoop) {
    MapHome("home");
    // Type-ahead before start-up is dropped, so the answers wait a second.
    WriteFile(m_dir / "keys.txt",
               "<wait 1> \"n0calx\" <Enter>\n"
               "<Enter> <Enter> <Enter> <Enter> <Enter>\n"   // TNC port, rate, band, type, dual band
               "<Enter> \"-8\" <Enter> <Enter>\n"           // clock, time zone, other port
               "<wait 2> Q <wait 1> <Enter>\n");            // quit screen, and back to the loop
    Outcome r = run_vorn({"--headless", "--home", "home", "--keys", "keys.txt", "--run-for", "30", "--dump-screen",
                          "out.txt", "--dump-tables", "tables.txt"},
                         m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const tables = ReadFile(m_dir / "tables.txt");
    EXPECT_EQ(tables.rfind("P 0 N0CALX    ", 0), 0u) << tables;
    EXPECT_NE(tables.find("0000.00N/00000.00W/NewUser"), std::string::npos) << tables;
    EXPECT_NE(tables.find("\nL 0 N0CALX    "), std::string::npos) << tables;
    std::string const dump = ReadFile(m_dir / "out.txt");
    EXPECT_NE(dump.find("VORN HAS RESUMED PROCESSING... Enter next VORN command..."), std::string::npos) << dump;
    EXPECT_FALSE(fs::exists(m_dir / "home" / "CFIG73c.VRN"));   // saved only by SETUP SAVE
}

TEST_F(StationRun, DamagedConfigurationStillStarts) {
    MapHome("home");
    std::mt19937 rng(7);
    std::string junk;
    for (int i = 0; i < 20000; ++i) junk += static_cast<char>(rng() & 0xFF);
    junk += "\r\n" + std::string(100000, 'x') + "\r\n\"COM1:\",\"TNC\"\r\n1e38,-1e38,nan\r\n";
    WriteFile(m_dir / "home" / "CFIG73c.VRN", junk);
    Outcome r = run_vorn({"--headless", "--home", "home", "--run-for", "20", "--dump-screen", "out.txt"}, m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const dump = ReadFile(m_dir / "out.txt");
    EXPECT_NE(dump.find("Statute Mi"), std::string::npos) << dump;
}

TEST_F(StationRun, SwitchChoosesTheConfigurationFile) {
    fs::copy(DEMO_HOME, m_dir / "demo", fs::copy_options::recursive);
    Outcome r = run_vorn({"--headless", "--home", "demo", "--run-for", "5", "--dump-screen", "out.txt", "/gps"}, m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // No CFIG73c.GPS in the demo home: the setup runs, and the map comes up at the
    // list's default view with the first-run notice.
    EXPECT_NE(ReadFile(m_dir / "out.txt").find("** MAP is defaulted to Lat/Long/Rng"), std::string::npos)
        << ReadFile(m_dir / "out.txt");
}

}  // namespace
