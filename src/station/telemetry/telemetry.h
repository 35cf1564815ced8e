#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace station::core {
class Console;
}
namespace station::decode {
class Messages;
}
namespace station::table {
class Tables;
}

namespace station::telemetry {

// ---------------------------------------------------------------- definitions

constexpr std::string_view DefaultNames = "Analog-1,Analog2,Anlg3,Anlg4,Anlg5,Firs,2nd,3rd,4th,5th,6th,7th,8th";
constexpr std::string_view DefaultUnits = "units1,units2,unit3,unit4,unt5,one,Bit,Bit,Bit,Bit,Bit,Bit,one";
constexpr std::string_view DefaultEquations = "0,1,0,0,1,0,0,1,0,0,1,0,0,1,0";
constexpr std::string_view DefaultBits = "11111111,DEFAULT TITLE";
constexpr int ShownReports = 16;

// The names, units, equations and bit senses that PARM, UNIT, EQNS and BITS messages
// gave: the last one in the traffic ring's slot order, then the outgoing lines.
struct Definitions {
    std::string names{DefaultNames};
    std::string units{DefaultUnits};
    std::string equations{DefaultEquations};
    std::string bits{DefaultBits};
};
// Takes one line: the word at word_col, its text from word_col + 5.
void TakeDefinition(Definitions& d, std::string_view line, int word_col);
Definitions DefinitionsOf(decode::Messages const& messages);

// Field n (1-based) of a comma-separated text, a trailing "{" and character ignored.
std::string FieldOf(std::string_view text, int n);

// ---------------------------------------------------------------- the screen

// The rows of the telemetry screen from the beacon log, newest report first.
struct Page {
    std::string title;                          // row 2
    std::string names;                          // row 4
    std::string units;                          // row 5
    std::vector<std::string> reports;           // rows 7 on, at most 16
};
Page BuildPage(Definitions const& d, table::Tables const& tables);
// One beacon-log line as a report row; empty when it is not a telemetry report.
std::string ReportRow(std::string_view line, Definitions const& d);

constexpr std::string_view Rule =
    "--- ---- -------- ------- ----- ----- ----- ---- ---- ---- --- --- --- --- ---";

// Draws the screen "TLM"; a refresh leaves the screen uncleared.
enum class Refresh { No, Yes };
void ShowTelemetry(core::Console& console, std::string& screen_name, Page const& page, Refresh refresh);

}  // namespace station::telemetry
