#pragma once

#include <memory>

#include "platform/speaker.h"

namespace platform::sdl {

// The PC speaker through the SDL audio queue, or nullptr when no audio device opens
// (the window then stays silent). session keeps SDL itself alive as long as the
// speaker.
std::unique_ptr<Speaker> OpenSpeaker(std::shared_ptr<void> session);

}  // namespace platform::sdl
