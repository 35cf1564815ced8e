#pragma once

#include "station/transmit/wiring.h"
#include "wire_decode.h"
#include "wire_map.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

// Fills the Morse sender (the CW menu's Test and the announcements of decoding) and
// the query dialogue (OPERATIONS Q, around the map cursor, sent by the scheduler).
void ConnectSetup(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data,
                  MapSubsystem& map, station::transmit::TransmitSubsystem& transmit);

}  // namespace vorn
