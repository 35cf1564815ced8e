/*
 * Builds the texts of the own reports out of fixed-column records and writes edits back into those
 * records. The functions keep no state: the caller hands in the records, the settings and the
 * clock texts. Columns count from 1, and several fields overlap, so the marks in columns 45 to 52
 * tell what those columns hold. In grid-square form a locator takes the place of the time stamp,
 * and the own comment from column 45 repeats the beacon text.
 */
#include "station/transmit/transmit.h"

#include <algorithm>
#include <cmath>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "station/table/records.h"

namespace station::transmit {

namespace {

using common::Field;
namespace sf = station_field;

// The own station record beyond the shared layout.
namespace own_field {
constexpr Field Call{1, 9};
constexpr int ReportFrom = 18;
constexpr Field SpeedSlash{48, 1};
constexpr Field Speed{49, 3};
constexpr Field DataMark{45, 3};          // "PHG" or "DFS"
constexpr Field DataField{45, 8};         // PHGphgd/ or ccc/sss
constexpr int CommentFrom = 45;
constexpr int MovedCommentFrom = 53;
}  // namespace own_field

// Latest record 0.
namespace beacon_field {
constexpr Field Call{1, 9};
constexpr Field Gap{10, 1};
constexpr Field ReceiptStamp{11, 7};
constexpr Field Stamp{18, 8};
constexpr Field GridClose{25, 1};         // "]" in grid-square form
constexpr Field Text{26, 95};
constexpr int StampedFrom = 18;
constexpr int TextFrom = 26;
}  // namespace beacon_field

template <int Width>
std::string from_column(common::FixedRecord<Width> const& record, int col) {
    return std::string(common::TrimRight(record.Text().substr(static_cast<size_t>(col - 1))));
}

// Characters from (1-based) position on, as far as the text goes.
std::string_view mid(std::string_view text, size_t from, size_t count = std::string_view::npos) {
    return from - 1 < text.size() ? text.substr(from - 1, count) : std::string_view{};
}

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// "4456.40N" -> 44.94; "12301.80W" -> 123.03 (west positive).
std::optional<double> degrees_of(std::string_view field, int degree_digits) {
    // Degrees, then mm.mm, then the letter: 8 characters for latitude, 9 for longitude. The letter
    // is not checked here; PositionOf does that.
    if (static_cast<int>(field.size()) < degree_digits + 6) return std::nullopt;
    for (int i = 0; i < degree_digits + 5; ++i) {
        char const c = field[static_cast<size_t>(i)];
        bool const ok = i == degree_digits + 2 ? c == '.' : (c >= '0' && c <= '9');
        if (!ok) return std::nullopt;
    }
    double const degrees = common::ReadNumber(field.substr(0, static_cast<size_t>(degree_digits)));
    double const minutes = common::ReadNumber(field.substr(static_cast<size_t>(degree_digits), 5));
    return degrees + minutes / 60;
}

// Rounds down, so -0.5 gives -1. Infinity and NaN give 0, as they cannot be cast to an int.
int whole(double value) { return std::isfinite(value) ? static_cast<int>(std::floor(value)) : 0; }

}  // namespace

// ---------------------------------------------------------------- position

std::string PositionText(StationRecord const& own, Settings const& s) {
    if (IsOn(s.grid_square_mode))
        return std::string(own.Get(sf::ReportStamp)) + from_column(own, own_field::CommentFrom);
    return from_column(own, own_field::ReportFrom);
}

void RefreshPositionStamp(StationRecord& own, ClockTexts const& clock) {
    own.Put(sf::Stamp, clock.stamp_time);
    own.Put(sf::ReportStamp, clock.report_stamp);
}

// True tells PositionStep to redraw the station on the map, and the stamps then stay as they are.
// A station at rest gets new stamps and false, unless its symbol is 'W' or '_'. With GPS, NMEA
// input or grid-square mode nothing is touched, which also keeps a locator in ReportStamp from
// being overwritten by a time.
bool RefreshBeforePosition(StationRecord& own, Settings const& s, ClockTexts const& clock) {
    if (IsOn(s.gps) || IsOn(s.nmea_on_tnc_port) || IsOn(s.grid_square_mode)) return false;
    int speed = 0;
    std::string_view const speed_text = own.Get(own_field::Speed);
    if (own.Get(own_field::SpeedSlash) == "/" && speed_text.find('%') == std::string_view::npos)
        speed = whole(common::ReadNumber(speed_text));
    if (own.At(own_field::CommentFrom) == 'P') speed = 0;
    std::string_view const trimmed = own.Trimmed();
    if (ends_with(trimmed, "uto)") || ends_with(trimmed, "/U2a")) {
        RefreshPositionStamp(own, clock);
        return false;
    }
    char const symbol = own.At(sf::SymbolCode.col);
    if (speed == 0 && symbol != 'W' && symbol != '_') {
        RefreshPositionStamp(own, clock);
        return false;
    }
    return true;
}

bool PositionKnown(StationRecord const& own) { return own.Get(sf::LatitudeNumber) != "0000.00"; }

// Compares characters 8 to 41 and those from 53 on. The first seven, and 42 to 52, may differ
// without counting as a change. Against an empty last text, one longer than seven characters
// counts as changed.
bool PositionChanged(std::string_view text, std::string_view last) {
    return mid(text, 8, 34) != mid(last, 8, 34) || mid(text, 53) != mid(last, 53);
}

// ---------------------------------------------------------------- beacon and objects

std::string BeaconText(LatestRecord const& beacon, BeaconForm form) {
    return from_column(beacon, form == BeaconForm::Stamped ? beacon_field::StampedFrom : beacon_field::TextFrom);
}

std::string ObjectText(StationRecord const& object, char marker) {
    return std::string(object.Get(own_field::Call)) + marker + from_column(object, sf::ReportTime.col);
}

// The first character is dropped and a slash takes its place: "@ABC" gives "BT /ABC". PositionStep
// stores the command until beacon_preamble can send it in command mode.
std::string BeaconTextCommand(std::string_view position_text) {
    return "BT /" + std::string(common::TrimRight(mid(position_text, 2)));
}

void PutBeaconText(LatestRecord& beacon, StationRecord& own, std::string_view text, Settings const& s,
                   ClockTexts const& clock) {
    std::string_view const body = common::Upper(common::Trim(text)) == "NONE" ? std::string_view{} : text;
    beacon.Put(beacon_field::Call, own.Get(own_field::Call));
    beacon.Put(beacon_field::Gap, " ");
    beacon.Put(beacon_field::ReceiptStamp, clock.receipt_stamp);
    // A "]" in column 25 closes a locator, which must not be overwritten by the time.
    if (beacon.Get(beacon_field::GridClose) != "]") beacon.Put(beacon_field::Stamp, clock.report_stamp);
    beacon.Put(beacon_field::Text, body);
    // PositionText sends from column 45 in this mode, so the own record needs the new text too.
    if (IsOn(s.grid_square_mode)) own.Put({own_field::CommentFrom, StationRecord::Size - own_field::CommentFrom + 1}, body);
}

// ---------------------------------------------------------------- power, height, gain

std::string PhgDigits(PhgAnswers const& a, SignalField field) {
    // These stand in for blank answers: about 10 watts, 20 feet, 3 dB, omni.
    int p = 3, h = 1, g = 3, d = 0;
    if (!common::Trim(a.watts).empty()) {
        double const value = common::ReadNumber(a.watts);
        // Signal strength is the digit itself; power goes by its square root, so 50 watts gives 7.
        if (field == SignalField::Dfs)
            p = std::max(0, whole(value));
        else
            p = whole(std::sqrt(std::max(0.0, value)));
    }
    if (!common::Trim(a.feet).empty()) {
        double const feet = common::ReadNumber(a.feet);
        // Each doubling from 10 feet adds one: 80 feet gives log2(8) + 0.5 = 3.5, so 3.
        h = feet > 0 ? whole(std::log2(feet / 10) + 0.5) : 0;
    }
    if (!common::Trim(a.gain).empty()) g = whole(common::ReadNumber(a.gain));
    // Steps of 45 degrees, rounded: 100 gives 2.7, so 2, and 360 gives 8, while 0 stays omni.
    if (!common::Trim(a.direction).empty()) d = whole(common::ReadNumber(a.direction) / 45 + 0.5);
    if (p < 0) p = 1;
    if (g < 1) g = 0;
    if (d < 1) d = 0;
    // Each is one digit on the air; an antenna below 10 feet is height 0.
    p = std::min(p, 9);
    h = std::clamp(h, 0, 9);
    g = std::min(g, 9);
    d = std::min(d, 9);
    std::string digits;
    for (int v : {p, h, g, d}) digits += static_cast<char>('0' + v);
    return digits;
}

void PutSignalField(StationRecord& own, std::string_view digits, SignalField field) {
    if (own.At(sf::SymbolCode.col) == 'l') return;
    std::string_view const mark = own.Get(own_field::DataMark);
    // With neither mark nor slash, column 45 starts a plain comment, which moves eight columns
    // right to make room. It is copied out first, as the Put writes over columns it is read from.
    if (mark != "PHG" && mark != "DFS" && own.Get(own_field::SpeedSlash) != "/") {
        std::string const comment(own.Text().substr(own_field::CommentFrom - 1));
        own.Put({own_field::MovedCommentFrom, StationRecord::Size - own_field::MovedCommentFrom + 1}, comment);
    }
    own.Put(own_field::DataField, std::string(field == SignalField::Dfs ? "DFS" : "PHG") + std::string(digits) + "/");
}

// ---------------------------------------------------------------- grid squares

std::string GridSquareOf(double lat_deg, double lon_west_deg) {
    // 44.94 N, 123.03 W becomes lon 56.97 and lat 134.94, which gives CN84lw below. The upper
    // limits keep the first two letters at R or lower.
    double lon = std::clamp(180.0 - lon_west_deg, 0.0, 359.9999);   // east of 180 W
    double lat = std::clamp(lat_deg + 90.0, 0.0, 179.9999);
    if (!std::isfinite(lon)) lon = 0;
    if (!std::isfinite(lat)) lat = 0;
    std::string out;
    out += static_cast<char>('A' + whole(lon / 20));
    out += static_cast<char>('A' + whole(lat / 10));
    out += static_cast<char>('0' + whole(std::fmod(lon, 20) / 2));
    out += static_cast<char>('0' + whole(std::fmod(lat, 10)));
    out += static_cast<char>('a' + std::min(23, whole(std::fmod(lon, 2) * 12)));
    out += static_cast<char>('a' + std::min(23, whole(std::fmod(lat, 1) * 24)));
    return out;
}

// West is positive and south negative, as GridSquareOf expects.
std::optional<std::pair<double, double>> PositionOf(StationRecord const& r) {
    auto lat = degrees_of(r.Get(sf::Latitude), 2);
    auto lon = degrees_of(r.Get(sf::Longitude), 3);
    if (!lat || !lon) return std::nullopt;
    char const ns = r.At(sf::Latitude.col + 7), ew = r.At(sf::Longitude.col + 8);
    if ((ns != 'N' && ns != 'S') || (ew != 'W' && ew != 'E')) return std::nullopt;
    return std::pair{ns == 'S' ? -*lat : *lat, ew == 'E' ? -*lon : *lon};
}

// An unreadable position counts as 0, 0 and gives JJ00aa. The stamp is "@", six characters and
// "]", eight in all, so the "]" lands in column 25 of the beacon, where PutBeaconText looks for
// it. The own comment from column 45 on is replaced by the beacon text.
void EnterGridSquareForm(StationRecord& own, LatestRecord& beacon) {
    auto const position = PositionOf(own).value_or(std::pair{0.0, 0.0});
    std::string const stamp = std::string("@").append(GridSquareOf(position.first, position.second)).append("]");
    own.Put(sf::ReportStamp, stamp);
    beacon.Put(beacon_field::Stamp, stamp);
    own.Put({own_field::CommentFrom, StationRecord::Size - own_field::CommentFrom + 1},
            beacon.Text().substr(beacon_field::TextFrom - 1));
}

// Only the stamps are put back; the beacon text copied to column 45 stays in the own record.
void LeaveGridSquareForm(StationRecord& own, LatestRecord& beacon, ClockTexts const& clock) {
    own.Put(sf::ReportStamp, clock.report_stamp);
    beacon.Put(beacon_field::Stamp, clock.report_stamp);
}

}  // namespace station::transmit
