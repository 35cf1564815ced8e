#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/demo_home_run.h"
#include "platform/png.h"

// Whole runs of the station program with a DF unit on the second port (a play
// target) and with DF reports heard from other stations.

namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::ReadFile;

std::string const Data = TEST_DATA_DIR;

std::string line_of(std::string const& text, std::string const& prefix) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return line;
    return {};
}

class DfRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "df_run_"; }
    void SetUp() override {
        DemoHomeRun::SetUp();
        for (char const* f : {"doppler.txt", "crossing.cap", "parallel.cap"}) fs::copy(Data + "/" + f, m_dir / f);
        std::ofstream(m_dir / "quiet.cap") << "# nothing on the channel\n";
    }
    // A Doppler Systems unit on COM2 at 2400 baud, read every 10 s, reported every 20 s.
    void ConfigureDfUnit() {
        ReplaceConfigLines({{11, "0,\"COM2:\""}, {12, "0,0,\"2400\""}, {14, "99,0"}, {17, "10,20"}});
    }
    Outcome Run(std::vector<std::string> const& ports, std::string const& keys, std::string const& run_for) {
        test_support::WriteFile(m_dir / "keys.txt", keys + "\n");
        std::vector<std::string> args{"--headless", "--home", "home", "--clock", "2024-05-14 12:00:00", "--keys",
                                      "keys.txt", "--run-for", run_for, "--transcript", "t.txt", "--dump-tables",
                                      "tables.txt", "--dump-screen", "screen.txt", "--screenshot", "shot.png"};
        for (std::string const& p : ports) {
            args.push_back("--port");
            args.push_back(p);
        }
        return test_support::RunProgram(VORN_BINARY, args, m_dir);
    }
    // Pixels of a colour in the map area (below the top row, above the status lines).
    int MapPixels(uint8_t colour) {
        int width = 0, height = 0;
        std::string pixels;
        EXPECT_TRUE(platform::ReadPngIndices((m_dir / "shot.png").string(), width, height, pixels));
        int n = 0;
        for (int y = 14; y < 300 && y < height; ++y)
            for (int x = 0; x < width; ++x) n += static_cast<uint8_t>(pixels[static_cast<size_t>(y * width + x)]) == colour;
        return n;
    }
};

// The unit says 135 degrees relative; the vehicle heading entered by hand is 90.
TEST_F(DfRun, UnitOnTheSecondPortGivesTheOwnDfRecordAndReports) {
    ConfigureDfUnit();
    Outcome const r = Run({"COM1=replay:quiet.cap", "COM2=play:doppler.txt"}, R"(<wait 3> I H "90" <Enter> <wait 60>)",
                          "70");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const own = line_of(ReadFile(m_dir / "tables.txt"), "P 0 ");
    ASSERT_GE(own.size(), 4u + 70) << own;
    std::string const record = own.substr(4);
    EXPECT_EQ(record[43], '\\') << record;
    EXPECT_EQ(record.substr(44, 3), "090") << record;             // the vehicle heading
    EXPECT_EQ(record.substr(51, 5), "/225/") << record;
    EXPECT_EQ(record.substr(59, 9), "/DSInc DF") << record;
    // Reports with the bearing every 20 s or so once the first reading was made.
    std::istringstream in(ReadFile(m_dir / "t.txt"));
    std::string line;
    int reports = 0;
    while (std::getline(in, line))
        if (line.find("12301.80W\\090") != std::string::npos && line.find("/DSInc DF") != std::string::npos) ++reports;
    EXPECT_GE(reports, 2) << ReadFile(m_dir / "t.txt");
    std::string const screen = ReadFile(m_dir / "screen.txt");
    EXPECT_NE(screen.find("DF Bearing/Hits-Quality = 225/"), std::string::npos) << screen;
}

