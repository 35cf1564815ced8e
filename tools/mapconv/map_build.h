#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/map_file.h"
#include "tools/mapconv/geometry.h"

namespace mapconv {

// ---------------------------------------------------------------- what goes on a map

// Feature colours by class, as the station's map drawing knows them.
namespace colour {
constexpr int Stream = 3;     // rivers; the Water switch hides them
constexpr int Border = 6;     // state and national lines; the Borders switch
constexpr int Interstate = 10;
constexpr int Water = 11;     // coastline and lakes; always drawn
constexpr int BigRoad = 12;   // US and state highways; the Roads switch
constexpr int Special = 13;   // landmarks: peaks, airports
constexpr int City = 14;      // town marks
}  // namespace colour

// A line or ring from the source data, in degrees. A ring repeats its first point.
struct SourceLine {
    int colour = colour::Water;
    std::string name;             // the feature's name in the file
    std::vector<Geo> points;
    // A label for the line as a whole (a river's or a lake's name), placed on the
    // longest stretch the map shows; no label when the range is 0.
    std::string label;
    float label_range_miles = 0;
    float largest_map_miles = 0;  // left off maps of a larger range; 0: on every map
    double min_lat = 0, max_lat = 0, min_lon = 0, max_lon = 0;   // filled by Bound()
    void Bound();
};

// A labelled place. The label range is the place's own: the label shows while the
// view (the detail range) is at most that many miles, on whichever map is drawn, so
// a town keeps its zoom from map to map. A place with a mark colour also gets a
// one-point feature (a dot) in that colour.
struct SourcePlace {
    std::string name;
    Geo at;
    float label_range_miles = 32;
    int mark_colour = 0;          // 0: label only
    double importance = 0;        // among equal ranges the larger goes first (population)
};

// ---------------------------------------------------------------- the plan of one map

struct MapPlan {
    std::string file;             // 8.3 name, e.g. OREGON.MAP
    std::string comment;          // the map list's comment for it
    Geo centre;
    float range_miles = 128;      // the map list's range
    int scale_ppd = 240;
};

// What the station lets a map slot hold, less what the map keeps free.
constexpr int SlotEntries = formats::SlotPoints;   // separators and the terminator count
constexpr int SlotLabels = formats::SlotLabels;

// The area a map must cover: any view that the station would draw it for lies
// inside it. A view of range r selected for a map of range R has its centre within
// R - r of the map's centre and reaches r north and south and 1.4 r east and west
// (640 by 350 pixels at 480/350 for the pixel shape), in minutes of arc.
Frame PlanFrame(MapPlan const& plan);

// ---------------------------------------------------------------- building

struct BuiltMap {
    std::unique_ptr<formats::EditorMap> map;
    double tolerance_px = 0;      // the thinning tolerance that made it fit
    int line_features = 0;
    int marks = 0;
};

// Clips, joins and thins the lines to the map's frame, choosing the smallest
// thinning tolerance that fits the whole map (lines, marks and the terminator) into
// a station slot, and adds the places inside the frame, most important first.
BuiltMap BuildMap(MapPlan const& plan, std::span<SourceLine const> lines, std::span<SourcePlace const> places);

// The map file's bytes as the writer puts them.
std::string MapFileText(formats::EditorMap const& map);

// A label name within the station's 12 characters: known long words shortened
// first ("Falls" to "Fls", "Mount" to "Mt"), then cut.
std::string LabelName(std::string_view name);

}  // namespace mapconv
