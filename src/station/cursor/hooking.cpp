/*
 * Chooses a station, either by stepping through the table or by taking the one under the cursor,
 * and shows it with a ring and text lines at the foot of the map. Two indices are kept apart:
 * m_hooking_index is where stepping stands, while m_run.hooked_index is the station that commands
 * act on, -1 for none. Step and HookAtCursor set both before ShowHooked, which moves the cursor,
 * prints the lines and replaces the ring. When entries are deleted or swapped, EntryDeleted and
 * EntriesSwapped must be called so that the indices follow the table.
 */
#include "station/cursor/cursor.h"

#include <algorithm>
#include <cmath>

#include "common/fixed_record.h"
#include "station/symbols/drw_unit.h"
#include "station/table/records.h"

namespace station::cursor {

namespace {

constexpr int CallShown = 9;
constexpr int PosWidth = 75;
constexpr int BeaconWidth = 74;
constexpr std::string_view CursorLabel = " Cursr@ ";
constexpr std::string_view HookedLabel = " Hooked ";

std::string fit(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

bool weather_symbol(StationRecord const& record) {
    // Either symbol code marks a weather station, whichever symbol table the record uses.
    char const symbol = record.At(station_field::SymbolCode.col);
    return symbol == '_' || symbol == 'W';
}

}  // namespace

bool InView(map::GeoPoint p, map::View const& view) {
    // The limits are inclusive and scale with the range: at 120 miles a point may lie 2 degrees
    // north or south of the centre and about 3.16 east or west.
    return std::fabs(view.centre_lon_deg - p.lon_deg) <= view.range_miles / 38 &&
           std::fabs(view.centre_lat_deg - p.lat_deg) <= view.range_miles / 60;
}

// Exactly 0, 0 stands for no position; a point with just one of the two at zero still counts.
bool HasPosition(map::GeoPoint p) { return p.lat_deg != 0 || p.lon_deg != 0; }

std::string BeaconLine(table::Tables const& tables, std::string_view call) {
    int const li = tables.FindLatest(call);
    // A call that was never heard gives an empty line, which ShowLines pads to blanks so that the
    // previous station's beacon disappears.
    if (li < 0) return {};
    return std::string(" Bcn:").append(tables.Latest(li).Get({latest_field::Info.col, BeaconWidth}));
}

Hooking::Hooking(MapCursor& cursor, platform::Screen& screen, table::Tables& tables, map::View& view, RunState& run)
    : m_cursor(cursor), m_screen(screen), m_tables(tables), m_view(view), m_run(run) {}

void Hooking::print_row(int row, std::string_view text, uint8_t colour) {
    // Callers count rows upward from the status row, so one that falls above the screen is dropped
    // here.
    if (row >= 1) m_screen.Print(row, 1, text, colour);
}

void Hooking::box_row(int first_row, int last_row, uint8_t colour) {
    int const h = m_screen.CellHeight();
    m_screen.Box({0, (first_row - 1) * h}, {platform::Screen::Width - 1, last_row * h - 1}, colour);
}

// ---------------------------------------------------------------- the hooking keys

void Hooking::Step(char key) {
    bool const forward = key == '+' || key == '>' || key == '.';
    bool const on_screen_only = key == '.' || key == '>' || key == ',' || key == '<';
    // The highest index that is both in use and within the table's slots; entry 0 takes part in
    // the stepping.
    int const last = std::clamp(m_tables.station_count, 0, m_tables.StationSlots() - 1);
    int const step = forward ? 1 : -1;
    // With last = 5, a step forward from 5 gives 6 and wraps to 0, and a step back from 0 gives -1
    // and wraps to 5.
    auto wrap = [last](int i) { return i > last ? 0 : i < 0 ? last : i; };
    auto position = [this](int i) { return symbols::RecordPosition(m_tables.Station(i)); };

    // The old index is clamped before the step, since the table may have become shorter since the
    // last one.
    int index = wrap(std::clamp(m_hooking_index, 0, last) + step);
    if (on_screen_only) {
        // At most once round the table; with none in the view it ends where it began.
        for (int n = 0; n <= last && !InView(position(index), m_view); ++n) index = wrap(index + step);
    }
    m_hooking_index = index;
    m_run.hooked_index = index;
    ShowHooked(index);
    // Comes after ShowHooked, which writes its own hint on the status row; the note has to replace
    // that hint.
    if (!InView(position(index), m_view)) {
        print_row(status_row(), fit(OffScreenNote, platform::Screen::Columns));
        box_row(status_row(), status_row(), platform::Yellow);
    }
}

int Hooking::AtCursor() const {
    // The catch distance grows with the range, so it stays about the same size on the screen at
    // any zoom.
    float const near_deg = m_view.range_miles * HookDistance_per_mile;
    int const last = std::clamp(m_tables.station_count, 0, m_tables.StationSlots() - 1);
    // Searched from the end, so where stations overlap the highest entry wins and entry 0 comes
    // last.
    for (int i = last; i >= 0; --i) {
        map::GeoPoint const p = symbols::RecordPosition(m_tables.Station(i));
        if (!HasPosition(p)) continue;
        if (std::fabs(p.lat_deg - m_view.cursor.lat_deg) < near_deg &&
            std::fabs(p.lon_deg - m_view.cursor.lon_deg) < near_deg)
            return i;
    }
    return -1;
}

bool Hooking::HookAtCursor() {
    int const i = AtCursor();
    if (i < 0) {
        int const row = status_row() - 3;
        print_row(row, NothingFound);
        int const h = m_screen.CellHeight();
        m_screen.Box({0, (row - 1) * h}, {static_cast<int>(NothingFound.size()) * 8, row * h - 1}, platform::Yellow);
        return false;
    }
    // Later stepping goes on from the station just picked.
    m_hooking_index = i;
    if (m_run.hooked_index != i) {
        m_run.hooked_index = i;
    } else {
        // Hooking the hooked station again releases it and clears its alarm. ShowHooked still
        // runs, now with the cursor label and without the hooked colour.
        m_run.hooked_index = -1;
        if (clear_alarm) clear_alarm(i);
    }
    ShowHooked(i);
    return true;
}

// ---------------------------------------------------------------- the hooked station shown

void Hooking::ShowHooked(int index) {
    if (index < 0 || index > m_tables.station_count || index >= m_tables.StationSlots()) return;
    StationRecord const& record = m_tables.Station(index);
    map::GeoPoint const p = symbols::RecordPosition(record);
    // The cursor moves even on a text screen, where nothing further is drawn. It must move before
    // the ring is drawn, as the ring's place is read back from the cursor.
    m_cursor.MoveTo(HasPosition(p) ? p : m_view.Centre());
    if (m_run.text_screen) return;
    ShowLines(index);

    // The old ring is taken off in black, unless the page was cleared since.
    int const page = m_screen.DrawPage();
    if (m_marker && m_marker_clears == m_screen.Clears(page) && m_marker_page == page)
        m_screen.Circle(*m_marker, MarkerRadius_px, platform::Black);
    platform::Point const at = m_cursor.ScreenAt();
    m_screen.Circle(at, MarkerRadius_px, marker_colour(index));
    // The place is kept with its page and that page's clear count, so the next call can tell
    // whether this ring is still there to be removed.
    m_marker = at;
    m_marker_page = page;
    m_marker_clears = m_screen.Clears(page);
}

uint8_t Hooking::marker_colour(int index) const {
    // Weather comes first, so a hooked weather station keeps its light blue ring.
    if (weather_symbol(m_tables.Station(index))) return platform::LightBlue;
    return index == m_run.hooked_index ? platform::Yellow : platform::LightGreen;
}

void Hooking::ShowLines(int index) {
    if (m_run.text_screen || index < 0 || index > m_tables.station_count || index >= m_tables.StationSlots()) return;
    StationRecord const& record = m_tables.Station(index);
    bool const hooked = index == m_run.hooked_index;
    int const row = status_row();
    std::string line(hooked ? HookedLabel : CursorLabel);
    line.append(record.Get({1, CallShown})).append(24, ' ');
    print_row(row - 3, line);
    // The label's 5 columns and the 75 of text fill the 80-column row, which overwrites the
    // previous station's line completely.
    print_row(row - 2, std::string(" Pos:").append(fit(record.Text().substr(17), PosWidth)));
    print_row(row - 1, fit(BeaconLine(m_tables, record.Get(station_field::Call)), platform::Screen::Columns));
    if (hooked) {
        print_row(row, fit(HookedCommandsHint, platform::Screen::Columns));
        box_row(row, row, platform::Yellow);
    } else {
        // Blanks the row so that the hint of a station hooked earlier does not stay behind.
        print_row(row, std::string(platform::Screen::Columns, ' '));
    }
}

void Hooking::ShowCurrent() {
    if (m_run.hooked_index >= 0) ShowHooked(m_run.hooked_index);
}

// ---------------------------------------------------------------- entries that move

void Hooking::EntryDeleted(int index) {
    // Any deletion releases the hooked station, whichever entry went. The stepping index drops by
    // one if it was at or after the gap: at 5, deleting 3 or 5 gives 4, so a step forward then
    // reaches the entry now at 5.
    m_run.hooked_index = -1;
    if (m_hooking_index >= index && m_hooking_index > 0) --m_hooking_index;
}

void Hooking::EntriesSwapped(int a, int b) {
    for (int* i : {&m_run.hooked_index, &m_hooking_index}) {
        // The else matters: without it an index just changed from a to b would be changed straight
        // back.
        if (*i == a)
            *i = b;
        else if (*i == b)
            *i = a;
    }
}

}  // namespace station::cursor
