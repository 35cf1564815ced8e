#pragma once

#include "station/dx/dx.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

struct DecodeSubsystem;
struct ListSubsystem;
class MapSubsystem;

// The DX cluster of the running station, made once for the run.
struct DxSubsystem {
    DxSubsystem(station::core::Station& station, DecodeSubsystem& data);

    station::dx::Cluster cluster;
};

// Fills decoding's DX hooks (mail list lines, the packets of DX-cluster mode), the DX
// summary of the housekeeping pass, the DXmsgs screen's lines, the talk into the
// traffic ring, and the keys Alt-F (band filter) and Alt-A (the prefixes on the map).
void ConnectDx(station::core::Station& station, station::core::Commands& commands, DxSubsystem& subsystem, DecodeSubsystem& data,
               ListSubsystem& lists, MapSubsystem& map);

}  // namespace vorn
