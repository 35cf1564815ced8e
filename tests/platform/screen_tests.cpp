#include "platform/screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr double Pi = 3.14159265358979323846;

// ---- Primitives, each drawn on a fresh screen and read back as text ----

struct DrawCase {
    std::string_view name;
    void (*draw)(Screen&);
    Point from, to;                              // the region compared
    std::string_view dump;
};

DrawCase const DrawCases[] = {
    {"PatternLine", [](Screen& s) { s.Line({0, 0}, {9, 0}, Yellow, 0xCCCC); },
     {0, 0}, {9, 0}, "EE..EE..EE\n"},
    {"PatternRepeatsEvery16", [](Screen& s) { s.Line({0, 0}, {19, 0}, White, 0xFF00); },
     {0, 0}, {19, 0}, "FFFFFFFF........FFFF\n"},
    {"PatternStartsAtFirstPoint", [](Screen& s) { s.Line({9, 0}, {0, 0}, White, 0xE000); },
     {0, 0}, {9, 0}, ".......FFF\n"},
    {"ClippedLineKeepsPatternPhase", [](Screen& s) { s.Line({-3, 0}, {9, 0}, White, 0xF000); },
     {0, 0}, {9, 0}, "F.........\n"},
    {"ShallowLine", [](Screen& s) { s.Line({0, 0}, {6, 2}, Red); },
     {0, 0}, {6, 2}, "44.....\n..444..\n.....44\n"},
    {"SteepLine", [](Screen& s) { s.Line({1, 0}, {0, 3}, Red); },
     {0, 0}, {1, 3}, ".4\n.4\n4.\n4.\n"},
    {"Box", [](Screen& s) { s.Box({2, 1}, {5, 3}, Yellow); },
     {0, 0}, {7, 4}, "........\n..EEEE..\n..E..E..\n..EEEE..\n........\n"},
    // The dots run on round the corners: right along the top, down, back, up.
    {"PatternBoxRunsRound", [](Screen& s) { s.Box({0, 0}, {3, 2}, White, 0xAAAA); },
     {0, 0}, {3, 2}, "F.F.\n...F\nF.F.\n"},
    {"FilledBox", [](Screen& s) { s.FilledBox({3, 2}, {1, 1}, Green); },
     {0, 0}, {4, 3}, ".....\n.222.\n.222.\n.....\n"},
    // The cursor shape: radius 4 with the default aspect fills a 9 x 7 block.
    {"CircleDefaultAspect", [](Screen& s) { s.Circle({4, 3}, 4, Yellow); },
     {0, 0}, {9, 7},
     "..EEEEE...\n.E.....E..\nE.......E.\nE.......E.\nE.......E.\n.E.....E..\n..EEEEE...\n..........\n"},
    // Aspect above 1: the radius is the vertical one and the circle stands tall.
    {"CircleTallAspect", [](Screen& s) { s.Circle({2, 4}, 4, White, {}, {}, 2.0); },
     {0, 0}, {4, 8},
     "..F..\n.F.F.\nF...F\nF...F\nF...F\nF...F\nF...F\n.F.F.\n..F..\n"},
    {"CircleFlatAspectIsALine", [](Screen& s) { s.Circle({3, 1}, 3, White, {}, {}, 0.0); },
     {0, 0}, {6, 2}, ".......\nFFFFFFF\n.......\n"},
    // Negative angles draw the radius lines to both ends of the quarter arc.
    {"ArcWithRadiusLines", [](Screen& s) { s.Circle({0, 4}, 4, Cyan, -0.0001, -Pi / 2, 1.0); },
     {0, 0}, {5, 5}, "33....\n3.33..\n3..3..\n3...3.\n33333.\n......\n"},
    {"ArcWithoutRadiusLines", [](Screen& s) { s.Circle({0, 4}, 4, Cyan, 0.0, Pi / 2, 1.0); },
     {0, 0}, {5, 5}, "33....\n..33..\n...3..\n....3.\n....3.\n......\n"},
    {"PaintStopsAtBorder",
     [](Screen& s) {
         s.Box({1, 1}, {5, 4}, Red);
         s.Paint({3, 2}, Yellow, Red);
     },
     {0, 0}, {6, 5}, ".......\n.44444.\n.4EEE4.\n.4EEE4.\n.44444.\n.......\n"},
    {"PaintLeaksThroughGap",
     [](Screen& s) {
         s.Box({1, 1}, {5, 4}, Red);
         s.PSet({5, 2}, Black);
         s.Paint({3, 2}, Yellow, Red);
     },
     {0, 0}, {6, 5}, "EEEEEEE\nE44444E\nE4EEEEE\nE4EEE4E\nE44444E\nEEEEEEE\n"},
    // Pixels already in the fill colour do not stop the fill; only the border does.
    {"PaintCrossesFillColour",
     [](Screen& s) {
         s.Box({0, 0}, {6, 2}, Red);
         s.PSet({3, 1}, Yellow);
         s.Paint({1, 1}, Yellow, Red);
     },
     {0, 0}, {6, 2}, "4444444\n4EEEEE4\n4444444\n"},
    // Diagonal gaps do not let a fill through: it spreads to four neighbours only.
    {"PaintFourConnected",
     [](Screen& s) {
         s.Circle({4, 3}, 4, Yellow);
         s.Paint({4, 3}, Blue, Yellow);
     },
     {0, 0}, {9, 7},
     "..EEEEE...\n.E11111E..\nE1111111E.\nE1111111E.\nE1111111E.\n.E11111E..\n..EEEEE...\n..........\n"},
    {"StrokeMovesAndPrefixes",
     [](Screen& s) {
         s.MoveTo({1, 1});
         s.Draw("C14 R3 ND2 BR2 E1 nu1 G");
     },
     {0, 0}, {7, 4}, ".......E\n.EEEE.E.\n....E...\n....E...\n........\n"},
    {"StrokeRelativeAndAbsoluteM",
     [](Screen& s) {
         s.MoveTo({2, 2});
         s.Draw("c12 bm+2,-2 m-2,+2 bm6,0 m6,4");
     },
     {0, 0}, {6, 4}, "....C.C\n...C..C\n..C...C\n......C\n......C\n"},
    {"StrokeColourChange",
     [](Screen& s) {
         s.MoveTo({0, 0});
         s.Draw("c1 r2 c2 r2 c3 d2");
     },
     {0, 0}, {4, 2}, "11223\n....3\n....3\n"},
    // TA-90 turns an upward stroke clockwise to point east; TA90 turns east to north.
    {"StrokeRotation",
     [](Screen& s) {
         s.MoveTo({0, 3});
         s.Draw("C15 TA-90 U3 TA90 BM0,3 R3 TA0");
     },
     {0, 0}, {3, 3}, "F...\nF...\nF...\nFFFF\n"},
    {"StrokeOverlayLetterA",
     [](Screen& s) {
         s.Clear(White);
         s.MoveTo({4, 3});
         s.Draw("c0bm-3,+2u3e2f2d3bm-4,-2c0r3");
     },
     {0, 0}, {6, 5}, "FFF.FFF\nFF.F.FF\nF.FFF.F\nF.....F\nF.FFF.F\nF.FFF.F\n"},
    {"MalformedStrokesIgnored",
     [](Screen& s) {
         s.MoveTo({0, 0});
         s.Draw("c2 ?? M M+ M1 M1,;T TX C; TA =x; ~R1 @");
     },
     {0, 0}, {2, 0}, "22.\n"},
    {"FarOffLineClipped", [](Screen& s) { s.Line({-1000000000, 2}, {1000000000, 2}, White); },
     {0, 1}, {5, 3}, "......\nFFFFFF\n......\n"},
    {"ExtremeDiagonalExact", [](Screen& s) { s.Line({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, White); },
     {0, 0}, {3, 3}, "F...\n.F..\n..F.\n...F\n"},
    {"FarOffBoxEdgesClipped", [](Screen& s) { s.Box({-5, -5}, {2, 2}, White); },
     {0, 0}, {3, 3}, "..F.\n..F.\nFFF.\n....\n"},
};

void PrintTo(DrawCase const& c, std::ostream* os) { *os << c.name; }

class Primitives : public testing::TestWithParam<DrawCase> {};

TEST_P(Primitives, DrawExactPixels) {
    Screen screen;
    GetParam().draw(screen);
    EXPECT_EQ(screen.Dump(GetParam().from, GetParam().to), GetParam().dump);
}

INSTANTIATE_TEST_SUITE_P(Screen, Primitives, testing::ValuesIn(DrawCases),
                         [](auto const& info) { return std::string(info.param.name); });

// ---- Discarded drawing: nothing reaches the page, the rest of the state goes on ----

// Every case leaves the same current point and draw colour as drawing it does.
TEST_P(Primitives, DiscardedDrawingKeepsTheGraphicsState) {
    Screen kept, discarded;
    discarded.SetDrawing(Drawing::Discarded);
    GetParam().draw(kept);
    GetParam().draw(discarded);
    EXPECT_EQ(discarded.Current(), kept.Current());
    EXPECT_EQ(discarded.DrawColour(), kept.DrawColour());
}

TEST(Discarded, EveryDrawingPrimitiveLeavesThePageAlone) {
    Screen screen;
    screen.Print(2, 1, "HELLO", Yellow, Blue);
    screen.Line({0, 40}, {60, 60}, Red);
    size_t const size = size_t(Screen::Width) * size_t(screen.Height());
    std::vector<uint8_t> const pixels(screen.Pixels(0), screen.Pixels(0) + size);
    std::string const text = screen.DumpText();

    screen.SetDrawing(Drawing::Discarded);
    screen.PSet({2, 16}, Red);
    screen.Line({0, 14}, {60, 27}, Red, 0xF0F0);
    screen.Box({3, 16}, {30, 40}, Cyan);
    screen.BoxCells(2, 2, 1, 5, LightGreen);
    screen.FilledBox({0, 0}, {100, 100}, Brown);
    screen.Circle({20, 20}, 12, White, -0.5, 2.0);
    screen.Paint({300, 300}, Magenta, Yellow);
    screen.Draw("BM0,15 C12 R40 D8 L20 P6,12");
    screen.PutXor({4, 12}, Block{16, 14, std::vector<uint8_t>(16 * 14, Magenta)});
    screen.Print(2, 1, "WORLD");
    EXPECT_EQ(std::memcmp(screen.Pixels(0), pixels.data(), size), 0);
    EXPECT_EQ(screen.DumpText(), text);

    screen.SetDrawing(Drawing::Kept);
    screen.Print(2, 3, "xy");
    EXPECT_EQ(screen.TextRow(2).substr(0, 5), "HExyO");
}

// ---- Lines against their definition ----

// The screen as a model draws it: pixel i of a line lies i steps along the longer axis
// and round((i * short) / long) steps along the shorter one (halves away from the
// first point), put where it falls on the screen when the pattern bit for
// (phase + i) is set. Only the major coordinates on the screen are visited, so far-off
// lines cost no more than short ones.
void ModelLine(std::vector<uint8_t>& pixels, int height, Point p0, Point p1, uint8_t ink, uint16_t pattern,
               int64_t phase = 0, bool skip_last = false) {
    int64_t const dx = int64_t(p1.x) - p0.x, dy = int64_t(p1.y) - p0.y;
    bool const x_major = std::llabs(dx) >= std::llabs(dy);
    int64_t const na = std::llabs(x_major ? dx : dy), nb = std::llabs(x_major ? dy : dx);
    int64_t const a0 = x_major ? p0.x : p0.y, b0 = x_major ? p0.y : p0.x;
    int64_t const sa = (x_major ? dx : dy) < 0 ? -1 : 1, sb = (x_major ? dy : dx) < 0 ? -1 : 1;
    int64_t const a_size = x_major ? Screen::Width : height, b_size = x_major ? height : Screen::Width;
    for (int64_t a = 0; a < a_size; ++a) {
        int64_t const i = (a - a0) * sa;
        if (i < 0 || i > (skip_last ? na - 1 : na)) continue;
        int64_t const q = na ? int64_t((__int128(2) * i * nb + na) / (__int128(2) * na)) : 0;
        int64_t const b = b0 + sb * q;
        if (b < 0 || b >= b_size) continue;
        if (!((pattern >> (15 - (phase + i) % 16)) & 1)) continue;
        pixels[size_t(x_major ? b * Screen::Width + a : a * Screen::Width + b)] = ink;
    }
}

// A screen and its model side by side: each line is drawn on both, compared over the
// whole page, then drawn again in black on both so the next starts from a blank page.
struct LineCheck {
    Screen screen;
    std::vector<uint8_t> model = std::vector<uint8_t>(size_t(Screen::Width) * Screen::MaxHeight, Black);

    explicit LineCheck(ScreenMode mode) { screen.SetMode(mode); }
    // The first pixel where the screen's page differs from the model ("" when none does).
    std::string Difference() const {
        uint8_t const* got = screen.Pixels(0);
        if (std::memcmp(got, model.data(), model.size()) == 0) return {};
        auto const [g, w] = std::mismatch(got, got + model.size(), model.begin());
        size_t const i = size_t(g - got);
        std::string at = "(" + std::to_string(i % Screen::Width) + "," + std::to_string(i / Screen::Width) + ")";
        return at.append(" is ").append(std::to_string(*g)).append(", not ").append(std::to_string(*w));
    }
    std::string Line(Point a, Point b, uint8_t colour, uint16_t pattern) {
        screen.Line(a, b, colour, pattern);
        ModelLine(model, screen.Height(), a, b, colour, pattern);
        std::string difference = Difference();
        screen.Line(a, b, Black, pattern);
        ModelLine(model, screen.Height(), a, b, Black, pattern);
        return difference;
    }
};
std::string Ends(Point a, Point b) {
    return std::string("line (").append(std::to_string(a.x)).append(",").append(std::to_string(a.y))
        .append(")-(").append(std::to_string(b.x)).append(",").append(std::to_string(b.y)).append(")");
}

struct LineSweep {
    std::string_view name;
    ScreenMode mode;
};
LineSweep const LineSweeps[] = {{"Lines350", ScreenMode::Ega350}, {"Lines200", ScreenMode::Ega200}};
class LineModel : public testing::TestWithParam<LineSweep> {};

// Every pair of end points from a grid that lies on, just inside and just outside each
// edge, the middle and well off the screen: all eight directions, lines ending on
// the last column and row, crossing one edge or two, or passing the screen by.
TEST_P(LineModel, LongLinesMatchTheDefinitionEverywhere) {
    LineCheck check(GetParam().mode);
    int const h = check.screen.Height();
    int const xs[] = {-300, -1, 0, 317, 639, 640, 1000};
    int const ys[] = {-200, -1, 0, h / 2 - 1, h - 1, h, h + 250};
    std::vector<Point> ends;
    for (int x : xs)
        for (int y : ys) ends.push_back({x, y});
    for (uint16_t pattern : {uint16_t(0xFFFF), uint16_t(0x8421)})
        for (Point a : ends)
            for (Point b : ends) {
                ASSERT_EQ(check.Line(a, b, Yellow, pattern), "") << Ends(a, b) << " pattern " << pattern;
            }
}

// Short lines in every direction from points at the corners, on an edge and in the
// middle, up to just over 16 steps long.
TEST_P(LineModel, ShortLinesMatchTheDefinitionEverywhere) {
    LineCheck check(GetParam().mode);
    int const h = check.screen.Height();
    Point const centres[] = {{0, 0}, {639, h - 1}, {320, h / 2}, {2, h - 3}, {637, 1}};
    for (uint16_t pattern : {uint16_t(0xFFFF), uint16_t(0xF0F0)})
        for (Point c : centres)
            for (int dy = -18; dy <= 18; ++dy)
                for (int dx = -18; dx <= 18; ++dx) {
                    Point const end{c.x + dx, c.y + dy};
                    ASSERT_EQ(check.Line(c, end, LightCyan, pattern), "") << Ends(c, end) << " pattern " << pattern;
                }
}

// Ends far beyond the screen, where the visible part is found without walking the rest.
TEST_P(LineModel, FarOffLinesMatchTheDefinition) {
    LineCheck check(GetParam().mode);
    int const h = check.screen.Height();
    Point const far[] = {{-2000000, 5}, {2000000, -3}, {300, 1 << 30}, {-(1 << 29), -(1 << 30)},
                         {INT_MAX, 100}, {INT_MIN, INT_MAX}, {700000, 700001}, {-1000000, h + 999999}};
    Point const near[] = {{0, 0}, {639, h - 1}, {320, 100}, {-5, h / 2}};
    for (uint16_t pattern : {uint16_t(0xFFFF), uint16_t(0x00FF)})
        for (Point a : far)
            for (Point b : near)
                for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
                    ASSERT_EQ(check.Line(from, to, White, pattern), "") << Ends(from, to) << " pattern " << pattern;
                }
}
INSTANTIATE_TEST_SUITE_P(Screen, LineModel, testing::ValuesIn(LineSweeps),
                         [](auto const& info) { return std::string(info.param.name); });

