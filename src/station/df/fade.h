#pragma once

#include <string>
#include <string_view>

#include "station/settings/settings.h"
#include "station/table/records.h"

namespace station::df {

// ---------------------------------------------------------------- fade points
// Places where a signal faded, marked from the map cursor (F5) as live own objects
// named "(" + call tag + ")" + pass letter + point digit.
struct FadePoints {
    int pass = 0;     // 0 = A .. 25 = Z
    int point = 0;    // the digit of the last point, 1..9 then 0
};

constexpr std::string_view NewPassQuestion = "New pass configuration (Y/N)?  (N)";

// Three characters of the own call: those before a "-" in column 5, 6 or 7, else
// those before the first blank at or after column 4.
std::string FadeCallTag(std::string_view own_call);
// The next fade point's record; new_pass starts the next pass letter first.
StationRecord FadePointRecord(FadePoints& points, bool new_pass, std::string_view own_call, ClockTexts const& clock,
                              std::string_view position_text);

}  // namespace station::df
