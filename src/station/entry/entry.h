#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "station/core/console.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace station::entry {

// What the entry needs from the map, the scheduler and the symbol menus. Each may stay
// empty.
struct EntryHooks {
    // The map cursor's position text, 18 characters "DDMM.hhN/DDDMM.hhW".
    std::function<std::string()> cursor_position;
    // View centre and cursor in degrees (west positive), for the size of an area object.
    struct AreaCorners {
        float centre_lat_deg = 0, centre_lon_deg = 0;
        float cursor_lat_deg = 0, cursor_lon_deg = 0;
    };
    std::function<AreaCorners()> area_corners;
    // The symbol menus; "" for no choice.
    std::function<std::string()> choose_symbol;
    // The hand DF entry on the working record.
    std::function<void(StationRecord& record)> df_entry;
    // A stored entry is due at once: the scheduler's edited-object step (0: the own
    // position).
    std::function<void(int index)> schedule;
    // After storing: release the hook, move the cursor to the station, show it.
    std::function<void(int index)> show_station;
    // The game mode's last move of the other player.
    std::function<int()> other_move;
};

// ---------------------------------------------------------------- texts

constexpr std::string_view ConfirmQuestion = "New position report correct and accurate (y/n) ? _";
constexpr std::string_view BadFormat = "BAD FORMAT! Pse include leading zeros...";
constexpr std::string_view NamePrompt = "Enter callsign or object name to add";
constexpr std::string_view TimePrompt =
    "Enter DAY-TIME (DDHHMM). ENTER if now, S if SAME, (end with z if ZULU)? ";
constexpr std::string_view AreaShapeMenu = "Type of AREA:  Box, Circle, Line, or Triangle";
constexpr std::string_view AreaFillMenu = "Fill it with color? (Y/N) (N)";
constexpr std::string_view AreaColourPrompt = "Select color.  (0 to 8 are dim, 9 to 15 are bright)";
constexpr std::string_view AreaTruncated = "WARNING:  Size truncated to 400 miles. ";
constexpr int ConfirmTries = 99;

// True when the text is a position of the record form: "DDMM.hhN", the symbol table
// character, "DDDMM.hhW" (N/S, W/E), minutes below 60, on the globe.
bool PositionTextValid(std::string_view position_text);

// ---------------------------------------------------------------- the entry

// The report entry dialogue and the commands built on it. Nothing is stored unless the
// dialogue is confirmed: it works on a copy of the record.
class Entry {
public:
    Entry(core::Console& console, Settings& settings, RunState& run, table::Tables& tables);

    // The dialogue on a working record; the edited record when confirmed with "Y".
    std::optional<StationRecord> ReportEntry(StationRecord record);
    // The latitude and longitude questions over a position text; asked again until
    // the text is a position. Nothing when the run ended meanwhile.
    std::optional<std::string> AskPosition(std::string position_text);

    void OwnPosition();                   // INPUTS M, the first-time setup
    void AddObject();                     // INPUTS A on the map
    void ObjectAtOwnPosition(char mark);  // INPUTS S '*', U '+'
    void MoveToCursor(int index);         // Insert with a station hooked
    // Edits entry i; an empty position keeps the record's own.
    bool Edit(int index, std::string_view position_text);
    void StoreAfterEntry(int index, StationRecord const& record);

    int own_objects = 0;                  // objects made at the own position this run
    int game_moves = 0;
    EntryHooks hooks;

private:
    std::string ask(std::string_view question, int answer_col = 0);
    std::string ask_as_typed(std::string_view question);
    void preview(StationRecord const& record);
    void motion_fields(StationRecord& record);
    void area_fields(StationRecord& record);
    void comment_field(StationRecord& record);
    bool time_field(StationRecord& record);
    bool confirmed();

    core::Console& m_console;
    Settings& m_settings;
    RunState& m_run;
    table::Tables& m_tables;
    int m_comment_col = 45;
};

}  // namespace station::entry
