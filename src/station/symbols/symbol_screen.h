#pragma once

#include "station/symbols/draw_symbol.h"

namespace station::symbols {

// The symbol chart of the HELPs menu: every symbol character from 33 to 125 in yellow,
// in ASCII order across the screen, each beside its character, under a two-line title
// and inside a white frame.
void SymbolScreen(SymbolCanvas const& canvas);

// Where the chart puts the symbol of a character.
platform::Point ChartPosition(int code, float vf);

constexpr int FirstChartCode = 33;
constexpr int LastChartCode = 125;

}  // namespace station::symbols
