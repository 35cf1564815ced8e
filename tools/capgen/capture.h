#pragma once

#include <cstdint>
#include <string>

namespace capgen {

// The demo's capture: one hour of a busy Saturday morning on the Oregon packet
// channel, as the stand-in TNC plays it. Lines are TNC-2 monitor lines behind "[+S] "
// holds (seconds from the start of the pass), in time order, and the file ends with a
// pause to the full hour so that a looping replay starts its next pass cleanly. Every
// station is made up: fixed stations, digipeaters on the hills, mobiles driving out
// and back along the highways (so each pass ends where the next begins), weather
// stations, two objects (one killed), beacons without positions, messages for the
// home station, a bulletin and a query. The same seed always gives the same bytes.

constexpr uint64_t DemoSeed = 20240518;
constexpr int CaptureSeconds = 3600;
constexpr char const* HomeCall = "N0CALL";   // the demo station, in Salem

// The whole capture file, lines ended by LF.
std::string MakeCapture(uint64_t seed = DemoSeed);

}  // namespace capgen
