#pragma once

#include <string>
#include <string_view>

#include "station/core/commands.h"

namespace station::core {

class Station;

// ---------------------------------------------------------------- menu lines and texts

constexpr std::string_view InputsMenuText = "INPUTS:  AddOBJ, DF, Heading, My-pos, PwrHtGain, Save-my, Up-my";
constexpr std::string_view OperationsMenuText =
    "OPERATIONS:  COMM, Digipath, Find, Ping, Query, ReplayTrks, UnprotoVIA";
constexpr std::string_view CommMenuText = "COMMunicate with GPS, WX, DF or TNC port";
constexpr std::string_view ControlsMenuText =
    "CONTROLS:  Bands>,  DR,  Filters>,  K/m,  Log,  Xmt,  Uplnks,  cW";
constexpr std::string_view BandsMenuText = "BANDS:  2PORT,  HF,  VHF";
constexpr std::string_view FiltersMenuText =
    "FILTERS:  Direct, Fade-gray, GDinTO, HFgate, Junk, PosFltr, Other/BCNS";
constexpr std::string_view CwMenuText = "CW COMMANDS:  Enable,  Disable,  FREQ(dx), Setspeed, Test";

constexpr std::string_view HeadingQuestion = "Your Vehicle heading (End with M for magnetic)";
constexpr std::string_view SpeedQuestion = "Speed in WPM";
constexpr std::string_view JunkCaution =
    "The JUNK filter will slow packet processing.  May be a problem on slow PC's...";
constexpr std::string_view CmdModeText = "Entering CMD: mode...";
constexpr std::string_view HspModeText = "Entering HSP: mode...";
constexpr std::string_view CommNotActive = "COMM port not activated for that device...";
constexpr std::string_view PingText = "Ping! (test pkt";        // + the current path + ")"
constexpr std::string_view RelayPath = " VIA RELAY";

// ---------------------------------------------------------------- the menus

// INPUTS (I): objects, the DF bearing, heading, own position and power-height-gain.
void InputsMenu(Station& station, Commands& commands);
// OPERATIONS (O): terminal modes, paths, find, ping, query and replay.
void OperationsMenu(Station& station, Commands& commands);
// CONTROLS (C): the switches of the status line and the BANDS, FILTERS and CW
// sub-menus. Gives what the caller must show afterwards: "R" or "F" the map again, "P"
// the positions list, "" nothing.
std::string ControlsMenu(Station& station, Commands& commands);

// Prints a short message on the prompt row.
void PromptLineText(Station& station, std::string_view text);

}  // namespace station::core
