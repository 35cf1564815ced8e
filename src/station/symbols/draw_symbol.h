#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "station/settings/settings.h"

namespace station::symbols {

// Where symbols are drawn and the switches that change how.
struct SymbolCanvas {
    platform::Screen& screen;
    float vf = 1;                    // vertical factor of the screen mode
    bool tint = false;               // Tint colours: outlines in red
    bool weather_dots = false;       // weather symbols (and the letters) as single dots
    RunTrace* trace = nullptr;       // step names for the error report
};

// Outlines are drawn in this colour under the Tint colours, so that light symbols
// stand out on the white screen.
constexpr uint8_t TintOutline = platform::Red;

// ---------------------------------------------------------------- one symbol

// Draws one symbol with its point at `at`. Course turns the aircraft outlines; for an
// area object ("l") course and speed are the screen position of the second point,
// colour packs the shape type and colour as type + 10 x colour, and size is the
// half width of the area's band (0 for none).
void DrawSymbol(SymbolCanvas const& canvas, char symbol, double course, double speed, platform::Point at,
                int colour, double size = 0);

// A symbol carried by a map label ("$", the symbol, its table or size digit), drawn in
// the text colour of the map.
void DrawLabelSymbol(SymbolCanvas const& canvas, char symbol, int table_or_size, platform::Point at);

// The rotation command for a course: "TA" and the angle, 0 for courses outside 0..360.
std::string RotationCommand(double course);

// ---------------------------------------------------------------- area objects

// Shapes of an area object by type.
enum class AreaShape {
    Circle = 0, Line = 1, Band = 2, Triangle = 3, Box = 4,
    FilledCircle = 5, MirroredLine = 6, MirroredBand = 7, FilledTriangle = 8, FilledBox = 9,
};
constexpr int PackAreaColour(int type, int colour) { return type + 10 * colour; }

}  // namespace station::symbols
