/*
 * Exercises the map drawing from small maps written as text, from a fixture file and from no map
 * at all. MapScreen joins a screen, the view and the drawing state to one MapDrawing; a test
 * alters these, calls Draw, and then examines pixels, text rows or the state left behind. Calls
 * into other subsystems are replaced by hooks that record or steer the sequence. The last group
 * compares whole screens with stored pictures, which catches changes that the single-pixel checks
 * would miss.
 */
#include "station/map/draw.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/lines.h"
#include "platform/errors.h"
#include "platform/font.h"
#include "platform/png.h"

namespace station::map {
namespace {

using platform::Point;

// The text has to follow the map file layout: the header values, then features made of a colour, a
// name and points, then the lines "0,-1" and "0,", then labels as name, latitude, longitude and
// range. The caller owns the result and must keep it alive while a MapSource points at it.
std::unique_ptr<formats::SlotMap> ReadMap(std::string_view text) {
    auto map = std::make_unique<formats::SlotMap>();
    formats::TextLines in(text);
    formats::ReadSlotMap(in, 1, *map);
    return map;
}

std::unique_ptr<formats::SlotMap> FixtureMap() {
    auto map = std::make_unique<formats::SlotMap>();
    formats::FileLines in(std::string(TEST_DATA_DIR) + "/fixture.map");
    formats::ReadSlotMap(in, 1, *map);
    return map;
}

// Header of a 240 pixels-per-degree map whose origin is 40 N, 77 W.
constexpr std::string_view Header =
    " 40 ,\r\n 77 ,\r\n 240 ,\r\n 39.5 ,\r\n 76.5 ,\r\n 35 ,\r\n 1 ,\r\nTest\r\n";

formats::MapListEntry Entry(std::string_view name, float lat, float lon, float range) {
    formats::MapListEntry e;
    e.name.Replace(name);
    e.lat_deg = lat;
    e.lon_deg = lon;
    e.range_miles = range;
    return e;
}

// A map screen around 39.5 N, 76.5 W: the middle of the fixture map.
struct MapScreen {
    // The drawing works on the members passed here, not on copies, so a test can change the view,
    // settings or state between two calls of Draw and see the effect. Both ranges start at 32, the
    // scale on which most pixel positions below are worked out.
    MapScreen() : drawing(screen, settings, run, view, projection, state) {
        view.centre_lat_deg = 39.5f;
        view.centre_lon_deg = 76.5f;
        view.range_miles = 32;
        state.detail_range_miles = 32;
    }
    // The list is first stored in a member because callers pass temporary lists, and the source
    // must not refer to one that has gone. Fields not assigned here, such as locked, use_count and
    // list_is_default, keep what the test put in them.
    void Draw(formats::SlotMap const* map, std::vector<formats::MapListEntry> const& list = {}) {
        entries = list;
        source.map = map;
        source.name = "FIXTURE.MAP";
        source.entries = entries;
        source.list_name = "MAPLIST.USA";
        drawing.Redraw(source);
    }
    // Reads the page being drawn on, which need not be the one shown. Rows count from 1, while
    // positions within the returned string count from 0.
    std::string Row(int row) const { return screen.TextRow(row, screen.DrawPage()); }
    // Pixels of one colour in a region.
    int Count(Point a, Point b, uint8_t colour) const {
        // Both corners belong to the region, so a row of the full screen width runs from x = 0 to
        // 639.
        int n = 0;
        for (int y = a.y; y <= b.y; ++y)
            for (int x = a.x; x <= b.x; ++x) n += screen.PointAt({x, y}) == colour;
        return n;
    }

