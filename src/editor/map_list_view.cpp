/*
 * Reads the list of maps into a table once and shows it a page at a time. ShowMapList asks for the
 * file on the first call, has ReadKeptMapList fill the caller's KeptMapList, and turns each kept
 * entry into a line with MapListRow. The table's read flag, set once a read is complete, sends
 * later calls straight to the display. Questions and waits go through the caller's ListViewIo.
 */
#include "editor/map_list_view.h"

#include <cmath>
#include <memory>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "platform/errors.h"

namespace editor {

namespace {

constexpr std::string_view Heading = "MAPS in MAPLIST.map (*MAPS are suppressed)     [For now, use EDITOR to modify]";
constexpr std::string_view Columns = "MAP NAME      LATcen LONcen  RANGE COmments";
constexpr std::string_view Dashes = "------------  ------ ------- ----- -------------------------------------------";
constexpr std::string_view HitReturn = "HIT RETURN to continue";
constexpr int FirstEntryRow = 5;
constexpr int CommentWidth = 43;

void heading(platform::Screen& screen) {
    screen.Clear();
    screen.Print(1, 1, Heading);
    screen.Print(3, 1, Columns);
    screen.Print(4, 1, Dashes);
}

// INT(value * 100) / 100 in single precision, as the table shows it.
float two_decimals(float value) { return std::floor(value * 100.0f) / 100.0f; }

// Writes text at a 1-based column, or just after what is there when that already
// reaches beyond the column, so that a wide number never runs into the next.
void put_at(std::string& row, size_t col, std::string_view text) {
    // Column 14 is index 13: after a 12-character name one blank is filled in, while a row already
    // 15 characters long makes the text start at index 15.
    size_t const start = std::max(col - 1, row.size());
    if (row.size() < start + text.size()) row.resize(start + text.size(), ' ');
    row.replace(start, text.size(), text);
}

void too_many_warning(ListViewIo& io) {
    platform::Screen& screen = io.screen;
    screen.Clear();
    screen.Print(2, 5, "WARNING: Too many ACTIVE MAPS (more than" + common::PrintForm(150) +
                           ") in MAPLIST.map file for VORN");
    screen.Print(4, 10, "Use EDITOR to suppress mapnames with an (*) that you don't need.");
    screen.Print(8, 1, HitReturn);
    io.wait_enter();
}

}  // namespace

// Entries take slots 1 to 300 and slot 0 stays unused, so the count is also the index of the last
// entry. The room test stands before Next, so a full table takes no further line. A header without
// has_begin gives an empty list that still counts as read.
void ReadKeptMapList(formats::LineSource& in, KeptMapList& list) {
    list.header = formats::ReadMapListHead(in);
    list.count = list.active = 0;
    std::string line;
    while (list.header.has_begin && list.count < KeptListEntries && in.Next(line)) {
        list.entries[++list.count] = formats::ParseMapListEntry(line);
        if (!list.entries[list.count].Suppressed()) ++list.active;
    }
    list.read = true;
}

std::string MapListRow(formats::MapListEntry const& entry) {
    std::string row(entry.name.Text());
    put_at(row, 14, common::PrintForm(two_decimals(entry.lat_deg)));
    put_at(row, 21, common::PrintForm(two_decimals(entry.lon_deg)));
    put_at(row, 29, common::PrintForm(entry.range_miles));
    std::string_view comment = entry.comment;
    // For an all-blank comment the search returns npos, and the minimum then removes exactly the
    // whole comment.
    comment.remove_prefix(std::min(comment.find_first_not_of(' '), comment.size()));
    put_at(row, 36, comment.substr(0, CommentWidth));
    return std::string(common::TrimRight(row.substr(0, platform::Screen::Columns)));
}

bool ShowMapList(ListViewIo& io, KeptMapList& list) {
    platform::Screen& screen = io.screen;
    if (!list.read) {
        std::string file = io.ask(ListFilePrompt);
        if (file.empty()) file = DefaultListFile;
        std::unique_ptr<formats::FileLines> in;
        try {
            in = std::make_unique<formats::FileLines>(io.home.Resolve(file));
        } catch (platform::RunError const&) {
            // list.read is still false here, so the next call asks for a file again.
            return false;
        }
        ReadKeptMapList(*in, list);
        if (list.active >= TooManyActive) too_many_warning(io);
    }

    int const bottom = screen.TextRows();
    heading(screen);
    int row = FirstEntryRow;
    for (int k = 1; k <= list.count; ++k) {
        // The break comes before entries 19, 38 and so on: the first page holds up to 18 entries
        // and later ones up to 19, in rows 5 to 23.
        if (k % RowsPerPage == 0) {
            screen.Print(bottom, 1, HitReturn);
            io.wait_enter();
            heading(screen);
            row = FirstEntryRow;
        }
        screen.Print(row++, 1, MapListRow(list.entries[k]));
    }
    screen.Print(bottom, 1, "LIST COMPLETE. CONTINUE WITH NEXT ZORLIN COMMAND...");
    return true;
}

}  // namespace editor
