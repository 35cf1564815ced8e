// mapconv: makes a station home's maps and map list from Natural Earth shapefiles.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/mapconv/map_build.h"
#include "tools/mapconv/map_list_text.h"
#include "tools/mapconv/plan.h"
#include "tools/mapconv/sources.h"

namespace {

// parse() prints this to stdout for --help. The default folders named in the text repeat the
// initial values in Options, so a change to one needs the same change in the other.
constexpr char const* Usage = R"(Usage: mapconv --plan FILE --home DIR [--data DIR] [--locations FILE]

Makes the maps a plan names, and their map list, from Natural Earth shapefiles:
coast, lakes, rivers, state and national borders, and town labels, with more towns
and the airports from a weather-locations list. Every map is clipped to the area
its views need and thinned so that it fits a station map slot (3000 points with
the separators, 199 labels). The same input always gives the same bytes.

  --plan FILE       the region's plan: maps, default view, landmarks, renames
  --home DIR        the station home: writes DIR/MAPS/*.MAP and DIR/MAPLIST.USA
  --data DIR        Natural Earth folder holding 10m/ (default /usr/share/magics,
                    as Debian's libmagics++-data installs it)
  --locations FILE  weather locations list (default
                    /usr/share/libgweather-4/Locations.xml, libgweather-4-common)
  --help            this text
)";

// An empty plan or home means the option was not given, which parse() refuses; data and locations
// start with working defaults and may be left out.
struct Options {
    std::filesystem::path plan, home;
    std::filesystem::path data = "/usr/share/magics";
    std::filesystem::path locations = "/usr/share/libgweather-4/Locations.xml";
};

Options parse(int argc, char** argv) {
    Options o;
    // Help ends the program at once, before the check for needed options. Any other argument is
    // taken as an option with a value, so i moves twice per round. A repeated option keeps its
    // last value.
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) throw std::runtime_error("missing value for " + arg);
        std::string const value = argv[++i];
        if (arg == "--plan") o.plan = value;
        else if (arg == "--home") o.home = value;
        else if (arg == "--data") o.data = value;
        else if (arg == "--locations") o.locations = value;
        else throw std::runtime_error("unknown option " + arg);
    }
    if (o.plan.empty() || o.home.empty()) throw std::runtime_error("--plan and --home are needed (see --help)");
    return o;
}

// Binary mode keeps the CR LF ends of the map list as they are. The stream is tested once, after
// close(), because a failed open, a failed write and a failed final flush all leave it in a failed
// state by then.
void write_file(std::filesystem::path const& path, std::string const& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Everything any of the maps can show.
mapconv::Region region_of(mapconv::Plan const& plan) {
    // The box starts inside out so that the first map sets all four sides. Longitude is positive
    // west, so the north-west corner gives the largest latitude and longitude. Frames of 42 to 46
    // and 44 to 48 degrees north together give 42 to 48. ReadPlan() refuses a plan without maps,
    // so the box never stays inside out.
    mapconv::Region r{90, -90, 360, -360};
    for (mapconv::MapPlan const& m : plan.maps) {
        mapconv::Frame const f = mapconv::PlanFrame(m);
        mapconv::Geo const nw = f.ToGeo({f.min_x, f.min_y});
        mapconv::Geo const se = f.ToGeo({f.max_x, f.max_y});
        r.min_lat = std::min(r.min_lat, se.lat_deg);
        r.max_lat = std::max(r.max_lat, nw.lat_deg);
        r.min_lon = std::min(r.min_lon, se.lon_deg);
        r.max_lon = std::max(r.max_lon, nw.lon_deg);
    }
    return r;
}

int run(Options const& o) {
    std::ifstream plan_file(o.plan);
    if (!plan_file) throw std::runtime_error("cannot read the plan " + o.plan.string());
    mapconv::Plan const plan = mapconv::ReadPlan(plan_file);
    // One box for all maps lets each source be read once; BuildMap() then picks out what each
    // single map needs.
    mapconv::Region const region = region_of(plan);

    std::vector<mapconv::SourceLine> lines = mapconv::ReadNaturalEarthLines(o.data, region, plan.renames);
    lines.insert(lines.end(), plan.roads.begin(), plan.roads.end());
    std::vector<mapconv::SourcePlace> places = plan.places;   // the plan's landmarks come first
    for (mapconv::SourcePlace& p : mapconv::ReadNaturalEarthPlaces(o.data, region)) places.push_back(std::move(p));
    // ReadLocations() gets the places gathered so far in order to skip towns already there. It
    // returns a list of its own, and the call is over before the loop starts, so adding to places
    // here is sound.
    for (mapconv::SourcePlace& p : mapconv::ReadLocations(o.locations, region, places)) places.push_back(std::move(p));
    // Renaming waits until the lists are merged, since ReadLocations() matches towns by the names
    // in the sources. A name is looked up once, whole and case-sensitive: with A|B and B|C in the
    // plan, A becomes B, not C.
    for (mapconv::SourcePlace& p : places)
        if (auto it = plan.renames.find(p.name); it != plan.renames.end()) p.name = it->second;

    std::filesystem::create_directories(o.home / "MAPS");
    for (mapconv::MapPlan const& m : plan.maps) {
        mapconv::BuiltMap const built = mapconv::BuildMap(m, lines, places);
        write_file(o.home / "MAPS" / m.file, mapconv::MapFileText(*built.map));
        std::printf("%-12s %4d points %3d labels  %3d lines %3d marks  thinned to %.2f pixels\n", m.file.c_str(),
                    built.map->point_count, built.map->label_count, built.line_features, built.marks,
                    built.tolerance_px);
    }
    // The list is written after all its maps, so a failure on the way leaves no new list naming
    // maps that were not made.
    write_file(o.home / "MAPLIST.USA", mapconv::MapListText(plan));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exceptions from the readers, the file system and write_file() end here as one line on stderr
    // and exit code 1.
    try {
        return run(parse(argc, argv));
    } catch (std::exception const& e) {
        std::fprintf(stderr, "mapconv: %s\n", e.what());
        return 1;
    }
}
