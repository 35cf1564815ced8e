/*
 * The tests work on the station tables: positions, latest reports, heard counts, digipeaters,
 * track history and beacon log. The fixture builds a fresh set with the own station at entry 0,
 * and other stations follow from index 1 in order of arrival. Many cases watch what happens when
 * entries shift, since tracked, alarm and pending indexes and the parallel rows have to follow
 * their stations. Hooks set by a test record what the tables report to the outside and in which
 * order. The remaining cases cover storing a report, from the movement test to the latest list.
 */
#include "station/table/station_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace station;
using namespace station::table;

// For the numbers used here the call has five characters, call_of(1) being K1001, which the
// substr(0, 5) comparisons rely on.
std::string call_of(int n) { return "K" + std::to_string(1000 + n); }

// Fresh tables with the own station at entry 0 and the clock at the 9th, 12:00.
struct TableFixture : testing::Test {
    TableFixture() : tables(settings) {
        tables.Station(0).Replace("N0VORN    091200 @091200/4903.50N/07201.75W-");
        tables.clock_texts = MakeClockTexts(9, 12, 0, settings);
    }
    // In a fresh table station n lands at index n as long as n is at most 78.
    void add_stations(int n) {
        for (int i = 1; i <= n; ++i) tables.AddStation(call_of(i));
    }
    // Each station gets a digipeater line naming it and one heard count, so a row that parts from
    // its station can be recognised.
    void add_latest(int n) {
        for (int i = 1; i <= n; ++i) {
            int const li = tables.AddLatest(call_of(i));
            tables.Digipeater(li).Put(digi_field::Header, call_of(i) + ">VORN:");
            tables.CountHeard(li);
        }
    }
    // Columns count from 1: call 1-10, stamp 11-16, type 18, position 26-43 and the rest from 44.
    // The patch at 11 is 15 characters long and so ends right before the position.
    StationRecord record(std::string_view call, std::string_view position, std::string_view rest = "-") {
        StationRecord r;
        r.Put(station_field::Call, call);
        r.PatchAt(11, "091200 !******/");
        r.Put(station_field::Position, position);
        r.PatchAt(44, rest);
        return r;
    }

    // Must stay declared before tables, because members are built in this order and tables is
    // constructed from it. Tests change settings later and expect the tables to notice.
    Settings settings;
    Tables tables;
};

TEST_F(TableFixture, NewEntriesTakeTheStartingRecord) {
    int const i = tables.AddStation("W1AW");
    EXPECT_EQ(i, 1);
    EXPECT_EQ(tables.Station(i).Trimmed(), "W1AW      091200 @******/0000.00N/00000.00W/000/000");
    EXPECT_EQ(tables.ObjectInterval(i), 8);
    EXPECT_EQ(tables.FindStation("W1AW"), 1);
    // Padding after the call does not matter to the search, but upper and lower case do.
    EXPECT_EQ(tables.FindStation("W1AW      "), 1);
    EXPECT_EQ(tables.FindStation("w1aw"), -1);
    EXPECT_EQ(tables.FindStation("N0VORN"), 0);

    int const l = tables.AddLatest("W1AW");
    EXPECT_EQ(tables.Latest(l).Trimmed(), "W1AW      091200 NEW");
    EXPECT_EQ(tables.AddLatest("VK2X", LatestStart::DxUser), 2);
    EXPECT_EQ(tables.Latest(2).Get(latest_field::Info).substr(0, 14), "DXcluster user");
}

TEST_F(TableFixture, The79thStationEvictsEntryOne) {
    add_stations(78);
    EXPECT_EQ(tables.station_count, 78);
    int const i = tables.AddStation("NEWCOMER");
    // The tables hold 78 stations besides entry 0. K1001 drops out, the others move down one, and
    // the newcomer takes the freed last place.
    EXPECT_EQ(i, 78);
    EXPECT_EQ(tables.station_count, 78);
    EXPECT_EQ(tables.FindStation(call_of(1)), -1);
    EXPECT_EQ(tables.FindStation(call_of(2)), 1);
    EXPECT_EQ(tables.Station(0).Get(station_field::Call), "N0VORN    ");
}

