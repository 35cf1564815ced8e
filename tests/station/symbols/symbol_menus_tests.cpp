/*
 * The tests drive the symbol menus with scripted keys instead of a person at the keyboard. Keys
 * hands out an AskKey callback that answers one prompt per key and notes the prompt, so a test can
 * check both the symbol that comes back and the menus passed on the way. Choose does this for a
 * single walk and keeps just the symbol. A table of key paths covers the pages, a structural test
 * checks the menu records themselves, and the last tests put the same callback through the SHOW
 * JUST filter, whose S choice goes on into the symbol menus.
 */
#include "station/symbols/symbol_menus.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "station/settings/settings.h"
#include "station/symbols/symbol_set.h"

namespace {

using namespace station::symbols;

// Answers the menus in turn with the keys given and notes each prompt shown.
struct Keys {
    explicit Keys(std::vector<std::string> keys) : left(keys.begin(), keys.end()) {}
    // The callback holds a pointer to this object, so the Keys must stay alive and in place for as
    // long as the callback is used.
    AskKey Ask() {
        return [this](std::string_view prompt) {
            prompts.emplace_back(prompt);
            // A script that runs out answers with an empty string, which the menus take as giving
            // up. Without this test front() would be called on an empty deque. The prompt is noted
            // first, so unanswered prompts are recorded too.
            if (left.empty()) return std::string();
            std::string k = left.front();
            left.pop_front();
            return k;
        };
    }
    std::deque<std::string> left;
    std::vector<std::string> prompts;
};

std::string Choose(std::vector<std::string> keys) {
    Keys k(std::move(keys));
    return OBJECTs(k.Ask());
}

struct Path {
    std::vector<std::string> keys;
    std::string symbol;
};

// The first and last key of every menu page, and the documented examples.
TEST(SymbolMenus, EveryPageGivesItsFirstAndLastSymbol) {
    std::vector<Path> const paths = {
        {{"D"}, "\\"}, {{"F"}, ":"}, {{"L"}, "L"},
        {{"B", "F"}, "d"}, {{"B", "Y"}, "y"},
        {{"S", "A"}, "r"}, {{"S", "V"}, "V"},
        {{"O", "0"}, "0"}, {{"O", "9"}, "9"}, {{"O", "A"}, "l"}, {{"O", "Z"}, "z"}, {{"O", "X"}, "."},
        {{"P", "B"}, "["}, {{"P", "X"}, "%"},
        {{"M", "A"}, "'"}, {{"M", "S"}, "Y"},
        {{"M", "V", "A"}, "a"}, {{"M", "V", "V"}, "v"},
        {{"M", "V", "L", "A"}, "A"}, {{"M", "V", "L", "C"}, "C"}, {{"M", "V", "L", "J"}, "J"},
        {{"W", "N"}, "W"}, {{"W", "W"}, "_"},
        {{"W", "P", "B"}, "B"}, {{"W", "P", "R"}, "\""}, {{"W", "P", "'"}, "I"}, {{"W", "P", "*"}, "G"},
        {{"W", "V", "C"}, "("}, {{"W", "V", "S"}, "$"},
        {{"W", "S", "A"}, "<"}, {{"W", "S", "T"}, "T"},
    };
    for (Path const& p : paths) {
        // The joined keys serve as the failure label: M, V, L, A is reported as MVLA.
        std::string keys;
        for (std::string const& k : p.keys) keys += k;
        EXPECT_EQ(Choose(p.keys), p.symbol) << keys;
    }
}

// The overlay characters: the numbered objects 0-9 and the vehicle letters A-J give
// themselves.
TEST(SymbolMenus, OverlayCharactersGiveThemselves) {
    for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(Choose({"O", std::string(1, c)}), std::string(1, c));
    for (char c = 'A'; c <= 'J'; ++c) EXPECT_EQ(Choose({"M", "V", "L", std::string(1, c)}), std::string(1, c));
    // K is the first letter past the range A - J, so the last menu gives nothing.
    EXPECT_EQ(Choose({"M", "V", "L", "K"}), "");
}

TEST(SymbolMenus, AnEmptyAnswerOrAnUnknownKeyGivesNothing) {
    EXPECT_EQ(Choose({}), "");
    EXPECT_EQ(Choose({"Q"}), "");
    EXPECT_EQ(Choose({"W", "X"}), "");
    // A named Keys is used here instead of Choose because the prompts are needed afterwards. Four
    // keys must give exactly four prompts: M, V and L each open the next menu and B answers the
    // last one.
    Keys k({"M", "V", "L", "B"});
    EXPECT_EQ(OBJECTs(k.Ask()), "B");
    EXPECT_EQ(k.prompts, (std::vector<std::string>{
                             "SYMBOLS:  Bldings, DF, Fire, Mobiles, Objects, Packet, Special, WX",
                             "MOBILES:  Air Balloon Helo Jet biKe Orbiting Pwrboat Rail Sail Vehicls...",
                             "VEHICLES:  Amblnce, Bus, Car, Firetrk, Jeep, LETTERS, Police, RV, Truck, Van",
                             "SELECT VEHICLE LETTER between A - J",
                         }));
}

TEST(SymbolMenus, EveryMenuHasAResultForEachKey) {
    for (std::string_view name : {"top", "BUILDINGS", "SPECIAL", "OBJECTs", "PACKET TYPES", "MOBILES", "VEHICLES",
                                  "letters", "WEATHER", "PRECIP", "VISIBILITY", "STORMS"}) {
        SymbolMenu const* m = FindSymbolMenu(name);
        // A missing menu ends the test here, since the lines below read through the pointer.
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->keys.size(), m->result.size()) << name;
        int opens = 0;
        // A dot in the results marks a key that opens a further menu, and the menus opened stand
        // in next from index 0. OBJECTs is left out because its dot is a real symbol, the one that
        // O, X gives.
        for (char c : m->result) opens += c == '.' && std::string_view(name) != "OBJECTs";
        for (int i = 0; i < opens; ++i) EXPECT_NE(FindSymbolMenu(m->next[i]), nullptr) << name;
    }
}

