#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "../platform/program_run.h"
#include "formats/lines.h"
#include "formats/map_file.h"
#include "platform/png.h"

// Whole runs of the map editor on a copy of the demo home: maps loaded, saved in
// both forms, edited by key scripts, and the files it wrote read and drawn by the
// station program.

namespace {

namespace fs = std::filesystem;

using test_support::Outcome;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::WriteFile;

constexpr char const* Clock = "2024-05-18 08:00:00";

class ZorlinRun : public testing::Test {
protected:
    void SetUp() override {
        m_dir = test_support::TestDir("zorlin_");
        fs::copy(DEMO_HOME, m_dir / "home", fs::copy_options::recursive);
        WriteFile(m_dir / "home" / "PORTS.CFG", "# no TNC: the map alone\n");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The editor on the home with a key script; it ends when the script's time is up.
    void Zorlin(std::string const& script, std::string const& shot = "") {
        WriteFile(m_dir / "keys.txt", script + "\n");
        std::vector<std::string> args{"--headless", "--home", "home", "--clock", Clock, "--keys", "keys.txt",
                                      "--run-for", "30"};
        if (!shot.empty()) args.insert(args.end(), {"--screenshot", shot + ".png", "--dump-screen", shot + ".txt"});
        Outcome const r = RunProgram(ZORLIN_BINARY, args, m_dir);
        ASSERT_EQ(r.exit_code, 0) << r.output;
    }
    // The station on the same home, zoomed in three times onto the Salem map.
    std::string Vorn(std::string const& home, std::string const& shot) {
        WriteFile(m_dir / "vkeys.txt", "<wait 2> <PgDn> <PgDn> <PgDn>\n");
        Outcome const r = RunProgram(VORN_BINARY,
                                     {"--headless", "--home", home, "--clock", Clock, "--keys", "vkeys.txt",
                                      "--run-for", "20", "--screenshot", shot + ".png", "--dump-screen", shot + ".txt"},
                                     m_dir);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return ReadFile(m_dir / (shot + ".txt"));
    }
    std::string Map(std::string const& name) { return ReadFile(m_dir / "home" / "MAPS" / name); }
    std::string Pixels(std::string const& shot) {
        int width = 0, height = 0;
        std::string pixels;
        EXPECT_TRUE(platform::ReadPngIndices((m_dir / (shot + ".png")).string(), width, height, pixels)) << shot;
        return pixels;
    }

    fs::path m_dir;
};

// Everything but the form line (line 8).
std::string WithoutFormLine(std::string const& text) {
    std::istringstream in(text);
    std::string out, line;
    for (int n = 1; std::getline(in, line); ++n)
        if (n != 8) out += line + "\n";
    return out;
}

TEST_F(ZorlinRun, SavedUnchangedInBothForms) {
    // An ASCII map saved as it came is the same file, byte for byte.
    Zorlin(R"(<Space> "MAPS\SALEM" <Enter> <C-S> "MAPS\SALEMA" <Enter>)");
    std::string const original = Map("SALEM.MAP");
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(Map("SALEMA.MAP"), original);

    // To the compressed form, then that file saved again, and back to ASCII.
    Zorlin(R"(<Space> "MAPS\SALEM" <Enter> <S-F3> <C-S> "MAPS\SALEMC" <Enter>)");
    Zorlin(R"(<Space> "MAPS\SALEMC" <Enter> <C-S> "MAPS\SALEMC2" <Enter> <S-F4> <C-S> "MAPS\SALEMA2" <Enter>)");
    std::string const compressed = Map("SALEMC.MAP");
    EXPECT_NE(compressed.find("\r\nCompressed\r\n"), std::string::npos);
    EXPECT_LT(compressed.size(), original.size());
    EXPECT_EQ(Map("SALEMC2.MAP"), compressed);
    std::string const back = Map("SALEMA2.MAP");
    EXPECT_NE(back.find("\r\nASCII\r\n"), std::string::npos);
    EXPECT_EQ(WithoutFormLine(back), WithoutFormLine(original));
}

TEST_F(ZorlinRun, EditedMapIsReadAndDrawnByTheStation) {
    ASSERT_NO_FATAL_FAILURE(Vorn("home", "before"));
    // A new feature drawn with the cursor keys, the fourth feature (US-26) killed, the
    // Salem label moved 60 pixels west (killed at the centre, added again), a label
    // added and killed, then saved over the map.
    Zorlin(R"(<Space> "MAPS\SALEM" <Enter> <A-N> "Trail" <Enter> "14" <Enter> 6 6 <A-A> 2 2 <A-A> )"
           R"(6 6 6 <A-A> 8 <A-A> r n n n <A-K> <End> k 4 4 4 <A-L> "Salem" <Enter> "64" <Enter> )"
           R"(8 8 <A-L> "Camp" <Enter> <Enter> k <C-S> <Enter>)",
           "edit");
    std::string const text = Map("SALEM.MAP");

    // The station's own reader takes the file.
    auto slot = std::make_unique<formats::SlotMap>();
    formats::TextLines in(text);
    formats::ReadSlotMap(in, 1, *slot);
    EXPECT_EQ(slot->points_left_out, 0);
    EXPECT_EQ(slot->label_count, 19);
    int trail_points = 0, routes = 0;
    for (int i = 1; i < slot->point_count; ++i) {
        if (slot->points[i].x != 0) continue;
        if (slot->points[i].y == 12) ++routes;
        if (slot->points[i].y == 14 && i + 6 <= slot->point_count && slot->points[i + 6].x == 0 &&
            slot->points[i + 6].y == 0)
            trail_points = 5;   // the last feature: five points before the closing entry
    }
    EXPECT_EQ(trail_points, 5);
    EXPECT_EQ(routes, 1);   // OR-22 left, US-26 gone
    EXPECT_EQ(text.find("US-26\r\n1292,3"), std::string::npos);
    EXPECT_EQ(text.find("Camp,"), std::string::npos);
    EXPECT_EQ(text.find("Salem,44.928,123.024,512"), std::string::npos);
    EXPECT_NE(text.find("\r\nSalem,44.94,123.2"), std::string::npos);

    // And draws it: the map area changed, with the trail's yellow east of the centre.
    std::string const after = Vorn("home", "after");
    EXPECT_NE(after.substr(0, after.find('\n')).find("SALEM.MAP"), std::string::npos) << after;   // the map drawn
    std::string const b = Pixels("before"), a = Pixels("after");
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a.substr(14 * 640, 280 * 640), b.substr(14 * 640, 280 * 640));
    int yellow = 0;
    for (int y = 170; y < 260; ++y)
        for (int x = 380; x < 540; ++x)
            if (a[static_cast<size_t>(y * 640 + x)] == 14 && b[static_cast<size_t>(y * 640 + x)] != 14) ++yellow;
    EXPECT_GT(yellow, 100);
}

TEST_F(ZorlinRun, QuitsWithTheQuitGuard) {
    Zorlin(R"(<Space> "MAPS\SALEM" <Enter> <Right> <A-A> q <Enter> n <Enter>)", "quit");
    EXPECT_NE(ReadFile(m_dir / "quit.txt").find("**** MAP HAS BEEN MODIFIED 1 TIMES BUT NOT SAVED!!!  SAVE NOW? (Y)"),
              std::string::npos);
    std::string const original = ReadFile(fs::path(DEMO_HOME) / "MAPS" / "SALEM.MAP");
    EXPECT_EQ(Map("SALEM.MAP"), original);
}

}  // namespace
