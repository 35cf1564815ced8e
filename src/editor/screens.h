#pragma once

#include <string_view>

#include "platform/screen.h"

namespace editor {

// The editor's text screens: the introduction, the help screen and the boxed pages of
// explanation the longer commands begin with.

constexpr std::string_view IntroToHelp = " HIT ANY KEY to proceed onto the HELP screen...";
constexpr std::string_view IntroToMap = " H for HELP or SPACE BAR for map...";
constexpr std::string_view HelpClosing = " HIT H AGAIN FOR MORE HELP SCREENS, OR SPACE BAR FOR MAP...";

// The introduction, ending with the line that says what the next key does.
void ShowIntro(platform::Screen& screen, std::string_view closing);
void ShowHelp(platform::Screen& screen);

}  // namespace editor
