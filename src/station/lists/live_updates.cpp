// What the list screens do while packets arrive: single lines refreshed in place,
// the packet row, and the scrolling VIEW screen with its marks.

#include "station/lists/lists.h"

#include <algorithm>
#include <array>

#include "platform/screen.h"
#include "station/core/console.h"

namespace station::lists {

namespace {

constexpr int RefreshedWidth = 80;
constexpr int NoticeWidth = 74;            // of the record in a line notice
constexpr int MaxMarks = 6;

// The box of a VIEW mark around one text row, by the mark's colour.
struct MarkBox {
    int left, right;                       // pixel columns
    int grow_up, grow_down;                // pixels beyond the row's top and bottom
};
MarkBox mark_box(int colour) {
    switch (colour) {
    case platform::LightRed: return {4, 208, 0, 0};       // dropped by the HF-gate filter
    case platform::LightCyan: return {0, 639, 2, 1};      // a position stored
    case platform::LightGreen: return {4, 635, 0, -1};    // a new beacon text
    default: return {0, 639, 0, 0};
    }
}

}  // namespace

void ListScreens::RefreshLine(std::string_view kind, int index) {
    if (m_run.text_screen) return;
    bool const beacon = kind == BeaconKind;
    bool const position = kind == PositionKind;
    if (!beacon && !position) return;
    int const count = beacon ? m_tables.latest_count : m_tables.station_count;
    if (index < 0 || index > count) return;
    std::string_view const record =
        beacon ? m_tables.Latest(index).Text().substr(0, RefreshedWidth) : m_tables.Station(index).Text();

    std::string_view const screen = m_run.screen_name;
    if ((beacon && screen == Latest) || (position && screen == Positions)) {
        int const row = index - (beacon ? latest_top : positions_top) + FirstEntryRow;
        // Rows under the message area are left alone.
        int const messages = m_messages.IncomingCount() + m_messages.OutgoingCount();
        if (row >= 1 && row <= LastRefreshRow && 24 - messages > row) print(row, 1, record);
        return;
    }
    if (screen == View) {
        ViewMark(beacon ? platform::LightGreen : platform::LightCyan);
        return;
    }
    m_console.LineNote(std::string(kind) + ":" + std::string(record.substr(0, NoticeWidth)),
                       beacon ? platform::LightGreen : platform::LightCyan);
}

void ListScreens::PacketRow(int column, std::string_view text) {
    if (m_run.screen_name == View || m_run.text_screen || m_run.hooked_index >= 0) return;
    if (hooks.display_busy && hooks.display_busy()) return;
    // A screen nobody looks at: the row of every heard line is not even built.
    if (m_console.Screen().DrawingMode() == platform::Drawing::Discarded) return;
    column = std::clamp(column, 1, 80);
    text = decode::PacketRowText(text, IsOn(m_settings.junk_filter)).substr(0, static_cast<size_t>(80 - column));
    if (column <= 2) {
        print(bottom(), column, text);
        return;
    }
    // The blanked row and the text in one print: each cell is painted whole, so the
    // screen is the same as blanking first, at half the work for every heard line.
    std::array<char, platform::Screen::Columns> row;
    row.fill(' ');
    std::copy(text.begin(), text.end(), row.begin() + (column - 1));
    print(bottom(), 1, std::string_view(row.data(), row.size()));
}

// ---------------------------------------------------------------- VIEW

// The VIEW screen scrolls: a new line enters at the row above the packet row and the
// rows above move up, so that the newest line stands two rows above the bottom,
// where decoding boxes it with the mark of what it made of it.
void ListScreens::ShowView() {
    m_console.WakeScreen();
    m_run.screen_name = std::string(View);
    for (ViewRow& row : m_view_rows) row = ViewRow{};
    m_view_next = 0;
    auto push = [this](std::string_view text) {
        m_view_rows[m_view_next] = ViewRow{};
        m_view_rows[m_view_next].text.Replace(text);
        m_view_next = (m_view_next + 1) % ViewRows;
    };
    push(ViewBufferTitle);
    for (int k = 0; k < tnc::ViewRingSlots; ++k)
        push(std::string(" ").append(m_view.Slot((m_view.NextIndex() + k) % tnc::ViewRingSlots).substr(0, 79)));
    print(bottom(), 1, ViewTitle);
    m_console.BoxCells(bottom(), bottom(), 1, 80, platform::Yellow);
    m_content_screen = m_run.screen_name;   // the scrolling lines take the status lines' rows
    m_content_end = bottom() - 1;
    draw_view();
}

void ListScreens::ViewLine(std::string_view line) {
    if (m_run.screen_name != View) return;
    m_view_rows[m_view_next] = ViewRow{};
    m_view_rows[m_view_next].text.Replace(std::string(" ").append(line.substr(0, 78)));
    m_view_next = (m_view_next + 1) % ViewRows;
    draw_view();
}

void ListScreens::ViewMark(int colour) {
    if (m_run.screen_name != View) return;
    ViewRow& newest = m_view_rows[(m_view_next + ViewRows - 1) % ViewRows];
    if (newest.mark_count < MaxMarks) newest.marks[newest.mark_count++] = static_cast<uint8_t>(colour);
    draw_view();
}

void ListScreens::draw_view() {
    if (m_run.text_screen) return;
    platform::Screen& screen = m_console.Screen();
    int const h = screen.CellHeight();
    int const rows = std::min(bottom() - 2, ViewRows);
    // Clears the scrolling area, the row above the packet row included.
    screen.FilledBox({0, 0}, {platform::Screen::Width - 1, (bottom() - 1) * h - 1}, platform::Black);
    for (int r = 1; r <= rows; ++r) {
        ViewRow const& row = m_view_rows[(m_view_next - 1 - (rows - r) + 2 * ViewRows) % ViewRows];
        print(r, 1, row.text.Text());
        for (int m = 0; m < row.mark_count; ++m) {
            MarkBox const box = mark_box(row.marks[m]);
            screen.Box({box.left, (r - 1) * h - box.grow_up}, {box.right, r * h - 1 + box.grow_down}, row.marks[m]);
        }
    }
}

// ---------------------------------------------------------------- the own lists

void ListScreens::MessagesChanged() {
    if (m_run.text_screen) return;
    if (m_run.screen_name == View)
        ViewMark(platform::LightMagenta);
    else
        ShowMessages();
}

void ListScreens::TrafficHeard() {
    if (m_run.text_screen || m_run.screen_name != Mail) return;
    // The new line enters at the bottom of the ring's rows and the older ones move up.
    ShowMail();
}

}  // namespace station::lists
