// The map converter's own logic, on small made-up data: clipping, joining, thinning,
// fitting a map into a station slot, label names and placement, and the plan.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/lines.h"
#include "formats/map_file.h"
#include "formats/map_list.h"
#include "tools/mapconv/geometry.h"
#include "tools/mapconv/map_build.h"
#include "tools/mapconv/map_list_text.h"
#include "tools/mapconv/plan.h"

namespace mapconv {
namespace {

Frame Box() {
    Frame f;
    f.min_x = 10, f.max_x = 20, f.min_y = 10, f.max_y = 20;
    return f;
}

TEST(Clip, CutsALineWhereItCrossesTheBorderAndSplitsWhereItLeaves) {
    // In from the left, out at the top, back in from the top, out at the right.
    Polyline const line = {{0, 15}, {15, 15}, {15, 0}, {18, 0}, {18, 15}, {30, 15}};
    // The line enters at x = 10, turns at (15, 15) and goes out at y = 10, the top since y grows
    // downward. The stretch from (15, 0) to (18, 0) lies wholly outside and gives no piece, so the
    // way back in starts a second one.
    std::vector<Polyline> const parts = ClipToFrame(line, Box());
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], (Polyline{{10, 15}, {15, 15}, {15, 10}}));
    EXPECT_EQ(parts[1], (Polyline{{18, 10}, {18, 15}, {20, 15}}));
}

TEST(Clip, KeepsWhatIsInsideAndDropsWhatIsNot) {
    EXPECT_EQ(ClipToFrame(Polyline{{12, 12}, {18, 18}}, Box()), (std::vector<Polyline>{{{12, 12}, {18, 18}}}));
    EXPECT_TRUE(ClipToFrame(Polyline{{0, 0}, {5, 30}}, Box()).empty());
    EXPECT_EQ(ClipToFrame(Polyline{{15, 15}}, Box()).size(), 1u);   // a lone point inside
}

TEST(Join, ChainsPiecesThatMeetWhicheverWayTheyRun) {
    // The third piece meets the first at (1, 0) but runs the other way, so it must be turned
    // round; its other end (2, 0) then meets the fourth. The second touches none and stays alone.
    std::vector<Polyline> pieces = {{{0, 0}, {1, 0}}, {{5, 5}, {6, 6}}, {{2, 0}, {1, 0}}, {{2, 0}, {3, 1}}};
    std::vector<Polyline> const joined = JoinTouching(pieces);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0], (Polyline{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
    EXPECT_EQ(joined[1], (Polyline{{5, 5}, {6, 6}}));
}

TEST(Thin, DropsPointsCloserThanTheToleranceAndKeepsCorners) {
    Polyline const line = {{0, 0}, {5, 0.4}, {10, 0}, {10, 10}};
    // (5, 0.4) lies 0.4 off the straight line from (0, 0) to (10, 0): dropped at a tolerance of
    // 0.5, kept at 0.3. The result holds indices into the line, not points.
    EXPECT_EQ(ThinIndices(line, 0.5), (std::vector<size_t>{0, 2, 3}));
    EXPECT_EQ(ThinIndices(line, 0.3), (std::vector<size_t>{0, 1, 2, 3}));
}

TEST(Thin, ARingKeepsItsShape) {
    // A closed square: the ends meet, so the far corner anchors the other half.
    Polyline const ring = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    EXPECT_EQ(ThinAndRound(ring, 1).size(), 5u);
}

TEST(Thin, RoundsToPixelsWithoutRepeats) {
    // (1.2, 1.2) and (1.4, 1.3) both round to (1, 1), which may appear once.
    EXPECT_EQ(ThinAndRound(Polyline{{1.2, 1.2}, {1.4, 1.3}, {5.6, 1.2}}, 0.1), (Polyline{{1, 1}, {6, 1}}));
}

TEST(Frame, CentredFrameFitsTheCompressedFormAndKeepsTheCentreInside) {
    Frame const f = CentredFrame({44.94, 123.03}, 0.6, 1.1, 900);
    Px const c = f.ToPixels({44.94, 123.03});
    // Column 0 is kept free because a point with x = 0 does not draw: it carries a line's colour
    // in y, or ends the list.
    EXPECT_GE(f.min_x, 1);
    EXPECT_LE(f.max_x, formats::CompressedMaxX);
    EXPECT_GE(f.min_y, 0);
    EXPECT_LE(f.max_y, formats::CompressedMaxY);
    EXPECT_TRUE(f.Contains(c));
    EXPECT_DOUBLE_EQ(std::round(f.origin_lat_deg * 1000), f.origin_lat_deg * 1000);
    EXPECT_NEAR((f.max_y - f.min_y) / 900, 1.137, 0.001);   // cut to 1023 pixels
}

// A coast of many points that cannot all fit, a river, and a few towns.
struct Sample {
    Sample() {
        uint32_t seed = 1;   // ragged shores, some bays deeper than others
        // The fixed seed gives the same shore in each run. The top 24 bits become r in [-1, 1),
        // and the cube keeps most offsets small with a few deep ones: r = 0.5 gives 0.0025
        // degrees, r near -1 almost the full 0.02. So a rising tolerance sheds points bit by bit
        // rather than all at once.
        auto ragged = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            double const r = static_cast<double>(seed >> 8) / (1 << 24) * 2 - 1;
            return 0.02 * r * r * r;
        };
        for (double lon : {123.9, 123.6, 122.6, 122.3}) {
            SourceLine coast;
            coast.colour = colour::Water;
            coast.name = "Coast";
            for (int i = 0; i <= 2000; ++i) coast.points.push_back({43.7 + i * 0.001, lon + ragged()});
            coast.Bound();
            lines.push_back(coast);
        }
        SourceLine river;
        river.colour = colour::Stream;
        river.name = "Willamette";
        river.label = "Willamette R";
        river.label_range_miles = 64;
        river.points = {{44.3, 123.0}, {44.6, 123.05}, {44.9, 123.02}, {45.2, 122.9}};
        river.Bound();
        lines.push_back(river);
        places = {{"Salem", {44.94, 123.03}, 512, colour::City, 200000},
                  {"Keizer", {44.99, 123.02}, 32, colour::City, 30000},
                  {"Far Away", {40.0, 100.0}, 512, colour::City, 1e6}};
    }
    std::vector<SourceLine> lines;
    std::vector<SourcePlace> places;
};

