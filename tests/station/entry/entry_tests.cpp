#include "station/entry/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../console_rig.h"
#include "common/fixed_record.h"
#include "station/symbols/symbol_menus.h"

namespace {

using namespace station;

constexpr std::string_view OwnRecord = "N0CALL    181200 @181200/4456.40N/12301.80W-home";
constexpr std::string_view Cursor = "4500.00N/12000.00W";

// The entry over small tables: the own station N0CALL, the cursor at 45 N 120 W, the
// clock on the 18th at 12:00; keys typed ahead, the scheduled entries noted.
struct EntryRig : test_support::ConsoleParts {
    EntryRig()
        : ConsoleParts(platform::CivilMicros(2024, 5, 18, 12, 0, 0)), tables(settings),
          entry(console, settings, run, tables) {
        tables.Station(0).Replace(OwnRecord);
        tables.RefreshClock(clock);
        settings.quiet_sounds = On;   // signal 1 is then one tone, the others none
        entry.hooks.cursor_position = [] { return std::string(Cursor); };
        entry.hooks.schedule = [this](int i) { scheduled.push_back(i); };
        entry.hooks.choose_symbol = [this] {
            return symbols::OBJECTs([this](std::string_view) { return keys.Empty() ? std::string() : keys.Inkey(); });
        };
    }
    // Each answer typed and ended with Enter; a one-key answer (menus, y/n) is typed
    // without Enter when it starts with "!".
    void Answers(std::vector<std::string> const& answers) {
        for (std::string const& a : answers) {
            if (!a.empty() && a[0] == '!') {
                keys.Push(a.substr(1));
                continue;
            }
            Answer(a);
        }
    }
    StationRecord const& Record(std::string_view call) const { return tables.Station(tables.FindStation(call)); }
    // Signal 1, the refusal of an answer.
    int Beeps() const { return static_cast<int>(speaker.Played().size()); }

