/*
 * Checks the editor's model of a map: moving the current point, changing points, features and
 * labels, finding a point, and showing the cursor position. The points form one list in which an
 * entry with x 0 starts a feature and holds its colour, and a closing entry ends the list. Names
 * stand in a parallel list with one extra sentinel at its end, so adding or removing a feature has
 * to change both lists together. Most tests load a small map, set the current entry by hand, run
 * one command and compare the lists as text, along with the current entry and feature number.
 */
#include "editor/editing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/drawing.h"
#include "formats/lines.h"
#include "platform/screen.h"
#include "model_text.h"

namespace {

using editor::Editor;
using editor::Step;
using formats::MapPoint;

// three.map: entries 1 |4 Road, 2-4 points, 5 |11 River, 6-7 points, 8 |7 Street,
// 9 a point, 10 the closing entry; labels Lake and Town.
std::unique_ptr<Editor> Fixture(std::string const& file = "three.map") {
    auto e = std::make_unique<Editor>();
    formats::FileLines in(std::string(TEST_DATA_DIR) + "/" + file);
    formats::ReadEditorMap(in, e->map);
    // Must follow the reading: it sets the current point, feature, cursor and range from the map
    // just filled in.
    editor::AfterLoad(*e);
    return e;
}

std::unique_ptr<Editor> FromText(std::string_view body) { return test_support::MapFromText(body); }
std::string Points(Editor const& e) { return test_support::ModelPoints(e); }
std::string Names(Editor const& e) { return test_support::ModelNames(e); }

// The fixture's points as text: a bar and a colour stand for a separator, a pair for a point, and
// the last |0 for the closing entry.
constexpr std::string_view Original = "|4 100,100 200,100 300,150 |11 150,300 250,350 |7 400,400 |0";

TEST(EditorModel, FixtureLoadsAtTheFirstPoint) {
    auto e = Fixture();
    EXPECT_EQ(Points(*e), Original);
    EXPECT_EQ(Names(*e), "Road/River/Street/Labels begin here");
    // Entry 1 is the separator of Road, so the first real point is entry 2.
    EXPECT_EQ(e->current, 2);
    EXPECT_EQ(e->feature, 1);
    EXPECT_EQ(e->modifications, 0);
    EXPECT_EQ(e->cursor_lat, 45.0f);
    EXPECT_EQ(e->range, 16.0f);   // the largest power of two not above 30
}

// ---------------------------------------------------------------- moving the current point

struct MoveCase {
    // Each row starts at entry "from", gives one command and states where it must end. The tone
    // flag is true where the command had nowhere further to go.
    std::string_view name;
    int from;
    char command;       // + - N P
    int current, feature;
    bool tone;
};
// Going forward lands on the first point of the next feature, going back on the last point of the
// one before: N from 7 gives 9, P from 7 gives 4. P inside the first feature still moves, to its
// first point, but sounds the tone.
constexpr MoveCase MoveCases[] = {
    {"PlusStepsOverSeparator", 4, '+', 6, 2, false},
    {"MinusStepsOverSeparator", 6, '-', 4, 1, false},
    {"MinusAtStartHolds", 2, '-', 2, 1, true},
    {"PlusAtEndHolds", 9, '+', 9, 3, true},
    {"NextFeature", 2, 'N', 6, 2, false},
    {"NextOnLastFeature", 9, 'N', 9, 3, true},
    {"NextFromMiddle", 7, 'N', 9, 3, false},
    {"PreviousFeature", 7, 'P', 4, 1, false},
    {"PreviousFromFirst", 3, 'P', 2, 1, true},
};
class MoveCurrent : public testing::TestWithParam<MoveCase> {};
TEST_P(MoveCurrent, LandsOnAPoint) {
    auto e = Fixture();
    MoveCase const& c = GetParam();
    e->current = c.from;
    // The row sets just the entry, while loading left the feature number at 1; this brings the
    // number in step before the command runs. PlusAtEndHolds, for one, starts in feature 3.
    editor::SettleCurrent(*e, Step::Forward);
    bool tone = false;
    switch (c.command) {
    case '+': tone = editor::StepPoint(*e, Step::Forward); break;
    case '-': tone = editor::StepPoint(*e, Step::Back); break;
    case 'N': tone = editor::NextFeature(*e); break;
    case 'P': tone = editor::PreviousFeature(*e); break;
    }
    EXPECT_EQ(e->current, c.current);
    EXPECT_EQ(e->feature, c.feature);
    EXPECT_EQ(tone, c.tone);
}
INSTANTIATE_TEST_SUITE_P(Fixture, MoveCurrent, testing::ValuesIn(MoveCases),
                         [](auto const& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- points

TEST(EditorModel, AddPointGoesAfterTheCurrentPoint) {
    auto e = Fixture();
    e->current = 3;
    EXPECT_EQ(editor::AddPoint(*e, {220, 120}), editor::Added::Yes);
    EXPECT_EQ(Points(*e), "|4 100,100 200,100 220,120 300,150 |11 150,300 250,350 |7 400,400 |0");
    // The new point becomes current, so points added one after another follow in the order they
    // were drawn.
    EXPECT_EQ(e->current, 4);
    EXPECT_EQ(e->modifications, 1);
}

// The closing entry moves from 10 to 11 to make room. The feature number, still 1 from loading,
// must also come out as 3, the feature that holds the point.
TEST(EditorModel, AddPointOnTheLastPointGoesBeforeTheClosingEntry) {
    auto e = Fixture();
    e->current = 9;
    EXPECT_EQ(editor::AddPoint(*e, {410, 420}), editor::Added::Yes);
    EXPECT_EQ(Points(*e), "|4 100,100 200,100 300,150 |11 150,300 250,350 |7 400,400 410,420 |0");
    EXPECT_EQ(e->current, 10);
    EXPECT_EQ(e->feature, 3);
}

// An entry with x 0 is a separator, so storing such a point would split the feature and put the
// names out of step. Both adding and moving refuse it and leave the modification count alone.
TEST(EditorModel, PointAtXZeroIsRefused) {
    auto e = Fixture();
    EXPECT_EQ(editor::AddPoint(*e, {0, 55}), editor::Added::XZero);
    EXPECT_FALSE(editor::MovePoint(*e, {0, 55}));
    EXPECT_EQ(Points(*e), Original);
    EXPECT_EQ(e->modifications, 0);
}

TEST(EditorModel, AddPointOnAFullTableIsRefused) {
    auto e = Fixture();
    // The table is made full by its count alone, with a closing entry in the last slot; the
    // entries between stay unwritten.
    e->map.point_count = formats::EditorPoints;
    e->At(formats::EditorPoints) = {0, 0};
    EXPECT_EQ(editor::AddPoint(*e, {5, 5}), editor::Added::Full);
    EXPECT_EQ(e->N(), formats::EditorPoints);
}

TEST(EditorModel, MovePointReplacesTheCurrentPoint) {
    auto e = Fixture();
    e->current = 6;
    EXPECT_TRUE(editor::MovePoint(*e, {160, 310}));
    EXPECT_EQ(Points(*e), "|4 100,100 200,100 300,150 |11 160,310 250,350 |7 400,400 |0");
}

TEST(EditorModel, DeletePointKeepsTheFeature) {
    auto e = Fixture();
    e->current = 3;
    EXPECT_EQ(editor::DeletePoint(*e), editor::Deleted::Point);
    EXPECT_EQ(Points(*e), "|4 100,100 300,150 |11 150,300 250,350 |7 400,400 |0");
    // The current entry stays 3, which now holds the point that followed the deleted one, 300,150.
    EXPECT_EQ(e->current, 3);
    EXPECT_EQ(Names(*e), "Road/River/Street/Labels begin here");
}

// River would be left with a single point, so its separator, its other point and its name go as
// well. The current point falls back to entry 4, the last point of Road.
TEST(EditorModel, DeletingTheSecondOfTwoPointsTakesTheFeatureAndItsName) {
    auto e = Fixture();
    e->current = 7;
    EXPECT_EQ(editor::DeletePoint(*e), editor::Deleted::Feature);
    EXPECT_EQ(Points(*e), "|4 100,100 200,100 300,150 |7 400,400 |0");
    EXPECT_EQ(Names(*e), "Road/Street/Labels begin here");
    EXPECT_EQ(e->current, 4);
    EXPECT_EQ(e->feature, 1);
}

// Feature B goes whole, but the closing entry behind it must survive. Feature A keeps its single
// point: a deletion judges just the feature it touches.
TEST(EditorModel, DeletingInTheLastFeatureKeepsTheClosingEntry) {
    auto e = FromText("0,0\r\n 4 ,A\r\n10,10\r\n0,0\r\n 5 ,B\r\n20,20\r\n30,30\r\n 0,-1\r\n0,end\r\n");
    e->current = 5;
    EXPECT_EQ(editor::DeletePoint(*e), editor::Deleted::Feature);
    EXPECT_EQ(Points(*e), "|4 10,10 |0");
    EXPECT_EQ(Names(*e), "A/end");
}

// ---------------------------------------------------------------- features

TEST(EditorModel, NewFeatureIsAppendedWithItsNameBeforeTheSentinel) {
    auto e = Fixture();
    e->current = 3;
    EXPECT_EQ(editor::NewFeature(*e, "Trail", 13, {500, 500}), editor::Begun::Yes);
    // Cuts the two characters of the closing |0 so that the new feature can be put in front of it.
    std::string expected(Original.substr(0, Original.size() - 2));
    expected.append("|13 500,500 |0");
    EXPECT_EQ(Points(*e), expected);
    EXPECT_EQ(Names(*e), "Road/River/Street/Trail/Labels begin here");
    // The old closing place, entry 10, becomes the new separator, and the first point follows at
    // 11. The feature goes to the end of the list although the current point was in Road.
    EXPECT_EQ(e->current, 11);
    EXPECT_EQ(e->feature, 4);
    EXPECT_EQ(e->colour, 13);
    EXPECT_EQ(editor::AddPoint(*e, {510, 520}), editor::Added::Yes);
    EXPECT_EQ(Points(*e).substr(Original.size() - 2), "|13 500,500 510,520 |0");
}

TEST(EditorModel, NewFeatureOnAnEmptyMap) {
    auto e = std::make_unique<Editor>();
    editor::EmptyMap(e->map);
    // With no separator in the list a point would belong to nothing, so a feature has to be begun
    // first.
    EXPECT_EQ(editor::AddPoint(*e, {5, 5}), editor::Added::NoFeature);
    EXPECT_EQ(editor::NewFeature(*e, "First", 4, {10, 20}), editor::Begun::Yes);
    EXPECT_EQ(editor::AddPoint(*e, {30, 40}), editor::Added::Yes);
    EXPECT_EQ(Points(*e), "|4 10,20 30,40 |0");
    EXPECT_EQ(Names(*e), "First/Labels begin here");
}

TEST(EditorModel, KillFeatureTakesItsPointsAndName) {
    auto e = Fixture();
    e->current = 6;
    EXPECT_TRUE(editor::KillFeature(*e));
    EXPECT_EQ(Points(*e), "|4 100,100 200,100 300,150 |7 400,400 |0");
    EXPECT_EQ(Names(*e), "Road/Street/Labels begin here");
    // River's three entries, 5 to 7, are gone, so Street's separator has moved to 5 and its point
    // to 6.
    EXPECT_EQ(e->current, 6);   // the first point of the feature after it
    EXPECT_EQ(e->feature, 2);
}

TEST(EditorModel, KillTheLastFeature) {
    auto e = Fixture();
    e->current = 9;
    EXPECT_TRUE(editor::KillFeature(*e));
    EXPECT_EQ(Points(*e), "|4 100,100 200,100 300,150 |11 150,300 250,350 |0");
    EXPECT_EQ(Names(*e), "Road/River/Labels begin here");
    // No feature follows, so the current point goes back to the last point of the one before.
    EXPECT_EQ(e->current, 7);
}

// The colour is held in the separator, entry 5, and not in the point, so the change reaches the
// whole feature from any of its points.
TEST(EditorModel, ChangeColourSetsTheSeparator) {
    auto e = Fixture();
    e->current = 7;
    EXPECT_TRUE(editor::ChangeColour(*e, 9));
    EXPECT_EQ(Points(*e), "|4 100,100 200,100 300,150 |9 150,300 250,350 |7 400,400 |0");
    EXPECT_EQ(e->modifications, 1);
}

TEST(EditorModel, ClearRemovesEmptyAndSinglePointFeaturesOnly) {
    // A (2 points), an empty feature, B (one point), C (2 points, colour 0).
    auto e = FromText(
        "0,0\r\n 4 ,A\r\n10,10\r\n20,20\r\n0,0\r\n 5 ,Empty\r\n0,0\r\n 6 ,B\r\n30,30\r\n"
        "0,0\r\n 0 ,C\r\n40,40\r\n50,50\r\n 0,-1\r\n0,end\r\n");
    // The result counts the two removed features and their names go with them. C, written with
    // colour 0, stands as 15 afterwards and is not counted.
    EXPECT_EQ(editor::ClearDegenerate(*e), 2);
    EXPECT_EQ(Points(*e), "|4 10,10 20,20 |15 40,40 50,50 |0");
    EXPECT_EQ(Names(*e), "A/C/end");
}

// Here two separators would meet at the end of the list: Tail's must go while the closing entry
// right after it stays.
TEST(EditorModel, ClearTakesAnEmptyFeatureBeforeTheClosingEntry) {
    auto e = FromText("0,0\r\n 4 ,A\r\n10,10\r\n20,20\r\n0,0\r\n 5 ,Tail\r\n 0,-1\r\n0,end\r\n");
    EXPECT_EQ(editor::ClearDegenerate(*e), 1);
    EXPECT_EQ(Points(*e), "|4 10,10 20,20 |0");
    EXPECT_EQ(Names(*e), "A/end");
}

// ---------------------------------------------------------------- find

TEST(EditorModel, FindTakesTheFirstPointAtTheSmallestTolerance) {
    auto e = Fixture();
    EXPECT_TRUE(editor::FindPoint(*e, 250, 350, false));   // exact
    EXPECT_EQ(e->current, 7);
    EXPECT_EQ(e->feature, 2);
    // The larger of the two differences counts here: 5 in x and 4 in y, so the point is taken once
    // the tolerance is 6.
    EXPECT_TRUE(editor::FindPoint(*e, 195, 104, false));   // 5 off: 200,100
    EXPECT_EQ(e->current, 3);
    EXPECT_FALSE(editor::FindPoint(*e, 700, 700, false));
    // A miss leaves the current point where it was.
    EXPECT_EQ(e->current, 3);
}

// One progress dot per tolerance tried: 0 never matches, 1 is the exact pixel, 6 the
// first to take a point 5 off; a miss tries all 21, a find-again that misses after the
// current point tries them all and then starts again.
TEST(EditorModel, FindCountsTheTolerancesItTried) {
    struct Case {
        int cx, cy;
        bool again;
        int tried;
    };
    // The last row starts on the very point it looks for. The search after it fails at all 21
    // tolerances, then the new start finds it at the second: 21 + 2 = 23.
    Case const cases[] = {{250, 350, false, 2}, {195, 104, false, 7}, {700, 700, false, 21}, {250, 350, true, 23}};
    for (Case const& c : cases) {
        auto e = Fixture();
        e->current = 7;
        int tried = 0;
        editor::FindPoint(*e, c.cx, c.cy, c.again, &tried);
        EXPECT_EQ(tried, c.tried) << c.cx << "," << c.cy;
    }
}

// The entries at 10,10 are 2 and 5. Each repeat begins behind the current point, so the search
// goes 2, 5 and round to 2 again, with the feature number following.
TEST(EditorModel, FindAgainContinuesAfterTheCurrentPointThenFromTheStart) {
    // Two points at the same place, in features 1 and 2.
    auto e = FromText("0,0\r\n 4 ,A\r\n10,10\r\n80,80\r\n0,0\r\n 5 ,B\r\n10,10\r\n90,90\r\n 0,-1\r\n0,end\r\n");
    EXPECT_TRUE(editor::FindPoint(*e, 10, 10, false));
    EXPECT_EQ(e->current, 2);
    EXPECT_TRUE(editor::FindPoint(*e, 10, 10, true));
    EXPECT_EQ(e->current, 5);
    EXPECT_EQ(e->feature, 2);
    EXPECT_TRUE(editor::FindPoint(*e, 10, 10, true));   // nothing after: from the start
    EXPECT_EQ(e->current, 2);
    EXPECT_EQ(e->feature, 1);
}

// ---------------------------------------------------------------- labels

TEST(EditorModel, AddLabelWithoutRangeShowsAtEveryRange) {
    auto e = Fixture();
    EXPECT_TRUE(editor::AddLabel(*e, "Mill", 45.3f, 122.7f, 0));
    ASSERT_EQ(e->map.label_count, 3);
    EXPECT_EQ(e->map.labels[3].name, "Mill");
    // A range of 0 stands for no limit and is stored as 2048 miles.
    EXPECT_EQ(e->map.labels[3].range_miles, 2048.0f);
    EXPECT_EQ(e->modifications, 1);
    // Raising the count is enough to make the label table full; the labels themselves are not
    // filled in.
    e->map.label_count = formats::EditorLabels;
    EXPECT_FALSE(editor::AddLabel(*e, "One too many", 45, 122, 8));
}

// Lake and the added label both lie within 0.008 degrees of the cursor, but one call removes one
// label, the first in the list. The later ones move up, so Town becomes label 1.
TEST(EditorModel, KillLabelTakesOnlyTheEarlierOfTwoNearTheCursor) {
    auto e = Fixture();
    editor::AddLabel(*e, "Near", 45.201f, 122.801f, 8);
    EXPECT_TRUE(editor::KillLabel(*e, 45.2005f, 122.8005f, 0.008f));
    ASSERT_EQ(e->map.label_count, 2);
    EXPECT_EQ(e->map.labels[1].name, "Town");
    EXPECT_EQ(e->map.labels[2].name, "Near");
    EXPECT_FALSE(editor::KillLabel(*e, 10, 10, 0.008f));
}

// ---------------------------------------------------------------- the cursor readout

// A damaged header may put the centre, where the cursor starts, far off the globe: the
// readout shows the number as far as its field goes.
TEST(EditorReadout, CentreFarOffTheGlobeIsShownCut) {
    auto e = std::make_unique<Editor>();
    // The fourth and fifth header lines are the centre's latitude and longitude, both far outside
    // any degree range.
    formats::TextLines in(" 45.5 ,\r\n 123 ,\r\n 1000 ,\r\n 1333333333333333333 ,\r\n -4e30 ,\r\n 30 ,\r\n 1 ,\r\n"
                          "x\r\n0,0\r\n 4 ,Road\r\n100,100\r\n 0,-1\r\n0,Labels begin here\r\n");
    formats::ReadEditorMap(in, e->map);
    editor::AfterLoad(*e);
    // The view starts at the origin rather than at a centre off the globe; the cursor
    // taken there anyway is still shown within its field.
    EXPECT_EQ(e->view_lat, 45.5f);
    e->cursor_lat = e->CentreLat();
    e->cursor_lon = e->CentreLon();
    platform::Screen screen;
    editor::ScreenMarks marks;
    editor::MakeSprite(screen, marks);
    editor::CursorReadout(*e, screen, marks);
    // The field is 14 columns, four for the caption and ten for the number. The last digits differ
    // from the header's because the value is held as a float.
    EXPECT_EQ(screen.TextRow(2).substr(0, 14), "LAT 1333333358");
    EXPECT_EQ(screen.TextRow(3).substr(0, 14), "LON -400000006");
}

}  // namespace
