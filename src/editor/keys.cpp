/*
 * Maps a key, given as a string of one or two bytes, to the editor command bound to it. BindingOf
 * brings the key to upper case and takes the first matching row of the table. Several function
 * keys share the PresetLine command, and PresetOf then tells from the same key which preset is
 * meant. The tables are constant, so the pointers and spans handed out stay valid for the whole
 * run.
 */
#include "editor/keys.h"

#include <cctype>

#include "platform/keyboard.h"

namespace editor {

namespace {

namespace sc = platform::scan;
using C = Command;

// Keeps the low five bits of the letter, the control character a terminal sends: 'F' is 70 and
// gives 6.
constexpr int Ctrl(char letter) { return letter & 31; }
int Alt(char letter) { return sc::AltLetter(letter); }

// A row has either a character or, with character 0, a scan code. Letters must stand in upper
// case, since NormalKey converts the key before the comparison and a lower-case row would never
// match. The two numbers of the cursor rows are the x and y steps, with y growing downwards. The
// first match wins, so a second row for the same key has no effect.
KeyBinding const Bindings[] = {
    {'H', 0, C::Help},
    {' ', 0, C::DrawMap},
    {0, sc::Up, C::CursorStep, 0, -4},
    {0, sc::Down, C::CursorStep, 0, 4},
    {0, sc::Left, C::CursorStep, -4, 0},
    {0, sc::Right, C::CursorStep, 4, 0},
    {'8', 0, C::CursorJump, 0, -20},   // the shifted arrows of the keypad
    {'2', 0, C::CursorJump, 0, 20},
    {'4', 0, C::CursorJump, -20, 0},
    {'6', 0, C::CursorJump, 20, 0},
    {0, sc::PgUp, C::RangeHalf},
    {0, sc::PgDn, C::RangeDouble},
    {0, sc::CtrlPgUp, C::RangeEighth},
    {0, sc::CtrlPgDn, C::RangeEightfold},
    {0, sc::Home, C::CentreOnCursor},
    {'7', 0, C::ToOrigin},             // shifted Home
    {0, sc::End, C::ToMapCentre},
    {'+', 0, C::NextPoint},
    {'-', 0, C::PreviousPoint},
    {'N', 0, C::NextFeature},
    {'P', 0, C::PreviousFeature},
    {'G', 0, C::GoToPoint},
    {'R', 0, C::Reset},
    {'F', 0, C::Find},
    {static_cast<char>(Ctrl('F')), 0, C::FindAgain},
    {0, Alt('A'), C::AddPoint},
    {0, Alt('D'), C::DeletePoint},
    {0, Alt('M'), C::MovePoint},
    {0, Alt('N'), C::NewFeature},
    {0, Alt('B'), C::DigitizerLine},
    {0, Alt('K'), C::KillFeature},
    {static_cast<char>(Ctrl('C')), 0, C::ChangeColour},
    {'C', 0, C::ClearSingles},
    {0, Alt('L'), C::AddLabel},
    {'K', 0, C::KillLabel},
    {'L', 0, C::LabelsOnOff},
    {'S', 0, C::AllLabels},
    {0, Alt('C'), C::CentreToCursor},
    {0, Alt('R'), C::SetMapRange},
    {'B', 0, C::PpdBox},
    {0, Alt('T'), C::Trim},
    {0, Alt('I'), C::Import},
    {static_cast<char>(Ctrl('O')), 0, C::Overlay},
    {0, Alt('J'), C::Join},
    {'T', 0, C::TestScrunch},
    {0, Alt('S'), C::Scrunch},
    {'U', 0, C::UsgsOverlay},
    {0, Alt('U'), C::UsgsLoad},
    {0, sc::F2, C::Convert},
    {0, Alt('G'), C::TrackOverlay},
    {0, sc::F5, C::SlowTrack},
    {'O', 0, C::OtherMaps},
    {'M', 0, C::MapList},
    {'D', 0, C::Directory},
    {0, Alt('O'), C::OpenComms},
    {0, sc::F9, C::MouseInit},
    {0, sc::F1, C::MoveClick},
    {0, sc::F3, C::PresetLine},
    {0, sc::F4, C::PresetLine},
    {0, sc::F6, C::PresetLine},
    {0, sc::F7, C::PresetLine},
    {0, sc::F8, C::PresetLine},
    {0, sc::F10, C::PresetLine},
    {0, sc::ShiftF1, C::PresetLine},
    {0, sc::ShiftF1 + 1, C::PresetLine},
    {0, sc::ShiftF1 + 2, C::CompressedMode},
    {0, sc::ShiftF1 + 3, C::AsciiMode},
    {0, sc::ShiftF1 + 7, C::RefMarker},
    {static_cast<char>(Ctrl('R')), 0, C::RedrawSwitch},
    {static_cast<char>(Ctrl('A')), 0, C::AutoCentre},
    {static_cast<char>(Ctrl('S')), 0, C::Save},
    {static_cast<char>(Ctrl('L')), 0, C::Load},
    {0, Alt('Q'), C::Quiet},
    {'Q', 0, C::Quit},
};

// Each key bound to PresetLine above needs a row here, or PresetOf returns null for it.
constexpr PresetLine Presets[] = {
    {sc::F3, "Stream", 3},  {sc::F4, "Red Rd", 4},         {sc::F6, "Brder", 6},
    {sc::F7, "St", 7},      {sc::F8, "RR", 8},             {sc::F10, "Interstate", 10},
    {sc::ShiftF1, "Water", 11}, {sc::ShiftF1 + 1, "Big Rd", 12},
};

bool matches(KeyBinding const& b, std::string_view key) {
    // Length separates the two kinds of key: one byte is a character, two bytes starting with 0
    // are an extended key with its scan code second.
    if (b.ch != 0) return key.size() == 1 && key[0] == b.ch;
    // The cast matters for scan codes above 127, which would turn negative where char is signed
    // and never equal b.scan.
    return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == b.scan;
}

}  // namespace

std::span<KeyBinding const> KeyTable() { return Bindings; }

std::string NormalKey(std::string_view key) {
    std::string k(key);
    // Two-byte keys are left alone, because a scan code may happen to have the value of a small
    // letter. The inner cast is needed as toupper is undefined for negative values other than EOF.
    if (k.size() == 1) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
    return k;
}

KeyBinding const* BindingOf(std::string_view key) {
    std::string const k = NormalKey(key);
    for (KeyBinding const& b : Bindings)
        if (matches(b, k)) return &b;
    // An unbound key is an ordinary result, so callers have to test for null.
    return nullptr;
}

std::span<PresetLine const> PresetLines() { return Presets; }

PresetLine const* PresetOf(std::string_view key) {
    // Presets sit on extended keys only, so a plain character is turned away at once and no case
    // conversion is needed.
    if (key.size() != 2 || key[0] != '\0') return nullptr;
    for (PresetLine const& p : Presets)
        if (static_cast<unsigned char>(key[1]) == p.scan) return &p;
    return nullptr;
}

}  // namespace editor
