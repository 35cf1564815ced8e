#include "station/table/station_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include <utility>

#include "common/numbers.h"

namespace station::table {

namespace {

// An index kept beside the table follows its entry when entry `gone` is removed.
void follow_removal(int& index, int gone) {
    if (index == gone) index = -1;
    else if (index > gone) --index;
}

void follow_swap(int& index, int a, int b) {
    if (index == a) index = b;
    else if (index == b) index = a;
}

// A record's latitude and longitude digits, "DDMM.hh" and "DDDMM.hh", are read at once
// (the value ReadNumber gives them: the digits over 100); any other text by ReadNumber.
double number_at(StationRecord const& record, Field field) {
    std::string_view const text = record.Get(field);
    size_t const point = text.size() - 3;
    if (text.size() < 4 || text.size() > 16 || text[point] != '.') return common::ReadNumber(text);
    auto digit = [&text](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0'); };
    uint64_t hundredths = 0;
    for (size_t i = 0; i < point; ++i) {
        if (digit(i) > 9) return common::ReadNumber(text);
        hundredths = hundredths * 10 + digit(i);
    }
    unsigned const tenths = digit(point + 1), last = digit(point + 2);
    if (tenths > 9 || last > 9) return common::ReadNumber(text);
    return static_cast<double>(hundredths * 100 + tenths * 10 + last) / 100.0;
}

// Whether the text holds a "%" or a "&": eight characters at a time (a word holds a
// character c when the word xor c has a zero byte).
bool has_percent_or_ampersand(std::string_view text) {
    constexpr uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
    auto has = [](uint64_t word, char c) {
        uint64_t const v = word ^ (Ones * static_cast<unsigned char>(c));
        return ((v - Ones) & ~v & Highs) != 0;
    };
    size_t i = 0;
    for (uint64_t word; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        if (has(word, '%') || has(word, '&')) return true;
    }
    for (; i < text.size(); ++i)
        if (text[i] == '%' || text[i] == '&') return true;
    return false;
}

}  // namespace

Tables::Tables(Settings const& settings, int size)
    : m_settings(settings),
      m_size(std::clamp(size, 1, MaxTableSize)),
      m_station(size_t(StationSlots())),
      m_latest(size_t(LatestSlots())),
      m_stations(StationSlots(), &m_station[0].index, sizeof(StationSlot)),
      m_latests(LatestSlots(), &m_latest[0].index, sizeof(LatestSlot)) {
    track.resize(size_t(TrackSlots()));
}

// The call index follows whatever was written to the tables since the last look.
void Tables::catch_up() const {
    m_stations.CatchUp(station_count, [this](int slot) { return m_station[size_t(slot)].record.Get(station_field::Call); });
    m_latests.CatchUp(latest_count, [this](int slot) { return m_latest[size_t(slot)].record.Get(latest_field::Call); });
}

// ---------------------------------------------------------------- station table

namespace {

// The first entry 0..count whose call columns hold the call (a shorter call counts as
// blank-padded): through the index, and in builds with checks also by looking
// through the entries, which must agree.
template <typename CallOf>
int find_call(EntryIndex const& entries, std::string_view call, int count, CallOf call_of) {
    int const found = entries.Find(call, count, call_of);
#ifndef NDEBUG
    if (count > 2000) return found;   // checked on smaller tables, which take the same path
    std::string padded(call.substr(0, 10));
    padded.resize(10, ' ');
    int scanned = -1;
    int const last = std::clamp(count, 0, entries.Slots() - 1);
    for (int i = 0; i <= last && scanned < 0; ++i)
        if (call_of(entries.Slot(i)) == padded) scanned = i;
    assert(found == scanned);
#endif
    return found;
}

}  // namespace

int Tables::FindStation(std::string_view call) const {
    return find_call(m_stations, call, station_count,
                     [this](int slot) { return m_station[size_t(slot)].record.Get(station_field::Call); });
}

int Tables::AddStation(std::string_view call) {
    station_count = std::clamp(station_count, 0, StationSlots() - 2);
    if (station_count + 1 >= CountLimit()) {
        // Own objects go too; only the delete command spares them. The removal
        // catches the index up first.
        remove_station(station_to_evict());
    } else {
        catch_up();
    }
    int const i = ++station_count;
    StationSlot& entry = station_entry(i);
    StationRecord& r = entry.record;
    r.Clear();
    r.Put(station_field::Call, call);
    r.Put(station_field::ReceiptStamp, clock_texts.receipt_stamp);
    r.PatchAt(station_field::Type.col, NewStationTail);
    entry.marked = false;
    entry.object_next_s = 0;
    entry.object_interval_s = NewObjectInterval_s;
    station_index = i;
    return i;
}

bool Tables::DeleteStation(int index) {
    if (index < 1 || index > station_count) return false;
    if (Station(index).At(station_field::Type.col) == '+' && index != 1) {
        if (hooks.delete_refused) hooks.delete_refused(KillNotDelete);
        return false;
    }
    remove_station(index);
    return true;
}

void Tables::remove_station(int index) {
    if (index < 1 || index > station_count) return;
    catch_up();
    m_stations.Remove(index, station_count);
    StationSlot& gone = station_entry(station_count);
    gone.record.Clear();
    gone.marked = false;
    --station_count;
    follow_removal(tracked_station, index);
    follow_removal(alarm_station, index);
    // A pending update names the entry its record belongs to; with that entry gone
    // the record must not land on the station that moved into its place.
    follow_removal(pending_update_station, index);
    if (pending_update_station == 0) pending_update_station = -1;
    if (hooks.station_deleted) hooks.station_deleted(index);
}

void Tables::swap_stations(int a, int b) {
    m_stations.Swap(checked(a, StationSlots()), checked(b, StationSlots()));
    follow_swap(tracked_station, a, b);
    follow_swap(alarm_station, a, b);
    follow_swap(pending_update_station, a, b);
    if (hooks.stations_swapped) hooks.stations_swapped(a, b);
}

bool Tables::StoreRecord(int index, StationRecord const& record) {
    if (index < 0 || index >= StationSlots()) return false;
    std::string_view const head = record.Get(station_field::TypeToPosition);
    if (has_percent_or_ampersand(head)) return false;

    StationRecord& stored = Station(index);
    // About 80 yards normally; about 30 feet with the position filter, which also
    // keeps every weather and DF report in the track history.
    bool const filter = IsOn(m_settings.position_filter);
    double const threshold = filter ? 0.005 : 0.04;
    char const symbol = record.At(station_field::SymbolCode.col);
    // Equal texts read as equal numbers (NaN included: its difference is no move), so
    // only a changed field is read; most reports repeat the stored position.
    auto differs = [&record, &stored](Field field) { return record.Get(field) != stored.Get(field); };
    auto moved_by = [&](Field field) {
        return differs(field) && std::fabs(number_at(record, field) - number_at(stored, field)) > threshold;
    };
    bool const moved =
        (filter && (symbol == '_' || symbol == 'W' || symbol == '\\')) || moved_by(station_field::LatitudeNumber) ||
        moved_by(station_field::LongitudeNumber) ||
        (differs(station_field::MovementTail) &&
         common::TrimRight(record.Get(station_field::MovementTail)) !=
             common::TrimRight(stored.Get(station_field::MovementTail)));
    if (moved && index == alarm_station) alarm_raised = true;

    if (hooks.draw_trail) hooks.draw_trail(index, stored);
    char const old_type = stored.At(station_field::Type.col);
    bool const shared = m_settings.operating_mode != 0;   // master or slave
    if (!(shared && (old_type == '+' || old_type == '_'))) stored = record;
    if (moved) AppendTrack(stored);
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

    if (latest_index > 0 && latest_index < LatestSlots() && !report.rewritten_object) {
        LatestRecord& l = Latest(latest_index);
        std::string_view const text = common::TrimRight(l.Get(latest_field::Info));
        out.latest_text_length = static_cast<int>(text.size());
        if (text == NewText) out.first_text = out.latest_new_text = true;
        // The same comment again only renews the stamp. Compared as the latest text
        // keeps it: at most the info width, trailing blanks removed.
        size_t const room = report.prefix.size() < size_t(latest_field::Info.width)
                                ? latest_field::Info.width - report.prefix.size()
                                : 0;
        std::string_view const tail = common::TrimRight(report.comment.substr(0, room));
        if (text.ends_with(tail))
            l.Put(latest_field::Stamp, clock_texts.stamp_time);
    }
    return out;
}

// ---------------------------------------------------------------- latest list

int Tables::FindLatest(std::string_view call) const {
    // A heard station is looked up here first and, for a position, in the station
    // table soon after; in a full table a newcomer takes the slot of the entry that
    // goes. The slots about to be used are asked for now, so that the waits for memory
    // overlap (with 10 000 entries none of them is in the cache).
    if (!m_stations.Prefetch(call) && station_count + 1 >= CountLimit()) m_stations.PrefetchEntry(station_to_evict());
    int const found = find_call(m_latests, call, latest_count,
                                [this](int slot) { return m_latest[size_t(slot)].record.Get(latest_field::Call); });
    if (found < 0 && latest_count + 1 >= CountLimit()) m_latests.PrefetchEntry(1);
    return found;
}

// A new latest record is written whole by its call, stamp and text fields.
static_assert(latest_field::Call.col == 1 && latest_field::ReceiptStamp.col == latest_field::Call.col + latest_field::Call.width &&
              latest_field::Info.col == latest_field::ReceiptStamp.col + latest_field::ReceiptStamp.width &&
              latest_field::Info.col + latest_field::Info.width - 1 == LatestRecord::Size);

int Tables::AddLatest(std::string_view call, LatestStart start) {
    latest_count = std::clamp(latest_count, 0, LatestSlots() - 2);
    if (latest_count + 1 >= CountLimit()) remove_latest(1);   // catches the index up first
    else catch_up();
    int const i = ++latest_count;
    LatestSlot& entry = latest_entry(i);
    LatestRecord& r = entry.record;   // the three fields cover every column
    r.Put(latest_field::Call, call);
    r.Put(latest_field::ReceiptStamp, clock_texts.receipt_stamp);
    r.Put(latest_field::Info, start == LatestStart::DxUser ? DxUserText : NewText);
    // In DX-cluster mode the digipeater slots hold the cluster's mail list.
    if (!dx_mode()) entry.digipeater.Clear();
    entry.heard.fill(0);
    latest_index = i;
    return i;
}

void Tables::DeleteLatest(int index) { remove_latest(index); }

// The digipeater entry and the heard row go with their station. In DX-cluster mode
// the mail list keeps its slots: it uses them in its own order (DigipeaterSlot).
void Tables::remove_latest(int index) {
    if (index < 1 || index > latest_count) return;
    catch_up();
    m_latests.Remove(index, latest_count);
    LatestSlot& gone = latest_entry(latest_count);
    gone.record.Clear();
    if (!dx_mode()) gone.digipeater.Clear();
    gone.heard.fill(0);
    --latest_count;
    follow_removal(latest_index, index);
}

void Tables::swap_latest(int a, int b) {
    m_latests.Swap(checked(a, LatestSlots()), checked(b, LatestSlots()));
    follow_swap(latest_index, a, b);
}

void Tables::CountHeard(int index) {
    if (index < 1 || index >= LatestSlots()) return;
    int16_t& n = Heard(index)[std::clamp(hour_slot, 0, HourSlots - 1)];
    n = static_cast<int16_t>(std::min(n + 1, HeardMax));
}

void Tables::HourTick(int hour) {
    hour_slot = std::clamp(hour_slot, 0, LastHourSlot);
    HeardRow& hours = Heard(0);
    if (hours[hour_slot] == hour) return;
    ++hour_slot;
    hours[hour_slot] = static_cast<int16_t>(hour);
    if (hour_slot > LastHourSlot) {
        // A full day is kept: the oldest hour column goes.
        for (LatestSlot& slot : m_latest) {
            HeardRow& row = slot.heard;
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
        BeaconLine(++beacon_count) = line;
        return;
    }
    // Line 1 is lost and the others move up; the ring start moves instead.
    if (hooks.beacon_log_full) hooks.beacon_log_full();
    m_beacon_start = (m_beacon_start + 1) % BeaconLogMax;
    BeaconLine(BeaconLogMax) = line;
}

void Tables::AppendTrack(StationRecord const& record) {
    if (track_count >= TrackSaveAt()) SaveTrackHistory(Forced::No);
    track_count = std::clamp(track_count, 0, TrackSlots() - 2);
    track[size_t(++track_count)] = record;
}

void Tables::SaveTrackHistory(Forced forced) {
    track_count = std::clamp(track_count, 0, TrackSlots() - 1);
    if (track_count == 0) return;
    if (hooks.write_track_history)
        hooks.write_track_history(std::span<StationRecord const>(track.data() + 1, track_count), forced);
    // Every history file starts with a snapshot of the whole table.
    int const count = std::clamp(station_count, 0, StationSlots() - 1);
    for (int k = 1; k <= count; ++k) track[size_t(k)] = std::as_const(*this).Station(k);
    track_count = count;
}

// ---------------------------------------------------------------- whole tables

namespace {

// A receipt stamp as a number in the stamps' text order.
uint64_t stamp_key(std::string_view stamp) {
    uint64_t key = 0;
    for (char c : stamp) key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

// The exchange sort of entries 1..count: for every pair i < j, the two change places
// when j's stamp is the earlier. Run on the stamps alone, so that a table of 10 000
// entries orders at once; swap(i, j) carries out each exchange on the table.
template <typename StampOf, typename Swap>
void exchange_sort(int count, StampOf stamp_of, Swap swap) {
    std::vector<uint64_t> keys(size_t(std::max(count, 0)) + 1);
    for (int k = 1; k <= count; ++k) keys[size_t(k)] = stamp_key(stamp_of(k));
    for (int i = 1; i < count; ++i)
        for (int j = i + 1; j <= count; ++j)
            if (keys[size_t(j)] < keys[size_t(i)]) {
                std::swap(keys[size_t(i)], keys[size_t(j)]);
                swap(i, j);
            }
}

}  // namespace

void Tables::OrderByTime() {
    // Stamps are day-hour-minute text, so the order holds within one month.
    Tables const& self = *this;
    if (hooks.notice) hooks.notice(OrderingLatest);
    exchange_sort(
        std::clamp(latest_count, 0, LatestSlots() - 1), [&self](int k) { return self.Latest(k).Get(latest_field::Stamp); },
        [this](int i, int j) { swap_latest(i, j); });
    if (hooks.notice) hooks.notice(OrderingPosits);
    exchange_sort(
        std::clamp(station_count, 0, StationSlots() - 1),
        [&self](int k) { return self.Station(k).Get(station_field::Stamp); },
        [this](int i, int j) { swap_stations(i, j); });
}

void Tables::ClearAll() {
    for (int i = 1; i <= std::min(latest_count, LatestSlots() - 1); ++i) {
        Latest(i).Clear();
        Heard(i).fill(0);
    }
    for (int i = 1; i <= std::min(station_count, StationSlots() - 1); ++i) {
        Station(i).Clear();
        Marked(i) = false;
    }
    station_count = latest_count = beacon_count = 0;
    m_beacon_start = 0;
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
    for (int i = 0; i <= std::clamp(tables.station_count, 0, tables.StationSlots() - 1); ++i)
        put('P', i, tables.Station(i).Trimmed());
    int const latest = std::clamp(tables.latest_count, 0, tables.LatestSlots() - 1);
    for (int i = 0; i <= latest; ++i) put('L', i, tables.Latest(i).Trimmed());
    for (int i = 0; i <= latest; ++i) put('G', i, tables.Digipeater(i).Trimmed());
}

}  // namespace station::table
