#include "station/symbols/draw_symbol.h"

#include <gtest/gtest.h>

#include <string>

#include "station/symbols/symbol_set.h"

namespace station::symbols {
namespace {

using platform::Point;
using platform::Screen;

int LitPixels(Screen const& screen) {
    int n = 0;
    uint8_t const* p = screen.Pixels(screen.DrawPage());
    for (int i = 0; i < Screen::Width * screen.Height(); ++i) n += p[i] != 0;
    return n;
}

// Lit pixels farther than reach from the point in either direction.
int LitBeyond(Screen const& screen, Point at, int reach) {
    int n = 0;
    uint8_t const* p = screen.Pixels(screen.DrawPage());
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < Screen::Width; ++x)
            if (p[y * Screen::Width + x] && (std::abs(x - at.x) > reach || std::abs(y - at.y) > reach)) ++n;
    return n;
}

TEST(DrawSymbol, NumberedBoxHoldsABoldBlackDigit) {
    Screen screen;
    DrawSymbol(SymbolCanvas{screen}, '5', 0, 0, {20, 20}, platform::Yellow);
    EXPECT_EQ(screen.Dump({15, 15}, {26, 24}),
              "............\n"
              ".EEEEEEEEEE.\n"
              ".E.......EE.\n"
              ".E..EEEEEEE.\n"
              ".E......EEE.\n"
              ".EEEEEE..EE.\n"
              ".E..EEE..EE.\n"
              ".EE.....EEE.\n"
              ".EEEEEEEEEE.\n"
              "............\n");
}

TEST(DrawSymbol, LetteredCircleHoldsABoldBlackLetter) {
    Screen screen;
    DrawSymbol(SymbolCanvas{screen}, 'H', 0, 0, {20, 20}, platform::LightGreen);
    EXPECT_EQ(screen.Dump({14, 15}, {26, 25}),
              ".............\n"
              ".....AAA.....\n"
              ".....AA..A...\n"
              "..A..AA..AA..\n"
              ".AA......AAA.\n"
              ".AA..AA..AAA.\n"
              ".AA..AA..AAA.\n"
              "..A..AA..AA..\n"
              "...AAAAAAA...\n"
              ".....AAA.....\n"
              ".............\n");
}

// With the weather dots on, the letters and the precipitation and visibility symbols
// are single dots; "A" is one of them because the lettered circles are off.
TEST(DrawSymbol, WeatherDotsLeaveOnlyTheDot) {
    for (char symbol : std::string_view("ABJ\"TD*IGHESF")) {
        Screen screen;
        SymbolCanvas canvas{screen};
        canvas.weather_dots = true;
        DrawSymbol(canvas, symbol, 0, 0, {50, 50}, platform::LightBlue);
        EXPECT_EQ(LitPixels(screen), 1) << symbol;
        EXPECT_EQ(screen.PointAt({50, 50}), platform::LightBlue) << symbol;
    }
    Screen screen;
    DrawSymbol(SymbolCanvas{screen}, 'A', 0, 0, {50, 50}, platform::LightBlue);
    EXPECT_GT(LitPixels(screen), 20);
}

TEST(DrawSymbol, UnknownSymbolIsTheDotAlone) {
    for (char symbol : {'~', '`', '|', '\x01', '\x7F'}) {
        Screen screen;
        DrawSymbol(SymbolCanvas{screen}, symbol, 0, 0, {50, 50}, platform::White);
        EXPECT_EQ(LitPixels(screen), 1) << int(symbol);
        EXPECT_EQ(screen.PointAt({50, 50}), platform::White);
    }
}

TEST(DrawSymbol, RotationCommandOfACourse) {
    EXPECT_EQ(RotationCommand(0), "TA0");
    EXPECT_EQ(RotationCommand(90), "TA-90");
    EXPECT_EQ(RotationCommand(359.5), "TA-360");
    EXPECT_EQ(RotationCommand(400), "TA0");
    EXPECT_EQ(RotationCommand(-10), "TA0");
}

// The jet is drawn nose up and turned clockwise by its course; the turn does not stay
// with the screen's stroke commands afterwards.
TEST(DrawSymbol, JetTurnsToItsCourse) {
    Screen north, east;
    DrawSymbol(SymbolCanvas{north}, '^', 0, 0, {100, 100}, platform::White);
    DrawSymbol(SymbolCanvas{east}, '^', 90, 10, {100, 100}, platform::White);
    EXPECT_EQ(north.PointAt({100, 91}), platform::White);   // nose
    EXPECT_EQ(north.PointAt({109, 100}), platform::Black);
    EXPECT_EQ(east.PointAt({109, 100}), platform::White);
    EXPECT_EQ(east.PointAt({100, 91}), platform::Black);
    // Its wings, 8 either side of a nose-up jet, lie north and south of an eastbound one.
    EXPECT_EQ(east.PointAt({97, 92}), platform::White);
    EXPECT_EQ(east.PointAt({97, 108}), platform::White);

    east.MoveTo({300, 300});
    east.Draw("U3");
    EXPECT_EQ(east.PointAt({300, 297}), platform::White);
}

TEST(DrawSymbol, AreaObjectRedFilledBox) {
    Screen screen;
    DrawSymbol(SymbolCanvas{screen}, 'l', 110, 90, {100, 100}, PackAreaColour(9, 4));
    EXPECT_EQ(screen.PointAt({100, 100}), platform::Red);
    EXPECT_EQ(screen.PointAt({105, 95}), platform::Red);
    EXPECT_EQ(screen.PointAt({110, 90}), platform::Red);
    EXPECT_EQ(LitPixels(screen), 11 * 11);
}

TEST(DrawSymbol, AreaObjectShapes) {
    struct Case {
        int type;
        Point lit, dark;
    };
    // Second point (120, 90) for a symbol at (100, 100).
    Case const cases[] = {
        {0, {120, 100}, {110, 100}},     // circle of radius 20 around the point
        {5, {110, 100}, {130, 100}},     // the same filled
        {1, {110, 95}, {110, 100}},      // line between the points
        {3, {80, 100}, {110, 98}},       // triangle mirrored across the point
        {8, {100, 97}, {125, 100}},      // the same filled
        {4, {120, 95}, {110, 95}},       // box outline
        {2, {100, 100}, {110, 95}},      // only the dot without a width
    };
    for (Case const& c : cases) {
        Screen screen;
        DrawSymbol(SymbolCanvas{screen}, 'l', 120, 90, {100, 100}, PackAreaColour(c.type, 2));
        EXPECT_EQ(screen.PointAt(c.lit), platform::Green) << "type " << c.type;
        EXPECT_EQ(screen.PointAt(c.dark), platform::Black) << "type " << c.type;
    }
}

TEST(DrawSymbol, AreaBandHasDashedEdges) {
    Screen screen;
    DrawSymbol(SymbolCanvas{screen}, 'l', 200, 100, {100, 100}, PackAreaColour(2, 6), 5);
    // A level band: edges 5 pixels above and below, dashed 8 on, 8 off.
    EXPECT_EQ(screen.Dump({100, 95}, {123, 95}), "........66666666........\n");
    EXPECT_EQ(screen.Dump({100, 105}, {123, 105}), "........66666666........\n");
    EXPECT_EQ(screen.PointAt({150, 100}), platform::Black);
}

TEST(DrawSymbol, TintOutlinesInRed) {
    Screen screen;
    SymbolCanvas canvas{screen};
    canvas.tint = true;
    DrawSymbol(canvas, '_', 0, 0, {100, 100}, platform::White);
    EXPECT_EQ(screen.PointAt({106, 100}), TintOutline);   // the circle
    EXPECT_EQ(screen.PointAt({103, 100}), platform::White);   // its fill
    // The dark trail keeps its colour.
    Screen trail;
    SymbolCanvas dark{trail};
    dark.tint = true;
    DrawSymbol(dark, '_', 0, 0, {100, 100}, platform::Blue);
    EXPECT_EQ(trail.PointAt({106, 100}), platform::Blue);
}

// Every symbol stays within the size of a symbol around its point, whatever its
// colour, the screen mode and the Tint colours: no fill ever runs out of its outline,
// also at the edges of the screen.
TEST(DrawSymbol, EverySymbolStaysAroundItsPoint) {
    for (auto mode : {platform::ScreenMode::Ega350, platform::ScreenMode::Ega200})
        for (bool tint : {false, true})
            for (int colour : {0, 1, 14})
                for (int code = 33; code <= 126; ++code) {
                    if (code == 'l') continue;
                    for (Point at : {Point{100, 100}, Point{0, 0}, Point{639, 100}, Point{320, 199}}) {
                        Screen screen;
                        screen.SetMode(mode);
                        SymbolCanvas canvas{screen, mode == platform::ScreenMode::Ega350 ? 1.0f : 0.5714286f, tint};
                        DrawSymbol(canvas, char(code), 45, 20, at, colour);
                        EXPECT_EQ(LitBeyond(screen, at, 16), 0)
                            << "symbol " << char(code) << " colour " << colour << " at " << at.x << "," << at.y;
                    }
                }
}

TEST(DrawSymbol, MapLabelSymbols) {
    Screen screen;
    DrawLabelSymbol(SymbolCanvas{screen}, '-', 0, {100, 100});
    EXPECT_EQ(screen.PointAt({101, 101}), platform::White);     // the filled house
    Screen area;
    DrawLabelSymbol(SymbolCanvas{area}, 'l', 3, {100, 100});
    EXPECT_EQ(LitPixels(area), 1);
}

TEST(DrawSymbol, NamesTheStepForTheErrorReport) {
    Screen screen;
    RunTrace trace;
    SymbolCanvas canvas{screen};
    canvas.trace = &trace;
    DrawSymbol(canvas, '>', 0, 0, {50, 50}, 12);
    EXPECT_EQ(trace.procedure, "Finished Draw Symbol");
}

}  // namespace
}  // namespace station::symbols