MapPlan Valley() {
    MapPlan plan;
    plan.file = "VALLEY.MAP";
    plan.centre = {44.7, 123.2};
    plan.range_miles = 64;
    plan.scale_ppd = 450;
    return plan;
}

TEST(Build, ThinsJustEnoughToFitAStationSlot) {
    Sample const s;
    BuiltMap const built = BuildMap(Valley(), s.lines, s.places);
    formats::EditorMap const& map = *built.map;
    EXPECT_LE(map.point_count, formats::SlotPoints);
    // The upper limit alone would pass with a map thinned to almost nothing; this one catches a
    // tolerance raised too far.
    EXPECT_GT(map.point_count, formats::SlotPoints - 100);   // no coarser than it needs
    EXPECT_GT(built.tolerance_px, 0.3);
    // The entry at index point_count is the end mark, with both fields 0.
    EXPECT_EQ(map.points[map.point_count], (formats::MapPoint{0, 0}));

    // Read back as the station reads it: everything is there.
    formats::TextSink sink;
    formats::WriteMap(map, formats::Form::Ascii, sink);
    formats::TextLines in(sink.Text());
    auto slot = std::make_unique<formats::SlotMap>();
    formats::ReadSlotMap(in, 1, *slot);
    EXPECT_EQ(slot->points_left_out, 0);
    EXPECT_EQ(slot->point_count, map.point_count);
    EXPECT_EQ(slot->label_count, map.label_count);
}

TEST(Build, TakesThePlacesOnTheMapWithTheirMarks) {
    Sample const s;
    BuiltMap const built = BuildMap(Valley(), s.lines, s.places);
    formats::EditorMap const& map = *built.map;
    std::vector<std::string> names;
    for (int k = 1; k <= map.label_count; ++k) names.push_back(map.labels[k].name);
    // The order follows the label range, widest first: 512, 64, 32 miles. Far Away is not on the
    // map.
    EXPECT_EQ(names, (std::vector<std::string>{"Salem", "Willamette R", "Keizer"}));
    EXPECT_EQ(built.marks, 2);
    // The label keeps only the digits the writer keeps at this scale (P = 6).
    EXPECT_FLOAT_EQ(map.labels[1].lat_deg, 44.94f);
    EXPECT_FLOAT_EQ(map.labels[1].range_miles, 512);
}

TEST(Build, ALabelThatWouldCoverAMoreImportantOneWaitsForACloserView) {
    Sample s;
    // 0.005 degrees at 450 pixels per degree puts Shadow about 2 pixels from Salem. Both ask for
    // 512 miles, so the last number, 1000 against 200000, decides which gives way.
    s.places.push_back({"Shadow", {44.945, 123.03}, 512, colour::City, 1000});
    BuiltMap const built = BuildMap(Valley(), s.lines, s.places);
    formats::EditorMap const& map = *built.map;
    for (int k = 1; k <= map.label_count; ++k) {
        if (map.labels[k].name == "Shadow") {
            // A smaller range means the label shows when the view is closer. The loop also accepts
            // a map without Shadow.
            EXPECT_LT(map.labels[k].range_miles, 16);
        }
    }
}

