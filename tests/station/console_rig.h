#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "station/core/console.h"
#include "station/settings/settings.h"

namespace test_support {

// What the station rigs start from: default settings, a virtual clock from start, the
// headless screen, keys typed ahead, a speaker that records what it plays, and the
// console over them. time_is_up ends the console's waits early (the run's end);
// without it a wait lasts its full time on the virtual clock.
struct ConsoleParts {
    explicit ConsoleParts(int64_t start_local_us, std::function<bool()> time_is_up = {})
        : clock(start_local_us), console(screen, keys, clock, speaker, settings, run, std::move(time_is_up)) {}

    // Each character as one key; an answer is typed and ended with Enter.
    void Type(std::string_view text) {
        for (char c : text) keys.Push(std::string(1, c));
    }
    void Answer(std::string_view text) {
        Type(text);
        keys.Push("\r");
    }

    station::Settings settings;
    station::RunState run;
    platform::VirtualClock clock;
    platform::Screen screen;
    platform::QueueKeyboard keys;
    platform::RecordingSpeaker speaker{clock};
    station::core::Console console;
};

}  // namespace test_support
