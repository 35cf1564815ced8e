#pragma once

#include "station/backup/files.h"
#include "station/backup/replay.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

struct DecodeParts;
class MapParts;
struct ListParts;

// The backup file, the shared data file of a net, the track history and beacon log
// files and the FILES menu, made once for the run.
struct BackupParts {
    BackupParts(station::core::Station& station, DecodeParts& data, ListParts& lists);
    station::backup::Files files;
    station::backup::Replay replay;
};

// Fills the backup hooks of start-up and quitting (load_backup, save_backup), the
// housekeeping pass (shared_data_save, log_save), close_files, the table's track
// history and beacon log hooks, and the FILES menu.
void ConnectBackup(station::core::Station& station, station::core::Commands& commands, DecodeParts& data,
                   MapParts& map, ListParts& lists, BackupParts& parts);

}  // namespace vorn
