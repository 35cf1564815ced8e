#pragma once

#include <optional>
#include <string_view>

namespace formats {

// Positions out of a track-history file: each line is a station record, the
// latitude in columns 26-33 (DDMM.hh and N or S) and the longitude in 35-43
// (DDDMM.hh and W or E).
//   N0CALL-9  181205 @181205z4456.40N/12301.80W>
struct TrackPosition {
    double lat_deg;   // north positive
    double lon_deg;   // west positive
};
// The position of one record; nullopt for a line too short to hold one.
std::optional<TrackPosition> TrackRecordPosition(std::string_view record);

}  // namespace formats
