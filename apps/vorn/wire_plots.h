#pragma once

#include "station/plots/plots.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

class MapSubsystem;
struct NavigationSubsystem;

// The PLOTS menu's aids over the map of the running station.
struct PlotSubsystem {
    PlotSubsystem(station::core::Station& station, MapSubsystem& map);

    station::plots::Plots plots;
};

// Fills the MAP menu's Plots answer, the station drawing's range circles and its
// range-circle mode, and Space's return to the plain map (circles off).
void ConnectPlots(station::core::Station& station, station::core::Commands& commands, MapSubsystem& map,
                  PlotSubsystem& subsystem);

// Tracking a station with the map, the street-map outputs (the Klynas position file,
// the DeLorme sentences), the map screen's status refresh (clock, auto-track notice,
// mode line) and the vehicle heading of INPUTS H.
void ConnectTracking(station::core::Station& station, station::core::Commands& commands, MapSubsystem& map,
                     NavigationSubsystem& navigation);

}  // namespace vorn
