/*
 * Draws the text list screens from the station's tables and message stores, pages them, and turns
 * a cursor row back into a table entry. The paged lists go through begin for name and title,
 * begin_list for the range of entries, then the rows, close_frame and finish. The screen name kept
 * in the run state ties it together: ShowCurrent, Page, EntryAtRow and TakeLine choose what to do
 * by it alone. The top indexes outlive a drawing, so a screen shown again comes back at the same
 * entry. EntryAtRow repeats the row arithmetic of the Show methods, and the two must be changed
 * together.
 */
#include "station/lists/lists.h"

#include <algorithm>

#include "common/numbers.h"
#include "platform/screen.h"
#include "station/core/console.h"

namespace station::lists {

namespace {

using core::Fit;

constexpr std::string_view LatestTitle = " LATEST BCNS time of latest receipt ";
constexpr std::string_view LatestDxTitle = " LATEST  packet  from  each  station  ";
constexpr std::string_view LatestHeader =
    "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)";
constexpr std::string_view LatestRule =
    "--------  ------ ---------------------------------------------------------------";
constexpr std::string_view PositsTitle = " POSITIONS  (80 yard Pos filter is on)  ";
constexpr std::string_view PositsFilterTitle = " P-Filter=30 ft and all WX/DF data will be saved ";
constexpr std::string_view PositsGridTitle = "  POSIT VIA GRIDSQUARE  (";
// Column 10, before RECVED, has no heading because PositsLine puts the station's flag there.
constexpr std::string_view PositsHeader = "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ";
constexpr std::string_view PositsRule =
    "--------- ------ ------- ------------------$--- --- ----------------------------";
constexpr std::string_view HeardTitle = " HEARD LOG (per hour for last 24 hrs) ";
constexpr std::string_view HeardHelp = " Use F1 for HELP ";
constexpr std::string_view HeardHeader = "Time(Hrs) ";
constexpr std::string_view HeardRule =
    "--------- ----------------------------------------------------------------------";
constexpr std::string_view DigiTitle = " DIGIPEATERS USED (raw packet headers) ";
constexpr std::string_view DigiHeader =
    "*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)";
constexpr std::string_view DxMailTitle = " DX Active MAIL MESSAGES accumulated  ";
constexpr std::string_view DxMailHeader = "MSG     SIZE      TO        FROM  DATE   TIME  SUBJECT    ";
constexpr std::string_view AllTitle = " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ";
constexpr std::string_view AllHeader = "STATION   RECVED BEACON TEXT                      ";
constexpr std::string_view AllRule = LatestRule;
constexpr std::string_view AllDxTitle = " ALL DX SPOTS, ANNOUNCEMENTS & WEATHER  ";
constexpr std::string_view AllDxHeader =
    "DX de SPOTTER    FREQ     DX STATION   COMMENTS                       TIME       ";
constexpr std::string_view AllDxRule =
    "---------------  -------  ------------ ------------------------------ -----      ";
constexpr std::string_view OnlyFrom = "ONLY FROM THE STATION ";
constexpr std::string_view BulletinsTitle = " BULLETINS OF GENERAL INTEREST  ";
constexpr std::string_view EraseBulletinsHint = " alt-E to ERASE Bltns ";
constexpr std::string_view MessagesTitle = " ALL MESSAGES TO/FROM YOU ";
// ShowMessages counts these lines to find the last content row when there are no messages, so
// adding or removing one moves that row too.
constexpr std::string_view MessagesHelp[] = {
    " You may have a max of 10 outgoing  or 23 incoming lines until the screen fills.",
    " Then msgs will be REJected.   Use S to send, E to erase your lines or K to kill",
    " old msgs.  Use F2 to reply to last message.   Use /XX after TO call to indicate",
    " which of your OPS-DIGI paths to use. To copy a msg, enter a single digit line#.",
    " Send temporary Bulletins to BLN# and permanent ones to BLNx.",
    "",
    " To reduce QRM, please use the minimum UNPROTO/OPS-DIGI path for realtime chats.",
};
constexpr std::string_view Dashes =
    "--------------------------------------------------------------------------------";

// A count or an hour in two columns, right-aligned.
std::string two(int n) {
    // The clamp keeps every cell at two characters, so the hour columns stay in line: 7 gives " 7"
    // and 120 gives "99".
    std::string digits = std::to_string(std::clamp(n, 0, 99));
    return digits.size() < 2 ? " " + digits : digits;
}

// A message line without its "{" and line-number ending.
std::string_view without_number(std::string_view line) {
    // Only an ending of "{" and one further character is cut: "hello{5" becomes "hello", while
    // "hello{12" stays whole. The size test comes first because the index would wrap round on a
    // line shorter than two characters.
    return line.size() >= 2 && line[line.size() - 2] == '{' ? line.substr(0, line.size() - 2) : line;
}

}  // namespace

// The object keeps references only, so the console, settings, run state, tables, messages and view
// ring must outlive it. Settings are read at each drawing, and a change shows up the next time a
// screen is drawn.
ListScreens::ListScreens(core::Console& console, Settings const& settings, RunState& run, table::Tables& tables,
                         decode::Messages& messages, tnc::ViewRing const& view)
    : m_console(console), m_settings(settings), m_run(run), m_tables(tables), m_messages(messages), m_view(view) {}

int ListScreens::bottom() const { return m_console.BottomRow(); }

void ListScreens::print(int row, int col, std::string_view text, uint8_t colour) {
    // Rows outside the screen are dropped silently. ShowMessages and ShowBulletins rely on this
    // when their lines outnumber the rows.
    if (row < 1 || row > bottom()) return;
    // The text is cut at column 80: from column 54 there is room for 81 - 54 = 27 characters. The
    // max with 0 keeps a column beyond 81 from turning into a huge unsigned length.
    m_console.Print(row, col, text.substr(0, static_cast<size_t>(std::max(0, 81 - col))), colour);
}

void ListScreens::blank_row(int row) { print(row, 1, std::string(platform::Screen::Columns, ' ')); }

void ListScreens::begin(std::string_view name, std::string_view title, int col, uint8_t frame) {
    m_console.WakeScreen();
    // The name has to be set on every screen change, since paging, the cursor and the refreshes of
    // arriving packets all look at it to decide which list they are dealing with.
    m_run.screen_name = std::string(name);
    print(TitleRow, col, title);
    m_console.BoxCells(TitleRow, TitleRow, 1, platform::Screen::Columns, frame);
}

// Clamps the top index and prints the page mark; a page holds top..top + 16.
ListScreens::Span ListScreens::begin_list(int& top, int count) {
    if (top > count || top < 0) top = 0;
    // A page shows 17 entries but moves by 16, so the last entry of one page is the first of the
    // next: 0 to 16, then 16 to 32.
    Span span{top, std::min(top + ListPage, count)};
    page_mark(top, count);
    return span;
}

void ListScreens::page_mark(int top, int count) {
    // Indexes 0 to 16 fit on one page, so a count of up to 16 needs no mark.
    if (count <= ListPage) return;
    std::string mark = "Pg";
    // With a count of 40, a top of 0 gives page 14 / 16 + 1 = 1, a top of 16 gives 30 / 16 + 1 =
    // 2, and the total is 40 / 16 + 1 = 3.
    mark.append(common::PrintForm((top + 14) / 16 + 1)).append("of").append(common::PrintForm(count / 16 + 1));
    // The page numbers of a large table would run off the row: the mark moves left.
    int const column = std::min(PageMarkColumn, platform::Screen::Columns + 1 - static_cast<int>(mark.size()));
    print(RuleRow, column, mark);
}

// The status lines take the rows below what the screen shows; a screen whose list
// reaches into their rows keeps those rows while it is shown.
void ListScreens::finish(int content_end) {
    // The screen and its last content row are recorded before the redraw, so that the status lines
    // are not drawn by the values of the screen shown before.
    m_content_screen = m_run.screen_name;
    m_content_end = content_end;
    RedrawStatusLines();
}

void ListScreens::close_frame(uint8_t colour) {
    // Only a screen with the full number of rows gets this frame. It stops three rows above the
    // bottom, which leaves the rows of the positions legend and the bottom row outside it.
    if (bottom() == platform::Screen::MaxRows) m_console.BoxCells(HeaderRow, bottom() - 3, 1, 80, colour);
}

// ---------------------------------------------------------------- L-List

void ListScreens::ShowLatest() {
    begin(Latest, IsOn(m_settings.dx_cluster) ? LatestDxTitle : LatestTitle, 5, platform::LightGreen);
    print(TitleRow, 54, HookHint);
    print(HeaderRow, 1, LatestHeader);
    print(RuleRow, 1, LatestRule);
    Span const span = begin_list(latest_top, m_tables.latest_count);
    // After ">" the whole records are shown, each over as many rows as it takes.
    bool const whole = m_run.command_key == ">";
    // The row is counted separately from the entry index because a whole record can fill several
    // rows.
    int row = FirstEntryRow;
    for (int i = span.top; i <= span.bottom; ++i) {
        std::string_view text = whole ? m_tables.Latest(i).Trimmed() : m_tables.Latest(i).Text().substr(0, 80);
        // The body runs at least once, so an empty record still takes its row. A record of 170
        // characters is printed as 80, 80 and 10; one of exactly 80 leaves nothing over and takes
        // a single row. Without ">" the text is already cut to 80 and the loop ends after one
        // pass.
        do {
            print(row++, 1, text.substr(0, 80));
            text.remove_prefix(std::min<size_t>(80, text.size()));
        } while (!text.empty());
    }
    // The row after the last entry is blanked only when the list ends on this page; otherwise more
    // entries follow on the next one.
    if (span.bottom == m_tables.latest_count) blank_row(row);
    close_frame(platform::LightGreen);
    finish(row - 1);
}

// ---------------------------------------------------------------- P-List

std::string PositsLine(table::Tables const& tables, int i) {
    StationRecord const& rec = tables.Station(i);
    // One column holds one flag, and the first match wins: a station that is both tracked and
    // marked shows "T" and not "#".
    char flag = ' ';
    if (i == tables.tracked_station)
        flag = 'T';
    else if (i == tables.alarm_station)
        flag = 'A';
    else if (tables.Marked(i))
        flag = '#';
    // Nine columns of call, one of flag and 70 from column 11 on make exactly 80. The flag takes
    // the place of the record's own column 10.
    return std::string(rec.Get({1, 9})) + flag + std::string(rec.Get({11, 70}));
}

namespace {

// Objects stand in violet and the own uplinks in yellow, as the legend says.
uint8_t posits_colour(StationRecord const& rec) {
    switch (rec.At(station_field::Type.col)) {
    case '*': return platform::LightMagenta;
    case '+': return platform::Yellow;
    default: return platform::White;
    }
}

}  // namespace

void ListScreens::ShowPositions() {
    // The filter setting picks both the title and the frame colour, so the two cannot disagree.
    bool const filter = IsOn(m_settings.position_filter);
    uint8_t const frame = filter ? platform::Blue : platform::Cyan;
    begin(Positions, filter ? PositsFilterTitle : PositsTitle, 3, frame);
    // The grid square title takes the row between the main title and the column header, and its
    // box is measured from the text, starting at column 2.
    if (IsOn(m_settings.grid_square_mode)) {
        print(TitleRow + 1, 2, PositsGridTitle);
        m_console.BoxCells(TitleRow + 1, TitleRow + 1, 2, 1 + static_cast<int>(PositsGridTitle.size()), frame);
    }
    print(TitleRow, 54, HookHint);
    print(HeaderRow, 1, PositsHeader);
    print(RuleRow, 1, PositsRule);
    Span const span = begin_list(positions_top, m_tables.station_count);
    for (int i = span.top; i <= span.bottom; ++i)
        print(i - span.top + FirstEntryRow, 1, PositsLine(m_tables, i), posits_colour(m_tables.Station(i)));
    if (span.bottom == m_tables.station_count) blank_row(span.bottom - span.top + FirstEntryRow + 1);
    close_frame(frame);

    // The track memory figure and the legend stand below the list, in the status lines' place.
    std::string const memory = "Track Memory is" + common::PrintForm(m_tables.TrackPercent()) + "% full.";
    print(bottom(), 54, memory);
    // The box ends at 53 plus the length because the text starts at column 54; the figure's digits
    // change the length.
    m_console.BoxCells(bottom(), bottom(), 54, 53 + static_cast<int>(memory.size()), platform::Red);
    print(bottom() - 2, 1, PositsLegend1);
    print(bottom() - 1, 1, PositsLegend2);
    m_console.BoxCells(bottom() - 2, bottom() - 1, 1, 80, platform::LightCyan);
    // The legend's lower row counts as content, so the recorded end lies just above the bottom row
    // even when the list itself is short.
    finish(bottom() - 1);
}

// This list does not page: it starts at entry 0 whatever positions_top says and drops what does
// not fit above the last three rows. Its name differs from that of the positions list, so Page and
// EntryAtRow do nothing on it.
void ListScreens::ShowPositionsJust() {
    bool const filter = IsOn(m_settings.position_filter);
    begin(PositionsJust, filter ? PositsFilterTitle : PositsTitle, 3, filter ? platform::Blue : platform::Cyan);
    print(TitleRow, 54, HookHint);
    print(HeaderRow, 1, PositsHeader);
    print(RuleRow, 1, PositsRule);
    int row = FirstEntryRow;
    for (int i = 0; i <= m_tables.station_count && row <= bottom() - 3; ++i) {
        StationRecord const& rec = m_tables.Station(i);
        // Without the hook no station is filtered out. Skipped stations take no row, so a row here
        // does not give the table index.
        if (hooks.in_symbol_group && !hooks.in_symbol_group(rec.At(station_field::SymbolCode.col))) continue;
        print(row++, 1, PositsLine(m_tables, i), posits_colour(rec));
    }
    finish(row - 1);
    m_console.LineNote(JustNotice, platform::Yellow);
}

// ---------------------------------------------------------------- heard log

void ListScreens::ShowHeard() {
    begin(Heard, HeardTitle, 5, platform::Yellow);
    print(TitleRow, 60, HeardHelp);
    // The hour slots from the current one back, at most 23 of them, never slot 0.
    int const newest = std::clamp(m_tables.hour_slot, 0, table::HourSlots - 1);
    // With newest at 10 the columns run from slot 10 down to 1; at 0 the range is empty and no
    // hour column is drawn. At most 23 columns of three characters follow the ten of the header,
    // 79 in all.
    int const oldest = std::max(1, newest - 22);
    std::string header(HeardHeader);
    // Entry 0 of the heard table supplies the hour labels for the header, while the entries from 1
    // on supply the counts below.
    for (int s = newest; s >= oldest; --s) header += two(m_tables.Heard(0)[s]) + " ";
    print(HeaderRow, 1, header);
    print(RuleRow, 1, HeardRule);

    Span const span = begin_list(latest_top, m_tables.latest_count);
    // Two blank rows above the counts; from the top of the list three, as the own
    // station's row is left out.
    int row = FirstEntryRow + 2;
    // At the top of the list entry 1 stands at row 9; on a later page the top entry stands at row
    // 8. EntryAtRow uses the same two offsets.
    int first = span.top;
    if (span.top == 0) {
        ++row;
        first = 1;
    }
    for (int i = first; i <= span.bottom; ++i) {
        std::string line(m_tables.Latest(i).Get(latest_field::Call));
        for (int s = newest; s >= oldest; --s) {
            int const n = m_tables.Heard(i)[s];
            // An hour without packets shows a dot, which takes the same three columns as a count.
            line += n == 0 ? " . " : two(n) + " ";
        }
        print(row++, 1, line);
    }
    if (span.bottom == m_tables.latest_count) blank_row(row);
    close_frame(platform::Yellow);
    finish(row - 1);
}

// ---------------------------------------------------------------- digipeaters and the DX mail list

void ListScreens::ShowDigipeaters() {
    // One method serves two screens, and the setting decides at each drawing which one appears and
    // which name is set. Switching the setting therefore changes the screen at its next redraw.
    if (IsOn(m_settings.dx_cluster)) {
        begin(DxMail, DxMailTitle, 5, platform::LightCyan);
        print(HeaderRow, 1, DxMailHeader);
        print(RuleRow, 1, Dashes);
        // A missing hook or a negative answer counts as an empty list, which keeps begin_list
        // within its range.
        int const count = hooks.dx_mail_count ? std::max(0, hooks.dx_mail_count()) : 0;
        Span const span = begin_list(dx_top, count);
        for (int i = std::max(span.top, 1); i <= span.bottom; ++i)
            print(i - span.top + FirstEntryRow, 1,
                  common::TrimRight(Fit(hooks.dx_mail_line ? hooks.dx_mail_line(i) : std::string(), 80)));
        if (span.bottom == count) blank_row(span.bottom - span.top + FirstEntryRow + 1);
        close_frame(platform::LightCyan);
        finish(span.bottom - span.top + FirstEntryRow);
        return;
    }
    begin(Digipeaters, DigiTitle, 5, platform::LightCyan);
    print(HeaderRow, 1, DigiHeader);
    print(RuleRow, 1, Dashes);
    Span const span = begin_list(latest_top, m_tables.latest_count);
    for (int i = span.top; i <= span.bottom; ++i) {
        std::string_view const entry = m_tables.Digipeater(i).Text();
        auto const gt = entry.find('>');
        int const row = i - span.top + FirstEntryRow;
        // An entry without ">" has no header to split, yet it keeps its row, so that EntryAtRow
        // still finds the right index for the rows below.
        if (gt == std::string_view::npos)
            blank_row(row);
        else
            print(row, 1, Fit(entry.substr(0, gt), 10) + std::string(common::TrimRight(entry.substr(gt, 70))));
    }
    if (span.bottom == m_tables.latest_count) blank_row(span.bottom - span.top + FirstEntryRow + 1);
    close_frame(platform::LightCyan);
    finish(span.bottom - span.top + FirstEntryRow);
}

// ---------------------------------------------------------------- beacon log

void ListScreens::ShowAllBeacons() {
    bool const dx = IsOn(m_settings.dx_cluster);
    if (dx) {
        begin(AllBeacons, AllDxTitle, 3, platform::LightMagenta);
        // Filter values other than 1 and 2 add no note to the title.
        if (m_settings.dx_spot_filter == 1 || m_settings.dx_spot_filter == 2)
            print(TitleRow, 60, std::string(m_settings.dx_spot_filter == 1 ? " HF " : " VHF") + " spots only! ");
        print(HeaderRow, 1, AllDxHeader);
        print(RuleRow, 1, AllDxRule);
    } else {
        begin(AllBeacons, AllTitle, 4, platform::LightMagenta);
        print(HeaderRow, 1, AllHeader);
        print(RuleRow, 1, AllRule);
    }
    // The notice is written over the right part of the column header, so it has to come after it.
    // Paging redraws the screen, so the beep sounds again on each page while the log is off.
    if (!IsOn(m_settings.log_on)) {
        m_console.Beep(1);
        print(HeaderRow, 33, LogOff);
    }
    Span const span = begin_list(all_top, m_tables.beacon_count);
    for (int i = span.top; i <= span.bottom; ++i) {
        int const row = i - span.top + FirstEntryRow;
        if (i == 0)
            blank_row(row);   // lines count from 1
        else
            print(row, 1, m_tables.BeaconLine(i).Text().substr(0, 80));
    }
    blank_row(span.bottom - span.top + FirstEntryRow + 1);
    close_frame(platform::LightMagenta);
    finish(span.bottom - span.top + FirstEntryRow);
}

// The screen takes the name of the full beacon log, so ShowCurrent and Page lead from here to that
// list, not back to the single station.
void ListScreens::ShowStationBeacons() {
    begin(AllBeacons, AllTitle, 4, platform::LightMagenta);
    int const li = m_tables.latest_index;
    // The index is checked before use because it may name no entry. The nine blanks match the
    // width of the call field compared below.
    std::string const call(li >= 0 && li <= m_tables.latest_count ? m_tables.Latest(li).Get({1, 9})
                                                                    : std::string_view("         "));
    std::string const only = std::string(OnlyFrom) + call;
    print(TitleRow, 18, only);
    m_console.BoxCells(TitleRow, TitleRow, 18, 17 + static_cast<int>(only.size()), platform::Yellow);
    print(HeaderRow, 1, AllHeader);
    print(RuleRow, 1, AllRule);
    int row = FirstEntryRow;
    // The scan starts at the first log line, so when a station has more lines than fit, the later
    // ones are left out. Stopping a row early leaves space for the blank row after the list.
    for (int i = 1; i <= m_tables.beacon_count && row < bottom() - 3; ++i) {
        LatestRecord const& line = m_tables.BeaconLine(i);
        if (line.Get({1, 9}) == call) print(row++, 1, line.Trimmed());
    }
    blank_row(row);
    finish(row - 1);
}

// ---------------------------------------------------------------- bulletins, messages, mail

void ListScreens::ShowBulletins() {
    begin(Bulletins, BulletinsTitle, 3, platform::Yellow);
    print(TitleRow, 52, EraseBulletinsHint);
    int const count = m_messages.BulletinCount();
    auto sender_changes = [&](int i) {
        return i > 1 && m_messages.Bulletin(i).Get({1, 4}) != m_messages.Bulletin(i - 1).Get({1, 4});
    };
    int separators = 0;
    for (int i = 1; i <= count; ++i) separators += sender_changes(i);
    // One sender's bulletins stand together; a blank row parts the senders when the
    // screen has room for it.
    bool const spaced = separators + count <= 22 || bottom() == platform::Screen::MaxRows;
    int row = HeaderRow;
    for (int i = 1; i <= count; ++i) {
        if (spaced && sender_changes(i)) ++row;
        print(row++, 1, m_messages.Bulletin(i).Text());
    }
    // Showing the list is what marks the bulletins as seen.
    m_messages.new_bulletin = false;
    finish(row - 1);
}

void ListScreens::ShowMessages() {
    begin(MessagesScreen, MessagesTitle, 4, platform::LightMagenta);
    int row = HeaderRow;
    for (std::string_view line : MessagesHelp) print(row++, 1, line);
    int const out = m_messages.OutgoingCount();
    int const in = m_messages.IncomingCount();
    // The messages are stacked upwards from two rows above the bottom: with 25 rows, 2 outgoing
    // and 3 incoming lines, the start is 19 and the last row 23. As the lists grow they cover the
    // help text from below.
    int const start = bottom() - 1 - in - out;
    row = start;
    for (int i = 1; i <= out; ++i) {
        // An outgoing line turns from yellow to green once it is acknowledged.
        uint8_t const colour = m_messages.Acknowledged(i) ? platform::LightGreen : platform::Yellow;
        print(row++, 1, Fit(without_number(m_messages.Outgoing(i).line.View()), 80), colour);
    }
    // The "Fm " prefix takes three columns, so the line itself gets 77.
    for (int i = 1; i <= in; ++i) print(row++, 1, "Fm " + Fit(without_number(m_messages.Incoming(i).line.View()), 77));
    // With many messages the start can fall below 1. The print calls skip such rows by themselves,
    // but the box needs its upper edge limited here.
    if (in + out > 0) m_console.BoxCells(std::max(start, 1), row - 1, 1, 80, platform::LightMagenta);
    // The message area reaches down to the row above the status line, over the device line.
    finish(in + out > 0 ? row - 1 : HeaderRow + static_cast<int>(std::size(MessagesHelp)) - 1);
}

// The ring's lines begin at row 1, so there is no title and begin is not used; waking the screen
// and setting the name are done here instead.
void ListScreens::ShowMail() {
    m_console.WakeScreen();
    m_run.screen_name = std::string(Mail);
    int const index = m_messages.TrafficIndex();
    for (int k = 0; k < decode::TrafficLines; ++k)
        print(k + 1, 1, m_messages.Traffic((index + k) % decode::TrafficLines + 1).Trimmed());
    // The ring fills the rows of the status lines; the notice goes below it.
    finish(bottom() - 1);
    m_console.LineNote(decode::ReadingMail, platform::LightMagenta);
}

bool ListScreens::ShowCurrent() {
    struct Screen {
        std::string_view name;
        void (ListScreens::*show)();
    };
    // A new list screen needs a row here, or it cannot be shown again by name and paging will not
    // redraw it. The digipeater and mail names share one method, which chooses between them
    // itself.
    static constexpr Screen Screens[] = {
        {Latest, &ListScreens::ShowLatest},
        {Positions, &ListScreens::ShowPositions},
        {PositionsJust, &ListScreens::ShowPositionsJust},
        {Heard, &ListScreens::ShowHeard},
        {Digipeaters, &ListScreens::ShowDigipeaters},
        {DxMail, &ListScreens::ShowDigipeaters},
        {AllBeacons, &ListScreens::ShowAllBeacons},
        {Bulletins, &ListScreens::ShowBulletins},
        {MessagesScreen, &ListScreens::ShowMessages},
        {Mail, &ListScreens::ShowMail},
        {View, &ListScreens::ShowView},
    };
    for (Screen const& s : Screens) {
        // The method called sets the screen name anew, so the loop must return after it and not go
        // on comparing.
        if (m_run.screen_name != s.name) continue;
        (this->*s.show)();
        return true;
    }
    // The caller learns that the current screen is not one of these lists and that nothing was
    // drawn.
    return false;
}

// ---------------------------------------------------------------- paging and the current line

void ListScreens::Page(int entries) {
    std::string_view const name = m_run.screen_name;
    // The latest, heard and digipeater lists share one top index, so changing between them keeps
    // the place. The new value may be out of range here; begin_list corrects it during the redraw.
    if (name.starts_with("LS"))
        latest_top += entries;
    else if (name == Positions)
        positions_top += entries;
    else if (name == DxMail)
        dx_top += entries;
    else if (name == AllBeacons)
        all_top += entries;
    else
        return;
    ShowCurrent();
}

int ListScreens::EntryAtRow(int row) const {
    std::string_view const name = m_run.screen_name;
    // With a top of 16, row 8 gives entry 16 + 8 - 6 = 18. Rows above the first entry, past the
    // end of the table or beyond the page give -1.
    auto within = [row](int top, int first_row, int first, int last) {
        int const i = first + row - first_row;
        return row >= first_row && i >= first && i <= std::min(last, top + ListPage) ? i : -1;
    };
    if (name == Latest || name == Digipeaters)
        return within(latest_top, FirstEntryRow, latest_top, m_tables.latest_count);
    if (name == Heard) {
        bool const from_top = latest_top == 0;
        return within(latest_top, FirstEntryRow + (from_top ? 3 : 2), from_top ? 1 : latest_top,
                      m_tables.latest_count);
    }
    if (name == Positions) return within(positions_top, FirstEntryRow, positions_top, m_tables.station_count);
    if (name == AllBeacons) {
        int const i = within(all_top, FirstEntryRow, all_top, m_tables.beacon_count);
        return i == 0 ? -1 : i;   // the log's lines count from 1
    }
    return -1;
}

void ListScreens::TakeLine() {
    if (!hooks.cursor_row) return;
    int const i = EntryAtRow(hooks.cursor_row());
    // A cursor row of 0, meaning none, also ends here, since it lies above the first entry row.
    if (i < 0) return;
    if (m_run.screen_name == Positions)
        m_tables.station_index = i;
    else if (m_run.screen_name != AllBeacons)
        m_tables.latest_index = i;
}

}  // namespace station::lists
