#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exit_code;
    std::string output;
};

std::string quote(std::string const& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

Outcome run_vorn(std::vector<std::string> const& args, fs::path const& cwd) {
    std::string command = "cd " + quote(cwd.string()) + " && " + quote(VORN_BINARY);
    for (std::string const& a : args) command.append(" ").append(quote(a));
    command += " 2>&1 </dev/null";
    Outcome result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int const status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(fs::path const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Each run works in a directory of its own: nothing lands in the source tree.
class StationRun : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(testing::TempDir()) / ("vorn_core_run_" + std::to_string(getpid())) /
                testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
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
    std::string const dump = read_file(m_dir / "out.txt");
    EXPECT_NE(dump.find("Mt St Helens"), std::string::npos) << dump;   // a label of the demo's map
    EXPECT_NE(dump.find(" XMT | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY"), std::string::npos) << dump;
    EXPECT_NE(dump.find("| TNC | 4800"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("NotFound"), std::string::npos) << dump;
}

TEST_F(StationRun, FirstStartAnswersTheSetupAndRunsTheLoop) {
    MapHome("home");
    // Type-ahead before start-up is dropped, so the answers wait a second.
    write_file(m_dir / "keys.txt",
               "<wait 1> \"n0calx\" <Enter>\n"
               "<Enter> <Enter> <Enter> <Enter> <Enter>\n"   // TNC port, rate, band, type, dual band
               "<Enter> \"-8\" <Enter> <Enter>\n"           // clock, time zone, other port
               "<wait 2> Q <wait 1> <Enter>\n");            // quit screen, and back to the loop
    Outcome r = run_vorn({"--headless", "--home", "home", "--keys", "keys.txt", "--run-for", "30", "--dump-screen",
                          "out.txt", "--dump-tables", "tables.txt"},
                         m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const tables = read_file(m_dir / "tables.txt");
    EXPECT_EQ(tables.rfind("P 0 N0CALX    ", 0), 0u) << tables;
    EXPECT_NE(tables.find("0000.00N/00000.00W/NewUser"), std::string::npos) << tables;
    EXPECT_NE(tables.find("\nL 0 N0CALX    "), std::string::npos) << tables;
    std::string const dump = read_file(m_dir / "out.txt");
    EXPECT_NE(dump.find("VORN HAS RESUMED PROCESSING... Enter next VORN command..."), std::string::npos) << dump;
    EXPECT_FALSE(fs::exists(m_dir / "home" / "CFIG73c.VRN"));   // saved only by SETUP SAVE
}

TEST_F(StationRun, DamagedConfigurationStillStarts) {
    MapHome("home");
    std::mt19937 rng(7);
    std::string junk;
    for (int i = 0; i < 20000; ++i) junk += static_cast<char>(rng() & 0xFF);
    junk += "\r\n" + std::string(100000, 'x') + "\r\n\"COM1:\",\"TNC\"\r\n1e38,-1e38,nan\r\n";
    write_file(m_dir / "home" / "CFIG73c.VRN", junk);
    Outcome r = run_vorn({"--headless", "--home", "home", "--run-for", "20", "--dump-screen", "out.txt"}, m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const dump = read_file(m_dir / "out.txt");
    EXPECT_NE(dump.find("Statute Mi"), std::string::npos) << dump;
}

TEST_F(StationRun, SwitchChoosesTheConfigurationFile) {
    fs::copy(DEMO_HOME, m_dir / "demo", fs::copy_options::recursive);
    Outcome r = run_vorn({"--headless", "--home", "demo", "--run-for", "5", "--dump-screen", "out.txt", "/gps"}, m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // No CFIG73c.GPS in the demo home: the setup runs, and the map comes up at the
    // list's default view with the first-run notice.
    EXPECT_NE(read_file(m_dir / "out.txt").find("** MAP is defaulted to Lat/Long/Rng"), std::string::npos)
        << read_file(m_dir / "out.txt");
}

}  // namespace