// A box's pattern runs on round its corners: each side starts where the last left
// off, and each corner is drawn once, by the side that reaches it first.
TEST(Lines, PatternBoxesMatchFourSidesOfTheDefinition) {
    LineCheck check(ScreenMode::Ega350);
    struct Corners { Point a, b; };
    Corners const boxes[] = {{{10, 10}, {100, 40}}, {{100, 40}, {10, 10}}, {{-20, 300}, {40, 380}},
                             {{600, -7}, {660, 20}}, {{5, 5}, {30, 200}}};
    for (Corners box : boxes) {
        check.screen.Clear();
        std::fill(check.model.begin(), check.model.end(), Black);
        check.screen.Box(box.a, box.b, LightGreen, 0x8E31);
        Point const corner[] = {box.a, {box.b.x, box.a.y}, box.b, {box.a.x, box.b.y}, box.a};
        int64_t phase = 0;
        for (int side = 0; side < 4; ++side) {
            Point const from = corner[side], to = corner[side + 1];
            ModelLine(check.model, Screen::MaxHeight, from, to, LightGreen, 0x8E31, phase % 16, true);
            phase += std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
        }
        ASSERT_EQ(check.Difference(), "") << "box with corners " << Ends(box.a, box.b);
    }
}

// ---- Stroke state and the current point ----

