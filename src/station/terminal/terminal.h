#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace station::core {
class Station;
}  // namespace station::core

namespace station::terminal {

// ---------------------------------------------------------------- texts

constexpr std::string_view SuspendedText =
    "***  VORN is suspended.   Hit F8 to toggle HSP.   To restore VORN, hit ESC  ***";
constexpr std::string_view ResumedText = "VORN HAS RESUMED PROCESSING... Enter next VORN command...";
constexpr std::string_view DeviceHint = "[ ***  Hit ESC to return to VORN *** ]";
constexpr std::string_view DeviceResumedText = "Enter next VORN command...";
constexpr std::string_view ConnectMark = "*** CONN";
constexpr std::string_view RestoreTexts[] = {"Echo OFF", "FLOW off", "MCON off"};
constexpr std::string_view FlowTexts[] = {"FLOW on", "BK off", "Echo ON"};

// The idle limit: 120 s and 120 s per pacing step, 240 on VHF and 360 on HF.
double IdleLimitSeconds(bool hf);

// ---------------------------------------------------------------- the text display

// A dumb terminal on the text rows above the bottom one: characters at the cursor,
// CR to the start of the row, LF to the next row (scrolling at the last), backspace
// erasing the character before the cursor.
class TextDisplay {
public:
    TextDisplay(platform::Screen& screen, int first_row, int last_row, uint8_t fg, uint8_t bg);
    void Clear();
    void Put(char c);
    void Put(std::string_view text) {
        for (char c : text) Put(c);
    }
    void EraseBack();
    void MoveTo(int row, int col);   // 1-based, within the display

private:
    void NewLine();
    void Draw(int index);

    platform::Screen& m_screen;
    int m_first_row, m_last_row;
    uint8_t m_fg, m_bg;
    std::vector<std::string> m_rows;
    int m_row = 0, m_col = 0;        // 0-based within m_rows
};

// ---------------------------------------------------------------- the terminals

// What the TNC terminal was opened for: "T" or "" the TNC, "G" or "D" the TNC port
// switched to the device (single-port sharing).
// reason: "Entering CMD: mode...", "Entering HSP: mode..." or the TNC's "*** CONN" line.
void TNCcomms(core::Station& station, std::string_view answer, std::string reason);
// The device on the second channel, line by line; Esc returns.
void DeviceTerminal(core::Station& station);

}  // namespace station::terminal
