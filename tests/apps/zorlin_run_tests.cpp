#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "../platform/demo_home_run.h"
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

class ZorlinRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "zorlin_"; }
    void SetUp() override {
        DemoHomeRun::SetUp();
        WriteFile(m_dir / "home" / "PORTS.CFG", "# no TNC: the map alone\n");
    }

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
    // The map drawn: its name stands after "  Drawing  " (columns 54-64). The absent
    // TNC's notice comes back every few seconds over columns 1-58 and may cover that
    // word, never the name.
    std::string const top = after.substr(0, after.find('\n'));
    EXPECT_EQ(top.substr(std::min<size_t>(top.size(), 64), 9), "SALEM.MAP") << after;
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

// The tablet on COM1 through the stand-in device: two reference clicks, then a report
// that only moves the cursor after F1, a line with no comma, garbage, a move-only
// click, reports that add points, a button that begins a Red Rd line, and a last line
// cut short with no end.
TEST_F(ZorlinRun, DigitizerReportsThroughAPlayedPort) {
    fs::copy_file(fs::path(SOURCE_ROOT) / "tests" / "editor" / "data" / "three.map", m_dir / "home" / "MAPS" / "THREE.MAP");
    WriteFile(m_dir / "home" / "tablet.txt",
              "[+4] 01000,02000,AP0\n[+6] 04000,05000,AP0\n[+10] 02000,03000,AP0\n[+11] %$#@!garbage\n"
              "[+12] 0250\n[+13] 03000,04000,AP3\n[+14] 03500,04500,AP0\n[+15] 01500,02500,AP1\n"
              "[+16] 02000,02000,AP0\n[+17] 03000,03");
    WriteFile(m_dir / "home" / "PORTS.CFG", "COM1=play:tablet.txt\n");
    // Upper reference 45 30' N 123 W, lower 44 30' N 122 W: a tablet step is 1/3000
    // degree, so the reports land on whole map pixels of the 1000 ppd map.
    Zorlin(R"(<Space> "MAPS\THREE" <Enter> <A-O> D <Enter> <Enter> <Enter> <wait 2> <Enter> "45,30" <Enter> )"
           R"("123,0" <Enter> "44,30" <Enter> "122,0" <Enter> <wait 5> <Enter> <F1> <wait 15> <C-S> "MAPS\DIGI" <Enter>)",
           "digi");
    auto map = std::make_unique<formats::EditorMap>();
    std::string const text = Map("DIGI.MAP");
    formats::TextLines in(text);
    formats::ReadEditorMap(in, *map);
    std::string points;
    for (int i = 1; i <= map->point_count; ++i) {
        points += std::to_string(map->points[i].x);
        points += ',';
        points += std::to_string(map->points[i].y);
        points += ' ';
    }
    EXPECT_EQ(points, "0,4 100,100 833,833 200,100 300,150 0,11 150,300 250,350 0,7 400,400 0,4 167,167 333,0 0,0 ");
    EXPECT_EQ(map->names[4], "Red Rd");
}

// A new map from nothing: features imported from the Salem map, the range narrowed
// and everything outside trimmed, saved; listed in the map list by the editor and
// drawn by the station.
TEST_F(ZorlinRun, NewMapImportedTrimmedListedAndDrawn) {
    // Origin 45 29.733' N 123 52.2' W at 900 ppd: the centre falls on Salem.
    Zorlin(R"(<Space> "NEW" <Enter> "45,29.733" <Enter> "123,52.2" <Enter> "900" <Enter> <Enter> )"
           R"(<A-I> "MAPS\SALEM" <Enter> <Enter> <A-R> "20" <Enter> <A-T> Y <Enter> <C-S> "MAPS\NEWSAL" <Enter>)",
           "new");
    std::string const text = Map("NEWSAL.MAP");
    ASSERT_FALSE(text.empty());
    auto map = std::make_unique<formats::EditorMap>();
    formats::TextLines in(text);
    formats::ReadEditorMap(in, *map);
    EXPECT_EQ(map->form_line, "NEW Map generated by ZORLIN routine...");
    EXPECT_FLOAT_EQ(map->header[formats::header_line::Range].value, 20);
    EXPECT_GT(map->point_count, 50);
    // Every point but the first of a feature lies inside the 20-mile border.
    double const hh = 900 * 20 / 60.0, hw = hh / std::cos(44.94 * 3.14159265358979 / 180);
    double const cx = (123.87 - 123.03) * 900, cy = (45.49555 - 44.94) * 900;
    for (int i = 2; i < map->point_count; ++i) {
        if (map->points[i].x == 0 || map->points[i - 1].x == 0) continue;
        EXPECT_LE(std::abs(map->points[i].x - cx), hw + 1) << i;
        EXPECT_LE(std::abs(map->points[i].y - cy), hh + 1) << i;
    }

    std::string list = ReadFile(m_dir / "home" / "MAPLIST.USA");
    list += "NEWSAL.MAP,44.94,123.03,20,Made with the editor\r\n";
    WriteFile(m_dir / "home" / "MAPLIST.USA", list);
    Zorlin(R"(<Space> "MAPS\NEWSAL" <Enter> m "MAPLIST.USA" <Enter>)", "list");
    EXPECT_NE(ReadFile(m_dir / "list.txt").find("NEWSAL.MAP    44.94  123.03  20    Made with the editor"),
              std::string::npos)
        << ReadFile(m_dir / "list.txt");
    std::string const screen = Vorn("home", "drawn");
    EXPECT_NE(screen.substr(0, screen.find('\n')).find("NEWSAL.MAP"), std::string::npos) << screen;
}

