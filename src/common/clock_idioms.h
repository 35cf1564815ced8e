#pragma once

#include <cmath>

namespace common {

// All timers count seconds since midnight. An elapsed test fires once early at
// midnight (the difference jumps to about 86 400) and the timer is then re-armed.
inline bool Elapsed(float now_s, float since_s, float period_s) {
    return std::fabs(now_s - since_s) > period_s;
}

// A due test: due_s was set as now + interval. Across midnight such a time never
// falls due by itself; the transmit pass repairs it.
inline bool Due(float now_s, float due_s) { return now_s > due_s; }

constexpr float SecondsPerDay = 86400.0f;

}  // namespace common
