#pragma once

#include <utility>

#include "station/decode/decode.h"
#include "station/tnc/tnc.h"

namespace station::tnc {

// What the receive step needs of one decoded line. The station's wiring and the
// capture fuzz target both hand DoRcvPkt's result to the receive step through it, so
// the two cannot drift apart. Header-only: the TNC library does not link decoding.
inline ReceiveOutcome OutcomeOf(decode::Received&& r) {
    ReceiveOutcome out;
    out.record = r.record;
    out.remainder = std::move(r.remainder);
    out.station_index = r.station_index;
    out.immediate_update_index = r.immediate_update_index;
    out.position_updated = r.position_updated;
    out.new_station = r.new_station;
    out.flush_pending = r.flush_pending;
    return out;
}

}  // namespace station::tnc
