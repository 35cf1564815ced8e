/*
 * Checks how telemetry reports in the beacon log become text rows, then a page, then a drawn
 * screen. A log line goes through ReportRow together with a Definitions value, which is either the
 * default one, filled from a single message text, or gathered from recorded message traffic.
 * BuildPage picks its rows out of the tables' beacon log and ShowTelemetry puts the finished page
 * on the console. The expected strings are exact to the column, so a changed field width fails
 * here just as a wrong value does.
 */
#include <gtest/gtest.h>

#include <string>

#include "../console_rig.h"
#include "platform/clock.h"
#include "station/decode/decode.h"
#include "station/decode/messages.h"
#include "station/table/station_table.h"
#include "station/telemetry/telemetry.h"

namespace station::telemetry {
namespace {

// With the default definitions: raw values shown as they are, bit senses all "1", the
// units "one", "Bit" ... for the bits.
std::string const DefaultBitsFor10101010 = std::string("one  ").append("...  ").append("Bit  ").append("... ").append(
    "Bit ").append("... ").append("Bit ").append("... ");

struct ReportCase {
    std::string_view name;
    std::string_view line;       // a beacon-log line
    std::string row;             // empty: not a telemetry report
};
// Only the last four digits of the log time are shown, so 141203 gives 1203. Values that are
// absent read as 0 and absent bits as dots. A value is read up to its first unusable character:
// 1A1 gives 1, abc gives 0, 2.5 keeps its fraction, and the minus of -03 takes one of the two
// leading blanks. The serial is copied as text, so ABC passes, but the comma must follow its third
// character, which 0051 fails.
const ReportCase ReportCases[] = {
    {"Good", "W1AW      141203 T#005,111,222,333,444,555,10101010",
     std::string("005 1203").append("  111    ").append("  222   ").append("  333 ").append("  444 ").append(
         "  555 ").append(" ").append(DefaultBitsFor10101010)},
    {"Short", "W1AW      141203 T#006,111,222",
     std::string("006 1203").append("  111    ").append("  222   ").append("  0   ").append("  0   ").append(
         "  0   ").append(" ").append("...  ...  ...  ... ... ... ... ... ")},
    {"NonDigits", "W1AW      141203 T#007,1A1,2.5,-03,abc,555,11111111",
     std::string("007 1203").append("  1      ").append("  2.5   ").append(" -3   ").append("  0   ").append(
         "  555 ").append(" ").append("one  Bit  Bit  Bit Bit Bit Bit one ")},
    {"LetterSerial", "W1AW      141203 T#ABC,001,002,003,004,005,00000000",
     std::string("ABC 1203").append("  1      ").append("  2     ").append("  3   ").append("  4   ").append(
         "  5   ").append(" ").append("...  ...  ...  ... ... ... ... ... ")},
    {"NoCommaAfterSerial", "W1AW      141203 T#0051,111,222,333,444,555,10101010", ""},
    {"NotTelemetry", "W1AW      141203 >hello there", ""},
};

class Reports : public testing::TestWithParam<ReportCase> {};

TEST_P(Reports, BecomeRowsWithTheDefaultDefinitions) {
    EXPECT_EQ(ReportRow(GetParam().line, Definitions{}), GetParam().row);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Telemetry, Reports, testing::ValuesIn(ReportCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(TelemetryDefinitions, EquationsScaleTheRawValues) {
    Definitions d;
    // The 13 is the 1-based position of EQNS in the line, after the twelve characters of
    // "W1AW>N0CALL:". Each channel takes three coefficients. Channel 1 has 0, 0.5, -10, so a raw
    // 100 becomes 0.5 * 100 - 10 = 40; channel 5 has 0, 2, 1, so 005 becomes 2 * 5 + 1 = 11. The
    // trailing "{3" must not spoil the last coefficient.
    TakeDefinition(d, "W1AW>N0CALL:EQNS.0,0.5,-10,0,1,0,0,1,0,0,1,0,0,2,1{3", 13);
    std::string const row = ReportRow("W1AW      141203 T#005,100,222,333,444,005,11111111", d);
    EXPECT_EQ(row.substr(8, 9), "  40     ");
    // The offset skips the serial and time (8) and the first four value fields, which are 9, 8, 6
    // and 6 wide.
    EXPECT_EQ(row.substr(8 + 9 + 8 + 6 + 6, 6), "  11  ");
}

TEST(TelemetryDefinitions, TheLastInTheRingThenTheOutgoingLinesWin) {
    Settings settings;
    table::Tables tables(settings);
    platform::VirtualClock clock(2024, 5, 14, 12, 0, 0);
    decode::DecodeContext ctx(settings, tables, clock);
    decode::Messages messages(ctx);
    // The two PARM messages compete and the later one wins, while the BITS message between them
    // stays in force because it is of another kind. No UNIT message is recorded, so the units keep
    // their default.
    messages.RecordTraffic("N0CALL   :PARM.Volts,Amps,Temp,Wind,Rain,Door,Fan{1", "W1AW", "N0CALL");
    messages.RecordTraffic("N0CALL   :BITS.10000000,WEATHER HUT{2", "W1AW", "N0CALL");
    messages.RecordTraffic("N0CALL   :PARM.Batt,Load{3", "W1AW", "N0CALL");
    Definitions const d = DefinitionsOf(messages);
    EXPECT_EQ(FieldOf(d.names, 1), "Batt");
    // Fields count from 1, and the "{3" that ended the message is no longer part of the last name.
    EXPECT_EQ(FieldOf(d.names, 2), "Load");
    EXPECT_EQ(d.bits, "10000000,WEATHER HUT");
    EXPECT_EQ(d.units, DefaultUnits);
}

TEST(TelemetryPage, ShowsTheSixteenNewestReportsNewestFirst) {
    Settings settings;
    table::Tables tables(settings);
    for (int i = 1; i <= 20; ++i) {
        std::string serial = std::to_string(i);
        // Pads to three digits, as a report's serial needs; the unsigned subtraction holds only
        // for numbers of up to three digits.
        serial.insert(0, 3 - serial.size(), '0');
        std::string line = "W1AW      141203 T#";
        line.append(serial).append(",111,222,333,444,555,10101010");
        tables.AppendBeaconLog(LatestRecord(line));
        // A plain beacon after every report shows that the sixteen are counted in reports, not in
        // log lines: serials 020 down to 005 remain.
        tables.AppendBeaconLog(LatestRecord("K7ABC     141203 >a beacon"));
    }
    Page const page = BuildPage(Definitions{}, tables);
    ASSERT_EQ(page.reports.size(), 16u);
    EXPECT_EQ(page.reports.front().substr(0, 3), "020");
    EXPECT_EQ(page.reports.back().substr(0, 3), "005");
    EXPECT_EQ(page.title, " VORN TELEMETRY FOR DEFAULT TITLE");
    EXPECT_EQ(page.names.substr(0, 9 + 9 + 8), "SER TIME Analog-1 Analog2 ");
    EXPECT_EQ(page.units.substr(0, 9 + 9), std::string(9, ' ').append("units1   "));
}

TEST(TelemetryScreen, DrawsItsRows) {
    test_support::ConsoleParts s(platform::CivilMicros(2024, 5, 14, 12, 0, 0));
    table::Tables tables(s.settings);
    tables.AppendBeaconLog(LatestRecord("W1AW      141203 T#005,111,222,333,444,555,10101010"));
    ShowTelemetry(s.console, s.run.screen_name, BuildPage(Definitions{}, tables), Refresh::No);
    // ShowTelemetry itself sets the screen name, which is passed in for it to change.
    EXPECT_EQ(s.run.screen_name, "TLM");
    EXPECT_EQ(s.screen.TextRow(2, 0).substr(2, 33), " VORN TELEMETRY FOR DEFAULT TITLE");
    EXPECT_EQ(s.screen.TextRow(6, 0).substr(0, Rule.size()), Rule);
    EXPECT_EQ(s.screen.TextRow(7, 0).substr(0, 8), "005 1203");
}

}  // namespace
}  // namespace station::telemetry
