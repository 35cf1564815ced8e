#pragma once

#include "station/settings/settings.h"

namespace station::core {

class Console;

constexpr char const* VersionText = "7.4e";

// What the first-time setup warned about, besides what it set.
struct SetupNotes {
    bool port_conflict = false;      // the device was on the TNC's port or its partner
    bool com34_warning = false;      // COM3 or COM4 share the interrupts of COM1 and COM2
};

// The fixed questions asked when there is no configuration file. Fills the own and
// beacon records with the callsign and the clock stamps; writes nothing to disk.
SetupNotes FirstTimeSetup(Console& console, Settings& settings, RunState& run, ClockTexts const& clock);

// The refresh and transmit periods of the device on the second channel.
void PosRateQuestions(Console& console, Settings& settings);

}  // namespace station::core
