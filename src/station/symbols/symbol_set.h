#pragma once

#include <array>
#include <string_view>

#include "station/settings/settings.h"

namespace station::symbols {

// ---------------------------------------------------------------- overlay glyphs

// Small characters drawn over lettered and numbered symbols, as stroke texts run from
// the current point. Most draw in black; "+" and "X" keep the current colour.
constexpr int OverlayGlyphCount = 22;
constexpr int FirstDigitGlyph = 0;      // "0" to "9"
constexpr int PlusGlyph = 10;
constexpr int FirstLetterGlyph = 11;    // "A" to "J"
constexpr int CrossGlyph = 21;          // "X"
extern std::array<std::string_view, OverlayGlyphCount> const OverlayGlyphs;

// ---------------------------------------------------------------- symbols by SSID

// The default table, the mark of a replacement and the lookup are the settings'.
using station::DefaultSsidSymbols;
using station::SsidTableLength;
using station::SsidTableMark;

class SsidSymbolTable {
public:
    SsidSymbolTable();
    // SSID 1 to 15; "/" for SSID 0, for any other number and for a character the
    // table does not hold.
    char SymbolFor(int ssid) const;
    // The 17 characters behind the mark; any other length changes nothing (false).
    bool Replace(std::string_view characters);
    // A whole line or report text: exactly "!VORN1<" and 17 characters, else false.
    bool ReplaceFromLine(std::string_view text);
    std::string_view Text() const { return {m_text.data(), static_cast<size_t>(m_length)}; }

private:
    std::array<char, SsidTableLength> m_text{};
    int m_length = 0;
};

// ---------------------------------------------------------------- symbol classes

// The SHOW JUST classes: mobiles are the first 27 characters, weather symbols the
// other 16 and the control character 23.
constexpr std::string_view SymbolClasses = "'=>abvfjksABCDEFGHIJOPSUXY^$(*:<@QT_egptw{W";
constexpr int MobileClassLength = 27;
constexpr char WeatherControlSymbol = '\x17';

bool IsMobileSymbol(char symbol);
bool IsWeatherSymbol(char symbol);
// The symbol-class test of the display filter: "DoW" passes weather symbols, "DoM"
// mobiles, and a one-character filter passes that symbol.
bool PassesClassTest(char symbol, std::string_view filter);

// ---------------------------------------------------------------- names

// The menu name of a symbol, or "" for characters without one. "S" is "Orbiting" as
// a mobile (it is also "Dust" among the visibility symbols).
std::string_view SymbolName(char symbol);

}  // namespace station::symbols
