/*
 * The symbol chart is drawn on an in-memory screen and checked in several ways. One test compares
 * it pixel by pixel with a stored picture and needs the console font for that; the others read
 * back text, corner points and a pixel dump without loading fonts. The chart's layout arithmetic
 * is checked separately through ChartPosition, which needs no screen.
 */
#include "station/symbols/symbol_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/font.h"
#include "platform/png.h"
#include "platform/screen.h"

namespace station::symbols {
namespace {

std::string const Golden = std::string(TEST_DATA_DIR) + "/symbol_sheet.png";

std::shared_ptr<platform::Font const> LoadFont(char const* name) {
    std::string const path = std::string(platform::DefaultFontDir).append("/").append(name);
    // A missing font file gives null instead of a load error, which lets the caller skip the test
    // on a machine without the fonts.
    return std::filesystem::exists(path) ? platform::Font::Load(path) : nullptr;
}

// The chart as a person looked at it: every symbol with its character, checked against
// the descriptions of the symbol set. A change on purpose is written back with
// UPDATE_GOLDEN=1 and looked at again.
TEST(SymbolScreen, MatchesTheGoldenSheet) {
    auto font14 = LoadFont(platform::Font14Name);
    if (!font14) GTEST_SKIP() << "no console font in " << platform::DefaultFontDir;
    platform::Screen screen;
    screen.SetFonts(font14, LoadFont(platform::Font8Name));
    SymbolScreen(SymbolCanvas{screen});

    // Setting the variable to any value, even 0, rewrites the picture. The test then ends as
    // skipped, so such a run does not count as a match.
    if (std::getenv("UPDATE_GOLDEN")) {
        platform::WritePng(screen, Golden);
        GTEST_SKIP() << "wrote " << Golden;
    }
    int width = 0, height = 0;
    std::string golden;
    ASSERT_TRUE(platform::ReadPngIndices(Golden, width, height, golden)) << Golden;
    // Both sizes must agree before the loop, because one index runs through both pixel buffers.
    ASSERT_EQ(width, platform::Screen::Width);
    ASSERT_EQ(height, screen.Height());
    uint8_t const* pixels = screen.Pixels(0);
    int differing = 0;
    std::string first;
    for (int i = 0; i < width * height; ++i) {
        // The cast matters where char is signed: a byte above 127 would otherwise compare as a
        // negative number.
        if (uint8_t(golden[size_t(i)]) == pixels[i]) continue;
        // Each difference is counted but just the first five are listed. At a width of 640, i =
        // 700 is reported as (60,1).
        if (differing++ < 5)
            first += " (" + std::to_string(i % width) + "," + std::to_string(i / width) + ")";
    }
    EXPECT_EQ(differing, 0) << "pixels differ from " << Golden << "; first at" << first;
}

TEST(SymbolScreen, TitleAndFrame) {
    platform::Screen screen;
    SymbolScreen(SymbolCanvas{screen});
    EXPECT_EQ(screen.TextRow(1).substr(0, 15), "ASCII ORDER OF ");
    EXPECT_EQ(screen.TextRow(2).substr(0, 15), "VORN  SYMBOLS: ");
    for (platform::Point corner : {platform::Point{0, 0}, {639, 0}, {0, 349}, {639, 349}})
        EXPECT_EQ(screen.PointAt(corner), platform::White);
}

TEST(SymbolScreen, ShowsEverySymbolWhateverTheMapSwitches) {
    platform::Screen plain, switched;
    SymbolScreen(SymbolCanvas{plain});
    SymbolCanvas canvas{switched};
    canvas.tint = true;
    canvas.weather_dots = true;
    SymbolScreen(canvas);
    // The two switches are set on one canvas alone, so equal dumps of the full 640 by 350 area
    // show that the chart ignores them.
    EXPECT_EQ(plain.Dump({0, 0}, {639, 349}), switched.Dump({0, 0}, {639, 349}));
}

// Twelve to a row, 50 pixels apart and 3 lower each; the first row starts at code 30.
TEST(SymbolScreen, ChartPositions) {
    // Code 33 is column 3 of row 0: x = 35 + 3 * 50 = 185 and y = 14 + 3 * 3 = 23. Code 42 opens
    // row 1, 36 pixels further down.
    EXPECT_EQ(ChartPosition(33, 1), (platform::Point{185, 23}));
    EXPECT_EQ(ChartPosition(42, 1), (platform::Point{35, 50}));
    EXPECT_EQ(ChartPosition(125, 1), (platform::Point{585, 299}));
    // The factor scales the height alone: 299 * 0.5714286 is about 170.9, which rounds to 171,
    // while x stays at 585.
    EXPECT_EQ(ChartPosition(125, 0.5714286f), (platform::Point{585, 171}));
}

}  // namespace
}  // namespace station::symbols
