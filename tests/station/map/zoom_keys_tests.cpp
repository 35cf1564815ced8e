/*
 * Runs the map's key and mouse commands against real drawing code on an in-memory screen, then
 * checks the view, the text on the screen and the number of redraws. A command changes the host's
 * view, the host passes Redraw back to the MapKeys under test, and the drawing ends in the
 * plot_cursor hook, where the fixture counts. Host, drawing and keys share one view and one draw
 * state, so a test sets these first and then calls the command.
 */
#include "station/map/zoom_keys.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/fixed_record.h"
#include "formats/lines.h"
#include "platform/keyboard.h"

namespace station::map {
namespace {

// A map host whose redraw is the real drawing, over one map already in slot 0.
class Host final : public MapHost {
public:
    Host() : home(TEST_DATA_DIR) {}
    platform::Screen& Screen() override { return screen; }
    platform::Home const& Home() const override { return home; }
    View& ViewState() override { return view; }
    DrawState& DrawingState() override { return draw; }
    // Returns at once, so that waits in a command cost no test time.
    void Pause(double) override {}
    void EndProgram() override { ended = true; }
    void Redraw() override { keys->Redraw(); }
    void BordersPass() override { keys->BordersPass(); }
    std::string AskLine(std::string_view question) override {
        // Keeps the question for the test to compare; the answer has to be set before the command
        // runs.
        asked = question;
        return answer;
    }

    platform::Screen screen;
    platform::Home home;
    View view;
    DrawState draw;
    // Not owned. The host and MapKeys need each other, so the fixture fills this in once MapKeys
    // exists.
    MapKeys* keys = nullptr;
    bool ended = false;
    std::string asked, answer;
};

class Keys : public testing::Test {
protected:
    Keys() {
        maps = std::make_unique<MapState>();
        MapSlot& slot = maps->slots[0];
        // The last two lines are labels, each with a range. At detail range 32 Middle (32) is
        // drawn and Small (16) is not; at 16 Small appears; at 64 both are gone.
        formats::TextLines in(" 40 ,\r\n 77 ,\r\n 240 ,\r\n 39.5 ,\r\n 76.5 ,\r\n 35 ,\r\n 1 ,\r\nTest\r\n"
                              "0,0\r\n 10 ,I-95\r\n100,120\r\n140,120\r\n 0,-1\r\n0,\r\n"
                              "Small,39.6,76.4,16\r\nMiddle,39.4,76.4,32\r\n");
        formats::ReadSlotMap(in, 1, slot.map);
        slot.name.Replace("TEST.MAP");
        slot.filled = true;
        maps->ever_loaded = true;
        maps->next_slot = 1;
        maps->current_slot = 0;
        maps->map_count = 1;
        maps->maps[1].name.Replace("TEST.MAP");
        maps->maps[1].lat_deg = 39.5f;
        maps->maps[1].lon_deg = 76.5f;
        maps->maps[1].range_miles = 20000;         // covers every view
        // Key 1 recalls this view, and its range of 64 stands in when the configured range is 0.
        maps->list_view = {45.2f, 122.85f, 64};
        // Chosen far from the starting view of 39.5/76.5 at 32 miles, so that a jump to it shows
        // in centre and range.
        settings.map_lat_deg = 44;
        settings.map_lon_deg = 120;
        settings.map_range_miles = 128;
        SetView(host.view, 39.5f, 76.5f, 32);
        host.view.cursor = host.view.Centre();
        host.draw.detail_range_miles = 32;
        drawing = std::make_unique<MapDrawing>(host.screen, settings, run, host.view, projection, host.draw);
        // Counts full redraws. A partial draw, such as labels alone, leaves the number as it is.
        drawing->hooks.plot_cursor = [this] { ++redraws; };
        keys = std::make_unique<MapKeys>(*maps, host, *drawing, settings, filter, list_name);
        // Has to come before the first command, because Redraw and BordersPass go through this
        // pointer.
        host.keys = keys.get();
    }
    std::string Row(int row) const { return host.screen.TextRow(row, host.screen.DrawPage()); }
    std::string Text() const { return host.screen.DumpText(); }
    float Range() const { return host.view.range_miles; }

