#pragma once

#include <string>
#include <string_view>

#include "station/map/view.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace station::tracking {

// ---------------------------------------------------------------- following a station

// The box the tracked station may move in before the map follows it: half-width
// range / (75 cos(centre latitude)) degrees of longitude, half-height 0.7 range / 75
// of latitude.
struct TrackingBox {
    float half_width_deg = 0;
    float half_height_deg = 0;
};
TrackingBox BoxOf(map::View const& view);

// Moves the view centre when the station (west-positive longitude) left the box: it
// is put at 0.8 of the half-width (or half-height) on the side it came from, leaving
// room ahead. True when the centre moved (the caller redraws).
bool Follow(map::View& view, map::GeoPoint station);

// ---------------------------------------------------------------- street-map output

constexpr std::string_view StreetsNotice = "*** outputing STREETS.GPS ***";
constexpr std::string_view StreetsFile = "STREETS.GPS";
constexpr std::string_view StreetsTemp = "temp.pos";
constexpr int StreetStations = 50;

// The lines of "STREETS.GPS": for the last 50 entries of the table with a position,
// latitude and longitude (east positive) in decimal degrees, " Type", the symbol, a
// blank and the first 9 characters of the call; each line ends in CR LF.
std::string StreetPositions(table::Tables const& tables);

// ---------------------------------------------------------------- DeLorme output

// The sentences the DeLorme street-map program reads for a station: "$GPGGA" with the
// record's latitude (columns 26-32), longitude (35-42) and the altitude after "/A=",
// and, when columns 48 and 52 are both "/", "$GPVTG" with course and speed; each ends
// in CR LF and an extra LF. No checksum; the hemispheres are always N and W.
// hhmmss: the PC clock's hour plus the time zone, then its minutes and seconds.
std::string DelormeGga(StationRecord const& record, std::string_view hhmmss);
std::string DelormeVtg(StationRecord const& record);   // empty when there is none
std::string DelormeTime(std::string_view pc_time_text, float time_zone_h);   // "hh:mm:ss"

// ---------------------------------------------------------------- status refresh

constexpr std::string_view AutoTrackNotice = "   AUTO-TRACK MODE IS ON";
constexpr std::string_view ModeLabel = " Mode is set to  ";

// Row 1 from column 52: "At " + hour and minute of the stamp time + "z" (PC clock on
// UTC) or a blank.
std::string ClockText(std::string_view stamp_time, bool pc_clock_utc);

// What the mode line can show, in the order of its words; the last that applies wins.
struct Modes {
    bool dx_cluster = false, amtor = false, grid_square = false, special = false, slave = false, master = false,
         nmea_log = false, space_success = false, space_armed = false, alternate_net = false;
    bool meteor_scatter = false;
    int meteor_sector = 1;
    int meteor_duty_percent = 33;
    int pc_seconds = 0;
};
// The label and word of row 2 from column 54; empty when no mode is on.
std::string ModeLine(Modes const& modes);

}  // namespace station::tracking
