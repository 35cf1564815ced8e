#pragma once

#include <string>
#include <string_view>

namespace station::core {

// ---------------------------------------------------------------- call tag

// Three characters of the own call that name what the station makes of its own: the
// objects at the own position and the fade points. Those before a "-" in column 5, 6
// or 7, else those before the first blank at or after column 4; blank-padded to 3.
//   "N0CALL-9" -> "ALL", "W1AB" -> "1AB", "KB1ABC" -> "ABC"
std::string CallTag(std::string_view own_call);

}  // namespace station::core