TEST(Strokes, ColourAndRotationPersistBetweenCalls) {
    Screen screen;
    screen.MoveTo({0, 2});
    screen.Draw("C12 TA-90");
    screen.Draw("U2");
    EXPECT_EQ(screen.DrawColour(), LightRed);
    EXPECT_EQ(screen.Dump({0, 0}, {2, 2}), "...\n...\nCCC\n");
    EXPECT_EQ(screen.Current(), (Point{2, 2}));
}

TEST(Strokes, CurrentPointFollowsTheClassicStatements) {
    Screen screen;
    screen.PSet({7, 8}, White);
    EXPECT_EQ(screen.Current(), (Point{7, 8}));
    screen.Line({1, 1}, {20, 30}, White);
    EXPECT_EQ(screen.Current(), (Point{20, 30}));
    screen.Circle({100, 50}, 10, White);
    EXPECT_EQ(screen.Current(), (Point{100, 50}));
    screen.Draw("BR5 ND9 NM0,0");
    EXPECT_EQ(screen.Current(), (Point{105, 50}));
    screen.Clear();
    EXPECT_EQ(screen.Current(), (Point{320, 175}));
}

TEST(Strokes, HugeMovesStayBoundedAndFinish) {
    Screen screen;
    screen.MoveTo({10, 10});
    screen.Draw("U99999999999999 M+99999999999,-9 TA45 R2147483647 TA999999 L99999999999");
    EXPECT_LE(std::abs(screen.Current().x), 1 << 30);
    EXPECT_LE(std::abs(screen.Current().y), 1 << 30);
}

