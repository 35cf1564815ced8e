#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "station/settings/settings.h"
#include "station/table/clock_texts.h"
#include "station/table/entry_index.h"
#include "station/table/own_schedule.h"
#include "station/table/records.h"

namespace station::table {

// ---------------------------------------------------------------- capacities
// The station table and the latest list hold this many entries besides entry 0 (the
// --table-size setting); the digipeater list, the heard log and the track history
// buffer grow with them. Each table has size + 3 slots (0..size + 2), as the 78 of the
// classic table had 81, and an add that would reach size + 1 entries evicts the oldest.
constexpr int DefaultTableSize = 78;
constexpr int MaxTableSize = 10'000;
static_assert(MaxTableSize + 3 <= EntryIndex::MaxSlots);
constexpr int HourSlots = 26;          // heard log columns
constexpr int LastHourSlot = 23;
constexpr int HeardMax = 99;
constexpr int BeaconLogSlots = 81;
constexpr int BeaconLogMax = 79;
// The track history buffer holds a snapshot of the whole table and then the moves
// after it: 200 slots with 78 entries, and as many per entry with a larger table, so
// that it is written out no more often per move (never fewer than 200).
constexpr int ClassicTrackSlots = 200;
constexpr float NewObjectInterval_s = 8;

constexpr std::string_view KillNotDelete =
    "KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!";
constexpr std::string_view OrderingLatest = "Ordering LATEST list with latest last.";
constexpr std::string_view OrderingPosits = "Now ordering POSITS list with latest last...";

enum class Forced { No, Yes };
enum class LatestStart { New, DxUser };

// Packets heard from one station per hour slot.
using HeardRow = std::array<int16_t, HourSlots>;

// What the table needs from the screen, the files and the other subsystems. Every
// hook may stay empty.
struct TableHooks {
    // Before a stored record replaces the old one: the old position as a dark trail.
    std::function<void(int index, StationRecord const& old_record)> draw_trail;
    // After a record was stored: draw the symbol, refresh its list line, street output.
    std::function<void(int index)> station_stored;
    // The track history buffer is about to fill, or a save forces it: write records
    // 1..count to a history file. The buffer is seeded again afterwards.
    std::function<void(std::span<StationRecord const> records, Forced forced)> write_track_history;
    // A line is about to push line 1 out of the full beacon log.
    std::function<void()> beacon_log_full;
    // An own object was not deleted: show the text boxed, sound 1, wait 3 seconds.
    std::function<void(std::string_view message)> delete_refused;
    // A position was stored for this entry (the weather display follows its station).
    std::function<void(int index)> position_stored;
    // The rest of the hourly roll-over: time-tick line, beam-heading expiry.
    std::function<void()> hour_rolled;
    // The rest of clear all: the traffic ring, the L-List screen next.
    std::function<void()> cleared;
    // Station entries moved, for indexes kept elsewhere (the hooked station, the
    // pending fix, DF). A deleted entry unhooks the hooked station.
    std::function<void(int index)> station_deleted;
    std::function<void(int a, int b)> stations_swapped;
    // Progress text of the ordering.
    std::function<void(std::string_view text)> notice;
};

// A decoded report on its way into the table ("Pos:").
struct PositionReport {
    std::string_view call;          // 10 characters
    char type = '!';                // type character; '-' is a kill report
    std::string_view prefix;        // timestamp prefix, empty for reports without time
    std::string_view comment;       // the report from its comment offset on
    int weather_result = 0;         // WeatherAlarm: the weather alarm went off
    bool rewritten_object = false;  // an object report rewritten to its own name
};
constexpr int WeatherAlarm = 12;

struct StoredPosition {
    bool stored = false;            // false: a kill report for a station not in the table
    bool added = false;             // the station was added to the table
    bool latest_new_text = false;   // the latest text is to be replaced
    bool first_text = false;        // ... by prefix + comment (the station was "NEW")
    int index = -1;
    // The length of the latest entry's text without its trailing blanks, as the store
    // found it; -1 when the store did not look at the latest entry.
    int latest_text_length = -1;
};

// All that the program knows about other stations. Entry 0 of the station table is
// the own station; 1..count the others, oldest first unless reordered.
class Tables {
public:
    // size: the entries besides entry 0, 1..MaxTableSize (clamped).
    explicit Tables(Settings const& settings, int size = DefaultTableSize);

    // ------------------------------------------------ capacities
    int Size() const { return m_size; }
    int StationSlots() const { return m_size + 3; }
    int LatestSlots() const { return m_size + 3; }
    int CountLimit() const { return m_size + 1; }   // an add reaching this evicts the oldest
    int TrackSlots() const { return std::max(ClassicTrackSlots, m_size * ClassicTrackSlots / DefaultTableSize); }
    int TrackSaveAt() const { return TrackSlots() - 2; }   // written out before it fills
    // "Track Memory is N% full."
    int TrackPercent() const { return std::clamp(track_count, 0, TrackSlots()) * 100 / TrackSlots(); }

    // ------------------------------------------------ station table
    int FindStation(std::string_view call) const;
    int AddStation(std::string_view call);
    // Refuses own objects (except entry 1) and the own station; true when deleted.
    bool DeleteStation(int index);
    // The single place where a station's position changes. False when refused.
    bool StoreRecord(int index, StationRecord const& record);
    StoredPosition StorePosition(PositionReport const& report);

    // ------------------------------------------------ latest list and heard log
    int FindLatest(std::string_view call) const;
    int AddLatest(std::string_view call, LatestStart start = LatestStart::New);
    void DeleteLatest(int index);
    void CountHeard(int latest_index);
    // Once per housekeeping pass with the hour of the clock.
    void HourTick(int hour);

