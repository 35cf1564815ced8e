#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/mapconv/map_build.h"

namespace mapconv {

// Only what falls in this box (degrees, longitude positive west) is kept.
struct Region {
    double min_lat = -90, max_lat = 90, min_lon = -180, max_lon = 180;
    bool Touches(SourceLine const& line) const {
        return line.max_lat >= min_lat && line.min_lat <= max_lat && line.max_lon >= min_lon && line.min_lon <= max_lon;
    }
    bool Holds(Geo g) const {
        return g.lat_deg >= min_lat && g.lat_deg <= max_lat && g.lon_deg >= min_lon && g.lon_deg <= max_lon;
    }
};

// Natural Earth shapefiles as found under data_dir (the 1:10m set in its "10m"
// folder): the land's outline as coast, lakes and reservoirs, rivers, state and
// province lines and national borders, with the colours of their classes. Renames
// shorten long names for labels. Throws std::runtime_error for a missing file.
std::vector<SourceLine> ReadNaturalEarthLines(std::filesystem::path const& data_dir, Region const& region,
                                              std::map<std::string, std::string> const& renames);

// Natural Earth's populated places, with label ranges from their population and rank.
std::vector<SourcePlace> ReadNaturalEarthPlaces(std::filesystem::path const& data_dir, Region const& region);

// The cities and airports of a weather-locations list (Locations.xml): a city that
// is already among the known places (same name close by) is left out; airports are
// labelled with their four-letter codes.
std::vector<SourcePlace> ReadLocations(std::filesystem::path const& path, Region const& region,
                                       std::vector<SourcePlace> const& known);

}  // namespace mapconv
