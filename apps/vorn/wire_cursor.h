#pragma once

#include "station/cursor/cursor.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

class MapSubsystem;
struct DecodeSubsystem;
struct ListSubsystem;

// The map cursor of the running station, over the map screen's view and projection,
// the hooking of stations with it and the commands on a hooked station.
struct CursorSubsystem {
    CursorSubsystem(station::core::Station& station, MapSubsystem& map, DecodeSubsystem& data, ListSubsystem& lists);

    station::cursor::MapCursor cursor;
    station::cursor::Hooking hooking;
    station::cursor::HookedCommands commands;
};

// Fills the map drawing's cursor and hooked-station hooks, the cursor keys (arrows,
// keypad 4 6 8 2, Esc), the idle cursor redraw, the on-screen help of HELPs O, the
// hooking keys (+ - < > , . and Enter), the hooked-station commands (D, K, A, G,
// Enter on the lists), OPERATIONS Find, the list screens' cursor row, the table's
// moves of the hooked station, and the mouse on the map: the pointer moves the
// cursor and a left click hooks.
void ConnectCursor(station::core::Station& station, station::core::Commands& commands, MapSubsystem& map,
                   ListSubsystem& lists, CursorSubsystem& subsystem);

}  // namespace vorn
