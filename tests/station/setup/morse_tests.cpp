#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "station/setup/setup.h"

namespace station::setup {
namespace {

// The tones as a pattern: "." a tone of one dot, "-" of three, and silences as "_"
// per dot: one between elements, three between characters, seven between words.
std::string pattern(std::vector<MorseTone> const& tones, double d) {
    std::string out;
    for (auto const& t : tones) {
        double const dots = t.duration_ticks / d;
        EXPECT_NEAR(dots, std::round(dots), 1e-9);
        int const n = static_cast<int>(std::lround(dots));
        if (t.freq_hz == MorseToneHz) {
            out += n == 1 ? "." : n == 3 ? "-" : "?";
        } else {
            EXPECT_EQ(t.freq_hz, MorseSilenceHz);
            out += std::string(static_cast<size_t>(n), '_');
        }
    }
    return out;
}

TEST(Morse, DotFollowsTheParisStandard) {
    // 1200 / wpm ms: 80 ms at 15 wpm, 48 ms at 25, at 18.2 ticks a second.
    for (int wpm : {15, 25}) {
        double const dot_s = 1.2 / wpm;
        EXPECT_NEAR(DotTicks(wpm), dot_s * 18.2, 1e-9) << wpm;
        auto const tones = MorseTones("VORN", wpm);
        // V ...-  O ---  R .-.  N -.
        EXPECT_EQ(pattern(tones, DotTicks(wpm)), "._._._-___-_-_-___._-_.___-_.___") << wpm;
        double total_ticks = 0;
        for (auto const& t : tones) total_ticks += t.duration_ticks;
        // V 12 dots with its gap, O 14, R 10, N 8
        EXPECT_NEAR(total_ticks / 18.2, 44 * dot_s, 1e-9) << wpm;
    }
}

TEST(Morse, WordsLettersAndOddCharacters) {
    double const d = DotTicks(20);
    EXPECT_EQ(pattern(MorseTones("SOS", 20), d), "._._.___-_-_-___._._.___");
    EXPECT_EQ(pattern(MorseTones("e e", 20), d), ".___" "____" ".___");   // 7 dots between words
    EXPECT_EQ(pattern(MorseTones("E#E", 20), d), ".___.___");              // skipped with no gap
    EXPECT_EQ(pattern(MorseTones("0", 20), d), "-_-_-_-_-___");
    EXPECT_EQ(pattern(MorseTones("?", 20), d), "._._-_-_._.___");
    EXPECT_TRUE(MorseTones("#%&", 20).empty());
}

TEST(Morse, SlowSpeedsAreRaisedToFive) {
    EXPECT_DOUBLE_EQ(DotTicks(0), DotTicks(5));
    EXPECT_DOUBLE_EQ(DotTicks(-3), DotTicks(5));
    EXPECT_NEAR(DotTicks(5), 0.24 * 18.2, 1e-9);
}

// ---- queries

struct QueryCase {
    char const* name;
    char const* answer;
    bool hf;
    char const* text;
};
constexpr QueryCase QueryCases[] = {
    {"EmptyOnVhf", "", false, "?VORN? 39.12,-76.456, 64 "},
    {"EmptyOnHf", "", true, "?VORN? 39.12,-76.456, 4096 "},
    {"SmallRadius", "5", false, "?VORN? 39.12,-76.456, 5 "},
    {"Fifty", "50", false, "?VORN? 39.12,-76.456, 50 "},
    {"TwoFifty", "250", false, "?VORN? 39.12,-76.456, 250 "},
    {"Callsign", "NOCALL", false, "NOCALL   :?VORN?"},
    {"LongCall", "N0CALL-123", false, "N0CALL-12:?VORN?"},
    {"NineTooSmallForItsLength", "09", false, "09       :?VORN?"},
};
class Queries : public testing::TestWithParam<QueryCase> {};
TEST_P(Queries, TextForTheAnswer) {
    EXPECT_EQ(QueryText(GetParam().answer, GetParam().hf, 39.1234, 76.4567), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Setup, Queries, testing::ValuesIn(QueryCases),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace station::setup
