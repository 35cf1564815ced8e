#pragma once

#include "station/cursor/cursor.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

class MapParts;
struct DecodeParts;
struct ListParts;

// The map cursor of the running station, over the map screen's view and projection,
// the hooking of stations with it and the commands on a hooked station.
struct CursorParts {
    CursorParts(station::core::Station& station, MapParts& map, DecodeParts& data, ListParts& lists);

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
void ConnectCursor(station::core::Station& station, station::core::Commands& commands, MapParts& map,
                   ListParts& lists, CursorParts& parts);

}  // namespace vorn
