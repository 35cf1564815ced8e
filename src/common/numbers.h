#pragma once

#include <string>
#include <string_view>

namespace common {

// Number forms of the classic run-time, which the files and screens of this system keep.

// Print form: a leading blank (or "-"), the digits with at most seven significant
// digits as single precision prints them, and one trailing blank.
//   0 -> " 0 ", -1 -> "-1 ", .5 -> " .5 ", 1e-7 -> " 1E-07 "
std::string PrintForm(double value);
// The same digits without the blanks: the comma-separated (WRITE) form, "-.5", "4800".
std::string NumberText(double value);
// The STR$ form: a leading blank for a value that is not negative, no trailing blank.
std::string StrForm(double value);

// Lenient reading: leading blanks are skipped, reading stops at the first character
// that cannot continue the number, and nothing readable gives 0. Out-of-range values
// and NaN also give 0, so a damaged file can never inject an infinity.
double ReadNumber(std::string_view text);

// Rounds to single precision, as every stored number of the classic program was.
inline float Single(double value) { return static_cast<float>(value); }

}  // namespace common
