/*
 * Converts the fixed position columns of a station record to signed decimal degrees, negating
 * south and east.
 */
#include "formats/track_positions.h"

#include "common/numbers.h"

namespace formats {

std::optional<TrackPosition> TrackRecordPosition(std::string_view record) {
    if (record.size() < 43) return std::nullopt;
    // Takes columns counted from 1, as the record layout does.
    auto cols = [&](int col, int width) { return record.substr(static_cast<size_t>(col - 1), static_cast<size_t>(width)); };
    // 4456.40 gives 44 + 56.40 / 60 = 44.94.
    double lat = common::ReadNumber(cols(26, 2)) + common::ReadNumber(cols(28, 5)) / 60;
    double lon = common::ReadNumber(cols(35, 3)) + common::ReadNumber(cols(38, 5)) / 60;
    if (record[32] == 'S') lat = -lat;
    if (record[42] == 'E') lon = -lon;
    return TrackPosition{lat, lon};
}

}  // namespace formats