    // Members are destroyed in reverse order, so keys and drawing go before the host, settings and
    // maps they were given.
    Host host;
    Settings settings;
    RunState run;
    Projection projection;
    StationFilter filter;
    std::string list_name = "MAPLIST.USA";
    std::unique_ptr<MapState> maps;
    std::unique_ptr<MapDrawing> drawing;
    std::unique_ptr<MapKeys> keys;
    int redraws = 0;
};

// ---------------------------------------------------------------- zoom keys

TEST(ZoomFactors, OfTheMapKeys) {
    using platform::ExtendedKey;
    namespace scan = platform::scan;
    // The factor multiplies the range in miles: 2 shows twice the distance, 0.5 half of it.
    EXPECT_EQ(ZoomFactor(ExtendedKey(scan::PgUp)), 2.0f);
    EXPECT_EQ(ZoomFactor(ExtendedKey(scan::PgDn)), 0.5f);
    EXPECT_EQ(ZoomFactor(ExtendedKey(scan::CtrlPgUp)), 8.0f);
    EXPECT_EQ(ZoomFactor(ExtendedKey(scan::CtrlPgDn)), 0.125f);
    // The scan code of Ctrl-PgDn, 118, is the letter v; upper-casing makes it 86, V, which must
    // still zoom.
    EXPECT_EQ(ZoomFactor(ExtendedKey(86)), 0.125f);          // Ctrl-PgDn after upper-casing
    // A factor of 1 is still a zoom that leaves the range alone, whereas End yields no factor
    // because it leads to the configured view.
    EXPECT_EQ(ZoomFactor(ExtendedKey(scan::Home)), 1.0f);
    EXPECT_FALSE(ZoomFactor(ExtendedKey(scan::End)));
    EXPECT_FALSE(ZoomFactor("I"));
    EXPECT_FALSE(ZoomFactor(""));
}

TEST_F(Keys, ZoomCentresOnTheCursorAndRedraws) {
    // Off the centre, so that centring on the cursor can be told from keeping the old centre.
    host.view.cursor = {39.6f, 76.4f};
    keys->Zoom(0.5f);
    EXPECT_EQ(Range(), 16);
    EXPECT_EQ(host.view.Centre(), (GeoPoint{39.6f, 76.4f}));
    EXPECT_EQ(redraws, 1);
    EXPECT_NE(Row(25).find("|<-- 16  Statute Mi -->"), std::string::npos);
    EXPECT_EQ(maps->slots[0].use_count, 1);
}

struct ClampCase {
    char const* name;
    float range, factor, scale, result;
};
const ClampCase ClampCases[] = {
    {"PgUpAtTheLargest", 8192, 2, 240, 8192},
    {"CtrlPgUpNearTheLargest", 4096, 8, 240, 8192},
    {"PgDnAtFineOnAnOrdinaryMap", 0.125f, 0.5f, 1800, 0.125f},
    {"PgDnAtFineOnADetailedMap", 0.125f, 0.5f, 2400, 0.0625f},
    {"CtrlPgDnToTheSmallest", 0.25f, 0.125f, 2400, 0.03125f},
};
class ZoomClamp : public Keys, public testing::WithParamInterface<ClampCase> {};
TEST_P(ZoomClamp, KeepsTheRangeWithinTheMapsLimits) {
    auto const& c = GetParam();
    maps->slots[0].map.scale_ppd = c.scale;
    host.view.range_miles = c.range;
    keys->Zoom(c.factor);
    EXPECT_EQ(Range(), c.result);
}
INSTANTIATE_TEST_SUITE_P(Keys, ZoomClamp, testing::ValuesIn(ClampCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(Keys, EndGoesBackToTheConfiguredView) {
    // Set beforehand to show that the command replaces centre and range but keeps the kind of
    // view.
    host.view.perspective = true;
    keys->ConfiguredView();
    EXPECT_EQ(host.view.Centre(), (GeoPoint{44, 120}));
    EXPECT_EQ(Range(), 128);
    EXPECT_TRUE(host.view.perspective);
    EXPECT_EQ(redraws, 1);
}

TEST_F(Keys, SavedViewsAndTheListDefault) {
    keys->RecallView('3');                              // empty: nothing happens
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(host.view.Centre(), (GeoPoint{39.5f, 76.5f}));

    // The dialogue stores the view of that moment, here 39.5/76.5 at 32, under the key given as
    // the answer.
    host.answer = "7";
    keys->SaveViewDialogue();
    EXPECT_EQ(host.asked, SaveViewPrompt);
    host.answer = "4";
    // Moves away from what key 7 holds, so that the later recall has to bring back the stored
    // values.
    SetView(host.view, 39.6f, 76.6f, 8);
    keys->SaveViewDialogue();                          // not a view key: nothing stored
    EXPECT_EQ(settings.saved_views[1].lat_deg, 0);

    keys->RecallView('1');
    EXPECT_EQ(host.view.Centre(), (GeoPoint{45.2f, 122.85f}));
    EXPECT_EQ(Range(), 64);
    keys->RecallView('7');
    EXPECT_EQ(host.view.Centre(), (GeoPoint{39.5f, 76.5f}));
    EXPECT_EQ(Range(), 32);
    // The two recalls that found a view count; the empty one and both dialogues draw nothing.
    EXPECT_EQ(redraws, 2);
}

TEST_F(Keys, YSwitchesThePerspectiveView) {
    keys->TogglePerspective();
    EXPECT_TRUE(host.view.perspective);
    // The altitude heading fills the last seven of the row's 80 columns.
    EXPECT_EQ(Row(3).substr(73, 7), "ALT(ft)");
    keys->TogglePerspective();
    EXPECT_FALSE(host.view.perspective);
    EXPECT_EQ(Row(3).find("ALT(ft)"), std::string::npos);
    EXPECT_EQ(redraws, 2);
}

// ---------------------------------------------------------------- F9

TEST_F(Keys, F9CoversAllStations) {
    // A position of 0/0 means none and is skipped. Latitudes 39 and 40 give centre 39.5,
    // longitudes 76 and 77 give 76.5; counting the zero point would pull the centre to 20/38.5.
    std::vector<GeoPoint> positions{{39, 76}, {0, 0}, {40, 77}};
    keys->CoverStations(positions);
    EXPECT_EQ(host.view.Centre(), (GeoPoint{39.5f, 76.5f}));
    // At range 32 a tenth of a degree is 31 pixels, so the half degree from the centre to each
    // latitude takes 155 of the 175 pixels available; range 16 would need 310.
    EXPECT_EQ(Range(), 32);
    EXPECT_EQ(redraws, 1);
}

TEST_F(Keys, F9WithoutStationsKeepsTheViewAndSaysSo) {
    SetView(host.view, 39.2f, 76.1f, 8);
    // One zero coordinate is enough for a position to be left out, so no station remains here.
    std::vector<GeoPoint> positions{{0, 0}, {39, 0}};
    keys->CoverStations(positions);
    EXPECT_EQ(host.view.Centre(), (GeoPoint{39.2f, 76.1f}));
    EXPECT_EQ(Range(), 8);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(common::TrimRight(Row(25)), common::TrimRight(NoStationsNote));
}

// ---------------------------------------------------------------- F3, F4 and Space

TEST_F(Keys, F3ShowsMoreLabelsAndF4TakesThemAwayAgain) {
    keys->Redraw();
    EXPECT_EQ(Text().find("Small"), std::string::npos);
    keys->MoreLabels();
    EXPECT_EQ(host.draw.detail_range_miles, 16);
    EXPECT_NE(Text().find("Small"), std::string::npos);
    // Each call doubles the detail range: 16, 32, 64. Without the border display it may pass the
    // view's own range.
    keys->FewerLabels();
    keys->FewerLabels();
    EXPECT_EQ(host.draw.detail_range_miles, 64);
    EXPECT_EQ(Text().find("Small"), std::string::npos);
    EXPECT_EQ(Text().find("Middle"), std::string::npos);
    EXPECT_EQ(Range(), 32) << "the view stays";
}

TEST_F(Keys, F3AndF4UnderTheBorderDisplayStayBetweenHalfAMileAndTheRange) {
    host.draw.border_display = true;
    // The first call halves 1 to 0.5 and the second stays there.
    host.draw.detail_range_miles = 1;
    keys->MoreLabels();
    keys->MoreLabels();
    EXPECT_EQ(host.draw.detail_range_miles, 0.5f);
    // Six doublings lead from 0.5 to 32, the view's range; the other two change nothing.
    for (int i = 0; i < 8; ++i) keys->FewerLabels();
    EXPECT_EQ(host.draw.detail_range_miles, 32);
}

TEST_F(Keys, SpaceShowsTheKeptMapWhenNothingChanged) {
    keys->Redraw();
    // Drawing and showing move to page 0, so the clearing leaves the map kept on page 1.
    host.screen.SetPages(0, 0);                         // another screen
    host.screen.Clear();
    run.screen_name = "LSL";
    redraws = 0;
    keys->DisplayMap();
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(host.screen.ShownPage(), 1);
    EXPECT_EQ(run.screen_name, "MAP");
}

TEST_F(Keys, SpaceRedrawsAfterBordersOrAFilter) {
    keys->Redraw();
    // Borders, hierarchy and a detail range differing from the view's are what DisplayMap has to
    // undo before it draws the ordinary map.
    host.draw.border_display = true;
    host.draw.hierarchy = true;
    host.draw.detail_range_miles = 16;
    keys->BordersPass();
    redraws = 0;
    keys->DisplayMap();
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(host.draw.border_display);
    EXPECT_FALSE(host.draw.hierarchy);
    EXPECT_EQ(host.draw.detail_range_miles, 32);

    // Sets the filter and redraws by itself, hence the count of 2; DisplayMap then lifts the
    // filter with a third redraw.
    keys->MarkedObjects('#');
    EXPECT_FALSE(filter.show_all);
    EXPECT_EQ(filter.display_key, '#');
    EXPECT_EQ(redraws, 2);
    keys->DisplayMap();
    EXPECT_TRUE(filter.show_all);
    EXPECT_EQ(filter.display_key, 0);
    EXPECT_EQ(redraws, 3);
}

// ---------------------------------------------------------------- FEATURES

TEST_F(Keys, FeaturesRedrawWhatTheSwitchNeeds) {
    // The hook runs in the first redraw, in the redraws for L off and C off, and alone for C on:
    // four times. Full redraws are the first three of these.
    int station_draws = 0;
    drawing->hooks.draw_stations = [&] { ++station_draws; };
    keys->Redraw();
    EXPECT_NE(Text().find("Middle"), std::string::npos);
    keys->Features('L');                                // off: the map without labels
    EXPECT_EQ(Text().find("Middle"), std::string::npos);
    EXPECT_EQ(redraws, 2);
    keys->Features('L');                                // on: only the labels are drawn
    EXPECT_NE(Text().find("Middle"), std::string::npos);
    EXPECT_EQ(redraws, 2);
    keys->Features('C');
    keys->Features('C');                                // on: only the stations
    EXPECT_EQ(station_draws, 4);
    EXPECT_EQ(redraws, 3);
    keys->Features(0);
    EXPECT_EQ(redraws, 3);
}

// ---------------------------------------------------------------- mouse

TEST_F(Keys, ZoomBarZoomsAroundTheCursorOfTheFirstPress) {
    host.view.cursor = {39.6f, 76.4f};
    keys->OpenZoomBar();
    EXPECT_TRUE(keys->ZoomBarOpen());
    EXPECT_EQ(Row(13).substr(25, ZoomBarText.size()), ZoomBarText);
    EXPECT_EQ(host.screen.PointAt({186, 170}), platform::Yellow);
    EXPECT_EQ(host.screen.PointAt({440, 182}), platform::Yellow);
    // Stands for the pointer travelling to the bar, which moves the cursor; the zoom must still
    // centre on the place first pressed.
    host.view.cursor = {39.0f, 76.0f};
    keys->OpenZoomBar();                                // the first press's cursor stays
    keys->PickZoom(340);                                // the "2"
    EXPECT_FALSE(keys->ZoomBarOpen());
    EXPECT_EQ(Range(), 64);
    EXPECT_EQ(host.view.Centre(), (GeoPoint{39.6f, 76.4f}));
    keys->PickZoom(200);                                // bar closed: nothing
    EXPECT_EQ(Range(), 64);
}

TEST_F(Keys, ZoomBarSteps) {
    // Steps are 24 pixels wide and the one from 312 to 335 keeps the range. At 500, (500 - 312) /
    // 24 gives 7 whole steps, so 32 * 128 = 4096. The ends of the screen run into the limits 8192
    // and 0.125.
    struct { int x; float range; } const cases[] = {{312, 32}, {335, 32}, {311, 16}, {264, 8}, {500, 4096}, {639, 8192}, {0, 0.125f}};
    for (auto c : cases) {
        SetView(host.view, 39.5f, 76.5f, 32);
        // A pick closes the bar, so each case opens it anew.
        keys->OpenZoomBar();
        keys->PickZoom(c.x);
        EXPECT_EQ(Range(), c.range) << c.x;
    }
}

TEST_F(Keys, PointerMovesTheCursor) {
    keys->Redraw();
    // 320, 175 is the centre of the view; keeping x at 320 leaves the longitude unchanged.
    keys->PointerMoved(320, 175 - 31);                  // 0.1 degree north at range 32
    EXPECT_NEAR(host.view.cursor.lat_deg, 39.6f, 0.001f);
    EXPECT_NEAR(host.view.cursor.lon_deg, 76.5f, 0.001f);
}

// ---------------------------------------------------------------- bad views

TEST_F(Keys, RangeOfZeroFromADamagedConfigurationDrawsAtTheSmallestRange) {
    settings.map_range_miles = 0;
    keys->ConfiguredView();                             // falls back to the list's range
    EXPECT_EQ(Range(), 64);
    // No factor can lift a range of 0, so the lower limit has to do it: 0 * 1 is raised to 0.125.
    host.view.range_miles = 0;
    keys->Zoom(1);
    EXPECT_EQ(Range(), 0.125f);
    EXPECT_NE(Row(25).find("|<-- .125 Statute Mi -->"), std::string::npos);
}

}  // namespace
}  // namespace station::map
