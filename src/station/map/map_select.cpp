/*
 * Picks the map for the present view, brings it into one of the four slots and starts the redraw.
 * ChooseMap sets the selected entry, ShowMap looks for that entry's name in the slots and calls
 * LoadMap when it is absent, and the host's Redraw comes last. CountDraw feeds the use counts by
 * which pick_slot later chooses the slot to overwrite. The lock skips the selection in ChooseMap
 * and keeps its slot from being reused.
 */
#include "station/map/map.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/errors.h"
#include "station/map/map_text.h"
#include "station/map/projection.h"

namespace station::map {

namespace {

// Keeps an index inside the array, not inside the list: entries past map_count are blank but can
// be read.
int entry_index(int index) { return std::clamp(index, 1, MapTableSize); }

// A name without a drive, a root or a parent is looked for in MAPS.
bool in_maps_directory(std::string_view name) {
    bool const drive = name.size() >= 2 && name[1] == ':';
    return !drive && !name.starts_with('\\') && !name.starts_with("..");
}

// The first four loads fill the slots in turn; after that the least drawn slot is
// reused (the lowest number on a tie), never the locked one.
int pick_slot(MapState const& state) {
    // Slots from next_slot up have not been filled yet, so no counts need comparing.
    if (state.next_slot < SlotCount) return state.next_slot;
    int best = NoSlot;
    for (int i = 0; i < SlotCount; ++i) {
        if (i == state.lock) continue;
        // The strict comparison keeps the lower slot on a tie. One slot at most is locked, so a
        // candidate is always found.
        if (best == NoSlot || state.slots[i].use_count < state.slots[best].use_count) best = i;
    }
    return best;
}

std::string left_out_notice(std::string const& name, formats::SlotMap const& map) {
    if (map.points_left_out == 0 && map.labels_left_out == 0) return {};
    std::string text = " " + name + " is too big for a map slot:";
    if (map.points_left_out > 0) text.append(" ").append(std::to_string(map.points_left_out)).append(" points");
    if (map.points_left_out > 0 && map.labels_left_out > 0) text += " and";
    if (map.labels_left_out > 0) text.append(" ").append(std::to_string(map.labels_left_out)).append(" labels");
    return text + " left out ";
}

// Slot 0 gives ShowMap a valid index to go on with, if some map was loaded earlier.
bool load_failed(MapState& state) {
    state.current_slot = 0;
    state.last_load_failed = true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- selection

MapOutcome ChooseMap(MapState& state, MapHost& host) {
    host.MarkMapScreen();
    View const& view = host.ViewState();
    float const lat = view.centre_lat_deg;
    float const lon = view.centre_lon_deg;
    // Shortens a degree of longitude to its length at the view's latitude; 57.296 is degrees per
    // radian.
    float const k = std::cos(lat / 57.296f);
    if (state.lock == NoSlot) {
        // The last covering entry wins: a list ordered from the largest map to the
        // smallest gives the most detailed map that covers the whole view.
        state.selected = 1;
        for (int i = 1; i <= state.map_count; ++i) {
            formats::MapListEntry const& entry = state.maps[i];
            // Distance to the map's centre plus the view's range must stay below the map's range,
            // on both axes. At latitude 60, k is about 0.5, so 2 degrees of longitude make 60
            // miles; with a view range of 64 the sum is 124, which a map of range 128 covers and
            // one of 64 does not.
            if (std::fabs(lon - entry.lon_deg) * 60 * k + view.range_miles < entry.range_miles &&
                std::fabs(lat - entry.lat_deg) * 60 + view.range_miles < entry.range_miles) {
                // If entries 2 and 5 cover the view, this ends with alternate 2 and selected 5.
                // When nothing covers it, entry 1 is selected and the earlier alternate stays.
                state.alternate = state.selected;
                state.selected = i;
            }
        }
    }
    return ShowMap(state, host);
}

MapOutcome ShowMap(MapState& state, MapHost& host) {
    platform::Screen& screen = host.Screen();
    View& view = host.ViewState();
    DrawState& draw = host.DrawingState();
    state.selected = entry_index(state.selected);
    state.alternate = entry_index(state.alternate);
    MapName const& wanted = state.maps[state.selected].name;

    int const remembered = state.current_slot;
    state.current_slot = NoSlot;
    for (int i = 0; i < SlotCount; ++i)
        if (state.slots[i].filled && state.slots[i].name == wanted) state.current_slot = i;
    // Another map starts with its detail range at the view's range, unless borders are on display.
    // A map still to be loaded counts as another one, since current_slot is NoSlot here.
    if (state.current_slot != remembered && !draw.border_display) draw.detail_range_miles = view.range_miles;

    // LoadMap runs only when no slot matched. It sets current_slot whether it succeeds or fails,
    // and the slot lookups below depend on that.
    state.fresh_load = state.current_slot == NoSlot && LoadMap(state, host);
    // Comes before the first use of a slot: after a failed first load, slot 0 is current but holds
    // no map.
    if (!state.ever_loaded) {
        ClearAndShow(screen, StatusRow(screen) / 2, 5,
                     "Can't find MAPS!  Did you use PKUNZIP -d when you installed VORN???");
        host.Report(state.trouble.empty() ? std::string("no map could be loaded") : state.trouble);
        host.EndProgram();
        return MapOutcome::Ended;
    }

    view.range_miles = ClampRange(view.range_miles, state.slots[state.current_slot].map.scale_ppd);
    if (view.range_miles > draw.detail_range_miles && !view.perspective) draw.detail_range_miles = view.range_miles;

    host.Redraw();
    // Printed after the redraw so that the picture does not cover it, and just once per load.
    MapSlot const& slot = state.slots[state.current_slot];
    if (state.fresh_load && !slot.notice.empty()) screen.Print(2, 1, slot.notice, platform::Yellow);
    return MapOutcome::Done;
}

bool LoadMap(MapState& state, MapHost& host) {
    platform::Screen& screen = host.Screen();
    int const status = StatusRow(screen);
    formats::MapListEntry const& entry = state.maps[entry_index(state.selected)];
    std::string const name(common::TrimRight(entry.name.Text()));
    ShowRow(screen, status, "   ******   LOADING  NEW  MAP  (" + name + ")  INTO  ON-LINE  MEMORY   ******   ");
    BoxRow(screen, status, platform::LightRed);

    // A plain name such as "TEXAS" becomes "MAPS\TEXAS"; "C:\TEXAS" is used as it stands.
    std::string const dos_name = in_maps_directory(name) ? "MAPS\\" + name : name;
    std::filesystem::path const path = host.Home().Resolve(dos_name);
    std::error_code ec;
    if (!std::filesystem::is_directory(path.parent_path(), ec)) {
        ShowRow(screen, status, "Maps or MAPS directory not found!");
        if (!name.empty()) state.trouble = platform::ForMessage(path.parent_path().string()) + ": map folder not found";
        return load_failed(state);
    }
    std::unique_ptr<formats::FileLines> in;
    try {
        in = std::make_unique<formats::FileLines>(path);
    } catch (platform::RunError const&) {
        host.Pause(1);   // the loading line stays as the only sign
        if (!name.empty()) state.trouble = platform::ForMessage(path.string()) + ": map cannot be read";
        return load_failed(state);
    }

    // The slot is picked after the file has opened, so a failed open does not cost a loaded map.
    int const slot = pick_slot(state);
    MapSlot& target = state.slots[slot];
    // The vertical factor goes into the stored points, so a slot's contents fit the screen height
    // they were read for.
    formats::ReadSlotMap(*in, VerticalFactor(screen), target.map);
    // The untrimmed list name is kept because ShowMap compares it with table entries as they are.
    target.name = entry.name;
    target.filled = true;
    target.notice = left_out_notice(name, target.map);

    state.current_slot = slot;
    state.ever_loaded = true;
    state.last_load_failed = false;
    if (state.next_slot < SlotCount) {
        ++state.next_slot;
    } else {
        // Once the slots have been filled in turn, each load levels the counts, so the next choice
        // rests on draws since this load. The new map starts level with the others.
        for (MapSlot& s : state.slots) s.use_count = 1;
    }
    return true;
}

float VerticalFactor(platform::Screen const& screen) {
    return screen.Height() == platform::Screen::MaxHeight ? Geometry350.vf : Geometry200.vf;
}

int DrawnSlot(MapState const& state) { return state.lock != NoSlot ? state.lock : state.current_slot; }

void CountDraw(MapState& state) {
    int const slot = DrawnSlot(state);
    if (slot != NoSlot) ++state.slots[slot].use_count;
}

}  // namespace station::map
