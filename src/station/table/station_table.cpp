#include "station/table/station_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "common/numbers.h"

namespace station::table {

namespace {

// Calls are compared over the 10 call columns, so a shorter text counts as padded.
struct PaddedCall {
    explicit PaddedCall(std::string_view call) {
        text.fill(' ');
        std::memcpy(text.data(), call.data(), std::min<size_t>(call.size(), text.size()));
    }
    bool Matches(std::string_view record) const { return std::memcmp(record.data(), text.data(), text.size()) == 0; }
    std::array<char, 10> text;
};

template <typename Record>
int find_call(std::array<Record, StationSlots> const& records, int count, std::string_view call) {
    PaddedCall const wanted(call);
    int const last = std::min(count, StationSlots - 1);
    for (int i = 0; i <= last; ++i)
        if (wanted.Matches(records[i].Text())) return i;
    return -1;
}

// An index kept beside the table follows its entry when entry `gone` is removed.
void follow_removal(int& index, int gone) {
    if (index == gone) index = -1;
    else if (index > gone) --index;
}

void follow_swap(int& index, int a, int b) {
    if (index == a) index = b;
    else if (index == b) index = a;
}

double number_at(StationRecord const& record, Field field) { return common::ReadNumber(record.Get(field)); }

// A latest record that was just added and has had no text stored yet.
bool is_new(LatestRecord const& record) { return common::TrimRight(record.Get(latest_field::Info)) == NewText; }

}  // namespace

Tables::Tables(Settings const& settings) : m_settings(settings) {
    object_interval_s.fill(NewObjectInterval_s);
}

// ---------------------------------------------------------------- station table

int Tables::FindStation(std::string_view call) const { return find_call(station, station_count, call); }

int Tables::AddStation(std::string_view call) {
    station_count = std::clamp(station_count, 0, StationSlots - 2);
    if (station_count + 1 >= CountLimit) {
        // The oldest entry makes room, but a tracked station is kept: the one after
        // it goes instead. Own objects go too; only the delete command spares them.
        remove_station(tracked_station == 1 ? 2 : 1);
    }
    int const i = ++station_count;
    StationRecord& r = station[i];
    r.Clear();
    r.Put(station_field::Call, call);
    r.Put(station_field::ReceiptStamp, clock_texts.receipt_stamp);
    r.PatchAt(station_field::Type.col, NewStationTail);
    marked[i] = false;
    object_next_s[i] = 0;
    object_interval_s[i] = NewObjectInterval_s;
    station_index = i;
    return i;
}

bool Tables::DeleteStation(int index) {
    if (index < 1 || index > station_count) return false;
    if (station[index].At(station_field::Type.col) == '+' && index != 1) {
        if (hooks.delete_refused) hooks.delete_refused(KillNotDelete);
        return false;
    }
    remove_station(index);
    return true;
}

void Tables::remove_station(int index) {
    if (index < 1 || index > station_count) return;
    for (int k = index; k < station_count; ++k) {
        station[k] = station[k + 1];
        marked[k] = marked[k + 1];
        object_next_s[k] = object_next_s[k + 1];
        object_interval_s[k] = object_interval_s[k + 1];
    }
    station[station_count].Clear();
    marked[station_count] = false;
    --station_count;
    follow_removal(tracked_station, index);
    follow_removal(alarm_station, index);
    // A pending update names the entry its record belongs to; with that entry gone
    // the record must not land on the station that moved into its slot.
    follow_removal(pending_update_station, index);
    if (pending_update_station == 0) pending_update_station = -1;
    if (hooks.station_deleted) hooks.station_deleted(index);
}

void Tables::swap_stations(int a, int b) {
    std::swap(station[a], station[b]);
    std::swap(marked[a], marked[b]);
    std::swap(object_next_s[a], object_next_s[b]);
    std::swap(object_interval_s[a], object_interval_s[b]);
    follow_swap(tracked_station, a, b);
    follow_swap(alarm_station, a, b);
    follow_swap(pending_update_station, a, b);
    if (hooks.stations_swapped) hooks.stations_swapped(a, b);
}

bool Tables::StoreRecord(int index, StationRecord const& record) {
    if (index < 0 || index >= StationSlots) return false;
    if (record.Get(station_field::TypeToPosition).find_first_of("%&") != std::string_view::npos) return false;

    StationRecord const& old = station[index];
    // About 80 yards normally; about 30 feet with the position filter, which also
    // keeps every weather and DF report in the track history.
    double const threshold = IsOn(m_settings.position_filter) ? 0.005 : 0.04;
    char const symbol = record.At(station_field::SymbolCode.col);
    bool const moved =
        (IsOn(m_settings.position_filter) && (symbol == '_' || symbol == 'W' || symbol == '\\')) ||
        std::fabs(number_at(record, station_field::LatitudeNumber) - number_at(old, station_field::LatitudeNumber)) >
            threshold ||
        std::fabs(number_at(record, station_field::LongitudeNumber) - number_at(old, station_field::LongitudeNumber)) >
            threshold ||
        common::TrimRight(record.Get(station_field::MovementTail)) !=
            common::TrimRight(old.Get(station_field::MovementTail));
    if (moved && index == alarm_station) alarm_raised = true;

    if (hooks.draw_trail) hooks.draw_trail(index, old);
    char const old_type = old.At(station_field::Type.col);
    bool const shared = m_settings.operating_mode != 0;   // master or slave
    if (!(shared && (old_type == '+' || old_type == '_'))) station[index] = record;
    if (moved) AppendTrack(station[index]);
    if (hooks.station_stored) hooks.station_stored(index);
    return true;
}

StoredPosition Tables::StorePosition(PositionReport const& report) {
    StoredPosition out;
    int index = FindStation(report.call);
    if (report.type == '-' && index < 0) return out;
    out.stored = true;
    if (index < 0) {
        index = AddStation(report.call);
        out.added = true;
    }
    station_index = out.index = index;
    if (report.weather_result == WeatherAlarm) alarm_station = index;
    if (hooks.position_stored) hooks.position_stored(index);

    if (latest_index > 0 && latest_index < LatestSlots && !report.rewritten_object) {
        LatestRecord& l = latest[latest_index];
        if (is_new(l)) out.first_text = out.latest_new_text = true;
        // The same comment again only renews the stamp. Compared as the latest text
        // keeps it: at most the info width, trailing blanks removed.
        size_t const room = report.prefix.size() < size_t(latest_field::Info.width)
                                ? latest_field::Info.width - report.prefix.size()
                                : 0;
        std::string_view const tail = common::TrimRight(report.comment.substr(0, room));
        if (common::TrimRight(l.Get(latest_field::Info)).ends_with(tail))
            l.Put(latest_field::Stamp, clock_texts.stamp_time);
    }
    return out;
}

// ---------------------------------------------------------------- latest list

int Tables::FindLatest(std::string_view call) const { return find_call(latest, latest_count, call); }

int Tables::AddLatest(std::string_view call, LatestStart start) {
    latest_count = std::clamp(latest_count, 0, LatestSlots - 2);
    if (latest_count + 1 >= CountLimit) remove_latest(1);
    int const i = ++latest_count;
    LatestRecord& r = latest[i];
    r.Clear();
    r.Put(latest_field::Call, call);
    r.Put(latest_field::ReceiptStamp, clock_texts.receipt_stamp);
    r.Put(latest_field::Info, start == LatestStart::DxUser ? DxUserText : NewText);
    // In DX-cluster mode the digipeater slots hold the cluster's mail list.
    if (!dx_mode()) digipeaters[i].Clear();
    if (i < HeardRows) heard[i].fill(0);
    latest_index = i;
    return i;
}

void Tables::DeleteLatest(int index) { remove_latest(index); }

void Tables::remove_latest(int index) {
    if (index < 1 || index > latest_count) return;
    bool const digis = !dx_mode();
    for (int k = index; k < latest_count; ++k) {
        latest[k] = latest[k + 1];
        if (digis) digipeaters[k] = digipeaters[k + 1];
        if (k + 1 < HeardRows) heard[k] = heard[k + 1];
    }
    latest[latest_count].Clear();
    if (digis) digipeaters[latest_count].Clear();
    if (latest_count < HeardRows) heard[latest_count].fill(0);
    --latest_count;
    follow_removal(latest_index, index);
}

void Tables::swap_latest(int a, int b) {
    std::swap(latest[a], latest[b]);
    if (!dx_mode()) std::swap(digipeaters[a], digipeaters[b]);
    if (a < HeardRows && b < HeardRows) std::swap(heard[a], heard[b]);
    follow_swap(latest_index, a, b);
}

void Tables::CountHeard(int index) {
    if (index < 1 || index >= HeardRows) return;
    int16_t& n = heard[index][std::clamp(hour_slot, 0, HourSlots - 1)];
    n = static_cast<int16_t>(std::min(n + 1, HeardMax));
}

void Tables::HourTick(int hour) {
    hour_slot = std::clamp(hour_slot, 0, LastHourSlot);
    if (heard[0][hour_slot] == hour) return;
    ++hour_slot;
    heard[0][hour_slot] = static_cast<int16_t>(hour);
    if (hour_slot > LastHourSlot) {
        // A full day is kept: the oldest hour column goes.
        for (auto& row : heard) {
            std::copy(row.begin() + 2, row.end(), row.begin() + 1);
            row.back() = 0;
        }
        hour_slot = LastHourSlot;
    }
    if (hooks.hour_rolled) hooks.hour_rolled();
}

// ---------------------------------------------------------------- logs

void Tables::AppendBeaconLog(LatestRecord const& line) {
    beacon_count = std::clamp(beacon_count, 0, BeaconLogMax);
    if (beacon_count < BeaconLogMax) {
        beacon_log[++beacon_count] = line;
        return;
    }
    if (hooks.beacon_log_full) hooks.beacon_log_full();
    std::copy(beacon_log.begin() + 2, beacon_log.begin() + BeaconLogMax + 1, beacon_log.begin() + 1);
    beacon_log[BeaconLogMax] = line;
}

void Tables::AppendTrack(StationRecord const& record) {
    if (track_count >= TrackSaveAt) SaveTrackHistory(Forced::No);
    track_count = std::clamp(track_count, 0, TrackSlots - 2);
    track[++track_count] = record;
}

void Tables::SaveTrackHistory(Forced forced) {
    track_count = std::clamp(track_count, 0, TrackSlots - 1);
    if (track_count == 0) return;
    if (hooks.write_track_history)
        hooks.write_track_history(std::span<StationRecord const>(track.data() + 1, track_count), forced);
    // Every history file starts with a snapshot of the whole table.
    int const count = std::clamp(station_count, 0, StationSlots - 1);
    for (int k = 1; k <= count; ++k) track[k] = station[k];
    track_count = count;
}

// ---------------------------------------------------------------- whole tables

void Tables::OrderByTime() {
    // Stamps are day-hour-minute text, so the order holds within one month.
    if (hooks.notice) hooks.notice(OrderingLatest);
    for (int i = 1; i < latest_count; ++i)
        for (int j = i + 1; j <= latest_count; ++j)
            if (latest[j].Get(latest_field::Stamp) < latest[i].Get(latest_field::Stamp)) swap_latest(i, j);
    if (hooks.notice) hooks.notice(OrderingPosits);
    for (int i = 1; i < station_count; ++i)
        for (int j = i + 1; j <= station_count; ++j)
            if (station[j].Get(station_field::Stamp) < station[i].Get(station_field::Stamp)) swap_stations(i, j);
}

void Tables::ClearAll() {
    for (int i = 1; i <= std::min(latest_count, LatestSlots - 1); ++i) {
        latest[i].Clear();
        if (i < HeardRows) heard[i].fill(0);
    }
    for (int i = 1; i <= std::min(station_count, StationSlots - 1); ++i) {
        station[i].Clear();
        marked[i] = false;
    }
    station_count = latest_count = beacon_count = 0;
    hour_slot = 0;
    tracked_station = alarm_station = -1;
    // Nothing may be stored later into an entry that is gone.
    pending_update_station = -1;
    station_index = latest_index = -1;
    if (hooks.cleared) hooks.cleared();
}

// ---------------------------------------------------------------- dump

void DumpTables(Tables const& tables, std::string& out) {
    auto put = [&out](char kind, int index, std::string_view text) {
        out += kind;
        out += ' ';
        out += std::to_string(index);
        out += ' ';
        out += text;
        out += '\n';
    };
    for (int i = 0; i <= std::min(tables.station_count, StationSlots - 1); ++i) put('P', i, tables.station[i].Trimmed());
    int const latest = std::min(tables.latest_count, LatestSlots - 1);
    for (int i = 0; i <= latest; ++i) put('L', i, tables.latest[i].Trimmed());
    for (int i = 0; i <= latest; ++i) put('G', i, tables.digipeaters[i].Trimmed());
}

}  // namespace station::table