TEST_F(TableFixture, ATrackedOldestStationStays) {
    add_stations(78);
    // With entry 1 tracked, the eviction passes over it and takes entry 2, so the tracked index
    // needs no change.
    tables.tracked_station = 1;
    tables.AddStation("NEWCOMER");
    EXPECT_EQ(tables.FindStation(call_of(1)), 1);
    EXPECT_EQ(tables.tracked_station, 1);
    EXPECT_EQ(tables.FindStation(call_of(2)), -1);
    EXPECT_EQ(tables.FindStation("NEWCOMER"), 78);
}

TEST_F(TableFixture, FullLatestListMovesHeardRowsAndDigipeatersWithTheirStations) {
    add_latest(78);
    // One count came from add_latest, so this makes two, a value no other station has.
    tables.CountHeard(5);   // station 5 heard twice
    tables.Digipeater(5).Put(digi_field::Direct, "*");
    int const i = tables.AddLatest("NEWCOMER");
    EXPECT_EQ(i, 78);
    EXPECT_EQ(tables.latest_count, 78);
    EXPECT_EQ(tables.FindLatest(call_of(1)), -1);
    EXPECT_EQ(tables.FindLatest(call_of(5)), 4);
    // Station 5 is now at index 4, and its count and digipeater line must be there with it.
    EXPECT_EQ(tables.Heard(4)[0], 2);
    EXPECT_EQ(tables.Digipeater(4).Trimmed(), "*" + call_of(5) + ">VORN:");
    // The newcomer must not inherit the counts or the digipeater line of the station that had row
    // 78 before.
    EXPECT_EQ(tables.Heard(78)[0], 0);
    EXPECT_TRUE(tables.Digipeater(78).IsBlank());
}

TEST_F(TableFixture, HeardCountStopsAt99) {
    int const li = tables.AddLatest("W1AW");
    for (int k = 0; k < 150; ++k) tables.CountHeard(li);
    EXPECT_EQ(tables.Heard(li)[tables.hour_slot], 99);
}

TEST_F(TableFixture, DeletingEntryFiveKeepsTheTrackedCall) {
    add_stations(10);
    tables.tracked_station = 7;
    tables.alarm_station = 5;
    tables.pending_update_station = 9;
    std::vector<int> deleted;
    tables.hooks.station_deleted = [&](int index) { deleted.push_back(index); };
    EXPECT_TRUE(tables.DeleteStation(5));
    EXPECT_EQ(tables.station_count, 9);
    // Indexes above the deleted entry go down by one, so 7 becomes 6 and 9 becomes 8, while the
    // alarm index that named entry 5 itself is reset to -1.
    EXPECT_EQ(tables.tracked_station, 6);
    EXPECT_EQ(tables.Station(6).Get(station_field::Call), call_of(7) + "     ");
    EXPECT_EQ(tables.alarm_station, -1);
    EXPECT_EQ(tables.pending_update_station, 8);
    EXPECT_EQ(deleted, std::vector<int>{5});
    // The table closes up, and the place freed at the end is blanked so that no second copy of the
    // last station remains.
    EXPECT_TRUE(tables.Station(10).IsBlank());
}

TEST_F(TableFixture, APendingUpdateOfADeletedEntryIsDropped) {
    add_stations(4);
    tables.pending_update_station = 3;
    tables.DeleteStation(3);
    EXPECT_EQ(tables.pending_update_station, -1);
}

