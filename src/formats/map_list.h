#pragma once

#include <string>
#include <string_view>

#include "common/fixed_record.h"
#include "formats/lines.h"

namespace formats {

// A map list: the list default view in lines 1 to 3, a fourth numbered line, any lines
// up to "* BEGIN *", then one map per line:
//   45.2 ,DEFAULT view of the Willamette Valley
//   122.85 ,
//   64 ,
//   0 ,!VORN1<aUfbYX's>SOjRkv
//   * BEGIN *
//   WILLAMET.MAP,45.2,122.85,64,Portland to Corvallis

constexpr int MapNameWidth = 12;
constexpr std::string_view BeginLine = "* BEGIN *";
constexpr std::string_view DefaultListName = "MAPLIST.USA";
constexpr std::string_view SymbolTableMark = "!VORN1<";
constexpr int SymbolTableLength = 17;   // the characters behind the mark

// ---------------------------------------------------------------- header

struct MapListHeader {
    float lat_deg = 0;            // line 1
    float lon_deg = 0;            // line 2, west positive
    float range_miles = 0;        // line 3, as written
    float reserved = 0;           // line 4's number, read and not used
    std::string lat_text, lon_text, range_text, line4_text;
    bool is_default = false;      // "DEFAULT" beyond the 14th character of line 1's text
    std::string symbol_table;     // 17 characters from a "!VORN1<" line 4, else empty
    bool has_begin = false;       // the "* BEGIN *" line was found
};

// Reads lines 1 to 4 and the lines up to and including "* BEGIN *". Without that line
// the list has no entries (has_begin stays false).
MapListHeader ReadMapListHead(LineSource& in);

// The largest power of two not above a range, with the run-time's tolerance for a
// logarithm that falls a hair short: 100 gives 64, 64 stays 64. A range that is not
// positive gives 0.
float PowerOfTwoRange(float range_miles);

// ---------------------------------------------------------------- entries

// "name,latitude,longitude,range comment": a name of at most 12 characters (longer
// ones are cut), three numbers, and the comment after a blank or a comma.
struct MapListEntry {
    common::FixedRecord<MapNameWidth> name;   // blank-padded
    float lat_deg = 0;
    float lon_deg = 0;                        // west positive
    float range_miles = 0;
    std::string comment;
    // An entry whose name begins with "*" is switched off.
    bool Suppressed() const { return name.At(1) == '*'; }
};
MapListEntry ParseMapListEntry(std::string_view line);

}  // namespace formats
