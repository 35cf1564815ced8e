#include "station/table/station_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "station/table/entry_index.h"

namespace {

using namespace station;
using namespace station::table;

std::string call_of(int n) { return "K" + std::to_string(100000 + n); }

// A stamp for the n-th station: days, hours and minutes out of order, with repeats
// once there are more stations than minutes in a day.
std::string stamp_of(int n) {
    int const day = 1 + n * 7 % 28, hour = n * 5 % 24, minute = n * 37 % 60;
    auto two = [](int v) { return std::string{char('0' + v / 10), char('0' + v % 10)}; };
    return two(day) + two(hour) + two(minute);
}

// What the rules of the 78-entry table make of a sequence of adds, kept as a plain
// list of calls with entry 1 first, for any size.
struct Model {
    std::vector<std::string> calls;   // entries 1..count
    int tracked = -1;                 // 1-based, -1 none
    int size;

    void Add(std::string call) {
        if (static_cast<int>(calls.size()) + 1 > size) {
            // The oldest goes, or the one after it when the oldest is tracked.
            int const gone = tracked == 1 && calls.size() >= 2 ? 2 : 1;
            calls.erase(calls.begin() + (gone - 1));
            if (tracked == gone) tracked = -1;
            else if (tracked > gone) --tracked;
        }
        calls.push_back(std::move(call));
    }
    void Delete(int index) {
        calls.erase(calls.begin() + (index - 1));
        if (tracked == index) tracked = -1;
        else if (tracked > index) --tracked;
    }
    // The exchange sort: for every pair i < j, j's earlier stamp takes i's place.
    void Order(std::vector<std::string> stamps) {
        for (size_t i = 0; i + 1 < calls.size(); ++i)
            for (size_t j = i + 1; j < calls.size(); ++j)
                if (stamps[j] < stamps[i]) {
                    std::swap(stamps[i], stamps[j]);
                    std::swap(calls[i], calls[j]);
                    int const a = int(i) + 1, b = int(j) + 1;
                    if (tracked == a) tracked = b;
                    else if (tracked == b) tracked = a;
                }
    }
};

// One case: stations beyond the size, the oldest tracked first, an entry deleted,
// the tables ordered by time.
struct SizeCase {
    char const* name;
    int beyond;          // stations added after the table is full
    bool track_oldest;
    int delete_from_end; // 0: none; else the entry this far from the end is deleted
    bool order;
};

SizeCase const Cases[] = {
    {"Fills", 0, false, 0, false},
    {"EvictsTheOldest", 5, false, 0, false},
    {"KeepsTheTrackedOldest", 5, true, 0, false},
    {"DeletesAndRefills", 3, false, 2, false},
    {"OrdersByTime", 0, false, 0, true},
    {"OrdersAfterEvictingWithTheTrackedStation", 4, true, 1, true},
};

struct TableSize : testing::TestWithParam<std::tuple<int, SizeCase>> {
    TableSize() : size(std::get<0>(GetParam())), tables(settings, size), model{{}, -1, size} {
        tables.Station(0).Replace("N0VORN    091200 @091200/4903.50N/07201.75W-");
        tables.Latest(0).Replace("N0VORN    091200 >own beacon");
    }
    // Station n is added to both tables, heard n % 7 + 1 times, with its digipeater
    // header and its own stamp.
    void add(int n) {
        std::string const call = call_of(n);
        int const s = tables.AddStation(call);
        tables.Station(s).Put(station_field::Stamp, stamp_of(n));
        int const l = tables.AddLatest(call);
        tables.Latest(l).Put(latest_field::Stamp, stamp_of(n));
        tables.Digipeater(l).Put(digi_field::Header, call + ">VORN:");
        for (int k = 0; k <= n % 7; ++k) tables.CountHeard(l);
        model.Add(call);
        latest_model.push_back(call);
        if (static_cast<int>(latest_model.size()) > size) latest_model.erase(latest_model.begin());
    }
    static int number_of(std::string_view call) { return std::stoi(std::string(call.substr(1, 6))) - 100000; }

