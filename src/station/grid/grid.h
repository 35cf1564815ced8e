#pragma once

#include <string>
#include <string_view>

namespace station::grid {

// ---------------------------------------------------------------- grid squares

constexpr int FourCharacterResolution = 128;
constexpr int SixCharacterResolution = 8;

struct GridResult {
    std::string position;      // "DDMM.hhN/DDDMM.hhW" with its unknown digits blanked; empty: invalid
    std::string symbol;        // symbol character and comment
    int resolution = 0;        // 128 for a square, 8 for a subsquare, 0 when invalid
    double lat_deg = 0;        // the place itself, before the position text rounds it
    double lon_deg = 0;        // west positive
};

// parseGdSq: the Maidenhead square behind column start of the line ("[FN20]",
// "[FN20ab]", or in grid-in-destination mode the destination behind the ">") as a
// position inside it, each station moved from the square's south-west corner by an
// offset from the first four characters of its call so that stations of one square
// do not cover each other.
GridResult ParseGdSq(std::string_view line, int start, std::string_view call, bool destination_mode);

// The east and north offsets of a station inside a square of width_deg by height_deg,
// from the raw spread of its call: kept when it lies inside the square (at least a
// minute of arc from the edges), folded back inside otherwise.
double FoldIntoSquare(double offset_deg, double size_deg);

}  // namespace station::grid
