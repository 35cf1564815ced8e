#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace formats {

// Track history files: what the station program writes from its track history
// buffer and the map editor draws over a map. One station record per line, trailing
// blanks removed, CR LF; no header. The columns of a record:
//   N0CALL-9  211432 !211430z4503.50N/12258.20W>090/045 comment
//   call 1-10, receipt stamp 11-16, type 18, report time 19-25, latitude 26-33,
//   symbol table 34, longitude 35-43, symbol code 44, comment 45-80

constexpr int TrackRecordWidth = 80;
constexpr std::string_view TrackDirectory = "HSTS";

// "TK" + the receipt stamp digits DDHHMM + ".HST".
std::string TrackHistoryName(std::string_view stamp_ddhhmm);

// Appends one record as a file line: trailing blanks removed, cut at the record's
// width, CR LF.
void AppendTrackLine(std::string& text, std::string_view record);

// One record's position and symbol. Latitude is positive north, longitude positive
// WEST, in decimal degrees.
struct TrackPoint {
    std::string call;            // columns 1-10, trailing blanks removed
    float lat_deg = 0;
    float lon_deg = 0;
    char symbol_table = '/';
    char symbol_code = ' ';
};

// True when columns 26-43 hold a position of the record form: DDMM.hh and N or S,
// the symbol table, DDDMM.hh and W or E, with minutes below 60 and degrees within
// the globe.
bool PositionColumnsValid(std::string_view record);

// The point of one file line; nothing for a line that is not a record with a
// position (too long, control characters, a damaged position).
std::optional<TrackPoint> ParseTrackRecord(std::string_view line);

}  // namespace formats