TEST_F(TableFixture, OwnObjectsAreKilledNotDeleted) {
    add_stations(4);
    tables.Station(3).Put(station_field::Type, "+");
    tables.Station(1).Put(station_field::Type, "+");
    std::string message;
    tables.hooks.delete_refused = [&](std::string_view text) { message = text; };
    EXPECT_FALSE(tables.DeleteStation(3));
    EXPECT_EQ(tables.station_count, 4);
    EXPECT_EQ(message, "KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!");
    // Entry 1 carries the same + mark but can still be deleted; the refusal does not apply to it.
    EXPECT_TRUE(tables.DeleteStation(1));
    EXPECT_EQ(tables.station_count, 3);
    // Entry 0 is the own station, and 7 lies beyond the three entries left. Both are turned down.
    EXPECT_FALSE(tables.DeleteStation(0));
    EXPECT_FALSE(tables.DeleteStation(7));
}

struct Move {
    std::string_view name;
    std::string_view from, to;
    bool position_filter;
    std::string_view symbol;
    // Whether the store is expected to add a record to the track history.
    bool tracked;
};
// Without the position filter 0.03 minutes counts as standing still and 0.05 as a move, in either
// direction tested. With the filter on, 0.01 is enough, and the weather and DF symbols are entered
// even when they stand still.
constexpr Move Moves[] = {
    {"Still", "4903.50N/07201.75W", "4903.50N/07201.75W", false, "-", false},
    {"ThreeHundredths", "4903.50N/07201.75W", "4903.53N/07201.75W", false, "-", false},
    {"FiveHundredths", "4903.50N/07201.75W", "4903.55N/07201.75W", false, "-", true},
    {"FiveHundredthsEast", "4903.50N/07201.75W", "4903.50N/07201.80W", false, "-", true},
    {"FilterOneHundredth", "4903.50N/07201.75W", "4903.51N/07201.75W", true, "-", true},
    {"FilterWeatherStill", "4903.50N/07201.75W", "4903.50N/07201.75W", true, "_", true},
    {"FilterDfStill", "4903.50N/07201.75W", "4903.50N/07201.75W", true, "\\", true},
    {"WeatherStillNoFilter", "4903.50N/07201.75W", "4903.50N/07201.75W", false, "_", false},
    // Texts other than DDMM.hh digits are read as numbers, the same value either way.
    {"ShortLatitudeSameValue", "4903.5 N/07201.75W", "4903.50N/07201.75W", false, "-", false},
    {"BlankInTheDigits", "49 3.50N/07201.75W", "4903.50N/07201.75W", false, "-", true},
    {"NoPointInTheLongitude", "4903.50N/0720175 W", "4903.50N/07201.75W", false, "-", true},
};

// The parameter comes through WithParamInterface because TestWithParam brings its own
// testing::Test base, which would clash with the one in TableFixture.
class MovementTest : public TableFixture, public testing::WithParamInterface<Move> {};

