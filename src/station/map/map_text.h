#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen.h"

namespace station::map {

// Screen rows of the map's notices. Rows count from 1; the status row is the bottom one.
int StatusRow(platform::Screen const& screen);
// Writes a text over a whole row: the row is blanked first.
void ShowRow(platform::Screen& screen, int row, std::string_view text, uint8_t fg = platform::White);
// A box drawn around one text row.
void BoxRow(platform::Screen& screen, int row, uint8_t colour);
// A whole-screen notice: the screen is cleared and the text shown at row, column.
void ClearAndShow(platform::Screen& screen, int row, int col, std::string_view text);

}  // namespace station::map
