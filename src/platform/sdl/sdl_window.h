#pragma once

#include "platform/harness.h"

namespace platform::sdl {

// Opens a resizable window titled with the program's name that shows the screen's
// shown page at the 4:3 look of the monitor, with its keyboard, mouse and speaker.
// Throws StartError when there is no display. Matches WindowFactory.
WindowDevices OpenWindow(HarnessOptions const& options, Screen const& screen, Clock const& clock);

}  // namespace platform::sdl