// ---- Blocks ----

TEST(Blocks, XorTwiceRestores) {
    Screen screen;
    screen.Circle({4, 3}, 4, Yellow);
    Block cursor = screen.GetBlock({0, 0}, {8, 6});
    ASSERT_EQ(cursor.width, 9);
    ASSERT_EQ(cursor.height, 7);
    screen.Clear();
    screen.FilledBox({10, 10}, {30, 20}, Blue);
    std::string before = screen.Dump({0, 0}, {40, 30});
    screen.PutXor({16, 12}, cursor);
    EXPECT_EQ(screen.PointAt({16 + 2, 12}), Yellow ^ Blue);
    EXPECT_NE(screen.Dump({0, 0}, {40, 30}), before);
    screen.PutXor({16, 12}, cursor);
    EXPECT_EQ(screen.Dump({0, 0}, {40, 30}), before);
}

TEST(Blocks, OffScreenPartsClipped) {
    Screen screen;
    screen.Clear(White);
    Block block = screen.GetBlock({-2, -2}, {1, 1});
    EXPECT_EQ(block.width, 4);
    EXPECT_EQ(block.pixels[0], Black);
    EXPECT_EQ(block.pixels[3 * 4 + 3], White);
    screen.PutXor({638, 348}, block);
    screen.PutXor({INT_MAX, INT_MIN}, block);
    EXPECT_EQ(screen.PointAt({638, 348}), White);   // the black corner of the block
    EXPECT_EQ(screen.PointAt({639, 349}), White);
    EXPECT_EQ(screen.Dump({638, 348}, {639, 349}), "FF\nFF\n");
    Block huge = screen.GetBlock({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX});
    EXPECT_EQ(huge.width, Screen::Width);
    EXPECT_EQ(huge.height, Screen::MaxHeight);
}

