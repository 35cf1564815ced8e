/*
 * Covers the weather alarms from the bare thresholds up to the operator's dialogue. AlarmHolds
 * compares one report with the limits, AlarmTest adds the distance from the map centre, and
 * AlarmSettings changes the limits or clears a pending alarm, taking one scripted choice per call.
 * The records are built as fixed columns, so the position text must be exactly 43 characters long
 * for the weather to follow it.
 */
#include <gtest/gtest.h>

#include <string>

#include "station/table/station_table.h"
#include "station/weather/weather.h"
#include "weather_rig.h"

namespace station::weather {
namespace {

using testing_support::WeatherRig;

constexpr std::string_view At4500N = "WX1       141200 @141200z4500.00N/12200.00W";

StationRecord weather_record(std::string_view position, std::string_view weather) {
    StationRecord r(position);
    r.Put(station_field::Weather, weather);
    return r;
}

struct AlarmCase {
    std::string_view name;
    std::string_view weather;   // from column 44
    bool alarm;
};
// High temperature, wind and rain raise the alarm when they reach the limit, low temperature only
// when it falls below. Rain is reported in hundredths and limited in tenths: R050 is 5 tenths,
// R049 still counts as 4. The last case shows that rain is found behind a dew point too.
constexpr AlarmCase AlarmCases[] = {
    {"Calm", "_270/005/T045/R000/P000/U2a", false},
    {"HighTemperature", "_270/005/T100/R000/P000/U2a", true},
    {"JustBelowHigh", "_270/005/T099/R000/P000/U2a", false},
    {"BelowLow", "_270/005/T-11/R000/P000/U2a", true},
    {"AtLow", "_270/005/T-10/R000/P000/U2a", false},
    {"Wind", "_270/040/T045/R000/P000/U2a", true},
    {"Rain", "_270/005/T045/R050/P000/U2a", true},
    {"RainBelow", "_270/005/T045/R049/P000/U2a", false},
    {"RainPlaceholder", "_270/005/T045/R.../P.../U2a", false},
    {"HandEntryRainBehindDewPoint", "_270/005/T045/D030/R060/WX rept", true},
};

class Alarms : public testing::TestWithParam<AlarmCase> {};

TEST_P(Alarms, HoldWhenAThresholdIsReached) {
    Settings s;
    s.alarm_high_temp = 100;
    s.alarm_low_temp = -10;
    s.alarm_wind = 40;
    s.alarm_rain_tenths = 5;
    EXPECT_EQ(AlarmHolds(weather_record(At4500N, GetParam().weather), s), GetParam().alarm);
}

INSTANTIATE_TEST_SUITE_P(Weather, Alarms, testing::ValuesIn(AlarmCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(AlarmTest, OnlyStationsWithinTheRangeOfTheMapCentre) {
    Settings s;
    s.alarm_high_temp = 90;
    s.alarm_range_miles = 60;   // one degree
    StationRecord const hot = weather_record(At4500N, "_270/005/T095");
    // Half a degree away in both directions, which is at most about 42 miles at 60 to the degree.
    EXPECT_EQ(AlarmTest(hot, s, 44.5f, 122.5f), table::WeatherAlarm);
    // About 70 miles north of the centre.
    EXPECT_EQ(AlarmTest(hot, s, 43.83f, 122.0f), 0);
    // 1.1 degrees of longitude count as 66 miles; the degree is not shortened for the latitude.
    EXPECT_EQ(AlarmTest(hot, s, 45.0f, 120.9f), 0);
    // East longitudes count negative, as the map centre's do.
    StationRecord const east = weather_record("WX2       141200 @141200z4500.00N/00200.00E", "_270/005/T095");
    // The station lies at -2, half a degree from the centre. With the sign lost it would be 4.5
    // degrees away and out of range.
    EXPECT_EQ(AlarmTest(east, s, 45.0f, -2.5f), table::WeatherAlarm);
}

TEST(AlarmTest, AZeroWindThresholdRaisesNoWindAlarm) {
    Settings s;
    s.alarm_wind = 0;
    // The map centre is the station's own position, so the range cannot be what holds the alarm
    // back.
    EXPECT_EQ(AlarmTest(weather_record(At4500N, "_270/150/T045"), s, 45, 122), 0);
}

TEST(AlarmSettings, ChangesOneLimitAndShowsTheRowAgain) {
    WeatherRig rig;
    RainTables rain;
    rig.Key("W");
    rig.Answer("30");
    AlarmSettings(rig.console, rig.settings, rain, rig.tables);
    EXPECT_EQ(rig.settings.alarm_wind, 30);
    EXPECT_NE(rig.Row(rig.console.PromptRow() - 1).find(" WEATHER ALARMS: HighT= 999  LowT=-99  Rain= 99  Wind= 30  Range= 1024"),
              std::string::npos);
}

TEST(AlarmSettings, AnEmptyAnswerKeepsTheLimit) {
    WeatherRig rig;
    RainTables rain;
    rig.Key("H");
    rig.Answer("");
    AlarmSettings(rig.console, rig.settings, rain, rig.tables);
    // Taken as 0, the empty answer would turn any report of 0 degrees or more into an alarm.
    EXPECT_EQ(rig.settings.alarm_high_temp, 999);
}

TEST(AlarmSettings, ClearAlarmEndsThePendingAlarmAndZeroRainRestartsTheTables) {
    WeatherRig rig;
    RainTables rain;
    rain.slot = 3;
    rig.tables.alarm_station = 4;
    rig.tables.alarm_raised = true;
    rig.Key("C");
    AlarmSettings(rig.console, rig.settings, rain, rig.tables);
    EXPECT_EQ(rig.tables.alarm_station, -1);
    EXPECT_FALSE(rig.tables.alarm_raised);
    // Clearing the alarm leaves the rain tables alone; it takes the separate choice Z to restart
    // them.
    EXPECT_EQ(rain.slot, 3);
    rig.Key("Z");
    AlarmSettings(rig.console, rig.settings, rain, rig.tables);
    EXPECT_EQ(rain.slot, RainNotStarted);
}

}  // namespace
}  // namespace station::weather
