#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fixed_record.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "station/core/station.h"
#include "station/cursor/cursor.h"

namespace {

namespace scan = platform::scan;
using station::cursor::MapCursor;

// A map screen at 45 N 122 W, range 32 (312.5 pixels per degree of latitude), with the
// cursor image captured as start-up captures it, and a clock the test moves.
class CursorRig : public testing::Test {
protected:
    CursorRig() {
        image = station::core::DrawCursorImage(screen);
        screen.Clear();
        station::map::SetView(view, 45, 122, 32);
        view.cursor = view.Centre();
        projection.Update(view);
        cursor.now = [this] { return now_s; };
    }
    // Something under the cursor worth restoring: a few lines across the centre.
    void DrawMap() {
        for (int y = 150; y < 200; y += 3) screen.Line({280, y}, {360, y + 7}, static_cast<uint8_t>(y % 15 + 1));
    }
    std::vector<uint8_t> Pixels() const {
        uint8_t const* p = screen.Pixels(screen.DrawPage());
        return {p, p + platform::Screen::Width * screen.Height()};
    }
    std::string Row(int r) const { return std::string(common::TrimRight(screen.TextRow(r))); }

    platform::Screen screen;
    platform::Block image;
    station::map::View view;
    station::map::Projection projection;
    station::Settings settings;
    station::RunState run;
    float now_s = 1000;
    MapCursor cursor{screen, image, view, projection, settings, run};
};

TEST_F(CursorRig, MovingTheCursorLeavesNoTraceOnTheMap) {
    DrawMap();
    cursor.PlotCur();                                 // the read-out and the cursor at the centre
    std::vector<uint8_t> const with_readout = Pixels();
    for (int k = 0; k < 7; ++k) {
        now_s += 0.01f;                               // within the read-out's pacing
        cursor.Arrow(k % 2 ? scan::Right : scan::Up);
    }
    for (int k = 0; k < 7; ++k) {
        now_s += 0.01f;
        cursor.Arrow(k % 2 ? scan::Left : scan::Down);
    }
    // Back at the centre: the picture is exactly as with the cursor there before.
    EXPECT_EQ(Pixels(), with_readout);
    // Taken off there too, nothing of it is left.
    view.cursor = {46.5f, 122};                      // above the map area: not drawn
    cursor.PlotCur();
    EXPECT_FALSE(cursor.DrawnAt());
    std::vector<uint8_t> const after = Pixels();
    cursor.MoveTo(view.Centre());
    cursor.MoveTo({46.5f, 122});
    EXPECT_EQ(Pixels(), after);
}

TEST_F(CursorRig, TheImageIsAYellowRingCentredOnTheCursor) {
    cursor.PlotCur();
    ASSERT_TRUE(cursor.DrawnAt());
    EXPECT_EQ(*cursor.DrawnAt(), (platform::Point{320, 175}));
    EXPECT_EQ(screen.PointAt({320, 175}), platform::Black);     // a ring, hollow
    EXPECT_EQ(screen.PointAt({324, 175}), platform::Yellow);    // radius 4
    EXPECT_EQ(screen.PointAt({316, 175}), platform::Yellow);
}

TEST_F(CursorRig, ACursorAtTheRightEdgeIsNotDrawnAndLeavesNothingToErase) {
    // x = 636 lies outside 4 < x < 635.
    view.cursor.lon_deg = view.centre_lon_deg - 316.0f / (projection.PpdY() * projection.K());
    cursor.PlotCur();
    EXPECT_FALSE(cursor.DrawnAt());
    EXPECT_EQ(cursor.ScreenAt().x, 636);
    std::vector<uint8_t> const before = Pixels();
    cursor.MoveTo(view.cursor);
    EXPECT_EQ(Pixels(), before);
}

TEST_F(CursorRig, AClearedPageHoldsNoImageToTakeBack) {
    cursor.PlotCur();
    screen.Clear();                                  // a redraw or a list screen
    now_s += 1;
    cursor.ToCentre();
    // The ring stands there: the old one was not "taken back" off the fresh page.
    platform::Screen ring;
    ring.PutXor({316, 172}, image);
    EXPECT_EQ(screen.Dump({316, 172}, {324, 178}), ring.Dump({316, 172}, {324, 178}));
}

TEST_F(CursorRig, StepsAreFivePixelsOfLatitudeAndTwentyShifted) {
    float const per_px = 1 / projection.PpdY();
    cursor.Arrow(scan::Up);
    EXPECT_FLOAT_EQ(view.cursor.lat_deg, 45 + 5 * per_px);
    cursor.Arrow(scan::Right);                       // east: longitude (west positive) falls
    EXPECT_FLOAT_EQ(view.cursor.lon_deg, 122 - 5 * per_px);
    cursor.Shifted('4');                             // west by 20
    EXPECT_FLOAT_EQ(view.cursor.lon_deg, 122 - 5 * per_px + 20 * per_px);
    cursor.Shifted('2');
    EXPECT_FLOAT_EQ(view.cursor.lat_deg, 45 + 5 * per_px - 20 * per_px);
    // A horizontal step is k times the pixels of a vertical one.
    platform::Point const before = cursor.ScreenAt();
    cursor.Arrow(scan::Right);
    EXPECT_EQ(cursor.ScreenAt().x - before.x, static_cast<int>(std::lround(5 * projection.K())));
    cursor.ToCentre();
    EXPECT_EQ(view.cursor, view.Centre());
}

TEST_F(CursorRig, TheReadOutShowsRangeAndPositionAtMostEveryFifteenHundredths) {
    cursor.PlotCur();
    EXPECT_EQ(Row(1), " Rng  32 Nmiles");
    EXPECT_EQ(Row(2), " Lat  45 00.00N");
    EXPECT_EQ(Row(3), " Lon 122 00.00W");
    EXPECT_EQ(run.cursor_position, "4500.00N/12200.00W");
    EXPECT_EQ(screen.PointAt({123, 20}), platform::LightRed);   // the box's right edge
    now_s += 0.1f;
    cursor.Shifted('8');
    EXPECT_EQ(run.cursor_position, "4503.84N/12200.00W");      // the text follows at once
    EXPECT_EQ(Row(2), " Lat  45 00.00N");                      // the read-out waits
    EXPECT_TRUE(cursor.ReadoutStale());
    now_s += 0.1f;
    cursor.IdleRedraw();
    EXPECT_EQ(Row(2), " Lat  45 03.84N");
    EXPECT_FALSE(cursor.ReadoutStale());
}

TEST_F(CursorRig, TheGridReferenceRowAppearsOverBritainOnly) {
    station::map::SetView(view, 51.5f, 0.1f, 32);
    projection.Update(view);
    cursor.ToCentre();
    EXPECT_EQ(Row(4).substr(0, 7), " NGR TQ");
    EXPECT_EQ(screen.PointAt({123, 50}), platform::LightCyan);
    now_s += 1;
    cursor.MoveTo({39, 76.5f});
    EXPECT_EQ(Row(4), "");
    EXPECT_EQ(screen.PointAt({123, 30}), platform::LightRed);
}

TEST_F(CursorRig, MetricUnitsShowKilometres) {
    settings.kilometres = station::On;
    station::map::SetView(view, 45, 122, 2);
    projection.Update(view);
    cursor.ToCentre();
    EXPECT_EQ(Row(1), " Rng   4 Kmetrs");
}

TEST_F(CursorRig, OnScreenHelpPagesByThreeAndWrapsRound) {
    cursor.ShowHelp();
    EXPECT_EQ(Row(1), " ON SCREEN HELP");
    EXPECT_EQ(Row(3), " arrows to see");
    cursor.Arrow(scan::Up);                          // from the first window to the last
    EXPECT_EQ(cursor.HelpIndex(), 34);
    EXPECT_EQ(Row(3), "+- selects next");
    EXPECT_EQ(view.cursor, view.Centre());           // Up paged, the cursor stayed
    cursor.Arrow(scan::Down);
    EXPECT_EQ(cursor.HelpIndex(), 1);
    cursor.Arrow(scan::Down);
    EXPECT_EQ(Row(1), " A ALL BCNS/DX");
    cursor.CloseHelp();
    now_s += 1;
    cursor.PlotCur();
    EXPECT_EQ(Row(1), " Rng  32 Nmiles");
}

TEST_F(CursorRig, NothingIsDrawnOnTheTextScreen) {
    run.text_screen = true;
    std::vector<uint8_t> const before = Pixels();
    cursor.PlotCur();
    EXPECT_EQ(Pixels(), before);
}

TEST_F(CursorRig, ThePerspectiveViewTakesTheImageBackWhereItWasPut) {
    view.perspective = true;
    projection.Update(view);
    DrawMap();
    std::vector<uint8_t> const before = Pixels();
    now_s += 1;
    cursor.Shifted('2');
    ASSERT_TRUE(cursor.DrawnAt());
    EXPECT_NE(*cursor.DrawnAt(), cursor.ScreenAt());   // the transformed point
    view.cursor = {46.5f, 122};
    cursor.PlotCur();                                  // off the map: only taken back
    std::vector<uint8_t> after = Pixels();
    // Apart from the read-out in the corner the picture is as before.
    for (int y = 0; y < 4 * 14 + 1; ++y)
        for (int x = 0; x < 160; ++x) after[size_t(y) * 640 + x] = before[size_t(y) * 640 + x];
    EXPECT_EQ(after, before);
}

}  // namespace

namespace {

using station::cursor::PointerAction;

TEST(MouseAction, LeftClickHooksUnlessItPickedAZoomStep) {
    EXPECT_EQ(station::cursor::MouseAction(1, false, false), PointerAction::Hook);
    EXPECT_EQ(station::cursor::MouseAction(1, false, true), PointerAction::Hook);
    EXPECT_EQ(station::cursor::MouseAction(1, true, false), PointerAction::BackToCentre);
    EXPECT_EQ(station::cursor::MouseAction(2, false, false), PointerAction::Nothing);   // the zoom bar opens
    EXPECT_EQ(station::cursor::MouseAction(0, false, true), PointerAction::Redraw);
    EXPECT_EQ(station::cursor::MouseAction(0, false, false), PointerAction::Nothing);
}

}  // namespace
