/*
 * Holds the constant tables behind the symbols and the lookups on them: overlay strokes, the
 * replaceable SSID table, the mobile and weather classes, and the menu names. Only the SSID table
 * can change; it starts from the defaults and is overwritten as a whole. The class tests search
 * two parts of one string, and the display filter test builds on them.
 */
#include "station/symbols/symbol_set.h"

#include <algorithm>

namespace station::symbols {

// The order is fixed by the glyph constants: digit d is at d, "+" at 10, letters from 11, so "J"
// is at 20 and "X" at 21. A missing entry would still compile and leave an empty text at the end.
std::array<std::string_view, OverlayGlyphCount> const OverlayGlyphs = {
    "c0bm-3,-2er3fd3gl3hu2",            // 0
    "c0u3ged5rl2",                      // 1
    "c0bm-3,-2er3fgm-4,2dr5",           // 2
    "c0bm-3,-2er3fglrfdgl3h",           // 3
    "c0bm+1,-3g5r6bm-1,-2d3",           // 4
    "c0bm+2,-3l5d2r4fdgl3h",            // 5
    "c0bm+2,-2hl3gd3fr3ehl3",           // 6
    "c0bm-2,-2ur5g4d",                  // 7
    "c0bul2her3fgl3gdfr3euh",           // 8
    "c0bm-3,1fr3eu3hl3gfr4",            // 9
    "nl4nr4nu4nd4",                     // +
    "c0bm-3,+2u3e2f2d3bm-4,-2c0r3",     // A
    "c0bm-3,+2u5r3fgl3r3fdgl3",         // B
    "c0bm+1,-2hl2gd3fr2e",              // C
    "c0bm-3,+1u4r3fd3gl3",              // D
    "c0bm+1,-3l4d5r4bm-1,-3l2",         // E
    "c0bm+1,-3l4d5u2r3",                // F
    "c0bm+1,-2hl2gd3fr2eul",            // G
    "c0bm+1,-3d5u3l4u2d5",              // H
    "c0bm-1,0u3rl2rd5rl2r",             // I
    "c0bm+1,-3l2r2ld5l3hu",             // J
    "ne4nf4ng4nh4",                     // X
};

// ---------------------------------------------------------------- symbols by SSID

SsidSymbolTable::SsidSymbolTable() {
    std::copy(DefaultSsidSymbols.begin(), DefaultSsidSymbols.end(), m_text.begin());
    // Text() shows only this many characters, so defaults shorter than the array expose no unused
    // places. The copy above needs the defaults to fit the array.
    m_length = static_cast<int>(DefaultSsidSymbols.size());
}

char SsidSymbolTable::SymbolFor(int ssid) const {
    return SsidSymbolFor(Text(), ssid);
}

bool SsidSymbolTable::Replace(std::string_view characters) {
    // Checked before the copy, so a refused text leaves the old table whole.
    if (characters.size() != SsidTableLength) return false;
    std::copy(characters.begin(), characters.end(), m_text.begin());
    m_length = SsidTableLength;
    return true;
}

bool SsidSymbolTable::ReplaceFromLine(std::string_view text) {
    // The mark has 7 characters, so only a text of exactly 24 gets through; a trailing space or
    // line end makes it fail.
    if (text.size() != SsidTableMark.size() + SsidTableLength || !text.starts_with(SsidTableMark)) return false;
    return Replace(text.substr(SsidTableMark.size()));
}

// ---------------------------------------------------------------- symbol classes

bool IsMobileSymbol(char symbol) {
    // The letters A to J and S lie in this part, so weather symbols that share them, such as H for
    // haze, count as mobile.
    return SymbolClasses.substr(0, MobileClassLength).find(symbol) != std::string_view::npos;
}

bool IsWeatherSymbol(char symbol) {
    // The control character is not in SymbolClasses and needs its own test.
    return symbol == WeatherControlSymbol ||
           SymbolClasses.substr(MobileClassLength).find(symbol) != std::string_view::npos;
}

// An empty filter and "DoL" both give false, so callers must deal with show-all and the latest
// filter themselves. The filter "W" passes only the symbol W, while "DoW" passes the whole weather
// class.
bool PassesClassTest(char symbol, std::string_view filter) {
    if (filter == "DoW") return IsWeatherSymbol(symbol);
    if (filter == "DoM") return IsMobileSymbol(symbol);
    return filter.size() == 1 && filter[0] == symbol;
}

// ---------------------------------------------------------------- names

namespace {

struct Named {
    char symbol;
    std::string_view name;
};

// Capitals inside a name follow the menu prompts: in biKe, K is the key that gives 'b'. The digits
// and the letters A to J have no entry.
constexpr Named Names[] = {
    {'-', "QTH"},        {'y', "Yagi"},      {'_', "WX"},         {'W', "NWS"},
    {'#', "Digi"},       {'l', "Area"},      {'>', "Car"},        {'=', "Rail"},
    {'b', "biKe"},       {'v', "Van"},       {'f', "Firetrk"},    {'j', "Jeep"},
    {'a', "Amblnce"},    {'k', "Truck"},     {'P', "Police"},     {'[', "BBS"},
    {']', "Mbox"},       {'&', "Gate"},      {'}', "TcpIp"},      {'x', "Node"},
    {';', "Portable"},   {'.', "X"},         {'/', "Dot"},        {'\'', "Air"},
    {'^', "Jet"},        {'O', "Balloon"},   {'X', "Helo"},       {'Y', "Sail"},
    {'s', "Pwrboat"},    {'o', "Circle"},    {')', "Hump"},       {'u', "U"},
    {'i', "IOTA"},       {'!', "Bars"},      {',', "J"},          {'+', "Kross"},
    {'(', "Cloudy"},     {'p', "PartlyCdy"}, {'T', "Tstorm"},     {'t', "torNado"},
    {':', "Fire"},       {'S', "Orbiting"},  {'\\', "DF"},        {'%', "dXcluster"},
    {'z', "Z"},          {'w', "Floods"},    {'$', "Sunny"},      {'<', "Advisry"},
    {'g', "Gale"},       {'*', "Snow"},      {'e', "slEEt"},      {'{', "Fog"},
    {'Q', "Quake"},      {'r', "Ant"},       {'U', "Bus"},        {'R', "RV"},
    {'m', "Milepost"},   {'d', "FireDept"},  {'K', "School"},     {'h', "Hospital"},
    {'V', "VorTac"},     {'@', "Hurricane"}, {'L', "Lighthouse"}, {'N', "Buoy"},
    {'"', "Rain"},
};

}  // namespace

std::string_view SymbolName(char symbol) {
    for (auto const& n : Names)
        if (n.symbol == symbol) return n.name;
    return {};
}

}  // namespace station::symbols
