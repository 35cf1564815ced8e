#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "station/decode/messages.h"
#include "station/table/station_table.h"

namespace station::backup {

// ---------------------------------------------------------------- names

constexpr std::string_view BackupDirectory = "BAKS";
constexpr std::string_view LogDirectory = "LOGS";
constexpr std::string_view QuitBackupName = "BAKS\\BACKUP.BK";
constexpr std::string_view SharedDataName = "VORN.DAT";
constexpr std::string_view NoSaveName = "BAKS\\NONE.BK";

// A name without a drive, without a leading "\" and not starting with ".." is taken
// as relative to the directory ("BAKS\" is put in front).
std::string InDirectory(std::string_view name, std::string_view directory);

// What the user typed for a save (Use::Save) or a load (Use::Load): "N" is "NONE";
// for a load, a name of digits only becomes "FREQ" + digits (shorter than 5, VHF) or
// "HF" + digits (shorter than 7, HF); ".BK" is added when the name has no "."
// (searched from the third character for a save, the second for a load); then the
// directory rule.
enum class Use { Save, Load };
std::string BackupName(std::string_view answer, Use use, bool hf);

// "BK" + DDHHMM + ".BK", and the log file names of the beacon log.
std::string StampedBackupName(std::string_view stamp_ddhhmm);
std::string LogFileName(std::string_view stamp_ddhhmm, bool dx_cluster);

// ---------------------------------------------------------------- the backup file

// The map view the file keeps: centre (west positive) and range.
struct ViewLine {
    float lat_deg = 0;
    float lon_deg = 0;
    float range_miles = 0;
};

// Lines, in their order: "c" the view; "l" latest records 0..count; "s" outgoing and
// "t" incoming message lines; "p" station records 1..count; "a" beacon-log lines;
// "r" the 23 traffic-ring slots oldest first; "h" the heard log, row 0 the hours.
std::string BackupText(table::Tables const& tables, decode::Messages const& messages, ViewLine const& view);

// Load replaces the tables with the file; Append adds its latest records, positions
// and beacon-log lines after the current ones (and Load behaves as Append does
// not: it also takes the traffic ring, the heard log and, from the own station's
// file, the messages). Load applies as well when the tables are empty.
enum class Mode { Load, Append };

// What a load took and what it left. A file is read whole before anything changes,
// so a file with nothing of a backup in it changes nothing.
struct LoadReport {
    bool usable = false;            // the file held backup lines; false: nothing changed
    bool loaded_mode = false;       // the tables were replaced (Load, or empty tables)
    bool own_file = false;          // the file's first latest record is the own beacon
    int damaged = 0;                // lines not taken: unknown, cut off or garbage
    int not_fitted = 0;             // sound lines beyond a table's capacity
    int oldest_dropped = 0;         // of them, the oldest entries of a file larger than the tables
    bool incomplete = false;        // the file ends before its last section is complete
    std::optional<ViewLine> view;   // the file's view line
};

LoadReport LoadBackup(std::string_view text, Mode mode, table::Tables& tables, decode::Messages& messages);

// The one notice a load gives when it did not take the whole file; empty when it did.
std::string LoadNotice(std::string_view file_name, LoadReport const& report);

// The largest count of latest or station entries a file may fill: the table size.
// A file from a station with larger tables loads its newest entries that fit.
int LoadCapacity(table::Tables const& tables);

constexpr int BeaconLoadLimit = 48;
constexpr int OutgoingLoadLimit = 8;
constexpr int IncomingLoadLimit = 22;
constexpr int HourLoadLimit = 22;
constexpr int HeardEnd = 990;          // a number this large ends a heard-log row

// ---------------------------------------------------------------- the beacon log file

// Lines 1..count, each trimmed, CR LF.
std::string BeaconLogText(table::Tables const& tables);

}  // namespace station::backup
