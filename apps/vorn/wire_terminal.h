#pragma once

#include "wire_decode.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

// Fills the terminals: OPERATIONS COMM (the TNC, the TNC port switched to the device,
// the device channel) and the TNC's "*** CONN" line met by decoding.
void ConnectTerminal(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data);

}  // namespace vorn
