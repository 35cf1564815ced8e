#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/demo_home_run.h"

// Whole runs on the demo home: the backup written when quitting through the keys and
// loaded by the next start with /B, a save under a name of its own with the track
// history and beacon log beside it.

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::WriteFile;

constexpr char const* Clock = "2024-05-18 16:00:00";   // the morning of the capture

class BackupRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "backup_run_"; }
    int Vorn(std::string const& home, std::string const& keys, std::string const& run_for,
             std::vector<std::string> const& extra = {}) {
        return VornKeys(home, Clock, keys, run_for, extra).exit_code;
    }
    // The tables dump without the digipeater list, which the backup does not keep, and
    // without the own record, whose stamp follows the clock.
    std::string Stations(std::string const& dump_name) {
        std::istringstream in(ReadFile(m_dir / dump_name));
        std::string out, line;
        while (std::getline(in, line))
            if (line.rfind("G ", 0) != 0 && line.rfind("P 0 ", 0) != 0) out += line + "\n";
        return out;
    }
};

TEST_F(BackupRun, QuittingWritesTheBackupThatTheNextStartLoads) {
    // Ten minutes of the capture, then quit through the keys.
    ASSERT_EQ(Vorn("home", "<wait 2> <wait 600> Q Q", "700", {"--dump-tables", "before.txt"}), 0);
    std::string const backup = ReadFile(m_dir / "home" / "BAKS" / "BACKUP.BK");
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(backup.substr(0, 26), "c, 44.94 , 123.03 , 128 \r\n");
    // A quit backup writes no track history or log of its own.
    EXPECT_FALSE(fs::exists(m_dir / "home" / "HSTS"));

    // The next start hears nothing, so that the tables hold only what was loaded.
    fs::copy(m_dir / "home", m_dir / "again", fs::copy_options::recursive);
    WriteFile(m_dir / "again" / "PORTS.CFG", "# no TNC\n");
    ASSERT_EQ(Vorn("again", "<wait 2> <wait 5> <Space> <wait 20>", "40",
                   {"--dump-tables", "after.txt", "--screenshot", "after.png", "/B"}),
              0);
    std::string const before = Stations("before.txt");
    EXPECT_GT(std::count(before.begin(), before.end(), '\n'), 40);
    EXPECT_EQ(Stations("after.txt"), before);
}

TEST_F(BackupRun, ASaveUnderItsOwnNameWritesTrackHistoryAndLog) {
    ASSERT_EQ(Vorn("home", "<wait 2> <wait 900> F S \"FREQ-146.52\" <Enter> <wait 5>", "920"), 0);
    EXPECT_TRUE(fs::exists(m_dir / "home" / "BAKS" / "FREQ-146.52"));
    std::vector<std::string> histories, logs;
    for (auto const& e : fs::directory_iterator(m_dir / "home" / "HSTS")) histories.push_back(e.path().string());
    for (auto const& e : fs::directory_iterator(m_dir / "home" / "LOGS")) logs.push_back(e.path().string());
    ASSERT_EQ(histories.size(), 1u);
    ASSERT_EQ(logs.size(), 1u);
    // A moving station's track: its records in the order they were stored, each at a
    // new position.
    std::istringstream in(ReadFile(histories[0]));
    std::string line;
    std::vector<std::string> positions;
    while (std::getline(in, line))
        if (line.rfind("KG7JPR-9  ", 0) == 0) positions.push_back(line.substr(25, 18));
    ASSERT_GE(positions.size(), 3u);
    EXPECT_NE(positions.front(), positions.back());

    // The track replayed on the map of a station that hears nothing, slowly and
    // zoomed in; the run ends while the replay is on.
    WriteFile(m_dir / "home" / "PORTS.CFG", "# no TNC\n");
    std::string const file = fs::path(histories[0]).stem().string();
    ASSERT_EQ(Vorn("home",
                   "<wait 2> <wait 3> F R \"" + file + "\" <Enter> \"KG7JPR-9\" <Enter> <wait 0.2> S <wait 0.5> <PgDn> "
                   "<wait 0.5> <PgDn> <wait 0.5> <PgDn> <wait 30>",
                   "9.5", {"--dump-screen", "replay.txt", "--screenshot", "replay.png"}),
              0);
    std::istringstream screen(ReadFile(m_dir / "replay.txt"));
    std::vector<std::string> rows;
    while (std::getline(screen, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0].substr(50, 26), " **** REPLAYING TRACKS ***");
    EXPECT_EQ(rows[23].substr(0, 13), " REPLAY CMDS:");
    EXPECT_EQ(rows[24].substr(0, 10), "KG7JPR-9  ");
    EXPECT_NE(ReadFile(m_dir / "replay.txt").find("US-26"), std::string::npos);   // zoomed in to the road
}

// A replay over a view whose map file is missing says so at every step: what is drawn
// under the stations is then whatever map slot 0 holds, not the map of the view.
TEST_F(BackupRun, ReplayWithoutAMapSaysSo) {
    WriteFile(m_dir / "home" / "PORTS.CFG", "# no TNC\n");
    fs::remove(m_dir / "home" / "MAPS" / "SALEM.MAP");
    fs::create_directories(m_dir / "home" / "HSTS");
    std::string track;
    for (int i = 0; i < 20; ++i)
        track += "N0CALL-9  181205 @181205z4456." + std::to_string(10 + i) + "N/12301.80W>moving\r\n";
    WriteFile(m_dir / "home" / "HSTS" / "TK181205.HST", track);
    // Three PgDn in the replay bring the view to 16 miles, where the Salem map is chosen.
    ASSERT_EQ(Vorn("home", "<wait 2> <wait 3> F R \"TK181205\" <Enter> \"N0CALL-9\" <Enter> <wait 0.2> S <PgDn> "
                           "<wait 0.5> <PgDn> <wait 0.5> <PgDn> <wait 30>",
                   "12", {"--dump-screen", "replay.txt"}),
              0);
    std::istringstream screen(ReadFile(m_dir / "replay.txt"));
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(screen, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0].substr(50, 26), " **** REPLAYING TRACKS ***");
    EXPECT_EQ(rows[14].substr(39, 14), "MAP not FOUND!") << ReadFile(m_dir / "replay.txt");
}

}  // namespace
