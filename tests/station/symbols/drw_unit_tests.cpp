/*
 * Checks how a station record becomes a drawing on the map: its colour, whether a filter shows it,
 * its course vector, label, dead-reckoned position, trail, storm rings and bearing line. Most
 * tests build a record with Rec, draw it through a fresh Fixture and compare both the returned
 * UnitDrawing and pixels of the screen, since either could be right without the other. Tables of
 * cases drive the parts with many variants. The trail and tracking tests go through the station
 * tables instead, where earlier drawing matters. The last tests check the field decoding and
 * bearing arithmetic without a screen.
 */
#include "station/symbols/drw_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "station/map/view.h"
#include "station/symbols/draw_symbol.h"
#include "station/symbols/lob.h"
#include "station/table/station_table.h"

namespace station::symbols {
namespace {

using platform::Point;

// A record from its parts: call, receipt stamp, report stamp (type, time, kind),
// position (18 columns) and symbol, and the comment from column 45 on.
StationRecord Rec(std::string_view call, std::string_view receipt, std::string_view report, std::string_view position,
                  char symbol, std::string_view comment = {}) {
    // Fields go in by their column ranges, so a test can put damaged or odd text into one field
    // without shifting the others.
    StationRecord r;
    r.Put(station_field::Call, call);
    r.Put(station_field::Stamp, receipt);
    r.Put(station_field::ReportStamp, report);
    r.Put(station_field::Position, position);
    // The view covers the one character of the parameter, which lives until the function returns.
    r.Put(station_field::SymbolCode, std::string_view(&symbol, 1));
    r.Put(station_field::Comment, comment);
    return r;
}

// 39.1 N 76.5 W is drawn at (320, 143.75) around 39 N, 76.5 W at range 32.
constexpr std::string_view North = "3906.00N/07630.00W";
// Day, hour and minute. It serves both as the painter's clock and as the usual receipt stamp, so a
// record stamped with it has age zero and cannot fade.
constexpr std::string_view Now = "201200";

// A map screen around 39 N, 76.5 W at range 32, the clock at 12:00 on the 20th.
struct Fixture {
    // Dead reckoning is off so that symbols stay at their reported position, and the clock is UTC
    // so that "z" stamps compare with Now without a zone shift. Tests of these settings change
    // them after construction.
    Fixture() {
        settings.dead_reckoning = Off;
        settings.pc_clock_utc = On;
        SetRange(32);
        painter.switches.stamp_time = Now;
    }
    // The projection is worked out from the view only in Update, so a changed view has to be
    // passed to it before drawing. At range 32 a degree of latitude is 10000 / 32 = 312.5 pixels,
    // which puts 39.1 N at 175 - 31.25 = 143.75.
    void SetRange(float range_miles) {
        view.centre_lat_deg = 39;
        view.centre_lon_deg = 76.5f;
        view.range_miles = range_miles;
        projection.Update(view);
    }
    UnitDrawing Draw(StationRecord const& r, Pass pass = Pass::Redraw, bool marked = false,
                     std::string_view filter = {}, int index = 5) {
        // Erase and the argument after the filter are fixed here; the damaged-record test calls
        // DrwUnit directly to vary them.
        return painter.DrwUnit(index, Erase::No, r, marked, filter, 0, pass);
    }

