#pragma once

#include <string>

namespace station::core {
class Station;
}

namespace vorn {

// --decode: the station started as a run starts it but with no channel opened, then
// every line of the capture through the receive path as fast as it goes, with no
// pacing and no holds. Captures that take longer than a second get a progress line on
// stderr. The exit code.
// screen_read: something will look at the screen (--screenshot, --dump-screen, the
// shots of --keys); without it the decoding's drawing is discarded.
enum class ScreenRead { No, Yes };
int DecodeCapture(station::core::Station& station, std::string const& path, ScreenRead screen_read);

}  // namespace vorn
