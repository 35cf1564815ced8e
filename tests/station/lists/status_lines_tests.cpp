/*
 * Checks the two text rows and the frame that DrawStatusLines puts on the list screen. A table
 * case changes settings and inputs through its function, the rows are drawn on a fresh fixture,
 * and the text read back is compared with the expected strings. Several fields differ just in
 * letter case between on and off, such as xmt and XMT, so the case of the letters is part of what
 * is tested.
 */
#include "station/lists/lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "list_fixture.h"

namespace {

namespace lists = station::lists;
using station::On;
using station::Settings;

// An empty status or device leaves that row unchecked, so a case can concentrate on the row it
// affects.
struct Case {
    std::string_view name;
    std::function<void(Settings&, lists::StatusInputs&)> set;
    std::string_view status;
    std::string_view device;
};

Case const Cases[] = {
    {"Defaults", [](Settings&, lists::StatusInputs&) {},
     " xmt | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY                   |",
     "     | TNC | 4800    |15|gfl| junk |30/540 |dgps|MYA RELAY |    | ALL | BEEPS "},
    {"TransmittingNeedsTheTnc",
     [](Settings&, lists::StatusInputs& in) { in.tnc_in_use = true; },
     " XMT | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY                   |", ""},
    {"QrtWeatherFlagDxAndDualPort",
     [](Settings& s, lists::StatusInputs&) {
         s.qrt = On;
         s.weather_flag = On;
         s.dx_cluster = On;
         s.grid_square_mode = On;
         s.dual_port = On;
         s.hf = On;
         s.position_filter = On;
         s.unproto_path = " VIA WIDE2-2";
     },
     " xmt | QRT | UP | DR | WX |pfl| *DX* | 2*HF  |FADE|VIA WIDE2-2                 |", ""},
    {"FrequencyAnnouncementsFirst",
     [](Settings& s, lists::StatusInputs&) {
         // This setting and weather_flag compete for the field after DR: FREQ is expected here,
         // where the case above shows WX.
         s.morse_frequency = On;
         s.weather_flag = On;
         s.other_packets_filter = station::Off;
         s.special_mode = On;
     },
     " xmt | LOG | UP | DR |FREQ|PFL| othr |   VHF |FADE|VIA RELAY                   |", ""},
    {"DevicesTheLastWinsInCapitals",
     [](Settings& s, lists::StatusInputs& in) {
         s.weather_station = On;
         s.gps = On;
         s.street_output = On;
         s.df_signal = On;
         s.screen_saver = On;
         s.hf_gate = On;
         s.direct_only_filter = On;
         s.dgps = On;
         s.quiet_sounds = On;
         s.dx_spot_filter = 1;
         in.last_dx_spot = "2014";
     },
     "", " DFS |STRTS| SCRNSVR |15|GFL|DIRECT|30/540 |DGPS|MYA RELAY |2014| HF  | beeps "},
    {"AtoAndThePortSwitchedOff",
     [](Settings& s, lists::StatusInputs& in) {
         s.gps = On;
         s.junk_filter = On;
         in.ato = true;
         in.device_port_off = true;
     },
     "", " ATO | OFF | 4800    |15|gfl| JUNK |30/540 |dgps|MYA RELAY |    | ALL | BEEPS "},
    {"PicoOnTheSharedPort",
     [](Settings& s, lists::StatusInputs&) {
         s.single_port_sharing = On;
         s.tnc_type = 9;
     },
     "", "     | pco | 4800    |15|gfl| junk |30/540 |dgps|MYA RELAY |    | ALL | BEEPS "},
};

class StatusLines : public testing::TestWithParam<Case> {};

TEST_P(StatusLines, Texts) {
    lists_test::ListFixture f;
    lists::StatusInputs in;
    GetParam().set(f.settings, in);
    // The hook returns a copy of the inputs the case has filled in, and must be in place before
    // the drawing call.
    f.lists.hooks.status_inputs = [&] { return in; };
    f.lists.DrawStatusLines();
    // Trailing blanks are cut from both sides of the comparison, but leading ones still count as
    // column positions.
    auto trimmed = [](std::string_view text) { return std::string(common::TrimRight(text)); };
    if (!GetParam().status.empty()) {
        EXPECT_EQ(trimmed(f.Row(24)), trimmed(GetParam().status));
    }
    if (!GetParam().device.empty()) {
        EXPECT_EQ(trimmed(f.Row(23)), trimmed(GetParam().device));
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, StatusLines, testing::ValuesIn(Cases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(StatusLinesFrame, OneRedFrameAroundBoth) {
    lists_test::ListFixture f;
    f.lists.DrawStatusLines();
    // Rows are 14 pixels high and count from 1, so row 23 starts at y = 308 and row 24 ends at y =
    // 335. The two points are opposite corners of that area.
    EXPECT_EQ(f.screen.PointAt({0, 22 * 14}), platform::LightRed);
    EXPECT_EQ(f.screen.PointAt({639, 24 * 14 - 1}), platform::LightRed);
}

}  // namespace
