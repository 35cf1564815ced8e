#pragma once

namespace platform {
struct Devices;
}

// The map editor from start-up to its end; returns the exit code.
int RunZorlin(platform::Devices& devices);
