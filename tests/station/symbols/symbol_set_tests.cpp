/*
 * These tests fix the lookups behind the symbols: which symbol an SSID stands for, which class a
 * symbol belongs to, whether it passes a display filter, and its menu name. The SSID table can be
 * replaced as a whole from a text line, and a line that does not fit leaves it as it was.
 */
#include "station/symbols/symbol_set.h"

#include <gtest/gtest.h>

namespace station::symbols {
namespace {

TEST(SsidSymbols, DefaultTableBySsid) {
    SsidSymbolTable table;
    EXPECT_EQ(table.Text(), "aUfbYX's>SOjRkv");
    // SSID n takes character n of the text, counted from 1. Numbers outside 1 to 15 give '/',
    // negative ones included.
    EXPECT_EQ(table.SymbolFor(1), 'a');    // ambulance
    EXPECT_EQ(table.SymbolFor(9), '>');    // car
    EXPECT_EQ(table.SymbolFor(15), 'v');   // van
    EXPECT_EQ(table.SymbolFor(0), '/');
    EXPECT_EQ(table.SymbolFor(16), '/');
    EXPECT_EQ(table.SymbolFor(-3), '/');
}

TEST(SsidSymbols, MapListLineReplacesTheTable) {
    SsidSymbolTable table;
    EXPECT_TRUE(table.ReplaceFromLine("!VORN1<>>>>>>>>>>>>>>>>>"));
    EXPECT_EQ(table.Text().size(), 17u);
    EXPECT_EQ(table.SymbolFor(1), '>');
    EXPECT_EQ(table.SymbolFor(15), '>');
    EXPECT_EQ(table.SymbolFor(16), '/');    // the two spare characters are never an SSID's
}

TEST(SsidSymbols, OtherLinesChangeNothing) {
    SsidSymbolTable table;
    // In turn: too few characters, 19 where 17 are needed, the right length behind the wrong
    // prefix, and an empty line.
    for (std::string_view line : {"!VORN1<abc", "!VORN1<aUfbYX's>SOjRkv1234", "!VORN2<aUfbYX's>SOjRkvab", ""})
        EXPECT_FALSE(table.ReplaceFromLine(line)) << line;
    EXPECT_FALSE(table.Replace("short"));
    EXPECT_EQ(table.Text(), DefaultSsidSymbols);
}

TEST(SymbolClasses, MobilesAndWeather) {
    EXPECT_EQ(SymbolClasses.size(), 43u);
    // Each list is checked against both classes, so a symbol that slipped into the two at once
    // would show up.
    for (char c : std::string_view("'=>abvfjksABCDEFGHIJOPSUXY^")) {
        EXPECT_TRUE(IsMobileSymbol(c)) << c;
        EXPECT_FALSE(IsWeatherSymbol(c)) << c;
    }
    for (char c : std::string_view("$(*:<@QT_egptw{W\x17")) {
        EXPECT_TRUE(IsWeatherSymbol(c)) << c;
        EXPECT_FALSE(IsMobileSymbol(c)) << c;
    }
    for (char c : std::string_view("-#/\\?~ 0"))
        EXPECT_FALSE(IsMobileSymbol(c) || IsWeatherSymbol(c)) << c;
}

TEST(SymbolClasses, FilterTest) {
    EXPECT_TRUE(PassesClassTest('>', "DoM"));
    EXPECT_FALSE(PassesClassTest('-', "DoM"));
    EXPECT_TRUE(PassesClassTest('_', "DoW"));
    EXPECT_FALSE(PassesClassTest('>', "DoW"));
    EXPECT_TRUE(PassesClassTest('-', "-"));
    EXPECT_FALSE(PassesClassTest('-', "#"));
    EXPECT_FALSE(PassesClassTest('>', "DoL"));   // the latest filter goes by age, not symbol
    // D is a mobile symbol and also a letter of "DoL", so a plain search for the character in the
    // filter text would wrongly pass it.
    EXPECT_FALSE(PassesClassTest('D', "DoL"));
}

TEST(SymbolNames, MenuNames) {
    EXPECT_EQ(SymbolName('-'), "QTH");
    EXPECT_EQ(SymbolName('S'), "Orbiting");
    EXPECT_EQ(SymbolName('"'), "Rain");
    EXPECT_EQ(SymbolName('~'), "");
}

}  // namespace
}  // namespace station::symbols
