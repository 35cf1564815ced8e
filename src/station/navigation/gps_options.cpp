/*
 * Applies one answer of the GPS options menu to the station's settings, or to the NMEA log.
 * GpsOptionsMenu asks for the key, hands it to GpsOption and then tidies the screen; a key without
 * a branch changes no setting.
 */
#include "station/navigation/gps_options.h"

#include "station/core/station.h"
#include "station/navigation/nmea.h"

namespace station::navigation {

namespace {

constexpr float ReceiverTransmitPeriod_s = 180;

void toggle(int& flag) { flag = IsOn(flag) ? Off : On; }

}  // namespace

void GpsOption(core::Station& station, Nmea& nmea, std::string_view key) {
    Settings& s = station.settings;
    if (key == "A") {
        s.arnav = On;
    } else if (key == "D") {
        toggle(s.dgps);
    } else if (key == "G") {
        toggle(s.gga_mode);
    } else if (key == "H") {
        // Includes what "S" sets, and also clears device_port_off, so it undoes an earlier "O".
        s.single_port_sharing = On;
        s.nmea_on_tnc_port = On;
        s.device_transmit_period_s = ReceiverTransmitPeriod_s;
        s.navigation_input = On;
        s.device_port_off = Off;
    } else if (key == "K") {
        s.street_output = On;
    } else if (key == "N") {
        nmea.ToggleLog();
    } else if (key == "O") {
        toggle(s.device_port_off);
    } else if (key == "S") {
        s.nmea_on_tnc_port = On;
        s.device_transmit_period_s = ReceiverTransmitPeriod_s;
    } else if (key == "T") {
        // Only a request: the NMEA parser sets the clock at the next readable receiver time and
        // clears the flag.
        s.timesync_request = On;
        station.console.TopNote(WaitingForGpsTime, 14);
    }
}

void GpsOptionsMenu(core::Station& station, Nmea& nmea) {
    std::string const key = station.console.MenuKey(GpsOptionsMenuText);
    GpsOption(station, nmea, key);
    station.console.ClearRow(station.console.BottomRow());
    station.RedrawStatusLine();
}

}  // namespace station::navigation
