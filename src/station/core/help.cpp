#include "station/core/help.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <optional>

#include "common/fixed_record.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "station/core/first_setup.h"
#include "station/core/station.h"

namespace station::core {

namespace {

using platform::Screen;

constexpr int Columns = Screen::Columns;
constexpr int TabWidth = 8;
constexpr int FooterColour = platform::LightCyan;

constexpr char const* SummaryText[SummaryRows] = {
    " DISPLAY SCREENS:    OTHER COMMANDS:       TAB - Shows CONTROLS and SETUP",
    " A - ALL BCNS        G - Goto TRACK        F1  - HELP menu (or ?)",
    " B - BULLETINS       J - Just one symbol   F3/4- More or fewer map labels",
    " D - Digi's used     N - Next WX stn       ",
    " H - HEARD log       Q - Quit              F7  - Toggle VGA/EGA mode",
    " L - LATEST Bcns     U - Unproto via digi  F8  - Force instant HSP/GPS fix",
    " P - POSITIONS       X - XMT packets       F9  - Center map on all stations",
    " V - VIEW Packets    Y - Yaxis to 3D       F10 - Doz mode for WINDOZ",
    " MAJOR MENUS:        MSG TRAFFIC CMDS:     ALTERNATE KEYS:      ",
    " C - CONTROLS        E - Erase TO          alt-A ALL DX call areas",
    " F - FILES           K - Kill FROM         alt-B Alter BEACON text",
    " I - INPUT POS/DF    S - Send              alt-S SETUP and CONFIG save",
    " M - MAP FUNCTIONS   R - READ Messages     alt-T TELEMETRY PAGE",
    " O - OPERATIONS      T - Traffic    ",
    " W - WEATHER CMDS    F2- Reply             For DX Cluster, use alt-S-MODES-DX",
    " SpaceBar # or * - Display MAP (#/* will display only OBJ's marked on P-List) ",
    " White Arrows    - Move cursor (shift moves 5 times faster)    ",
    " Home            - Home screen to cursor.   ESC - Escape cursor to center     ",
    " PgDn/Up  (ctrl) - ZOOM in/out (ctrl zooms by factor of 8)     ",
    " End (or 1,3...9)- Draw Map in Ur configFile or saved in keys 1,3,5,7 and 9 ",
    " ENTER or +/-,<> - Hook/Unhook. +/- cycles thru all objects. <> on-screen only.",
};
constexpr char const* MobileSpeedEntry = "F6  - Speed=0 for mobile";   // row 6, with a navigation receiver

// In DX-cluster mode three entries tell of the DX screens instead.
struct Override {
    int row;
    int col;
    char const* text;
};
constexpr Override DxOverrides[] = {
    {4, 2, "A - ALL DX spots"},
    {6, 2, "D - DX Message List"},
    {16, 44, "alt-F Filter DX spots"},
};

// The summary's column rules run through the blank cell before its second and third
// columns, from the header down to the last row of three columns.
constexpr int RuleCols[] = {21, 43};
constexpr int RuleLastRow = 17;

constexpr char const* DocumentationIntro[] = {
    "The following TXT files are available in the VORN\\README directory.  You may",
    "select any of these files to review and use the PageDOWN and the DOWN arrow",
    "keys to scan through the file.  Although you can scan forward at will, you",
    "cannot scan backward but one full page.",
};
constexpr int ListingWidth = 20;                 // four names to a row

// Pads a row of text to the screen width, cut at it.
std::string row_text(std::string_view text) { return Fit(text, Columns); }

// A boxed row cleared with its frame, as the menu line is.
void clear_boxed_row(Console& console, int row) {
    console.ClearRow(row);
    int const h = console.Screen().CellHeight();
    console.Screen().Box({0, (row - 1) * h}, {Screen::Width - 1, row * h - 1}, platform::Black);
}

// One line of a file as screen rows: tabs expanded, control characters shown as
// blanks, and a line longer than the screen carried on in the next rows.
std::vector<std::string> screen_rows(std::string_view line) {
    std::string text;
    for (char c : line) {
        if (c == '\t') {
            text.append(TabWidth - text.size() % TabWidth, ' ');
        } else {
            text += static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c;
        }
    }
    std::vector<std::string> rows;
    for (size_t at = 0; at < text.size(); at += Columns) rows.push_back(text.substr(at, Columns));
    if (rows.empty()) rows.emplace_back();
    return rows;
}

bool is_key(std::string const& key, int scan_code) { return key == platform::ExtendedKey(scan_code); }

// Help screens are drawn on page 0, so that the map kept on page 1 can be shown again.
void text_page(Station& station) {
    if (station.run.page_switching) station.machine.screen.SetPages(0, 0);
}

// A help page of its own: drawn on page 0 (the map kept on page 1 comes back with
// Space; without page switching the kept map is gone), under the name "HELP" because
// heard stations are drawn only on "MAP", and the status lines keep off it.
void help_page(Station& station, Commands& commands) {
    text_page(station);
    if (!station.run.page_switching) Perform(commands.map_stale);
    station.run.screen_name = "HELP";
    station.run.page_shown = true;
}

}  // namespace

// ---------------------------------------------------------------- the text pager

std::string HelpFileName(std::string_view name, int kind) {
    std::string file(name);
    std::string_view const tail = std::string_view(file).substr(file.size() > 4 ? file.size() - 4 : 0);
    if (tail.find('.') == std::string_view::npos) file += ".TXT";
    if (kind == SystemFile) return "SYSTEM\\" + file;
    if (kind == NamedFile) return file;
    return "README\\" + file;
}

void ShowFile(Station& station, std::string_view name, int kind) {
    station.trace.file_name = std::string(name);
    ShowFile(station, kind);
}

void ShowFile(Station& station, int kind) {
    Console& console = station.console;
    platform::Screen& screen = console.Screen();
    platform::Clock& clock = console.Clock();
    std::string const name = HelpFileName(station.trace.file_name, kind);
    station.trace.file_name = name;

    std::optional<platform::LineReader> file;
    int failure = 0;
    try {
        file.emplace(station.machine.home.Resolve(name));
    } catch (platform::RunError const& e) {
        failure = static_cast<int>(e.Number());
    }

    text_page(station);
    screen.Clear();
    station.run.page_shown = true;
    console.Print(1, 1, "Loading " + name + "...");
    int const bottom = console.BottomRow();
    console.Print(bottom, 1, PagerFooter);
    console.BoxCells(bottom, bottom, 1, Columns, FooterColour);
    if (!file) {
        // The report goes over the empty page, where it can be seen.
        station.errors.Handle(failure);
        clear_boxed_row(console, bottom);
        return;
    }

    // The page scrolls as a terminal does: each line read pushes the oldest one out.
    std::deque<std::string> page;
    auto show = [&] {
        int row = 1;
        for (std::string const& text : page) console.Print(row++, 1, row_text(text));
    };
    int count = 0;
    double idle_since = clock.Uptime();
    for (;;) {
        bool at_end = false;
        bool const was_full = count >= PageLines;
        while (count < PageLines) {
            std::string line;
            if (!file->Next(line)) {
                at_end = true;
                break;
            }
            station.trace.procedure = "Last line read:" + line;
            for (std::string& text : screen_rows(line)) {
                page.push_back(std::move(text));
                if (page.size() > PageLines) page.pop_front();
                ++count;
            }
        }
        if (!was_full) show();   // only a page that moved is drawn again
        if (at_end) break;
        std::string const key = common::Upper(console.Keyboard().Inkey());
        if (!key.empty()) idle_since = clock.Uptime();
        if (is_key(key, platform::scan::PgDn) || key == "\r" || key == " ") {
            count = 0;
        } else if (is_key(key, platform::scan::Down)) {
            count = PageLines - 1;
        } else if (key == "Q") {
            break;
        }
        if (console.TimeIsUp() || clock.Uptime() - idle_since > PagerTimeout_s) break;
        clock.Tick();
    }
    clear_boxed_row(console, bottom);
}

// ---------------------------------------------------------------- the HELPs menu

void HelpsMenu(Station& station, Commands& commands) {
    std::string const key = station.console.MenuKey(HelpsMenuText);
    if (key == "D") {
        station.run.screen_name = "VIA";
        ShowFile(station, UnprotoFile, SystemFile);
        // The VIA screen shows the controls line under its text; nothing else is
        // drawn over the page after that.
        station.run.page_shown = false;
        station.RedrawStatusLine();
        station.run.page_shown = true;
    } else if (key == "F") {
        help_page(station, commands);
        DocumentationList(station);
    } else if (key == "H") {
        CommandSummary(station);
    } else if (key == "L") {
        help_page(station, commands);
        station.TitleScreen();
    } else if (key == "N") {
        SimplifiedHelp(station);
    } else if (key == "O") {
        Perform(commands.toggle_onscreen_help);
    } else if (key == "S") {
        Perform(commands.symbol_screen);
    }
}

void DocumentationList(Station& station) {
    Console& console = station.console;
    text_page(station);
    console.Screen().Clear();
    int row = 1;
    for (char const* line : DocumentationIntro) console.Print(row++, 1, line);
    ++row;
    constexpr char const* Pattern = "README\\*.*";
    station.trace.file_name = Pattern;
    if (!station.machine.home.IsDirectory("README")) {
        station.errors.Handle(static_cast<int>(platform::ErrorNumber::FileNotFound));
    } else {
        // As many names as fit above the prompt, four to a row.
        int const last_row = console.PromptRow() - 2;
        int col = 1;
        for (std::string const& name : station.machine.home.List(Pattern)) {
            if (row > last_row) break;
            console.Print(row, col, Fit(name, ListingWidth - 1));
            col += ListingWidth;
            if (col > Columns) {
                col = 1;
                ++row;
            }
        }
    }
    std::string const answer(common::Trim(console.AskLine(FilenameQuestion)));
    // An empty answer leaves as END does; it names no file.
    if (answer.empty() || answer == "END") return;
    ShowFile(station, answer, answer.front() == '\\' ? NamedFile : ReadmeFile);
}

void SimplifiedHelp(Station& station) {
    Console& console = station.console;
    platform::Screen& screen = console.Screen();
    ShowFile(station, HelpNewFile, SystemFile);
    int const h = screen.CellHeight();
    screen.FilledBox({0, 0}, {Screen::Width - 1, 3 * h - 1}, platform::Yellow);
    screen.Print(2, 3, SimplifiedHelpTitle, platform::Black, platform::Yellow);
    console.BoxCells(4, PageLines + 1, 1, Columns, platform::White);
    station.run.screen_name = "HELPNEW";
    screen.Print(25, 1, HitAnyKey);
    console.WaitKey(SimplifiedHelpWait_s);
    ShowFile(station, SummaryFile, SystemFile);
}

// ---------------------------------------------------------------- the command summary

std::array<std::string, SummaryRows> CommandSummaryRows(Settings const& settings) {
    std::array<std::string, SummaryRows> rows;
    for (int i = 0; i < SummaryRows; ++i) rows[i] = SummaryText[i];
    if (IsOn(settings.gps) || IsOn(settings.nmea_on_tnc_port)) rows[6 - SummaryFirstRow] += MobileSpeedEntry;
    if (IsOn(settings.dx_cluster)) {
        for (Override const& o : DxOverrides) {
            std::string& row = rows[o.row - SummaryFirstRow];
            std::string_view const text = o.text;
            size_t const at = static_cast<size_t>(o.col - 1);
            if (row.size() < at + text.size()) row.resize(at + text.size(), ' ');
            row.replace(at, text.size(), text);
        }
    }
    return rows;
}

std::string MemoryText() {
    struct mallinfo2 const heap = mallinfo2();
    long const page = sysconf(_SC_PAGESIZE);
    long const pages = sysconf(_SC_AVPHYS_PAGES);
    long long const free_kb = page > 0 && pages > 0 ? static_cast<long long>(page) * pages / 1024 : 0;
    return " Memory: " + std::to_string(heap.fordblks / 1024) + "K " + std::to_string(free_kb) + "K";
}

void CommandSummary(Station& station) {
    Console& console = station.console;
    platform::Screen& screen = console.Screen();
    int const h = screen.CellHeight();
    text_page(station);
    screen.Clear();
    screen.FilledBox({0, 0}, {Screen::Width - 1, h - 1}, platform::Yellow);
    station.run.screen_name = "HELP";
    screen.Print(1, 3, std::string(" HELP vr ") + VersionText, platform::Black, platform::Yellow);
    screen.Print(1, 52, MemoryText(), platform::Black, platform::Yellow);
    auto const rows = CommandSummaryRows(station.settings);
    for (int i = 0; i < SummaryRows; ++i) console.Print(SummaryFirstRow + i, 1, rows[i]);

    int const header_bottom = SummaryFirstRow * h - 1;
    screen.Line({0, header_bottom}, {Screen::Width - 1, header_bottom}, platform::White);
    for (int col : RuleCols) {
        int const x = (col - 1) * 8 + 4;
        screen.Line({x, (SummaryFirstRow - 1) * h}, {x, RuleLastRow * h - 1}, platform::White);
    }
    int const last_row = SummaryFirstRow + SummaryRows - 1;
    screen.Box({0, 0}, {Screen::Width - 1, last_row * h + 3}, platform::White);
}

// ---------------------------------------------------------------- on-screen help

std::string OnScreenHelpEntry(int index) {
    if (index < 0 || index >= OnScreenHelpEntries) return std::string(OnScreenHelpWidth, ' ');
    return Fit(OnScreenHelp[index], OnScreenHelpWidth);
}

void DrawHelpBox(Console& console, int first_row) {
    constexpr int PerColumn = OnScreenHelpEntries / 4;
    constexpr int FirstCol = 4;
    constexpr int ColumnStep = OnScreenHelpWidth + 3;
    for (int i = 0; i < OnScreenHelpEntries; ++i)
        console.Print(first_row + i % PerColumn, FirstCol + (i / PerColumn) * ColumnStep, OnScreenHelpEntry(i),
                      platform::LightCyan);
    console.BoxCells(first_row, first_row + PerColumn - 1, FirstCol - 1, FirstCol + 4 * ColumnStep - 3,
                     platform::LightCyan);
}

}  // namespace station::core
