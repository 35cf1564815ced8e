/*
 * Carries out the keys of the MAP menu, either by changing the selection, the lock or the drawing
 * state, or by handing the key to the host. The commands that can end the program return their own
 * outcome; the others fall through to Done.
 */
#include "station/map/map.h"

#include <utility>

#include "platform/keyboard.h"

namespace station::map {

namespace {

// Swapping rather than copying means that a second Alt returns to the first map.
void swap_choice(MapState& state, MapHost& host) {
    host.ShowAll();
    std::swap(state.selected, state.alternate);
}

void borders(MapHost& host, bool hierarchy) {
    DrawState& draw = host.DrawingState();
    draw.border_display = true;
    draw.hierarchy = hierarchy;
    // A view range of 64 gives a detail range of 32. The hierarchy pass keeps the detail range it
    // finds.
    if (!hierarchy) draw.detail_range_miles = host.ViewState().range_miles / 2;
    host.BordersPass();
}

}  // namespace

MapOutcome MapCommand(std::string_view key, MapState& state, std::string& list_name, MapHost& host) {
    if (key.size() != 1) return MapOutcome::Done;
    switch (key[0]) {
        case 'A': return MapAlt(state, host);
        case 'B': borders(host, false); break;
        case 'C': return ChangeMapList(state, list_name, host);
        case 'F': host.FeaturesMenu(); break;
        case 'H': borders(host, true); break;
        case 'L': MapLock(state, host); break;
        case 'O': return MapOverlay(state, host);
        case 'P': host.PlotsMenu(); break;
        case 'S': host.SaveView(); break;
        case 'W': MapWhich(state, host); break;
        case 'U': host.MapKey(platform::ExtendedKey(platform::scan::PgUp)); break;
        case 'D': host.MapKey(platform::ExtendedKey(platform::scan::PgDn)); break;
        case 'G': host.MapKey(platform::ExtendedKey(platform::scan::Home)); break;
        default: break;
    }
    return MapOutcome::Done;
}

MapOutcome MapAlt(MapState& state, MapHost& host) {
    swap_choice(state, host);
    // Goes to ShowMap directly, because ChooseMap would select by coverage again and undo the
    // swap.
    return ShowMap(state, host);
}

MapOutcome MapOverlay(MapState& state, MapHost& host) {
    swap_choice(state, host);
    // Must be set before ShowMap, which runs the redraw that draws the second map.
    host.DrawingState().line_mode = LineMode::Overlay;
    return ShowMap(state, host);
}

void MapLock(MapState& state, MapHost& host) {
    if (state.lock == NoSlot) {
        // With no current slot there is no map to hold, so the key does nothing.
        if (state.current_slot == NoSlot) return;
        state.lock = state.current_slot;
        host.DrawLockBox(platform::White);
    } else {
        state.lock = NoSlot;
        host.DrawLockBox(platform::Black);
    }
}

void MapWhich(MapState const& state, MapHost& host) {
    int const slot = DrawnSlot(state);
    host.ShowDrawingName(slot == NoSlot ? std::string_view{} : common::TrimRight(state.slots[slot].name.Text()));
}

}  // namespace station::map
