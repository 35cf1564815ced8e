#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "station/core/console.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace station::backup {

// What a replay needs of the map screen. Each may stay empty.
struct ReplayHooks {
    std::function<void()> show_map;                       // the map drawn as for the map screen
    // Draws a replayed record as a tracked station; with follow set, the view first
    // moves to it when it is off the map. Gives where the record was (on the map or not).
    std::function<void(StationRecord const& record, bool follow)> draw;
    std::function<void(float factor)> zoom;               // around the record shown last
    std::function<void()> toggle_calls;
    std::function<void()> toggle_dots;
    std::function<void()> grid;                           // the CAP grid
    // The view centre shown before, kept and put back afterwards.
    std::function<void()> keep_view;
    std::function<void()> restore_view;
    // A raw NMEA line turned into a record; nothing for a line that gives none.
    std::function<std::optional<StationRecord>(std::string_view line)> nmea_record;
    std::function<void(std::string_view text)> packet_row;
};

// Where a replay takes its records from, chosen from the name answered.
enum class ReplaySource { Memory, History, Backup, Nmea };
struct ReplayFile {
    ReplaySource source = ReplaySource::Memory;
    std::string name;        // as opened: "HSTS\TK141205.HST", "BAKS\FREQ1.BK", "C:\LOGS\X.DOS"
};
// ".HST" is added to a name without "." (from its second character); a name ending
// in "BK" is taken from "BAKS", one ending in "DOS" as typed, the others from "HSTS".
ReplayFile ReplayFileFor(std::string_view answer);

constexpr float FastStep_s = 0.1f;
constexpr float MediumStep_s = 0.4f;
constexpr float SlowStep_s = 1.6f;

constexpr std::string_view ReplayQuestion = "Enter Filename [.hst]  (.BK will load from BAKS dir)";
constexpr std::string_view AutotrackQuestion = "Enter one callsign to AUTOTRACK, or hit ENTER to see all";
constexpr std::string_view ReplayingTitle = " **** REPLAYING TRACKS *** ";
constexpr std::string_view ReplayCommands =
    " REPLAY CMDS: PgUp/Dn, HOME, Dots, Calls, Grid, Fast, Med, Slow, Pause, Quit ";
constexpr std::string_view PausedText = " PAUSE!  Hit (P) to continue ";
constexpr std::string_view FileError = "FILE ERROR!";

// The track replay (FILES R, OPERATIONS R): a history file, a backup file's station
// records, a raw NMEA file or the track history buffer drawn on the map record by
// record, all stations or those of one call, at a step delay the keys change.
class Replay {
public:
    Replay(core::Console& console, platform::Home const& home, Settings& settings, RunState& run,
           table::Tables const& tables);

    void Run();
    // The records a replay of this source shows, for one call or all ("" matches all).
    int Play(ReplayFile const& file, std::string_view call_filter);
    // A replay is drawing on the map: others keep their symbols off it meanwhile.
    bool Playing() const { return m_playing; }

    float step_s = MediumStep_s;
    ReplayHooks hooks;

private:
    enum class Shown { Same, Titles, Map };
    Shown step_keys(std::string const& key);

    core::Console& m_console;
    platform::Home const& m_home;
    Settings& m_settings;
    RunState& m_run;
    table::Tables const& m_tables;
    std::string m_last_answer;
    bool m_quit = false;
    bool m_playing = false;
};

}  // namespace station::backup
