#include "station/symbols/symbol_screen.h"

#include <cmath>

namespace station::symbols {

// Twelve symbols to a row, 50 pixels apart, each 3 pixels lower than the one before,
// so the rows run slightly downhill and the chart reads in code order.
platform::Point ChartPosition(int code, float vf) {
    int const x = (((50 * code - 1500) % 600) + 600) % 600 + 35;
    int const y = static_cast<int>(std::nearbyint(vf * static_cast<float>(3 * code - 76)));
    return {x, y};
}

// The chart shows every symbol in full on its own black screen, whatever the map's
// Tint colours and weather dots.
void SymbolScreen(SymbolCanvas const& map_canvas) {
    SymbolCanvas const canvas{map_canvas.screen, map_canvas.vf, false, false, map_canvas.trace};
    platform::Screen& screen = canvas.screen;
    screen.Clear();
    screen.Print(1, 1, "ASCII ORDER OF ");
    screen.Print(2, 1, "VORN  SYMBOLS: ");
    for (int code = FirstChartCode; code <= LastChartCode; ++code) {
        platform::Point const at = ChartPosition(code, canvas.vf);
        // An area object takes its second point from course and speed; a course and
        // speed of 0 would stretch it to the screen's corner, so the chart gives it a
        // small one of its own. Its colour value (14) packs a box outline in blue.
        bool const area = code == 'l';
        // Each symbol gets its character in the cell ending three cells to its left,
        // clear of the widest symbol and of its left neighbour.
        int const row = at.y / screen.CellHeight() + 1;
        char const label[] = {static_cast<char>(code), '\0'};
        screen.Print(row, (at.x - 24) / 8 + 1, label, platform::LightGrey);
        DrawSymbol(canvas, static_cast<char>(code), area ? at.x + 8 : 0, area ? at.y - 6 : 0, at, platform::Yellow);
    }
    int const bottom = static_cast<int>(std::nearbyint(350 * canvas.vf)) - 1;
    screen.Box({0, 0}, {platform::Screen::Width - 1, bottom}, platform::White);
}

}  // namespace station::symbols
