#pragma once

#include "station/backup/files.h"
#include "station/backup/replay.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

struct DecodeSubsystem;
class MapSubsystem;
struct ListSubsystem;

// The backup file, the shared data file of a net, the track history and beacon log
// files and the FILES menu, made once for the run.
struct BackupSubsystem {
    BackupSubsystem(station::core::Station& station, DecodeSubsystem& data, ListSubsystem& lists);
    station::backup::Files files;
    station::backup::Replay replay;
};

// Fills the backup hooks of start-up and quitting (load_backup, save_backup), the
// housekeeping pass (shared_data_save, log_save), close_files, the table's track
// history and beacon log hooks, and the FILES menu.
void ConnectBackup(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data,
                   MapSubsystem& map, ListSubsystem& lists, BackupSubsystem& subsystem);

}  // namespace vorn
