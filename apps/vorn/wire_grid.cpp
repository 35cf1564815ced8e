/*
 * Gives decoding its grid-square parser, and sounds the square in Morse when the parser found a
 * position.
 */
#include "wire_grid.h"

#include <string>

#include "station/core/station.h"
#include "station/grid/grid.h"
#include "wire_decode.h"

namespace vorn {

void ConnectGrid(station::core::Station& station, DecodeSubsystem& data) {
    station::Settings const& settings = station.settings;
    station::decode::Hooks& d = data.decode.hooks;
    // Four characters after start are sounded: with start 3 these are 4 to 7, so the line must
    // hold at least 8. A negative start or a shorter line sounds nothing, but the position is
    // still returned.
    d.grid_square = [&settings, &d](std::string_view line, int start, std::string_view call) {
        station::grid::GridResult const r =
            station::grid::ParseGdSq(line, start, call, station::IsOn(settings.special_accept));
        // The field and square of a placed station are announced in Morse.
        if (!r.position.empty() && station::IsOn(settings.morse_enabled) && d.morse && start >= 0 &&
            static_cast<size_t>(start) + 5 <= line.size())
            d.morse(line.substr(static_cast<size_t>(start) + 1, 4));
        return station::decode::GridPosition{r.position, r.symbol};
    };
}

}  // namespace vorn