    // Members are built in the order they are declared. Everything the constructor passes to
    // drawing must therefore stay above it.
    platform::Screen screen;
    Settings settings;
    RunState run;
    View view;
    Projection projection;
    DrawState state;
    MapDrawing drawing;
    MapSource source;
    std::vector<formats::MapListEntry> entries;
};

// ---------------------------------------------------------------- feature styles

struct StyleCase {
    char const* name;
    int colour;
    bool dim, border_display, roads, water, borders;
    bool drawn;
    // Compared even when the feature is not drawn, so a hidden street still has to report its
    // colour 7. That colour is needed for the dot a hidden feature leaves at its first point.
    int drawn_colour;
    uint16_t pattern;
};
// Dimming takes 8 off a bright colour: 14 becomes 6 and 10 becomes 2, while 12 and 8 keep theirs.
// The border display dims 14 in the same way without the dim switch. The pattern 0x00FF has eight
// bits set and eight clear, giving dashes of eight pixels, and a colour outside the palette falls
// back to 15.
const StyleCase StyleCases[] = {
    {"CityPlain", 14, false, false, true, true, true, true, 14, 0xFFFF},
    {"CityDimmed", 14, true, false, true, true, true, true, 6, 0xFFFF},
    {"BigRoadNeverDimmed", 12, true, false, true, true, true, true, 12, 0xFFFF},
    {"CityUnderBorders", 14, false, true, true, true, true, true, 6, 0xFFFF},
    {"InterstateDimmed", 10, true, false, true, true, true, true, 2, 0xFFFF},
    {"RailDashed", 8, false, false, true, true, true, true, 8, 0x00FF},
    {"RailNotDimmed", 8, true, false, true, true, true, true, 8, 0x00FF},
    {"StreetWithRoadsOff", 7, false, false, false, true, true, false, 7, 0xFFFF},
    {"RedRoadWithRoadsOff", 4, false, false, false, true, true, false, 4, 0xFFFF},
    {"BigRoadWithRoadsOff", 12, false, false, false, true, true, false, 12, 0xFFFF},
    {"StreamWithWaterOff", 3, false, false, true, false, true, false, 3, 0xFFFF},
    {"LakeStaysWithWaterOff", 11, false, false, true, false, true, true, 11, 0xFFFF},
    {"BorderWithBordersOff", 6, false, false, true, true, false, false, 6, 0xFFFF},
    {"OutsideThePalette", 99, false, false, true, true, true, true, 15, 0xFFFF},
};
class FeatureStyles : public testing::TestWithParam<StyleCase> {};
TEST_P(FeatureStyles, FollowTheSwitches) {
    auto const& c = GetParam();
    FeatureSwitches f;
    f.dim = c.dim;
    f.roads = c.roads;
    f.water = c.water;
    f.borders = c.borders;
    FeatureStyle s = StyleOf(c.colour, f, c.border_display);
    EXPECT_EQ(s.drawn, c.drawn);
    EXPECT_EQ(s.colour, c.drawn_colour);
    EXPECT_EQ(s.pattern, c.pattern);
}
INSTANTIATE_TEST_SUITE_P(Draw, FeatureStyles, testing::ValuesIn(StyleCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(FeatureMenu, AllOffTakesWaterRoadsAndLabelsAndAllOnRestoresEverything) {
    FeatureSwitches f;
    // Calls are off beforehand, so the C in the text below comes from this line and not from the A
    // switch, which leaves borders alone. The second A turns calls on again as well and also
    // clears dim.
    f.calls = false;
    EXPECT_EQ(ToggleFeature(f, 'A'), FeatureRedraw::Map);
    EXPECT_FALSE(f.all);
    EXPECT_FALSE(f.water);
    EXPECT_FALSE(f.roads);
    EXPECT_FALSE(f.labels);
    EXPECT_TRUE(f.borders);
    EXPECT_EQ(FeaturesOff(f), "A C L R W ");
    f.dim = true;
    EXPECT_EQ(ToggleFeature(f, 'A'), FeatureRedraw::Map);
    EXPECT_TRUE(f.all && f.water && f.roads && f.borders && f.calls && f.labels && f.headings);
    EXPECT_FALSE(f.dim);
    EXPECT_EQ(FeaturesOff(f), "");
}

TEST(FeatureMenu, TurningCallsHeadingsOrLabelsOnRedrawsOnlyThem) {
    FeatureSwitches f;
    // Switching off needs the whole map, since what is already on the screen can only go by
    // drawing everything again. Switching on merely adds to the picture, so the smaller redraw is
    // enough.
    EXPECT_EQ(ToggleFeature(f, 'C'), FeatureRedraw::Map);          // off: the labels must go
    EXPECT_EQ(ToggleFeature(f, 'C'), FeatureRedraw::Stations);
    EXPECT_EQ(ToggleFeature(f, 'H'), FeatureRedraw::Map);
    EXPECT_EQ(ToggleFeature(f, 'H'), FeatureRedraw::Stations);
    EXPECT_EQ(ToggleFeature(f, 'L'), FeatureRedraw::Map);
    EXPECT_EQ(ToggleFeature(f, 'L'), FeatureRedraw::Labels);
    // The null character changes nothing and asks for nothing, but another letter such as Z still
    // asks for a full map redraw.
    EXPECT_EQ(ToggleFeature(f, '\0'), FeatureRedraw::Nothing);
    EXPECT_EQ(ToggleFeature(f, 'Z'), FeatureRedraw::Map);
    EXPECT_EQ(FeaturesOff(f), "");
    // Toggled in the order W, H, B but listed as B, H, W: the text has a fixed order that does not
    // depend on the key presses.
    ToggleFeature(f, 'W');
    ToggleFeature(f, 'H');
    ToggleFeature(f, 'B');
    EXPECT_EQ(FeaturesOff(f), "B H W ");
}

// ---------------------------------------------------------------- lines

TEST(PltLines, MapOf240PixelsPerDegreeDrawsFromRangeTwo) {
    // X counts eastwards from 77 W and Y southwards from 40 N, in 240ths of a degree. The point
    // 120,120 is thus half a degree from each, at 39.5 N, 76.5 W, the view centre, and this road
    // crosses the screen there.
    auto map = ReadMap(std::string(Header) + "0,0\r\n 10 ,I-95\r\n100,120\r\n140,120\r\n 0,-1\r\n0,\r\n");
    MapScreen s;
    s.view.range_miles = 2;
    s.Draw(map.get());
    EXPECT_GT(s.Count({0, 0}, {639, 330}, platform::LightGreen), 100);
    s.view.range_miles = 1;
    s.Draw(map.get());
    EXPECT_EQ(s.Count({0, 0}, {639, 330}, platform::LightGreen), 0);
}

TEST(PltLines, HiddenFeatureLeavesItsFirstPointAsADot) {
    // A street 0.01 deg long through the view centre, seen at range 32 (3.1 px/0.01 deg).
    auto map = ReadMap(std::string(Header) + "0,0\r\n 7 ,St\r\n120,120\r\n130,120\r\n 0,-1\r\n0,\r\n");
    MapScreen s;
    s.state.features.roads = false;
    s.Draw(map.get());
    // The region starts at y = 20 to keep clear of the title row. Exactly one grey pixel may
    // remain, and the next check places it at the view centre, where the street begins.
    EXPECT_EQ(s.Count({0, 20}, {639, 330}, platform::LightGrey), 1);
    EXPECT_EQ(s.screen.PointAt({320, 175}), platform::LightGrey);
    s.state.features.roads = true;
    s.Draw(map.get());
    // The street spans 10/240 of a degree, about 14 pixels at 330.7 pixels to a degree of
    // longitude, so it passes the limit of 10.
    EXPECT_GT(s.Count({0, 20}, {639, 330}, platform::LightGrey), 10);
}

TEST(PltLines, RailwaysAreDashed) {
    auto map = ReadMap(std::string(Header) + "0,0\r\n 8 ,RR\r\n100,120\r\n140,120\r\n 0,-1\r\n0,\r\n");
    MapScreen s;
    s.Draw(map.get());
    // 40 map pixels = 1/6 deg of longitude: from x = 292 to 348 in dashes of 8, the
    // first point plotted where the feature starts.
    EXPECT_EQ(s.screen.Dump({290, 175}, {349, 175}),
              "..8.......88888888........88888888........88888888........8.\n");
}

TEST(PltLines, AllSwitchOffDrawsNoLines) {
    auto map = FixtureMap();
    MapScreen s;
    // Set directly and not through ToggleFeature, so the roads and water switches stay on. The
    // lines must vanish because of this switch alone, and the title names just A and L.
    s.state.features.all = false;
    s.state.features.labels = false;
    s.Draw(map.get());
    EXPECT_EQ(s.Count({0, 28}, {639, 320}, platform::LightGreen), 0);
    EXPECT_EQ(s.Count({0, 28}, {639, 320}, platform::Cyan), 0);
    EXPECT_NE(s.Row(1).find("Features OFF = A L "), std::string::npos) << s.Row(1);
}

TEST(PltLines, KeyPressStopsTheLinesAndLeavesTheStationsOut) {
    auto map = FixtureMap();
    MapScreen s;
    int checks = 0, station_draws = 0;
    // The first two checks report no key and the third reports one, so drawing is interrupted part
    // of the way through the features.
    s.drawing.hooks.key_waiting = [&] { return ++checks > 2; };
    s.drawing.hooks.draw_stations = [&] { ++station_draws; };
    s.Draw(map.get());
    EXPECT_TRUE(s.state.lines_cut);
    EXPECT_EQ(station_draws, 0);
    // An interrupted picture must not be kept, or ShowKept could later bring back an incomplete
    // map.
    EXPECT_FALSE(s.state.kept);
    EXPECT_EQ(s.Count({0, 28}, {639, 320}, platform::LightGreen), 0);   // the interstate is the fourth feature
    EXPECT_GT(s.Count({0, 28}, {639, 320}, platform::Cyan), 0);         // the stream was drawn
    EXPECT_NE(s.Row(25).find("Statute Mi"), std::string::npos);          // the rest of the sequence ran
}

TEST(PltLines, NoLinesModeKeepsThePictureAndLastsOneRedraw) {
    auto map = FixtureMap();
    MapScreen s;
    // Redraw works on page 1, so that page is selected before the marker pixel is set. On another
    // page the marker would prove nothing about what the redraw erased.
    s.screen.SetPages(1, 1);
    s.screen.PSet({5, 100}, platform::Magenta);
    s.state.line_mode = LineMode::NoLines;
    s.Draw(map.get());
    EXPECT_EQ(s.screen.PointAt({5, 100}), platform::Magenta);
    EXPECT_EQ(s.Count({0, 28}, {639, 320}, platform::LightGreen), 0);
    EXPECT_EQ(s.state.line_mode, LineMode::Normal);
    // NoLines has already fallen back to Normal, so the overlay mode is set anew. It too leaves
    // the old picture standing, but draws the lines over it.
    s.state.line_mode = LineMode::Overlay;
    s.Draw(map.get());
    EXPECT_EQ(s.screen.PointAt({5, 100}), platform::Magenta);
    EXPECT_GT(s.Count({0, 28}, {639, 320}, platform::LightGreen), 0);
}

TEST(PltLines, CountsTheSlotsUse) {
    auto map = FixtureMap();
    MapScreen s;
    int uses = 3;
    // The counter belongs to the caller and is raised through the pointer: one redraw takes 3 to
    // 4.
    s.source.use_count = &uses;
    s.Draw(map.get());
    EXPECT_EQ(uses, 4);
}

// ---------------------------------------------------------------- bad maps and views

TEST(BadInput, PointsFarOutsideTheViewAreClippedNotWrapped) {
    // From the view centre to X = 32767 (136 or 3.2 degrees east): a line running off
    // the right edge of the screen along the centre row, then far away.
    struct { char const* scale; char const* centre; float range; } const cases[] = {
        {"240", "120", 32}, {"240", "120", 2}, {"10240", "5120", 0.03125f}};
    for (auto c : cases) {
        // The first feature leaves the centre, passes the right edge and ends far to the
        // north-east. The second runs from far east to far west, 32767 units south of the origin,
        // and so never enters the view.
        std::string text = std::string(" 40 ,\r\n 77 ,\r\n ") + c.scale + " ,\r\n 0 ,\r\n 0 ,\r\n 0 ,\r\n 1 ,\r\nFar\r\n" +
                           "0,0\r\n 10 ,Far\r\n" + c.centre + "," + c.centre + "\r\n32767," + c.centre +
                           "\r\n32767,-32768\r\n0,0\r\n 14 ,Gone\r\n32767,32767\r\n-32768,32767\r\n 0,-1\r\n0,\r\n";
        auto map = ReadMap(text);
        MapScreen s;
        s.view.range_miles = c.range;
        s.Draw(map.get());
        EXPECT_EQ(s.screen.PointAt({639, 175}), platform::LightGreen) << c.range;
        // The road runs eastwards from x = 320. Green in the left half would mean that a large
        // coordinate had overflowed and come back with the wrong sign.
        EXPECT_EQ(s.Count({0, 28}, {319, 320}, platform::LightGreen), 0) << c.range;
        EXPECT_EQ(s.Count({0, 28}, {639, 320}, platform::Yellow), 0) << c.range;
    }
}

TEST(BadInput, ScaleThatIsNotPositiveShowsANoticeInsteadOfLines) {
    struct Case {
        std::string_view origin_lat, scale, notice;
    };
    // Zero, negative and enormous scales share one notice. The last case has a usable scale but an
    // origin latitude of 400 degrees, and gets a notice of its own.
    for (Case c : {Case{" 40 ,", " 0 ,", "MAP SCALE NOT USABLE: FIXTURE.MAP"},
                   Case{" 40 ,", "-240 ,", "MAP SCALE NOT USABLE: FIXTURE.MAP"},
                   Case{" 40 ,", " 1E+30 ,", "MAP SCALE NOT USABLE: FIXTURE.MAP"},
                   Case{" 400 ,", " 240 ,", "MAP ORIGIN OFF THE GLOBE: FIXTURE.MAP"}}) {
        std::string text = std::string(c.origin_lat) + "\r\n 77 ,\r\n" + std::string(c.scale) +
                           "\r\n 0 ,\r\n 0 ,\r\n 0 ,\r\n 1 ,\r\nBad\r\n"
                           "0,0\r\n 10 ,I-95\r\n100,120\r\n140,120\r\n 0,-1\r\n0,\r\nTown,39.5,76.5,64\r\n";
        auto map = ReadMap(text);
        MapScreen s;
        s.Draw(map.get());
        EXPECT_EQ(s.Count({0, 28}, {639, 320}, platform::LightGreen), 0) << c.scale;
        EXPECT_NE(s.Row(24).find(c.notice), std::string::npos) << s.Row(24);
        // Labels carry latitude and longitude in degrees, so they can be placed without the map
        // scale. Town lies at y = 175, which is 12.5 rows of 14 pixels and rounds to the even row
        // 12.
        EXPECT_NE(s.Row(12).find("Town"), std::string::npos) << "labels need no scale";
    }
}

TEST(BadInput, ViewRangeOfZeroStillDraws) {
    auto map = FixtureMap();
    MapScreen s;
    s.view.range_miles = 0;
    s.state.detail_range_miles = 0;
    s.Draw(map.get());
    // A zero range is replaced by the smallest permitted one before anything is divided by it, and
    // the status row is still reached.
    EXPECT_EQ(s.projection.Range(), SmallestRange);
    EXPECT_NE(s.Row(25).find("Statute Mi"), std::string::npos);
}

TEST(BadInput, DamagedMapListEntriesDrawNothingStrange) {
    MapScreen s;
    s.state.border_display = true;
    s.state.hierarchy = true;
    s.state.detail_range_miles = 1;
    // Infinite, NaN, negative, distant and huge entries all go through the border drawing. The
    // text in row 25 shows that the redraw got to its end in spite of them.
    s.Draw(nullptr, {Entry("INF", 39.5f, 76.5f, INFINITY), Entry("NAN", NAN, NAN, NAN), Entry("NEG", 39.5f, 76.5f, -64),
                     Entry("FAR", 89, -179, 8192), Entry("HUGE", 39.5f, 76.5f, 1e30f)});
    EXPECT_NE(s.Row(25).find("Use SPACE BAR"), std::string::npos);
}

TEST(BadInput, NoMapInTheSlotDrawsTheStatusRowOnly) {
    MapScreen s;
    s.Draw(nullptr);
    EXPECT_NE(s.Row(25).find("|<-- 32  Statute Mi -->"), std::string::npos);
    EXPECT_NE(s.Row(1).find("  Drawing  FIXTURE.MAP"), std::string::npos);
}

// ---------------------------------------------------------------- labels and map texts

TEST(PlotLabels, DetailRangeDecidesWhichLabelsShow) {
    // A label shows when its own range is at least the detail range. At 32 only Middle qualifies;
    // at 16 Small qualifies too and Middle stays.
    auto map = ReadMap(std::string(Header) + " 0,-1\r\n0,\r\nSmall,39.6,76.4,16\r\nMiddle,39.4,76.4,32\r\n");
    MapScreen s;
    s.Draw(map.get());
    // Middle at x = 320 + 0.1 x 330.7 = 353, y = 175 + 31 = 206: row 15, column
    // 44 - 6 = 38.
    EXPECT_EQ(s.Row(15).substr(37, 6), "Middle");
    EXPECT_EQ(s.Row(10).find("Small"), std::string::npos);
    s.state.detail_range_miles = 16;                   // F3
    s.Draw(map.get());
    EXPECT_EQ(s.Row(10).substr(38, 5), "Small");
    EXPECT_EQ(s.Row(15).substr(37, 6), "Middle");
    s.state.features.labels = false;
    s.Draw(map.get());
    EXPECT_EQ(s.Row(15).find("Middle"), std::string::npos);
}

TEST(PlotLabels, PerspectiveLeavesOutLabelsAboveTheCut) {
    auto map = ReadMap(std::string(Header) + " 0,-1\r\n0,\r\nNear,39.3,76.4,32\r\nFar,41.0,76.4,32\r\n");
    MapScreen s;
    s.view.perspective = true;
    s.Draw(map.get());
    EXPECT_EQ(s.screen.DumpText().find("Near"), std::string::npos) << "the perspective redraw has no labels";
    // Called on its own after Draw, which has set up the projection for this view. Near lies 0.2
    // degrees south of the centre and is placed; Far lies 1.5 degrees north, beyond the cut.
    s.drawing.PlotLabels(*map);                       // FEATURES, Labels on
    std::string text = s.screen.DumpText();
    EXPECT_NE(text.find("Near"), std::string::npos) << text;
    EXPECT_EQ(text.find("Far"), std::string::npos) << text;
}

struct TextCase {
    char const* name;
    float x, y;
    char const* text;
    int row, col;          // row 0: not written
};
// The row is y / 14 and the column x / 8, both rounded with halves going to the even number, and
// the text ends just before that column. For x = 326 and y = 150 this gives 40.75 and 10.7, so
// column 41 and row 11, and the four letters of Lake start at column 37. The limits themselves are
// excluded: x = 632 is refused and 631 accepted.
const TextCase TextCases[] = {
    {"EndsBeforeTheCellOfX", 320, 143.75f, "Lake", 10, 36},
    {"RoundsRowAndColumn", 326, 150, "Lake", 11, 37},
    {"HalvesGoToEven", 324, 150, "Lake", 11, 36},
    {"AtTheRightLimit", 632, 100, "Lake", 0, 0},
    {"JustInsideTheRight", 631, 100, "Lake", 7, 75},
    {"AtTheLeftLimit", 40, 100, "Lake", 0, 0},             // 8 x 4 + 8 = 40
    {"JustInsideTheLeft", 41, 100, "Lake", 7, 1},
    {"TooHigh", 320, 28, "Lake", 0, 0},                    // 2 x 14
    {"TooLow", 320, 336, "Lake", 0, 0},                    // 14 x 24
    {"FarOff", FarOff, FarOff, "Lake", 0, 0},
};
class MapTexts : public testing::TestWithParam<TextCase> {};
TEST_P(MapTexts, AreRightJustifiedInsideTheMapArea) {
    auto const& c = GetParam();
    MapScreen s;
    // The position is already in screen pixels, so no redraw or projection is needed first.
    s.drawing.MapText({c.x, c.y}, c.text, 0);
    std::string all = s.screen.DumpText();
    if (c.row == 0) {
        EXPECT_EQ(all.find(c.text), std::string::npos) << all;
    } else {
        EXPECT_EQ(s.Row(c.row).substr(c.col - 1, 4), c.text) << all;
    }
}
INSTANTIATE_TEST_SUITE_P(Draw, MapTexts, testing::ValuesIn(TextCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(MapTexts, DollarTextsCarryASymbol) {
    MapScreen s;
    std::vector<std::string> symbols;
    // Records the symbol, table and rounded position as one string, for example /3@320,144 for y =
    // 143.75.
    s.drawing.hooks.draw_symbol = [&](char symbol, int table, Point at) {
        std::ostringstream out;
        out << symbol << table << '@' << at.x << ',' << at.y;
        symbols.push_back(out.str());
    };
    s.drawing.MapText({320, 143.75f}, "$/3Camp", 0);
    s.drawing.MapText({320, 200}, "$KAFire", 0);
    s.drawing.MapText({320, 250}, "$", 0);
    // After the dollar sign come the symbol and one character for the table, where a digit counts
    // as itself and A as 10. These three characters are removed before the text is justified. A
    // lone dollar sign yields a blank symbol and table 0.
    EXPECT_EQ(symbols, (std::vector<std::string>{"/3@320,144", "K10@320,200", " 0@320,250"}));
    EXPECT_EQ(s.Row(10).substr(35, 4), "Camp");
    EXPECT_EQ(s.Row(14).substr(35, 4), "Fire");
}

// ---------------------------------------------------------------- map borders

TEST(MapBorders, CentreMarksForMapsNearTheViewRange) {
    MapScreen s;
    // With the view range at 32, the entries of 40 and 20 miles get marks. Those at exactly half
    // and twice the range, 16 and 64, get none.
    s.Draw(nullptr, {Entry("BIG", 39.5f, 76.5f, 40), Entry("SMALL", 39.6f, 76.7f, 20), Entry("TINY", 39.4f, 76.3f, 16),
                     Entry("HUGE", 39.4f, 76.7f, 64)});
    EXPECT_EQ(s.screen.Dump({317, 172}, {323, 178}),
              "...E...\n...E...\n...E...\nEEEEEEE\n...E...\n...E...\n...E...\n");
    Point small = ToPixel({s.projection.Xval(76.7f), s.projection.Yval(39.6f)});
    EXPECT_EQ(s.screen.PointAt(small), platform::White);
    EXPECT_EQ(s.screen.PointAt({small.x + 3, small.y}), platform::White);
    Point tiny = ToPixel({s.projection.Xval(76.3f), s.projection.Yval(39.4f)});
    Point huge = ToPixel({s.projection.Xval(76.7f), s.projection.Yval(39.4f)});
    EXPECT_EQ(s.screen.PointAt(tiny), platform::Black);
    EXPECT_EQ(s.screen.PointAt(huge), platform::Black);
}

TEST(MapBorders, BorderDisplayBoxesMapsAboveTheDetailRange) {
    MapScreen s;
    // At range 64 a degree of latitude takes 156.25 pixels, half as many as at range 32.
    s.view.range_miles = 64;
    s.state.border_display = true;
    s.state.hierarchy = true;
    s.state.detail_range_miles = 8;
    auto map = ReadMap(std::string(Header) + " 0,-1\r\n0,\r\nTown,39.5,76.5,64\r\n");
    s.Draw(map.get(), {Entry("REGION.MAP", 39.5f, 76.5f, 32), Entry("LOCAL.MAP", 39.5f, 76.5f, 8)});
    // Range 32: half-height 32 x 156.25 / 60 = 83 px; colour 14 on the first pass,
    // outlined in black on the second (32 > 2 x 8).
    EXPECT_EQ(s.screen.PointAt({320, 175 - 70}), platform::Yellow);
    EXPECT_EQ(s.screen.PointAt({320, 175 - 83}), platform::Black);
    EXPECT_EQ(s.screen.PointAt({320, 175 - 82}), platform::Yellow);
    // The 8-mile map is not above the detail range: no box, its name not written.
    EXPECT_EQ(s.screen.DumpText().find("LOCAL"), std::string::npos);
    EXPECT_NE(s.screen.DumpText().find("REGION.MAP"), std::string::npos);
    EXPECT_EQ(s.screen.DumpText().find("Town"), std::string::npos) << "no labels under the borders";
    EXPECT_EQ(common::TrimRight(s.Row(24)),
              " Showing BORDERS of all MAPS in  MAPLIST.USA  file with ranges of about 8 mi.");
    EXPECT_EQ(common::TrimRight(s.Row(25)),
              " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
}

TEST(MapBorders, ColourFollowsTheRange) {
    // The valid values fit 9 + (log2 of the range) mod 7: 8 gives 9 + 3 = 12, 64 gives 15, 128
    // wraps round to 9, and 4096 gives 9 + 12 mod 7 = 14. Ranges below 1, infinity and NaN have no
    // usable logarithm here and take 9.
    struct { float range; int colour; } const cases[] = {{64, 15}, {128, 9}, {1, 9}, {0.5f, 9}, {8, 12}, {4096, 14}, {0, 9}, {-4, 9}, {INFINITY, 9}, {NAN, 9}};
    for (auto c : cases) EXPECT_EQ(BorderColour(c.range), c.colour) << c.range;
}

// ---------------------------------------------------------------- status row and notices

TEST(StatusRow, ScaleTextBarAndTrackMemory) {
    MapScreen s;
    s.drawing.hooks.track_percent = [] { return 25; };
    s.Draw(nullptr);
    std::string row = s.Row(25);
    EXPECT_EQ(row.substr(15, 25), "|<-- 32  Statute Mi --> |");
    EXPECT_EQ(row.substr(53, 26), "Track Memory is 25 % full.");
    // This dump and the next examine the two ends of the scale bar, which runs from x = 120 to x =
    // 320 inclusive.
    EXPECT_EQ(s.screen.Dump({118, 348}, {122, 349}), "..EEE\n..EEE\n");
    EXPECT_EQ(s.screen.Dump({318, 348}, {322, 349}), "EEE..\nEEE..\n");
    EXPECT_EQ(s.screen.PointAt({416, 340}), platform::Red);
    EXPECT_EQ(s.screen.PointAt({639, 336}), platform::Red);
}

TEST(StatusRow, MetricAndSmallRanges) {
    MapScreen s;
    s.settings.kilometres = On;
    s.Draw(nullptr);
    EXPECT_EQ(s.Row(25).substr(15, 24), "|<-- 51.4 Kilometers -->");
    s.settings.kilometres = Off;
    s.view.range_miles = 0.125f;
    s.Draw(nullptr);
    // A range below one is written without its leading zero.
    EXPECT_EQ(s.Row(25).substr(15, 24), "|<-- .125 Statute Mi -->");
}

TEST(StatusRow, LockedMapGetsTheWhiteFrame) {
    MapScreen s;
    s.source.locked = true;
    s.Draw(nullptr);
    EXPECT_EQ(s.screen.PointAt({1, 1}), platform::White);
    // The frame reaches down to y = 335, the last pixel line of row 24, and leaves the status row
    // outside.
    EXPECT_EQ(s.screen.PointAt({639, 335}), platform::White);
}

TEST(Notices, FirstRunHintAndTheDefaultList) {
    MapScreen s;
    s.drawing.hooks.first_run_hint = [] { return true; };
    s.source.list_is_default = true;
    s.Draw(nullptr);
    EXPECT_EQ(s.Row(3).substr(51, 28), "Move cursor to your QTH with");
    EXPECT_EQ(s.Row(4).substr(51, 28), "(shft)arrows, NumLok off and");
    EXPECT_EQ(s.Row(5).substr(51, 28), "(ctrl) PgDn.  Then press I M");
    EXPECT_EQ(s.Row(19).substr(64, 15), "Use F1 for HELP");
    EXPECT_EQ(s.Row(20).substr(62, 17), "Using MAPLIST.USA");
    EXPECT_EQ(s.Row(21).substr(62, 17), "use M C to change");
    // The corner of the hint's frame: column 52 starts at x = 408 and row 3 at y = 28.
    EXPECT_EQ(s.screen.PointAt({51 * 8, 2 * 14}), platform::LightGreen);
}

TEST(Notices, AltitudeScaleInPerspective) {
    MapScreen s;
    s.view.perspective = true;
    // With this detail range the scale rises 4,000 feet to the row from zero at row 21, so row 17
    // reads 16,000 and row 5 reads 64,000.
    s.state.detail_range_miles = 16;
    s.Draw(nullptr);
    EXPECT_EQ(s.Row(3).substr(73, 7), "ALT(ft)");
    EXPECT_EQ(s.Row(21).substr(73, 7), "      0");
    EXPECT_EQ(s.Row(17).substr(73, 7), " 16,000");
    EXPECT_EQ(s.Row(5).substr(73, 7), " 64,000");
    EXPECT_EQ(s.Row(23).substr(74, 5), "F4-UP");
    EXPECT_EQ(s.Row(24).substr(74, 5), "F3-DN");
    EXPECT_EQ(s.screen.PointAt({600, 300}), platform::DarkGrey);
}

TEST(Notices, AltitudeTexts) {
    EXPECT_EQ(AltitudeText(0), "      0");
    // The value is rounded to whole feet and padded on the left to seven characters, with a comma
    // before the last three digits when there are more than three. 999999 gives an empty text.
    EXPECT_EQ(AltitudeText(31.25), "     31");
    EXPECT_EQ(AltitudeText(16000), " 16,000");
    EXPECT_EQ(AltitudeText(123456), "123,456");
    EXPECT_EQ(AltitudeText(999999), "");
}

// ---------------------------------------------------------------- the sequence and pages

TEST(Redraw, RunsTheOtherSubsystemsInTheirPlace) {
    MapScreen s;
    std::vector<std::string> calls;
    s.drawing.hooks.plot_cursor = [&] { calls.push_back("cursor"); };
    s.drawing.hooks.df_plot = [&] { calls.push_back("df"); };
    s.drawing.hooks.draw_stations = [&] { calls.push_back("stations"); };
    s.drawing.hooks.show_hooked = [&] { calls.push_back("hooked"); };
    s.drawing.hooks.filter_notice = [&] { calls.push_back("filter"); };
    // The cursor is placed away from the centre with a remembered drawing position, so the checks
    // below can tell that the redraw moved it back and forgot where it was drawn.
    s.view.cursor = {39.9f, 76.9f};
    s.view.cursor_drawn = Point{10, 10};
    s.Draw(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"cursor", "df", "stations", "hooked", "filter"}));
    EXPECT_EQ(s.view.cursor, s.view.Centre());
    EXPECT_FALSE(s.view.cursor_drawn);
}

TEST(Pages, MapIsKeptOnPageOneAndShownAgain) {
    auto map = FixtureMap();
    MapScreen s;
    s.Draw(map.get());
    EXPECT_EQ(s.screen.DrawPage(), 1);
    EXPECT_EQ(s.screen.ShownPage(), 1);
    EXPECT_TRUE(s.state.kept);
    // Stands in for a visit to another screen. ShowKept then brings page 1 back without drawing
    // and restores the screen name as well.
    s.screen.SetPages(0, 0);                          // a list screen
    s.run.screen_name = "POSITS";
    EXPECT_TRUE(s.drawing.ShowKept());
    EXPECT_EQ(s.screen.ShownPage(), 1);
    EXPECT_EQ(s.run.screen_name, "MAP");
    // The picture is still on its page, but once marked stale it must be refused so that the
    // caller draws afresh.
    s.drawing.MarkStale();
    EXPECT_FALSE(s.drawing.ShowKept());
    s.run.page_switching = false;
    s.Draw(map.get());
    EXPECT_EQ(s.screen.ShownPage(), 1) << "pages are left alone without page switching";
    EXPECT_FALSE(s.state.kept);
    EXPECT_FALSE(s.drawing.ShowKept());
}

// ---------------------------------------------------------------- golden pictures

// The fixture map as the screen shows it, compared pixel by pixel with a picture that
// was looked at. UPDATE_GOLDEN=1 writes the pictures afresh.
void ExpectPicture(platform::Screen const& screen, std::string const& name) {
    std::string const path = std::string(TEST_DATA_DIR) + "/" + name;
    if (std::getenv("UPDATE_GOLDEN")) {
        platform::WritePng(screen, path);
        return;
    }
    int width = 0, height = 0;
    std::string indices;
    ASSERT_TRUE(platform::ReadPngIndices(path, width, height, indices)) << path << " (UPDATE_GOLDEN=1 makes it)";
    // Both sizes must agree before the loop, which uses one index for the two buffers and would
    // otherwise run past the shorter one.
    ASSERT_EQ(width, platform::Screen::Width);
    ASSERT_EQ(height, screen.Height());
    uint8_t const* pixels = screen.Pixels(screen.ShownPage());
    int differ = 0;
    std::ostringstream first;
    for (int i = 0; i < width * height; ++i) {
        // The indices arrive as char, which may be signed. Without the cast, a value above 127
        // could become negative and never match.
        if (static_cast<uint8_t>(indices[i]) == pixels[i]) continue;
        // All differences are counted, but only the first eight are written out, to keep the
        // failure message readable.
        if (++differ <= 8)
            first << " (" << i % width << "," << i / width << ": " << int(pixels[i]) << " not " << int(uint8_t(indices[i]))
                  << ")";
    }
    EXPECT_EQ(differ, 0) << name << ": " << differ << " pixels differ, first" << first.str();
}

class GoldenMap : public testing::Test {
protected:
    void SetUp() override {
        try {
            std::string const dir = platform::DefaultFontDir;
            s.screen.SetFonts(platform::Font::Load(dir + "/" + platform::Font14Name),
                              platform::Font::Load(dir + "/" + platform::Font8Name));
        } catch (platform::StartError const& e) {
            // Missing fonts skip the test, since text drawn in another font could not match the
            // pictures. The skip also leaves SetUp, so the map stays null and the test body does
            // not run.
            GTEST_SKIP() << "console fonts missing: " << e.what();
        }
        map = FixtureMap();
        // A fixed percentage, because the figure is written in the status row and so becomes part
        // of the picture.
        s.drawing.hooks.track_percent = [] { return 6; };
    }
    void Draw() {
        s.Draw(map.get(), {Entry("FIXTURE.MAP", 39.5f, 76.5f, 40), Entry("REGION.MAP", 39.3f, 76.2f, 20)});
    }
    MapScreen s;
    std::unique_ptr<formats::SlotMap> map;
};

TEST_F(GoldenMap, Range32) {
    Draw();
    ExpectPicture(s.screen, "fixture_r32.png");
}

TEST_F(GoldenMap, Range16) {
    s.view.range_miles = 16;
    // The detail range is lowered together with the view, so labels with a range of 16 appear in
    // this picture too.
    s.state.detail_range_miles = 16;
    Draw();
    ExpectPicture(s.screen, "fixture_r16.png");
}

TEST_F(GoldenMap, Perspective) {
    s.view.perspective = true;
    Draw();
    ExpectPicture(s.screen, "fixture_persp.png");
}

}  // namespace
}  // namespace station::map
