/*
 * Checks the functions that build and rewrite the station's own report texts, without a rig or a
 * running clock. They work on records with fixed columns: receipt time from 11, an eight-character
 * stamp from 18, latitude from 26, symbol in 44 and comment from 45. A test fills a record, calls
 * one function or a short series on it, and compares the returned text or the record as changed in
 * place. In grid square form the square takes the stamp's eight columns, so everything behind it
 * stays where it was.
 */
#include <gtest/gtest.h>

#include "station/transmit/transmit.h"

namespace station::transmit {
namespace {

// The texts read 1530 on day 14 while the records below carry 1200, so a restamped field can be
// told from one left alone.
ClockTexts noon_on_the_14th() {
    ClockTexts c;
    c.stamp_time = "141530";
    c.receipt_stamp = "141530 ";
    c.report_stamp = "@141530z";
    return c;
}

TEST(PositionText, IsTheRecordFromItsStamp) {
    Settings s;
    StationRecord own("N0CALL    141200 @141200z4456.40N/12301.80W-Salem   ");
    EXPECT_EQ(PositionText(own, s), "@141200z4456.40N/12301.80W-Salem");
}

TEST(PositionText, GridSquareFormIsTheSquareAndTheComment) {
    Settings s;
    s.grid_square_mode = On;
    // Position and symbol stay in the record but are left out of the report; the comment follows
    // the square directly.
    StationRecord own("N0CALL    141200 @CN84jw]4456.40N/12301.80W-Salem");
    EXPECT_EQ(PositionText(own, s), "@CN84jw]Salem");
}

// When the own record is stamped before a position report.
struct StampCase {
    char const* name;
    char const* record;
    int gps;
    bool stamped;
    bool redraw;
};
// Without a receiver a record is either stamped or redrawn, never both; with gps On neither
// happens. Motion is read from the field behind the symbol: 090/035 counts as moving, 090/000 does
// not, and PHG/123/ must not pass for a speed although its slash stands in the same place.
StampCase const StampCases[] = {
    {"Standing", "N0CALL    141200 @141200z4456.40N/12301.80W-Salem", Off, true, false},
    {"Moving", "N0CALL    141200 @141200z4456.40N/12301.80W>090/035 mobile", Off, false, true},
    {"Parked", "N0CALL    141200 @141200z4456.40N/12301.80W>090/000 parked", Off, true, false},
    {"SpeedWithPercent", "N0CALL    141200 @141200z4456.40N/12301.80W>090/%35", Off, true, false},
    {"PhgIsNoSpeed", "N0CALL    141200 @141200z4456.40N/12301.80W#PHG/123/ digi", Off, true, false},
    {"Weather", "N0CALL    141200 @141200z4456.40N/12301.80W_090/005g010t065", Off, false, true},
    {"WeatherW", "N0CALL    141200 @141200z4456.40N/12301.80WW", Off, false, true},
    {"MovingButAuto", "N0CALL    141200 @141200z4456.40N/12301.80W>090/035 (Auto)", Off, true, false},
    {"MovingButU2a", "N0CALL    141200 @141200z4456.40N/12301.80W>090/035/U2a", Off, true, false},
    {"WithReceiver", "N0CALL    141200 @141200z4456.40N/12301.80W-Salem", On, false, false},
};

class PositionStamps : public testing::TestWithParam<StampCase> {};

TEST_P(PositionStamps, FollowTheKindOfStation) {
    Settings s;
    s.gps = GetParam().gps;
    StationRecord own(GetParam().record);
    // The record is rewritten in place. The receipt time in column 11 and the stamp in column 18
    // must change together or not at all.
    bool const redraw = RefreshBeforePosition(own, s, noon_on_the_14th());
    EXPECT_EQ(redraw, GetParam().redraw);
    EXPECT_EQ(own.Get({11, 6}), GetParam().stamped ? "141530" : "141200");
    EXPECT_EQ(own.Get({18, 8}), GetParam().stamped ? "@141530z" : "@141200z");
}

INSTANTIATE_TEST_SUITE_P(Own, PositionStamps, testing::ValuesIn(StampCases),
                         [](auto const& info) { return std::string(info.param.name); });

struct ChangeCase {
    char const* name;
    char const* last;
    char const* now;
    bool changed;
};
// An empty last text counts as a change. The six time digits are ignored, but the character after
// them, z or a slash, is not. In the long comments, letters differing at characters 42 to 51 of
// the report go unnoticed, while one at character 56 counts.
ChangeCase const ChangeCases[] = {
    {"FirstReport", "", "@141200z4456.40N/12301.80W-Salem", true},
    {"OnlyTheTime", "@141200z4456.40N/12301.80W-Salem", "@141530z4456.40N/12301.80W-Salem", false},
    {"TimeKind", "@141200z4456.40N/12301.80W-Salem", "@141200/4456.40N/12301.80W-Salem", true},
    {"Moved", "@141200z4456.40N/12301.80W-Salem", "@141200z4456.41N/12301.80W-Salem", true},
    {"CharactersFortyTwoOn",
     "@141200z4456.40N/12301.80W-Salem Oregon in the valley",
     "@141200z4456.40N/12301.80W-Salem Oregon iN THE VALLey", false},
    {"FromFiftyThreeOn",
     "@141200z4456.40N/12301.80W-Salem Oregon in the valley of",
     "@141200z4456.40N/12301.80W-Salem Oregon in the valley oF", true},
};

TEST(PositionChanged, IgnoresTheTimeDigitsAndTheMiddleOfTheComment) {
    for (ChangeCase const& c : ChangeCases) EXPECT_EQ(PositionChanged(c.now, c.last), c.changed) << c.name;
}

TEST(PositionKnown, NotBeforeALatitudeWasSet) {
    // Both records have longitude zero, so the latitude decides: 0000.00 means not set, and a
    // hundredth of a minute is already enough.
    EXPECT_FALSE(PositionKnown(StationRecord("N0CALL    141200 @141200z0000.00N/00000.00W-")));
    EXPECT_TRUE(PositionKnown(StationRecord("N0CALL    141200 @141200z0000.01N/00000.00W-")));
}

TEST(OwnTexts, BeaconObjectAndBeaconCommand) {
    LatestRecord beacon("N0CALL    141200 @141200zVORN on line   ");
    // Stamped takes the record from column 18 on, TextOnly skips the eight stamp characters as
    // well; trailing blanks go in both.
    EXPECT_EQ(BeaconText(beacon, BeaconForm::Stamped), "@141200zVORN on line");
    EXPECT_EQ(BeaconText(beacon, BeaconForm::TextOnly), "VORN on line");
    StationRecord object("EOC       141200 +141200z4456.50N/12302.00W+/object");
    // The frame joins the nine-character name to the record from column 18 on, with the mark
    // passed in replacing the record's plus sign.
    EXPECT_EQ(ObjectText(object, '*'), "EOC      *141200z4456.50N/12302.00W+/object");
    EXPECT_EQ(BeaconTextCommand("@141200z4456.40N/12301.80W-Salem  "), "BT /141200z4456.40N/12301.80W-Salem");
}

TEST(PutBeaconText, StampsTheRecordAndTakesTheText) {
    Settings s;
    LatestRecord beacon("N0CALL    141200 @141200zold text");
    StationRecord own("N0CALL    141200 @141200z4456.40N/12301.80W-Salem");
    PutBeaconText(beacon, own, "New text", s, noon_on_the_14th());
    EXPECT_EQ(beacon.Trimmed(), "N0CALL    141530 @141530zNew text");
    // The word none clears the text instead of being sent; the stamps are still written.
    PutBeaconText(beacon, own, "none", s, noon_on_the_14th());
    EXPECT_EQ(beacon.Trimmed(), "N0CALL    141530 @141530z");
    EXPECT_EQ(own.Trimmed(), "N0CALL    141200 @141200z4456.40N/12301.80W-Salem");
}

TEST(PutBeaconText, GridSquareFormKeepsTheSquareAndCopiesTheComment) {
    Settings s;
    s.grid_square_mode = On;
    LatestRecord beacon("N0CALL    141200 @CN84jw]old");
    StationRecord own("N0CALL    141200 @CN84jw]4456.40N/12301.80W-old");
    PutBeaconText(beacon, own, "Portable", s, noon_on_the_14th());
    // Only the receipt time changes, because the stamp columns hold the square. The own record
    // takes the new comment behind its symbol and keeps its old receipt time.
    EXPECT_EQ(beacon.Trimmed(), "N0CALL    141530 @CN84jw]Portable");
    EXPECT_EQ(own.Trimmed(), "N0CALL    141200 @CN84jw]4456.40N/12301.80W-Portable");
}

// ---------------------------------------------------------------- power, height, gain

struct PhgCase {
    char const* name;
    PhgAnswers answers;
    SignalField field;
    char const* digits;
};
// The answers are watts, feet, gain and direction in degrees. The digits fit the square root of
// the watts, the doublings of ten feet, the gain itself and the degrees divided by 45: 50 W gives
// 7, 100 ft gives 3, 360 degrees give 8. Results are held within 0 to 9, and empty answers stand
// for 3, 1, 3 and 0. For Dfs the first answer is already the digit, so 7 stays 7.
PhgCase const PhgCases[] = {
    {"Example", {"50", "100", "6", ""}, SignalField::Phg, "7360"},
    {"Defaults", {"", "", "", ""}, SignalField::Phg, "3130"},
    {"KilowattCapped", {"1000", "20000", "12", "90"}, SignalField::Phg, "9992"},
    {"GroundLevel", {"5", "0", "0", "360"}, SignalField::Phg, "2008"},
    {"BelowTenFeet", {"5", "1", "3", "45"}, SignalField::Phg, "2031"},
    {"NegativeWatts", {"-20", "20", "3", "-90"}, SignalField::Phg, "0130"},
    {"SignalStrength", {"7", "20", "3", "180"}, SignalField::Dfs, "7134"},
    {"NegativeSignal", {"-3", "", "", ""}, SignalField::Dfs, "0130"},
};

class PhgEntries : public testing::TestWithParam<PhgCase> {};

TEST_P(PhgEntries, GiveOneDigitEach) {
    EXPECT_EQ(PhgDigits(GetParam().answers, GetParam().field), GetParam().digits);
}

INSTANTIATE_TEST_SUITE_P(Own, PhgEntries, testing::ValuesIn(PhgCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(PutSignalField, MovesABareCommentThenOverwritesInPlace) {
    StationRecord own("N0CALL    141200 @141200z4456.40N/12301.80W-Salem");
    // The first call finds a plain comment and pushes it eight columns to the right. Later calls
    // find a signal field there and replace it, so the comment does not move again.
    PutSignalField(own, "7360");
    EXPECT_EQ(own.Trimmed(), "N0CALL    141200 @141200z4456.40N/12301.80W-PHG7360/Salem");
    PutSignalField(own, "5132");
    EXPECT_EQ(own.Trimmed(), "N0CALL    141200 @141200z4456.40N/12301.80W-PHG5132/Salem");
    PutSignalField(own, "3000", SignalField::Dfs);
    EXPECT_EQ(own.Trimmed(), "N0CALL    141200 @141200z4456.40N/12301.80W-DFS3000/Salem");
}

TEST(PutSignalField, CourseAndSpeedAreOverwrittenAndSymbolLIsLeft) {
    StationRecord moving("N0CALL    141200 @141200z4456.40N/12301.80W>090/035 mobile");
    PutSignalField(moving, "7360");
    // Course, speed and the blank behind them fill eight columns, exactly the length of the new
    // field, so the word mobile keeps its place.
    EXPECT_EQ(moving.Trimmed(), "N0CALL    141200 @141200z4456.40N/12301.80W>PHG7360/mobile");
    StationRecord laptop("N0CALL    141200 @141200z4456.40N/12301.80Wl laptop");
    PutSignalField(laptop, "7360");
    EXPECT_EQ(laptop.Trimmed(), "N0CALL    141200 @141200z4456.40N/12301.80Wl laptop");
}

TEST(PutSignalField, ALongCommentIsCutAtTheRecordsEnd) {
    // 44 columns and 36 letters fill the record to its 80 columns. The eight inserted characters
    // therefore push out the last eight letters, and 28 remain.
    StationRecord own("N0CALL    141200 @141200z4456.40N/12301.80W-" + std::string(36, 'c'));
    PutSignalField(own, "7360");
    EXPECT_EQ(own.Text().substr(44), "PHG7360/" + std::string(28, 'c'));
}

// ---------------------------------------------------------------- grid squares

TEST(GridSquare, OfKnownPlaces) {
    // North and west are positive. For Washington, 180 - 77.03 = 102.97 gives F, 1 and l (five
    // twenties, one two, 11 twelfths), and 90 + 38.89 = 128.89 gives M, 8 and v (twelve tens,
    // eight ones, 21 twenty-fourths).
    EXPECT_EQ(GridSquareOf(38.89, 77.03), "FM18lv");      // Washington
    EXPECT_EQ(GridSquareOf(44.94, 123.03), "CN84lw");     // Salem, Oregon
    EXPECT_EQ(GridSquareOf(-33.86, -151.21), "QF56od");   // Sydney
    EXPECT_EQ(GridSquareOf(0, 0), "JJ00aa");
    EXPECT_EQ(GridSquareOf(90, -180), "RR99xx");          // the far corner stays inside
}

TEST(GridSquare, FormSwitchesBothRecords) {
    StationRecord own("N0CALL    141200 @141200z4456.40N/12301.80W-Salem");
    LatestRecord beacon("N0CALL    141200 @141200zOn the air");
    // The square is worked out from the record's own position, and the beacon text replaces the
    // own comment. The position columns stay filled, so leaving the form only has to put the
    // stamps back.
    EnterGridSquareForm(own, beacon);
    EXPECT_EQ(own.Trimmed(), "N0CALL    141200 @CN84lw]4456.40N/12301.80W-On the air");
    EXPECT_EQ(beacon.Trimmed(), "N0CALL    141200 @CN84lw]On the air");
    LeaveGridSquareForm(own, beacon, noon_on_the_14th());
    EXPECT_EQ(own.Get({18, 8}), "@141530z");
    EXPECT_EQ(beacon.Get({18, 8}), "@141530z");
}

TEST(GridSquare, PositionOfTheRecord) {
    auto const p = PositionOf(StationRecord("N0CALL    141200 @141200z3351.20S/15112.40E-"));
    ASSERT_TRUE(p);
    // 33 degrees 51.20 minutes is 33 + 51.20 / 60 = 33.853. South and east come out negative, the
    // same signs GridSquareOf takes; a letter among the digits gives an empty result.
    EXPECT_NEAR(p->first, -33.853, 0.001);
    EXPECT_NEAR(p->second, -151.207, 0.001);
    EXPECT_FALSE(PositionOf(StationRecord("N0CALL    141200 @141200z33x1.20S/15112.40E-")));
}

}  // namespace
}  // namespace station::transmit
