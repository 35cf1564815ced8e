#pragma once

#include "station/df/df.h"
#include "station/df/fade.h"
#include "wire_decode.h"
#include "wire_map.h"
#include "wire_navigation.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core
namespace station::transmit {
struct TransmitSubsystem;
}

namespace vorn {

// The DF unit's reader and the state of a hand-entered bearing.
struct DfSubsystem {
    DfSubsystem(station::core::Station& station, DecodeSubsystem& data, NavigationSubsystem& navigation);
    station::df::Reader reader;
    float beam_time_s = 0;   // a temporary hand bearing's clock; 0 none
    station::df::FadePoints fade;          // the F5 fade points: pass and point number
};

// The reader behind the device polling's DF hook, the INPUTS D and H answers, the
// hourly expiry of a hand bearing, and the crossings of bearings on the map.
void ConnectDf(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data,
               NavigationSubsystem& navigation, MapSubsystem& map, station::transmit::TransmitSubsystem& transmit, DfSubsystem& subsystem);

struct PlotSubsystem;

// The PLOTS menu's F: the fading DF plot over the present picture.
void ConnectFadingPlot(station::core::Station& station, DecodeSubsystem& data, MapSubsystem& map, PlotSubsystem& plots);

}  // namespace vorn