// A track history plotted over the map, and the borders of the listed maps.
TEST_F(ZorlinRun, TrackOverlayAndOtherMapsBorders) {
    fs::create_directories(m_dir / "home" / "HSTS");
    WriteFile(m_dir / "home" / "HSTS" / "TK181205.HST",
              "N0CALL-9  181205 @181205z4456.40N/12301.80W>moving\r\n"
              "N0CALL-9  181206 @181206z4457.40N/12300.80W>\r\n"
              "N0CALL-9  181207 @181207z4458.40N/12259.80W>\r\n");
    Zorlin(R"(<Space> "MAPS\SALEM" <Enter> <A-G> <Enter> "HSTS\*" <Enter> <A-G> "HSTS\TK181205" <Enter>)", "track");
    EXPECT_NE(ReadFile(m_dir / "track.txt").find("File loading is complete.  GPS data is plotted."), std::string::npos);
    std::string const dots = Pixels("track");
    int magenta = 0;
    for (unsigned char c : dots) magenta += c == 13;
    EXPECT_GT(magenta, 20);

    Zorlin(R"(<Space> "MAPS\SALEM" <Enter> <PgDn> <PgDn> o "MAPLIST.USA" <Enter>)", "borders");
    std::string const borders = ReadFile(m_dir / "borders.txt");
    EXPECT_NE(borders.find(" Drawing all maps > 1mi.  F3 to see smaller, F4 for bigger, SPACE to cancel."),
              std::string::npos);
    EXPECT_NE(borders.find("WILLAMET.MAP"), std::string::npos) << borders;
}

// The explanatory screens keep every sentence inside the 80 columns: the cell grid
// cuts a longer line, so its last words would be lost.
TEST_F(ZorlinRun, ExplanatoryScreensFitTheirRows) {
    WriteFile(m_dir / "home" / "quiet.txt", "");
    WriteFile(m_dir / "home" / "PORTS.CFG", "COM1=play:quiet.txt\n");
    Zorlin(R"(<Space> "MAPS\SALEM" <Enter> <A-T> <shot trim> N <Enter> <A-G> <Enter> <shot history> <Enter> )"
           R"("Q" <Enter> <A-O> "P" <Enter> "1" <Enter> <shot mouse> )"
           R"(<Space> <A-O> "D" <Enter> <shot digitizer> <Enter> <Enter> <shot test> <Space> <shot ready>)");
    struct Expected {
        char const* shot;
        char const* line;
    };
    Expected const cases[] = {
        {"trim", "    Points with negative values are not handled."},
        {"history", "    VORN saves track histories as HSTS\\TKddhhmm.HST (day, hour and minute)."},
        {"mouse", " Perform the following steps in sequence.  If you mess up, START PROGRAM OVER!"},
        {"digitizer", "    (9600 baud), 5 off (200 LPI)."},
        {"test", "    Button 0 adds a point, 1 begins a Red Rd line, 2 a St line, 3 only moves"},
        {"test", "    the cursor."},
        {"ready", "    To establish the upper reference point:"},
    };
    for (Expected const& c : cases) {
        std::string const screen = ReadFile(m_dir / (std::string(c.shot) + ".txt"));
        EXPECT_NE(("\n" + screen).find("\n" + std::string(c.line) + "\n"), std::string::npos) << c.shot << "\n" << screen;
    }
}

// The point row after a prompt holds only the feature (the colour question's end is
// gone), and a find shows one dot per tolerance tried: the cursor on the new point is
// found at the second, the exact pixel (nothing else lies that near it).
TEST_F(ZorlinRun, PointRowsAfterPromptsAndFind) {
    Zorlin(R"(<Space> "MAPS\SALEM" <Enter> <A-N> "Trail" <Enter> "14" <Enter> <shot begun> 6 6 <A-A> F <shot found>)");
    auto row = [&](std::string const& shot, int number) {
        std::istringstream in(ReadFile(m_dir / (shot + ".txt")));
        std::string line;
        for (int n = 1; n <= number; ++n) std::getline(in, line);
        return line;
    };
    EXPECT_EQ(row("begun", 41), "Fture# 22 Trail");
    EXPECT_EQ(row("found", 40), "SEARCHING THROUGH ALL POINTS IN FILE.....");   // the text, then 2 dots
    EXPECT_EQ(row("found", 41), "Fture# 22 Trail");
}

// The introduction sends the user to ZORLIN.TXT: the station home has it, where the
// station's documentation list (HELPs F) shows it too.
TEST_F(ZorlinRun, TheIntroductionsNotesFileIsInTheHome) {
    Zorlin("<shot intro>");
    EXPECT_NE(ReadFile(m_dir / "intro.txt").find("BE SURE TO READ THE ZORLIN.TXT file!!!"), std::string::npos);
    std::string const notes = ReadFile(m_dir / "home" / "README" / "ZORLIN.TXT");
    EXPECT_EQ(notes.rfind(" ZORLIN, THE MAP EDITOR\r\n", 0), 0u);
}

}  // namespace
