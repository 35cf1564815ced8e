/*
 * Checks the clocks' date and time texts, seconds since midnight, weekday and uptime. Most tests
 * use the virtual clock, which moves only when told to, so they can expect exact texts. The system
 * clock follows real time and is held only to ranges and order. Uptime counts elapsed time apart
 * from the time of day, so neither midnight nor setting the time changes its count.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace platform {
namespace {

TEST(VirtualClock, StartsAtTheGivenTimeWithClassicTexts) {
    VirtualClock clock("2024-03-09 07:05:03");
    EXPECT_EQ(clock.DateText(), "03-09-2024");
    EXPECT_EQ(clock.TimeText(), "07:05:03");
    EXPECT_DOUBLE_EQ(clock.NowDouble(), 7 * 3600 + 5 * 60 + 3);
    EXPECT_EQ(clock.Year(), 2024);
    EXPECT_EQ(clock.Month(), 3);
    EXPECT_EQ(clock.Day(), 9);
    EXPECT_EQ(clock.WeekDay(), 6);   // a Saturday
    EXPECT_EQ(clock.Uptime(), 0);
}

TEST(VirtualClock, MidnightRollsTheDateButNotTheUptime) {
    VirtualClock clock("2023-12-31 23:59:59");
    // 23:59:59 plus 1.5 s is 0.5 s past midnight; the time text drops the fraction.
    clock.Advance(1.5);
    EXPECT_EQ(clock.DateText(), "01-01-2024");
    EXPECT_EQ(clock.TimeText(), "00:00:00");
    EXPECT_NEAR(clock.Now(), 0.5f, 1e-6);
    EXPECT_DOUBLE_EQ(clock.Uptime(), 1.5);
    EXPECT_EQ(clock.WeekDay(), 1);   // a Monday
}

TEST(VirtualClock, LeapDayRollsToMarch) {
    VirtualClock clock(2024, 2, 29, 23, 59, 59.9);
    clock.Advance(0.2);
    EXPECT_EQ(clock.DateText(), "03-01-2024");
}

TEST(VirtualClock, TickAndWaitAdvance) {
    VirtualClock clock("2024-01-01 12:00:00");
    // A tick is 0.01 s, so 100 ticks and the wait of 2.5 s make 3.5 s.
    for (int i = 0; i < 100; ++i) clock.Tick();
    clock.Wait(2.5);
    EXPECT_NEAR(clock.Uptime(), 3.5, 1e-9);
    EXPECT_EQ(clock.TimeText(), "12:00:03");
    clock.Wait(-5);   // time never runs backwards
    EXPECT_NEAR(clock.Uptime(), 3.5, 1e-9);
}

TEST(VirtualClock, BadStartTextsAreStartErrors) {
    for (char const* text : {"", "2024-13-01 00:00:00", "2023-02-29 00:00:00", "2024-01-01 24:00:00",
                             "2024-01-01", "2024/01/01 00:00:00", "2024-01-01 00:00:0x"}) {
        // The braces matter: with parentheses this statement would declare a new variable called
        // text instead of building a clock from it.
        EXPECT_THROW(VirtualClock{text}, StartError) << text;
    }
}

TEST(Clock, SetTimeOfDayMovesOnlyTheProgramsOffset) {
    VirtualClock clock("2024-06-15 10:20:30");
    clock.SetTimeOfDay(23 * 3600 + 59 * 60 + 58);
    EXPECT_EQ(clock.TimeText(), "23:59:58");
    EXPECT_EQ(clock.DateText(), "06-15-2024");
    EXPECT_EQ(clock.Uptime(), 0);
    // Three seconds after 23:59:58 is 00:00:01, so a time that was set still rolls the date at
    // midnight.
    clock.Advance(3);
    EXPECT_EQ(clock.DateText(), "06-16-2024");
    EXPECT_EQ(clock.TimeText(), "00:00:01");
    clock.SetTimeOfDay(3600);   // back to earlier on the same day
    EXPECT_EQ(clock.TimeText(), "01:00:00");
    EXPECT_EQ(clock.DateText(), "06-16-2024");
}

TEST(CivilMicros, CountsFromTheEpoch) {
    EXPECT_EQ(CivilMicros(1970, 1, 1, 0, 0, 0), 0);
    // This is 11017 days of 86400 s: 10957 up to the year 2000, then 31 and 29, so it fails if
    // 2000 isn't a leap year.
    EXPECT_EQ(CivilMicros(2000, 3, 1, 0, 0, 0), 951'868'800'000'000);
    EXPECT_EQ(CivilMicros(1969, 12, 31, 23, 59, 59.5), -500'000);
}

TEST(SystemClock, UptimeNeverRunsBackwards) {
    SystemClock clock;
    double const first = clock.Uptime();
    EXPECT_GE(clock.Uptime(), first);
    EXPECT_GE(clock.NowDouble(), 0);
    EXPECT_LT(clock.NowDouble(), 86400);
    EXPECT_EQ(clock.DateText().size(), 10u);
}

}  // namespace
}  // namespace platform
