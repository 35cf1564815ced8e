/*
 * Stamps each tone with the clock's uptime and stores it silently.
 */
#include "platform/speaker.h"

#include "platform/clock.h"

namespace platform {

void RecordingSpeaker::Sound(double freq_hz, double duration_ticks) {
    m_played.push_back({m_clock.Uptime(), freq_hz, duration_ticks});
}

}  // namespace platform