TEST(Build, LeavesOffLinesMeantForCloserMaps) {
    Sample s;
    // The last line of the sample is the river. Its limit of 32 miles is below the map's 64, so it
    // must not be drawn.
    s.lines.back().largest_map_miles = 32;
    BuiltMap const built = BuildMap(Valley(), s.lines, s.places);
    for (int i = 1; i < built.map->point_count; ++i) {
        // x = 0 opens a line and y then holds its colour, so the search for the stream's colour
        // looks at these entries alone; elsewhere y is a coordinate.
        if (built.map->points[i].x == 0) {
            EXPECT_NE(built.map->points[i].y, colour::Stream);
        }
    }
}

TEST(LabelName, ShortensLongNamesToTheStationsTwelveCharacters) {
    EXPECT_EQ(LabelName("Salem"), "Salem");
    // Known words are shortened, as Falls to Fls; a name with none of them, like the 15-letter one
    // below, is cut at 12.
    EXPECT_EQ(LabelName("Klamath Falls"), "Klamath Fls");
    EXPECT_EQ(LabelName("Mount Angel Junction"), "Mt Angel Jct");
    EXPECT_EQ(LabelName("Commas, gone"), "Commas gone");
    EXPECT_EQ(LabelName("Extraordinarily"), "Extraordinar");
}

TEST(Plan, ReadsMapsPlacesRoadsAndRenames) {
    std::istringstream in(
        "# demo\n"
        "view 44.0 122.3 128\n"
        "map OREGON.MAP 44.1 120.6 128 240 Oregon and its neighbours\n"
        "peak 45.3736 121.6960 256 Mt Hood\n"
        "label 42.9446 122.1090 128 Crater Lake\n"
        "road 10 I-5|45.5 122.67 45.4 122.75\n"
        "rename Upper Klamath Lake|Klamath Lake\n");
    Plan const plan = ReadPlan(in);
    ASSERT_EQ(plan.maps.size(), 1u);
    EXPECT_EQ(plan.maps[0].file, "OREGON.MAP");
    EXPECT_EQ(plan.maps[0].comment, "Oregon and its neighbours");
    EXPECT_EQ(plan.maps[0].scale_ppd, 240);
    ASSERT_EQ(plan.places.size(), 2u);
    EXPECT_EQ(plan.places[0].name, "Mt Hood");
    // A peak line gets a mark colour and a label line gets 0, no mark, though both end up in
    // places.
    EXPECT_EQ(plan.places[0].mark_colour, colour::Special);
    EXPECT_EQ(plan.places[1].mark_colour, 0);
    ASSERT_EQ(plan.roads.size(), 1u);
    EXPECT_EQ(plan.roads[0].points.size(), 2u);
    EXPECT_EQ(plan.renames.at("Upper Klamath Lake"), "Klamath Lake");

    std::istringstream bad("map TOO-LONG-A-NAME.MAP 1 2 3 4\n");
    EXPECT_THROW(ReadPlan(bad), std::runtime_error);
}

TEST(MapList, IsReadBackAsWritten) {
    std::istringstream in("view 44.0 122.3 100\nmap WEST.MAP 42 118.5 512 60 West\nmap SALEM.MAP 44.94 123.03 32 900 Salem\n");
    Plan const plan = ReadPlan(in);
    std::string const text = MapListText(plan);
    formats::TextLines lines(text);
    formats::MapListHeader const head = formats::ReadMapListHead(lines);
    EXPECT_TRUE(head.has_begin);
    EXPECT_TRUE(head.is_default);
    EXPECT_FLOAT_EQ(head.lat_deg, 44.0f);
    EXPECT_FLOAT_EQ(head.range_miles, 100);
    EXPECT_TRUE(head.symbol_table.empty());
    std::string line;
    // ReadMapListHead has stopped right before the first entry, so Next returns the WEST.MAP line;
    // ASSERT because the parse below needs it.
    ASSERT_TRUE(lines.Next(line));
    formats::MapListEntry const west = formats::ParseMapListEntry(line);
    EXPECT_EQ(west.name.Trimmed(), "WEST.MAP");
    EXPECT_FLOAT_EQ(west.range_miles, 512);
    EXPECT_EQ(west.comment, "West");
    ASSERT_TRUE(lines.Next(line));
    EXPECT_FLOAT_EQ(formats::ParseMapListEntry(line).lon_deg, 123.03f);
}

}  // namespace
}  // namespace mapconv
