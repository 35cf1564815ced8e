/*
 * Feeds bytes to a fake serial port and checks what one reading does to the own station's record,
 * the screen and the time of the next position report. A good line replaces the text after the
 * position, and a changed reading can bring the report forward; noise and unfinished lines leave
 * the record as it was. The port reader lives in the rig, so what one reading leaves behind
 * carries over to the next within a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/serial.h"
#include "station/weather/weather.h"
#include "weather_rig.h"

namespace station::weather {
namespace {

using testing_support::WeatherRig;

constexpr std::string_view Own = "N0VORN    141100 @141100/4500.00N/12200.00W-home";
// The direction digit C is 12 steps of 22.5 degrees, so 270. The temperature 65 is hex for 101,
// less the offset of 56 gives 45.
constexpr std::string_view Calm = "*C05650000" "0000";      // 270 deg, 5 mph, 45 F
constexpr std::string_view Warmer = "*C05660000" "0000";    // 46 F

struct PortRig : WeatherRig {
    PortRig() {
        settings.rain_units = 100;
        // The next report is 800 s after the fixed time of 43200, noon, that Read passes.
        tables.own_schedule.next_position_s = 44000;
    }
    WeatherPort::Outcome Read() {
        return wx.Read(port, console, settings, tables.clock_texts, own, tables.own_schedule, 43200);
    }
    // The text after the position starts at 43: 10 for the call, 7 for the first stamp, 8 for the
    // second with its marks, 18 for the position.
    std::string Tail() const { return std::string(own.Trimmed().substr(43)); }
    platform::FakeSerialPort port;
    WeatherPort wx;
    StationRecord own{Own};
};

TEST(WeatherPortReading, TheFirstLineWithoutItsLineFeedIsTaken) {
    PortRig rig;
    rig.port.Feed(std::string(Calm).append("\r\n").append(Warmer).append("\r"));
    EXPECT_EQ(rig.Read(), WeatherPort::Outcome::Reading);
    // The last complete line counts.
    EXPECT_EQ(rig.Tail(), "_270/005/T046/R000/P000/U-II(auto)");
    EXPECT_EQ(rig.own.Get(station_field::ReportTime), "141200");
    // One second before the time of the reading, so the report is already due.
    EXPECT_EQ(rig.tables.own_schedule.next_position_s, 43199);
    EXPECT_NE(rig.Row(1).find("Getting WX station data"), std::string::npos);
}

TEST(WeatherPortReading, ALineNotFinishedIsNotTaken) {
    PortRig rig;
    rig.port.Feed(std::string("\n").append(Calm));
    // No carriage return has ended the line yet.
    EXPECT_EQ(rig.Read(), WeatherPort::Outcome::Nothing);
    EXPECT_EQ(rig.own.Trimmed(), Own);
    // The next reading starts afresh: a backlog thinned in between leaves no fragment.
    rig.port.Feed(std::string("\r\n").append(Warmer).append("\r"));
    EXPECT_EQ(rig.Read(), WeatherPort::Outcome::Reading);
    EXPECT_EQ(rig.Tail(), "_270/005/T046/R000/P000/U-II(auto)");
}

TEST(WeatherPortReading, NoiseIsShownAndTheLastGoodValuesStay) {
    PortRig rig;
    rig.port.Feed(std::string("\n").append(Calm).append("\r"));
    rig.Read();
    // These 14 characters are as many as an Ultimeter II line has, so the length alone does not
    // give the noise away.
    rig.port.Feed("\nHELLO THERE ZZ\r");
    EXPECT_EQ(rig.Read(), WeatherPort::Outcome::Notice);
    EXPECT_EQ(rig.Tail(), "_270/005/T045/R000/P000/U-II(auto)");
    EXPECT_NE(rig.Row(1).find("HELLO THERE ZZ"), std::string::npos);
    // Binary noise without line ends is dropped, never kept growing.
    rig.port.Feed(std::string(5000, '\x07'));
    EXPECT_EQ(rig.Read(), WeatherPort::Outcome::Nothing);
    EXPECT_EQ(rig.Tail(), "_270/005/T045/R000/P000/U-II(auto)");
}

TEST(WeatherPortReading, AnUnchangedReadingSendsNothingEarly) {
    PortRig rig;
    rig.port.Feed(std::string("\n").append(Calm).append("\r"));
    rig.Read();
    // The first reading moved this time forward, so it is set back to show that an equal reading
    // leaves it alone.
    rig.tables.own_schedule.next_position_s = 44000;
    rig.port.Feed(std::string("\n").append(Calm).append("\r"));
    rig.Read();
    EXPECT_EQ(rig.tables.own_schedule.next_position_s, 44000);
}

TEST(WeatherPortReading, AChangeNearTheNextReportWaitsForIt) {
    PortRig rig;
    rig.settings.device_transmit_period_s = 540;
    // The report is 300 s away, less than the transmit period of 540 s, so the change does not
    // move it.
    rig.tables.own_schedule.next_position_s = 43500;
    rig.port.Feed(std::string("\n").append(Calm).append("\r"));
    rig.Read();
    EXPECT_EQ(rig.tables.own_schedule.next_position_s, 43500);
}

TEST(WeatherPortReading, GridSquareModeKeepsTheStamp) {
    PortRig rig;
    rig.settings.grid_square_mode = On;
    rig.port.Feed(std::string("\n").append(Calm).append("\r"));
    rig.Read();
    EXPECT_EQ(rig.own.Get(station_field::ReportTime), "141100");
}

}  // namespace
}  // namespace station::weather
