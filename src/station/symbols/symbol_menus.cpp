/*
 * Picks a map symbol by walking a tree of one-key menus, and turns the operator's answer into a
 * display filter. The tree is a constant table whose menus name their successors, so each step
 * down is a lookup by name. The filter command asks its own question first and enters the tree
 * only for S. No state is kept between calls.
 */
#include "station/symbols/symbol_menus.h"

#include "common/fixed_record.h"
#include "station/settings/settings.h"

namespace station::symbols {

namespace {

// A key's place in keys indexes result, so the two must stay the same length. The order of next
// follows the "." places in result, not the prompt: in WEATHER the keys P, V and S open PRECIP,
// VISIBILITY and STORMS.
constexpr SymbolMenu Menus[] = {
    {"top", "SYMBOLS:  Bldings, DF, Fire, Mobiles, Objects, Packet, Special, WX", "BDFLMOPSW", ".\\:L.....",
     {"BUILDINGS", "MOBILES", "OBJECTs", "PACKET TYPES", "SPECIAL", "WEATHER"}},
    {"BUILDINGS", "BUILDINGS:  FireDept, Hospital, Lighthouse, QTH, School, Yagi-qth", "FHLQSY", "dhL-Ky"},
    {"SPECIAL", "SPECIAL:  Ant, Buoy, IOTA, Milepost, School, VorTac", "ABIMSV", "rNimKV"},
    {"OBJECTs", "OBJECTs: 0-9, Area, Bars, Circle, Dot, Hump, J, Kross, Quake, U, X, Z", "0123456789ABCDHJKQUXZ",
     "0123456789l!o/),+Qu.z"},
    {"PACKET TYPES", "PACKET TYPES:  BBS, Digi, Gate, Mbox, Node, Portable, QTH, TcpIp, dXcluster", "BDGMNPQTX",
     "[#&]x;-}%"},
    {"MOBILES", "MOBILES:  Air Balloon Helo Jet biKe Orbiting Pwrboat Rail Sail Vehicls...", "ABHJKOPRSV",
     "'OX^bSs=Y.", {"VEHICLES"}},
    {"VEHICLES", "VEHICLES:  Amblnce, Bus, Car, Firetrk, Jeep, LETTERS, Police, RV, Truck, Van", "ABCFJLPRTV",
     "aU>fj.PRkv", {"letters"}},
    {"letters", "SELECT VEHICLE LETTER between A - J", "ABCDEFGHIJ", "ABCDEFGHIJ"},
    {"WEATHER", "WEATHER:  Precip>, Storms>, Visibility>, NWSstn, WXstn", "NWPVS", "W_...",
     {"PRECIP", "VISIBILITY", "STORMS"}},
    {"PRECIP", "PRECIP:  BlowingSnow, Drizzle, slEEt, FreezingRain, Rain, Snow 'shwr *shwr", "BDEFRS'*",
     "BDeF\"*IG"},
    {"VISIBILITY", "VISIBILITY:  Cloudy, Dust, Fog, Haze, smoKe, PartlyCdy, Sunny", "CDFHKPS", "(S{HEp$"},
    {"STORMS", "STORMS:  Advisry, Floods, Gale, Hurricane, Lightng, torNado, Tstorm", "AFGHLNT", "<wg@JtT"},
};

}  // namespace

SymbolMenu const* FindSymbolMenu(std::string_view name) {
    for (SymbolMenu const& m : Menus)
        if (m.name == name) return &m;
    return nullptr;
}

std::string OBJECTs(AskKey const& ask) {
    SymbolMenu const* menu = FindSymbolMenu("top");
    // A menu can only lead further down, so the walk ends.
    for (int depth = 0; menu && depth < 8; ++depth) {
        std::string const key = common::Upper(ask(menu->prompt));
        if (key.size() != 1) return {};
        size_t const at = menu->keys.find(key[0]);
        if (at == std::string_view::npos) return {};
        char const c = menu->result[at];
        int opened = 0;
        // Counting the "." places before the key gives its entry in next. M in the top menu is at
        // place 4 with one "." before it, so next[1] opens MOBILES.
        for (size_t i = 0; i < at; ++i) opened += menu->result[i] == '.';
        // A "." opens the next menu where one is named; in OBJECTs it is the symbol.
        SymbolMenu const* next = c == '.' && opened < 10 ? FindSymbolMenu(menu->next[opened]) : nullptr;
        // A name in next that matches no menu also ends here, with "." as the symbol.
        if (!next) return std::string(1, c);
        menu = next;
    }
    return {};
}

bool ShowJust(AskKey const& ask, ShowJustFilter& filter, int& fading) {
    // Set before asking, so an empty answer, another key or an abandoned symbol choice ends with
    // show_all true and a false return.
    filter.show_all = true;
    std::string const key = common::Upper(ask(ShowJustPrompt));
    if (key == "L" || key == "M" || key == "W") {
        filter.filter = "Do" + key;
        filter.show_all = false;
        if (key == "L") fading = On;
    } else if (key == "S") {
        std::string const symbol = OBJECTs(ask);
        if (!symbol.empty()) {
            filter.filter = symbol;
            filter.show_all = false;
        }
    }
    return !filter.show_all;
}

// A one-character filter falls through to the last text.
std::string_view ShowJustNotice(std::string_view filter) {
    if (filter == "DoL") return "ONLY LATEST  (within 2 hrs)";
    if (filter == "DoM") return "   ONLY Mobile Symbols";
    if (filter == "DoW") return "   ONLY WEATHER Symbols";
    return "Displaying Just     Symbols";
}

}  // namespace station::symbols
