/*
 * Checks how bearings from a direction finding unit reach the own station record, and how bearings
 * of several stations are crossed into fixes. Unit joins a Reader to a fake serial port: bytes fed
 * to the port are averaged, turned by the vehicle heading and written into station 0, while hooks
 * record the beeps, notes, pauses and reports. The later tests need no port; they cover the
 * conversion of typed headings, the crossing geometry, also from table records, and the expiry of
 * a temporary beam heading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/serial.h"
#include "station/df/df.h"
#include "station/df/entry.h"
#include "station/table/station_table.h"

namespace station::df {
namespace {

// A DF unit on a fake port, the own station at a known place.
struct Unit {
    // The hooks capture this, so a Unit must not be copied or moved. The pause hook only adds up
    // the seconds, which lets the tests run without waiting.
    explicit Unit(int type, int heading = 90) : vehicle_heading(heading) {
        settings.df_unit = type;
        settings.device_poll_period_s = 10;
        settings.device_transmit_period_s = 20;
        tables.Station(0).Replace("N0CALL    141200 @141200/4456.40N/12301.80W-VORN station");
        reader.hooks.beep = [this](int signal) { beeps.push_back(signal); };
        reader.hooks.prompt_note = [this](std::string_view text) { notes.emplace_back(text); };
        reader.hooks.top_note = [this](std::string_view text, uint8_t) { notes.emplace_back(text); };
        reader.hooks.pause = [this](double seconds) { paused += seconds; };
        reader.hooks.report_due = [this] { ++reports; };
    }
    std::string Read(std::string const& bytes, float since_s = 10) {
        port.Feed(bytes);
        return reader.Read(port, 2, since_s);
    }
    // Index 43 is the symbol column: 10 for the call, 7 for the time, 8 for the stamp and 18 for
    // the position come before it.
    std::string Df() const { return std::string(tables.Station(0).Trimmed().substr(43)); }

    Settings settings;
    table::Tables tables{settings};
    int vehicle_heading;
    // Built from the members declared above it, so they have to stay in front of it.
    Reader reader{settings, tables, vehicle_heading};
    platform::FakeSerialPort port;
    std::vector<int> beeps;
    std::vector<std::string> notes;
    double paused = 0;
    int reports = 0;
};

TEST(DfUnits, OutputFormsOfBothUnits) {
    struct Case {
        char const* name;
        int unit;
        int heading;
        std::string bytes;
        // The bearing, a slash and three digits: the first for the hits, the last for the quality,
        // 8 when the samples agree.
        char const* text;   // the DF text, or "none"
    };
    // Zetadf sends one character per sample, in steps of 22.5 degrees: D is 4 steps from @, so 90
    // + heading 10 = 100. Doppler numbers above 360 and fields that are not plain numbers are
    // dropped without spoiling their neighbours. Across north, 359 and 1 have to average to 0,
    // giving 010; a plain mean of 180 would give 190. The bearing is cut to whole degrees, so 2.5
    // and 3 give 092, not 093.
    Case const cases[] = {
        {"ZetadfAhead", Zetadf, 90, "@@@@", "090/008"},
        {"ZetadfRight", Zetadf, 10, "DDDDDDDDDDDD", "100/108"},
        {"ZetadfOtherWay", Zetadf, 10, "llll", "100/008"},   // 112 - 108 = 4 sectors: 90 degrees
        {"ZetadfNoise", Zetadf, 90, "@@@@!#~\x01\xff" "zz", "090/008"},
        {"ZetadfNothing", Zetadf, 90, "1234 xyz\r\n", "none"},
        {"DopplerAgreeing", DopplerSystems, 90, "135,135,135,135,135,135,135,", "225/208"},
        {"DopplerNoisy", DopplerSystems, 90, "130,140,135,138,132,\r\n", "225/207"},
        {"DopplerOutOfRange", DopplerSystems, 90, "400,361,135,\r\n", "225/008"},
        {"DopplerNotNumbers", DopplerSystems, 90, "x12,1e2,,--,135,\r\n", "225/008"},
        {"DopplerAcrossNorth", DopplerSystems, 10, "359,1,359,1,\r\n", "010/107"},
        {"DopplerTwoAndThree", DopplerSystems, 90, "2.5\r\n3\r\n", "092/007"},
        {"DopplerNothing", DopplerSystems, 90, "\r\n\r\n", "none"},
    };
    for (Case const& c : cases) {
        Unit u(c.unit, c.heading);
        std::string const before = u.Df();
        EXPECT_EQ(u.Read(c.bytes), c.text) << c.name;
        if (std::string(c.text) == "none") {
            EXPECT_EQ(u.Df(), before) << c.name;
        } else {
            std::string const tag(c.unit == Zetadf ? ZetadfTag : DopplerTag);
            // The symbol becomes a backslash and the first seven characters behind it stay;
            // bearing, digits and tag replace the rest of the comment.
            EXPECT_EQ(u.Df(), "\\" + std::string("VORN st/") + c.text + tag) << c.name;
        }
    }
}

TEST(DfUnits, EveryWholeDegreeComesOutExactly) {
    // 57.3 for 180/pi put half of these one degree low (225 as 224).
    for (int b = 1; b <= 359; ++b) {
        // Heading 360 adds a full circle and leaves the bearing as sent. 0 cannot be used for
        // this, as it stands for a missing heading.
        Unit u(DopplerSystems, 360);
        EXPECT_EQ(u.Read(std::to_string(b) + ",\r\n").substr(0, 3), std::string(b < 10 ? "00" : b < 100 ? "0" : "") +
                                                                       std::to_string(b))
            << b;
    }
}

// The samples are summed one by one, and rounding in that sum must not pull full agreement down to
// 7. The counts and angles vary to provoke such errors.
TEST(DfUnits, AgreeingSamplesGiveQualityEight) {
    for (int n : {1, 2, 3, 7, 10, 33, 100}) {
        for (double b : {0.0, 17.0, 225.0, 333.3}) {
            Samples s;
            for (int i = 0; i < n; ++i) s.Add(SampleAngle(b));
            EXPECT_EQ(Combine(s, 0, 360)->quality, 8) << n << " at " << b;
        }
    }
}

// H lies 8 steps of 22.5 degrees from @, exactly opposite, so the two samples cancel. The bearing
// is left unchecked, because a cancelled sum has no meaningful direction.
TEST(DfUnits, OppositeSamplesGiveQualityZero) {
    Unit u(Zetadf);
    EXPECT_EQ(u.Read("@H").substr(3), "/000");
}

TEST(DfUnits, ANumberCutShortWaitsForItsEnd) {
    Unit u(DopplerSystems);
    EXPECT_EQ(u.Read("135,13"), "225/008");
    EXPECT_EQ(u.Read("5,\r\n"), "225/008");   // "135", not "13" and "5"
}

TEST(DfUnits, FloodIsThrownAwayInWholeLines) {
    // Lines of 4 bearings of 100: whatever is left after the flood starts at a line
    // start, so no number's tail becomes a bearing of its own.
    Unit u(DopplerSystems, 360);
    // Each line has 17 characters, so the loop ends after 36 of them with 612 characters waiting.
    std::string flood;
    while (flood.size() < 600) flood += "100,100,100,100\r\n";
    EXPECT_EQ(u.Read(flood), "100/808");
    EXPECT_LT(u.port.Waiting(), FloodLimit);
}

TEST(DfUnits, FewCharactersPauseASecond) {
    Unit u(DopplerSystems);
    u.Read("135,");
    EXPECT_DOUBLE_EQ(u.paused, 1.0);
}

// A bearing relative to the vehicle means nothing without its heading, so the record stays as it
// was, and the operator gets one beep and one note.
TEST(DfUnits, WithoutVehicleHeadingTheReadingIsIgnored) {
    Unit u(DopplerSystems, 0);
    std::string const before = u.Df();
    EXPECT_EQ(u.Read("135,135,\r\n"), "none");
    EXPECT_EQ(u.Df(), before);
    EXPECT_EQ(u.beeps, (std::vector<int>{1}));
    EXPECT_EQ(u.notes, (std::vector<std::string>{std::string(NoHeading)}));
}

// 10 s lies within the transmit period of 20 s set in Unit, 21 s beyond it. Both readings update
// the record, but only the second asks for a report.
TEST(DfUnits, ReportDueAfterTheTransmitPeriod) {
    Unit u(DopplerSystems);
    u.Read("135,\r\n", 10);
    EXPECT_EQ(u.reports, 0);
    u.Read("135,\r\n", 21);
    EXPECT_EQ(u.reports, 1);
    EXPECT_EQ(u.notes.back(), "DF Bearing/Hits-Quality = 225/008");
}

// The same count over the same period rates differently for each unit, and the result is held at 8
// to fit its single digit. A zero period also gives 8.
TEST(DfHits, ByUnitAndPeriod) {
    EXPECT_EQ(DopplerHits(5, 10), 2);
    EXPECT_EQ(DopplerHits(50, 10), 8);
    EXPECT_EQ(ZetadfHits(25, 10), 2);
    EXPECT_EQ(ZetadfHits(0, 10), 0);
    EXPECT_EQ(ZetadfHits(5, 0), 8);
}

// The hand bearing and INPUTS H share this conversion.
struct HeadingCase {
    std::string_view name, answer;
    int heading;
    float variation;
    std::string_view bearing;
    bool missing;
};
// R adds the vehicle heading and M the variation, which is positive to the east: 350 + 17 = 367
// becomes 007. Results are brought into one circle, but positive multiples of 360 stay 360, while
// -360 gives 000. The reduction must come before any conversion to int: 333333333333333 leaves
// 333, and with R and heading 90 that is 423, or 063. Only a relative answer without a vehicle
// heading sets missing; unreadable text gives plain 000.
constexpr HeadingCase HeadingCases[] = {
    {"True", "45", 0, 0, "045", false},
    {"TrueThreeDigits", "123", 0, 0, "123", false},
    {"Relative", "45R", 350, 0, "035", false},
    {"RelativeLowerCase", "45r", 90, 0, "135", false},
    {"RelativeRoundTheCircle", "90R", 300, 0, "030", false},
    {"RelativeTrailingBlank", "45R ", 90, 0, "135", false},
    {"Magnetic", "45M", 0, -10, "035", false},
    {"MagneticBelowNorth", "5M", 0, -10, "355", false},
    {"MagneticBelowNorthFurther", "5M", 0, -15, "350", false},
    {"MagneticWithEasterlyVariation", "350m", 0, 17, "007", false},
    {"AboveACircle", "400", 0, 0, "040", false},
    {"North", "360", 0, 0, "360", false},
    {"RelativeWithoutVehicleHeading", "45R", 0, 0, "000", true},
    {"SuffixAlone", "R", 90, 0, "000", false},
    {"Unreadable", "abc", 0, 0, "000", false},
    {"Blanks", " 90 ", 0, 0, "090", false},
    {"TwoCircles", "720", 0, 0, "360", false},
    {"MinusACircle", "-360", 0, 0, "000", false},
    {"BelowMinusACircle", "-361", 0, 0, "359", false},
    {"BeyondAnInt", "333333333333333", 0, 0, "333", false},
    {"BeyondAnIntBelow", "-333333333333333", 0, 0, "027", false},
    {"RelativeBeyondAnInt", "333333333333333R", 90, 0, "063", false},
};
class Headings : public testing::TestWithParam<HeadingCase> {};
TEST_P(Headings, BecomeTrueThreeDigitBearings) {
    HeadingCase const& c = GetParam();
    bool missing = false;
    EXPECT_EQ(HeadingConversion(c.answer, c.heading, c.variation, missing), c.bearing);
    EXPECT_EQ(missing, c.missing);
}
INSTANTIATE_TEST_SUITE_P(DfHeading, Headings, testing::ValuesIn(HeadingCases),
                         [](auto const& info) { return std::string(info.param.name); });

// ---- where bearings cross

Bearing at(float lat, float lon_west, float bearing) { return Bearing{{lat, lon_west}, bearing, 8}; }

TEST(DfFix, TwoStationsTwentyMilesApart) {
    // A at 45N 123W, B 20 nautical miles due east. A looks 45, B 315: they meet 10 miles
    // east of A and 10 north, by hand: 45 + 10/60 degrees north, 123 - 10/(60 cos 45)
    // degrees west.
    double const cos45 = std::cos(45 * std::numbers::pi / 180);
    // Longitudes are positive to the west, so going east subtracts. 20 miles are 20 / (60 *
    // 0.7071) = 0.471 degrees here, which puts B at about 122.529.
    float const b_lon = static_cast<float>(123 - 20 / (60 * cos45));
    auto const fix = CrossingFix(at(45, 123, 45), at(45, b_lon, 315));
    ASSERT_TRUE(fix);
    EXPECT_NEAR(fix->lat_deg, 45 + 10.0 / 60, 1e-4);
    EXPECT_NEAR(fix->lon_deg, 123 - 10 / (60 * cos45), 1e-4);
    // The same from the other side.
    auto const back = CrossingFix(at(45, b_lon, 315), at(45, 123, 45));
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->lat_deg, fix->lat_deg, 1e-3);
}

TEST(DfFix, ParallelDivergingAndOutOfReachGiveNone) {
    float const b_lon = 122.5f;
    EXPECT_FALSE(CrossingFix(at(45, 123, 0), at(45, b_lon, 0)));        // parallel
    EXPECT_FALSE(CrossingFix(at(45, 123, 90), at(45, b_lon, 270)));     // on one line, facing
    EXPECT_FALSE(CrossingFix(at(45, 123, 225), at(45, b_lon, 135)));    // diverging: behind both
    EXPECT_FALSE(CrossingFix(at(45, 123, 45), at(45, b_lon, 45)));      // parallel again
    // The stations are 21.2 miles apart, so the lines meet 10.6 / tan(1 degree), about 607 miles,
    // to the north. That is beyond the default reach, but within the 1000 given in the next check.
    EXPECT_FALSE(CrossingFix(at(45, 123, 1), at(45, b_lon, 359)));      // 600 miles north
    EXPECT_TRUE(CrossingFix(at(45, 123, 1), at(45, b_lon, 359), 1000));
}

TEST(DfFix, BearingsFromTheTableCross) {
    Settings settings;
    table::Tables tables(settings);
    tables.Station(0).Replace("N0CALL    141200 @141200/4456.40N/12301.80W-no bearing");
    int const a = tables.AddStation("W1AAA     ");
    tables.Station(a).Replace("W1AAA     141200 !******/4456.40N/12301.80W\\000/000/045/808/DF one");
    int const b = tables.AddStation("W2BBB     ");
    tables.Station(b).Replace("W2BBB     141200 !******/4456.40N/12230.00W\\000/000/315/808/DF two");
    int const c = tables.AddStation("W3CCC     ");
    // The bearing field holds 000, which counts as no bearing even though the digits behind it are
    // filled in. Only the first two stations form a pair, hence the single fix.
    tables.Station(c).Replace("W3CCC     141200 !******/4500.00N/12300.00W\\000/000/000/808/no bearing");
    auto const fixes = Fixes(tables);
    ASSERT_EQ(fixes.size(), 1u);
    EXPECT_GT(fixes[0].lat_deg, 44 + 56.4f / 60);
    EXPECT_LT(fixes[0].lon_deg, 123 + 1.8f / 60);
    EXPECT_GT(fixes[0].lon_deg, 122.5f);
    EXPECT_FALSE(BearingOf(tables.Station(0)));
    EXPECT_FALSE(BearingOf(tables.Station(c)));
}