    table::Tables tables;
    entry::Entry entry;
    std::vector<int> scheduled;
};

// INPUTS A: the cursor's position kept, a name, a symbol from the menus, and nothing
// else typed: the record of the object, column by column.
TEST(AddObject, AnObjectAtTheCursorWithNothingElseTyped) {
    EntryRig rig;
    rig.Answers({"", "", "car", "!M", "!V", "!C", "", "", "", "", "!Y"});
    rig.entry.AddObject();
    int const i = rig.tables.FindStation("car");
    ASSERT_GT(i, 0);
    StationRecord const& r = rig.tables.Station(i);
    EXPECT_EQ(r.Get(station_field::Call), "car       ");
    EXPECT_EQ(r.Get(station_field::ReceiptStamp), "181200 ");
    EXPECT_EQ(r.Get(station_field::Type), "+");
    EXPECT_EQ(r.Get({19, 7}), "181200/");
    EXPECT_EQ(r.Get(station_field::Position), Cursor);
    EXPECT_EQ(r.Get(station_field::SymbolCode), ">");
    EXPECT_EQ(r.Get(station_field::Comment), "object                              ");
    EXPECT_EQ(rig.scheduled, std::vector<int>{i});
}

TEST(AddObject, CourseSpeedCommentAndTime) {
    EntryRig rig;
    rig.Answers({"4530.50N", "12230.25W", "K7BIGCALLSIGN", "", "90", "30", "to the fair", "121530z", "!Y"});
    rig.entry.AddObject();
    // A name longer than the field is cut to its 10 characters.
    StationRecord const& r = rig.Record("K7BIGCALLS");
    EXPECT_EQ(r.Get(station_field::Position), "4530.50N/12230.25W");
    EXPECT_EQ(r.Get({19, 7}), "121530z");
    EXPECT_EQ(r.Get({44, 9}), "/090/030/");
    EXPECT_EQ(r.Get({53, 11}), "to the fair");
}

TEST(AddObject, AnEmptyNameAddsNothing) {
    EntryRig rig;
    rig.Answers({"", "", ""});
    rig.entry.AddObject();
    EXPECT_EQ(rig.tables.station_count, 0);
}

// Every position answer that is not a position on the globe is refused and asked
// again; the next good answer is taken.
struct BadPosition {
    std::string_view name;
    std::string_view lat, lon;
};
constexpr BadPosition BadPositions[] = {
    {"Latitude91", "9100.00N", ""},
    {"Longitude181", "", "18100.00W"},
    {"MinusSign", "-4500.00N", ""},
    {"LettersInNumbers", "45A0.00N", ""},
    {"NoHemisphere", "4500.00X", ""},
    {"MinutesOver60", "4575.00N", ""},
    {"TooLong", "4500.000N", ""},
};
class PositionAnswers : public testing::TestWithParam<BadPosition> {};
TEST_P(PositionAnswers, AreAskedAgainUntilGood) {
    EntryRig rig;
    rig.Answers({std::string(GetParam().lat), std::string(GetParam().lon), "4400.00S", "01000.00E"});
    std::optional<std::string> const p = rig.entry.AskPosition(std::string(Cursor));
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, "4400.00S/01000.00E");
    EXPECT_NE(rig.screen.TextRow(rig.console.PromptRow(), 0).find("Longitude"), std::string::npos);
    EXPECT_GE(rig.Beeps(), 1);
}
INSTANTIATE_TEST_SUITE_P(Entry, PositionAnswers, testing::ValuesIn(BadPositions),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(AskPosition, EmptyAnswersKeepTheCursorPosition) {
    EntryRig rig;
    rig.Answers({"", ""});
    EXPECT_EQ(rig.entry.AskPosition(std::string(Cursor)), std::string(Cursor));
    EXPECT_EQ(rig.Beeps(), 0);
}

// Course and speed must be whole numbers in range; a bad answer is asked again.
TEST(ReportEntry, CourseAndSpeedAnswers) {
    EntryRig rig;
    StationRecord r("car       181100 +181100/4500.00N/12000.00W>045/020/old comment");
    rig.Answers({"", "abc", "-90", "400", "90", "", "", "S", "!Y"});
    std::optional<StationRecord> const done = rig.entry.ReportEntry(r);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Get({45, 7}), "090/020");
    EXPECT_EQ(done->Get({53, 11}), "old comment");
    EXPECT_EQ(done->Get({19, 7}), "181100/");
    EXPECT_EQ(rig.Beeps(), 3);
}

// A course typed for a record without a motion field brings the shown speed 000 with
// it; columns 49-51 held comment text ("object" became "090/ct" on the air).
TEST(ReportEntry, ACourseAloneWritesTheShownSpeedWithIt) {
    EntryRig rig;
    StationRecord r("car       181100 +181100/4500.00N/12000.00W>object");
    rig.Answers({"", "90", "", "", "S", "!Y"});
    std::optional<StationRecord> const done = rig.entry.ReportEntry(r);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Get({45, 8}), "090/000/");
}

// Six digits with "z" fill columns 19-25; without it 19-24, and the kind in column 25
// stays; empty is the own clock's report stamp; "S" keeps the time.
TEST(ReportEntry, TimeAnswers) {
    struct Case {
        std::string_view answer, columns_19_25;
    };
    for (Case c : {Case{"121530z", "121530z"}, Case{"1530", "001530z"}, Case{"", "181200/"}, Case{"S", "170900z"}}) {
        EntryRig rig;
        StationRecord r("car       170900 +170900z4500.00N/12000.00W>");
        rig.Answers({"", "", "", "", std::string(c.answer), "!Y"});
        std::optional<StationRecord> const done = rig.entry.ReportEntry(r);
        ASSERT_TRUE(done) << c.answer;
        EXPECT_EQ(done->Get({19, 7}), c.columns_19_25) << c.answer;
    }
}

