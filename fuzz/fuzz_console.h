#pragma once

#include <cstdint>

#include "../tests/station/console_rig.h"

namespace fuzz_support {

// The console the drawing targets run over, made afresh for each input: the station
// tests' console over fakes (default settings, a virtual clock from start, the
// headless screen, no keys, a recording speaker). With wait_limit_s the console's
// waits give up once the clock has run that long, so that a wait the input provokes
// cannot hang the target.
struct FakeConsole : test_support::ConsoleParts {
    explicit FakeConsole(int64_t start_local_us, double wait_limit_s = 0)
        : ConsoleParts(start_local_us, [this, wait_limit_s] { return wait_limit_s > 0 && clock.Uptime() > wait_limit_s; }) {}
};

}  // namespace fuzz_support
