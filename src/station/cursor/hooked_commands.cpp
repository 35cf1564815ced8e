/*
 * Carries out the operator's commands on the hooked station, on a line of the two station lists,
 * and on the answer to a find. A list command takes its entry from the row the cursor stands on,
 * shows that station's details, asks for a menu key and hands key and entry to PListCommand or
 * LListCommand. The map commands work on m_run.hooked_index, where -1 means that nothing is
 * hooked. Centring changes the shared map view first, then has the map chosen, then lets Hooking
 * draw the station on it. The hooks are optional callbacks, tested before they are called, so a
 * missing one skips its step or gives a default.
 */
#include "station/cursor/cursor.h"

#include <algorithm>
#include <cctype>

#include "common/fixed_record.h"
#include "platform/keyboard.h"
#include "station/core/keys.h"
#include "station/grid/grid.h"
#include "station/symbols/drw_unit.h"
#include "station/table/records.h"

namespace station::cursor {

namespace {

constexpr int FlagColumn = 10;                   // a reprinted POSITS line starts here
constexpr int CallShown = 9;
constexpr int DigiShown = 36;
constexpr int HeardColumn = 54;
constexpr int HeardSlotsShown = 5;
constexpr std::string_view FindAnchor = "ABCD";  // the stand-in call of a grid find

bool is_home(std::string const& key) { return key == "H" || key == platform::ExtendedKey(platform::scan::Home); }

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The answer must already be in upper case, as only the record is converted. A record shorter than
// the answer cannot match, and "AB" matches both "ABC1" and "abx".
bool starts_with_upper(std::string_view record, std::string_view answer) {
    return upper(record.substr(0, answer.size())) == answer;
}

// Cuts or pads to exactly width characters, so printing the result also wipes what an earlier,
// longer text left on the row.
std::string fit(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

}  // namespace

// ---------------------------------------------------------------- grid squares

std::optional<map::GeoPoint> GridSquarePosition(std::string_view answer) {
    // A resolution of 0 is taken to mean that no square was read, and the caller gets an empty
    // result instead of a point.
    grid::GridResult const g = grid::ParseGdSq(answer, 0, FindAnchor, false);
    if (g.resolution == 0) return std::nullopt;
    return map::GeoPoint{static_cast<float>(g.lat_deg), static_cast<float>(g.lon_deg)};
}

// ---------------------------------------------------------------- the commands

HookedCommands::HookedCommands(MapCursor& cursor, Hooking& hooking, platform::Screen& screen, table::Tables& tables,
                               lists::ListScreens& screens, map::View& view, Settings const& settings, RunState& run)
    : m_cursor(cursor),
      m_hooking(hooking),
      m_screen(screen),
      m_tables(tables),
      m_screens(screens),
      m_view(view),
      m_settings(settings),
      m_run(run) {}

bool HookedCommands::map_shown() const {
    // When the hook is set its answer decides alone; the screen name and text flag are looked at
    // only without it.
    return hooks.map_shown ? hooks.map_shown() : m_run.screen_name == "MAP" && !m_run.text_screen;
}

// Rows count from 1. With cells 16 pixels high, y = 72 gives 72 / 16 + 1 = row 5.
int HookedCommands::CursorRow() const { return m_cursor.ScreenAt().y / m_screen.CellHeight() + 1; }

void HookedCommands::PutCursorOnRow(int row) {
    // Aims at the middle of the row and keeps x. With 16-pixel cells row 5 becomes y = 64 + 8 =
    // 72, which CursorRow turns back into 5; the half cell leaves room for rounding on the way
    // through latitude and longitude.
    int const h = m_screen.CellHeight();
    platform::Point const at = m_cursor.ScreenAt();
    m_cursor.MoveToPixel({at.x, (row - 1) * h + h / 2});
}

// ShowLines prints the details without moving the cursor, which matters here because PListCommand
// reads the cursor's row again afterwards.
void HookedCommands::show_information(int index) { m_hooking.ShowLines(index); }

void HookedCommands::blank_packet_row() {
    m_screen.Print(m_screen.TextRows(), 1, std::string(platform::Screen::Columns, ' '));
}

// ---------------------------------------------------------------- on the map

void HookedCommands::DeleteHooked() {
    int const i = m_run.hooked_index;
    // Entry 0 is the own station and cannot be deleted; the same test turns away -1, nothing
    // hooked.
    if (i < 1 || i > m_tables.station_count) return;
    bool const redraw = map_shown();
    if (!m_tables.DeleteStation(i)) return;
    m_run.hooked_index = -1;
    if (redraw && hooks.choose_map) hooks.choose_map();
}

void HookedCommands::KillHooked() {
    int const i = m_run.hooked_index;
    if (i < 1 || i > m_tables.station_count) return;
    StationRecord& record = m_tables.Station(i);
    // Only a record of type '+' can be killed. It stays in the table with its type changed to '_',
    // and its next time is set to now with the uplink interval.
    if (record.At(station_field::Type.col) != '+') return;
    record.Put(station_field::Type, "_");
    m_tables.ObjectInterval(i) = UplinkInterval_s;
    m_tables.ObjectNext(i) = hooks.now ? hooks.now() : 0;
    if (map_shown() && hooks.choose_map) hooks.choose_map();
}

bool HookedCommands::AllBeaconsOfHooked() {
    int const i = m_run.hooked_index;
    // Entry 0 is allowed here, unlike in DeleteHooked and KillHooked, because nothing is changed
    // in the record.
    if (i < 0 || i > m_tables.station_count) return false;
    int const li = m_tables.FindLatest(m_tables.Station(i).Get(station_field::Call));
    if (li < 0) return false;
    // ShowStationBeacons takes no argument, so the entry is chosen through latest_index before the
    // call.
    m_tables.latest_index = li;
    m_screens.ShowStationBeacons();
    return true;
}

void HookedCommands::GotoTrack() {
    int const tracked = m_tables.tracked_station;
    // With no station tracked, or an index outside the table, the own station in entry 0 is used
    // instead.
    int const i = tracked >= 0 && tracked <= m_tables.station_count ? tracked : 0;
    m_tables.station_index = i;
    map::GeoPoint const p = symbols::RecordPosition(m_tables.Station(i));
    if (HasPosition(p)) m_view.cursor = p;
    // The range is capped only when coming from another screen; an operator already on the map
    // keeps the present zoom.
    if (!map_shown()) m_view.range_miles = std::min(m_view.range_miles, GotoRangeLimit_miles);
    // The centre follows the cursor, so a station without a position centres the map on wherever
    // the cursor already was.
    m_view.centre_lat_deg = m_view.cursor.lat_deg;
    m_view.centre_lon_deg = m_view.cursor.lon_deg;
    if (hooks.choose_map) hooks.choose_map();
    m_hooking.ShowHooked(i);
}

void HookedCommands::CentreOn(int index) {
    if (index < 0 || index > m_tables.station_count) return;
    map::GeoPoint const p = symbols::RecordPosition(m_tables.Station(index));
    // Without a position the view stays as it is, but the map is still chosen and ShowHooked puts
    // the cursor at its centre. This method does not hook the station: a caller that wants it
    // hooked sets hooked_index first.
    if (HasPosition(p)) {
        m_view.cursor = p;
        m_view.centre_lat_deg = p.lat_deg;
        m_view.centre_lon_deg = p.lon_deg;
    }
    if (hooks.choose_map) hooks.choose_map();
    m_hooking.ShowHooked(index);
}

// ---------------------------------------------------------------- the station alarm

void HookedCommands::AlarmStep() {
    int const i = m_tables.alarm_station;
    // Beeps on each call while the alarm is raised, but moves the view only once. m_alarm_centred
    // remembers that, so the operator can pan away without being pulled back, until ClearAlarm
    // resets it.
    if (!m_tables.alarm_raised || i < 0 || i > m_tables.station_count) return;
    if (hooks.beep) hooks.beep(14);
    if (m_alarm_centred) return;
    m_alarm_centred = true;
    // Another screen keeps its place: the view moves and the map shows it next time.
    map::GeoPoint const p = symbols::RecordPosition(m_tables.Station(i));
    if (map_shown()) {
        CentreOn(i);
    } else if (HasPosition(p)) {
        m_view.cursor = p;
        m_view.centre_lat_deg = p.lat_deg;
        m_view.centre_lon_deg = p.lon_deg;
    }
}

void HookedCommands::ClearAlarm() {
    // Leaves alarm_station as it is, so the same station can raise the alarm again; a caller that
    // wants to stop watching it resets that index itself.
    m_tables.alarm_raised = false;
    m_alarm_centred = false;
    if (hooks.clear_alarms) hooks.clear_alarms();
}

// ---------------------------------------------------------------- P-List

void HookedCommands::PListCommands() {
    int const row = CursorRow();
    int const i = m_screens.EntryAtRow(row);
    if (i < 0 || i > m_tables.station_count) return;
    // The details go up before the menu waits for a key, so the operator sees which station the
    // key will act on.
    show_information(i);
    std::string const key = hooks.menu_key ? hooks.menu_key(PListMenu) : std::string();
    PListCommand(key, i);
}

void HookedCommands::reprint_posits_row(int row, int index) {
    // A row outside the list, or an index outside the table, cannot be reprinted by itself, so the
    // whole page is drawn again.
    if (row < lists::FirstEntryRow || row > lists::LastRefreshRow || index < 0 || index > m_tables.station_count) {
        m_screens.ShowPositions();
        return;
    }
    // Screen columns count from 1 and string offsets from 0: column 10 is offset 9, so the first
    // nine columns stay untouched on the screen.
    m_screen.Print(row, FlagColumn, lists::PositsLine(m_tables, index).substr(FlagColumn - 1));
}

void HookedCommands::PListCommand(std::string const& key, int i) {
    // The entry must already be valid, since its record is read before the key is looked at;
    // PListCommands checks it. Keys that change a record or flag in place fall through to the end,
    // where the command is cleared and the one row reprinted. Keys that leave the list, remove the
    // entry or do nothing return early.
    int const row = CursorRow();
    float const now = hooks.now ? hooks.now() : 0;
    StationRecord& record = m_tables.Station(i);
    char const type = record.At(station_field::Type.col);
    if (key == "A") {
        // Choosing the watched station a second time stops the watch and clears a raised alarm.
        if (m_tables.alarm_station == i) {
            m_tables.alarm_station = -1;
            ClearAlarm();
        } else {
            m_tables.alarm_station = i;
        }
    } else if (key == "D") {
        if (i == 0 || !m_tables.DeleteStation(i)) return;
        m_screens.ShowPositions();
        // The cursor goes up one row after the list is redrawn, but not above row 1.
        PutCursorOnRow(std::max(row - 1, 1));
        m_run.command_key.clear();
        return;
    } else if (key == "E") {
        // Editing works on a copy, so a cancelled edit leaves the table as it was.
        StationRecord edited = record;
        if (!hooks.edit_record || !hooks.edit_record(edited)) return;
        if (i != 0) edited.Put(station_field::Type, "+");
        if (!m_tables.StoreRecord(i, edited)) return;
        // The own station is timed by own_schedule, other entries by their object interval and
        // next time. Both are set to now, so the edited record is due at once.
        if (i == 0) {
            m_tables.own_schedule.position_interval_s = EditedInterval_s;
            m_tables.own_schedule.next_position_s = now;
        } else {
            m_tables.ObjectInterval(i) = EditedInterval_s;
            m_tables.ObjectNext(i) = now;
        }
    } else if (is_home(key)) {
        CentreOn(i);
        return;
    } else if (key == "K") {
        if (type != '+') return;
        record.Put(station_field::Type, "_");
        m_tables.ObjectInterval(i) = UplinkInterval_s;
        m_tables.ObjectNext(i) = now;
    } else if (key == "M") {
        // Unlike the home keys, this hooks the entry and leaves the centre and range alone here.
        m_run.hooked_index = i;
        if (hooks.choose_map) hooks.choose_map();
        return;
    } else if (key == "T") {
        m_tables.tracked_station = m_tables.tracked_station == i ? -1 : i;
    } else if (key == "U") {
        // A toggle: '+' becomes '*', and any other type, a killed '_' included, becomes '+'. The
        // timing is set only on the way to '+' and with the uplink setting on.
        if (type != '+') {
            record.Put(station_field::Type, "+");
            if (IsOn(m_settings.objects_uplink)) {
                m_tables.ObjectInterval(i) = UplinkInterval_s;
                m_tables.ObjectNext(i) = now;
            }
        } else {
            record.Put(station_field::Type, "*");
        }
    } else if (key == "#") {
        m_tables.Marked(i) = !m_tables.Marked(i);
    } else {
        return;
    }
    m_run.command_key.clear();
    blank_packet_row();
    reprint_posits_row(row, i);
}

// ---------------------------------------------------------------- L-List

void HookedCommands::LListCommands() {
    int const li = m_screens.EntryAtRow(CursorRow());
    if (li < 0 || li > m_tables.latest_count) return;
    // The two lists are numbered separately, so the station entry is found by its call; a negative
    // index means it has none.
    int const si = m_tables.FindStation(m_tables.Latest(li).Get(latest_field::Call));
    if (si >= 0 && HasPosition(symbols::RecordPosition(m_tables.Station(si)))) show_information(si);
    std::string const key = hooks.menu_key ? hooks.menu_key(LListMenu) : std::string();
    LListCommand(key, li);
}

void HookedCommands::LListCommand(std::string const& key, int li) {
    if (li < 0 || li > m_tables.latest_count) return;
    std::string const call(m_tables.Latest(li).Get(latest_field::Call));
    int si = m_tables.FindStation(call);
    bool const positioned = si >= 0 && HasPosition(symbols::RecordPosition(m_tables.Station(si)));
    if (key == "D") {
        // Entry 0 is never deleted from this list either.
        if (li == 0) return;
        m_tables.DeleteLatest(li);
        m_screens.ShowCurrent();
    } else if (is_home(key)) {
        if (positioned) CentreOn(si);
    } else if (key == "A") {
        m_tables.latest_index = li;
        m_screens.ShowStationBeacons();
    } else if (key == "C") {
        if (positioned) {
            CentreOn(si);
            return;
        }
        // A station heard without a position has nothing to centre on. It gets a station entry if
        // it has none, and that entry is hooked; when none can be added the command ends without
        // effect.
        if (si < 0) si = m_tables.AddStation(call);
        if (si < 0) return;
        if (hooks.choose_map) hooks.choose_map();
        m_run.hooked_index = si;
    }
}

// ---------------------------------------------------------------- find

void HookedCommands::Find() {
    if (!hooks.ask_line) return;
    FindAnswer(hooks.ask_line(FindPrompt));
}

void HookedCommands::not_found(std::string const& answer) {
    std::string const text = std::string("STATION ").append(answer).append(" NOT FOUND!");
    int const row = m_screen.TextRows() - 3;
    m_screen.Print(row, 1, text);
    int const h = m_screen.CellHeight();
    // One text row high and 8 pixels per character, limited to 80 columns: a text of 22 characters
    // gives a box 176 pixels wide.
    m_screen.Box({0, (row - 1) * h}, {static_cast<int>(std::min<size_t>(text.size(), 80)) * 8, row * h - 1},
                 platform::Yellow);
    if (hooks.beep) hooks.beep(1);
}

// A station heard but without a position: its call, then its latest text, digipeater
// path and the packets of the last five hours under the map.
void HookedCommands::show_latest_only(int li) {
    int const row = m_screen.TextRows() - 3;
    std::string const call(m_tables.Latest(li).Get({1, CallShown}));
    m_screen.Print(row, 1, std::string(" CALL:  ").append(call).append(24, ' '));
    m_screen.Print(row + 1, 1,
                   std::string(" Bcn:").append(m_tables.Latest(li).Get({latest_field::Info.col, 74})));
    DigiEntry const& digi = m_tables.Digipeater(li);
    std::string_view const header = digi.Text();
    size_t const gt = header.find('>');
    // The path is taken from the '>' on, and a header without one gives blanks. One more character
    // from the entry follows the 36, and the row is padded to column 53 so that the counts start
    // at 54.
    std::string path = gt == std::string_view::npos ? std::string() : std::string(header.substr(gt, DigiShown));
    path = fit(path, DigiShown);
    path += digi.At(1);
    m_screen.Print(row + 2, 1, fit(path, HeardColumn - 1));
    std::string heard(" Heard: ");
    table::HeardRow const& counts = m_tables.Heard(li);
    for (int k = 0; k < HeardSlotsShown; ++k) {
        // Goes back from the current slot, newest first. Adding a multiple of HourSlots keeps the
        // left side of % from going negative: with 24 slots, hour_slot 1 and k = 3 give 94 % 24 =
        // 22.
        int const slot = (m_tables.hour_slot - k + table::HourSlots * 4) % table::HourSlots;
        int const n = counts[static_cast<size_t>(slot)];
        if (n == 0) {
            heard += " . ";
        } else {
            // Each count takes three columns: 7 prints as " 7 ", 120 as "99 " and 0 as " . ". Five
            // of them after the label end at column 76.
            std::string number = std::to_string(std::min(n, 99));
            heard.append(fit(std::string(2 - std::min<size_t>(2, number.size()), ' ') + number, 2)).append(" ");
        }
    }
    m_screen.Print(row + 2, HeardColumn, heard);
    int const h = m_screen.CellHeight();
    m_screen.Box({0, (row - 1) * h}, {platform::Screen::Width - 1, (row + 2) * h - 1}, platform::Yellow);
}

void HookedCommands::FindAnswer(std::string const& raw) {
    std::string const answer = upper(raw);
    if (answer.empty()) return;
    if (answer[0] == '[') {
        auto const p = GridSquarePosition(answer);
        if (!p) {
            not_found(answer);
            return;
        }
        m_view.cursor = *p;
        m_view.centre_lat_deg = p->lat_deg;
        m_view.centre_lon_deg = p->lon_deg;
        // Ranges below 128 become 64 and those above 512 become 512: 10 and 100 both give 64, 200
        // stays, 1000 gives 512.
        if (m_view.range_miles < 128) m_view.range_miles = 64;
        m_view.range_miles = std::min(m_view.range_miles, 512.0f);
        if (hooks.choose_map) hooks.choose_map();
        return;
    }
    // The last match of each list.
    int li = -1, si = -1;
    // Entry 0 is not searched, and the bound keeps the index inside the table even if the count
    // exceeds its slots.
    for (int i = 1; i <= std::min(m_tables.latest_count, m_tables.LatestSlots() - 1); ++i)
        if (starts_with_upper(m_tables.Latest(i).Text(), answer)) li = i;
    for (int i = 1; i <= std::min(m_tables.station_count, m_tables.StationSlots() - 1); ++i)
        if (starts_with_upper(m_tables.Station(i).Text(), answer)) si = i;
    if (li < 0 && si < 0) {
        not_found(answer);
        return;
    }
    std::string const screen = m_run.screen_name;
    if (core::IsListScreen(screen)) {
        int entry = -1;
        // The positions list is used when it is on the screen already or when nothing else
        // matched; otherwise the match in the latest list is shown, on the heard or digipeater
        // screen if one of those is up.
        if (si >= 0 && (screen == lists::Positions || li < 0)) {
            // Integer division rounds down to the first entry of the page: with pages of 20, entry
            // 47 gives a top of 40.
            m_screens.positions_top = si / lists::ListPage * lists::ListPage;
            m_screens.ShowPositions();
            entry = si;
        } else {
            m_screens.latest_top = li / lists::ListPage * lists::ListPage;
            if (screen == lists::Heard)
                m_screens.ShowHeard();
            else if (screen == lists::Digipeaters)
                m_screens.ShowDigipeaters();
            else
                m_screens.ShowLatest();
            entry = li;
        }
        int row = lists::FirstEntryRow;   // a row outside the list puts the cursor at its top
        for (int r = lists::FirstEntryRow; r <= lists::LastRefreshRow; ++r)
            if (m_screens.EntryAtRow(r) == entry) row = r;
        PutCursorOnRow(row);
        return;
    }
    if (si >= 0) {
        // Hooked before CentreOn, because the label, hint and ring colour drawn there depend on
        // hooked_index.
        m_run.hooked_index = si;
        CentreOn(si);
        return;
    }
    show_latest_only(li);
}

}  // namespace station::cursor