TEST_P(MovementTest, OnlyAMoveEntersTheTrackHistory) {
    Move const& m = GetParam();
    settings.position_filter = m.position_filter ? On : Off;
    int const i = tables.AddStation("W1AW");
    // The starting record is assigned directly, not through StoreRecord, so that it leaves nothing
    // in the track history.
    tables.Station(i) = record("W1AW", m.from, std::string(m.symbol) + "comment");
    tables.track_count = 0;
    EXPECT_TRUE(tables.StoreRecord(i, record("W1AW", m.to, std::string(m.symbol) + "comment")));
    // The entry takes the new position in every case; the movement test decides just about the
    // history.
    EXPECT_EQ(tables.Station(i).Get(station_field::Position), m.to);
    EXPECT_EQ(tables.track_count, m.tracked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Store, MovementTest, testing::ValuesIn(Moves),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(TableFixture, ANewCommentCountsAsAMove) {
    int const i = tables.AddStation("W1AW");
    tables.Station(i) = record("W1AW", "4903.50N/07201.75W", "-/A=001200 going home");
    tables.StoreRecord(i, record("W1AW", "4903.50N/07201.75W", "-/A=001200 at home"));
    EXPECT_EQ(tables.track_count, 1);
    // Track records count from 1, and the one appended is the new record, not the one it replaced.
    EXPECT_EQ(tables.track[1], tables.Station(i));
}

TEST_F(TableFixture, PercentOrAmpersandInThePositionIsRefused) {
    int const i = tables.AddStation("W1AW");
    StationRecord const before = tables.Station(i);
    EXPECT_FALSE(tables.StoreRecord(i, record("W1AW", "4903.5%N/07201.75W")));
    EXPECT_FALSE(tables.StoreRecord(i, record("W1AW", "4903.50N&07201.75W")));
    // Anywhere in columns 18-43, the first and the last included.
    for (int col : {18, 25, 26, 33, 34, 41, 42, 43}) {
        for (char mark : {'%', '&'}) {
            StationRecord r = record("W1AW", "4903.50N/07201.75W");
            r.PatchAt(col, std::string(1, mark));
            EXPECT_FALSE(tables.StoreRecord(i, r)) << col << mark;
        }
    }
    EXPECT_EQ(tables.Station(i), before);
    // Here the percent sign is in column 46, past the position, so the record is accepted.
    EXPECT_TRUE(tables.StoreRecord(i, record("W1AW", "4903.50N/07201.75W", "-100% sure")));
}

TEST_F(TableFixture, SharedModesKeepOwnObjects) {
    settings.operating_mode = 1;
    int const i = tables.AddStation("OBJ");
    tables.Station(i).Put(station_field::Type, "+");
    StationRecord const before = tables.Station(i);
    tables.StoreRecord(i, record("OBJ", "4903.50N/07201.75W"));
    // With operating mode 1, an entry of type + keeps its record when a report with the same call
    // arrives.
    EXPECT_EQ(tables.Station(i), before);
}

TEST_F(TableFixture, StoreDrawsTheTrailThenTheStation) {
    int const i = tables.AddStation("W1AW");
    std::vector<std::string> calls;
    // The trail hook receives the record being replaced, here the 0000.00N starting position, and
    // runs before the stored hook.
    tables.hooks.draw_trail = [&](int index, StationRecord const& old) {
        calls.push_back("trail " + std::to_string(index) + " " + std::string(old.Get(station_field::Position)));
    };
    tables.hooks.station_stored = [&](int index) { calls.push_back("stored " + std::to_string(index)); };
    tables.StoreRecord(i, record("W1AW", "4903.50N/07201.75W"));
    EXPECT_EQ(calls, (std::vector<std::string>{"trail 1 0000.00N/00000.00W", "stored 1"}));
}

TEST_F(TableFixture, AnAlarmStationThatMovesRaisesTheAlarm) {
    int const i = tables.AddStation("W1AW");
    tables.alarm_station = i;
    // The starting record lies at 0000.00N/00000.00W, so this first real position counts as a
    // move.
    tables.StoreRecord(i, record("W1AW", "4903.50N/07201.75W"));
    EXPECT_TRUE(tables.alarm_raised);
}

TEST_F(TableFixture, TheTrackHistoryIsWrittenBeforeItFillsAndSeededWithTheTable) {
    add_stations(3);
    std::vector<size_t> written;
    tables.hooks.write_track_history = [&](std::span<StationRecord const> records, Forced) {
        written.push_back(records.size());
    };
    // The first 198 records fit without a write. The 199th hands those 198 to the hook, then the
    // history restarts with the three stations, leaving the new record at index 4. The own station
    // is not among them.
    for (int k = 0; k < 198; ++k) tables.AppendTrack(tables.Station(1));
    EXPECT_TRUE(written.empty());
    tables.AppendTrack(tables.Station(2));
    EXPECT_EQ(written, std::vector<size_t>{198});
    EXPECT_EQ(tables.track_count, 4);
    EXPECT_EQ(tables.track[3], tables.Station(3));
    EXPECT_EQ(tables.track[4], tables.Station(2));
}

TEST_F(TableFixture, TheTwentyFourthHourTickDropsTheOldestHour) {
    int const li = tables.AddLatest("W1AW");
    int rolled = 0;
    tables.hooks.hour_rolled = [&] { ++rolled; };
    for (int hour = 1; hour <= 23; ++hour) {
        tables.HourTick(hour);
        tables.HourTick(hour);   // the same hour again changes nothing
        // Hour n is counted n times, so each slot holds its own number and a shift is easy to see.
        // Row 0 collects the total over the stations, here the same as the single row.
        for (int k = 0; k < hour; ++k) tables.CountHeard(li);
    }
    EXPECT_EQ(tables.hour_slot, 23);
    EXPECT_EQ(rolled, 23);
    EXPECT_EQ(tables.Heard(0)[1], 1);
    EXPECT_EQ(tables.Heard(li)[1], 1);
    tables.HourTick(0);   // the 24th hour
    // The slot stays at 23 and the counts move down instead: slot 1 now holds the 2 of the second
    // hour, slot 22 the 23, and slot 23 starts again at 0.
    EXPECT_EQ(tables.hour_slot, 23);
    EXPECT_EQ(tables.Heard(0)[1], 2);
    EXPECT_EQ(tables.Heard(li)[1], 2);
    EXPECT_EQ(tables.Heard(0)[22], 23);
    EXPECT_EQ(tables.Heard(li)[22], 23);
    EXPECT_EQ(tables.Heard(0)[23], 0);
    EXPECT_EQ(tables.Heard(li)[23], 0);
}

TEST_F(TableFixture, OrderingByTimeCarriesFlagsAndIndexes) {
    add_stations(3);
    tables.Station(1).Put(station_field::Stamp, "091230");
    tables.Station(2).Put(station_field::Stamp, "091100");
    tables.Station(3).Put(station_field::Stamp, "091200");
    tables.Marked(1) = true;
    tables.tracked_station = 1;
    add_latest(2);
    tables.Latest(1).Put(latest_field::Stamp, "091300");
    tables.CountHeard(1);
    std::vector<std::string> notices;
    tables.hooks.notice = [&](std::string_view text) { notices.emplace_back(text); };
    tables.OrderByTime();
    // The stamps 1230, 1100 and 1200 sort to K1002, K1003, K1001. The mark and the tracked index
    // therefore go from entry 1 to entry 3 with K1001.
    EXPECT_EQ(tables.Station(1).Get(station_field::Call).substr(0, 5), call_of(2));
    EXPECT_EQ(tables.Station(3).Get(station_field::Call).substr(0, 5), call_of(1));
    EXPECT_TRUE(tables.Marked(3));
    EXPECT_EQ(tables.tracked_station, 3);
    EXPECT_EQ(tables.Latest(2).Get(latest_field::Call).substr(0, 5), call_of(1));
    EXPECT_EQ(tables.Heard(2)[0], 2);
    // The leading blank is the Direct column, which was not set for this station.
    EXPECT_EQ(tables.Digipeater(2).Trimmed(), " " + call_of(1) + ">VORN:");
    EXPECT_EQ(notices, (std::vector<std::string>{"Ordering LATEST list with latest last.",
                                                 "Now ordering POSITS list with latest last..."}));
}

TEST_F(TableFixture, ClearAllEmptiesTheTables) {
    add_stations(5);
    add_latest(5);
    tables.AppendBeaconLog(tables.Latest(1));
    tables.tracked_station = 2;
    bool cleared = false;
    tables.hooks.cleared = [&] { cleared = true; };
    tables.ClearAll();
    EXPECT_EQ(tables.station_count, 0);
    EXPECT_EQ(tables.latest_count, 0);
    EXPECT_EQ(tables.beacon_count, 0);
    EXPECT_EQ(tables.tracked_station, -1);
    EXPECT_TRUE(tables.Station(3).IsBlank());
    EXPECT_EQ(tables.Heard(3)[0], 0);
    // The own station's record at entry 0 survives although station_count is 0.
    EXPECT_FALSE(tables.Station(0).IsBlank());
    EXPECT_TRUE(cleared);
}

TEST_F(TableFixture, AFullBeaconLogLosesItsFirstLine) {
    int full = 0;
    tables.hooks.beacon_log_full = [&] { ++full; };
    LatestRecord line;
    for (int k = 1; k <= 80; ++k) {
        line.Replace("line " + std::to_string(k));
        tables.AppendBeaconLog(line);
    }
    EXPECT_EQ(full, 1);
    EXPECT_EQ(tables.beacon_count, 79);
    EXPECT_EQ(tables.BeaconLine(1).Trimmed(), "line 2");
    EXPECT_EQ(tables.BeaconLine(79).Trimmed(), "line 80");
}

TEST_F(TableFixture, TheSameCommentAgainRenewsOnlyTheStamp) {
    tables.latest_index = tables.AddLatest("W1AW");
    LatestRecord& latest = tables.Latest(tables.latest_index);
    latest.Put(latest_field::Info, "@091100/on the hill");
    // The clock is set one minute past the time in the report, so the expected 091245 shows that
    // the stamp comes from the clock and not from the report.
    tables.clock_texts = MakeClockTexts(9, 12, 45, settings);
    PositionReport report{"W1AW", '@', "@091244/", "on the hill", 0, false};
    StoredPosition const stored = tables.StorePosition(report);
    EXPECT_TRUE(stored.stored);
    EXPECT_TRUE(stored.added);
    EXPECT_FALSE(stored.latest_new_text);
    EXPECT_EQ(latest.Trimmed(), "W1AW      091245 @091100/on the hill");

    // The stamp is set back so that a renewal would be visible. A different comment then changes
    // neither the stamp nor the text.
    latest.Put(latest_field::Stamp, "091100");
    report.comment = "in the valley";
    tables.StorePosition(report);
    EXPECT_EQ(latest.Trimmed(), "W1AW      091100 @091100/on the hill");
}

TEST_F(TableFixture, AFirstPositionGivesANewStationItsText) {
    tables.latest_index = tables.AddLatest("W1AW");
    StoredPosition const stored = tables.StorePosition({"W1AW", '!', "", "hello", 0, false});
    EXPECT_TRUE(stored.latest_new_text);
    EXPECT_TRUE(stored.first_text);
    // The last field is true for an object, and its text does not go to the latest list.
    StoredPosition const object = tables.StorePosition({"OBJ", '*', "", "x", 0, true});
    EXPECT_FALSE(object.latest_new_text);
}

TEST_F(TableFixture, AKillReportForAnUnknownStationIsNotStored) {
    StoredPosition const stored = tables.StorePosition({"GONE", '-', "", "", 0, true});
    EXPECT_FALSE(stored.stored);
    // The count stays 0, so the refused report did not leave an empty entry behind.
    EXPECT_EQ(tables.station_count, 0);
}

TEST_F(TableFixture, AWeatherAlarmMakesTheAlarmStation) {
    StoredPosition const stored = tables.StorePosition({"WX1", '@', "", "", WeatherAlarm, false});
    EXPECT_EQ(tables.alarm_station, stored.index);
}

TEST_F(TableFixture, DumpListsEveryTableTrimmed) {
    tables.AddStation("W1AW");
    tables.Latest(0).Replace("N0VORN    091200 @091200/beacon");
    int const li = tables.AddLatest("W1AW");
    tables.Digipeater(li).Replace("*W1AW>VORN:");
    std::string out;
    DumpTables(tables, out);
    // P lists the positions, L the latest reports and G the digipeaters, each from entry 0. A
    // blank record still gets its line, with the space after the index kept.
    EXPECT_EQ(out,
              "P 0 N0VORN    091200 @091200/4903.50N/07201.75W-\n"
              "P 1 W1AW      091200 @******/0000.00N/00000.00W/000/000\n"
              "L 0 N0VORN    091200 @091200/beacon\n"
              "L 1 W1AW      091200 NEW\n"
              "G 0 \n"
              "G 1 *W1AW>VORN:\n");
}

}  // namespace
