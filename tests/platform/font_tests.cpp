/*
 * Checks that console font files load into glyph bitmaps a screen can draw, and that unreadable
 * ones are refused with a message giving path and reason. Two helpers compare glyphs through
 * Font::Row, where a byte is one row of eight pixels. The installed-font tests run once for each
 * table entry and skip when the file is absent; the others use small files under TEST_DATA_DIR.
 * One test carries a loaded font into a Screen and reads the drawn pixels back.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/screen.h"

namespace platform {
namespace {

std::string const Data = TEST_DATA_DIR;

bool Blank(Font const& font, unsigned char ch) {
    for (int row = 0; row < font.Height(); ++row)
        if (font.Row(ch, row)) return false;
    return true;
}

// Also detects the fallback: a character the font lacks compares equal to '?'.
bool SameGlyph(Font const& font, unsigned char a, unsigned char b) {
    for (int row = 0; row < font.Height(); ++row)
        if (font.Row(a, row) != font.Row(b, row)) return false;
    return true;
}

struct SystemFont {
    std::string_view name;
    char const* file;
    int height;
};
SystemFont const SystemFonts[] = {
    {"Cell14", Font14Name, 14},
    {"Cell8", Font8Name, 8},
};
class ConsoleFonts : public testing::TestWithParam<SystemFont> {};

// The console fonts are in their own order; the Unicode table puts the PC characters
// where the screen expects them.
TEST_P(ConsoleFonts, MapPcCharacters) {
    std::string path = std::string(DefaultFontDir).append("/").append(GetParam().file);
    // Which console fonts exist depends on the machine, so a missing file skips the case instead
    // of failing it.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    auto font = Font::Load(path);
    EXPECT_EQ(font->Height(), GetParam().height);
    for (unsigned char ch : {'A', 'z', '0', '?'}) EXPECT_FALSE(Blank(*font, ch)) << int(ch);
    // Positions in PC code page 437, all but 0xC9 and 0xC4 outside the box-corner and line shapes.
    unsigned char const box_corner = 0xC9, box_line = 0xC4, shade = 0xB1, degree = 0xF8;
    for (unsigned char ch : {box_corner, box_line, shade, degree}) {
        EXPECT_FALSE(Blank(*font, ch)) << int(ch);
        // Having pixels is not enough: an unmapped character would show the question mark, which
        // is not blank either.
        EXPECT_FALSE(SameGlyph(*font, ch, '?')) << int(ch);
    }
    EXPECT_FALSE(SameGlyph(*font, 'A', 'B'));
    EXPECT_TRUE(Blank(*font, ' '));
    // A horizontal box line is one full row (or two) across the glyph.
    bool full_row = false;
    for (int row = 0; row < font->Height(); ++row) full_row |= font->Row(box_line, row) == 0xFF;
    EXPECT_TRUE(full_row);
}
INSTANTIATE_TEST_SUITE_P(Font, ConsoleFonts, testing::ValuesIn(SystemFonts),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Font, PlainPsf2WithUnicodeTable) {
    auto font = Font::Load(Data + "/tiny.psfu");
    ASSERT_EQ(font->Height(), 8);
    // 0x18 is 00011000, the tip of the A; 0x7E in row 4 is 01111110, its crossbar. The pixel test
    // below shows the same rows as 111EE111 and 1EEEEEE1.
    EXPECT_EQ(font->Row('A', 0), 0x18);
    EXPECT_EQ(font->Row('A', 4), 0x7E);
    unsigned char const double_line = 0xCD;
    EXPECT_EQ(font->Row(double_line, 2), 0xFF);
    EXPECT_EQ(font->Row(double_line, 4), 0xFF);
    EXPECT_EQ(font->Row('?', 0), 0x3C);
    // Characters the font lacks show the question mark, and so does the combining
    // sequence that only the table's sequence part names.
    EXPECT_TRUE(SameGlyph(*font, 'B', '?'));
    EXPECT_TRUE(SameGlyph(*font, 0x8F, '?'));
}

TEST(Font, PrintsGlyphPixelsInForegroundOverBackground) {
    auto font = Font::Load(Data + "/tiny.psfu");
    Screen screen;
    screen.SetFonts(nullptr, font);
    screen.SetTextRows(43);
    screen.Print(1, 2, "A", Yellow, Blue);
    // Row 1, column 2 with cells of 8 by 8 pixels covers x 8 to 15 and y 0 to 7, both corners
    // included. The dump has one hex digit per pixel: E is Yellow (14), 1 is Blue.
    EXPECT_EQ(screen.Dump({8, 0}, {15, 7}),
              "111EE111\n11EEEE11\n1EE11EE1\n1EE11EE1\n1EEEEEE1\n1EE11EE1\n1EE11EE1\n11111111\n");
}

struct BadFile {
    std::string_view name;
    std::string file;
    std::string_view reason;
};
BadFile const BadFiles[] = {
    {"Missing", "/no_such_font.psf.gz", "No such file or directory"},
    {"NotAFont", "/not_a_font.psf", "not a PSF console font"},
    {"Truncated", "/truncated.psfu", "truncated font"},
};
class BadFonts : public testing::TestWithParam<BadFile> {};

TEST_P(BadFonts, RefusedWithFileAndReason) {
    std::string path = Data + GetParam().file;
    try {
        Font::Load(path);
        FAIL() << "loaded " << path;
    } catch (StartError const& e) {
        EXPECT_EQ(std::string(e.what()), "font: cannot read " + path + ": " + std::string(GetParam().reason));
    }
}
INSTANTIATE_TEST_SUITE_P(Font, BadFonts, testing::ValuesIn(BadFiles),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
