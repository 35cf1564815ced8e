#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "station/settings/settings.h"

namespace platform {
class Clock;
class Keyboard;
class Screen;
class Speaker;
}  // namespace platform

namespace station::core {

// How a prompt's answer is read: the whole line, or one field that a comma ends.
enum class Answer { Line, Field };

// The screen areas of notices, prompts and menus, and the sound signals. Every wait
// here blocks the main loop, reads the keyboard without echo unless a prompt echoes,
// and gives up when the run is over (time_is_up).
class Console {
public:
    static constexpr double MenuTimeout_s = 20;
    static constexpr size_t LongestAnswer = 160;

    Console(platform::Screen& screen, platform::Keyboard& keyboard, platform::Clock& clock,
            platform::Speaker& speaker, Settings const& settings, RunState& run, std::function<bool()> time_is_up);

    // Rows of the areas; the bottom row is the last text row (25 or 43).
    int BottomRow() const;
    int LineNoteRow() const { return BottomRow() - 1; }
    int PromptRow() const { return BottomRow() - 2; }

    // ---- notices
    void TopNote(std::string_view text, uint8_t colour);      // row 1, column 17, 34 wide
    void CornerNote(std::string_view text, uint8_t colour);   // row 1, column 60, 20 wide
    void LineNote(std::string_view text, uint8_t colour);     // the row above the bottom
    // A box in colour around rows first..last, columns first_col..last_col; no box
    // for colour 0 or in text-screen mode.
    void BoxCells(int first_row, int last_row, int first_col, int last_col, uint8_t colour);
    void ClearRow(int row);
    void Print(int row, int col, std::string_view text, uint8_t colour = 15);

    // ---- prompts and menus
    // Shows the menu line and waits up to 20 s for one key, upper-cased; Enter and a
    // time-out give "". The line is cleared after the answer.
    std::string MenuKey(std::string_view menu);
    // Blanks the prompt row and boxes it in yellow; the question goes from column 2.
    void PromptBox();
    // PromptBox, the question, the answer typed after it, in upper case. A current
    // answer of "X" skips the reading and is returned as it is.
    std::string AskLine(std::string_view question, std::string_view current = {}, Answer kind = Answer::Line);
    // Reads an answer echoed from (row, col): Enter ends it, Backspace takes back a
    // character, Esc clears it; a field also ends at a comma.
    std::string ReadAnswer(int row, int col, Answer kind = Answer::Line);
    // Waits for any key; "" when the time-out passed (a negative time-out waits until
    // the run is over).
    std::string WaitKey(double timeout_s = -1);
    // Lets time pass without reading keys.
    void Sleep(double seconds);

    // ---- screen and sound
    void WakeScreen();
    void Beep(int signal);

    bool TimeIsUp() const { return m_time_is_up && m_time_is_up(); }
    platform::Screen& Screen() { return m_screen; }
    platform::Clock& Clock() { return m_clock; }
    platform::Keyboard& Keyboard() { return m_keyboard; }

private:
    platform::Screen& m_screen;
    platform::Keyboard& m_keyboard;
    platform::Clock& m_clock;
    platform::Speaker& m_speaker;
    Settings const& m_settings;
    RunState& m_run;
    std::function<bool()> m_time_is_up;
};

// The text padded with blanks or cut to width.
std::string Fit(std::string_view text, size_t width);

}  // namespace station::core
