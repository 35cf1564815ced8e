#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/demo_home_run.h"
#include "platform/png.h"

// The cursor and the hooked station on the demo home: a key script moves the cursor
// to a station, hooks it, marks and tracks it on the positions list and finds others
// by call, on the list and on the map.

namespace {

namespace fs = std::filesystem;

constexpr char const* Clock = "2024-05-18 16:00:00";   // the morning of the capture
// 40 s of the capture, two zooms in to 32 miles on Salem, and two steps west put the
// cursor on W7SLM (West Salem, 44 56.41 N 123 04.23 W); Enter hooks it.
constexpr char const* HookWestSalem = "<wait 40> <PgDn> <PgDn> <wait 2> <Left> <Left> <Enter> <wait 1>";

class CursorRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "cursor_run_"; }

    // A copy whose TNC port leads nowhere: nothing heard, nothing changes but the keys.
    void HomeWithoutTnc() {
        fs::copy(m_dir / "home", m_dir / "no_tnc", fs::copy_options::recursive);
        test_support::WriteFile(m_dir / "no_tnc" / "PORTS.CFG", "# no TNC\n");
    }
    // Runs the keys on a home; the screen dump's rows.
    std::vector<std::string> Run(std::string const& home, std::string const& keys, int seconds,
                                 std::string const& name) {
        test_support::WriteFile(m_dir / (name + ".keys"), keys + "\n");
        auto const outcome = test_support::RunProgram(
            VORN_BINARY,
            {"--headless", "--home", home, "--clock", Clock, "--keys", name + ".keys", "--run-for",
             std::to_string(seconds), "--dump-screen", name + ".txt", "--screenshot", name + ".png", "--dump-tables",
             name + ".tables"},
            m_dir);
        EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
        std::vector<std::string> rows = Lines(name + ".txt");
        rows.resize(25);
        return rows;
    }
    std::string Pixels(std::string const& name) {
        int width = 0, height = 0;
        std::string pixels;
        EXPECT_TRUE(platform::ReadPngIndices((m_dir / (name + ".png")).string(), width, height, pixels));
        return pixels;
    }
    static uint8_t At(std::string const& pixels, int x, int y) { return static_cast<uint8_t>(pixels[size_t(y * 640 + x)]); }
};

TEST_F(CursorRun, TheCursorMovedAndBroughtBackLeavesNoTrace) {
    HomeWithoutTnc();
    Run("no_tnc", "<wait 3> <wait 1>", 8, "still");
    Run("no_tnc", "<wait 3> <Left> <Up> 6 8 <Right> <Down> 4 2 <wait 1>", 8, "moved");
    std::string const still = Pixels("still");
    std::string const moved = Pixels("moved");
    ASSERT_EQ(still.size(), 640u * 350u);
    EXPECT_EQ(still, moved);
    // Left where it was moved to, it shows: the ring beside the own station's symbol.
    Run("no_tnc", "<wait 3> 4 <wait 1>", 8, "away");
    std::string const away = Pixels("away");
    int yellow = 0;
    for (int y = 168; y <= 182; ++y)
        for (int x = 290; x <= 310; ++x) yellow += At(away, x, y) == 14 && At(still, x, y) != 14;
    EXPECT_GE(yellow, 8);
}

TEST_F(CursorRun, HookingAStationShowsItsReadOutAndLines) {
    auto const rows = Run("home", HookWestSalem, 46, "hooked");
    EXPECT_EQ(rows[0].substr(0, 15), " Rng  32 Nmiles");
    EXPECT_EQ(rows[1].substr(0, 15), " Lat  44 56.41N");
    EXPECT_EQ(rows[2].substr(0, 15), " Lon 123 04.23W");
    EXPECT_EQ(rows[21], " Hooked W7SLM");
    EXPECT_EQ(rows[22].substr(0, 40), " Pos:!******/4456.41N/12304.23W-West Sal");
    EXPECT_EQ(rows[24].substr(0, 14), " HOOKED CMDS: ");
    // The yellow marker ring of radius 20 around the station, the cursor on it.
    std::string const shot = Pixels("hooked");
    int yellow = 0;
    for (int x = 0; x < 640; ++x)
        for (int y = 100; y < 250; ++y) yellow += At(shot, x, y) == 14;
    EXPECT_GE(yellow, 60);
}

TEST_F(CursorRun, TheHookedStationIsMarkedAndTrackedOnThePositionsList) {
    // The cursor stays on W7SLM's latitude, which is row 13 of the list: its entry.
    auto const marked = Run("home", std::string(HookWestSalem).append(" P <wait 1> <Enter> # <wait 1>"), 50, "marked");
    EXPECT_EQ(marked[12].substr(0, 10), "W7SLM    #");
    auto const tracked = Run(
        "home", std::string(HookWestSalem).append(" P <wait 1> <Enter> # <wait 1> <Enter> T <wait 1>"), 50, "tracked");
    EXPECT_EQ(tracked[12].substr(0, 10), "W7SLM    T");   // tracked shows before marked
    // Find on the list: the positions page of the last call beginning K7HAUL.
    std::string const find_keys = std::string(HookWestSalem)
                                      .append(" P <wait 1> <Enter> T <wait 1>")
                                      .append(" O F \"K7HAUL\" <Enter> <wait 1> <Enter> # <wait 1>");
    auto const found = Run("home", find_keys, 52, "found");
    EXPECT_EQ(found[10].substr(0, 10), "K7HAUL-14#");  // the cursor went to its row
}

TEST_F(CursorRun, FindOnTheMapCentresAndHooksTheStation) {
    auto const rows = Run("home", std::string(HookWestSalem).append(" O F \"KG7JPR\" <Enter> <wait 1>"), 48, "find");
    EXPECT_EQ(rows[1], " Lat  45 29.94N");
    EXPECT_EQ(rows[2].substr(0, 15), " Lon 122 25.86W");
    EXPECT_EQ(rows[21], " Hooked KG7JPR-9");
    auto const absent = Run("home", std::string(HookWestSalem).append(" O F \"ZZ9ZZ\" <Enter> <wait 1>"), 48, "absent");
    EXPECT_EQ(absent[21].substr(0, 25), "STATION ZZ9ZZ NOT FOUND!");
}

}  // namespace