    // ------------------------------------------------ logs
    void AppendBeaconLog(LatestRecord const& line);
    void AppendTrack(StationRecord const& record);
    void SaveTrackHistory(Forced forced);

    // ------------------------------------------------ whole tables
    void OrderByTime();
    void ClearAll();
    void RefreshClock(platform::Clock const& clock) { clock_texts = MakeClockTexts(clock, m_settings); }

    // ------------------------------------------------ entries, by their place in the tables
    // Entries are addressed by index; removing or reordering entries moves them
    // between indexes (through a slot map, so no record is copied). The look-ups by
    // call see every record written through these references, provided the writing
    // is done before the next look-up or change of the tables.
    StationRecord& Station(int i) {
        int const slot = station_slot(i);
        m_stations.Touch(slot);
        return m_station[size_t(slot)].record;
    }
    StationRecord const& Station(int i) const { return m_station[size_t(station_slot(i))].record; }
    bool& Marked(int i) { return m_station[size_t(station_slot(i))].marked; }             // "#Mark"
    bool Marked(int i) const { return m_station[size_t(station_slot(i))].marked; }
    float& ObjectNext(int i) { return m_station[size_t(station_slot(i))].object_next_s; }    // seconds of the day
    float ObjectNext(int i) const { return m_station[size_t(station_slot(i))].object_next_s; }
    float& ObjectInterval(int i) { return m_station[size_t(station_slot(i))].object_interval_s; }
    float ObjectInterval(int i) const { return m_station[size_t(station_slot(i))].object_interval_s; }

    LatestRecord& Latest(int i) {
        int const slot = latest_slot(i);
        m_latests.Touch(slot);
        return m_latest[size_t(slot)].record;
    }
    LatestRecord const& Latest(int i) const { return m_latest[size_t(latest_slot(i))].record; }
    DigiEntry& Digipeater(int i) { return m_latest[size_t(latest_slot(i))].digipeater; }
    DigiEntry const& Digipeater(int i) const { return m_latest[size_t(latest_slot(i))].digipeater; }
    // Row i counts the packets of latest entry i per hour slot; row 0 holds the hour
    // each slot counts.
    HeardRow& Heard(int i) { return m_latest[size_t(latest_slot(i))].heard; }
    HeardRow const& Heard(int i) const { return m_latest[size_t(latest_slot(i))].heard; }
    // The digipeater slots in their own order, for the DX-cluster mail list that uses
    // them in DX-cluster mode.
    DigiEntry& DigipeaterSlot(int slot) { return m_latest[size_t(checked(slot, LatestSlots()))].digipeater; }

    // Lines 1..beacon_count, oldest first.
    LatestRecord& BeaconLine(int i) { return m_beacon_log[beacon_slot(i)]; }
    LatestRecord const& BeaconLine(int i) const { return m_beacon_log[beacon_slot(i)]; }

    // ------------------------------------------------ data
    int station_count = 0;
    int station_index = -1;
    int tracked_station = -1;
    int alarm_station = -1;
    int pending_update_station = -1;
    bool alarm_raised = false;           // an alarm station moved

    int latest_count = 0;
    int latest_index = -1;
    int hour_slot = 0;

    int beacon_count = 0;

    std::vector<StationRecord> track;   // slots 1..track_count of TrackSlots()
    int track_count = 0;

    ClockTexts clock_texts;
    OwnSchedule own_schedule;
    TableHooks hooks;

private:
    static int checked(int i, [[maybe_unused]] int size) {
        assert(i >= 0 && i < size);
        return i;
    }
    int station_slot(int i) const { return m_stations.Slot(checked(i, StationSlots())); }
    int latest_slot(int i) const { return m_latests.Slot(checked(i, LatestSlots())); }
    int beacon_slot(int i) const { return (m_beacon_start + checked(i, BeaconLogSlots) - 1) % BeaconLogMax + 1; }
    // The entry an add to the full station table removes: the oldest, but a tracked
    // station is kept and the one after it goes instead.
    int station_to_evict() const { return tracked_station == 1 && station_count >= 2 ? 2 : 1; }
    void remove_station(int index);
    void swap_stations(int a, int b);
    void remove_latest(int index);
    void swap_latest(int a, int b);
    void catch_up() const;
    bool dx_mode() const { return IsOn(m_settings.dx_cluster); }

    Settings const& m_settings;
    int m_size;
    // Both tables by slot; m_stations and m_latests say which entry is in which slot.
    // What belongs to one slot lies together, so that an entry is a few lines of memory:
    // the index's state of the slot first, beside the record's call.
    struct StationSlot {
        EntryIndex::SlotState index;
        StationRecord record;
        bool marked = false;
        float object_next_s = 0;
        float object_interval_s = NewObjectInterval_s;
    };
    std::vector<StationSlot> m_station;
    struct LatestSlot {
        EntryIndex::SlotState index;
        LatestRecord record;
        DigiEntry digipeater;
        HeardRow heard{};
    };
    std::vector<LatestSlot> m_latest;
    // All of entry i's slot, its record marked as written.
    StationSlot& station_entry(int i) {
        int const slot = station_slot(i);
        m_stations.Touch(slot);
        return m_station[size_t(slot)];
    }
    LatestSlot& latest_entry(int i) {
        int const slot = latest_slot(i);
        m_latests.Touch(slot);
        return m_latest[size_t(slot)];
    }
    EntryIndex m_stations;
    EntryIndex m_latests;
    std::array<LatestRecord, BeaconLogSlots> m_beacon_log{};
    int m_beacon_start = 0;                              // ring offset of line 1
};

// The --dump-tables form: "P i record" for the station table, "L i record" for the
// latest list and "G i entry" for the digipeater list, each 0..count, trimmed.
void DumpTables(Tables const& tables, std::string& out);

}  // namespace station::table