// ---- Text cells ----

TEST(Text, PrintFillsCellsAndDumpTextTrims) {
    Screen screen;
    screen.Print(1, 3, "HELLO  ", Yellow, Blue);
    screen.Print(3, 78, "ABCDEF");                // cut at column 80
    EXPECT_EQ(screen.Cell(1, 3).ch, 'H');
    EXPECT_EQ(screen.Cell(1, 3).fg, Yellow);
    EXPECT_EQ(screen.TextRow(3).substr(77), "ABC");
    std::string text = screen.DumpText();
    std::string expected = std::string("  HELLO\n\n").append(77, ' ').append("ABC\n").append(22, '\n');
    EXPECT_EQ(text, expected);
}

// Without a font the cell still reaches the grid and shows as a background block.
TEST(Text, CellsPaintedInBackgroundWithoutFont) {
    Screen screen;
    screen.Print(2, 2, "X", White, Red);
    std::string expected = "..........\n";
    for (int row = 0; row < 14; ++row) expected += ".44444444.\n";
    expected += "..........\n";
    EXPECT_EQ(screen.Dump({7, 13}, {16, 28}), expected);
    EXPECT_EQ(screen.Cell(2, 2).ch, 'X');
}

// Under a page's screen colours (dark grey on white), text asked for on black takes the
// white background, white text the dark grey; a coloured background keeps its colours.
// The other page keeps white on black, and a clear of the page brings it back.
TEST(Text, ScreenColoursStandInForWhiteOnBlack) {
    struct Case {
        uint8_t fg, bg, shown_fg, shown_bg;
    };
    Case const cases[] = {
        {White, Black, DarkGrey, White},
        {Yellow, Black, Yellow, White},
        {White, Blue, White, Blue},
        {Black, Yellow, Black, Yellow},
    };
    Screen screen;
    screen.SetPages(1, 1);
    screen.SetScreenColours(DarkGrey, White);
    for (Case const& c : cases) {
        screen.Print(2, 2, "X", c.fg, c.bg);
        EXPECT_EQ(screen.Cell(2, 2).fg, c.shown_fg) << int(c.fg) << " on " << int(c.bg);
        EXPECT_EQ(screen.PointAt({8, 14}), c.shown_bg) << int(c.fg) << " on " << int(c.bg);
    }
    screen.SetPages(0, 0);
    screen.Print(2, 2, "X");
    EXPECT_EQ(screen.Cell(2, 2).fg, White);
    EXPECT_EQ(screen.PointAt({8, 14}), Black);
    screen.SetPages(1, 1);
    screen.Clear();
    screen.Print(2, 2, "X");
    EXPECT_EQ(screen.Cell(2, 2).fg, White);
    EXPECT_EQ(screen.PointAt({8, 14}), Black);
}

TEST(Text, PrintOutsideTheGridIgnored) {
    Screen screen;
    screen.Print(0, 1, "A");
    screen.Print(26, 1, "A");
    screen.Print(INT_MAX, INT_MAX, "A");
    screen.Print(5, INT_MIN, "A");
    screen.Print(5, -1, "ABCD");                  // starts two columns off the left edge
    EXPECT_EQ(screen.TextRow(5).substr(0, 3), "CD ");
    EXPECT_EQ(screen.Cell(0, 0).ch, ' ');
    EXPECT_EQ(screen.TextRow(99), "");
}

// Each cell of text is its glyph's rows in the foreground on the background, the rows
// below a shorter font in the background, and nothing beside it changes: checked pixel
// by pixel for text running off the last column of the last row, in every layout.
struct TextLayout {
    std::string_view name;
    ScreenMode mode;
    int rows;
};
TextLayout const TextLayouts[] = {
    {"Rows25", ScreenMode::Ega350, 25},
    {"Rows43", ScreenMode::Ega350, 43},
    {"Lines200", ScreenMode::Ega200, 25},
    {"Mono", ScreenMode::Mono200, 25},
};
class TextPixels : public testing::TestWithParam<TextLayout> {};

