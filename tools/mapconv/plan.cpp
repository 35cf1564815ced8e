/*
 * Reads a region's plan line by line into a Plan: the first word picks the kind of item, and the
 * rest is parsed by that kind's own rules. Names may hold spaces, so they are taken as the rest of
 * the line once the numbers before them are read. The first line that does not parse ends the
 * reading with an exception, so a caller never gets half a plan.
 */
#include "tools/mapconv/plan.h"

#include <sstream>
#include <stdexcept>

namespace mapconv {

namespace {

// Takes what the earlier >> reads left on the line, without the spaces in front; empty if nothing
// is left.
std::string rest_of(std::istringstream& words) {
    std::string rest;
    std::getline(words, rest);
    size_t const start = rest.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : rest.substr(start);
}

}  // namespace

Plan ReadPlan(std::istream& in) {
    Plan plan;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The cut comes before any parsing, so a "#" cannot be part of a name or comment.
        if (size_t const hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        // Blank and comment lines are counted too, so the number matches the one an editor shows.
        auto fail = [&] { throw std::runtime_error("plan line " + std::to_string(number) + ": cannot read " + kind); };
        if (kind == "view") {
            if (!(words >> plan.view_centre.lat_deg >> plan.view_centre.lon_deg >> plan.view_range_miles)) fail();
        } else if (kind == "map") {
            MapPlan m;
            if (!(words >> m.file >> m.centre.lat_deg >> m.centre.lon_deg >> m.range_miles >> m.scale_ppd)) fail();
            // Twelve characters are an 8.3 name: 8, the dot and 3.
            if (m.file.size() > 12 || m.range_miles <= 0 || m.scale_ppd <= 0) fail();
            m.comment = rest_of(words);
            plan.maps.push_back(std::move(m));
        } else if (kind == "peak" || kind == "hill" || kind == "label") {
            SourcePlace p;
            if (!(words >> p.at.lat_deg >> p.at.lon_deg >> p.label_range_miles)) fail();
            p.name = rest_of(words);
            if (p.name.empty()) fail();
            p.mark_colour = kind == "label" ? 0 : colour::Special;
            plan.places.push_back(std::move(p));
        } else if (kind == "road") {
            SourceLine road;
            std::string const all = rest_of(words);
            // The bar ends the name, which may hold spaces. "10 I-5|45.5 122.6 45.4 122.7" gives
            // colour 10, name "I-5" and two points; colour 10 is Interstate, so its label range is
            // 64 miles.
            size_t const bar = all.find('|');
            if (bar == std::string::npos) fail();
            std::istringstream head(all.substr(0, bar));
            if (!(head >> road.colour)) fail();
            road.name = rest_of(head);
            road.label = road.name;
            road.label_range_miles = road.colour == colour::Interstate ? 64 : 32;
            road.largest_map_miles = 256;   // regional maps and closer
            std::istringstream points(all.substr(bar + 1));
            Geo g;
            while (points >> g.lat_deg >> g.lon_deg) road.points.push_back(g);
            if (road.name.empty() || road.points.size() < 2) fail();
            // Bound() takes the box from the points, so it runs once they are all in.
            road.Bound();
            plan.roads.push_back(std::move(road));
        } else if (kind == "rename") {
            std::string const both = rest_of(words);
            size_t const bar = both.find('|');
            if (bar == std::string::npos) fail();
            // Both sides are kept exactly as written, spaces next to the bar included. A later
            // line for the same name replaces the earlier one.
            plan.renames[both.substr(0, bar)] = both.substr(bar + 1);
        } else {
            fail();
        }
    }
    if (plan.maps.empty()) throw std::runtime_error("the plan names no map");
    return plan;
}

}  // namespace mapconv
