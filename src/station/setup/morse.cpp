#include <algorithm>
#include <cctype>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "station/core/station.h"
#include "station/setup/setup.h"

namespace station::setup {

namespace {

struct Code {
    char character;
    std::string_view elements;
};

// Searched in this order; the blank is the gap between words.
constexpr Code Codes[] = {
    {' ', "   "},
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},      {'F', "..-."},
    {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},   {'K', "-.-"},    {'L', ".-.."},
    {'M', "--"},     {'N', "-."},     {'O', "---"},    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},
    {'S', "..."},    {'T', "-"},      {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},   {'Z', "--.."},
    {'.', ".-.-.-"}, {',', "--..--"}, {'=', "-...-"},  {'/', "-..-."},
    {'1', ".----"},  {'2', "..---"},  {'3', "...--"},  {'4', "....-"},  {'5', "....."},  {'6', "-...."},
    {'7', "--..."},  {'8', "---.."},  {'9', "----."},  {'0', "-----"},
    {'?', "..--.."},
};

constexpr double TicksPerMs = platform::TicksPerSecond / 1000.0;

void add(std::vector<MorseTone>& tones, double freq_hz, double ticks) {
    // Silence after silence is one longer silence, so a word gap is one tone.
    if (freq_hz == MorseSilenceHz && !tones.empty() && tones.back().freq_hz == MorseSilenceHz)
        tones.back().duration_ticks += ticks;
    else
        tones.push_back({freq_hz, ticks});
}

}  // namespace

double DotTicks(int wpm) { return 1200.0 / std::max(wpm, SlowestWpm) * TicksPerMs; }

// PARIS timing: dot d, dash 3 d, d between elements, 3 d between characters, 7 d
// between words. (The older sender's 15 / wpm ticks with 4 d and 19 d gaps sounded
// about half as fast again as the speed it named.)
std::vector<MorseTone> MorseTones(std::string_view text, int wpm) {
    double const d = DotTicks(wpm);
    std::vector<MorseTone> tones;
    for (char raw : text) {
        char const c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        auto code = std::find_if(std::begin(Codes), std::end(Codes), [c](Code const& k) { return k.character == c; });
        if (code == std::end(Codes)) continue;
        if (c == ' ') {
            add(tones, MorseSilenceHz, 4 * d);   // with the 3 d after the character before: 7 d
            continue;
        }
        for (char element : code->elements) {
            add(tones, MorseToneHz, element == '-' ? 3 * d : d);
            add(tones, MorseSilenceHz, d);
        }
        add(tones, MorseSilenceHz, 2 * d);       // 3 d after the character's last element
    }
    return tones;
}

void SendMorse(core::Station& station, std::string_view text) {
    station.console.CornerNote(SendingCwNote, 14);
    station.trace.procedure = "Inside CW";
    double total_ticks = 0;
    for (MorseTone const& tone : MorseTones(text, station.settings.morse_wpm)) {
        station.machine.speaker.Sound(tone.freq_hz, tone.duration_ticks);
        total_ticks += tone.duration_ticks;
    }
    station.console.Sleep(total_ticks / platform::TicksPerSecond);
    station.console.CornerNote("", 0);
}

}  // namespace station::setup
