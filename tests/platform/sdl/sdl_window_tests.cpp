#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/harness.h"
#include "platform/sdl/sdl_window.h"

// The window backend on SDL's dummy video driver: no window system, the same event
// handling as a window on a desktop.

namespace {

TEST(SdlWindow, TheCloseEventAsksTheProgramToQuit) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::HarnessOptions options;
    options.scale = 1;
    platform::Screen screen;
    platform::VirtualClock clock{2024, 5, 14, 12, 0, 0};
    platform::Devices devices;
    platform::WindowDevices window = platform::sdl::OpenWindow(options, screen, clock);
    devices.backend = std::move(window.backend);
    devices.backend->Pump();
    EXPECT_FALSE(devices.QuitRequested());

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = 1;
    ASSERT_EQ(SDL_PushEvent(&close), 1) << SDL_GetError();
    devices.backend->Pump();
    EXPECT_TRUE(devices.backend->CloseRequested());
    EXPECT_TRUE(devices.QuitRequested());
}

}  // namespace
