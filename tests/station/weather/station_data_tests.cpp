#include <gtest/gtest.h>

#include <string>

#include "station/weather/weather.h"

namespace station::weather {
namespace {

// Ultimeter II: line feed, marker, direction digit, speed, temperature + 56, four
// digits we do not read, rain counter.
// Ultimeter 2000: line feed, "!!", speed (tenths of km/h), direction (256ths),
// temperature (tenths of F), rain counter, pressure (tenths of mb), a field we do not
// read, humidity (tenths of percent), then the rest of the record.
struct Case {
    std::string_view name;
    std::string_view line;
    int calibration;
    std::string_view text;   // empty: refused
};
constexpr Case Cases[] = {
    {"UIIFull", "\n*C05650000" "0000", 100, "_270/005/T045/R000/P000/U-II(auto)"},
    {"UIIKmh", "\n#C10650000" "0000", 100, "_270/010/T045/R000/P000/U-II(auto)"},
    {"UIINorthIs360", "\n*005650000" "0000", 100, "_360/005/T045/R000/P000/U-II(auto)"},
    {"UIIDigitF", "\n*F05650000" "0000", 100, "_337/005/T045/R000/P000/U-II(auto)"},
    {"UIIBelowZero", "\n*C05300000" "0000", 100, "_270/005/T-08/R000/P000/U-II(auto)"},
    {"UIITenthsGauge", "\n*C05650000" "0007", 10, "_270/005/T045/R000/P000/U-II(auto)"},
    {"UIINoGauge", "\n*C05650000" "0012", 0, "_270/005/T045/R.../P.../U-II(auto)"},
    {"UIIRemoteCounter", ":*C05650000" "0012", RemoteCalibration, "_270/005/T045#0018/P.../U-II(remote)"},
    {"UIIFirstLineWithoutLineFeed", "*C05650000" "0000", 100, "_270/005/T045/R000/P000/U-II(auto)"},
    {"UIISpeedMissing", "\n*C--650000" "0000", 100, "_270/.../T045/R000/P000/U-II(auto)"},
    {"UIIDirectionMissing", "\n*-05650000" "0000", 100, "_.../005/T045/R000/P000/U-II(auto)"},
    {"UIITemperatureMissing", "\n*C05--0000" "0000", 100, "_270/005/T.../R000/P000/U-II(auto)"},
    {"UIIRainMissing", "\n*C05650000" "----", 100, "_270/005/T045/R.../P.../U-II(auto)"},
    {"UIIGarbageInSpeed", "\n*C0G650000" "0000", 100, ""},
    {"UIIGarbageInRain", "\n*C05650000" "00 0", 100, ""},
    {"UIIHalfPlaceholder", "\n*C-5650000" "0000", 100, ""},
    {"UIICutShort", "\n*C0565000000", 100, ""},
    {"NoiseOfDataLength", "\nHELLO THERE ZZ", 100, ""},
    {"U2000Full", "\n!!00A000C001C2" "0000" "2794" "0000" "01F4" "000000000000", 100,
     "_270/010/T045/R000/P000/B013/H050/U2a"},
    {"U2000BelowZero", "\n!!00A000C0FFCE" "0000" "2794" "0000" "01F4" "000000000000", 100,
     "_270/010/T-04/R000/P000/B013/H050/U2a"},
    {"U2000Gust", "\n!!032000C001C2" "0000" "2794" "0000" "01F4" "000000000000", 100,
     "_270/050/T045/R000/P000/B013/H050/U2a"},
    {"U2000NoGauge", "\n!!00A000C001C2" "0000" "2794" "0000" "01F4" "000000000000", 0,
     "_270/010/T045/R.../P.../B013/H050/U2a"},
    {"U2000PressureMissing", "\n!!00A000C001C2" "0000" "----" "0000" "01F4" "000000000000", 100,
     "_270/010/T045/R000/P000/B.../H050/U2a"},
    {"U2000HumidityMissing", "\n!!00A000C001C2" "0000" "2794" "0000" "----" "000000000000", 100,
     "_270/010/T045/R000/P000/B013/H.../U2a"},
    {"U2000Remote", ":!!00A000C001C2" "0021" "2794" "0000" "0005" "0000" "0226" "0000", RemoteCalibration,
     "_270/010/T045/C005/P033/B013/H055/U2r"},
    {"U2000LoggerTail", "LTW00A000C001C2" "0000" "2794" "0000" "01F4" "000000000000" "0000", 100,
     "_270/010/T045/R000/P000/B013/H050/U2a"},
    {"U2000GarbageInTemperature", "\n!!00A000C001X2" "0000" "2794" "0000" "01F4" "000000000000", 100, ""},
    {"U2000GarbageInUnreadField", "\n!!00A000C001C2" "0000" "2794" "ZZZZ" "01F4" "000000000000", 100,
     "_270/010/T045/R000/P000/B013/H050/U2a"},
    {"U2000CutShort", "\n!!00A000C001C2" "0000" "2794" "0000" "01F4" "0000000000", 100, ""},
};

class DataLines : public testing::TestWithParam<Case> {};

TEST_P(DataLines, GiveTheirWeatherText) {
    StationState state;
    std::optional<Reading> r = DecodeWeatherLine(GetParam().line, GetParam().calibration, state, "12:00:30", 99);
    EXPECT_EQ(r ? r->text : "", GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Weather, DataLines, testing::ValuesIn(Cases),
                         [](auto const& info) { return std::string(info.param.name); });

std::string ultimeter_ii(std::string_view speed, std::string_view counter) {
    return std::string("\n*C").append(speed).append("650000").append(counter);
}

TEST(RainHistory, CountsTheHourAndTheDayFromTheGauge) {
    StationState state;
    // Tenths of an inch: a counter of 7 is 70 hundredths.
    EXPECT_EQ(DecodeWeatherLine(ultimeter_ii("05", "0000"), 10, state, "12:00:30", 99)->text.substr(13, 10),
              "/R000/P000");
    // A minute later in the same ten-minute slot: the same base.
    EXPECT_EQ(DecodeWeatherLine(ultimeter_ii("05", "0007"), 10, state, "12:01:30", 99)->text.substr(13, 10),
              "/R070/P070");
    // The next slot still counts from the start of the hour; the slot just ended keeps
    // its counter, so that an hour later it is the base.
    EXPECT_EQ(DecodeWeatherLine(ultimeter_ii("05", "0009"), 10, state, "12:10:30", 99)->text.substr(13, 10),
              "/R090/P090");
    EXPECT_EQ(state.rain.ten_minute[0], 90);
    EXPECT_EQ(DecodeWeatherLine(ultimeter_ii("05", "000A"), 10, state, "13:00:30", 99)->text.substr(13, 10),
              "/R010/P100");
}

TEST(RainHistory, AResetGaugeShowsTheCounterThenStartsOver) {
    StationState state;
    DecodeWeatherLine(ultimeter_ii("05", "0020"), 100, state, "12:00:30", 99);
    // Without an hour's value the Ultimeter II shows its raw counter.
    EXPECT_EQ(DecodeWeatherLine(ultimeter_ii("05", "0001"), 100, state, "12:00:45", 99)->text.substr(13, 10),
              "#0001/P...");
    EXPECT_EQ(DecodeWeatherLine(ultimeter_ii("05", "0003"), 100, state, "12:01:00", 99)->text.substr(13, 10),
              "/R000/P000");
}

TEST(RainHistory, ZeroRainRestartsTheTables) {
    StationState state;
    DecodeWeatherLine(ultimeter_ii("05", "0020"), 100, state, "12:00:30", 99);
    RestartRain(state.rain);
    EXPECT_EQ(DecodeWeatherLine(ultimeter_ii("05", "0030"), 100, state, "12:00:45", 99)->text.substr(13, 10),
              "/R000/P000");
}

TEST(SmoothedWind, FollowsAQuarterOfEachNewReadingAfterTheFirst) {
    StationState state;
    EXPECT_EQ(DecodeWeatherLine(ultimeter_ii("08", "0000"), 100, state, "12:00:30", 99)->text.substr(0, 8), "_270/008");
    EXPECT_EQ(DecodeWeatherLine(ultimeter_ii("10", "0000"), 100, state, "12:00:45", 99)->text.substr(0, 8), "_270/010");
    EXPECT_FLOAT_EQ(state.smoothed_wind_mph, 10);   // 0.75 * 8 + 0.25 * 16
}

TEST(EarlyReport, OnAChangeFromTheTemperatureOnOrOnHighWind) {
    StationState state;
    EXPECT_TRUE(DecodeWeatherLine(ultimeter_ii("05", "0000"), 100, state, "12:00:30", 99)->early);
    EXPECT_FALSE(DecodeWeatherLine(ultimeter_ii("05", "0000"), 100, state, "12:00:45", 99)->early);
    // The wind alone does not count...
    EXPECT_FALSE(DecodeWeatherLine(ultimeter_ii("09", "0000"), 100, state, "12:01:00", 99)->early);
    // ... unless it is above the wind alarm; a threshold of 0 is off.
    EXPECT_TRUE(DecodeWeatherLine(ultimeter_ii("09", "0000"), 100, state, "12:01:15", 5)->early);
    EXPECT_FALSE(DecodeWeatherLine(ultimeter_ii("09", "0000"), 100, state, "12:01:30", 0)->early);
    EXPECT_TRUE(DecodeWeatherLine("\n*C09660000" "0000", 100, state, "12:01:45", 99)->early);
}

TEST(HeardWeather, IsNotSmoothedAndLeavesTheOwnReadingsAlone) {
    EXPECT_EQ(DecodeHeardWeather(":*C10650000" "0000").value_or(""), "_270/016/T045/R.../P.../U-II(remote)");
    EXPECT_EQ(DecodeHeardWeather(":*C1G650000" "0000"), std::nullopt);
}

}  // namespace
}  // namespace station::weather
