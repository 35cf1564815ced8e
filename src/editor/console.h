#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace editor {

// The editor's prompt row, its waits and its tones. Every wait gives up when the run
// is over (time_is_up); Over() then tells the command to stop without acting.
class Console {
public:
    static constexpr size_t LongestAnswer = 160;

    Console(platform::Screen& screen, platform::Keyboard& keyboard, platform::Clock& clock,
            platform::Speaker& speaker, bool const& quiet, std::function<bool()> time_is_up);

    // ---- waits
    // The next key, or "" once the run is over.
    std::string WaitKey();
    void WaitEnter();
    bool Over() const { return m_time_is_up && m_time_is_up(); }
    // The last prompt or wait was cut off by the end of the run: its answer is not one.
    bool Cut() const { return m_cut; }

    // ---- prompts
    // Clears the row, shows the question from column 1 and reads the answer after it:
    // Enter ends it, Backspace takes back a character, Esc clears it.
    std::string AskText(std::string_view question, int row);
    // The same, in upper case (file names, choices).
    std::string Ask(std::string_view question, int row);
    // A number; nullopt for an empty answer.
    std::optional<double> AskNumber(std::string_view question, int row);
    // Degrees and minutes as "DD, mm.xx" (or "DD mm.xx", or decimal degrees alone):
    // degrees + sign(degrees) * minutes / 60; nullopt for an empty answer.
    std::optional<double> AskDegMin(std::string_view question, int row);

    // ---- screen and sound
    void ClearRow(int row);
    void Print(int row, int col, std::string_view text, uint8_t colour = platform::White);
    // Tone 1 (short high), 2 (low), 3 (three notes); nothing while quiet.
    void Tone(int code);

    platform::Screen& Screen() { return m_screen; }
    platform::Keyboard& Keyboard() { return m_keyboard; }
    platform::Clock& Clock() { return m_clock; }

private:
    platform::Screen& m_screen;
    platform::Keyboard& m_keyboard;
    platform::Clock& m_clock;
    platform::Speaker& m_speaker;
    bool const& m_quiet;
    std::function<bool()> m_time_is_up;
    bool m_cut = false;
};

// Degrees and minutes as typed: "45, 30.5", "45 30.5", "-122,15" or "45.5".
double DegreesMinutes(std::string_view text);

}  // namespace editor
