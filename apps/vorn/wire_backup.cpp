#include "wire_backup.h"

#include <memory>
#include <span>

#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/map/map_text.h"
#include "station/navigation/nmea.h"
#include "wire_decode.h"
#include "wire_lists.h"
#include "wire_map.h"

namespace vorn {

namespace backup = station::backup;
namespace table = station::table;

BackupSubsystem::BackupSubsystem(station::core::Station& station, DecodeSubsystem& data, ListSubsystem& lists)
    : files(station.console, station.machine.home, station.settings, station.run, data.tables, lists.messages),
      replay(station.console, station.machine.home, station.settings, station.run, data.tables) {}

namespace {

// The replay on the map screen: each record drawn as a tracked station; with a call
// to follow, the view moves to the station when it leaves the map.
void connect_replay(station::core::Station& station, MapSubsystem& map, backup::Replay& replay) {
    namespace symbols = station::symbols;
    struct Kept {
        station::map::View view;
        station::map::GeoPoint last;
    };
    auto kept = std::make_shared<Kept>();
    backup::ReplayHooks& h = replay.hooks;
    h.show_map = [&map] { station::map::ChooseMap(map.maps, map); };
    h.draw = [&station, &map, kept](station::StationRecord const& record, bool follow) {
        station::map::GeoPoint const at = symbols::RecordPosition(record);
        kept->last = at;
        auto draw = [&] {
            return map.painter.DrwUnit(1, symbols::Erase::Yes, record, true, map.painter.switches.filter, 0,
                                       symbols::Pass::Redraw);
        };
        symbols::UnitDrawing const drawn = draw();
        bool const off = drawn.at.x < 0 || drawn.at.x > 639 || drawn.at.y < 0 || drawn.at.y > 349;
        if (follow && drawn.drawn && off && !(at == station::map::GeoPoint{})) {
            station::map::SetView(map.view, at.lat_deg, at.lon_deg, map.view.range_miles);
            station::map::ChooseMap(map.maps, map);
            draw();
        }
        // After a failed load the picture is slot 0's map, not the view's: say so.
        if (map.maps.last_load_failed) {
            platform::Screen& screen = station.machine.screen;
            screen.Print(station::map::StatusRow(screen) - 10, 40, "MAP not FOUND!");
        }
    };
    h.zoom = [&map, kept](float factor) {
        map.view.cursor = kept->last;
        map.keys.Zoom(factor);
    };
    h.toggle_calls = [&map] { map.draw.features.calls = !map.draw.features.calls; };
    h.toggle_dots = [&map] { map.painter.switches.dots_only = !map.painter.switches.dots_only; };
    h.keep_view = [&map, kept] { kept->view = map.view; };
    h.restore_view = [&map, kept] {
        station::map::SetView(map.view, kept->view.centre_lat_deg, kept->view.centre_lon_deg, kept->view.range_miles);
        map.view.cursor = map.view.Centre();
        map.painter.switches.dots_only = false;
    };
    h.packet_row = [&station](std::string_view text) {
        station.console.ClearRow(station.console.BottomRow());
        station.console.Print(station.console.BottomRow(), 1, text);
    };
}

}  // namespace

void ConnectBackup(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data,
                   MapSubsystem& map, ListSubsystem& lists, BackupSubsystem& subsystem) {
    backup::Files& files = subsystem.files;
    station::core::StationHooks& hooks = station.hooks;
    table::Tables& tables = data.tables;

    // ---- what the files need of the map and the screens
    files.hooks.view = [&map] {
        return backup::ViewLine{map.view.centre_lat_deg, map.view.centre_lon_deg, map.view.range_miles};
    };
    files.hooks.set_view = [&map](backup::ViewLine const& v) {
        station::map::SetView(map.view, v.lat_deg, v.lon_deg, v.range_miles);
        map.drawing.MarkStale();
    };
    files.hooks.fading_off = [&station] {
        station.settings.fading = station::Off;
        station.timers.fading_off_s = station.Now();
    };
    files.hooks.show_map = [&commands] { station::core::Perform(commands.refresh_map); };
    files.hooks.show_latest = [&lists] { lists.screens.ShowLatest(); };
    files.hooks.blank_packet_row = [&station] {
        if (!station.run.text_screen) station.console.ClearRow(station.console.BottomRow());
    };
    files.hooks.replay = [&commands] { station::core::Perform(commands.replay_tracks); };

    // ---- start-up, the housekeeping pass, quitting
    hooks.load_backup = [&station, &files] {
        station.trace.file_name = std::string(backup::QuitBackupName);
        files.LoadAtStart();
    };
    // A quit backup that could not be written is said before the program ends, and
    // stays on the screen until a key (or ten seconds) so that it is read.
    hooks.save_backup = [&station, &files] {
        station.trace.file_name = std::string(backup::QuitBackupName);
        if (!files.SaveAtQuit()) station.console.WaitKey(10);
    };
    hooks.shared_data_save = [&files] { files.SaveShared(); };
    Then(hooks.log_save, [&files] { files.PendingLogSave(); });
    // A fatal error ends the run: what logging would have written is written now.
    Then(hooks.close_files, [&station, &files, &tables] {
        if (!station::IsOn(station.settings.log_on)) return;
        tables.SaveTrackHistory(table::Forced::No);
        files.SaveLog(table::Forced::No);
    });

    hooks.hold_file_writes = [&files] { files.HoldWrites(); };
    hooks.release_file_writes = [&files] { return files.ReleaseWrites(); };

    // ---- the table's files
    tables.hooks.write_track_history = [&files](std::span<station::StationRecord const> records, table::Forced forced) {
        files.WriteTrackHistory(records, forced);
    };
    Then(tables.hooks.beacon_log_full, [&files] { files.BeaconLogFull(); });

    // ---- the replay
    connect_replay(station, map, subsystem.replay);
    // Logged receiver lines of a ".DOS" file become records; each replay starts afresh.
    auto conversion = std::make_shared<std::optional<station::navigation::ReplayConversion>>();
    Then(subsystem.replay.hooks.keep_view, [&station, conversion] { conversion->emplace(station.machine.clock, station.settings); });
    subsystem.replay.hooks.nmea_record = [&station, &tables, conversion](std::string_view line) -> std::optional<station::StationRecord> {
        if (!*conversion) conversion->emplace(station.machine.clock, station.settings);
        auto text = (*conversion)->Convert(line, tables.clock_texts.receipt_stamp);
        if (!text) return std::nullopt;
        return station::StationRecord(*text);
    };
    commands.replay_tracks = [&subsystem] { subsystem.replay.Run(); };

    // ---- keys
    commands.files_menu = [&files] { files.Menu(); };
}

}  // namespace vorn
