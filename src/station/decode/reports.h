#pragma once

#include <string>
#include <string_view>

namespace station::decode {

// ---------------------------------------------------------------- positions

// The 18-character position text "DDMM.hhN/DDDMM.hhW" of a latitude (north positive)
// and longitude (west positive) in degrees; values outside the globe are held at its
// edge so the text keeps its width.
std::string FormatPosition(double lat_deg, double lon_deg);

// Whether the info behind anchor holds a position at the standard columns: the time
// kind (or "!") at anchor + 8, the symbol table at anchor + 17, the longitude's
// hemisphere at anchor + 26.
bool IsStandardPosition(std::string_view line, int anchor);

// Column of the "!" of a position without time found anywhere from column 7 on, 0
// when none: a "!" whose fifth following character is the latitude's point.
int FindBangPosition(std::string_view line);

// The symbol of a station whose report carries none, by the SSID of its call.
char SsidSymbol(std::string_view call, std::string_view ssid_symbols);

// ---------------------------------------------------------------- rewriting

// A "VORN DE" beacon-text line in the standard monitor form; false when the line is
// not one.
bool RewriteVornDe(std::string& line);

// The compressed report: position packed into the 6 destination characters and info
// characters 2-7. Rewrites the line to a timestamped position; false (line unchanged)
// when the packed position lies outside the globe.
bool Cvorn(std::string_view destination, std::string& line, int colon, std::string_view report_stamp, char symbol);

// An object report rewritten as if the object itself were the source. Returns the new
// colon, or 0 when the report is not a rewritable object (its symbol table is not "/").
// gt is the column of the header's ">".
int RewriteObject(std::string& line, int gt, int colon, std::string_view source_call);

}  // namespace station::decode
