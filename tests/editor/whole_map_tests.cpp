/*
 * Checks the edits that run over a whole map: trimming points and labels to a border, joining
 * lines, thinning straight runs, converting to another origin and scale, and importing from a
 * second map. A test builds a model from map text, runs one edit and compares the result as text.
 * In the point text a feature starts with a bar and its colour, and "|0" is the terminator; names
 * are joined by slashes and end with the terminator's own. Points and names are compared together
 * because a feature and its name are matched by order alone, so an edit that loses one without the
 * other shifts what follows.
 */
#include "editor/whole_map.h"

#include <gtest/gtest.h>

#include <string>

#include "model_text.h"

namespace {

using test_support::MapFromText;
using test_support::ModelNames;
using test_support::ModelPoints;

// ---------------------------------------------------------------- trim

// Range 4.8 miles at 1000 pixels per degree around (500, 500): half-height 80, and at
// 45 degrees half-width 113, so the border runs from 387 to 613 across and from 420 to
// 580 down.
constexpr std::string_view SquareAndOutside =
    "0,0\r\n 4 ,Square\r\n400,400\r\n500,400\r\n600,400\r\n600,500\r\n600,600\r\n500,600\r\n400,600\r\n"
    "400,500\r\n400,400\r\n"
    "0,0\r\n 7 ,Inside\r\n450,450\r\n550,550\r\n"
    "0,0\r\n 11 ,Far\r\n900,900\r\n950,900\r\n1000,950\r\n1000,1000\r\n"
    " 0,-1\r\n0,Labels begin here\r\n"
    "In,45.01,122.49,16\r\nOut1,45.3,122.5,16\r\nOut2,45.31,122.5,16\r\nEast,45,122.2,16\r\n";

TEST(Trim, ASquareCutByTheBorderAndAFeatureOutsideAtTheEnd) {
    auto e = MapFromText(SquareAndOutside, "4.8");
    editor::Border const b = editor::MapBorder(*e);
    EXPECT_DOUBLE_EQ(b.cx, 500);
    // 4.8 miles at 60 miles to a degree is 0.08 degree of latitude, 80 pixels at 1000 per degree.
    // A degree of longitude is shorter by cos 45, so the half-width is 80 / 0.7071 = 113.137.
    EXPECT_NEAR(b.hh, 80, 1e-3);
    EXPECT_NEAR(b.hw, 113.137, 1e-2);
    // Nine is six points of the square and three of Far. The first point of Far and its header
    // entry go too, but are not in the count.
    EXPECT_EQ(editor::TrimPoints(*e, b), 9);
    // The square keeps its first point (never tested) and the two inside its sides;
    // the last feature, wholly outside, is gone with its name: the scan reached the
    // end of the list.
    EXPECT_EQ(ModelPoints(*e), "|4 400,400 600,500 400,500 |7 450,450 550,550 |0");
    EXPECT_EQ(ModelNames(*e), "Square/Inside/Labels begin here");
    // The modification count goes up by the number TrimPoints returned, so the two must stay in
    // step.
    EXPECT_EQ(e->modifications, 9);
}

TEST(Trim, LastEntriesAndTheFeatureAfterARemovedOneAreTested) {
    // Far is removed whole; Short, right behind it, loses its outside points too.
    auto e = MapFromText(
        "0,0\r\n 4 ,Far\r\n900,900\r\n950,900\r\n0,0\r\n 5 ,Short\r\n500,500\r\n510,510\r\n700,700\r\n"
        "720,720\r\n 0,-1\r\n0,end\r\n",
        "4.8");
    // Two slips would show here. A scan that steps over the entry after a removed feature would
    // miss part of Short, and one that stops before the last entry would leave 720,720, which
    // stands right before the terminator.
    editor::TrimPoints(*e, editor::MapBorder(*e));
    EXPECT_EQ(ModelPoints(*e), "|5 500,500 510,510 |0");
    EXPECT_EQ(ModelNames(*e), "Short/end");
}

TEST(Trim, LabelsOutsideTheRangeGoEvenSideBySide) {
    auto e = MapFromText(SquareAndOutside, "4.8");
    // Out1 and Out2 are neighbours, so a loop that moves on after removing Out1 without testing
    // the label now in its place would leave Out2 and return 2.
    EXPECT_EQ(editor::TrimLabels(*e), 3);   // +-0.08 degrees of latitude, +-0.113 of longitude
    // Labels count from 1, so the single one left is labels[1]. The ASSERT stops the test before
    // that entry is read if the count is wrong.
    ASSERT_EQ(e->map.label_count, 1);
    EXPECT_EQ(e->map.labels[1].name, "In");
}

// ---------------------------------------------------------------- join

TEST(Join, SameColourLinesMeetingEndToEndBecomeOne) {
    auto e = MapFromText(
        "0,0\r\n 4 ,First\r\n10,10\r\n20,20\r\n0,0\r\n 4 ,Second\r\n20,20\r\n30,10\r\n"
        "0,0\r\n 7 ,Other colour\r\n30,10\r\n40,40\r\n0,0\r\n 7 ,Apart\r\n50,50\r\n60,60\r\n 0,-1\r\n0,end\r\n");
    // First ends at 20,20 where Second starts, and both are colour 4, so they join. Second and
    // Other colour also meet, at 30,10, but differ in colour; Other colour and Apart share a
    // colour but not a point.
    EXPECT_EQ(editor::JoinLines(*e), 1);
    // The shared point 20,20 is stored once in the joined line.
    EXPECT_EQ(ModelPoints(*e), "|4 10,10 20,20 30,10 |7 30,10 40,40 |7 50,50 60,60 |0");
    // The joined line keeps the name of the later part; the name First is removed so that the
    // names behind it still match their features.
    EXPECT_EQ(ModelNames(*e), "Second/Other colour/Apart/end");
}

TEST(Join, AChainOfThreeJoinsTwice) {
    auto e = MapFromText(
        "0,0\r\n 4 ,A\r\n10,10\r\n20,20\r\n0,0\r\n 4 ,B\r\n20,20\r\n30,30\r\n0,0\r\n 4 ,C\r\n30,30\r\n40,40\r\n"
        " 0,-1\r\n0,end\r\n");
    // The line made of A and B ends at 30,30 and has to be tried again against C. The result
    // counts joins, so three lines give 2.
    EXPECT_EQ(editor::JoinLines(*e), 2);
    EXPECT_EQ(ModelPoints(*e), "|4 10,10 20,20 30,30 40,40 |0");
    EXPECT_EQ(ModelNames(*e), "C/end");
}

// ---------------------------------------------------------------- scrunch

struct ScrunchCase {
    // The body is the map text behind the header, and after is the point text expected once
    // thinning has been stored.
    std::string_view name, body, after;
    int dropped;
};
// In these cases the first point and the last two points of the line stay, whatever is dropped
// between them. The last case has ten points and keeps 100, 106, 108 and 109, hence six dropped.
constexpr ScrunchCase ScrunchCases[] = {
    {"ThreeCollinearKeepAll", "0,0\r\n 4 ,L\r\n100,100\r\n110,100\r\n120,100\r\n 0,-1\r\n0,e\r\n",
     "|4 100,100 110,100 120,100 |0", 0},
    {"FourCollinearLoseTheSecond", "0,0\r\n 4 ,L\r\n100,100\r\n110,100\r\n120,100\r\n130,100\r\n 0,-1\r\n0,e\r\n",
     "|4 100,100 120,100 130,100 |0", 1},
    {"Diagonal", "0,0\r\n 4 ,L\r\n100,100\r\n110,110\r\n120,120\r\n130,130\r\n140,140\r\n 0,-1\r\n0,e\r\n",
     "|4 100,100 130,130 140,140 |0", 2},
    {"CornerKept", "0,0\r\n 4 ,L\r\n100,100\r\n110,110\r\n120,120\r\n130,110\r\n140,100\r\n150,90\r\n 0,-1\r\n0,e\r\n",
     "|4 100,100 120,120 140,100 150,90 |0", 2},
    {"DuplicateDropped", "0,0\r\n 4 ,L\r\n100,100\r\n110,100\r\n110,100\r\n130,140\r\n150,100\r\n 0,-1\r\n0,e\r\n",
     "|4 100,100 110,100 130,140 150,100 |0", 1},
    {"LongSegmentKeepsItsStart", "0,0\r\n 4 ,L\r\n100,100\r\n110,100\r\n120,100\r\n180,100\r\n190,100\r\n 0,-1\r\n0,e\r\n",
     "|4 100,100 120,100 180,100 190,100 |0", 1},
    {"MoreThanFourInARow",
     "0,0\r\n 4 ,L\r\n100,100\r\n101,100\r\n102,100\r\n103,100\r\n104,100\r\n105,100\r\n106,100\r\n107,100\r\n"
     "108,100\r\n109,100\r\n 0,-1\r\n0,e\r\n",
     "|4 100,100 106,100 108,100 109,100 |0", 6},
};
class Scrunching : public testing::TestWithParam<ScrunchCase> {};
TEST_P(Scrunching, DropsWhatTheSlopeRuleDrops) {
    auto tested = MapFromText(GetParam().body);
    std::string const before = ModelPoints(*tested);
    // With false as the last argument Scrunch counts what it would drop and leaves the model
    // alone.
    auto const test_count = editor::Scrunch(*tested, editor::DefaultSlopeRatio, false);
    EXPECT_EQ(ModelPoints(*tested), before);   // T only shows
    EXPECT_EQ(test_count.dropped, GetParam().dropped);

    // A second model from the same text, so the storing run starts from the same points as the
    // showing run and must report the same number.
    auto e = MapFromText(GetParam().body);
    auto const count = editor::Scrunch(*e, editor::DefaultSlopeRatio, true);
    EXPECT_EQ(ModelPoints(*e), GetParam().after);
    EXPECT_EQ(count.dropped, GetParam().dropped);
    EXPECT_EQ(count.examined - count.dropped, count.kept);
    EXPECT_EQ(e->modifications, GetParam().dropped);
}
// The case name becomes part of the test name, so a new case needs a name of letters and digits
// that no other case has.
INSTANTIATE_TEST_SUITE_P(Lines, Scrunching, testing::ValuesIn(ScrunchCases),
                         [](auto const& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- convert

TEST(Convert, SameScaleAndOriginLeavesEveryPoint) {
    auto e = MapFromText(SquareAndOutside);
    std::string const before = ModelPoints(*e);
    // The return value counts points moved off X = 0, not points converted, so 0 is right here.
    EXPECT_EQ(editor::ConvertMap(*e, 1000, 45.5f, 123), 0);
    EXPECT_EQ(ModelPoints(*e), before);
}

TEST(Convert, NewOriginAndScale) {
    auto e = MapFromText("0,0\r\n 4 ,L\r\n100,100\r\n300,200\r\n600,400\r\n 0,-1\r\n0,e\r\nLake,45.2,122.8,16\r\n");
    // Origin 0.1 degree further south and 0.3 further east, half the scale: the point
    // 300 pixels east lands on the new origin's meridian and is moved off X = 0.
    EXPECT_EQ(editor::ConvertMap(*e, 500, 45.4f, 122.7f), 1);
    // The first point lies at 45.4 N 122.9 W, which is 0.2 degree west of the new origin: -0.2 *
    // 500 = -100, and Y = 0. The second becomes 0,50 and is stored as 1,50, because an entry with
    // X = 0 would read as the start of a feature.
    EXPECT_EQ(ModelPoints(*e), "|4 -100,0 1,50 150,150 |0");
    EXPECT_EQ(e->Ppd(), 500.0f);
    EXPECT_EQ(e->OriginLat(), 45.4f);
    // Labels are held in degrees, so a new origin or scale leaves their values as they were.
    EXPECT_EQ(e->map.labels[1].lat_deg, 45.2f);
}

// ---------------------------------------------------------------- import

// The other map: origin 45.5 N 123.2 W at 500 pixels per degree, so this map's
// (1000 ppd, 123 W) X = (x - 100) * 2 and Y = y * 2.
constexpr std::string_view Other =
    " 45.5 ,\r\n 123.2 ,\r\n 500 ,\r\n 45 ,\r\n 122.5 ,\r\n 30 ,\r\n 1 ,\r\nOther map\r\n"
    "0,0\r\n 4 ,Road in\r\n300,250\r\n310,255\r\n320,260\r\n"
    "0,0\r\n 7 ,Street\r\n300,240\r\n305,245\r\n"
    "0,0\r\n 4 ,Road out\r\n300,250\r\n900,900\r\n"
    "0,0\r\n 4 ,Road leaving\r\n300,250\r\n310,255\r\n900,900\r\n320,260\r\n"
    " 0,-1\r\n0,Labels begin here\r\nTown,45.1,122.6,64\r\n";

TEST(Import, FeaturesOfOneColourConvertedAndCutToTheBorder) {
    auto e = MapFromText("0,0\r\n 11 ,River\r\n500,500\r\n510,510\r\n 0,-1\r\n0,end\r\n", "4.8");
    formats::TextLines in(Other);
    auto const r = editor::ImportMap(*e, in, 4, false, editor::MapBorder(*e));
    EXPECT_FALSE(r.compressed);
    // Road in and Road leaving count. Street has the wrong colour, and Road out has just one point
    // inside the border, since 900,900 converts to 1600,1800.
    EXPECT_EQ(r.features, 2);
    EXPECT_EQ(ModelPoints(*e), "|11 500,500 510,510 |4 400,500 420,510 440,520 |4 400,500 420,510 440,520 |0");
    // Imported names go in ahead of the terminator's name, as their points go in ahead of the
    // terminator.
    EXPECT_EQ(ModelNames(*e), "River/Road in/Road leaving/end");
    EXPECT_EQ(e->map.label_count, 0);   // the other map's labels stay there
}

TEST(Import, AllColoursAndOverlayStoresNothing) {
    auto e = MapFromText("0,0\r\n 11 ,River\r\n500,500\r\n510,510\r\n 0,-1\r\n0,end\r\n", "4.8");
    formats::TextLines all(Other);
    EXPECT_EQ(editor::ImportMap(*e, all, editor::AllColours, false, editor::MapBorder(*e)).features, 3);
    EXPECT_EQ(ModelNames(*e), "River/Road in/Street/Road leaving/end");

    auto o = MapFromText("0,0\r\n 11 ,River\r\n500,500\r\n510,510\r\n 0,-1\r\n0,end\r\n", "4.8");
    int drawn = 0;
    formats::TextLines over(Other);
    editor::ImportMap(*o, over, editor::AllColours, true, editor::MapBorder(*o),
                      [&](editor::ImportMark, formats::MapPoint, int) { ++drawn; });
    // With the overlay flag set, the points go to the callback and the model stays as it was.
    EXPECT_EQ(ModelPoints(*o), "|11 500,500 510,510 |0");
    EXPECT_GT(drawn, 8);
}

TEST(Import, CompressedMapIsRefused) {
    auto e = MapFromText("0,0\r\n 11 ,River\r\n500,500\r\n510,510\r\n 0,-1\r\n0,end\r\n");
    formats::TextLines in(" 45.5 ,\r\n 123 ,\r\n 1000 ,\r\n 45 ,\r\n 122.5 ,\r\n 30 ,\r\n 1 ,\r\nCompressed\r\n 0,0\r\n");
    EXPECT_TRUE(editor::ImportMap(*e, in, 0, false, editor::MapBorder(*e)).compressed);
    // The four entries are the header of River, its two points and the terminator, so the refusal
    // came before anything was stored.
    EXPECT_EQ(e->N(), 4);
}

}  // namespace
