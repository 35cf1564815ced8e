#pragma once

#include <string>

#include "station/settings/settings.h"

namespace station::core {

// ---------------------------------------------------------------- status and device lines

// What the status and device lines show beside the settings.
struct StatusInputs {
    bool tnc_in_use = false;               // transmitting is forced off without a TNC port
    bool ato = false;                      // " ATO " in the DF signal's place
    bool device_port_off = false;          // the navigation or weather port is switched off
    bool tnc_down = false;                 // the TNC's port is configured but not connected
    std::string last_dx_spot;              // band and time of the last DX spot, 4 characters
};

// The two lines above the packet row, 80 columns or less: the switches of the station
// (status line) and its devices and filters (device line). Upper case means on.
std::string StatusLineText(Settings const& settings, StatusInputs const& inputs);
std::string DeviceLineText(Settings const& settings, StatusInputs const& inputs);

}  // namespace station::core
