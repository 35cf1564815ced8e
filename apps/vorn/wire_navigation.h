#pragma once

#include "station/navigation/nmea.h"
#include "station/navigation/polling.h"
#include "wire_decode.h"
#include "wire_map.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

// The NMEA parser and the polling of the devices, on the station's tables and ports.
struct NavigationSubsystem {
    NavigationSubsystem(station::core::Station& station, DecodeSubsystem& data);
    station::navigation::Nmea nmea;
    station::navigation::DevicePolling polling;
};

// The parser behind decoding's NMEA hook and the DGPS relay, the polling behind the
// main loop's device steps, and the GPS OPTNS menu.
void ConnectNavigation(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data,
                       NavigationSubsystem& subsystem);

// The screen side of the reference-station correction: the warning, the read-out on
// the map screen and the marks of the positions it moved.
void ConnectNavigationMap(station::core::Station& station, MapSubsystem& map, NavigationSubsystem& subsystem);

}  // namespace vorn
