#pragma once

#include <string_view>

namespace station::core {
class Station;
}

namespace station::navigation {

class Nmea;

constexpr std::string_view GpsOptionsMenuText =
    "GPS OPTNS:  ARNAV, DGPS, GGA, HSP, Klynas, NMEAlog, Off-GPS, SPM, Timesync";
constexpr std::string_view WaitingForGpsTime = "WAITING FOR NEXT GPS TIME...";

// The GPS OPTNS menu of SETUP: one key, its switch, the status line redrawn.
void GpsOptionsMenu(core::Station& station, Nmea& nmea);
// One answer of the menu ("H", "O", ...), for the menu and for tests.
void GpsOption(core::Station& station, Nmea& nmea, std::string_view key);

}  // namespace station::navigation