// The beam variable holds the time the heading was set, and 0 means that none is running out. At
// exactly the full life the heading still stands; one second later it is cancelled and the time
// cleared.
TEST(DfBeam, TemporaryBearingCanceledAfterThreeHours) {
    Settings settings;
    table::Tables tables(settings);
    tables.Station(0).Replace("N0CALL    141200 @141200/4456.40N/12301.80W\\VORN st/225/908/BRG/QAL/");
    float beam = 3600;
    BeamExpiry(tables, beam, 3600 + BeamLife_s);
    EXPECT_EQ(beam, 3600);
    BeamExpiry(tables, beam, 3600 + BeamLife_s + 1);
    EXPECT_EQ(beam, 0);
    // Get counts columns from one: 45 is the first behind the symbol, and the message fills
    // exactly 35.
    EXPECT_EQ(tables.Station(0).Get({45, 35}), "Beam heading canceled after 3 hours");
    // With the time at 0 the heading is permanent, so even a late clock leaves /225 in the record.
    float permanent = 0;
    tables.Station(0).Replace("N0CALL    141200 @141200/4456.40N/12301.80W\\VORN st/225/908/BRG/QAL/");
    BeamExpiry(tables, permanent, 80000);
    EXPECT_EQ(tables.Station(0).Get({52, 4}), "/225");
}

}  // namespace
}  // namespace station::df
