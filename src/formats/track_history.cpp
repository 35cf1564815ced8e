/*
 * Writes station records as history lines and turns such lines back into points. Both directions
 * rely on fixed columns, and the indices here are one less than the column numbers.
 * ParseTrackRecord has PositionColumnsValid test the columns before it converts them; both use
 * degrees with the same limits, so a position that passes also converts.
 */
#include "formats/track_history.h"

namespace formats {

namespace {

bool digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// Expects text that digits has accepted; the callers pass three digits at most, so the sum cannot
// overflow.
int number(std::string_view text) {
    int n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    return n;
}

// Degrees and minutes "DDMM.hh" (or "DDDMM.hh"): the degree digits, then MM.hh.
std::optional<float> degrees(std::string_view text, int degree_digits, int most_deg) {
    // The text must reach through the hundredths. "4503.50N" with two degree digits gives 45 +
    // 3.50 / 60 = 45.0583.
    std::string_view const deg = text.substr(0, static_cast<size_t>(degree_digits));
    std::string_view const min = text.substr(static_cast<size_t>(degree_digits), 2);
    std::string_view const hundredths = text.substr(static_cast<size_t>(degree_digits) + 3, 2);
    if (!digits(deg) || !digits(min) || text[static_cast<size_t>(degree_digits) + 2] != '.' || !digits(hundredths))
        return std::nullopt;
    int const d = number(deg);
    float const m = static_cast<float>(number(min)) + static_cast<float>(number(hundredths)) / 100;
    // The limit itself is allowed only with zero minutes: 9000.00 passes, 9000.01 does not.
    if (m >= 60 || d > most_deg || (d == most_deg && m > 0)) return std::nullopt;
    return static_cast<float>(d) + m / 60;
}

}  // namespace

std::string TrackHistoryName(std::string_view stamp_ddhhmm) {
    std::string name = "TK";
    name += stamp_ddhhmm.substr(0, 6);
    name += ".HST";
    return name;
}

void AppendTrackLine(std::string& text, std::string_view record) {
    record = record.substr(0, TrackRecordWidth);
    // A blank record has no last character to keep and becomes an empty line.
    size_t const end = record.find_last_not_of(' ');
    if (end != std::string_view::npos) text.append(record.substr(0, end + 1));
    text.append("\r\n");
}

bool PositionColumnsValid(std::string_view record) {
    if (record.size() < 43) return false;
    std::string_view const lat = record.substr(25, 8);
    std::string_view const lon = record.substr(34, 9);
    return (lat[7] == 'N' || lat[7] == 'S') && (lon[8] == 'W' || lon[8] == 'E') && degrees(lat, 2, 90) &&
           degrees(lon, 3, 180);
}

std::optional<TrackPoint> ParseTrackRecord(std::string_view line) {
    if (line.size() > static_cast<size_t>(TrackRecordWidth) || !PositionColumnsValid(line)) return std::nullopt;
    // Where char is signed, the cast keeps bytes above 127 from comparing as negative and being
    // refused as control characters.
    for (char c : line)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') return std::nullopt;
    TrackPoint p;
    std::string_view call = line.substr(0, 10);
    size_t const end = call.find_last_not_of(' ');
    p.call = end == std::string_view::npos ? std::string() : std::string(call.substr(0, end + 1));
    p.lat_deg = *degrees(line.substr(25, 8), 2, 90);
    if (line[32] == 'S') p.lat_deg = -p.lat_deg;
    p.lon_deg = *degrees(line.substr(34, 9), 3, 180);
    if (line[42] == 'E') p.lon_deg = -p.lon_deg;
    p.symbol_table = line[33];
    // Trimming removes a blank symbol code and leaves 43 characters; the blank is restored here.
    p.symbol_code = line.size() > 43 ? line[43] : ' ';
    return p;
}

}  // namespace formats
