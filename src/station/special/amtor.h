#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "station/settings/settings.h"

namespace station::tnc {
class TncChannel;
}

namespace station::special {

// In AMTOR mode the TNC carries plain text, not addressed frames: the beacon and the
// position go out as "VORN DE" lines, each followed by the TNC's transmit and end
// commands. A sequence is the list of writes to the TNC, in order; nothing is added
// to them, not even a line end.

// The call as the plain-text form writes it: its first 6 characters and the 8th, so
// that "NOCALL-9" becomes "NOCALL9".
std::string AmtorCall(std::string_view call_columns);

// From the beacon record (latest record 0).
std::vector<std::string> AmtorBeacon(LatestRecord const& beacon);
// From the own station record; only for a known position.
std::vector<std::string> AmtorPosition(StationRecord const& own);

// Writes a sequence to the TNC as it stands, without pauses.
void SendAmtor(tnc::TncChannel& tnc, std::vector<std::string> const& sequence);

}  // namespace station::special