    platform::Screen screen;
    Settings settings;
    map::View view;
    map::Projection projection;
    // Declared after the screen, projection and settings it is built from, because members are
    // initialised in order of declaration. Tests change those objects later and expect the painter
    // to follow.
    StationPainter painter{screen, projection, settings};
};

// ---------------------------------------------------------------- colour

struct ColourCase {
    std::string_view name;
    std::string_view report;     // type, time, kind
    char symbol;
    std::string_view comment;
    Pass pass;
    uint8_t colour;
};
// The weather rows each cross one alarm limit set in the test below, while the plain Weather row
// crosses none. The trail rows show that an old position is blue even where the same record would
// otherwise be in an alarm or killed colour.
constexpr ColourCase ColourCases[] = {
    {"Position", "!******/", '>', "", Pass::Redraw, platform::White},
    {"TimedPosition", "@201200z", '>', "", Pass::Redraw, platform::White},
    {"HeardObject", "*201200z", '.', "", Pass::Redraw, platform::LightMagenta},
    {"KilledObject", "-201200z", '.', "", Pass::Redraw, platform::DarkGrey},
    {"OwnObject", "+201200z", '.', "", Pass::Redraw, platform::Yellow},
    {"OwnObjectKilled", "_201200z", '.', "", Pass::Redraw, platform::DarkGrey},
    {"GridSquare", "[201200z", 'q', "", Pass::Redraw, platform::LightGrey},
    {"OtherType", "$201200z", '>', "", Pass::Redraw, platform::LightRed},
    {"Raw", "!******/", '>', "        raw", Pass::Redraw, platform::LightGrey},
    {"Weather", "@201200z", '_', "270/010gT050", Pass::Redraw, platform::LightBlue},
    {"WeatherHot", "@201200z", '_', "270/010gT095", Pass::Redraw, platform::LightRed},
    {"WeatherCold", "@201200z", 'W', "270/010gT-15", Pass::Redraw, platform::LightRed},
    {"WeatherWind", "@201200z", '_', "270/045gT050", Pass::Redraw, platform::LightRed},
    {"WeatherRain", "@201200z", '_', "270/010gT050 R12", Pass::Redraw, platform::LightRed},
    {"WideRelay", "!******/", '#', "WIDE-RELAY", Pass::Redraw, platform::LightGreen},
    {"WideRelayLate", "!******/", '#', "xWIDE-RELAY", Pass::Redraw, platform::White},
    {"Czar", "!******/", '#', "090/010 CZAR", Pass::Redraw, platform::LightRed},
    {"Trail", "@201200z", '>', "", Pass::OldPosition, platform::Blue},
    {"WeatherTrail", "@201200z", '_', "270/010gT095", Pass::OldPosition, platform::Blue},
    {"KilledTrail", "-201200z", '.', "", Pass::OldPosition, platform::Blue},
};

class Colours : public testing::TestWithParam<ColourCase> {};

TEST_P(Colours, ByTypeAndContents) {
    Fixture f;
    // With these limits 95 degrees is too hot, -15 too cold, a wind of 45 too strong and R12 too
    // much rain against 10 tenths. North lies 0.1 degree from the view centre, well inside the 30
    // miles, so distance does not hold an alarm back.
    f.settings.alarm_high_temp = 90;
    f.settings.alarm_low_temp = -10;
    f.settings.alarm_wind = 40;
    f.settings.alarm_rain_tenths = 10;
    f.settings.alarm_range_miles = 30;
    auto const& c = GetParam();
    UnitDrawing d = f.Draw(Rec("N0CALL", Now, c.report, North, c.symbol, c.comment), c.pass);
    EXPECT_TRUE(d.drawn);
    // The casts make a failure print colour numbers instead of characters.
    EXPECT_EQ(int(d.colour), int(c.colour));
}
INSTANTIATE_TEST_SUITE_P(DrwUnit, Colours, testing::ValuesIn(ColourCases),
                         [](auto const& info) { return std::string(info.param.name); });

// The alarm colour needs the station inside the alarm radius of the view centre.
TEST(DrwUnit, WeatherAlarmOnlyNearTheCentre) {
    Fixture f;
    f.settings.alarm_high_temp = 90;
    f.settings.alarm_range_miles = 30;   // half a degree
    auto hot = [](std::string_view position) { return Rec("WX1", Now, "@201200z", position, '_', "270/010gT095"); };
    // The first station is 0.1 degree, about 6 miles, from the centre and gets the alarm colour.
    // The second is 0.6 degree, about 36 miles, away and keeps the normal weather colour with the
    // same temperature.
    EXPECT_EQ(f.Draw(hot("3906.00N/07630.00W")).colour, platform::LightRed);
    EXPECT_EQ(f.Draw(hot("3936.00N/07630.00W")).colour, platform::LightBlue);
}

TEST(DrwUnit, NewPositionInDxClusterMode) {
    // The same record is drawn twice to show that the mode alone is not enough: only the pass for
    // a new position turns it red.
    Fixture f;
    f.settings.dx_cluster = On;
    EXPECT_EQ(f.Draw(Rec("N0CALL", Now, "!******/", North, '>'), Pass::NewPosition).colour, platform::LightRed);
    EXPECT_EQ(f.Draw(Rec("N0CALL", Now, "!******/", North, '>'), Pass::Redraw).colour, platform::White);
}

// Entries not heard for more than two hours fade to dark grey while fading is on.
TEST(DrwUnit, Fading) {
    Fixture f;
    // Against a clock of 12:00 this receipt is two and a half hours old and fades; the 10:30 one
    // below is an hour and a half old and does not.
    StationRecord const old = Rec("N0CALL", "200930", "!******/", North, '>');
    EXPECT_EQ(f.Draw(old).colour, platform::DarkGrey);
    EXPECT_EQ(f.Draw(Rec("N0CALL", "201030", "!******/", North, '>')).colour, platform::White);
    f.settings.fading = Off;
    EXPECT_EQ(f.Draw(old).colour, platform::White);
}

// ---------------------------------------------------------------- shown or not

struct ShownCase {
    // One drawing decision. The filter is empty, one of the "Do" forms, or a single symbol to
    // match. Rows that leave out show_all get true.
    std::string_view name;
    char symbol;
    std::string_view receipt;
    bool marked;
    std::string_view filter;
    char display_key;
    bool drawn;
    bool show_all = true;
};
// Neighbouring rows differ in one input where possible. MobilesHideHouse and MarkedKey differ only
// in the display key, so "*" lifts the filter for an unmarked house. With show_all off, "#" hides
// unmarked entries while "*" still draws them. A mark also overrides the mobile and latest
// filters.
constexpr ShownCase ShownCases[] = {
    {"NoFilter", '-', Now, false, "", 0, true},
    {"MobilesHideHouse", '-', Now, false, "DoM", 0, false},
    {"MobilesShowMarkedHouse", '-', Now, true, "DoM", 0, true},
    {"MobilesShowCar", '>', Now, false, "DoM", 0, true},
    {"WeatherShowsWx", '_', Now, false, "DoW", 0, true},
    {"WeatherHidesCar", '>', Now, false, "DoW", 0, false},
    {"OneSymbol", '#', Now, false, "#", 0, true},
    {"OtherSymbol", '>', Now, false, "#", 0, false},
    {"LatestRecent", '-', Now, false, "DoL", 0, true},
    {"LatestOld", '-', "200800", false, "DoL", 0, false},
    {"LatestOldMarked", '-', "200800", true, "DoL", 0, true},
    {"MarkedKey", '-', Now, false, "DoM", '*', true},
    {"MarkedOnlyHidesOthers", '-', Now, false, "", '#', false, false},
    {"MarkedOnlyShowsMarked", '-', Now, true, "", '#', true, false},
    {"MarkedLabelsShowAll", '-', Now, false, "", '*', true, false},
};

class Shown : public testing::TestWithParam<ShownCase> {};

TEST_P(Shown, ByFilter) {
    Fixture f;
    auto const& c = GetParam();
    f.painter.switches.display_key = c.display_key;
    f.painter.switches.show_all = c.show_all;
    UnitDrawing d = f.Draw(Rec("N0CALL", c.receipt, "!******/", North, c.symbol), Pass::Redraw, c.marked, c.filter);
    EXPECT_EQ(d.drawn, c.drawn);
    // The symbol's centre pixel has to agree with the returned flag, so an entry reported as
    // hidden must also have left nothing there.
    EXPECT_EQ(f.screen.PointAt({320, 144}) != 0, c.drawn);
}
INSTANTIATE_TEST_SUITE_P(DrwUnit, Shown, testing::ValuesIn(ShownCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(DrwUnit, NoPositionNoDrawing) {
    Fixture f;
    // An all-zero position counts as no position, not as a point on the equator. The whole screen
    // is scanned because a stray symbol, label or vector could land anywhere; ASSERT stops at the
    // first lit pixel.
    UnitDrawing d = f.Draw(Rec("N0CALL", Now, "!******/", "0000.00N/00000.00W", '>'));
    EXPECT_FALSE(d.drawn);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(f.screen.PointAt({x, y}), 0) << x << "," << y;
}

// ---------------------------------------------------------------- course vector

struct LeaderCase {
    // For rows without a vector the end point is a filler and is not compared.
    std::string_view name;
    std::string_view comment;
    bool vector;
    Point end;
};
// From (320, 144): length 9 ln(speed + 2), stretched east-west by 1 / cos(39).
constexpr LeaderCase LeaderCases[] = {
    {"East30", "090/030", true, {360, 144}},       // 31.2 / 0.777 = 40.1
    {"North30", "000/030", false, {320, 144}},     // course 0: no vector
    {"North1", "360/030", true, {320, 113}},
    {"South30", "180/030", true, {320, 175}},
    {"West100", "270/100", true, {266, 144}},      // 41.6 / 0.777 = 53.6
    {"Stopped", "045/000", true, {326, 139}},      // ln 2: 6.2 long
    {"Damaged", "%%%/%%%", false, {320, 144}},
    {"Plain", "", false, {320, 144}},
};

class Leaders : public testing::TestWithParam<LeaderCase> {};

TEST_P(Leaders, LengthAndDirection) {
    Fixture f;
    auto const& c = GetParam();
    UnitDrawing d = f.Draw(Rec("N0CALL", Now, "!******/", North, '>', c.comment));
    EXPECT_EQ(d.at, (Point{320, 144}));
    EXPECT_EQ(d.vector, c.vector);
    if (c.vector) {
        EXPECT_EQ(d.vector_end, c.end);
        // The end point itself must be lit, so the line is drawn up to its last pixel.
        EXPECT_EQ(f.screen.PointAt(c.end), platform::White);
    }
}
INSTANTIATE_TEST_SUITE_P(DrwUnit, Leaders, testing::ValuesIn(LeaderCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(DrwUnit, NoVectorWhenFadedOrHeadingsOff) {
    Fixture f;
    // The receipt is four hours old, so the entry is faded; headings are still on here. The second
    // check uses a fresh receipt with headings off, which keeps the two causes apart.
    EXPECT_FALSE(f.Draw(Rec("N0CALL", "200800", "!******/", North, '>', "090/030")).vector);
    f.painter.switches.headings = false;
    EXPECT_FALSE(f.Draw(Rec("N0CALL", Now, "!******/", North, '>', "090/030")).vector);
}

// The dark trail: old position in blue with its vector in dark grey.
TEST(DrwUnit, TrailVectorIsDarkGrey) {
    Fixture f;
    UnitDrawing d = f.Draw(Rec("N0CALL", Now, "!******/", North, '>', "090/030"), Pass::OldPosition);
    EXPECT_EQ(d.colour, platform::Blue);
    EXPECT_EQ(f.screen.PointAt(d.vector_end), platform::DarkGrey);
    // This corner lies west of the centre, while the vector runs east, so the dark grey line
    // cannot cover it.
    EXPECT_EQ(f.screen.PointAt({312, 146}), platform::Blue);   // the car's rear corner
}

// ---------------------------------------------------------------- labels

TEST(DrwUnit, LabelThreeCellsRightOfTheSymbol) {
    Fixture f;
    UnitDrawing d = f.Draw(Rec("N0CALL-9", Now, "!******/", North, '>'));
    EXPECT_EQ(d.label, "N0CALL-9");
    EXPECT_EQ(d.label_row, 10);           // (143.75 + 1) / 14 rounded
    EXPECT_EQ(d.label_col, 43);           // 320 / 8 + 3
    // Screen columns count from 1 and string positions from 0, so column 43 is offset 42 here and
    // 43 in Cell.
    EXPECT_EQ(f.screen.TextRow(10).substr(42, 8), "N0CALL-9");
    EXPECT_EQ(f.screen.Cell(10, 43).fg, platform::White);
}

// x for a longitude: 320 + (76.5 - lon) * 312.5 * 1.3714286 * cos(39).
std::string LongitudeAt(float x) {
    // Pixels per degree of longitude, about 333. The 312.5 holds for range 32 only; the label
    // cases with other ranges use x = 320, where the offset is zero and the scale does not matter.
    float const k = 312.5f * 1.3714286f * std::cos(39 / 57.296f);
    float const lon = 76.5f - (x - 320) / k;
    int const deg = int(lon);
    float const min = (lon - deg) * 60;
    char text[16];
    // Fixed widths keep the result at the nine columns the position field expects, such as
    // 07539.56W for x = 600.
    std::snprintf(text, sizeof text, "%03d%05.2fW", deg, min);
    return text;
}

struct LabelCase {
    std::string_view name;
    float x;
    std::string_view lat;   // DDMM.hhN
    char symbol;
    float range;
    std::string_view label;  // "" for none
};
// At x = 600 the label starts in column 600 / 8 + 3 = 78 and only two characters fit; at 617 it
// would start in column 80 and is dropped. The lower rows show that the range limit depends on the
// symbol: a grid square gets its call at range 128 but not 64, an unknown symbol at 8 but not 4.
constexpr LabelCase LabelCases[] = {
    {"Middle", 320, "3906.00N", '>', 32, "N0CALL-12"},
    {"CutAt600", 600, "3906.00N", '>', 32, "N0"},
    {"RightEdge", 617, "3906.00N", '>', 32, ""},
    {"LeftEdge", 7, "3906.00N", '>', 32, ""},
    {"TopRow", 320, "3931.00N", '>', 32, ""},          // y = 13.5, in the first text row
    {"AboveStatusRows", 320, "3831.00N", '>', 32, "N0CALL-12"},   // y = 326
    {"StatusRows", 320, "3829.00N", '>', 32, ""},      // y = 336.5: the last two rows
    {"GridSquareZoomedIn", 320, "3906.00N", 'q', 64, ""},
    {"GridSquareWide", 320, "3900.60N", 'q', 128, "N0CALL-12"},
    {"UnknownClose", 320, "3906.00N", '?', 4, ""},
    {"UnknownWide", 320, "3906.00N", '?', 8, "N0CALL-12"},
    {"IslandClose", 320, "3906.00N", 'i', 256, ""},
    {"Blank", 320, "3906.00N", ' ', 32, ""},
};

class Labels : public testing::TestWithParam<LabelCase> {};

TEST_P(Labels, Placement) {
    Fixture f;
    auto const& c = GetParam();
    f.SetRange(c.range);
    std::string position = std::string(c.lat) + "/" + LongitudeAt(c.x);
    UnitDrawing d = f.Draw(Rec("N0CALL-12", Now, "!******/", position, c.symbol));
    // Without this an entry that was not drawn at all would pass the rows expecting an empty
    // label.
    ASSERT_TRUE(d.drawn);
    EXPECT_EQ(d.label, c.label);
}
INSTANTIATE_TEST_SUITE_P(DrwUnit, Labels, testing::ValuesIn(LabelCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(DrwUnit, LabelsOfMarkedAndRecentEntries) {
    Fixture f;
    StationRecord const r = Rec("N0CALL", Now, "!******/", North, '>');
    // With this key only the marked entry keeps its label; the symbol itself is not in question
    // here.
    f.painter.switches.display_key = '*';
    EXPECT_EQ(f.Draw(r, Pass::Redraw, false).label, "");
    EXPECT_EQ(f.Draw(r, Pass::Redraw, true).label, "N0CALL");
    f.painter.switches.display_key = 'J';
    // Fading is off so that the three-hour-old entry below loses its label through the "J" key and
    // not through its age colour.
    f.settings.fading = Off;
    EXPECT_EQ(f.Draw(r).label, "N0CALL");
    EXPECT_EQ(f.Draw(Rec("N0CALL", "200900", "!******/", North, '>')).label, "");
    f.painter.switches.display_key = 0;
    f.painter.switches.calls = false;
    EXPECT_EQ(f.Draw(r).label, "");
}

TEST(DrwUnit, NoLabelForFadedEntries) {
    Fixture f;
    EXPECT_EQ(f.Draw(Rec("N0CALL", "200800", "!******/", North, '>')).label, "");
}

// A milepost shows its number from the comment instead of the call, a little to the left.
TEST(DrwUnit, MilepostLabel) {
    Fixture f;
    StationRecord const post = Rec("MP1", Now, "*201200z", North, 'm', "{123}");
    UnitDrawing d = f.Draw(post);
    EXPECT_EQ(d.label, "123");
    EXPECT_EQ(d.label_col, 41);           // (320 - 16) / 8 + 3
    // The number is left out at the wider range, although the milepost has not changed.
    f.SetRange(64);
    EXPECT_EQ(f.Draw(post).label, "");
}

// ---------------------------------------------------------------- dead reckoning

TEST(DrwUnit, DeadReckoningMovesAMovingStationAlongItsCourse) {
    // The receipt stamp is Now but the report stamp is an hour old, so the distance run must come
    // from the report stamp: one hour at 30 knots.
    Fixture f;
    f.settings.dead_reckoning = On;
    // 30 knots east, reported an hour ago: 30 minutes of arc east of the report.
    UnitDrawing d = f.Draw(Rec("N0CALL", Now, "@201100z", North, '>', "090/030"));
    EXPECT_TRUE(d.dead_reckoned);
    EXPECT_EQ(d.colour, platform::LightCyan);
    // The cosine is missing on purpose: the eastward degrees are divided by cos(39) and the map
    // scale multiplies by it, so the two cancel. The result is about 534.
    float const x = 320 + 0.5f * 312.5f * 1.3714286f;   // 30 / 60 / cos(39) degrees, times the scale
    EXPECT_NEAR(d.at.x, x, 1);
    EXPECT_EQ(d.at.y, 144);
    EXPECT_EQ(f.screen.PointAt({320, 142}), platform::White);      // circle at the reported position
    // A point on the way from 320 to about 534, far enough from both symbols to belong to the
    // line.
    EXPECT_EQ(f.screen.PointAt({420, 144}), platform::LightGrey);  // line to the reckoned one
}

TEST(DrwUnit, NoDeadReckoningBeyondTwiceTheRange) {
    Fixture f;
    f.settings.dead_reckoning = On;
    f.SetRange(8);   // 2 x 8 < 30
    UnitDrawing d = f.Draw(Rec("N0CALL", Now, "@201100z", "3900.50N/07630.00W", '>', "090/030"));
    // The station is then treated like any other: reported position and normal colour.
    EXPECT_FALSE(d.dead_reckoned);
    EXPECT_EQ(d.at.x, 320);
    EXPECT_EQ(d.colour, platform::White);
}

struct DrCase {
    std::string_view name;
    std::string_view report;
    char symbol;
    std::string_view comment;
    bool reckoned;
};
// Each row after the first changes one thing about the moving car. The weather station has the
// same figures, but there they are wind and must not move it.
constexpr DrCase DrCases[] = {
    {"Moving", "@201100z", '>', "090/030", true},
    {"NoTimeStamp", "!******/", '>', "090/030", false},    // 48 hours: 512 miles, too far
    {"WeatherWind", "@201100z", '_', "090/030", false},
    {"Unknown", "@201100z", '?', "090/030", false},
    {"NoCourse", "@201100z", '>', "000/030", false},
    {"NoSpeed", "@201100z", '>', "090/000", false},
    {"Faded", "@201100z", '>', "090/030", false},            // receipt stamp 3 hours old below
};

class DeadReckoning : public testing::TestWithParam<DrCase> {};

TEST_P(DeadReckoning, WhoIsReckoned) {
    Fixture f;
    f.settings.dead_reckoning = On;
    auto const& c = GetParam();
    // The row's name selects the old receipt stamp, so renaming that row would turn it into a copy
    // of Moving and make it fail.
    std::string_view const receipt = c.name == "Faded" ? "200900" : Now;
    EXPECT_EQ(f.Draw(Rec("N0CALL", receipt, c.report, North, c.symbol, c.comment)).dead_reckoned, c.reckoned);
    // The second drawing shows that the setting switches reckoning off for each row, also the one
    // that moved before.
    f.settings.dead_reckoning = Off;
    EXPECT_FALSE(f.Draw(Rec("N0CALL", receipt, c.report, North, c.symbol, c.comment)).dead_reckoned);
}
INSTANTIATE_TEST_SUITE_P(DrwUnit, DeadReckoning, testing::ValuesIn(DrCases),
                         [](auto const& info) { return std::string(info.param.name); });

// A six-figure stamp, its kind and a clock reading, with the expected age in hours. A kind of "z"
// or "h" is a UTC stamp, "/" a local one.
struct AgeCase {
    std::string_view name;
    std::string_view stamp;
    char kind;
    std::string_view now;
    bool utc_clock;
    bool hf;
    float age;
};
// A stamp ahead of the clock has age 0, and a very old or unreadable one 48. From 2300 on the 31st
// to 0100 on the 1st is 2 hours, not most of a month backwards. In the HF row the local clock is
// compared without the zone shift; with it the age would be 6 hours.
constexpr AgeCase AgeCases[] = {
    {"Receipt", "200900", ' ', "201200", false, false, 3},
    {"MonthBoundary", "312300", ' ', "010100", true, false, 2},
    {"Future", "201300", 'z', "201200", true, false, 0},
    {"Old", "150000", 'z', "201200", true, false, 48},
    {"NoStamp", "******", '/', "201200", true, false, 48},
    {"UtcOnUtcClock", "201100", 'z', "201200", true, false, 1},
    {"UtcOnLocalClock", "201600", 'z', "201200", false, false, 1},     // 12:00 EST is 17:00 UTC
    {"LocalOnUtcClock", "201100", '/', "201700", true, false, 1},
    {"LocalOnLocalClock", "201100", '/', "201200", false, false, 1},
    {"HmsOnUtcClock", "113000", 'h', "201200", true, false, 0.5f},
    {"HmsOnLocalClock", "163000", 'h', "201200", false, false, 0.5f},
    {"HmsAcrossUtcMidnight", "013000", 'h', "202100", false, false, 0.5f},   // 21:00 EST is 02:00 UTC
    {"UtcOnHfLocalClock", "201100", 'z', "201200", false, true, 1},      // the stamp is UTC on HF
};

class StampAges : public testing::TestWithParam<AgeCase> {};

TEST_P(StampAges, Hours) {
    auto const& c = GetParam();
    Settings s;
    // Local time is UTC minus 5, so a local clock at 12:00 means 17:00 UTC and a "z" stamp of
    // 16:00 is one hour old.
    s.time_zone_h = -5;
    s.pc_clock_utc = c.utc_clock ? On : Off;
    s.hf = c.hf ? On : Off;
    EXPECT_NEAR(StampAgeHours(c.stamp, c.kind, c.now, s), c.age, 0.01f);
}
INSTANTIATE_TEST_SUITE_P(DrwUnit, StampAges, testing::ValuesIn(AgeCases),
                         [](auto const& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the old-position trail

// Storing a moved record leaves the station drawn in blue where it was and in its
// colour where it is now.
TEST(DrwUnit, StoredMoveLeavesADarkTrail) {
    for (bool tint : {false, true}) {
        Fixture f;
        f.painter.switches.tint = tint;
        table::Tables tables(f.settings);
        tables.clock_texts.stamp_time = Now;
        int const i = tables.AddStation("N0CALL    ");
        tables.Station(i) = Rec("N0CALL", Now, "@201200z", North, '>', "090/030");
        // StoreRecord reaches the painter only through these two hooks: this one gets the old
        // record, the next one the index of the stored entry. Both hold references to the fixture
        // and the tables.
        tables.hooks.draw_trail = [&](int index, StationRecord const& old) { f.painter.DrawTrail(tables, index, old); };
        tables.hooks.station_stored = [&](int index) { f.painter.DrawStored(tables, index); };
        f.painter.DrawStations(tables);
        uint8_t const outline = tint ? uint8_t(TintOutline) : uint8_t(platform::White);
        // Checked before the move, so that the blue found at this pixel afterwards can only come
        // from the trail.
        EXPECT_EQ(f.screen.PointAt({312, 146}), outline);
        // A minute north: 5.2 pixels up.
        ASSERT_TRUE(tables.StoreRecord(i, Rec("N0CALL", Now, "@201200z", "3907.00N/07630.00W", '>', "090/030")));
        EXPECT_EQ(f.screen.PointAt({312, 146}), platform::Blue) << "tint " << tint;       // old rear corner
        EXPECT_EQ(f.screen.PointAt({352, 144}), platform::DarkGrey) << "tint " << tint;   // old vector
        EXPECT_EQ(f.screen.PointAt({312, 141}), outline);                              // new rear corner
        // A point on the new vector, 12 pixels east of the symbol. With tint on the vector is dark
        // grey even for the current position, so only the symbol tells new from old.
        EXPECT_EQ(f.screen.PointAt({332, 139}), tint ? uint8_t(platform::DarkGrey) : uint8_t(platform::White));
    }
}

// Tracking erases the last vector and draws its station in light cyan.
TEST(DrwUnit, TrackedStationErasesTheLastVector) {
    Fixture f;
    table::Tables tables(f.settings);
    tables.clock_texts.stamp_time = Now;
    int const i = tables.AddStation("N0CALL    ");
    tables.Station(i) = Rec("N0CALL", Now, "@201200z", North, '>', "180/030");
    // This first vector runs south from (320, 144) to about y = 175.
    UnitDrawing first = f.painter.DrawTracked(tables, i);
    EXPECT_EQ(f.screen.PointAt(first.vector_end), platform::White);
    // Ten minutes of longitude move the station about 56 pixels east. Its new vector also points
    // east, so it cannot paint over the old one; the black pixels below must come from erasing.
    tables.Station(i) = Rec("N0CALL", Now, "@201200z", "3906.00N/07620.00W", '>', "090/030");
    UnitDrawing second = f.painter.DrawTracked(tables, i);
    EXPECT_EQ(second.colour, platform::LightCyan);
    EXPECT_EQ(f.screen.PointAt(first.vector_end), platform::Black);
    EXPECT_EQ(f.screen.PointAt({320, 170}), platform::Black);
}

// ---------------------------------------------------------------- storms, bearings, heights

TEST(DrwUnit, HurricaneRadii) {
    Fixture f;
    // Radii in miles: 30 (light red) and 20 (yellow), 10000 / 32 / 51 pixels a mile.
    UnitDrawing d = f.Draw(Rec("ANDREW", Now, "*201200z", North, '@', "000/000 HC>030&020"));
    EXPECT_EQ(d.colour, platform::LightRed);
    // One mile is 10000 / 32 / 51 = 6.13 pixels, so 30 miles are 184 and 20 miles 123.
    EXPECT_EQ(f.screen.PointAt({320 + 184, 144}), platform::LightRed);
    EXPECT_EQ(f.screen.PointAt({320 + 123, 144}), platform::Yellow);
    // A second screen keeps the first storm's rings out of the check. Here the storm is yellow and
    // its 10-mile ring, 61 pixels out, is light red.
    Fixture g;
    UnitDrawing storm = g.Draw(Rec("BOB", Now, "*201200z", North, '@', "000/000 TS out10"));
    EXPECT_EQ(storm.colour, platform::Yellow);
    EXPECT_EQ(g.screen.PointAt({320 + 61, 144}), platform::LightRed);
}

TEST(DrwUnit, BearingLineOfADfReport) {
    Fixture f;
    // Bearing 090, quality 004: pattern 4^4 - 1 = 0x00FF, 8 x range long (off screen).
    UnitDrawing d = f.Draw(Rec("DF1", Now, "@201200z", North, '\\', "PHG5130/090/004"));
    EXPECT_TRUE(d.bearing_line);
    EXPECT_GT(d.bearing_end.x, 640);
    EXPECT_EQ(d.bearing_end.y, 144);
    // Counted from x = 320, the high byte 00 leaves eight pixels dark and the low byte FF lights
    // the next eight, 328 to 335. Then the pattern starts again with eight dark ones.
    EXPECT_EQ(f.screen.Dump({328, 144}, {343, 144}), "EEEEEEEE........\n");
    f.painter.switches.headings = false;
    EXPECT_FALSE(f.Draw(Rec("DF1", Now, "@201200z", North, '\\', "PHG5130/090/004")).bearing_line);
    f.painter.switches.headings = true;
    // A quality of 000 gives no line even with headings on.
    EXPECT_FALSE(f.Draw(Rec("DF1", Now, "@201200z", North, '\\', "PHG5130/090/000")).bearing_line);
}

TEST(DrwUnit, HeightInThePerspectiveView) {
    Fixture f;
    f.view.perspective = true;
    // The changed view takes effect only after this update.
    f.projection.Update(f.view);
    f.painter.switches.detail_range_miles = 1;
    // 1000 feet at detail range 1: h = 1000 / 10000 x 292 x 2 = 58.4 above the ground line.
    UnitDrawing d = f.Draw(Rec("BALLOON", Now, "@201200z", North, 'O', "000/000/A=001000 up"));
    map::ScreenPoint const ground = f.projection.Persp({320, 143.75f});
    // The balloon keeps the x of its ground point and is raised by its height: the ground line
    // near 292 less 58.4 gives 234. The pixel at 260 lies between the two, on the line that joins
    // them.
    EXPECT_EQ(d.at, (Point{int(std::nearbyint(ground.x)), 234}));
    EXPECT_EQ(f.screen.PointAt({d.at.x, 260}), platform::LightGrey);
    // Without a height, a station beyond the horizon is left out.
    UnitDrawing far = f.Draw(Rec("FAR", Now, "@201200z", "4030.00N/07630.00W", '>'));
    // An entry left out this way is reported at the corner (0, 0).
    EXPECT_EQ(far.at, (Point{0, 0}));
}

TEST(DrwUnit, RangeCirclesHook) {
    Fixture f;
    std::string seen;
    f.painter.range_circles = [&](RangeCircleEntry const& e) {
        // The text is copied, because the view in the entry need not outlast the call.
        seen = std::string(e.phg);
        return 7.9f;
    };
    StationRecord const r = Rec("N0CALL", Now, "!******/", North, '#', "PHG5132");
    EXPECT_EQ(f.Draw(r).phg_range_miles, 0);
    EXPECT_EQ(seen, "");
    // Until the mode is set the hook is not called at all, as the empty text above shows. Now its
    // return value is passed on unchanged as the range.
    f.painter.switches.range_circle_mode = -1;
    EXPECT_EQ(f.Draw(r).phg_range_miles, 7.9f);
    EXPECT_EQ(seen, "PHG5132");
}

TEST(DrwUnit, DotsOnly) {
    Fixture f;
    f.painter.switches.dots_only = true;
    f.Draw(Rec("N0CALL", Now, "!******/", North, '-'));
    EXPECT_EQ(f.screen.PointAt({320, 144 - 5}), platform::Black);   // no roof
    EXPECT_EQ(f.screen.PointAt({321, 144}), platform::White);       // the dot symbol
}

// Damaged records from the air never upset the drawing: digits, exponent forms,
// "%", signs and stray bytes in every column, with every view and switch.
TEST(DrwUnit, DamagedRecordsAreDrawnSafely) {
    constexpr std::string_view Alphabet = "0123456789E9e.-+%/@1>{}&<TSHCDraw A=out\\l_W\x01\xff";
    // A fixed seed makes each run use the same 3000 records, so a failure can be repeated. The
    // arithmetic wraps at 32 bits, and next drops the low eight bits, which vary least in such a
    // generator.
    uint32_t seed = 2024;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    Fixture f;
    f.settings.dead_reckoning = On;
    f.painter.range_circles = [](RangeCircleEntry const&) { return 1.0f; };
    for (int i = 0; i < 3000; ++i) {
        std::string text(80, ' ');
        for (char& c : text) c = Alphabet[next(uint32_t(Alphabet.size()))];
        // Two records out of three get a good position, so that the drawing goes on to the damaged
        // fields behind it; the third keeps its random one. The text is 80 columns long, with the
        // position at offset 25.
        text.replace(25, 18, i % 3 ? "3906.00N/07630.00W" : text.substr(25, 18));
        f.view.perspective = i % 4 == 0;
        // Ranges run from 1 / 8 to 8192 / 8 = 1024 miles. The call also passes the perspective
        // setting above on to the projection.
        f.SetRange(float(1 << (i % 14)) / 8);
        f.painter.switches.range_circle_mode = int(i % 3) - 1;
        f.painter.switches.detail_range_miles = float(i % 5);
        f.painter.switches.dots_only = i % 7 == 0;
        f.painter.switches.tint = i % 2 == 0;
        // The remainders have different periods, so passes, marks, filters and switches meet in
        // many combinations. The fixture is kept throughout, so what one drawing leaves behind is
        // there for the next.
        f.painter.DrwUnit(i % 3, i % 5 ? Erase::No : Erase::Yes, StationRecord(text), i % 2, i % 6 ? "" : "DoM",
                          i % 10, Pass(i % 3));
    }
    // No picture is compared; reaching this line after the last record is the result.
    SUCCEED();
}

// ---------------------------------------------------------------- fields

TEST(RecordFields, Position) {
    // Minutes are divided by 60: 3.5 / 60 = 0.0583. North and west are positive, so the Sydney
    // position below is negative in both.
    map::GeoPoint p = RecordPosition(Rec("A", Now, "!******/", "4903.50N/07201.75W", '>'));
    EXPECT_NEAR(p.lat_deg, 49.0583f, 1e-4);
    EXPECT_NEAR(p.lon_deg, 72.0292f, 1e-4);
    p = RecordPosition(Rec("A", Now, "!******/", "3354.00S/15112.00E", '>'));
    EXPECT_NEAR(p.lat_deg, -33.9f, 1e-4);
    EXPECT_NEAR(p.lon_deg, -151.2f, 1e-4);
}

struct MotionCase {
    std::string_view name;
    char symbol;
    std::string_view comment;
    float course, speed;
    std::string_view phg;
    // The column, counted from 1, where free text begins: 45 when nothing was decoded, 53 after a
    // seven-character field and its separator.
    int comment_col;
};
// FastForm has no separator, which leaves four digits for the speed. Damaged figures give zero but
// still use up the field, so the text starts at 53. A station with a course field and no PHG of
// its own gets a lower default than a plain one.
constexpr MotionCase MotionCases[] = {
    {"CourseSpeed", '>', "090/030 hi", 90, 30, "PHG3020", 53},
    {"AtForm", '>', "090@030", 90, 30, "PHG3020", 53},
    {"FastForm", '^', "0901030", 90, 1030, "PHG3020", 53},
    {"Damaged", '>', "%%%/0%0", 0, 0, "PHG3020", 53},
    {"Plain", '-', "home", 0, 0, "PHG3130", 45},
    {"Phg", '#', "PHG5132/digi", 0, 0, "PHG5132", 53},
    {"Power", '#', "Pwr2360", 0, 0, "PHG2360", 53},
    {"Weather", '_', "270/010g015t050", 270, 10, "PHG3130", 53},
    {"DfOmni", '\\', "DFS2360", 0, 0, "DFS2360", 53},
    {"DfBeam", '\\', "090/010/180/810", 90, 10, "PHG5230", 53},
};

class Motion : public testing::TestWithParam<MotionCase> {};

TEST_P(Motion, Fields) {
    auto const& c = GetParam();
    MotionFields m = DecodeMotion(Rec("A", Now, "!******/", North, c.symbol, c.comment));
    EXPECT_EQ(m.course_deg, c.course);
    EXPECT_EQ(m.speed, c.speed);
    EXPECT_EQ(m.Phg(), c.phg);
    EXPECT_EQ(m.comment_col, c.comment_col);
}
INSTANTIATE_TEST_SUITE_P(DrwUnit, Motion, testing::ValuesIn(MotionCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(LOBcal, OffsetsAtABearing) {
    // Sixty miles make one degree, so 30 miles are 0.5. The eastward part is divided by the cosine
    // of the latitude, as degrees of longitude grow narrower away from the equator.
    LobOffsets east = LOBcal(90, 30, 39);
    EXPECT_NEAR(east.north_deg, 0, 1e-3);
    EXPECT_NEAR(east.east_deg, 0.5f / std::cos(39 / 57.296f), 1e-3);
    LobOffsets north = LOBcal(0, 60, 0);
    EXPECT_NEAR(north.north_deg, 1, 1e-3);
    EXPECT_NEAR(north.east_deg, 0, 1e-3);
    map::GeoPoint sw = BearingEnd({39, 76.5f}, 225, 60, 39);
    EXPECT_LT(sw.lat_deg, 39);
    EXPECT_GT(sw.lon_deg, 76.5f);           // west is a larger longitude
    // The cosine of 90 degrees is zero or nearly so, and dividing by it directly would give a
    // useless longitude.
    LobOffsets pole = LOBcal(90, 60, 90);   // no infinity at the pole
    EXPECT_TRUE(std::isfinite(pole.east_deg));
}

}  // namespace
}  // namespace station::symbols
