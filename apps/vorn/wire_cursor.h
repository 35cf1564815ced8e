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

// The map cursor of the running station, over the map screen's view and projection.
struct CursorParts {
    CursorParts(station::core::Station& station, MapParts& map);

    station::cursor::MapCursor cursor;
};

// Fills the map drawing's cursor hook, the cursor keys (arrows, keypad 4 6 8 2, Esc),
// the idle cursor redraw, the on-screen help of HELPs O and the mouse on the map: the
// pointer moves the cursor and a left click hooks.
void ConnectCursor(station::core::Station& station, station::core::Commands& commands, MapParts& map,
                   CursorParts& parts);

}  // namespace vorn
