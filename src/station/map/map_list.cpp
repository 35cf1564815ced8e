/*
 * Reads a map list file into the map table and moves the cursor to the list's default centre. Both
 * public readers go through read_list, whose result tells them whether the view was taken from the
 * list, kept, left alone because nothing was read, or whether the program is ending. ChangeMapList
 * then runs ChooseMap over the new table, so the map on the screen follows the new list. Slots are
 * not touched here: a map already loaded is found again by name if the new list names it too.
 */
#include "station/map/map.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/errors.h"
#include "station/map/map_text.h"

namespace station::map {

namespace {

constexpr std::string_view HomeHint =
    " Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here. ";
// A notice the classic screen cleared away at once; held long enough to be read.
constexpr double NoticeSeconds = 2;
constexpr double TooManySeconds = 4;

// ViewTaken means the view was unset and now holds the list's default; ViewKept means a view was
// already set, so the default is merely offered through the hint. NotRead leaves the table and the
// list's view as they were.
enum class ListRead { ViewTaken, ViewKept, NotRead, Ended };

// The centre 0, 0 stands for "no view yet". One zero coordinate alone still counts as a set view.
bool view_is_set(View const& view) { return view.centre_lat_deg != 0 || view.centre_lon_deg != 0; }

ListRead read_list(MapState& state, std::string& list_name, MapHost& host) {
    platform::Screen& screen = host.Screen();
    int const status = StatusRow(screen);
    // DOS drops the blanks that pad a short extension ("MAPLIST.AB ").
    std::string const dos_name(common::TrimRight(list_name));
    platform::Home const& home = host.Home();
    View& view = host.ViewState();

    // With a view set, the program can go on with the table it has, so just the name is put back
    // to the default; that default file is not opened in this call. Without a view there is
    // nothing to draw, and the program ends.
    if (!home.Exists(dos_name)) {
        if (view_is_set(view)) {
            ClearAndShow(screen, status / 2, 33, "FILE NOT FOUND");
            state.trouble = platform::ForMessage(home.Resolve(dos_name).string()) + ": map list not found";
            host.Pause(NoticeSeconds);
            list_name = formats::DefaultListName;
            return ListRead::NotRead;
        }
        ClearAndShow(screen, status / 2, 20, "Can't run without " + list_name + " file!");
        host.Report(platform::ForMessage(home.Resolve(dos_name).string()) + ": map list not found");
        host.EndProgram();
        return ListRead::Ended;
    }
    std::unique_ptr<formats::FileLines> in;
    try {
        in = std::make_unique<formats::FileLines>(home.Resolve(dos_name));
    } catch (platform::RunError const&) {
        ShowRow(screen, status, "Can't find MAPS or MAPS directory");
        state.trouble = platform::ForMessage(home.Resolve(dos_name).string()) + ": map list cannot be read";
        return ListRead::NotRead;
    }

    formats::MapListHeader const head = formats::ReadMapListHead(*in);
    state.list_view = {head.lat_deg, head.lon_deg, formats::PowerOfTwoRange(head.range_miles)};
    state.default_list = head.is_default;
    if (!head.symbol_table.empty()) host.SetSymbolTable(head.symbol_table);

    // Suppressed entries ("*" names) are dropped and take no index.
    int count = 0;
    std::string line;
    // A list without the begin line yields no entries. Reading stops once the table is full, so
    // later lines are not looked at.
    while (head.has_begin && count < MapTableSize && in->Next(line)) {
        formats::MapListEntry entry = formats::ParseMapListEntry(line);
        if (entry.Suppressed()) continue;
        entry.comment.clear();
        state.maps[++count] = std::move(entry);
    }
    // Blanks what a longer earlier list left behind, since entry_index clamps to the table size
    // and not to map_count.
    for (int i = count + 1; i <= MapTableSize; ++i) state.maps[i] = formats::MapListEntry{};
    state.map_count = count;
    in.reset();
    if (count == 0)
        state.trouble = platform::ForMessage(home.Resolve(dos_name).string()) +
                        (head.has_begin ? ": map list names no maps" : ": not a map list (no \"* BEGIN *\" line)");

    // The warning starts at 168 kept entries (168 + 1 = 169), shortly before the table is full at
    // 170.
    if (count + 1 >= MapTableSize - 1) {
        screen.Clear();
        screen.Print(static_cast<int>(std::lround(0.48 * status)), 25, "Too many MAPS in MAPLIST.map file");
        screen.Print(static_cast<int>(std::lround(0.56 * status)), 16,
                     "Remove mapnames for maps you dont need from the file.");
        host.Pause(TooManySeconds);
    }

    host.MoveCursor(state.list_view.lat_deg, state.list_view.lon_deg);
    ListRead result = ListRead::ViewKept;
    if (!view_is_set(view)) {
        SetView(view, state.list_view.lat_deg, state.list_view.lon_deg, state.list_view.range_miles);
        result = ListRead::ViewTaken;
    } else {
        ShowRow(screen, status, HomeHint);
        BoxRow(screen, status, platform::Yellow);
        SetView(view, view.centre_lat_deg, view.centre_lon_deg, view.range_miles);   // rounds the range
    }
    return result;
}

}  // namespace

MapOutcome ReadMapList(MapState& state, std::string& list_name, MapHost& host) {
    return read_list(state, list_name, host) == ListRead::Ended ? MapOutcome::Ended : MapOutcome::Done;
}

std::span<formats::MapListEntry const> MapEntries(MapState const& state) {
    // Skips the unused entry 0; a map_count of 0 gives an empty span.
    return {state.maps.data() + 1, static_cast<size_t>(state.map_count)};
}

MapOutcome ChangeMapList(MapState& state, std::string& list_name, MapHost& host) {
    std::string const answer = host.AskLine("Current MAPLIST is " + list_name + ".  Enter another extension");
    // An empty answer or one longer than three characters keeps the present name, and that list is
    // read again.
    if (!answer.empty() && answer.size() <= 3) {
        std::string extension = answer;
        // "AB" becomes "MAPLIST.AB " with a trailing blank; read_list trims it before it looks for
        // the file.
        extension.resize(3, ' ');
        list_name = "MAPLIST." + extension;
    }
    ListRead const read = read_list(state, list_name, host);
    if (read == ListRead::Ended) return MapOutcome::Ended;
    // Runs after NotRead as well: the redraw then uses the old table and replaces the notice left
    // on the screen.
    if (ChooseMap(state, host) == MapOutcome::Ended) return MapOutcome::Ended;
    // The redraw put the cursor back on the view centre and wrote the status row; the
    // hint offers the new list's default again, as it says.
    if (read == ListRead::ViewKept) {
        platform::Screen& screen = host.Screen();
        host.MoveCursor(state.list_view.lat_deg, state.list_view.lon_deg);
        ShowRow(screen, StatusRow(screen), HomeHint);
        BoxRow(screen, StatusRow(screen), platform::Yellow);
    }
    return MapOutcome::Done;
}

}  // namespace station::map
