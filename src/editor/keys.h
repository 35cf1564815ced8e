#pragma once

#include <span>
#include <string>
#include <string_view>

namespace editor {

// The editor's commands and the keys that reach them. A key arrives as the keyboard
// gives it (one character, or NUL and a scan code); one-character keys are
// upper-cased before the look-up.

enum class Command {
    None,
    // display and view
    Help, DrawMap, CursorStep, CursorJump, RangeHalf, RangeDouble, RangeEighth, RangeEightfold,
    CentreOnCursor, ToOrigin, ToMapCentre,
    // points and features
    NextPoint, PreviousPoint, NextFeature, PreviousFeature, GoToPoint, Reset, Find, FindAgain,
    AddPoint, DeletePoint, MovePoint, NewFeature, DigitizerLine, KillFeature, ChangeColour,
    ClearSingles, PresetLine, RefMarker,
    // labels
    AddLabel, KillLabel, LabelsOnOff, AllLabels,
    // the map as a whole
    CentreToCursor, SetMapRange, PpdBox, Trim, Import, Overlay, Join, TestScrunch, Scrunch,
    UsgsOverlay, UsgsLoad, Convert, TrackOverlay, SlowTrack, OtherMaps, MapList, Directory,
    // devices
    OpenComms, MouseInit, MoveClick,
    // switches and files
    CompressedMode, AsciiMode, RedrawSwitch, AutoCentre, Save, Load, Quiet, Quit,
};

struct KeyBinding {
    char ch;        // the character of an ordinary key, 0 for an extended one
    int scan;       // the scan code of an extended key
    Command command;
    int dx = 0;     // cursor steps: screen pixels right and down
    int dy = 0;
};

// Every binding, in the order of the help screen's groups.
std::span<KeyBinding const> KeyTable();
// The binding a key reaches (after upper-casing), or nullptr.
KeyBinding const* BindingOf(std::string_view key);
// One-character keys upper-cased; extended keys as they are.
std::string NormalKey(std::string_view key);

// The hot keys that begin a line with a preset name and colour.
struct PresetLine {
    int scan;
    std::string_view name;
    int colour;
};
std::span<PresetLine const> PresetLines();
PresetLine const* PresetOf(std::string_view key);

}  // namespace editor
