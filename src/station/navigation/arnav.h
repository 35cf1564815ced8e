#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "station/settings/settings.h"

namespace station::navigation {

// The TNC channel as the ARNAV block reader uses it.
struct ArnavChannel {
    std::function<int()> waiting;                // characters waiting
    std::function<std::string()> line;           // the next line, a leading line feed dropped
    std::function<std::string(int count)> read;  // at most count characters
    std::function<void(double seconds)> pause;
    std::function<void(std::string_view text, uint8_t colour)> corner_note;
};

constexpr int ArnavStart = 15;   // the colon of "N0CALL   >VORN:" in front of the block

// Reads an ARNAV navigation unit's block: line is the own call's first 9 characters,
// ">VORN:" and the block from its STX on (the colon at start); the further records
// come from the channel. The line is rewritten to the own report, its first start
// characters kept, so that frame decoding stores it as the own record; a waypoint
// record comes back as a report line of its own in waypoint (empty when none).
// report_stamp is the PC clock's; own_symbol that of the own record.
void ArnavParse(std::string& line, int start, std::string& waypoint, std::string_view report_stamp,
                char own_symbol, ArnavChannel const& channel);

}  // namespace station::navigation
