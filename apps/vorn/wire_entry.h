#pragma once

#include "station/entry/entry.h"
#include "station/symbols/symbol_menus.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core
namespace station::transmit {
struct TransmitParts;
}

namespace vorn {

struct DecodeParts;
class MapParts;
struct ListParts;
struct CursorParts;
struct DfParts;
struct NavigationParts;

// The object and position entry and the SHOW JUST filter, made once for the run.
struct EntryParts {
    EntryParts(station::core::Station& station, DecodeParts& data);
    station::entry::Entry entry;
};

// Fills INPUTS A, M, S and U, Insert with a station hooked, the P-List's Edit, the J
// key with the map's SHOW JUST notice and the POSITS list's symbol group.
void ConnectEntry(station::core::Station& station, station::core::Commands& commands, MapParts& map,
                  ListParts& lists, station::transmit::TransmitParts& transmit, CursorParts& cursor,
                  EntryParts& parts);
// The DF symbol's step of the entry: the hand bearing (or signal strength) questions.
void ConnectEntryDf(station::core::Station& station, NavigationParts& navigation,
                    station::transmit::TransmitParts& transmit, DfParts& df, EntryParts& parts);

}  // namespace vorn
