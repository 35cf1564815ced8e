/*
 * Paints the introduction and the help screen from constant tables of text. Both functions clear
 * the screen, print a coloured title with the version, work down the rows and end with a line on
 * what to press next. They neither wait for a key nor record which screen is showing; that is left
 * to the caller. The help runs past row 25, so a mode with more text rows must be set beforehand.
 */
#include "editor/screens.h"

#include <string>

#include "editor/state.h"

namespace editor {

namespace {

constexpr std::string_view IntroLines[] = {
    "",
    "  ZORLIN builds and edits the vector maps that VORN draws behind its stations.",
    "",
    "  New in this version: maps of up to 18000 points, 1900 features and 398 labels;",
    "  saving in the ASCII or the COMPRESSED form; trimming, joining and thinning of",
    "  lines; the borders of every map of the map list shown around the one edited.",
    "",
    "  A map can be built in several ways:",
    "    - free-hand, moving the cursor and adding points with ALT-A;",
    "    - from the USGS 1:2,000,000 CD-ROM line data (U and ALT-U);",
    "    - with a digitizer tablet over a paper map (ALT-O);",
    "    - by drawing over a GPS track history replayed from VORN (ALT-G);",
    "    - by converting another map's origin and scale (F2);",
    "    - by importing features from other maps (ALT-I).",
    "",
    "  Every map is measured in pixels right of and down from its origin, the",
    "  upper-left corner, at the scale chosen in pixels per degree.",
    "",
    "  FOR MORE DETAILS, BE SURE TO READ THE ZORLIN.TXT file!!!",
};

// Four columns of 20 characters under each heading row.
struct Block {
    // The columns start at 1, 21, 41 and 61, so an entry longer than 20 characters would be partly
    // overwritten by its right-hand neighbour.
    std::string_view headings[4];
    std::string_view rows[11][4];
};

// A block with fewer than 11 lines is filled up with empty rows, which ShowHelp passes over; the
// second block uses 7 of its 11.
constexpr Block Blocks[] = {
    {{"OPERATIONS", "MAP FUNCTIONS", "POINT FUNCTIONS", "LABEL COMMANDS"},
     {{"^S Save map", "@C Centre=cursor", "+/- Next/prev pt", "@L Add label"},
      {"^L Load new map", "@R Set map range", "N/P Next/prev ftr", "K  Kill label"},
      {"Q  Quit", "@T Trim to border", "G  Go to point", "L  Labels on/off"},
      {"M  Map list", "@I Import features", "R  Reset to start", "S  Show all labels"},
      {"D  Map directory", "^O Overlay a map", "F  Find point", ""},
      {"@Q Quiet", "@J Join lines", "^F Find another", ""},
      {"^R Redraw on/off", "T  Test scruncher", "@A Add point", ""},
      {"^A Auto-centre", "@S Scrunch file", "@D Delete point", ""},
      {"", "F2 Convert scale", "@M Move point", ""},
      {"", "B  PPD box", "@N New feature", ""},
      {"", "C  Clear singles", "@K Kill feature", ""}}},
    {{"DISPLAY COMMANDS", "POINTER MOVEMENTS", "USGS CD ROM CMDS", "DIGITIZER/MOUSE"},
     {{"SPACE Draw map", "Arrows  4 pixels", "U  USGS overlay", "@O Open digitizer"},
      {"H  Help screens", "Shift-arrows 20", "@U USGS load", "@B Begin new line"},
      {"PgUp/PgDn Range", "Home Centre cursor", "", "F9 Serial mouse"},
      {"^PgUp/^PgDn x8", "Shift-Home Origin", "", "F1 Click moves only"},
      {"O  Other maps", "End  Map centre", "", ""},
      {"@G GPS track", "", "", ""},
      {"^C Feature colour", "", "", ""},
      {}, {}, {}, {}}},
};

constexpr std::string_view Notes[] = {
    "F1: the next digitizer click only moves the cursor.  F2: convert origin, scale.",
    "Shifted F3/F4: COMPRESSED or ASCII save.    F5: slow track overlay on/off.",
    "Shifted F8: reference marker at the cursor. F9: initialise a serial mouse.",
    "F3 F4 F6 F7 F8 F10 Shift-F1 Shift-F2 begin preset lines (digitizer open).",
};

}  // namespace

void ShowIntro(platform::Screen& screen, std::string_view closing) {
    screen.Clear();
    std::string title = " ZORLIN  Ver ";
    title += Version;
    title += " ";
    screen.Print(2, 30, title, platform::Yellow, platform::Blue);
    int row = 4;
    for (std::string_view line : IntroLines) screen.Print(row++, 1, line, platform::LightGrey);
    // The 19 lines take rows 4 to 22, which leaves row at 23 and puts the closing line in row 25.
    screen.Print(row + 2, 1, closing, platform::White);
}

void ShowHelp(platform::Screen& screen) {
    screen.Clear();
    std::string title = " ZORLIN HELP SCREEN Ver ";
    title += Version;
    title += " ";
    int const width = static_cast<int>(title.size());
    // Centres the title: with 80 columns and 30 characters, col is 50 / 2 + 1 = 26 and the title
    // fills columns 26 to 55.
    int const col = (platform::Screen::Columns - width) / 2 + 1;
    screen.Print(2, col, title, platform::Yellow, platform::Blue);
    // Text columns count from 1 and are 8 pixels wide, so the frame stands 4 pixels outside the
    // title on either side. For columns 26 to 55 it runs from x = 196 to x = 443.
    int const x0 = (col - 1) * 8 - 4, x1 = (col - 1 + width) * 8 + 3;
    screen.Box({x0, 4}, {x1, 3 * 8 + 3}, platform::Yellow);
    screen.Print(4, 2, "Keys work on the map screen; @ means Alt and ^ means Ctrl.  Prompts appear");
    screen.Print(5, 2, "above the bottom two rows; ENTER answers, ESC clears the answer.  Points are");
    screen.Print(6, 2, "added after the current point (white circle) at the cursor (yellow circle).");
    int row = 8;
    for (Block const& b : Blocks) {
        for (int c = 0; c < 4; ++c) screen.Print(row, 1 + c * 20, b.headings[c], platform::LightCyan);
        ++row;
        for (auto const& r : b.rows) {
            // An empty row takes no screen line, because row advances only after a printed one.
            // The first block therefore ends in row 19, and the second, with its headings in row
            // 21, ends in row 28.
            if (r[0].empty() && r[1].empty() && r[2].empty() && r[3].empty()) continue;
            for (int c = 0; c < 4; ++c) screen.Print(row, 1 + c * 20, r[c]);
            ++row;
        }
        ++row;
    }
    for (std::string_view note : Notes) screen.Print(row++, 1, note, platform::LightGrey);
    // The four notes stand in rows 30 to 33, so the closing line comes in row 35.
    screen.Print(row + 1, 1, HelpClosing, platform::White);
}

}  // namespace editor
