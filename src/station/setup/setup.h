#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace station::core {
class Station;
}  // namespace station::core

namespace station::setup {

// ---------------------------------------------------------------- Morse announcer

constexpr double MorseToneHz = 800;
constexpr double MorseSilenceHz = 20000;    // silence is a tone above hearing, so the speaker keeps time
constexpr int SlowestWpm = 5;
constexpr std::string_view SendingCwNote = " Paused - Sending CW";

struct MorseTone {
    double freq_hz;
    double duration_ticks;                   // 18.2 a second
};

// The dot length of the PARIS standard, 1200 / wpm ms, in clock ticks; speeds below
// 5 words per minute count as 5.
double DotTicks(int wpm);
// The tones of a text: a dot is d of tone, a dash 3 d, each element followed by d of
// silence, a character by 3 d in all and a blank by 7 d in all. Lower case is sent as
// capitals; characters without a code are skipped with no gap.
std::vector<MorseTone> MorseTones(std::string_view text, int wpm);
// Plays the text at the configured speed and returns when it has been played; nothing
// else runs meanwhile. Shows " Paused - Sending CW" in the corner while it sends.
void SendMorse(core::Station& station, std::string_view text);

// ---------------------------------------------------------------- queries

constexpr std::string_view QueryBase = "?VORN?";

// The query text for the dialogue's answer: a radius (empty, or a number at least as
// large as 10 x its length - 10) around the cursor, or a callsign. Longitudes are
// degrees west, as the station keeps them.
std::string QueryText(std::string_view answer, bool hf, double cursor_lat_deg, double cursor_lon_west_deg);
// OPERATIONS Q: asks for the radius or call; the answer's text goes out twice.
void QueryDialogue(core::Station& station, double cursor_lat_deg, double cursor_lon_west_deg, int& query_repeats);

}  // namespace station::setup
