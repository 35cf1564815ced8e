#include "wire_backup.h"

#include <span>

#include "station/core/commands.h"
#include "station/core/station.h"
#include "wire_decode.h"
#include "wire_lists.h"
#include "wire_map.h"

namespace vorn {

namespace backup = station::backup;
namespace table = station::table;

BackupParts::BackupParts(station::core::Station& station, DecodeParts& data, ListParts& lists)
    : files(station.console, station.machine.home, station.settings, station.run, data.tables, lists.messages) {}

void ConnectBackup(station::core::Station& station, station::core::Commands& commands, DecodeParts& data,
                   MapParts& map, ListParts& lists, BackupParts& parts) {
    backup::Files& files = parts.files;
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

    // ---- the table's files
    tables.hooks.write_track_history = [&files](std::span<station::StationRecord const> records, table::Forced forced) {
        files.WriteTrackHistory(records, forced);
    };
    Then(tables.hooks.beacon_log_full, [&files] { files.BeaconLogFull(); });

    // ---- keys
    commands.files_menu = [&files] { files.Menu(); };
}

}  // namespace vorn