// ---------------------------------------------------------------- SHOW JUST

struct JustCase {
    std::vector<std::string> keys;
    bool show_all;
    std::string filter;
    int fading;
};
TEST(ShowJust, TheKindsAndTheSymbol) {
    std::vector<JustCase> const cases = {
        {{"L"}, false, "DoL", station::On},
        {{"M"}, false, "DoM", station::Off},
        {{"W"}, false, "DoW", station::Off},
        {{"S", "M", "V", "C"}, false, ">", station::Off},
        {{"S"}, true, "old", station::Off},       // S and no symbol: still all shown
        {{"X"}, true, "old", station::Off},
        {{}, true, "old", station::Off},
    };
    for (JustCase const& c : cases) {
        Keys k(c.keys);
        // The filter starts as "old" with show_all false, so a case expecting "old" proves that
        // the text was left alone, and one expecting show_all true proves that the call set it.
        ShowJustFilter f{false, "old"};
        int fading = station::Off;
        EXPECT_EQ(ShowJust(k.Ask(), f, fading), !c.show_all);
        EXPECT_EQ(f.show_all, c.show_all);
        EXPECT_EQ(f.filter, c.filter);
        EXPECT_EQ(fading, c.fading);
        // This holds for the empty script as well, because Ask notes the prompt before it looks
        // for a key.
        EXPECT_EQ(k.prompts.front(), ShowJustPrompt);
    }
}

TEST(ShowJust, Notices) {
    EXPECT_EQ(ShowJustNotice("DoL"), "ONLY LATEST  (within 2 hrs)");
    EXPECT_EQ(ShowJustNotice("DoM"), "   ONLY Mobile Symbols");
    EXPECT_EQ(ShowJustNotice("DoW"), "   ONLY WEATHER Symbols");
    // For a single symbol the notice has a gap of blanks in the text and does not contain the
    // character itself.
    EXPECT_EQ(ShowJustNotice(">"), "Displaying Just     Symbols");
    EXPECT_TRUE(PassesClassTest('>', "DoM"));
    EXPECT_FALSE(PassesClassTest('-', "DoM"));
    EXPECT_TRUE(PassesClassTest('>', ">"));
}

}  // namespace
