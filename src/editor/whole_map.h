#pragma once

#include <functional>
#include <string_view>

#include "editor/state.h"
#include "formats/lines.h"
#include "formats/map_file.h"

namespace editor {

// The operations on the whole map: trimming to the border, joining lines that meet,
// thinning points (the scruncher), converting origin and scale, and importing the
// features of another map. Like the editing operations they do not draw; those that
// go point by point report each point through a callback so the command can show it.

// ---------------------------------------------------------------- the border

// The map's border in map pixels: the header's range around its centre, as the map
// list will use it. Half-height p * range / 60, half-width that over cos(latitude).
struct Border {
    double cx, cy;     // the centre
    double hw, hh;     // half-width, half-height
    bool Outside(formats::MapPoint p) const {
        return p.x > cx + hw || p.y > cy + hh || p.x < cx - hw || p.y < cy - hh;
    }
};
Border MapBorder(Editor const& e);

// ---------------------------------------------------------------- trim

// Points outside the border go as Alt-D takes them (a lone point left takes its
// feature); the first point of each feature is not tested. Every later entry up to
// the end of the list is; after a removed feature the scan goes on at the feature
// that took its place. Returns the points removed.
int TrimPoints(Editor& e, Border const& border);
// Labels outside the range around the centre: +-range/60 degrees of latitude and
// +-range/(60 cos(centre latitude)) of longitude. Returns the labels removed.
int TrimLabels(Editor& e);

// ---------------------------------------------------------------- join

// Where a line ends on the point the next line of the same colour begins, the two
// become one line with the second one's name. Returns the joins made.
int JoinLines(Editor& e);

// ---------------------------------------------------------------- scrunch

constexpr double DefaultSlopeRatio = 1.2;
enum class ScrunchMark { Start, Duplicate, Kept, Dropped };
struct ScrunchCount {
    int examined = 0;   // PTS
    int kept = 0;       // SAVD
    int dropped = 0;
};
// The scruncher: a middle point whose two segments (in screen pixels of the present
// view) have slopes within the ratio r of each other is dropped, and with remove
// taken out of the list. The first two points of a feature and the point before its
// last are kept, and so is one after more than four drops in a row.
ScrunchCount Scrunch(Editor& e, double ratio, bool remove,
                     std::function<void(ScrunchMark, formats::MapPoint)> const& mark = {});

// ---------------------------------------------------------------- convert

// Every point to a new scale and origin; a point that would land on X = 0 goes to 1.
// The header takes the new values; labels keep their degrees. Returns the points
// moved off X = 0.
int ConvertMap(Editor& e, float new_ppd, float new_lat, float new_lon);

// ---------------------------------------------------------------- import

constexpr int AllColours = 0;
enum class ImportMark { First, Line, End };
struct ImportResult {
    bool compressed = false;   // the other map is compressed: nothing was read
    int features = 0;
    int points = 0;
    int zeros = 0;             // points moved off X = 0
    bool full = false;         // the tables filled before the other map ended
};
// The features of one colour (or all) of another map, converted to this map's scale
// and origin, that fall inside the border: the first two points of a feature always,
// later ones only inside. With overlay nothing is stored. The other map's labels are
// read and left.
ImportResult ImportMap(Editor& e, formats::LineSource& in, int colour, bool overlay, Border const& border,
                       std::function<void(ImportMark, formats::MapPoint, int colour)> const& mark = {});

}  // namespace editor
