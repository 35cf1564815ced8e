#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core
namespace station::table {
struct OwnSchedule;
}  // namespace station::table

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

// ---------------------------------------------------------------- the SETUP menus

constexpr std::string_view SetupMenuText = "SETUP:  GPS..., Modes..., Other..., POSrate, SAVE, TNC, Wide";
constexpr std::string_view ModesMenuText = "MODES:  Amtor, altNet, DX, Grid-sq, Master, Space, sPecial, slaVe, mscaT";
constexpr std::string_view OtherMenuText =
    "OTHER SETUP:  Avg-gnd-lvl, Beeps, DFSP, EGA, Game, MagVar, ScrnSavr,  Zone";
constexpr std::string_view WideMenuText = " Hit  W  to set wide,  R  to set RELAY,  hit ENTER to abort...";
constexpr std::string_view WideFile = "WIDE.sys";
constexpr std::string_view MagVarNote = "MagVar only corrects Magnetic DF BEAM HEADINGS to TRUE.  All VORN is TRUE!";

// Longest poll or transmit period a setting takes, so that nothing waits for ever.
constexpr float LongestPeriod_s = 86400;

// What the menus change outside the settings; each may stay empty.
struct SetupHooks {
    std::function<void()> rewrite_own_stamps;                 // grid-square mode changed
    std::function<void(float lat_deg, float lon_deg, float range_miles)> set_view;   // DX-cluster mode on
    std::function<void()> configured_view;                    // DX-cluster mode off
    std::function<void()> switch_path;                        // meteor scatter: the TNC to the current path
    std::function<void()> game_started;                       // game mode on: its counters start at 0
};

// Alt-S: the SETUP menu and its sub-menus. Answers "SAVE" when the configuration is
// to be written, "DoPos" when the positions list is to be shown, else "".
std::string SetupMenu(core::Station& station, core::Commands& commands, table::OwnSchedule& schedule,
                      SetupHooks const& hooks);
// The POSrate questions: the device's screen refresh and transmit periods.
void PosRate(core::Station& station, table::OwnSchedule& schedule);
// Meteor-scatter mode switched on: beam heading, power, duty cycle and sector.
void MeteorScatterOn(core::Station& station, SetupHooks const& hooks);
// The beacon's meteor-scatter mark: "^", the heading character, the power digit.
std::string MeteorMark(double heading_deg, double watts);

}  // namespace station::setup
