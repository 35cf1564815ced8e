#pragma once

namespace platform {
struct Devices;
}

// The station program from start-up to its end; returns the exit code.
int RunVorn(platform::Devices& devices);
