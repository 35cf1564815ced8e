#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/demo_home_run.h"

// Whole runs of the station on the demo home: telemetry and grid squares on the replay
// TNC (data/run_reports), and a DX cluster in DX-cluster mode (data/run_dx: spots by
// prefix and by grid square, one twice, one of an unknown prefix, talk, a user's
// location, two mail-list lines).

namespace {

namespace fs = std::filesystem;
using test_support::Outcome;

// One run a test: the fixture's files over the demo home.
class ReportsRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "dx_run_"; }
    Outcome Run(std::string_view fixture, std::string const& keys, double seconds) {
        fs::copy(fs::path(TEST_DATA_DIR) / fixture, m_dir / "home",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return VornKeys("home", "2024-05-14 12:00:00", keys, std::to_string(seconds),
                        {"--dump-tables", "tables.txt", "--dump-screen", "screen.txt", "--trace", "trace.txt"});
    }
    std::string Line(std::string const& file, std::string_view start) const {
        for (std::string const& line : Lines(file))
            if (line.rfind(start, 0) == 0) return line;
        return {};
    }
};

TEST_F(ReportsRun, GridSquaresAndTelemetry) {
    Outcome const r = Run("run_reports", "<wait 30> <A-t> <wait 2>", 35);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // FN20 with W1AW's spread folded into the square; CN85ql, QF56, PM95 in three other
    // quadrants (worked out by hand in the grid tests' manner); SN20 is no square.
    EXPECT_EQ(Line("tables.txt", "P 1 "), "P 1 W1AW      141200 [FN20]gr4016.  N/07543.  Wqgrid station");
    EXPECT_EQ(Line("tables.txt", "P 2 "), "P 2 K7ABC     141200 [CN85ql]4528.6 N/12237.7 W?on the hill");
    EXPECT_EQ(Line("tables.txt", "P 3 "), "P 3 VK2XX     141200 [QF56]do3328.  S/15148.  Eqdown under");
    EXPECT_EQ(Line("tables.txt", "P 4 "), "P 4 JA1AA     141200 [PM95]To3518.  N/13903.  EqTokyo");
    EXPECT_EQ(Line("tables.txt", "P 5 "), "");
    EXPECT_EQ(Line("trace.txt", "Add:\tW1AW"), "Add:\tW1AW>VORN:[FN20]grid station");
    EXPECT_EQ(Line("trace.txt", "New:\tN0BAD"), "New:\tN0BAD>VORN:[SN20]bad grid");

    std::vector<std::string> const screen = Lines("screen.txt");
    ASSERT_GE(screen.size(), 8u);
    EXPECT_EQ(screen[1], "   VORN TELEMETRY FOR DEFAULT TITLE");
    EXPECT_EQ(screen[6].substr(0, 40), "006 1200  100      200     300   400   5");
    EXPECT_EQ(screen[7].substr(0, 40), "005 1200  111      222     333   444   5");
}

TEST_F(ReportsRun, DxClusterSpotsLocationsAndMail) {
    Outcome const r = Run("run_dx", "<wait 30> A <wait 2>", 35);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // Placed by prefix (*3 at 44 N 79 W, #4 at 35 N 84 W, spread by up to 2 and 3
    // degrees), by grid square, and from the cluster's user database; ZZ1ZZ has none.
    std::string const ve3 = Line("tables.txt", "P 1 ");
    EXPECT_EQ(ve3.substr(0, 29), "P 1 VE3XYZ    141200 *ByCall/");
    EXPECT_EQ(ve3.substr(47), "ccq dx");
    int const lat = std::stoi(ve3.substr(29, 2));
    EXPECT_GE(lat, 42);
    EXPECT_LE(lat, 46);
    EXPECT_EQ(Line("tables.txt", "P 2 ").substr(0, 29), "P 2 K4ABC     141200 *ByCall/");
    EXPECT_EQ(Line("tables.txt", "P 3 "), "P 3 W1AW      141200 [FN20] /4016.  N/07543.  WqFN20 nice signal");
    EXPECT_EQ(Line("tables.txt", "P 4 "), "P 4 W2XYZ     141200 *DXbase/4031.  N/07421.  W? From Cluster Database");
    EXPECT_EQ(Line("tables.txt", "P 5 "), "");

    // The ALL screen lists each spot once, the one of no known prefix too.
    std::vector<std::string> const screen = Lines("screen.txt");
    ASSERT_GE(screen.size(), 11u);
    EXPECT_EQ(screen[1], "   ALL DX SPOTS, ANNOUNCEMENTS & WEATHER");
    std::vector<std::string> const spots(screen.begin() + 6, screen.begin() + 10);
    EXPECT_NE(spots[0].find("VE3XYZ       cq dx"), std::string::npos);
    EXPECT_NE(spots[1].find("K4ABC        599"), std::string::npos);
    EXPECT_NE(spots[2].find("W1AW         FN20 nice signal"), std::string::npos);
    EXPECT_NE(spots[3].find("ZZ1ZZ        who is this"), std::string::npos);
    EXPECT_EQ(screen[10], "");
}

TEST_F(ReportsRun, DxMailListOnTheDxMessagesScreen) {
    Outcome const r = Run("run_dx", "<wait 30> D <wait 2>", 35);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<std::string> const screen = Lines("screen.txt");
    ASSERT_GE(screen.size(), 8u);
    EXPECT_EQ(screen[1], "     DX Active MAIL MESSAGES accumulated");
    std::string both = screen[5];
    both.append("\n").append(screen[6]).append("\n").append(screen[7]);
    EXPECT_NE(both.find("1234  ALL           May-12  1200Z Contest results"), std::string::npos) << both;
    EXPECT_NE(both.find("1233  ALL           May-12  1200Z Net tonight"), std::string::npos) << both;
}

}  // namespace
