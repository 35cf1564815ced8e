#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "formats/map_file.h"
#include "formats/map_list.h"
#include "station/map/map_host.h"
#include "station/settings/settings.h"

namespace station::map {

// The station's maps: the map list read into a table, four slots holding loaded maps,
// and the choice of the most detailed map that covers the view before every redraw.

constexpr int MapTableSize = 170;
constexpr int SlotCount = 4;
constexpr int NoSlot = -1;

using MapName = common::FixedRecord<formats::MapNameWidth>;

struct MapSlot {
    formats::SlotMap map;
    MapName name;              // the list entry that filled it
    bool filled = false;
    int use_count = 0;         // raised each time the slot's map is drawn
    std::string notice;        // what the file held beyond the slot's tables; empty when it all fit
};

// The map table, the slots and the selection; made once at start-up (it holds the
// four slots' tables).
struct MapState {
    int map_count = 0;
    // Entries 1 to map_count in file order, suppressed ones left out; entry 0 unused.
    // The station keeps name, centre and range; comments stay empty.
    std::array<formats::MapListEntry, MapTableSize + 1> maps;
    SavedView list_view;             // lines 1 to 3 of the list, range a power of two; saved view 1
    bool default_list = false;       // the list carries the distributed-default mark

    int selected = 1;                // entry to draw
    int alternate = 1;               // the next larger map that also covered the view
    int current_slot = NoSlot;
    int lock = NoSlot;               // while set, this slot is drawn whatever the view
    int next_slot = 0;               // the slot the next load fills; past 3 the least drawn goes
    std::array<MapSlot, SlotCount> slots;
    bool ever_loaded = false;        // a map file has been opened
    bool last_load_failed = false;   // the replay shows "MAP not FOUND!" meanwhile
    bool fresh_load = false;         // the last ShowMap filled the current slot
    std::string trouble;             // the last file that could not be used, and why
};

enum class MapOutcome {
    Done,
    Ended,   // a fatal notice is on the screen and the host was told to end the program
};

// ---------------------------------------------------------------- the map list

// Reads the list named list_name (in the home's root) into the map table and the list
// default view. A missing list falls back to "MAPLIST.USA" when a view is set and ends
// the program when none is.
MapOutcome ReadMapList(MapState& state, std::string& list_name, MapHost& host);
// MAP menu Chng: asks for another extension, reads that list and redraws.
MapOutcome ChangeMapList(MapState& state, std::string& list_name, MapHost& host);
// Entries 1 to map_count, for the border drawing.
std::span<formats::MapListEntry const> MapEntries(MapState const& state);

// ---------------------------------------------------------------- selection

// Selects the most detailed listed map that covers the view (unless locked) and shows it.
MapOutcome ChooseMap(MapState& state, MapHost& host);
// Finds the selected map in a slot or loads it, clamps the range and redraws.
MapOutcome ShowMap(MapState& state, MapHost& host);
// Loads the selected entry's file into the slot the rules pick. False when the file
// could not be opened: the slots keep what they held and slot 0 becomes current.
bool LoadMap(MapState& state, MapHost& host);
// The slot the picture is drawn from: the locked one while locked.
int DrawnSlot(MapState const& state);
// The redraw drew the map of the drawn slot.
void CountDraw(MapState& state);
// 1 on the 350-line screen, 200/350 on 200-line screens.
float VerticalFactor(platform::Screen const& screen);

// ---------------------------------------------------------------- MAP menu

constexpr std::string_view MapMenuText =
    "MAPcmds: Alt Brdrs Chng Featurs Hrchry Lock Ovrlay Plots Save Which U/D/G";
// One key of the MAP menu, in upper case; any other key leaves the menu.
MapOutcome MapCommand(std::string_view key, MapState& state, std::string& list_name, MapHost& host);
// A: the other covering map. O: the other map drawn over the present picture.
MapOutcome MapAlt(MapState& state, MapHost& host);
MapOutcome MapOverlay(MapState& state, MapHost& host);
// L: locks the map in the current slot, or unlocks.
void MapLock(MapState& state, MapHost& host);
// W: the name of the map being drawn.
void MapWhich(MapState const& state, MapHost& host);

}  // namespace station::map
