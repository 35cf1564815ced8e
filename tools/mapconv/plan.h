#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "tools/mapconv/map_build.h"

namespace mapconv {

// A region's plan: the maps to make, the list's default view, places the source
// data lacks (peaks, hills) and shorter names for long ones. One item per line,
// "#" starts a comment:
//   view   44.1 120.6 128                        the map list's default view
//   map    OREGON.MAP 44.1 120.6 128 240 Oregon  file, centre, range, pixels/degree, comment
//   peak   45.3736 121.6960 128 Mt Hood          a landmark with its mark and label range
//   hill   45.4986 122.7077 32 Council Crest
//   label  42.9446 122.1090 128 Crater Lake      a label without a mark
//   rename Upper Klamath Lake|Klamath Lake
//   road   10 I-5|45.5062 122.6722 45.4810 122.6890 ...   colour, name, then its points
// Longitudes are positive west; the maps are listed from the largest to the smallest.
struct Plan {
    Geo view_centre;
    float view_range_miles = 0;
    std::vector<MapPlan> maps;
    std::vector<SourcePlace> places;
    std::vector<SourceLine> roads;    // hand-placed: the source data has none
    std::map<std::string, std::string> renames;
};

// Throws std::runtime_error naming the line for anything it cannot read.
Plan ReadPlan(std::istream& in);

}  // namespace mapconv