TEST_P(TextPixels, LastColumnAndRowHoldExactGlyphs) {
    std::string const dir = DefaultFontDir;
    if (!std::filesystem::exists(dir + "/" + Font14Name) || !std::filesystem::exists(dir + "/" + Font8Name))
        GTEST_SKIP() << "console fonts are not installed";
    auto const font14 = Font::Load(dir + "/" + Font14Name), font8 = Font::Load(dir + "/" + Font8Name);
    Screen screen;
    screen.SetMode(GetParam().mode);
    ASSERT_TRUE(screen.SetTextRows(GetParam().rows));
    screen.SetFonts(font14, font8);
    screen.Clear(Magenta);
    int const h = screen.CellHeight(), rows = screen.TextRows();
    Font const& font = h == 14 ? *font14 : *font8;
    std::string const text = "Wg\xC9\xB1|";       // the last three fall off the screen
    screen.Print(rows, 79, text, LightRed, Blue);
    screen.Print(1, 80, "\xDB", Yellow, Green);
    bool const mono = GetParam().mode == ScreenMode::Mono200;
    auto ink = [mono](uint8_t c) { return mono && c ? uint8_t(White) : c; };
    struct Shown { int row, col; unsigned char ch; uint8_t fg, bg; };
    Shown const cells[] = {{rows, 79, 'W', LightRed, Blue}, {rows, 80, 'g', LightRed, Blue}, {1, 80, 0xDB, Yellow, Green}};
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < Screen::Width; ++x) {
            uint8_t want = ink(Magenta);
            for (Shown const& c : cells) {
                int const r = y - (c.row - 1) * h, k = x - (c.col - 1) * 8;
                if (r < 0 || r >= h || k < 0 || k >= 8) continue;
                bool const set = r < font.Height() && ((font.Row(c.ch, r) << k) & 0x80);
                want = ink(set ? c.fg : c.bg);
            }
            ASSERT_EQ(screen.PointAt({x, y}), want) << "pixel (" << x << "," << y << ")";
        }
    EXPECT_EQ(screen.TextRow(rows).substr(78), "Wg");
    EXPECT_EQ(screen.Cell(1, 80).ch, '\xDB');
}
INSTANTIATE_TEST_SUITE_P(Screen, TextPixels, testing::ValuesIn(TextLayouts),
                         [](auto const& info) { return std::string(info.param.name); });

struct RowCase {
    std::string_view name;
    ScreenMode mode;
    int rows;
    bool accepted;
    int cell_height;
};
RowCase const RowCases[] = {
    {"Ega350Rows25", ScreenMode::Ega350, 25, true, 14},
    {"Ega350Rows43", ScreenMode::Ega350, 43, true, 8},
    {"Ega200Rows25", ScreenMode::Ega200, 25, true, 8},
    {"Ega200Rows43Refused", ScreenMode::Ega200, 43, false, 8},
    {"Mono200Rows43Refused", ScreenMode::Mono200, 43, false, 8},
    {"Ega350Rows30Refused", ScreenMode::Ega350, 30, false, 14},
};
class TextRows : public testing::TestWithParam<RowCase> {};

