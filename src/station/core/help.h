#pragma once

#include <array>
#include <string>
#include <string_view>

#include "station/core/commands.h"
#include "station/settings/settings.h"

namespace station::core {

class Console;
class Station;

// ---------------------------------------------------------------- the text pager

// Kinds of ShowFile: where the named file is looked for.
constexpr int SystemFile = 0;          // "SYSTEM\"
constexpr int ReadmeFile = 1;          // "README\" (any kind but these two)
constexpr int NamedFile = 99;          // the name as typed

constexpr std::string_view UnprotoFile = "UNPROTO.sys";
constexpr std::string_view WideFile = "WIDE.sys";
constexpr std::string_view HelpNewFile = "HELPNEW.sys";
constexpr std::string_view SummaryFile = "SUMMARY.sys";

constexpr std::string_view PagerFooter =
    " F1(HELP)-FILES:   Use Down arrow key and PgDN to scroll.  Q to QUIT.          ";
constexpr int PageLines = 23;
constexpr double PagerTimeout_s = 75;

// The DOS name ShowFile opens: ".TXT" added when the last four characters hold no
// ".", and the directory of the kind in front.
std::string HelpFileName(std::string_view name, int kind);

// Shows the file of the current file name (the trace's), page by page: PgDn, Enter
// or Space a new page, Down one more line, Q leaves; 75 s without a key leave too. The
// last page stays on the screen. A missing file is reported as "-NotFound" over an
// empty page.
void ShowFile(Station& station, int kind);
// The same after making name the current file name.
void ShowFile(Station& station, std::string_view name, int kind);

// ---------------------------------------------------------------- the HELPs menu

constexpr std::string_view HelpsMenuText = "HELPs:  Digi, Files, Help, Logo, NEW, On-screen, Symbols";
constexpr std::string_view SimplifiedHelpTitle = " SIMPLIFIED HELP FOR NEW USERS ";
constexpr std::string_view HitAnyKey = " Hit any key to continue...";
constexpr std::string_view FilenameQuestion = "Enter filename (or END)";
constexpr double SimplifiedHelpWait_s = 20;

// F1 and "?".
void HelpsMenu(Station& station, Commands& commands);
// HELPs F: the README directory, then the file asked for.
void DocumentationList(Station& station);
// HELPs N: HELPNEW.sys framed as the new users' page, then SUMMARY.sys.
void SimplifiedHelp(Station& station);

// ---------------------------------------------------------------- the command summary

constexpr int SummaryFirstRow = 3;
constexpr int SummaryRows = 21;                // rows 3 to 23

// Rows 3 to 23 of the command summary for these settings, with the DX-cluster entries
// in DX-cluster mode.
std::array<std::string, SummaryRows> CommandSummaryRows(Settings const& settings);
// HELPs H: the one-page summary of the keys.
void CommandSummary(Station& station);
// The free memory figures shown at the top right of the summary.
std::string MemoryText();

// ---------------------------------------------------------------- on-screen help

constexpr int OnScreenHelpEntries = 36;
constexpr int OnScreenHelpWidth = 16;
// Scrolled beside the map with the arrow keys; each entry is OnScreenHelpWidth wide
// when shown.
constexpr std::array<std::string_view, OnScreenHelpEntries> OnScreenHelp = {
    " ON SCREEN HELP", "  use up/down  ", " arrows to see ", " A ALL BCNS/DX ", " B BULLETINS ",
    " C CONTROLS   ",  " D DIGI's/DXmsg", " E Erase MsgsTO", " F FILES Menu ",  " G Goto me/trak",
    " H Heard log  ",  " I INPUT MENU",   " J Just 1 type",  " K Kill MsgsFM",  " L LATEST list",
    " M MAP Menu",     " N Next WX stn",  " O OPS Menu   ",  " P POSITIONS  ",  " Q Quit   ",
    " R Read Mail  ",  " S Send Traffic", " T Traffic list", " U Unproto Via",  " V VIEW packets",
    " W WX Menu    ",  " X XMT now",      " @B Alter BText", " @S Alter SETUP", " @T TELEMETRY  ",
    "TAB shows setup", " F1 Help menu",   " F9 map all stn", "HOME map to cur", "END map to cfig",
    "+- selects next",
};
// One entry padded to its width.
std::string OnScreenHelpEntry(int index);
// The help box under the title: all entries in four columns from first_row.
void DrawHelpBox(Console& console, int first_row);

}  // namespace station::core
