#pragma once

#include "station/entry/entry.h"
#include "station/symbols/symbol_menus.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core
namespace station::transmit {
struct TransmitSubsystem;
}

namespace vorn {

struct DecodeSubsystem;
class MapSubsystem;
struct ListSubsystem;
struct CursorSubsystem;
struct DfSubsystem;
struct NavigationSubsystem;

// The object and position entry and the SHOW JUST filter, made once for the run.
struct EntrySubsystem {
    EntrySubsystem(station::core::Station& station, DecodeSubsystem& data);
    station::entry::Entry entry;
};

// Fills INPUTS A, M, S and U, Insert with a station hooked, the P-List's Edit, the J
// key with the map's SHOW JUST notice and the POSITS list's symbol group.
void ConnectEntry(station::core::Station& station, station::core::Commands& commands, MapSubsystem& map,
                  ListSubsystem& lists, station::transmit::TransmitSubsystem& transmit, CursorSubsystem& cursor,
                  EntrySubsystem& subsystem);
// The DF symbol's step of the entry: the hand bearing (or signal strength) questions.
void ConnectEntryDf(station::core::Station& station, NavigationSubsystem& navigation,
                    station::transmit::TransmitSubsystem& transmit, DfSubsystem& df, EntrySubsystem& subsystem);

}  // namespace vorn
