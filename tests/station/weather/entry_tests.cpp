/*
 * Follows weather from the operator's answers into the own records and from stored records back to
 * a readout line. EnterWeather takes seven scripted answers in a fixed order, writes the report
 * into the station record, puts the remarks into the beacon and makes both due. WeatherReadout
 * turns a record into text, and NextWeatherStation steps through the table. The expected strings
 * depend on fixed columns, with the weather starting in column 44.
 */
#include <gtest/gtest.h>

#include <string>

#include "station/table/station_table.h"
#include "station/weather/weather.h"
#include "weather_rig.h"

namespace station::weather {
namespace {

using testing_support::WeatherRig;

constexpr std::string_view OwnStation = "N0VORN    140900 @140900z4500.00N/12200.00W-home";

// Seven answers: direction, speed, temperature, dew point, rain, pressure, remarks.
struct EntryCase {
    std::string_view name;
    std::array<std::string_view, 7> answers;
    // Begins with the symbol, so the underscore here has replaced the dash of the own station.
    std::string_view record_tail;   // the own record from column 44
    // Whether the display is metric afterwards; a K or C mark in an answer switches it over.
    bool metric;
};
// The pressure is written ahead of the rain although it is asked for later. A direction beyond 360
// becomes dots, like an unknown one. 20K is 12 mph, and it also makes the unmarked 10 that follows
// count as Celsius, giving T050. A dew point equal to the temperature is left out.
constexpr EntryCase EntryCases[] = {
    {"Plain", {"270", "5", "45", "30", "12", "132", "CLEAR"}, "_270/005/T045/D030/B132/R012/WX rept", false},
    {"NinetyIsAValidDirection", {"90", "5", "45", "", "", "", ""}, "_090/005/T045/WX rept", false},
    {"BeyondTheCircle", {"400", "5", "45", "", "", "", ""}, "_.../005/T045/WX rept", false},
    {"KphAndCelsius", {"270", "20K", "10", "", "", "", ""}, "_270/012/T050/WX rept", true},
    {"CelsiusMark", {"270", "5", "-5C", "", "", "", ""}, "_270/005/T023/WX rept", true},
    {"OneDigitBelowZero", {"270", "5", "-5", "", "", "", ""}, "_270/005/T -5/WX rept", false},
    {"DewPointEqualToTemperature", {"270", "5", "45", "45", "", "", ""}, "_270/005/T045/WX rept", false},
    {"Snow", {"270", "5", "30", "", "2S", "", ""}, "_270/005/T030/S002/WX rept", false},
    {"NothingKnown", {"", "", "", "", "", "", ""}, "_.../.../T.../WX rept", false},
};

class HandEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(HandEntry, WritesTheOwnWeather) {
    WeatherRig rig;
    for (auto answer : GetParam().answers) rig.Answer(answer);
    StationRecord own(OwnStation);
    LatestRecord beacon("N0VORN    140900 VORN on line");
    Display display;
    EnterWeather(rig.console, display, rig.tables.clock_texts, own, beacon, rig.tables.own_schedule, 43200);
    EXPECT_EQ(own.Trimmed().substr(43), GetParam().record_tail);
    EXPECT_EQ(display.metric, GetParam().metric);
}

INSTANTIATE_TEST_SUITE_P(Weather, HandEntry, testing::ValuesIn(EntryCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(HandEntryRecord, StampsBothRecordsAndMakesTheReportsDue) {
    WeatherRig rig;
    for (auto answer : {"270", "5", "45", "", "", "", "LIGHT FOG"}) rig.Answer(answer);
    StationRecord own(OwnStation);
    LatestRecord beacon("N0VORN    140900 VORN on line");
    Display display;
    // Both values differ from what is expected below, so the test fails if the entry leaves the
    // schedule as it was.
    rig.tables.own_schedule.position_interval_s = 600;
    rig.tables.own_schedule.next_position_s = 50000;
    EnterWeather(rig.console, display, rig.tables.clock_texts, own, beacon, rig.tables.own_schedule, 43200);
    EXPECT_EQ(own.Get({1, 43}), "N0VORN    141200 @141200/4500.00N/12200.00W");
    // The remarks replace the old beacon text, and the record gains the stamp with the slash that
    // it did not have before.
    EXPECT_EQ(beacon.Trimmed(), "N0VORN    141200 @141200/LIGHT FOG");
    // The time passed in as now, noon in seconds. The intervals drop to 15 s as well, so the new
    // report is soon repeated.
    EXPECT_EQ(rig.tables.own_schedule.next_position_s, 43200);
    EXPECT_EQ(rig.tables.own_schedule.next_beacon_s, 43200);
    EXPECT_EQ(rig.tables.own_schedule.position_interval_s, 15);
    EXPECT_EQ(rig.tables.own_schedule.beacon_interval_s, 15);
}

struct ReadoutCase {
    std::string_view name;
    std::string_view record;
    bool metric;
    std::string_view readout;
};
// The degree sign is a literal of its own because F and C are hex digits and would be read as part
// of the escape. Metric turns 10 mph into 16 KPH and 50 degrees into 10 but leaves the rain in
// inches. A station with the symbol W shows the place named in its text, and one without weather
// just its padded call.
const ReadoutCase ReadoutCases[] = {
    {"Rain", "WX1       141200 @141200z4500.00N/12200.00W_270/005/T045/R012/P020/U2a", false,
     "WX1      270:05 MPH 045\xF8" "F 0.12 in"},
    {"Metric", "WX1       141200 @141200z4500.00N/12200.00W_270/010/T050/R012/P020/U2a", true,
     "WX1      270:16 KPH 10\xF8" "C 0.12 in"},
    {"DewPoint", "WX1       141200 @141200z4500.00N/12200.00W_270/005/T045/D030/WX rept", false,
     "WX1      270:05 MPH 045\xF8" "F Dp 030\xF8"},
    {"NoRain", "WX1       141200 @141200z4500.00N/12200.00W_270/005/T045/R.../P.../U2a", false,
     "WX1      270:05 MPH 045\xF8" "F "},
    {"WeatherServiceStation", "PDX       141200 *141200/4535.  N/12236.  WW NWS in Portland", false,
     "PDX      Portland"},
    {"NotWeather", "W1AW      141200 !******/4500.00N/12200.00W-home", false, "W1AW     "},
};

class Readout : public testing::TestWithParam<ReadoutCase> {};

TEST_P(Readout, ShowsTheWeatherOfARecord) {
    EXPECT_EQ(WeatherReadout(StationRecord(GetParam().record), GetParam().metric), GetParam().readout);
}

INSTANTIATE_TEST_SUITE_P(Weather, Readout, testing::ValuesIn(ReadoutCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(NextWeather, StepsThroughTheWeatherStationsAndStartsOver) {
    WeatherRig rig;
    rig.tables.AddStation("W1AW");
    int const wx1 = rig.tables.AddStation("WX1");
    rig.tables.Station(wx1).Put(station_field::SymbolCode, "_");
    int const pdx = rig.tables.AddStation("PDX");
    rig.tables.Station(pdx).Put(station_field::SymbolCode, "W");
    // Passing -1 starts at the top. W1AW is passed over because it has neither of the two weather
    // symbols.
    EXPECT_EQ(NextWeatherStation(rig.tables, -1), wx1);
    EXPECT_EQ(NextWeatherStation(rig.tables, wx1), pdx);
    // Past the last one the result is -1 again, which as the next argument starts the round over.
    EXPECT_EQ(NextWeatherStation(rig.tables, pdx), -1);
}

}  // namespace
}  // namespace station::weather
