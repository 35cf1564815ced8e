/*
 * Turns a navigation unit's block of lettered records into an own position report, written over
 * the line that started the block. The first record comes from the line itself, after the STX, and
 * the rest from the channel; take puts what each one holds into a Block. Fields that are absent
 * keep the Block's defaults, so the report keeps its fixed columns. What is still waiting
 * afterwards is read and dropped.
 */
#include "station/navigation/arnav.h"

#include <algorithm>

#include "common/fixed_record.h"

namespace station::navigation {

namespace {

constexpr double FixPause_s = 0.2;
constexpr double DrainPause_s = 0.3;
// With fewer characters than this waiting, record reading stops; the remainder goes to the drain
// loop.
constexpr int MoreWaiting = 4;
constexpr int DrainChunk = 200;
// Bounds the drain at 64 reads of at most 200 characters, 12800 in all.
constexpr int MaxDrainChunks = 64;
constexpr size_t MaxRecords = 64;   // a unit that never stops sending still lets the loop go on
constexpr char Stx = 2;

// Characters at offset (from the record's letter) on, blank where the record is short.
std::string at(std::string_view record, size_t offset, size_t count) {
    std::string out(count, ' ');
    // The length is tested for each character, so an offset beyond the record gives blanks, where
    // substr would throw.
    for (size_t i = 0; i < count && offset + i < record.size(); ++i) out[i] = record[offset + i];
    return out;
}

// Three characters of a course or speed; "000" when the unit shows dashes.
std::string three(std::string_view record) {
    std::string const value = at(record, 1, 3);
    return value.find('-') == std::string::npos ? value : "000";
}

// A record cut short leaves blanks where digits belong; that coordinate is then as
// if missing, rather than a broken position stored and sent.
void keep_if_whole(std::string const& text, std::string_view hemispheres, std::string& out) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] != '.' && (text[i] < '0' || text[i] > '9')) return;
    // The last character is the hemisphere letter, which the loop above leaves out. On either
    // failure out keeps its former value.
    if (hemispheres.find(text.back()) == std::string_view::npos) return;
    out = text;
}

// The defaults have the full width of their report columns, so a missing record shifts nothing.
struct Block {
    std::string latitude = "0000.00N";
    std::string longitude = "00000.00W";
    std::string course = "000";
    std::string speed = "000";
    std::string altitude;
    std::string waypoint;
};

void take(std::string_view record, Block& b) {
    if (record.empty()) return;
    // This test comes before the switch because such a record may begin with a letter that has a
    // case there.
    if (record.size() > 1 && record[1] == 'b') {
        b.altitude = "/A=0" + at(record, 3, 5);
        return;
    }
    switch (record[0]) {
    case 'A':
        // "AN 49 0350" gives "49", "03", "50" and "N", joined as "4903.50N".
        keep_if_whole(at(record, 3, 2) + at(record, 6, 2) + "." + at(record, 8, 2) + at(record, 1, 1), "NS",
                      b.latitude);
        break;
    case 'B':
        // Degrees have three digits here, so the minutes sit one column further on: "BW 072 0175"
        // gives "07201.75W".
        keep_if_whole(at(record, 3, 3) + at(record, 7, 2) + "." + at(record, 9, 2) + at(record, 1, 1), "EW",
                      b.longitude);
        break;
    case 'C':
        b.course = three(record);
        break;
    case 'D':
        b.speed = three(record);
        break;
    case 'W':
        if (record.size() > 25) {
            b.waypoint = std::string(common::Trim(at(record, 1, 5)));
            b.waypoint += ">VORN:!";
            b.waypoint += at(record, 9, 2) + at(record, 12, 2) + "." + at(record, 14, 2) + at(record, 7, 1);
            b.waypoint += "/";
            b.waypoint += at(record, 19, 3) + at(record, 23, 2) + "." + at(record, 25, 2) + at(record, 17, 1);
            b.waypoint += "oWayPoint";
        }
        break;
    default:
        break;
    }
}

}  // namespace

void ArnavParse(std::string& line, int start, std::string& waypoint, std::string_view report_stamp, char own_symbol,
                ArnavChannel const& channel) {
    if (channel.corner_note) channel.corner_note(" PARSING ARNAV DATA", 11);
    char const symbol = own_symbol == '/' ? '\'' : own_symbol;
    if (channel.pause) channel.pause(FixPause_s);

    Block block;
    size_t const stx = line.find(Stx, static_cast<size_t>(std::max(start, 0)));
    if (stx != std::string::npos) take(std::string_view(line).substr(stx + 1), block);
    for (size_t n = 0; n < MaxRecords && channel.waiting && channel.line && channel.waiting() >= MoreWaiting; ++n) {
        std::string record = channel.line();
        // A line feed left in front would hide the record's letter and move its columns by one.
        if (!record.empty() && record[0] == '\n') record.erase(0, 1);
        take(record, block);
    }
    // Gives the rest of the block time to arrive, so that it is drained here and not read later as
    // ordinary lines.
    if (channel.pause) channel.pause(DrainPause_s);
    for (int n = 0; n < MaxDrainChunks && channel.waiting && channel.read && channel.waiting() > 0; ++n)
        channel.read(DrainChunk);

    // "@141200/4903.50N/00000.00W/000/000/ARNAV", then the longitude from column 17
    // and symbol, course, speed and altitude from column 27.
    common::FixedRecord<48> report(std::string(report_stamp.substr(0, 8)) + block.latitude.substr(0, 8) +
                                   "/00000.00W/000/000/ARNAV");
    report.PatchAt(17, "/" + block.longitude.substr(0, 9));
    // Symbol, course and speed fill columns 27 to 34. An altitude such as "/A=001234" then covers
    // "/ARNAV" from column 35; without one that text stays.
    report.PatchAt(27, std::string(1, symbol) + block.course + "/" + block.speed + block.altitude);
    std::string rewritten = line.substr(0, static_cast<size_t>(std::clamp(start, 0, static_cast<int>(line.size()))));
    rewritten.append(report.Trimmed()).append("/ARNAV data");
    line = std::move(rewritten);
    // Assigned even when no waypoint record came, which clears the caller's earlier text.
    waypoint = std::move(block.waypoint);
}

}  // namespace station::navigation
