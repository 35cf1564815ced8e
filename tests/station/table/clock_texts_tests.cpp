/*
 * The time stamps are built from a day, hour and minute plus the settings, and each table row
 * gives one combination with the texts it must produce. The last test takes the same path from a
 * clock object.
 */
#include "station/table/clock_texts.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

using station::Off;
using station::On;
using station::table::MakeClockTexts;

struct Case {
    std::string_view name;
    int day, hour, minute;
    int utc, hf;
    float zone_h;
    std::string_view stamp, report;
};
// The zone is subtracted when hf is on and the PC clock is not UTC: 21:05 with zone -5 is 26:05,
// so 02:05 on day 10. The day is carried without regard to the month, giving 32 or 00. The report
// ends in z if either switch is on, otherwise in a slash.
constexpr Case Cases[] = {
    {"LocalVhf", 9, 12, 30, Off, Off, -5, "091230", "@091230/"},
    {"UtcVhf", 9, 12, 30, On, Off, -5, "091230", "@091230z"},
    {"UtcHfNoShift", 9, 12, 30, On, On, -5, "091230", "@091230z"},
    {"LocalHfEst", 9, 12, 30, Off, On, -5, "091730", "@091730z"},
    {"LocalHfPastMidnight", 9, 21, 5, Off, On, -5, "100205", "@100205z"},
    {"LocalHfBeforeMidnight", 9, 1, 0, Off, On, 3, "082200", "@082200z"},
    {"DayNotWrappedDown", 1, 1, 0, Off, On, 3, "002200", "@002200z"},
    {"DayNotWrappedUp", 31, 22, 59, Off, On, -5, "320359", "@320359z"},
    {"AbsurdZoneIgnored", 9, 12, 30, Off, On, 1e9f, "091230", "@091230z"},
};

class ClockTextCases : public testing::TestWithParam<Case> {};

TEST_P(ClockTextCases, StampAndReportStamp) {
    Case const& c = GetParam();
    station::Settings settings;
    settings.pc_clock_utc = c.utc;
    settings.hf = c.hf;
    settings.time_zone_h = c.zone_h;
    auto const texts = MakeClockTexts(c.day, c.hour, c.minute, settings);
    EXPECT_EQ(texts.stamp_time, c.stamp);
    EXPECT_EQ(texts.receipt_stamp, std::string(c.stamp) + " ");
    EXPECT_EQ(texts.report_stamp, c.report);
}

INSTANTIATE_TEST_SUITE_P(Clock, ClockTextCases, testing::ValuesIn(Cases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(ClockTexts, TakenFromTheClock) {
    platform::VirtualClock clock(2024, 3, 7, 18, 4, 59.5);
    station::Settings settings;
    // Default settings give local time, and the 59.5 seconds are dropped, not rounded up to 18:05.
    EXPECT_EQ(MakeClockTexts(clock, settings).report_stamp, "@071804/");
}

}  // namespace
