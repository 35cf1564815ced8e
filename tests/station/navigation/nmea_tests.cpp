/*
 * Feeds NMEA sentences to the parser, as from the own receiver and as heard in packets, and checks
 * the resulting records, notes, corrections, times and log. RMC brings position and course
 * together and is committed at once, while GGA and GLL wait in the shared PendingUpdate, where a
 * VTG soon after adds the course. Parser wires an Nmea to its own settings, tables and virtual
 * clock, so a test adjusts these first and then passes sentences in order. The field readers and
 * the replay of logged lines are tested without an Nmea.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "station/navigation/nmea.h"

#include "sentence.h"

namespace station::navigation {
namespace {

using testing_support::Nmea0183;

// Padded to ten columns, the width of the call field, so that the receipt stamp starts at column
// 11.
std::string const OwnCall = "N0CALL    ";

struct Parser {
    // Starts at noon on the 14th unless a test needs another time, which explains the 1412 in most
    // expected stamps.
    explicit Parser(platform::VirtualClock start = platform::VirtualClock(2024, 5, 14, 12, 0, 0)) : clock(start) {
        settings.pc_clock_utc = On;
        tables.Station(0).Replace(OwnCall + "141200 @141200/4900.00N/07200.00W>/NewUser");
        // Fixed texts that do not follow the virtual clock; a stamp with a z in the expected
        // records was made from the sentence's own time instead.
        tables.clock_texts.receipt_stamp = "141200 ";
        tables.clock_texts.report_stamp = "@141200/";
        // Both kinds of note go into one list, which also keeps their order.
        nmea.hooks.corner_note = [this](std::string_view text, uint8_t) { notes.emplace_back(text); };
        nmea.hooks.top_note = [this](std::string_view text, uint8_t) { notes.emplace_back(text); };
        nmea.hooks.store = [this](int index, StationRecord const& record) { stored.emplace_back(index, record); };
        // Moves the virtual clock on instead of sleeping, so elapsed time stays under the test's
        // control.
        nmea.hooks.wait = [this](double seconds) { clock.Advance(seconds); };
    }
    // A line from the own receiver; the own record is what the caller would store.
    NmeaOutcome Own(std::string const& line) {
        // Parses into a copy and writes it back just when commit_now is set, so a refused sentence
        // leaves the last good fix in the table.
        record = tables.Station(0);
        NmeaOutcome out = nmea.Parse(line, 0, OwnCall, record);
        if (out.commit_now) tables.Station(0) = record;
        return out;
    }
    // A heard packet: the sentence is the information field behind the colon.
    NmeaOutcome Heard(std::string const& call, std::string const& info) {
        std::string const line = call + ">VORN,RELAY*:" + info;
        // Adding 1 to the zero-based index gives the colon's column counted from 1, which is also
        // the index of the first character behind it, where the sentence starts.
        int const colon = static_cast<int>(line.find(':')) + 1;
        // Starts blank, so nothing of an earlier packet can show up in the result.
        record = StationRecord();
        // Nothing is stored here; a test looks at record, at pending or at the outcome.
        return nmea.Parse(line, colon, call, record);
    }
    // Columns 18 on of a record: stamp, position, symbol, course/speed, tag, fix text.
    static std::string Tail(StationRecord const& r) { return std::string(r.Trimmed().substr(17)); }

    Settings settings;
    table::Tables tables{settings};
    tnc::PendingUpdate pending;
    float device_poll_s = 0;
    platform::VirtualClock clock;
    // Declared after the objects it is built on, since members are initialised in the order of
    // declaration.
    Nmea nmea{settings, tables, pending, device_poll_s, clock};
    StationRecord record;
    std::vector<std::string> notes;
    std::vector<std::pair<int, StationRecord>> stored;
};

// ---- Sentences that stand alone: RMC is committed at once

struct RmcCase {
    char const* name;
    std::string line;
    char const* tail;   // columns 18 on of the own record afterwards; "" when not taken
};

// In the first case 123519 becomes @141235z: the day comes from the clock, not from the date
// 230394, and the seconds are dropped. Latitude 4807.038 is cut to 4807.03, and course 084.4 with
// speed 022.4 becomes 084/022. Empty course and speed give NUL/NUL, an empty time gives stars.
// With several "$" in the line the last one starts the sentence.
std::vector<RmcCase> const RmcCases = {
    {"NorthEastThreeDecimals", Nmea0183("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
     "@141235z4807.03N/01131.00E>084/022/VORN/good RMC Fix"},
    {"SouthWestFiveDecimals", Nmea0183("GNRMC,083015.00,A,3352.12345,S,15112.54321,W,12.25,221.3,140524,,,A"),
     "@140830z3352.12S/15112.54W>221/012/VORN/good RMC Fix"},
    {"TwoDecimalsLowerCaseHemisphere", Nmea0183("GPRMC,120000,A,4903.50,n,07201.75,w,0.2,0.0,140524,,"),
     "@141200z4903.50N/07201.75W>000/000/VORN/good RMC Fix"},
    {"OneDecimalIsPadded", Nmea0183("GPRMC,120000,A,4903.5,N,07201.7,W,5,90,140524,,"),
     "@141200z4903.50N/07201.70W>090/005/VORN/good RMC Fix"},
    {"NoChecksumIsTaken", "$GPRMC,120000,A,4903.50,N,07201.75,W,30.5,221.9,140524,,",
     "@141200z4903.50N/07201.75W>221/030/VORN/good RMC Fix"},
    {"EmptySpeedAndCourse", Nmea0183("GPRMC,120000,A,4903.50,N,07201.75,W,,,140524,,"),
     "@141200z4903.50N/07201.75W>NUL/NUL/VORN/good RMC Fix"},
    {"EmptyTime", Nmea0183("GPRMC,,A,4903.50,N,07201.75,W,1,2,140524,,"),
     "*******/4903.50N/07201.75W>002/001/VORN/good RMC Fix"},
    {"JunkInFront", "\x8f\xff\x01 noise $" + Nmea0183("GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,,").substr(1),
     "@141200z4903.50N/07201.75W>002/001/VORN/good RMC Fix"},
    {"CutOffAndTheNextWhole",
     "$GPRMC,115959,A,4903.5" + Nmea0183("GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,,"),
     "@141200z4903.50N/07201.75W>002/001/VORN/good RMC Fix"},
    {"CutOffTailOfAnother", "$GPRMC,120000,A,4903.50,N,4,02.3*05", ""},
    {"WrongChecksum", "$GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,,*00", ""},
    {"ChecksumNotHex", "$GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,,*G1", ""},
    {"CutMidField", "$GPRMC,120000,A,4903.5", ""},
    {"VoidStatus", Nmea0183("GPRMC,120000,V,0000.0000,N,00000.0000,E,,,140524,,,N"), ""},
    {"VoidMode", Nmea0183("GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,,,N"), ""},
    {"NorthPolePlaceholder", Nmea0183("GPRMC,120000,A,8960.0000,N,00000.0000,E,,,140524,,"), ""},
    {"EmptyFields", Nmea0183("GPRMC,,A,,,,,,,,,"), ""},
    {"LongitudeOutOfRange", Nmea0183("GPRMC,120000,A,4903.50,N,18101.75,W,1,2,140524,,"), ""},
    {"LettersInLatitude", Nmea0183("GPRMC,120000,A,49O3.50,N,07201.75,W,1,2,140524,,"), ""},
    {"ControlCharacterInside", Nmea0183("GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,\x01,"), ""},
};

