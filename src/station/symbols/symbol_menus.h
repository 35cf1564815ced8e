#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace station::symbols {

// ---------------------------------------------------------------- symbol menus

// One menu of the symbol tree: the prompt, the keys it takes and, at each key's place,
// the symbol it gives; a "." there opens the menu named in next (in the order of the
// "." places), or is the symbol "." itself where no menu is named (OBJECTs X).
struct SymbolMenu {
    std::string_view name;
    std::string_view prompt;
    std::string_view keys;
    std::string_view result;
    std::string_view next[10] = {};     // menu names for the "." places, in order
};

// Reads one key (upper case) after showing a prompt on the prompt line; "" for none.
using AskKey = std::function<std::string(std::string_view prompt)>;

// OBJECTs: the symbol menus from the top menu down; the symbol character chosen, or
// "" for an empty answer or a key that is not in a menu's keys.
std::string OBJECTs(AskKey const& ask);

// The menu of that name ("top", "BUILDINGS", ...), for tests and the help screens.
SymbolMenu const* FindSymbolMenu(std::string_view name);

// ---------------------------------------------------------------- SHOW JUST

// The display filter of the map and the POSITS list: "" or "DoL", "DoM", "DoW" or one
// symbol character, and the show-all flag (true while no filter is in force).
struct ShowJustFilter {
    bool show_all = true;
    std::string filter;
};

constexpr std::string_view ShowJustPrompt = "SHOW JUST:  Latest, Mobiles, WX or Symbol";

// The SHOW JUST command (J): asks for the kind and, for S, the symbol. Gives true when
// a filter is now in force; L also switches fading on.
bool ShowJust(AskKey const& ask, ShowJustFilter& filter, int& fading);

// The notice the map shows while a filter is in force, and where its symbol goes:
// "Displaying Just     Symbols" leaves the gap at (276, 8) for the symbol itself.
std::string_view ShowJustNotice(std::string_view filter);
constexpr int NoticeSymbolX = 276;
constexpr int NoticeSymbolY = 8;

}  // namespace station::symbols