    void expect_as_model() {
        ASSERT_EQ(tables.station_count, static_cast<int>(model.calls.size()));
        ASSERT_EQ(tables.latest_count, static_cast<int>(latest_model.size()));
        EXPECT_EQ(tables.tracked_station, model.tracked);
        int wrong = 0;
        for (int i = 1; i <= tables.station_count; ++i) {
            std::string_view const call = common::TrimRight(tables.Station(i).Get(station_field::Call));
            wrong += call != model.calls[size_t(i - 1)] || tables.FindStation(call) != i ||
                     tables.Station(i).Get(station_field::Stamp) != stamp_of(number_of(call));
        }
        for (int i = 1; i <= tables.latest_count; ++i) {
            std::string_view const call = common::TrimRight(tables.Latest(i).Get(latest_field::Call));
            int const n = number_of(call);
            wrong += call != latest_model[size_t(i - 1)] || tables.FindLatest(call) != i ||
                     tables.Digipeater(i).Trimmed() != " " + std::string(call) + ">VORN:" ||
                     tables.Heard(i)[0] != n % 7 + 1;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(tables.FindStation("N0VORN"), 0);
        EXPECT_EQ(tables.FindLatest("N0VORN"), 0);
    }

    Settings settings;
    int size;
    Tables tables;
    Model model;
    std::vector<std::string> latest_model;
};

TEST_P(TableSize, BehavesAsTheClassicTable) {
    SizeCase const& c = std::get<1>(GetParam());
    int n = 0;
    while (n < size) add(++n);
    if (c.track_oldest) model.tracked = tables.tracked_station = 1;
    for (int k = 0; k < c.beyond; ++k) add(++n);
    ASSERT_NO_FATAL_FAILURE(expect_as_model());
    // Evicted stations are gone from the look-ups.
    if (c.beyond > 0) {
        EXPECT_EQ(tables.FindStation(call_of(c.track_oldest ? 2 : 1)), -1);
    }

    if (c.delete_from_end > 0) {
        int const index = tables.station_count - c.delete_from_end + 1;
        std::string const gone = model.calls[size_t(index - 1)];
        EXPECT_TRUE(tables.DeleteStation(index));
        model.Delete(index);
        EXPECT_EQ(tables.FindStation(gone), -1);
        add(++n);
    }
    if (c.order) {
        std::vector<std::string> stamps;
        for (std::string const& call : model.calls) stamps.push_back(stamp_of(number_of(call)));
        model.Order(stamps);
        std::vector<std::string> latest_stamps;
        for (std::string const& call : latest_model) latest_stamps.push_back(stamp_of(number_of(call)));
        Model latest{latest_model, -1, size};
        latest.Order(latest_stamps);
        latest_model = latest.calls;
        tables.OrderByTime();
    }
    expect_as_model();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TableSize,
                         testing::Combine(testing::Values(DefaultTableSize, MaxTableSize), testing::ValuesIn(Cases)),
                         [](testing::TestParamInfo<std::tuple<int, SizeCase>> const& info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    std::to_string(std::get<0>(info.param));
                         });

TEST(TableSizeLimits, SizesAreKeptFromOneToTheMaximum) {
    Settings settings;
    EXPECT_EQ(Tables(settings).Size(), 78);
    EXPECT_EQ(Tables(settings).StationSlots(), 81);
    EXPECT_EQ(Tables(settings).TrackSlots(), 200);
    EXPECT_EQ(Tables(settings, 0).Size(), 1);
    EXPECT_EQ(Tables(settings, 20'000).Size(), MaxTableSize);
}

TEST(TableSizeLimits, ATableOfOneTakesEveryNewcomerEvenWhenTracking) {
    Settings settings;
    Tables tables(settings, 1);
    tables.AddStation("A");
    tables.tracked_station = 1;
    EXPECT_EQ(tables.AddStation("B"), 1);
    EXPECT_EQ(tables.station_count, 1);
    EXPECT_EQ(tables.tracked_station, -1);
    EXPECT_EQ(tables.FindStation("A"), -1);
    EXPECT_EQ(tables.FindStation("B"), 1);
}

// The look-ups follow records written from outside the table: a changed call, a
// count raised by a loader, a second entry of the same call.
TEST(TableIndex, FollowsRecordsWrittenThroughTheEntries) {
    Settings settings;
    Tables tables(settings, 500);
    tables.Station(0).Replace("N0VORN");
    for (int n = 1; n <= 300; ++n) tables.AddStation(call_of(n));
    EXPECT_EQ(tables.FindStation(call_of(40)), 40);
    tables.Station(40).Put(station_field::Call, "RENAMED");
    EXPECT_EQ(tables.FindStation(call_of(40)), -1);
    EXPECT_EQ(tables.FindStation("RENAMED"), 40);

    // A loader fills entries beyond the count and raises it.
    tables.Station(301).Replace("LOADED    091200 !");
    EXPECT_EQ(tables.FindStation("LOADED"), -1);
    tables.station_count = 301;
    EXPECT_EQ(tables.FindStation("LOADED"), 301);

    // Two entries of one call: the first wins, and the other once the first is gone.
    tables.Station(301).Put(station_field::Call, call_of(10));
    EXPECT_EQ(tables.FindStation(call_of(10)), 10);
    tables.DeleteStation(10);
    EXPECT_EQ(tables.FindStation(call_of(10)), 300);
    tables.station_count = 0;
    EXPECT_EQ(tables.FindStation(call_of(11)), -1);
    EXPECT_EQ(tables.FindStation(""), -1);
}

// One call in several entries (a file loaded twice): the first in the table's order
// answers, whichever of them was filed first, also once the ordering moved them.
TEST(TableIndex, OneCallInSeveralEntriesAnswersWithTheFirst) {
    Settings settings;
    Tables tables(settings, 100);
    tables.Station(0).Replace("N0VORN");
    for (int n = 1; n <= 60; ++n) {
        tables.AddStation(call_of(n));
        tables.Station(n).Put(station_field::Stamp, stamp_of(n));
    }
    std::string const call = call_of(5);
    auto first_by_scan = [&] {
        for (int i = 0; i <= tables.station_count; ++i)
            if (std::as_const(tables).Station(i).Get(station_field::Call).starts_with(call)) return i;
        return -1;
    };
    for (int i : {50, 20, 35}) tables.Station(i).Put(station_field::Call, call);
    EXPECT_EQ(tables.FindStation(call), 5);
    tables.DeleteStation(5);
    EXPECT_EQ(tables.FindStation(call), 19);
    tables.OrderByTime();
    int const first = first_by_scan();
    ASSERT_GT(first, 0);
    EXPECT_EQ(tables.FindStation(call), first);
    tables.Station(first).Put(station_field::Call, "ELSEWHERE");
    EXPECT_EQ(tables.FindStation(call), first_by_scan());
    EXPECT_EQ(tables.FindStation("ELSEWHERE"), first);
}

// Removing an entry through the ring leaves every entry, also those after the last
// in use, where moving the entries down one by one would.
TEST(EntryIndexRing, RemovalPlacesEntriesAsMovingThemDown) {
    int const slots = 12;
    for (int turns = 0; turns < 3; ++turns)
        for (int last = 1; last < slots; ++last)
            for (int index = 1; index <= last; ++index) {
                EntryIndex entries(slots);
                std::vector<int> expected(static_cast<size_t>(slots));
                std::iota(expected.begin(), expected.end(), 0);
                // Turn the ring first, as removals of entry 1 do.
                for (int t = 0; t < turns; ++t) {
                    entries.Remove(1, slots - 1);
                    std::rotate(expected.begin() + 1, expected.begin() + 2, expected.end());
                }
                entries.Remove(index, last);
                std::rotate(expected.begin() + index, expected.begin() + index + 1, expected.begin() + last + 1);
                for (int i = 0; i < slots; ++i) {
                    ASSERT_EQ(entries.Slot(i), expected[size_t(i)]) << index << " " << last << " " << turns;
                    ASSERT_EQ(entries.IndexOfSlot(expected[size_t(i)]), i);
                }
            }
}

}  // namespace
