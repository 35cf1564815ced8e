#include "editor/usgs.h"

#include <gtest/gtest.h>

#include <string>

#include "model_text.h"

namespace {

using editor::UsgsRecords;

// A roads file as the CD-ROM holds it: 20-character records, a line header (name,
// rank, point count, suffix) and its points (DDMMSS, blank, DDDMMSS).
std::string Record(std::string text) {
    text.resize(20, ' ');
    return text;
}

TEST(Usgs, RecordsByLineOrByTwenty) {
    EXPECT_EQ(UsgsRecords("A\r\nB\r\n").size(), 2u);
    EXPECT_EQ(UsgsRecords(Record("A") + Record("B") + "C").size(), 3u);
}

TEST(Usgs, HeaderAndPointFields) {
    editor::UsgsLine const l = editor::ParseUsgsHeader("I5     05000004A1   ");
    EXPECT_EQ(l.name, "I5-05-A1");
    EXPECT_EQ(l.rank, 5);
    EXPECT_EQ(l.points, 4);
    editor::UsgsPoint const p = editor::ParseUsgsPoint("443012 1230145");
    EXPECT_NEAR(p.lat, 44 + 30 / 60.0 + 12 / 3600.0, 1e-9);
    EXPECT_NEAR(p.lon, 123 + 1 / 60.0 + 45 / 3600.0, 1e-9);
}

TEST(Usgs, RanksAndColours) {
    EXPECT_TRUE(editor::UsgsRankKept("WB", 0));
    EXPECT_FALSE(editor::UsgsRankKept("WB", 3));
    EXPECT_FALSE(editor::UsgsRankKept("WB", 21));
    EXPECT_TRUE(editor::UsgsRankKept("ST", 2));
    EXPECT_FALSE(editor::UsgsRankKept("ST", 3));
    EXPECT_TRUE(editor::UsgsRankKept("ST", 16));
    EXPECT_FALSE(editor::UsgsRankKept("ST", 20));
    EXPECT_TRUE(editor::UsgsRankKept("RD", 99));
    EXPECT_EQ(editor::UsgsColour("RD", 30), 7);
    EXPECT_EQ(editor::UsgsColour("RD", 22), 4);
    EXPECT_EQ(editor::UsgsColour("RD", 15), 12);
    EXPECT_EQ(editor::UsgsColour("RD", 5), 10);
    EXPECT_EQ(editor::UsgsColour("WB", 5), 11);
    EXPECT_EQ(editor::UsgsColour("RR", 30), 8);
}

TEST(Usgs, LoadKeepsTheWindowAndThinsStraightRuns) {
    // Origin 45.5 N 123 W at 1000 ppd (the test header). Road A runs straight east
    // along 45 N (the middle points are discarded, the last kept); road B lies wholly
    // north of the window and goes with its name; road C is filtered by nothing and
    // turns a corner.
    std::string const data =
        Record("ROADA  22000004X") + Record("450000 1225400") + Record("450000 1225000") +
        Record("450000 1224600") + Record("450000 1224200") +
        Record("ROADB  22000002Y") + Record("460000 1225400") + Record("460000 1225000") +
        Record("ROADC  05000003Z") + Record("450600 1225400") + Record("451200 1225400") + Record("451200 1224200");
    auto e = test_support::MapFromText(" 0,-1\r\n0,Labels begin here\r\n");
    editor::UsgsRead how;
    how.category = "RD";
    how.load = true;
    how.ppd = 1000;
    auto const count = editor::ReadUsgs(*e, UsgsRecords(data), how, {}, {});
    EXPECT_EQ(count.lines, 3);
    EXPECT_EQ(count.points, 9);
    EXPECT_EQ(test_support::ModelPoints(*e), "|4 100,500 167,500 300,500 |10 100,400 100,300 300,300 |0");
    EXPECT_EQ(test_support::ModelNames(*e), "ROADA-22-X/ROADC-05-Z/Labels begin here");
}

TEST(Usgs, CountLargerThanTheDataStopsAtTheEnd) {
    auto e = test_support::MapFromText(" 0,-1\r\n0,Labels begin here\r\n");
    editor::UsgsRead how;
    how.category = "RD";
    how.load = true;
    how.ppd = 1000;
    std::string const data = Record("ROADA  22999999X") + Record("450000 1225400") + Record("450000 1225000");
    editor::ReadUsgs(*e, UsgsRecords(data), how, {}, {});
    EXPECT_EQ(test_support::ModelPoints(*e), "|4 100,500 167,500 |0");
}

TEST(Usgs, OverlayStoresNothing) {
    auto e = test_support::MapFromText(" 0,-1\r\n0,Labels begin here\r\n");
    editor::UsgsRead how;
    how.category = "RD";
    how.ppd = 1000;
    how.view_lat = 45;
    how.view_lon = 122.8f;
    how.range = 32;
    how.aspect = 1;
    int drawn = 0;
    std::string const data = Record("ROADA  22000002X") + Record("450000 1225400") + Record("450000 1225000");
    editor::ReadUsgs(*e, UsgsRecords(data), how, {},
                     [&](editor::UsgsMark, editor::UsgsPoint, formats::MapPoint) { ++drawn; });
    EXPECT_EQ(e->N(), 1);
    EXPECT_EQ(drawn, 3);   // two starts and the end box
}

}  // namespace
