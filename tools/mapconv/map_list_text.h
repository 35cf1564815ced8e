#pragma once

#include <string>

#include "tools/mapconv/plan.h"

namespace mapconv {

// The map list for a plan's maps, in file order (largest first), with CR LF ends.
std::string MapListText(Plan const& plan);

}  // namespace mapconv