// "N" leaves the entry as it was, receipt stamp and all; a key other than Y or N is
// asked again.
TEST(Edit, NoToTheConfirmationChangesNothing) {
    EntryRig rig;
    int const i = rig.tables.AddStation("W7SLM");
    rig.tables.Station(i).Replace("W7SLM     171000 !******/4456.41N/12304.23W-West Salem");
    StationRecord const before = rig.tables.Station(i);
    rig.Answers({"", "10", "5", "moved", "", "!X", "!N"});
    EXPECT_FALSE(rig.entry.Edit(i, "4457.00N/12305.00W"));
    EXPECT_EQ(rig.tables.Station(i), before);
    EXPECT_TRUE(rig.scheduled.empty());
}

TEST(Edit, TheOwnPositionIsSentAtOnce) {
    EntryRig rig;
    rig.Answers({"4457.00N", "12305.00W", "!Q", "", "", "", "", "!Y"});
    rig.entry.OwnPosition();
    EXPECT_EQ(rig.tables.Station(0).Get(station_field::Position), "4457.00N/12305.00W");
    EXPECT_EQ(rig.tables.Station(0).Get(station_field::SymbolCode), "-");   // Q is no symbol menu key
    EXPECT_EQ(rig.scheduled, std::vector<int>{0});
}

// The typed position is also kept as numbers: the configuration saves them and the
// GPS correction takes them as its reference. A cancelled entry keeps the old ones.
TEST(Edit, TheOwnPositionIsKeptAsTheReference) {
    struct Case {
        std::string_view name, confirm;
        float lat_deg, lon_deg;
    };
    for (Case c : {Case{"Confirmed", "!Y", -33.5f, -151.25f}, Case{"Cancelled", "!N", 1, 2}}) {
        EntryRig rig;
        rig.settings.own_lat_deg = 1;
        rig.settings.own_lon_deg = 2;
        rig.Answers({"3330.00S", "15115.00E", "!Q", "", "", "", "", std::string(c.confirm)});
        rig.entry.OwnPosition();
        EXPECT_NEAR(rig.settings.own_lat_deg, c.lat_deg, 1e-4) << c.name;
        EXPECT_NEAR(rig.settings.own_lon_deg, c.lon_deg, 1e-4) << c.name;
    }
}

TEST(Edit, AHeardStationMovedToTheCursorBecomesAnOwnObject) {
    EntryRig rig;
    int const i = rig.tables.AddStation("W7SLM");
    rig.tables.Station(i).Replace("W7SLM     171000 !******/4456.41N/12304.23W-West Salem");
    rig.Answers({"", "", "", "", "", "!Y"});
    rig.entry.MoveToCursor(i);
    EXPECT_EQ(rig.tables.Station(i).Get(station_field::Position), Cursor);
    EXPECT_EQ(rig.tables.Station(i).Get(station_field::Type), "+");
    EXPECT_EQ(rig.tables.Station(i).Get({45, 10}), "West Salem");
}

// ---------------------------------------------------------------- area objects

