#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "formats/lines.h"
#include "formats/map_list.h"
#include "platform/files.h"
#include "platform/screen.h"

namespace editor {

// The editor's view of a map list (command M). The list is read once and kept, for
// later views and for the display of all maps' borders.

constexpr int KeptListEntries = 300;
// From this many active entries on, the station's table of 170 cannot take them all
// once its own warning limit is counted.
constexpr int TooManyActive = 149;
constexpr int RowsPerPage = 19;

struct KeptMapList {
    bool read = false;
    formats::MapListHeader header;
    int count = 0;                 // entries in the table, suppressed ones too
    int active = 0;                // entries not suppressed
    std::array<formats::MapListEntry, KeptListEntries + 1> entries;   // 1 to count
};

// What the view needs of the editor.
struct ListViewIo {
    platform::Screen& screen;
    platform::Home const& home;
    // The editor's prompt row: shows the question and returns the answer.
    std::function<std::string(std::string_view question)> ask;
    // Waits for Enter; must give up when the run is over.
    std::function<void()> wait_enter;
};

constexpr std::string_view ListFilePrompt = "FileSpec for MAPLIST.vrn if not \\VORN\\MAPLIST.VRN";
constexpr std::string_view DefaultListFile = "\\vorn\\Maplist.vrn";

// Reads a whole list into the kept table while lines remain and the table has room.
void ReadKeptMapList(formats::LineSource& in, KeptMapList& list);
// Command M: asks for the list file and reads it the first time, warns when too many
// maps are active, then shows the table a page at a time. False when the file could
// not be opened (the command ends; the list stays unread).
bool ShowMapList(ListViewIo& io, KeptMapList& list);
// One row of the table: name, latitude and longitude cut to two decimals, range,
// comment.
std::string MapListRow(formats::MapListEntry const& entry);

}  // namespace editor
