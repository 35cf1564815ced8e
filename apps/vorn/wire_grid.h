#pragma once

namespace station::core {
class Station;
}

namespace vorn {

struct DecodeSubsystem;

// Fills decoding's grid-square hook with parseGdSq: grid reports, grid-in-destination
// mode, and the Morse announcement of a square while Morse is on.
void ConnectGrid(station::core::Station& station, DecodeSubsystem& data);

}  // namespace vorn
