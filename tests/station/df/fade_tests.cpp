#include <gtest/gtest.h>

#include "station/df/fade.h"

namespace station::df {
namespace {

TEST(DfFade, CallTags) {
    struct Case {
        char const* call;
        char const* tag;
    } const cases[] = {
        {"N0CALL-9  ", "ALL"}, {"W1AB-5    ", "1AB"}, {"W1AB      ", "1AB"},
        {"KB1ABC-12 ", "ABC"}, {"KB1ABC    ", "ABC"}, {"AB        ", "AB "},
    };
    for (Case const& c : cases) EXPECT_EQ(FadeCallTag(c.call), c.tag) << c.call;
}

TEST(DfFade, PointsRunThroughDigitsAndPasses) {
    ClockTexts clock;
    clock.receipt_stamp = "141200 ";
    clock.report_stamp = "@141200z";
    FadePoints points;
    StationRecord const first = FadePointRecord(points, false, "N0CALL-9  ", clock, "4903.50N/07201.75W");
    EXPECT_EQ(first.Text().substr(0, 54), "(ALL)A1   141200 +141200z4903.50N/07201.75WoFade point");
    EXPECT_EQ(FadePointRecord(points, true, "N0CALL-9  ", clock, "").Get({1, 10}), "(ALL)B1   ");
    std::string tenth;
    for (int i = 2; i <= 10; ++i) tenth = std::string(FadePointRecord(points, false, "N0CALL-9  ", clock, "").Get({1, 10}));
    EXPECT_EQ(tenth, "(ALL)B0   ");
    points.pass = 25;
    EXPECT_EQ(FadePointRecord(points, true, "N0CALL-9  ", clock, "").Get({1, 10}), "(ALL)A1   ");
}

}  // namespace
}  // namespace station::df