TEST_F(DfRun, UnitWithoutVehicleHeadingIsIgnored) {
    ConfigureDfUnit();
    Outcome const r = Run({"COM1=replay:quiet.cap", "COM2=play:doppler.txt"}, "<wait 30>", "30");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const own = line_of(ReadFile(m_dir / "tables.txt"), "P 0 ");
    EXPECT_EQ(own.find("DSInc"), std::string::npos) << own;
    EXPECT_NE(ReadFile(m_dir / "screen.txt").find("No Vehicle Heading. DF fix IGNORED."), std::string::npos);
}

// Two heard bearings that cross give a fix ring (colour 13) on the map; the same two
// stations with parallel bearings give none.
TEST_F(DfRun, HeardBearingsThatCrossAreMarkedOnTheMap) {
    Outcome const crossing = Run({"COM1=replay:crossing.cap"}, "<wait 20>", "20");
    ASSERT_EQ(crossing.exit_code, 0) << crossing.output;
    EXPECT_NE(ReadFile(m_dir / "tables.txt").find("W2BBB     141200 !******/4456.40N/12230.00W\\000/000/315/808"),
              std::string::npos);
    int const with_fix = MapPixels(13);
    Outcome const parallel = Run({"COM1=replay:parallel.cap"}, "<wait 20>", "20");
    ASSERT_EQ(parallel.exit_code, 0) << parallel.output;
    int const without = MapPixels(13);
    EXPECT_GE(with_fix - without, 20) << with_fix << " " << without;
}

}  // namespace

namespace {

// F5 twice on the map: the second answer starts a new pass. Both points are own
// objects at the cursor, named by the own call's tag.
TEST_F(DfRun, FadePointsAtTheCursorAreStoredAsObjects) {
    Outcome const r = Run({"COM1=replay:quiet.cap"}, R"(<wait 3> <F5> <Enter> <wait 2> <F5> "Y" <Enter> <wait 3>)", "12");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const tables = ReadFile(m_dir / "tables.txt");
    for (char const* point : {")A1   ", ")B1   "}) {
        std::size_t const at = tables.find(point);
        ASSERT_TRUE(at != std::string::npos && at >= 4) << point << "\n" << tables;
        std::string const record = tables.substr(at - 4, 54);
        EXPECT_EQ(record[0], '(') << record;
        EXPECT_EQ(record[17], '+') << record;
        EXPECT_EQ(record.substr(43, 11), "oFade point") << record;
    }
}

}  // namespace

namespace {

// PLOTS D: two heard omnidirectional reports (strengths 9 and 2) are drawn again with
// their probability fills, light blue and light red, over the present picture; the
// stations drawn after the plot cover part of them.
TEST_F(DfRun, OmniReportsAreFilledByThePlot) {
    std::ofstream(m_dir / "omni.cap") << "[+3] W7FOX>VORN:!4500.00N\\12300.00W\\DFS9130/strong\n"
                                         "[+4] W7WEAK>VORN:!4455.00N\\12310.00W\\DFS2130/weak\n";
    Outcome const plain = Run({"COM1=replay:omni.cap"}, "<wait 8> <wait 2>", "12");
    ASSERT_EQ(plain.exit_code, 0) << plain.output;
    int const blue = MapPixels(9), red = MapPixels(12);
    Outcome const plot = Run({"COM1=replay:omni.cap"}, "<wait 8> M P D <wait 2>", "12");
    ASSERT_EQ(plot.exit_code, 0) << plot.output;
    EXPECT_GE(MapPixels(9) - blue, 20);
    EXPECT_GE(MapPixels(12) - red, 4);
    // Space switches the plot off: the next redraws leave the fills out.
    Outcome const off = Run({"COM1=replay:omni.cap"}, "<wait 8> M P D <wait 1> <Space> <PgDn> <PgUp> <wait 2>", "14");
    ASSERT_EQ(off.exit_code, 0) << off.output;
    EXPECT_LT(MapPixels(9) - blue, 10);
}

}  // namespace