TEST_P(TextRows, CellHeightFollowsRowsAndMode) {
    Screen screen;
    screen.SetMode(GetParam().mode);
    EXPECT_EQ(screen.SetTextRows(GetParam().rows), GetParam().accepted);
    EXPECT_EQ(screen.TextRows(), GetParam().accepted ? GetParam().rows : 25);
    EXPECT_EQ(screen.CellHeight(), GetParam().cell_height);
    int rows = screen.TextRows();
    screen.Print(rows, 80, "Z", White, White);   // the last cell fits the screen exactly
    EXPECT_EQ(screen.PointAt({639, rows * screen.CellHeight() - 1}), White);
    EXPECT_EQ(screen.DumpText().size(), size_t(rows) + 80);
}
INSTANTIATE_TEST_SUITE_P(Screen, TextRows, testing::ValuesIn(RowCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Text, FilledBoxBlanksCoveredCells) {
    Screen screen;
    screen.Print(2, 1, "ABCDEF");
    screen.FilledBox({8, 14}, {31, 27}, Black);    // columns 2 to 4 of row 2 whole
    screen.FilledBox({40, 14}, {46, 27}, Black);   // part of column 6 only
    EXPECT_EQ(screen.TextRow(2).substr(0, 6), "A   EF");
}

// Box lines round text cells lie in pixel rows the font leaves blank: the 14-pixel
// cells' first and last rows; with 8-pixel cells (glyphs in rows 0-6) the last row of
// the cell above and of the last cell, so boxes on adjacent rows share a line there.
struct CellBoxCase {
    std::string_view name;
    int rows;
    int top_y, bottom_y;                          // of a box round rows 3 and 4
};
CellBoxCase const CellBoxCases[] = {
    {"Rows25", 25, 28, 55},
    {"Rows43", 43, 15, 31},
};
class CellBoxes : public testing::TestWithParam<CellBoxCase> {};

TEST_P(CellBoxes, LinesLieInTheBlankPixelRows) {
    Screen screen;
    ASSERT_TRUE(screen.SetTextRows(GetParam().rows));
    int const h = screen.CellHeight();
    screen.BoxCells(3, 4, 1, 2, White);
    for (int y = h; y < 5 * h; ++y)
        EXPECT_EQ(screen.PointAt({4, y}), y == GetParam().top_y || y == GetParam().bottom_y ? White : Black)
            << "pixel row " << y;
    EXPECT_EQ(screen.PointAt({0, GetParam().top_y + 1}), White);   // the sides join the lines
    EXPECT_EQ(screen.PointAt({15, GetParam().bottom_y - 1}), White);
}
INSTANTIATE_TEST_SUITE_P(Screen, CellBoxes, testing::ValuesIn(CellBoxCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Text, CellBoxOnTheFirstRowKeepsItsGlyphsWhole) {
    Screen screen;
    ASSERT_TRUE(screen.SetTextRows(43));
    screen.BoxCells(1, 1, 1, 80, Yellow);
    EXPECT_EQ(screen.PointAt({4, 0}), Black);    // the screen's edge is its top
    EXPECT_EQ(screen.PointAt({4, 7}), Yellow);
}

// ---- Modes and pages ----

TEST(Pages, DrawPageAndShownPageAreSeparate) {
    Screen screen;
    screen.SetPages(1, 0);
    screen.Print(1, 1, "MAP");
    screen.PSet({0, 20}, Red);
    EXPECT_EQ(screen.DumpText().substr(0, 2), "\n\n");        // page 0 is shown
    EXPECT_EQ(screen.Pixels(0)[20 * Screen::Width], Black);
    EXPECT_EQ(screen.Pixels(1)[20 * Screen::Width], Red);
    screen.SetPages(0, 1);
    EXPECT_EQ(screen.DumpText().substr(0, 4), "MAP\n");
    screen.SetPages(2, 0);                                       // refused whole
    screen.SetPages(0, -1);
    EXPECT_EQ(screen.DrawPage(), 0);
    EXPECT_EQ(screen.ShownPage(), 1);
    screen.CopyPage(1, 0);
    EXPECT_EQ(screen.PointAt({0, 20}), Red);
    EXPECT_EQ(screen.Cell(1, 1).ch, 'M');
}

TEST(Pages, ModeChangeClearsAndResets) {
    Screen screen;
    screen.SetPages(1, 1);
    screen.Print(1, 1, "X");
    screen.SetMode(ScreenMode::Ega200);
    EXPECT_EQ(screen.Height(), 200);
    EXPECT_EQ(screen.DrawPage(), 0);
    EXPECT_EQ(screen.Pixels(1)[0], Black);
    EXPECT_EQ(screen.TextRow(1, 1), std::string(80, ' '));
    EXPECT_EQ(screen.Current(), (Point{320, 100}));
    screen.PSet({0, 199}, White);
    screen.PSet({0, 200}, White);                 // below this mode's screen
    EXPECT_EQ(screen.PointAt({0, 199}), White);
    EXPECT_EQ(screen.PointAt({0, 200}), Black);
}

TEST(Pages, MonoShowsEveryColourWhiteAndHasOnePage) {
    Screen screen;
    screen.SetMode(ScreenMode::Mono200);
    screen.Line({0, 0}, {2, 0}, Yellow);
    screen.PSet({1, 0}, 16);                      // colour numbers wrap at 16
    EXPECT_EQ(screen.Dump({0, 0}, {2, 0}), "F.F\n");
    screen.Box({1, 2}, {5, 4}, Red);
    screen.Paint({3, 3}, LightGreen, Yellow);     // any ink is the border's ink here
    EXPECT_EQ(screen.Dump({0, 1}, {6, 5}), ".......\n.FFFFF.\n.FFFFF.\n.FFFFF.\n.......\n");
    screen.SetPages(1, 1);
    EXPECT_EQ(screen.DrawPage(), 0);
}

TEST(Generation, CountsEveryChange) {
    Screen screen;
    uint64_t g = screen.Generation();
    screen.PSet({1, 1}, White);
    EXPECT_GT(screen.Generation(), g);
    g = screen.Generation();
    screen.Print(1, 1, "A");
    EXPECT_GT(screen.Generation(), g);
    g = screen.Generation();
    screen.SetPages(0, 1);
    EXPECT_GT(screen.Generation(), g);
    g = screen.Generation();
    (void)screen.Dump({0, 0}, {3, 3});
    (void)screen.DumpText();
    EXPECT_EQ(screen.Generation(), g);
}

// ---- Text painted late: the same pixels as text painted at once ----

// Each step returns what it read, so a read that misses text printed before it shows.
using Step = std::function<std::string(Screen&)>;
Step Does(std::function<void(Screen&)> f) {
    return [f](Screen& s) { f(s); return std::string(); };
}
Step Prints(int row, int col, std::string text, uint8_t fg, uint8_t bg) {
    return Does([=](Screen& s) { s.Print(row, col, text, fg, bg); });
}
std::string block_text(Block const& b) { return std::string(b.pixels.begin(), b.pixels.end()); }

struct LateTextCase {
    std::string_view name;
    std::vector<Step> steps;
};

std::vector<LateTextCase> LateTextCases() {
    Step const hello = Prints(2, 1, "HELLO", Yellow, Blue);
    Step const again = Prints(2, 3, "xy", LightRed, Green);
    return {
        {"LineOverText", {hello, Does([](Screen& s) { s.Line({0, 14}, {60, 27}, Red); }), again}},
        {"DashedBoxOverText", {hello, Does([](Screen& s) { s.Box({3, 16}, {30, 40}, Cyan, 0xF0F0); }), again}},
        {"FilledBoxOverPartOfText", {hello, Does([](Screen& s) { s.FilledBox({4, 10}, {21, 30}, Brown); }), again}},
        {"CellBoxRoundText", {hello, Does([](Screen& s) { s.BoxCells(2, 2, 1, 5, LightGreen); }), again}},
        {"CircleOverText", {hello, Does([](Screen& s) { s.Circle({20, 20}, 12, White); }), again}},
        {"PaintStopsAtGlyphs", {hello, Does([](Screen& s) { s.Paint({1, 15}, Magenta, Yellow); }), again}},
        {"StrokesOverText", {hello, Does([](Screen& s) { s.Draw("BM0,15 C12 R40 D8 L20 P6,12"); }), again}},
        {"PointsOverText", {hello, Does([](Screen& s) { s.PSet({2, 16}, Red); }), again}},
        {"ReadsAfterText",
         {hello, [](Screen& s) { return std::to_string(s.PointAt({1, 15})); },
          [](Screen& s) { return block_text(s.GetBlock({0, 14}, {39, 27})); },
          [](Screen& s) { return s.Dump({0, 14}, {39, 27}); }}},
        {"XorOverText",
         {hello, Does([](Screen& s) { s.PutXor({4, 12}, s.GetBlock({0, 14}, {15, 27})); }), again}},
        {"XorOfAHeldBlockOverText",
         {hello, Does([](Screen& s) { s.PutXor({4, 12}, Block{16, 14, std::vector<uint8_t>(16 * 14, Magenta)}); }),
          again}},
        {"TextUnderTextReplaced", {Prints(2, 1, "ABCD", White, Red), Prints(2, 2, "z", Black, Yellow)}},
        {"CopyPageCarriesText",
         {hello, Does([](Screen& s) { s.SetPages(1, 0); }), Prints(5, 1, "ONE", Green, Black),
          Does([](Screen& s) { s.CopyPage(0, 1); }), Prints(3, 1, "TWO", Cyan, Black),
          Does([](Screen& s) { s.CopyPage(1, 0); })}},
        {"ClearDropsText", {hello, Does([](Screen& s) { s.Clear(Blue); }), again}},
        {"ScreenColoursTakeEffectLater",
         {Prints(1, 1, "OLD", White, Black), Does([](Screen& s) { s.SetScreenColours(Yellow, Red); }),
          Prints(1, 5, "NEW", White, Black)}},
        {"FontsChangeAfterText",
         {hello, Does([](Screen& s) { s.SetFonts(nullptr, nullptr); }), again}},
        {"RowsChangeAfterText", {hello, Does([](Screen& s) { s.SetTextRows(43); }), again}},
        {"ModeChangeAfterText", {hello, Does([](Screen& s) { s.SetMode(ScreenMode::Mono200); }), again}},
    };
}

void PrintTo(LateTextCase const& c, std::ostream* os) { *os << c.name; }
class LateText : public testing::TestWithParam<LateTextCase> {};

TEST_P(LateText, SamePixelsAsTextPaintedAtOnce) {
    std::string const dir = DefaultFontDir;
    std::shared_ptr<Font const> font14, font8;   // without fonts the cells are still painted
    if (std::filesystem::exists(dir + "/" + Font14Name) && std::filesystem::exists(dir + "/" + Font8Name)) {
        font14 = Font::Load(dir + "/" + Font14Name);
        font8 = Font::Load(dir + "/" + Font8Name);
    }
    Screen late, eager;
    late.SetFonts(font14, font8);
    eager.SetFonts(font14, font8);
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        Step const& step = GetParam().steps[i];
        std::string const read = step(late), wanted = step(eager);
        EXPECT_EQ(read, wanted) << "step " << i;
        eager.FlushText(0);
        eager.FlushText(1);
    }
    size_t const size = size_t(Screen::Width) * size_t(eager.Height());
    for (int page = 0; page < Screen::Pages; ++page) {
        EXPECT_EQ(std::memcmp(late.Pixels(page), eager.Pixels(page), size), 0) << "page " << page;
        for (int row = 1; row <= eager.TextRows(); ++row) EXPECT_EQ(late.TextRow(row, page), eager.TextRow(row, page));
    }
}
INSTANTIATE_TEST_SUITE_P(Screen, LateText, testing::ValuesIn(LateTextCases()),
                         [](auto const& info) { return std::string(info.param.name); });

// ---- Absurd input: everything ends, nothing lands outside the buffers ----

TEST(Robustness, AbsurdArgumentsNeverHangOrCrash) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    Screen screen;
    screen.Line({INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, White, 0x1234);
    screen.Box({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, White, 0xF0F0);
    screen.FilledBox({INT_MIN, INT_MIN}, {INT_MAX, -1}, White);
    screen.Circle({320, 175}, nan, White);
    screen.Circle({320, 175}, 50, White, nan, nan, nan);
    screen.Circle({320, 175}, inf, White, -inf, inf, inf);
    screen.Circle({INT_MAX, INT_MIN}, 1e300, White, -1e300, -7.0, 1e-300);
    screen.Circle({320, 175}, 1e9, White, {}, {}, 1e-9);
    screen.Circle({0, 0}, -5, White);
    screen.Paint({INT_MAX, 0}, White, Red);
    screen.Paint({320, 100}, Red, Red);
    screen.Paint({320, 100}, Blue, Red);
    screen.MoveTo({INT_MAX, INT_MIN});
    screen.Draw("R10 M+2147483647,+2147483647 TA-2147483648 E99999999999 P1,2 PX P");
    screen.Draw(std::string(1000, 'N') + std::string(1000, 'B') + "M-,-");
    screen.Print(INT_MIN, INT_MIN, std::string(300, 'x'));
    Block bad;
    bad.width = 1000;
    bad.height = 1000;
    screen.PutXor({0, 0}, bad);                   // pixels missing: ignored
    EXPECT_EQ(screen.Dump({INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}), ".\n");
    // The far-off circle of huge radius still draws only what falls on the screen.
    Screen ring;
    ring.Circle({320, 175 + 1000000}, 1000000, White, {}, {}, 1.0);
    EXPECT_EQ(ring.PointAt({320, 175}), White);
}

}  // namespace
}  // namespace platform