class RmcSentence : public testing::TestWithParam<RmcCase> {};
TEST_P(RmcSentence, RebuildsTheOwnRecordOrKeepsTheLastGoodFix) {
    Parser p;
    // Kept for the refused cases, where the record must come out as it went in.
    std::string const before = Parser::Tail(p.tables.Station(0));
    NmeaOutcome const out = p.Own(GetParam().line);
    std::string const expected = *GetParam().tail ? GetParam().tail : before;
    EXPECT_EQ(Parser::Tail(p.tables.Station(0)), expected);
    // For RMC the two flags go together: a good fix needs no further sentence before it is stored.
    EXPECT_EQ(out.commit_now, *GetParam().tail != '\0');
    EXPECT_EQ(out.good_fix, *GetParam().tail != '\0');
}
INSTANTIATE_TEST_SUITE_P(Own, RmcSentence, testing::ValuesIn(RmcCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(NmeaRmc, VoidFixStillEndsThePollingCycle) {
    Parser p;
    // A void fix gives no position, but it shows that the receiver has answered, so the polling
    // cycle may end.
    EXPECT_TRUE(p.Own(Nmea0183("GPRMC,120000,V,,,,,,,140524,,,N")).fix_complete);
    EXPECT_FALSE(p.Own("$GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,,*00").fix_complete);   // refused whole
}

TEST(NmeaRmc, GoodFixSetsThePollTimeAndSaysSo) {
    Parser p;
    p.clock.Advance(7);
    p.Own(Nmea0183("GPRMC,120007,A,4903.50,N,07201.75,W,1,2,140524,,"));
    // The poll time is in seconds since midnight: 12 * 3600 + 7 = 43207 for 12:00:07.
    EXPECT_FLOAT_EQ(p.device_poll_s, 12 * 3600 + 7);
    EXPECT_EQ(p.notes, (std::vector<std::string>{" Got good RMC fix..."}));
}

TEST(NmeaRmc, OwnCourseFollowsFromFourKnots) {
    Parser p;
    // Just below the limit: at 3.9 knots the own course stays 0, at 4.0 it takes the 90 degrees of
    // the sentence.
    p.Own(Nmea0183("GPRMC,120000,A,4903.50,N,07201.75,W,3.9,090.0,140524,,"));
    EXPECT_EQ(p.nmea.own_course_deg, 0);
    p.Own(Nmea0183("GPRMC,120001,A,4903.50,N,07201.75,W,4.0,090.0,140524,,"));
    EXPECT_EQ(p.nmea.own_course_deg, 90);
}

TEST(NmeaRmc, QrtMarksTheOwnSpeed) {
    Parser p;
    p.settings.qrt = On;
    p.Own(Nmea0183("GPRMC,120000,A,4903.50,N,07201.75,W,12,090.0,140524,,"));
    // The switch replaces the speed of 12 knots by QRT and leaves the course in place.
    EXPECT_EQ(p.tables.Station(0).Get(station_field::CourseSpeed), "090/QRT");
}

// ---- GGA: the position waits for its course

struct GgaCase {
    char const* name;
    std::string body;
    char const* tail;   // the pending record from column 18; "" when not taken
};

// Altitudes become whole feet, cut towards zero: 545.4 m is 1789.4 ft, giving 001789, and -3.7 m
// is -12.1 ft, giving -00012 with the sign in one of the six places. Values marked f are taken as
// sent. An empty altitude leaves the field out, while a quality of 0 or an empty one refuses the
// sentence. GGA/NUL holds the place of the course until a VTG arrives.
std::vector<GgaCase> const GgaCases = {
    {"QualityOneMetres", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
     "@141235z4807.03N/01131.00E>GGA/NUL/VORN/good GGA FIX/A=001789"},
    {"QualityTwo", "GNGGA,123519,4807.038,N,01131.000,E,2,12,0.9,545.4,M,46.9,M,3,0120",
     "@141235z4807.03N/01131.00E>GGA/NUL/VORN/Last gps fix/A=001789"},
    {"FeetAsSent", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,93,f,,,,", 
     "@141235z4807.03N/01131.00E>GGA/NUL/VORN/good GGA FIX/A=000093"},
    {"OneDigitSatellitesEmptyHdop", "GPGGA,123519,4807.038,N,01131.000,E,1,5,,545.4,M,,M,,",
     "@141235z4807.03N/01131.00E>GGA/NUL/VORN/good GGA FIX/A=001789"},
    {"EmptyAltitude", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,,M,,M,,",
     "@141235z4807.03N/01131.00E>GGA/NUL/VORN/good GGA FIX"},
    {"BelowSeaLevel", "GPGGA,123519,3130.00,N,03530.00,E,1,08,0.9,-3.7,M,,M,,",
     "@141235z3130.00N/03530.00E>GGA/NUL/VORN/good GGA FIX/A=-00012"},
    {"EndsAfterSatellites", "GPGGA,123519,4807.038,N,01131.000,E,1,08",
     "@141235z4807.03N/01131.00E>GGA/NUL/VORN/PACCOMM  3.1"},
    {"QualityZero", "GPGGA,123519,0000.0000,N,00000.0000,E,0,00,99.9,,M,,M,,", ""},
    {"QualityEmpty", "GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,,M,,", ""},
    {"NoPosition", "GPGGA,123519,,,,,1,08,0.9,545.4,M,,M,,", ""},
};

class GgaSentence : public testing::TestWithParam<GgaCase> {};
TEST_P(GgaSentence, BecomesThePendingFix) {
    Parser p;
    NmeaOutcome const out = p.Own(Nmea0183(GetParam().body));
    bool const taken = *GetParam().tail != '\0';
    // A GGA without course is not ready to store, so even a good one goes into pending and asks
    // for no commit.
    EXPECT_FALSE(out.commit_now);
    EXPECT_EQ(out.good_fix, taken);
    EXPECT_EQ(p.pending.fix_pending, taken);
    if (taken) {
        EXPECT_EQ(Parser::Tail(p.pending.record), GetParam().tail);
        EXPECT_EQ(p.pending.station_index, 0);
        // The tables carry the index of the waiting station as well, and it has to agree with the
        // one in pending.
        EXPECT_EQ(p.tables.pending_update_station, 0);
        EXPECT_NE(p.pending.time_s, 0);
    } else {
        // A time of 0 stands for nothing waiting, so a refused sentence must not touch it.
        EXPECT_EQ(p.pending.time_s, 0);
    }
}
INSTANTIATE_TEST_SUITE_P(Own, GgaSentence, testing::ValuesIn(GgaCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(NmeaGga, BadPositionOfTheOwnReceiverIsShown) {
    Parser p;
    // The longitude 011 has three digits where degrees and minutes need five, so the position is
    // refused and the note shows both values as received.
    p.Own(Nmea0183("GPGGA,123519,4807.038,N,011,E,1,08,0.9,545.4,M,,M,,"));
    ASSERT_EQ(p.notes.size(), 1u);
    EXPECT_EQ(p.notes[0], "BAD NMEA L/L: 4807.038N/011E     ");
}

// ---- VTG completes a pending fix

TEST(NmeaVtg, CourseAndSpeedMergedIntoThePendingFix) {
    Parser p;
    p.Own(Nmea0183("GPGGA,120000,4903.50,N,07201.75,W,1,08,0.9,100,M,,M,,"));
    // One second is still close enough to belong to the same fix; the test of the late course uses
    // 2.5 seconds, which is not.
    p.clock.Advance(1);
    NmeaOutcome const out = p.Own(Nmea0183("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"));
    EXPECT_TRUE(out.course_patched);
    EXPECT_TRUE(out.fix_complete);
    // Course and speed are cut, not rounded: 054.7 gives 054 and 005.5 knots gives 005. The speed
    // in km/h, 010.2, is not the one used.
    EXPECT_EQ(p.pending.record.Get(station_field::CourseSpeed), "054/005");
    EXPECT_EQ(p.nmea.own_course_deg, 54);
}

TEST(NmeaVtg, OlderFormWithoutUnitLetters) {
    Parser p;
    p.Own(Nmea0183("GPGGA,120000,4903.50,N,07201.75,W,1,08,0.9,100,M,,M,,"));
    // Without unit letters the speed in knots is the third field instead of the fifth, so the
    // parser has to tell the two forms apart before it picks one.
    p.Own(Nmea0183("GPVTG,054.7,034.4,005.5,010.2"));
    EXPECT_EQ(p.pending.record.Get(station_field::CourseSpeed), "054/005");
}

TEST(NmeaVtg, LateCourseIsNotMerged) {
    Parser p;
    p.Own(Nmea0183("GPGGA,120000,4903.50,N,07201.75,W,1,08,0.9,100,M,,M,,"));
    p.clock.Advance(2.5);
    NmeaOutcome const out = p.Own(Nmea0183("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"));
    EXPECT_FALSE(out.course_patched);
    // Too late to be merged, the VTG still completes the fix, which then goes without a course.
    EXPECT_TRUE(out.fix_complete);
    EXPECT_EQ(p.pending.record.Get(station_field::CourseSpeed), "GGA/NUL");
}

TEST(NmeaVtg, SlowSpeedKeepsTheOwnCourse) {
    Parser p;
    p.nmea.own_course_deg = 0;
    p.Own(Nmea0183("GPGGA,120000,4903.50,N,07201.75,W,1,08,0.9,100,M,,M,,"));
    p.Own(Nmea0183("GPVTG,054.7,T,034.4,M,003.9,N,007.2,K,A"));
    // The record takes the slow course too, but the own course needs 4 knots and stays at 0.
    EXPECT_EQ(p.pending.record.Get(station_field::CourseSpeed), "054/003");
    EXPECT_EQ(p.nmea.own_course_deg, 0);
}

TEST(NmeaVtg, UnreadableCourseIsMarked) {
    Parser p;
    p.Own(Nmea0183("GPGGA,120000,4903.50,N,07201.75,W,1,08,0.9,100,M,,M,,"));
    p.Own(Nmea0183("GPVTG,,T,,M,,N,,K,N"));
    // Empty fields in a VTG leave an error mark, unlike the NUL/NUL that an RMC with empty course
    // and speed writes.
    EXPECT_EQ(p.pending.record.Get(station_field::CourseSpeed), "VTG/ERR");
}

TEST(NmeaVtg, WithoutPendingFixIsIgnored) {
    Parser p;
    NmeaOutcome const out = p.Own(Nmea0183("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"));
    EXPECT_FALSE(out.course_patched);
    // With nothing pending there is no fix to complete, so this flag stays false as well, unlike
    // for a late VTG.
    EXPECT_FALSE(out.fix_complete);
}

// ---- altitude sentences

TEST(NmeaAltitude, PgrmzInFeetAndMetresIntoTheStoredRecord) {
    struct Case {
        std::string body;
        std::string altitude;   // columns 70-78; blank when none
    };
    // 93 m is 305.1 ft, cut to 000305. A minus sign takes one of the six places, as in -00040. An
    // empty or unreadable number leaves the nine columns blank.
    Case const cases[] = {
        {"PGRMZ,93,f,3", "/A=000093"},
        {"PGRMZ,93,M,3", "/A=000305"},
        {"PGRMZ,,f,3", "         "},
        {"PGRMZ,-40,f,3", "/A=-00040"},
        {"PGRMZ,x1,f,3", "         "},
    };
    for (Case const& c : cases) {
        Parser p;
        NmeaOutcome const out = p.Own(Nmea0183(c.body));
        // An altitude alone is no position, so it must not pass for a fix.
        EXPECT_FALSE(out.good_fix) << c.body;
        EXPECT_EQ(p.tables.Station(0).Get({70, 9}), c.altitude) << c.body;
    }
}

TEST(NmeaAltitude, PgrmzBetweenFixAndCommitGoesIntoThePendingFix) {
    Parser p;
    // The altitude is left empty here, so the value checked below can come from the PGRMZ alone.
    p.Own(Nmea0183("GPGGA,120000,4903.50,N,07201.75,W,1,08,0.9,,M,,M,,"));
    p.Own(Nmea0183("PGRMZ,1234,f,3"));
    EXPECT_EQ(p.pending.record.Get({70, 9}), "/A=001234");
}

TEST(NmeaAltitude, GlbSentenceTakesItsThreeLongerName) {
    Parser p;
    // 250 m is 820.2 ft, cut to 000820.
    p.Own(Nmea0183("PZGLBXYZ,250,M"));
    EXPECT_EQ(p.tables.Station(0).Get({70, 9}), "/A=000820");
}

// ---- GLL

TEST(NmeaGll, PositionWithThePcStamp) {
    struct Case {
        std::string body;
        char const* tail;
    };
    // The sentence's time 225444 is not used for the stamp. Talker LC changes the fix text to
    // "Last LOR fix". Time and status may be absent, but a status V or a mode N refuses the fix.
    Case const cases[] = {
        {"GPGLL,4916.45,N,12311.12,W,225444,A", "@141200/4916.45N/12311.12W>GLL/NUL/VORN/Last GLL fix"},
        {"GPGLL,4916.45,N,12311.12,W", "@141200/4916.45N/12311.12W>GLL/NUL/VORN/Last GLL fix"},
        {"LCGLL,4916.45,N,12311.12,W,225444,A", "@141200/4916.45N/12311.12W>GLL/NUL/VORN/Last LOR fix"},
        {"GPGLL,4916.45,N,12311.12,W,225444,V", ""},
        {"GPGLL,4916.45,N,12311.12,W,225444,A,N", ""},
    };
    for (Case const& c : cases) {
        Parser p;
        p.Own(Nmea0183(c.body));
        EXPECT_EQ(p.pending.fix_pending, *c.tail != '\0') << c.body;
        if (*c.tail) {
            EXPECT_EQ(Parser::Tail(p.pending.record), c.tail) << c.body;
        }
    }
}

TEST(NmeaGll, IgnoredWhileAFixIsPendingAndInGgaMode) {
    Parser p;
    // With this fix waiting, the GLL that follows is dropped instead of overwriting it.
    p.Own(Nmea0183("GPGGA,120000,4903.50,N,07201.75,W,1,08,0.9,,M,,M,,"));
    EXPECT_FALSE(p.Own(Nmea0183("GPGLL,4916.45,N,12311.12,W,225444,A")).good_fix);
    Parser q;
    // In this mode GGA is the source of positions, so GLL and even a complete RMC are turned away.
    q.settings.gga_mode = On;
    EXPECT_FALSE(q.Own(Nmea0183("GPGLL,4916.45,N,12311.12,W,225444,A")).good_fix);
    EXPECT_FALSE(q.Own(Nmea0183("GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,,")).good_fix);
}

TEST(NmeaGga, GgaModeDisplacesAPendingFix) {
    Parser p;
    p.settings.gga_mode = On;
    std::vector<std::string> shown;
    p.nmea.hooks.gga_line = [&shown](std::string_view text) { shown.emplace_back(text); };
    p.Own(Nmea0183("GPGGA,120000,4903.50,N,07201.75,W,1,08,0.9,,M,,M,,"));
    p.Own(Nmea0183("GPGGA,120001,4903.60,N,07201.75,W,1,08,0.9,,M,,M,,"));
    // The first fix never got its course; it is handed to the store hook when the second takes its
    // place, so it is not lost.
    ASSERT_EQ(p.stored.size(), 1u);
    EXPECT_EQ(p.stored[0].second.Get(station_field::Latitude), "4903.50N");
    EXPECT_EQ(p.pending.record.Get(station_field::Latitude), "4903.60N");
    ASSERT_EQ(shown.size(), 2u);
    // The raw data are padded to 80 characters, the width of a screen row, which overwrites a
    // longer line shown before.
    EXPECT_EQ(shown[0].size(), 80u);
    // Searching backwards from position 0 tests whether the text starts with this.
    EXPECT_EQ(shown[0].rfind(" GGA DATA:  120000,4903.50,N,", 0), 0u);
}

// ---- heard sentences

TEST(NmeaHeard, RawSentenceOfAnotherStationPutsItOnTheMap) {
    Parser p;
    NmeaOutcome const out =
        p.Heard("W1XYZ-9", Nmea0183("GPRMC,120000,A,4100.00,N,07300.00,W,35.2,180.0,140524,,"));
    EXPECT_TRUE(out.new_station);
    EXPECT_TRUE(out.commit_now);
    // Index 0 belongs to the own station, so a station newly heard has to get a higher one.
    ASSERT_GT(out.index, 0);
    // The receipt stamp is the fixed clock text, the report stamp comes from the sentence. The tag
    // raw* stands where an own fix has VORN.
    EXPECT_EQ(std::string(p.record.Trimmed()),
              "W1XYZ-9   141200 @141200z4100.00N/07300.00W>180/035/raw*/good RMC Fix");
    EXPECT_EQ(p.nmea.own_course_deg, 0);   // another station's course is its own
    EXPECT_TRUE(p.notes.size() == 1u && p.notes[0] == " Got good RMC fix...");
}

// The sentence is taken apart at its commas, not scanned by a column index with an
// upper bound: a digipeater path that puts the speed and course past column 99 of the
// line loses nothing of them.
TEST(NmeaHeard, FieldsBeyondColumnNinetyNineAreTakenWhole) {
    Parser p;
    std::string const line = "W1XYZ-9>GPSXYZ,WIDE1-1*,WIDE2-2*,K7ABC-10*,N0CAL-12*,WIDE3-3*:" +
                             Nmea0183("GPRMC,120000,A,4100.00,N,07300.00,W,35.2,180.0,140524,,");
    // The search finds the comma; one step leads to the first digit and one more turns the index
    // into a column.
    size_t const speed_column = line.find(",35.2,") + 2;   // counted from 1
    // Guards the test itself: with a shorter path the speed would lie below column 99 and the
    // check would prove nothing.
    ASSERT_GT(speed_column, 99u);
    int const colon = static_cast<int>(line.find(':')) + 1;
    NmeaOutcome const out = p.nmea.Parse(line, colon, "W1XYZ-9", p.record);
    EXPECT_TRUE(out.commit_now);
    EXPECT_EQ(std::string(p.record.Trimmed()),
              "W1XYZ-9   141200 @141200z4100.00N/07300.00W>180/035/raw*/good RMC Fix");
    EXPECT_EQ(p.notes, std::vector<std::string>{" Got good RMC fix..."});
}

TEST(NmeaHeard, BadChecksumOnTheAirIsRefused) {
    Parser p;
    NmeaOutcome const out = p.Heard("W1XYZ", "$GPRMC,120000,A,4100.00,N,07300.00,W,35.2,180.0,140524,,*00");
    EXPECT_FALSE(out.commit_now);
    // A refused packet leaves no note either, so noise on the channel does not fill the screen.
    EXPECT_TRUE(p.notes.empty());
}

// ---- reference-station correction

// The own position was entered by hand at 4900.00N/07200.00W; the map is centred on
// latitude 49, where a degree of longitude is 0.656 of one of latitude.
struct Corrected : Parser {
    // Turns the correction on, gives it a reference position and collects each of its outputs in a
    // list of its own.
    Corrected() {
        settings.pdc = On;
        settings.own_lat_deg = 49;
        settings.own_lon_deg = 72;
        nmea.hooks.centre_lat_deg = [] { return 49.0f; };
        nmea.hooks.pdc_warning = [this](std::string_view text) { warnings.emplace_back(text); };
        nmea.hooks.beep = [this](int signal) { beeps.push_back(signal); };
        nmea.hooks.pdc_readout = [this](int lat, int lon) { readouts.emplace_back(lat, lon); };
        nmea.hooks.uncorrected_mark = [this](std::string_view at) { marks.emplace_back(at); };
    }
    // Speed and course are 0, so these fixes do not alter the own course; hemispheres are fixed at
    // north and west.
    static std::string Rmc(std::string const& lat, std::string const& lon) {
        return Nmea0183("GPRMC,120000,A," + lat + ",N," + lon + ",W,0.0,0.0,140524,,");
    }
    std::vector<std::string> warnings, marks;
    std::vector<int> beeps;
    std::vector<std::pair<int, int>> readouts;
};

// Each own fix weighs one half. The warning comes beyond 0.0008 degree of latitude or
// 0.0008 / cos(49) of longitude; an estimate beyond 0.002 degree is thrown away.
TEST(NmeaPdc, OwnFixesRenewTheErrorEstimates) {
    struct Step {
        char const *lat, *lon;
        float e_lat, e_lon;      // degrees afterwards
        bool warned;
        std::pair<int, int> units;
    };
    // The error is reference minus measurement. 4900.09 lies 0.0015 degree north, so the first
    // estimate is (0 - 0.0015) / 2 = -0.00075 and the second (-0.00075 - 0.0015) / 2 = -0.001125,
    // beyond 0.0008. In longitude the limit is 0.0008 / 0.656 = 0.00122, so -0.001 gives no
    // warning. The last latitude is a whole minute off and brings the estimate to about -0.0086,
    // beyond 0.002, so it is reset to 0. Units are hundredths of a minute: -0.001125 * 6000 =
    // -6.75, shown as -7.
    Step const steps[] = {
        {"4900.09", "07200.00", -0.00075f, 0, false, {-4, 0}},
        {"4900.09", "07200.00", -0.001125f, 0, true, {-7, 0}},             // 0.0008 of latitude passed
        {"4900.00", "07200.12", -0.0005625f, -0.001f, false, {-3, -6}},    // 0.001 of longitude is not yet
        {"4901.00", "07200.00", 0, -0.0005f, true, {0, -3}},               // a wild fix: reset
    };
    // One object serves every step, since each estimate builds on the one before; the steps cannot
    // be reordered.
    Corrected p;
    for (Step const& step : steps) {
        SCOPED_TRACE(std::string(step.lat) + " " + step.lon);
        // Warnings and beeps are judged step by step, while the readouts pile up and just the last
        // one is compared.
        p.warnings.clear();
        p.beeps.clear();
        p.Own(Corrected::Rmc(step.lat, step.lon));
        EXPECT_NEAR(p.nmea.pdc.lat_deg, step.e_lat, 1e-6);
        EXPECT_NEAR(p.nmea.pdc.lon_deg, step.e_lon, 1e-6);
        EXPECT_EQ(p.warnings, step.warned ? std::vector<std::string>{" WARNING!  GPS err > 100 YDS"}
                                          : std::vector<std::string>{});
        EXPECT_EQ(p.beeps, step.warned ? std::vector<int>{11} : std::vector<int>{});
        ASSERT_FALSE(p.readouts.empty());
        EXPECT_EQ(p.readouts.back(), step.units);
        // The own record keeps what the receiver said: it is the measurement.
        EXPECT_EQ(p.tables.Station(0).Get(station_field::Position),
                  std::string(step.lat) + "N/" + step.lon + "W");
    }
}

// Another station's raw fix is moved by the own receiver's error; its position as sent
// is marked on the map.
TEST(NmeaPdc, AnotherStationsFixIsMovedByTheEstimate) {
    Corrected p;
    p.Own(Corrected::Rmc("4900.06", "07200.06"));   // 0.001 north and west of the reference
    // The rest of the test relies on this estimate, so it stops here if the value is wrong: half
    // of 0.001 degree on each axis.
    ASSERT_NEAR(p.nmea.pdc.lat_deg, -0.0005f, 1e-6);
    ASSERT_NEAR(p.nmea.pdc.lon_deg, -0.0005f, 1e-6);
    NmeaOutcome const out = p.Heard("W1XYZ-9", Corrected::Rmc("4100.00", "07300.00"));
    EXPECT_TRUE(out.commit_now);
    // 0.0005 degree is 0.03 minute, so 4100.00 becomes 4059.97 and 07300.00 becomes 07259.97; the
    // borrow from the degrees has to work on both axes.
    EXPECT_EQ(std::string(p.record.Trimmed()),
              "W1XYZ-9   141200 @141200z4059.97N/07259.97W>000/000/raw*/good RMC Fix");
    // The mark carries the position before the correction, so both places can be seen on the map.
    EXPECT_EQ(p.marks, std::vector<std::string>{"4100.00N/07300.00W"});
    // A pending GGA fix is moved before it waits for its course.
    p.Heard("W2ABC", Nmea0183("GPGGA,120000,4100.00,S,07300.00,E,1,05,1.5,100,M,,M,,"));
    // South and east count as negative, so adding the same negative estimate makes both figures
    // larger: 4100.00S becomes 4100.03S and 07300.00E becomes 07300.03E.
    EXPECT_EQ(p.pending.record.Get(station_field::Position), "4100.03S/07300.03E");
}

// Without the switch no fix is touched, whatever the estimates; without a reference
// position the own fixes give no estimate.
TEST(NmeaPdc, NothingWithoutTheSwitchOrTheReference) {
    Corrected off;
    off.settings.pdc = Off;
    off.nmea.pdc = {-0.001f, 0.001f};   // from earlier in the run
    off.Own(Corrected::Rmc("4900.09", "07200.00"));
    off.Heard("W1XYZ-9", Corrected::Rmc("4100.00", "07300.00"));
    // Applied, the preset estimate of 0.001 degree would have moved both coordinates by 0.06
    // minute.
    EXPECT_EQ(off.record.Get(station_field::Position), "4100.00N/07300.00W");
    // The own fix has not been averaged in either, so the estimates outlast the time the switch is
    // off.
    EXPECT_NEAR(off.nmea.pdc.lat_deg, -0.001f, 1e-9);
    EXPECT_TRUE(off.readouts.empty() && off.marks.empty() && off.warnings.empty());

    Corrected unknown;
    // An own position of 0/0 means that none was entered; measured against it, each fix would look
    // like an error of many degrees.
    unknown.settings.own_lat_deg = unknown.settings.own_lon_deg = 0;
    unknown.Own(Corrected::Rmc("4900.09", "07200.00"));
    unknown.Heard("W1XYZ-9", Corrected::Rmc("4100.00", "07300.00"));
    EXPECT_EQ(unknown.nmea.pdc.lat_deg, 0);
    EXPECT_EQ(unknown.record.Get(station_field::Position), "4100.00N/07300.00W");
    EXPECT_TRUE(unknown.readouts.empty() && unknown.marks.empty() && unknown.warnings.empty());
}

// ---- the receiver's time

TEST(NmeaTime, DayOfTheStampFollowsTheReceiverAcrossMidnight) {
    struct Case {
        char const* name;
        platform::VirtualClock pc;
        bool pc_utc;
        float zone_h;
        char const* time;
        char const* stamp;
    };
    // The receiver sends the time and the day is chosen so that the result lies nearest to the
    // PC's time in UTC. 21:30 on the 14th at zone -5 is 02:30 UTC on the 15th, and 01:00 at zone
    // +2 is 23:00 UTC on the 13th. The date in the sentence is 140524 throughout, so it does not
    // decide the day.
    Case const cases[] = {
        {"ReceiverPastMidnight", platform::VirtualClock(2024, 5, 14, 23, 59, 58), true, 0, "000001", "@150000z"},
        {"PcPastMidnight", platform::VirtualClock(2024, 5, 15, 0, 0, 1), true, 0, "235959", "@142359z"},
        {"EndOfMonth", platform::VirtualClock(2024, 4, 30, 23, 59, 59), true, 0, "000000", "@010000z"},
        {"LocalEveningIsTomorrowInUtc", platform::VirtualClock(2024, 5, 14, 21, 30, 0), false, -5, "023000",
         "@150230z"},
        {"LocalMorning", platform::VirtualClock(2024, 5, 14, 9, 0, 0), false, -5, "140000", "@141400z"},
        {"EastOfGreenwich", platform::VirtualClock(2024, 5, 14, 1, 0, 0), false, 2, "230000", "@132300z"},
    };
    for (Case const& c : cases) {
        // The clock has to be given at construction; zone and UTC switch can be set afterwards
        // because the parser reads them with each sentence.
        Parser p(c.pc);
        p.settings.pc_clock_utc = c.pc_utc ? On : Off;
        p.settings.time_zone_h = c.zone_h;
        p.Own(Nmea0183(std::string("GPRMC,") + c.time + ",A,4903.50,N,07201.75,W,1,2,140524,,"));
        EXPECT_EQ(p.tables.Station(0).Get(station_field::ReportStamp), c.stamp) << c.name;
    }
}

TEST(NmeaTime, TimesyncLocksMinutesAndSecondsOnce) {
    Parser p(platform::VirtualClock(2024, 5, 14, 12, 0, 3));
    p.settings.timesync_request = On;
    p.Own(Nmea0183("GPRMC,115958,A,4903.50,N,07201.75,W,1,2,140524,,"));
    // The hour nearest to the PC's: 11:59:58, not 12:59:58.
    EXPECT_EQ(p.clock.TimeText(), "11:59:58");
    // The request is cleared by the first good fix, so the clock is set once and not at every
    // sentence.
    EXPECT_FALSE(IsOn(p.settings.timesync_request));
    EXPECT_EQ(p.notes.front(), "* PC now locked to GPS mins *");
    // Half an hour off the PC's time; the clock stays put because no request is left.
    p.Own(Nmea0183("GPRMC,123000,A,4903.50,N,07201.75,W,1,2,140524,,"));
    EXPECT_EQ(p.clock.TimeText(), "11:59:58");
}

TEST(NmeaTime, TimesyncKeepsALocalHour) {
    Parser p(platform::VirtualClock(2024, 5, 14, 7, 20, 0));
    p.settings.pc_clock_utc = Off;
    p.settings.time_zone_h = -5;
    p.settings.timesync_request = On;
    p.Own(Nmea0183("GPRMC,122110,A,4903.50,N,07201.75,W,1,2,140524,,"));
    // 12:21:10 UTC at zone -5 is 07:21:10, so a PC running on local time gets the receiver's
    // minutes and seconds but keeps its own hour of 7.
    EXPECT_EQ(p.clock.TimeText(), "07:21:10");
}

// ---- the log

TEST(NmeaLog, AcceptedSentencesWithTheCallUntilClosed) {
    // The process id in the name keeps test runs at the same time from using one directory.
    auto const dir = std::filesystem::path(testing::TempDir()) / ("nmea_log_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::Home home(dir);
    Parser p;
    // A second parser is needed because the one inside Parser has no home directory to put a log
    // in. It shares the settings, tables and clock but starts without hooks.
    Nmea nmea(p.settings, p.tables, p.pending, p.device_poll_s, p.clock, &home);
    std::vector<std::string> notes;
    nmea.hooks.top_note = [&notes](std::string_view text, uint8_t) { notes.emplace_back(text); };
    nmea.ToggleLog();
    // The name is made from the clock when the log opens: hour and minute 1200, then the day 14 as
    // extension.
    EXPECT_EQ(nmea.LogName(), "logs\\NMEA1200.14");
    std::string const rmc = Nmea0183("GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,,");
    std::string const bad = "$GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,,*00";
    StationRecord r = p.tables.Station(0);
    // Passed with its line end, to show that the log holds one CR LF and not two.
    nmea.Parse(rmc + "\r\n", 0, OwnCall, r);
    nmea.Parse(bad, 0, OwnCall, r);
    // The checksum is right, but without a pending fix the course is not accepted and so is not
    // logged.
    nmea.Parse(Nmea0183("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"), 0, OwnCall, r);
    // Closes the log before it is read back, so that its text is in the file by then.
    nmea.ToggleLog();
    EXPECT_FALSE(nmea.LogOpen());
    EXPECT_EQ(notes, (std::vector<std::string>{"OPENING NMEA FILE: logs\\NMEA1200.14", "CLOSING FILE logs\\NMEA1200.14"}));
    // Binary mode leaves the CR LF as written, so the comparison covers the line end too.
    std::ifstream in(dir / "logs" / "NMEA1200.14", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), OwnCall + rmc + "\r\n");
    std::filesystem::remove_all(dir);
}

// ---- field readers on their own

// Fields split at every comma, empty ones and a sentence longer than any in use
// included; a refused sentence gives nothing.
TEST(NmeaSentence, FieldsSplitAtEveryCommaAndBadSentencesAreRefused) {
    // Thirty fields, to show that no fixed number of them cuts a sentence short.
    std::string long_body = "GPGSV";
    for (int i = 0; i < 30; ++i) long_body += "," + std::to_string(i);
    struct Case {
        std::string line;
        size_t from;
        std::optional<std::vector<std::string>> fields;   // nullopt: refused
    };
    std::vector<std::string> numbers;
    for (int i = 0; i < 30; ++i) numbers.push_back(std::to_string(i));
    std::vector<std::string> numbers_and_two_empty = numbers;
    numbers_and_two_empty.insert(numbers_and_two_empty.end(), {"", ""});
    // The comma decides: "GPRMC" has no field, "GPRMC," has one empty field. Blanks and the line
    // end behind the checksum are ignored. The search for "$" starts at from, so in the last case,
    // where it stands at index 1, a start of 2 finds none.
    Case const cases[] = {
        {Nmea0183("GPRMC,1,,3"), 0, std::vector<std::string>{"1", "", "3"}},
        {Nmea0183("GPRMC,"), 0, std::vector<std::string>{""}},
        {Nmea0183("GPRMC"), 0, std::vector<std::string>{}},
        {Nmea0183("GPRMC,a,b,") + " \r\n", 0, std::vector<std::string>{"a", "b", ""}},
        {"$GPRMC,x,y", 0, std::vector<std::string>{"x", "y"}},   // no checksum
        {"junk $GPGGA,1" + Nmea0183("GPVTG,2,3"), 0, std::vector<std::string>{"2", "3"}},   // the last "$"
        {Nmea0183(long_body), 0, numbers},
        {Nmea0183(long_body + ",,"), 0, numbers_and_two_empty},
        {Nmea0183("GPRMC,1").substr(0, 10) + "*00", 0, std::nullopt},   // wrong sum
        {"$GPRMC,1*4", 0, std::nullopt},
        {"$GPRMC,\t1", 0, std::nullopt},
        {"$GPrmc,1", 0, std::nullopt},
        {"$GPRMCX,1", 0, std::nullopt},
        {"x$GPRMC,1", 2, std::nullopt},   // the "$" before from
    };
    for (Case const& c : cases) {
        auto const s = ReadSentence(c.line, c.from);
        ASSERT_EQ(s.has_value(), c.fields.has_value()) << c.line;
        // A refused sentence has no fields to compare, so the loop goes on to the next case.
        if (!s) continue;
        EXPECT_EQ(s->FieldCount(), c.fields->size()) << c.line;
        for (size_t i = 0; i < c.fields->size(); ++i) EXPECT_EQ(s->Field(i), (*c.fields)[i]) << c.line << " field " << i;
        // Reading past the end gives an empty text, so a parser can ask for optional fields
        // without checking the count first.
        EXPECT_EQ(s->Field(c.fields->size()), "") << c.line;
        EXPECT_EQ(s->Field(1000), "") << c.line;
    }
    std::string const gsv_line = Nmea0183(long_body);
    auto const gsv = ReadSentence(gsv_line);
    ASSERT_TRUE(gsv);
    // The name splits into a talker of two letters and the type behind it, so one type can be
    // recognised from different talkers.
    EXPECT_EQ(gsv->name, "GPGSV");
    EXPECT_EQ(gsv->talker, "GP");
    EXPECT_EQ(gsv->type, "GSV");
}

TEST(NmeaFields, PositionAltitudeAndCourseForms) {
    // Zeros are a valid position at this level; leaving out a void fix is the business of the
    // sentence parsers.
    EXPECT_EQ(PositionText("0000.00", "S", "00000.00", "E"), "0000.00S/00000.00E");
    // The limits themselves are allowed: 90 and 180 degrees pass, a hundredth of a minute more
    // does not.
    EXPECT_EQ(PositionText("9000.00", "N", "18000.00", "W"), "9000.00N/18000.00W");
    EXPECT_EQ(PositionText("9000.01", "N", "18000.00", "W"), "");
    EXPECT_EQ(PositionText("4903.599", "N", "07201.999", "W"), "4903.59N/07201.99W");   // cut, never 60
    EXPECT_EQ(PositionText("4903.50", "X", "07201.75", "W"), "");
    EXPECT_EQ(PositionText("903.50", "N", "07201.75", "W"), "");   // not the ddmm form
    EXPECT_EQ(PositionText("4903", "N", "07201", "W"), "4903.00N/07201.00W");
    // Exponents are refused even though usual number readers would take this as 100000.
    EXPECT_EQ(AltitudeText("1e5", "f"), "");
    EXPECT_EQ(AltitudeText("99999999", "f"), "/A=999999");
    // -0.2 m is -0.66 ft and is cut to 0, which is written without a minus; -0.4 m is -1.31 ft and
    // gives -1.
    EXPECT_EQ(AltitudeText("-0.2", "M"), "/A=000000");
    EXPECT_EQ(AltitudeText("-0.4", "M"), "/A=-00001");
    int course = 0;
    double speed = 0;
    EXPECT_EQ(CourseSpeedText("360.0", "1", course, speed), "000/001");
    EXPECT_EQ(CourseSpeedText("-5", "1", course, speed), "");
    EXPECT_EQ(CourseSpeedText("90", "2000", course, speed), "090/999");
    // The course is brought into one circle before it becomes an integer: 2000000000000 is 200
    // more than a multiple of 360, but would not fit in 32 bits. The speed stops at 999.
    EXPECT_EQ(CourseSpeedText("2000000000000", "20000000000000", course, speed), "200/999");
    // Second 60 is accepted as a leap second and the fraction is dropped: 23 * 3600 + 59 * 60 + 60
    // = 86400. Fewer than six digits or an hour of 25 gives no time.
    EXPECT_EQ(TimeOfDay("235960.5"), 86400);
    EXPECT_FALSE(TimeOfDay("2400"));
    EXPECT_FALSE(TimeOfDay("250000"));
}

// ---------------------------------------------------------------- replay of logged lines

TEST(ReplayConversion, LoggedLinesBecomeRecordsInOrder) {
    platform::VirtualClock clock(2024, 5, 14, 12, 0, 0);
    Settings settings;
    settings.pc_clock_utc = On;
    // Holds the position of the last fix from one line to the next, so a single object has to see
    // the lines in file order.
    ReplayConversion conversion(clock, settings);
    // Logged sentences at the start of a line carry no call, so the ten columns of the call stay
    // blank.
    std::string const blanks(10, ' ');
    // Becomes a record with seven blanks for course and speed, which a GGA does not have, and
    // 100.0 m as 000328 ft. The sentence itself is appended to the record.
    std::string const gga = Nmea0183("GPGGA,115959,4903.50,N,07201.75,W,1,05,1.5,100.0,M,,,,");
    std::string const vtg = Nmea0183("GPVTG,221.5,T,,M,3.94,N,7.3,K");
    std::string const rmc = Nmea0183("GPRMC,120104,A,4904.00,N,07202.00,W,12.5,090.0,140524,,");
    std::string const rmc_void = Nmea0183("GPRMC,120105,V,4904.00,N,07202.00,W,12.5,090.0,140524,,");
    // A valid position without course or speed is still kept, with NUL/NUL in their place.
    std::string const rmc_bare = Nmea0183("GPRMC,120106,A,4905.00,N,07203.00,W,,,140524,,");
    struct Case {
        std::string line;
        std::optional<std::string> record;
    };
    // In file order: a VTG takes the position of the fix before it.
    Case const cases[] = {
        {Nmea0183("GPVTG,221.5,T,,M,3.94,N,7.3,K"), std::nullopt},   // no fix yet
        {gga, blanks + "141200 @141159z4903.50N/07201.75W/       /A=000328" + gga},
        {vtg, blanks + "141200 @141159z4903.50N/07201.75W/221/003" + vtg},
        {Nmea0183("GPVTG,,T,,M,,N,,K"), blanks + "141200 @141159z4903.50N/07201.75W/VTG/ERR" + Nmea0183("GPVTG,,T,,M,,N,,K")},
        {rmc, blanks + "141200 @141201z4904.00N/07202.00W/090/012" + rmc},
        {rmc_bare, blanks + "141200 @141201z4905.00N/07203.00W/NUL/NUL" + rmc_bare},
        {"$GPGGA,115959,4903.50,N,07201.75,W,1*00", std::nullopt},     // checksum wrong
        {"N0CALL    $GPGGA,115959,4903.50,N,07201.75,W,1,05", std::nullopt},   // not at the start
        {Nmea0183("GPGLL,4903.50,N,07201.75,W,120000,A"), std::nullopt},
        {rmc_void, std::nullopt},                                       // a void fix
        {vtg, std::nullopt},                                            // ...leaves no position
        {Nmea0183("GPGGA,120200,,,,,0,00,,,M,,,,"), std::nullopt},
        {"", std::nullopt},
    };
    for (Case const& c : cases) {
        auto const got = conversion.Convert(c.line, "141200 ");
        // Compares the optional as a whole, so a line that should give nothing fails the test if a
        // record comes back.
        EXPECT_EQ(got, c.record) << c.line;
    }
}

TEST(ReplayConversion, StampTakesTheDateNearestTheClock) {
    // Just after midnight UTC a fix of 23:59 belongs to the day before.
    platform::VirtualClock clock(2024, 5, 15, 0, 1, 0);
    Settings settings;
    settings.pc_clock_utc = On;
    // At 00:01 on the 15th, 23:59:30 is a minute and a half ago if it belongs to the 14th but
    // almost a day ahead on the 15th, so the 14th is taken.
    EXPECT_EQ(GpsTimeStamp("235930", clock, settings), "@142359z");
    EXPECT_EQ(GpsTimeStamp("000030", clock, settings), "@150000z");
    // An unreadable time gives stars of the same width, ending in a slash instead of z, so the
    // columns behind it keep their places.
    EXPECT_EQ(GpsTimeStamp("99x", clock, settings), "*******/");
}

}  // namespace
}  // namespace station::navigation
