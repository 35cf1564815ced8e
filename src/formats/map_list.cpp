/*
 * Reads a map list front to back: the numbered head lines and the marker first, which leaves the
 * source at the entries, whose lines are then parsed one at a time. Fields are consumed from the
 * front of a line, and what remains becomes its text or comment.
 */
#include "formats/map_list.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"

namespace formats {

namespace {

// A numbered line: the number, then its text.
float take_numbered(LineSource& in, std::string& text) {
    std::string line;
    in.Next(line);
    std::string_view rest = line;
    float const value = common::Single(TakeNumber(rest));
    text = rest;
    return value;
}

}  // namespace

MapListHeader ReadMapListHead(LineSource& in) {
    MapListHeader head;
    head.lat_deg = take_numbered(in, head.lat_text);
    // The search starts at index 14, so an earlier DEFAULT does not count; a shorter text just
    // finds nothing.
    head.is_default = head.lat_text.find("DEFAULT", 14) != std::string::npos;
    head.lon_deg = take_numbered(in, head.lon_text);
    head.range_miles = take_numbered(in, head.range_text);
    head.reserved = take_numbered(in, head.line4_text);
    if (head.line4_text.size() == SymbolTableMark.size() + SymbolTableLength &&
        head.line4_text.starts_with(SymbolTableMark))
        head.symbol_table = head.line4_text.substr(SymbolTableMark.size());

    std::string line;
    while (in.Next(line)) {
        if (line == BeginLine) {
            head.has_begin = true;
            break;
        }
    }
    return head;
}

float PowerOfTwoRange(float range_miles) {
    // Written as a negation so that NaN gives 0 too.
    if (!(range_miles > 0) || !std::isfinite(range_miles)) return 0;
    // Flooring also holds below one mile: 0.3 has the logarithm -1.74, so the exponent is -2 and
    // the result 0.25.
    double const exponent = std::floor(std::log2(static_cast<double>(range_miles)) + 0.000001);
    return common::Single(std::exp2(std::min(exponent, 127.0)));   // stays a finite single
}

MapListEntry ParseMapListEntry(std::string_view line) {
    MapListEntry entry;
    entry.name.Replace(TakeText(line));
    entry.lat_deg = common::Single(TakeNumber(line));
    entry.lon_deg = common::Single(TakeNumber(line));
    entry.range_miles = common::Single(TakeNumber(line));
    entry.comment = line;
    return entry;
}

}  // namespace formats
