/*
 * Checks how text is cut into lines and how a line is taken apart into items. Text in memory must
 * give the same lines as the same bytes read from a file. The item readers move the view they are
 * given past what they took, so repeated calls walk along a line.
 */
#include "formats/lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/scratch_dir.h"

namespace {

std::vector<std::string> All(formats::LineSource& in) {
    std::vector<std::string> lines;
    std::string line;
    while (in.Next(line)) lines.push_back(line);
    return lines;
}

// Text in memory is cut into lines exactly as the file reader cuts a file.
TEST(TextLines, CutLikeTheFileReader) {
    // Ten characters over the limit, so both readers have to deal with an overlong line and then
    // find the next one.
    std::string const long_line(platform::MaxLineLength + 10, 'x');
    for (std::string const& text : {std::string("a\r\nb\r\n"), std::string("a\r\n\r\n"), std::string("a\nb\rc"),
                                   std::string("\r\r\n\n"), std::string(""), std::string("a\x1a" "b\r\n"),
                                   long_line + "\r\nnext", std::string("last")}) {
        auto const path = test_support::ScratchDir() / "text_lines.txt";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the reader opens the file.
        std::ofstream(path, std::ios::binary) << text;
        formats::FileLines file(path);
        formats::TextLines memory(text);
        EXPECT_EQ(All(memory), All(file)) << text.substr(0, 20);
        std::filesystem::remove(path);
    }
}

struct ItemCase {
    std::string_view line;
    double number;
    std::string_view rest;
};
// Text that is no number, or one too large for a double, reads as 0 and is still passed over. One
// comma is taken: " 12 ,, x" leaves ", x".
constexpr ItemCase NumberCases[] = {
    {" 39.25 ,LAT of CENTER", 39.25, "LAT of CENTER"},
    {"12,34", 12, "34"},
    {"12 34", 12, "34"},
    {"0 ,0", 0, "0"},
    {"-1", -1, ""},
    {"abc,5", 0, "5"},
    {"1e400,5", 0, "5"},
    {"nan", 0, ""},
    {"", 0, ""},
    {" 12 ,, x", 12, ", x"},
};

TEST(Items, NumberEndsAtBlankOrCommaAndTakesOneComma) {
    for (ItemCase const& c : NumberCases) {
        std::string_view rest = c.line;
        EXPECT_EQ(formats::TakeNumber(rest), c.number) << c.line;
        EXPECT_EQ(rest, c.rest) << c.line;
    }
}

TEST(Items, TextEndsAtAComma) {
    std::string_view rest = "  Lake North ,45.5";
    // Leading blanks are dropped and trailing ones kept.
    EXPECT_EQ(formats::TakeText(rest), "Lake North ");
    EXPECT_EQ(rest, "45.5");
    EXPECT_EQ(formats::TakeText(rest), "45.5");
    EXPECT_EQ(rest, "");
    EXPECT_EQ(formats::TakeText(rest), "");
}

TEST(Items, SixteenBitIntegersRoundHalfToEvenAndHoldAtTheLimits) {
    EXPECT_EQ(formats::ToInt16(2.5), 2);
    EXPECT_EQ(formats::ToInt16(3.5), 4);
    EXPECT_EQ(formats::ToInt16(-2.5), -2);
    EXPECT_EQ(formats::ToInt16(40000), 32767);
    EXPECT_EQ(formats::ToInt16(-40000), -32768);
}

}  // namespace
