#pragma once

// The window backend a program was built with: the SDL window when the program
// links platform_sdl (and defines VORN_WITH_SDL), else none. Safe to include in any
// build; it brings in no SDL header.

#include "platform/harness.h"
#ifdef VORN_WITH_SDL
#include "platform/sdl/sdl_window.h"
#endif

namespace platform {

#ifdef VORN_WITH_SDL
inline constexpr WindowFactory BuiltWindow = sdl::OpenWindow;
#else
inline constexpr WindowFactory BuiltWindow = nullptr;
#endif

}  // namespace platform
