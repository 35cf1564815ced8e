/*
 * Checks the text conversions that bring differently written reports into one line form: a sender,
 * a colon and a position in fixed columns. Single calls cover the position format, its recognition
 * and the symbol choice, while two tables drive the rewriting of compressed reports and of "VORN
 * DE" lines. The rewriting functions change the line in place and tell by their result whether
 * they did, so refused input is also compared with the line before the call. Column arguments and
 * results count from one, with 0 for nothing found.
 */
#include "station/decode/reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace station::decode;

// Longitude is positive to the west, so -151.25 gives 15115.00E. The fraction of a degree becomes
// minutes with two decimals: 0.058333 * 60 = 3.49998, written 03.50. A latitude that is not a
// number is written as zero and leaves the longitude intact.
TEST(FormatPositionTest, DegreesBecomeTheEighteenColumnText) {
    EXPECT_EQ(FormatPosition(49.058333, 72.029167), "4903.50N/07201.75W");
    EXPECT_EQ(FormatPosition(-33.5, -151.25), "3330.00S/15115.00E");
    EXPECT_EQ(FormatPosition(0, 0), "0000.00N/00000.00W");
    EXPECT_EQ(FormatPosition(10.99999999, 1.0), "1100.00N/00100.00W");   // rounding carries into the degrees
    EXPECT_EQ(FormatPosition(400, -1e9), "9000.00N/18000.00E");         // held at the edge of the globe
    EXPECT_EQ(FormatPosition(std::nan(""), 5), "0000.00N/00500.00W");
}

TEST(StandardPosition, KindTableAndHemisphereColumns) {
    std::string const at = "W1AW>VORN:@091155z4903.50N/07201.75W>";
    EXPECT_TRUE(IsStandardPosition(at, 10));
    EXPECT_FALSE(IsStandardPosition("W1AW>VORN:@091155Z4903.50N/07201.75W>", 10));
    EXPECT_TRUE(IsStandardPosition("W1AW>VORN:@091155h4903.50N\\07201.75e>", 10));
    EXPECT_FALSE(IsStandardPosition("W1AW>VORN:@091155z4903.50N|07201.75W>", 10));
    EXPECT_FALSE(IsStandardPosition("W1AW>VORN:@09", 10));
}

// In the second line the mark behind "Hi" stands in column 13 and is passed over, because no
// position follows it; the one in column 21 counts.
TEST(BangPosition, FoundBehindFreeTextAndSkippingOtherBangs) {
    EXPECT_EQ(FindBangPosition("W1AW>VORN:!4903.50N/07201.75W-"), 11);
    EXPECT_EQ(FindBangPosition("W1AW>VORN:Hi! there !4903.50N/07201.75W-"), 21);
    EXPECT_EQ(FindBangPosition("W1AW>VORN:no position here!"), 0);
    EXPECT_EQ(FindBangPosition("W!"), 0);
}

// SSID n picks the nth character of the table, counted from one: 9 gives '>'. No SSID, 0, 16 and a
// number beyond a short table all fall back to '/'.
TEST(SsidSymbolTest, BySsidOfTheCall) {
    std::string_view const table = "aUfbYX's>SOjRkv";
    EXPECT_EQ(SsidSymbol("W1AW      ", table), '/');
    EXPECT_EQ(SsidSymbol("W1AW-1    ", table), 'a');
    EXPECT_EQ(SsidSymbol("W1AW-9    ", table), '>');
    EXPECT_EQ(SsidSymbol("W1AW-15   ", table), 'v');
    EXPECT_EQ(SsidSymbol("W1AW-16   ", table), '/');
    EXPECT_EQ(SsidSymbol("W1AW-0    ", table), '/');
    EXPECT_EQ(SsidSymbol("W1AW-12   ", "abc"), '/');
}

// ---------------------------------------------------------------- compressed reports

struct Compressed {
    std::string_view name;
    std::string_view destination;
    // The rows break the literal after \x1c because a hex escape takes in every hex digit that
    // follows, and the next letter is an a or A.
    std::string info;        // behind the colon
    std::string expected;    // rewritten info, empty: not rewritten
};

// Must stay above Compresseds, which reads it while being built; objects in one source file are
// initialised in the order they are defined.
std::string const OldFix = std::string(10, ' ') + " (old fix)";

// Destination QGA321 packs 49 03 N, 072 01 W; "1GA321" the same south and east.
std::vector<Compressed> const Compresseds = {
    {"OldFixTenfoldSpeed", "QGA321", "\x1c" "ArKFXL", "@091200/4903.50N/07201.75W.088/120/VORNc " + OldFix},
    {"FreshFixWithComment", "QGA321", "\x1c" "arKDXL*hello", "@091200/4903.50N/07201.75W.088/012/VORNc *hello" +
                                                               std::string(21, ' ')},
    {"SouthEast", "1GA321", "\x1c" "arKDXL", "@091200/4903.50S/07201.75E.088/012/VORNc " + std::string(21, ' ')},
    {"CourseHundreds", "QGA321", "\x1c" "arKLXL", "@091200/4903.50N/07201.75W.188/012/VORNc " + std::string(21, ' ')},
    {"OffTheGlobe", "SGA321", "\x1c" "arKDXL", ""},
    {"NoDestination", "", "\x1c" "arKDXL", "@091200/0000.50S/00000.75E.088/012/VORNc " + std::string(21, ' ')},
};

// GoogleTest finds this by argument lookup and prints the row's name in place of the raw bytes of
// the struct.
void PrintTo(Compressed const& c, std::ostream* os) { *os << c.name; }