struct AreaCase {
    std::string_view name;
    float dlat_deg, dlon_deg;        // view centre minus cursor (west positive)
    std::string_view shape, fill, colour;
    std::string_view field;          // columns 45-51
};
constexpr AreaCase AreaCases[] = {
    {"BoxCentreNorthWest", 0.5f, 0.5f, "!B", "!N", "12", "4271227"},
    {"BoxCursorNorthEast", -0.1f, 0.2f, "!B", "!N", "", "412/517"},
    {"FilledCircle", 0.5f, 0.5f, "!C", "!Y", "3", "527/327"},
    {"FilledTriangle", 0.5f, 0.5f, "!T", "!Y", "15", "8271527"},
    {"LineCursorEast", 0.5f, 0.5f, "!L", "", "5", "127/527"},
    {"LineCursorWest", 0.5f, -0.5f, "!L", "", "5", "627/527"},
    {"NoShapeKeepsTheCourse", 0.5f, 0.5f, "!Z", "!N", "9", "000/927"},
};
class AreaObjects : public testing::TestWithParam<AreaCase> {};
TEST_P(AreaObjects, PackShapeSizeAndColour) {
    EntryRig rig;
    AreaCase const& c = GetParam();
    rig.entry.hooks.area_corners = [&c] {
        return entry::EntryHooks::AreaCorners{45 + c.dlat_deg, 120 + c.dlon_deg, 45, 120};
    };
    StationRecord r("AREA      181100 +181100/4500.00N/12000.00Wl000/000/");
    std::vector<std::string> answers{std::string(c.shape)};
    if (!c.fill.empty()) answers.emplace_back(c.fill);
    answers.insert(answers.end(), {std::string(c.colour), "", "", "!Y"});
    rig.Answers(answers);
    rig.entry.hooks.choose_symbol = [] { return std::string(); };
    std::optional<StationRecord> const done = rig.entry.ReportEntry(r);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Get({45, 7}), c.field);
}
INSTANTIATE_TEST_SUITE_P(Entry, AreaObjects, testing::ValuesIn(AreaCases),
                         [](auto const& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- own position objects

TEST(OwnPositionObjects, NamesCountUpAndOnlyPlusIsSent) {
    EntryRig rig;
    rig.entry.ObjectAtOwnPosition('+');
    rig.entry.ObjectAtOwnPosition('+');
    rig.entry.ObjectAtOwnPosition('*');
    ASSERT_EQ(rig.tables.station_count, 3);
    EXPECT_EQ(rig.tables.Station(1).Get(station_field::Call), "ALL1      ");
    EXPECT_EQ(rig.tables.Station(2).Get(station_field::Call), "ALL2      ");
    EXPECT_EQ(rig.tables.Station(3).Trimmed(), "ALL3      181200 *181200/4456.40N/12301.80W-home");
    EXPECT_EQ(rig.tables.Station(1).Get(station_field::Type), "+");
    EXPECT_EQ(rig.tables.ObjectNext(1), 0);
}

// The object stands still: a speed in the own record becomes "zro"; a record without
// course and speed keeps its comment as it is.
TEST(OwnPositionObjects, TheSpeedBecomesZeroOnlyWhereThereIsOne) {
    struct Case {
        std::string_view own, object_from_44;
    };
    for (Case c : {Case{"N0CALL-9  181200 @181200/4456.40N/12301.80W>090/045/mobile", ">090/zro/mobile"},
                   Case{"N0CALL    181200 @181200/4456.40N/12301.80W-VORN demo station", "-VORN demo station"}}) {
        EntryRig rig;
        rig.tables.Station(0).Replace(c.own);
        rig.entry.ObjectAtOwnPosition('+');
        EXPECT_EQ(common::TrimRight(rig.tables.Station(1).Text().substr(43)), c.object_from_44) << c.own;
    }
}

TEST(OwnPositionObjects, TheBaseIsTheThreeCharactersBeforeTheSsid) {
    EntryRig rig;
    rig.tables.Station(0).Put(station_field::Call, "KB7ABC-9");
    rig.entry.ObjectAtOwnPosition('+');
    EXPECT_EQ(rig.tables.Station(1).Get(station_field::Call), "ABC1      ");
}

TEST(GameMode, NoQuestionsAndOnlyTheMovedPieceIsSent) {
    EntryRig rig;
    rig.settings.game = true;
    int const other = rig.tables.AddStation("PAWN1");
    rig.tables.Station(other).Replace("PAWN1     181100 +181100/4500.00N/12000.00W/old");
    std::optional<StationRecord> const done =
        rig.entry.ReportEntry(StationRecord("KNIGHT    181100 +181100/4500.00N/12000.00W/"));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Get({45, 8}), "Move # 1");
    EXPECT_EQ(rig.tables.Station(other).Get(station_field::Type), "*");
}

}  // namespace
