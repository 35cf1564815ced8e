/*
 * Prints and frames whole text rows on the screen for the map's notices, cutting or padding texts
 * to the screen's width.
 */
#include "station/map/map_text.h"

#include <string>

namespace station::map {

int StatusRow(platform::Screen const& screen) { return screen.TextRows(); }

void ShowRow(platform::Screen& screen, int row, std::string_view text, uint8_t fg) {
    std::string line(text.substr(0, platform::Screen::Columns));
    line.resize(platform::Screen::Columns, ' ');
    screen.Print(row, 1, line, fg);
}

void BoxRow(platform::Screen& screen, int row, uint8_t colour) {
    int const h = screen.CellHeight();
    // Text rows count from 1, pixels from 0: with 14-pixel cells, row 25 spans y 336 to 349.
    screen.Box({0, (row - 1) * h}, {platform::Screen::Width - 1, row * h - 1}, colour);
}

void ClearAndShow(platform::Screen& screen, int row, int col, std::string_view text) {
    screen.Clear();
    screen.Print(row, col, text);
}

}  // namespace station::map
