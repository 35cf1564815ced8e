/*
 * Checks the step from station settings to serial ports: which of the two channels, TNC and
 * attached device, gets opened and with which description text. Each table row is copied into a
 * Settings record, PlanChannels turns it into a ChannelPlan, and the plan is compared with the
 * row. The helpers that build the text, read a port number and judge conflicts are also tested
 * alone. No port is opened here.
 */
#include <gtest/gtest.h>

#include "station/tnc/tnc.h"

namespace station::tnc {
namespace {

TEST(OpeningText, KeepsTheClassicDescription) {
    EXPECT_EQ(OpeningText("COM1:", "4800"), "COM1:4800,N,8,1,CS0,DS0,CD0");
    // An empty rate falls back to 4800.
    EXPECT_EQ(OpeningText("COM3:", ""), "COM3:4800,N,8,1,CS0,DS0,CD0");
}

struct PlanCase {
    std::string_view name;
    std::string_view tnc_port;
    int tnc_on;
    std::string_view tnc_rate;
    std::string_view device_port;
    int weather;
    int gps;
    int baud600;
    std::string_view device_rate;
    std::string_view tnc_text;      // empty: not opened
    std::string_view device_text;   // empty: not opened
};
// Rows worth keeping apart: "com1" comes out in capitals with its colon added, Gps600 yields 600
// although the rate says 4800, and a device on the TNC's own port stays closed while the TNC
// opens.
constexpr PlanCase PlanCases[] = {
    {"TncOnly", "COM1:", On, "4800", "NONE", Off, Off, Off, "", "COM1:4800,N,8,1,CS0,DS0,CD0", ""},
    {"TncOff", "COM1:", Off, "4800", "", Off, Off, Off, "", "", ""},
    {"NoTncPort", "NONE", On, "4800", "", Off, Off, Off, "", "", ""},
    {"Com3ByName", "COM3:", On, "9600", "", Off, Off, Off, "", "COM3:9600,N,8,1,CS0,DS0,CD0", ""},
    {"EmptyRate", "COM2:", On, "", "", Off, Off, Off, "", "COM2:4800,N,8,1,CS0,DS0,CD0", ""},
    {"NoColon", "com1", On, "1200", "", Off, Off, Off, "", "COM1:1200,N,8,1,CS0,DS0,CD0", ""},
    {"Garbage", "LPT9:xx", On, "4800", "", Off, Off, Off, "", "", ""},
    {"Weather", "COM1:", On, "4800", "COM2:", On, Off, Off, "2400", "COM1:4800,N,8,1,CS0,DS0,CD0",
     "COM2:2400,N,8,1,CS0,DS0,CD0"},
    {"Gps600", "COM1:", On, "4800", "COM2:", Off, On, On, "4800", "COM1:4800,N,8,1,CS0,DS0,CD0",
     "COM2:600,N,8,1,CS0,DS0,CD0"},
    {"GpsDefaultRate", "NONE", Off, "", "COM4:", Off, On, Off, "", "", "COM4:4800,N,8,1,CS0,DS0,CD0"},
    {"DeviceOnTncPort", "COM1:", On, "4800", "COM1:", Off, On, Off, "4800", "COM1:4800,N,8,1,CS0,DS0,CD0", ""},
    {"PortWithoutDevice", "COM1:", On, "4800", "COM2:", Off, Off, Off, "4800", "COM1:4800,N,8,1,CS0,DS0,CD0", ""},
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlanCase; failures then show the row's name.
void PrintTo(PlanCase const& c, std::ostream* os) { *os << c.name; }
class ChannelPlans : public testing::TestWithParam<PlanCase> {};
TEST_P(ChannelPlans, OpenWhatIsConfigured) {
    PlanCase const& c = GetParam();
    Settings s;
    s.tnc_port = c.tnc_port;
    s.tnc_port_on = c.tnc_on;
    s.tnc_rate = c.tnc_rate;
    s.device_port = c.device_port;
    s.weather_station = c.weather;
    s.gps = c.gps;
    s.device_600_baud = c.baud600;
    s.device_rate = c.device_rate;
    ChannelPlan plan = PlanChannels(s);
    EXPECT_EQ(plan.open_tnc, !c.tnc_text.empty());
    EXPECT_EQ(plan.tnc_description, c.tnc_text);
    EXPECT_EQ(plan.open_device, !c.device_text.empty());
    EXPECT_EQ(plan.device_description, c.device_text);
}
INSTANTIATE_TEST_SUITE_P(Channels, ChannelPlans, testing::ValuesIn(PlanCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(PortsConflict, SamePortAndSharedInterruptLines) {
    // Device first, TNC second. Equal numbers clash, and so do 1 with 3 and 2 with 4, in either
    // order.
    struct Case { int device, tnc; bool conflict; };
    constexpr Case Cases[] = {
        {1, 1, true}, {2, 2, true}, {3, 1, true}, {1, 3, true}, {4, 2, true}, {2, 4, true},
        {4, 1, false}, {2, 1, false}, {3, 2, false}, {1, 4, false},
    };
    for (Case c : Cases) EXPECT_EQ(PortsConflict(c.device, c.tnc), c.conflict) << c.device << " " << c.tnc;
}

TEST(PortNumber, ReadsOnlyTheFourPorts) {
    EXPECT_EQ(PortNumber("COM1:"), 1);
    EXPECT_EQ(PortNumber("COM4"), 4);
    EXPECT_EQ(PortNumber("COM5:"), 0);
    EXPECT_EQ(PortNumber("NONE"), 0);
    EXPECT_EQ(PortNumber(""), 0);
    // Text after the colon spoils the name: a description like this gives 0, not 1.
    EXPECT_EQ(PortNumber("COM1:4800"), 0);
}

}  // namespace
}  // namespace station::tnc