class CompressedReports : public testing::TestWithParam<Compressed> {};

// The header's length equals the colon's column counted from one, which is what Cvorn is given.
// The header must survive in both outcomes.
TEST_P(CompressedReports, RewrittenToATimestampedPosition) {
    Compressed const& c = GetParam();
    std::string const header = "W1AW>" + std::string(c.destination) + ":";
    std::string line = header + c.info;
    int const colon = static_cast<int>(header.size());
    bool const rewritten = Cvorn(c.destination, line, colon, "@091200/", '.');
    EXPECT_EQ(rewritten, !c.expected.empty());
    EXPECT_EQ(line, rewritten ? header + c.expected : header + c.info);
}

INSTANTIATE_TEST_SUITE_P(Reports, CompressedReports, testing::ValuesIn(Compresseds),
                         [](auto const& info) { return std::string(info.param.name); });

// The start adds up the header (12), the time stamp (8), the position (18) and the symbol (1).
// Course and speed are held at 999, since a fourth digit would shift the columns behind them.
TEST(CompressedReportsBadInput, CourseAndSpeedKeepTheirThreeDigits) {
    std::string line = "W1AW>QGA321:\x1c\xff\xff\xff\xff\xff\xff";
    EXPECT_TRUE(Cvorn("QGA321", line, 12, "@091200/", '.'));
    EXPECT_EQ(line.substr(12 + 8 + 18 + 1, 15), "999/999/VORNc  ");
}

// ---------------------------------------------------------------- "VORN DE" lines

struct VornDe {
    std::string_view name;
    std::string_view line;
    std::string_view expected;
};
// The call takes six columns and the SSID one, hence the blanks in "W1AW  5". A ' becomes N/ and a
// comma S/, while ( becomes W and ) becomes E. Behind a slash eight columns are taken as the time
// stamp whatever they hold: TextTime loses "/hello t" and keeps "here friends". A line that ends
// after the prefix is still rewritten, with an empty call.
constexpr VornDe VornDes[] = {
    {"Timestamped", "VORN DE N0CALL9/092345/4903.50'07201.75(>with markers",
     "N0CALL-9>VORN:@092345z4903.50N/07201.75W>with markers"},
    {"SouthEast", "VORN DE VK2ABC1/092345/3330.00,15115.00)-sydney", "VK2ABC-1>VORN:@092345z3330.00S/15115.00E-sydney"},
    {"Fixed", "VORN DE N0CALL9!4903.50'07201.75(>fixed", "N0CALL-9>VORN:!4903.50N/07201.75W>fixed"},
    {"NoMarkers", "VORN DE N0CALL9/092345/4903.50N07201.75W>x", "N0CALL-9>VORN:@092345z4903.50N07201.75W>x"},
    {"TextTime", "VORN DE N0CALL9/hello there friends", "N0CALL-9>VORN:here friends"},
    {"NeitherForm", "VORN DE N0CALL9 free text here", "N0CALL-9>VORN:free text here"},
    {"ShortCall", "VORN DE W1AW  5/092345/4903.50'07201.75(>x", "W1AW-5>VORN:@092345z4903.50N/07201.75W>x"},
    {"Truncated", "VORN DE", "->VORN:"},
};

class VornDeLines : public testing::TestWithParam<VornDe> {};

TEST_P(VornDeLines, RewrittenToTheMonitorForm) {
    std::string line(GetParam().line);
    EXPECT_TRUE(RewriteVornDe(line));
    EXPECT_EQ(line, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Reports, VornDeLines, testing::ValuesIn(VornDes),
                         [](auto const& info) { return std::string(info.param.name); });

// The prefix counts only at the very start of the line, not behind a header.
TEST(VornDeLinesOther, OtherLinesStay) {
    std::string line = "W1AW>VORN:VORN DE X";
    EXPECT_FALSE(RewriteVornDe(line));
    EXPECT_EQ(line, "W1AW>VORN:VORN DE X");
}

// ---------------------------------------------------------------- objects

TEST(ObjectRewrite, TheObjectBecomesTheSource) {
    std::string line = "W1AW-9>VORN,RELAY*:LEADER   *091155z4903.50N/07201.75W>comment";
    int const colon = RewriteObject(line, 7, 19, "W1AW-9    ");
    std::string const header = "LEADER    >VORN,RELAY*:";
    EXPECT_EQ(colon, static_cast<int>(header.size()));
    std::string expected = header + "*091155z4903.50N/07201.75W>comment" + std::string(80, ' ');
    // The returned column, used as an index from zero, points at the first character behind the
    // colon, so the sender's mark starts 58 characters into the text. It holds the last three
    // characters of the call: W1AW-9 leaves W-9.
    expected.replace(header.size() + 58, 5, "<W-9>");
    EXPECT_EQ(line, expected);
}

TEST(ObjectRewrite, OnlyPrimaryTableObjects) {
    std::string line = "W1AW>VORN:LEADER   *091155z4903.50N\\07201.75W>comment";
    std::string const before = line;
    EXPECT_EQ(RewriteObject(line, 5, 10, "W1AW      "), 0);
    EXPECT_EQ(line, before);
}

// A two-letter call is filled up with a blank, so the mark keeps its five columns.
TEST(ObjectRewrite, AShortSenderCallKeepsTheMarkWidth) {
    std::string line = "AB>VORN:X        *091155z4903.50N/07201.75W>";
    int const colon = RewriteObject(line, 3, 8, "AB        ");
    EXPECT_EQ(line.substr(static_cast<size_t>(colon + 58), 5), "<AB >");
}

}  // namespace
