/*
 * Plays whole setup dialogues from lists of answers and checks the settings, notes and run state
 * they leave. The answers are queued before the first question, so a list must follow the order of
 * the questions: callsign, TNC port, rate, band, TNC type, dual band, clock, time zone, other
 * port, then the questions of the chosen device. A blank answer takes the default. Some answers
 * change which questions follow, so a list of the wrong length shifts the later answers to other
 * questions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rig.h"
#include "station/core/first_setup.h"

namespace station::core {
namespace {

using testing_support::ConsoleRig;

struct SetupRig : ConsoleRig {
    // Fixed clock texts make the station records below comparable character for character.
    ClockTexts clock_texts{"141200", "141200 ", "@141200/"};
    SetupNotes notes;
    std::vector<std::string> prompts;   // the prompt row as each answer was typed

    void Run(std::vector<std::string> const& answers) {
        for (std::string const& a : answers) Answer(a);
        notes = FirstTimeSetup(console, settings, run, clock_texts);
        // A leftover key means that setup asked fewer questions than the test expects, and then
        // the settings checked afterwards would prove little.
        EXPECT_TRUE(keys.Empty()) << "answers left over";
    }
};

TEST(FirstTimeSetup, ShortCallsignBecomesNocall) {
    SetupRig s;
    s.Run({"ab", "", "", "", "", "", "", "", ""});
    // The callsign is padded to nine characters. In the records a blank and the clock texts follow
    // it, which explains the four blanks before "141200".
    EXPECT_EQ(s.settings.own_call, "NOCALL   ");
    EXPECT_EQ(s.settings.own_record.Trimmed(), "NOCALL    141200 @141200/0000.00N/00000.00W/NewUser");
    EXPECT_EQ(s.settings.beacon_record.Trimmed(), "NOCALL    141200 @141200/VORN 7.4e on line.");
}

TEST(FirstTimeSetup, DefaultsGiveATncOnCom1AndNoDevice) {
    SetupRig s;
    // Only the callsign is given; the eight blank answers take the defaults checked below.
    s.Run({"n0calx", "", "", "", "", "", "", "", ""});
    Settings const& st = s.settings;
    EXPECT_EQ(st.own_call, "N0CALX   ");
    EXPECT_EQ(st.tnc_port, "COM1:");
    EXPECT_EQ(st.tnc_port_on, On);
    EXPECT_EQ(st.tnc_rate, "4800");
    EXPECT_EQ(st.tnc_device, "TNC");
    EXPECT_EQ(st.hf, Off);
    EXPECT_EQ(st.unproto_path, " VIA RELAY");
    EXPECT_EQ(st.tnc_type, 0);
    EXPECT_EQ(st.dual_band, 0);
    EXPECT_FLOAT_EQ(st.time_zone_h, -5);
    EXPECT_EQ(st.pc_clock_utc, Off);
    EXPECT_EQ(st.device_port, "NONE");
    EXPECT_FLOAT_EQ(st.map_range_miles, 8192);
    EXPECT_EQ(st.log_on, Off);
    EXPECT_TRUE(s.run.first_run);
    EXPECT_EQ(s.run.screen_name, "MAP");
    EXPECT_FALSE(s.notes.port_conflict);
    EXPECT_FALSE(s.notes.com34_warning);
}

TEST(FirstTimeSetup, NoTncSkipsTheTncQuestions) {
    SetupRig s;
    // callsign, TNC port, clock, zone, other port
    s.Run({"n0calx", "n", "z", "-8", ""});
    // Answering "n" to the TNC port leaves out rate, band, type and dual band, so five answers do
    // instead of nine.
    EXPECT_EQ(s.settings.tnc_port, "NONE");
    EXPECT_EQ(s.settings.tnc_port_on, Off);
    EXPECT_EQ(s.settings.transmitting, Off);
    // The "z" says that the PC clock runs on UTC; the zone of -8 is still asked and kept.
    EXPECT_EQ(s.settings.pc_clock_utc, On);
    EXPECT_FLOAT_EQ(s.settings.time_zone_h, -8);
}

TEST(FirstTimeSetup, TncAnswersSetBandTypeAndDualBand) {
    SetupRig s;
    s.Run({"n0calx", "2", "9600", "hf", "aea", "k", "l", "15", "none"});
    EXPECT_EQ(s.settings.tnc_port, "COM2:");
    EXPECT_EQ(s.settings.tnc_rate, "9600");
    EXPECT_EQ(s.settings.hf, On);
    // HF goes without a digipeater path, while the default band gets " VIA RELAY".
    EXPECT_EQ(s.settings.unproto_path, "");
    EXPECT_EQ(s.settings.tnc_type, -1);
    EXPECT_EQ(s.settings.dual_band, 1);
    EXPECT_FLOAT_EQ(s.settings.time_zone_h, -5);   // 15 is no time zone
}

TEST(FirstTimeSetup, DeviceOnCom3BesideTncOnCom1Conflicts) {
    SetupRig s;
    s.Run({"n0calx", "1", "", "", "", "", "", "", "3"});
    // On a standard PC COM1 and COM3 share an interrupt line, so the device is dropped and its
    // port goes back to "NONE".
    EXPECT_TRUE(s.notes.port_conflict);
    EXPECT_EQ(s.settings.device_port, "NONE");
    EXPECT_EQ(s.settings.gps, Off);
    EXPECT_EQ(s.screen.TextRow(23).substr(1, 49), "*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!");
    ASSERT_EQ(s.speaker.Played().size(), 2u);
    // The tones come about a second apart, not back to back as within one signal, and setup may
    // not return before four seconds are up, which gives time to read the message.
    EXPECT_NEAR(s.speaker.Played()[1].at_s - s.speaker.Played()[0].at_s, 1, 0.06);
    EXPECT_GE(s.clock.Uptime(), 4);
}

TEST(FirstTimeSetup, DeviceOnCom4BesideTncOnCom1WarnsAboutInterrupts) {
    SetupRig s;
    // ... other port 4, device GPS, rate, refresh period, transmit period
    s.Run({"n0calx", "1", "", "", "", "", "", "", "4", "gps", "", "", ""});
    // COM4 shares its interrupt with COM2, not with the TNC's COM1, so the device is accepted and
    // only a warning is given.
    EXPECT_FALSE(s.notes.port_conflict);
    EXPECT_TRUE(s.notes.com34_warning);
    EXPECT_EQ(s.settings.device_port, "COM4:");
    EXPECT_EQ(s.settings.gps, On);
    EXPECT_EQ(s.settings.navigation_input, On);
    EXPECT_EQ(s.settings.device_rate, "4800");
    EXPECT_FLOAT_EQ(s.settings.device_transmit_period_s, 180);
    EXPECT_EQ(s.screen.TextRow(23).substr(1, 75),
              "WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!");
}

// One device with its answers and the settings they must give. The fields from weather to
// transmit_s are all expected results, also where the dialogue never asks for them.
struct DeviceCase {
    std::string_view name;
    std::vector<std::string> device_answers;   // after "Which one?"
    int weather, df_unit, gps, delorme, rain;
    std::string_view rate;
    float poll_s, transmit_s;
};
void PrintTo(DeviceCase const& c, std::ostream* os) { *os << c.name; }
class Devices : public testing::TestWithParam<DeviceCase> {};
TEST_P(Devices, SetTheirRatesAndPeriods) {
    DeviceCase const& c = GetParam();
    SetupRig s;
    // The TNC is on COM1 and the device on COM2, so neither a conflict nor the COM3/4 warning
    // disturbs the case.
    std::vector<std::string> answers{"n0calx", "1", "", "", "", "", "", "", "2"};
    answers.insert(answers.end(), c.device_answers.begin(), c.device_answers.end());
    s.Run(answers);
    EXPECT_EQ(s.settings.weather_station, c.weather);
    EXPECT_EQ(s.settings.df_unit, c.df_unit);
    EXPECT_EQ(s.settings.gps, c.gps);
    EXPECT_EQ(s.settings.delorme_output, c.delorme);
    EXPECT_EQ(s.settings.rain_units, c.rain);
    EXPECT_EQ(s.settings.device_rate, c.rate);
    EXPECT_FLOAT_EQ(s.settings.device_poll_period_s, c.poll_s);
    EXPECT_FLOAT_EQ(s.settings.device_transmit_period_s, c.transmit_s);
    EXPECT_FALSE(s.notes.com34_warning);
}
// The rows also cover limits and defaults. "WeatherOddRain" answers 50, 2 and 5: 50 is no accepted
// rain unit and gives 0, 2 is raised to the shortest poll period of 5, and 5 to the shortest
// transmit period of 10. "Zeta" may poll faster, so its 0 becomes 1. "Unknown" asks nothing more
// and ends with no rate and periods of 30 and 540.
const DeviceCase DeviceCases[] = {
    {"Weather", {"wx", "10", "", ""}, On, 0, Off, Off, 10, "2400", 15, 540},
    {"WeatherOddRain", {"w", "50", "2", "5"}, On, 0, Off, Off, 0, "2400", 5, 10},
    {"Doppler", {"df", "d", "", "", ""}, Off, 99, Off, Off, 0, "4800", 10, 20},
    {"Zeta", {"d", "z", "9600", "0", "30"}, Off, -1, Off, Off, 0, "9600", 1, 30},
    {"Loran", {"loran", "4800", "20", "60"}, Off, 0, On, Off, 0, "4800", 20, 60},
    {"Delorme", {"o", "", "", ""}, Off, 0, Off, On, 0, "4800", 30, 20},
    {"Unknown", {"x"}, Off, 0, Off, Off, 0, "", 30, 540},
};
INSTANTIATE_TEST_SUITE_P(FirstTimeSetup, Devices, testing::ValuesIn(DeviceCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(PosRate, KeepsTheMinimumsAndHalvesThePositionInterval) {
    ConsoleRig r;
    r.settings.weather_station = On;
    // The answers 1 and 3 are raised to the minimums of 5 and 10, and the position interval is
    // taken from the raised value: 10 / 2 = 5.
    r.Answer("1");
    r.Answer("3");
    PosRateQuestions(r.console, r.settings);
    EXPECT_FLOAT_EQ(r.settings.device_poll_period_s, 5);
    EXPECT_FLOAT_EQ(r.settings.device_transmit_period_s, 10);
    EXPECT_FLOAT_EQ(r.settings.position_interval_s, 5);
}

TEST(PosRate, NmeaOnTheTncPortAsksOnlyTheTransmitPeriod) {
    ConsoleRig r;
    r.settings.nmea_on_tnc_port = On;
    // Just one answer is queued, for the transmit period; the poll period keeps its 30. Half of 61
    // is stored as 30, without the fraction.
    r.Answer("61");
    PosRateQuestions(r.console, r.settings);
    EXPECT_FLOAT_EQ(r.settings.device_poll_period_s, 30);
    EXPECT_FLOAT_EQ(r.settings.device_transmit_period_s, 61);
    EXPECT_FLOAT_EQ(r.settings.position_interval_s, 30);
}

}  // namespace
}  // namespace station::core
