#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "station/backup/backup.h"
#include "station/core/console.h"
#include "station/settings/settings.h"

namespace station::backup {

// What the backup commands need from the map and the rest of the program. Each may
// stay empty.
struct FilesHooks {
    std::function<ViewLine()> view;                      // the map view now
    std::function<void(ViewLine const&)> set_view;       // a loaded view
    std::function<void()> fading_off;                    // after loading another file
    std::function<void()> show_map;                      // after a load with a net backup directory
    std::function<void()> show_latest;                   // after a load without one
    std::function<void()> close_nmea_log;                // a save closes an open NMEA log
    std::function<void()> blank_packet_row;
    std::function<void()> replay;                        // FILES R
};

enum class Ask { No, Yes };

// The FILES commands and the files written behind the tables: the backup file, the
// shared data file of a net, the track history and beacon log files.
class Files {
public:
    Files(core::Console& console, platform::Home const& home, Settings& settings, RunState& run,
          table::Tables& tables, decode::Messages& messages);

    // ---- the FILES menu and its dialogues
    void Menu();
    void SaveDialogue();                 // S
    void LoadDialogue(Mode mode);        // L, A
    void NetBackupSetup();               // N

    // ---- saving; false when nothing could be written (one notice says so)
    bool Save(std::string const& name);
    bool SaveAtQuit() { return Save(std::string(QuitBackupName)); }
    bool SaveShared();                   // master mode: the shared directory + "VORN.DAT"

    // ---- loading; the notice says what was not loaded
    LoadReport Load(std::string const& name, Mode mode);
    LoadReport LoadAtStart() { return Load(std::string(QuitBackupName), Mode::Load); }

    // ---- track history and beacon log
    void WriteTrackHistory(std::span<StationRecord const> records, table::Forced forced);
    void SaveLog(table::Forced forced);
    void BeaconLogFull();                // asks for a log save on the next pass
    void PendingLogSave();               // the main loop's pass

    // ---- an unpaced decode
    // While held, a save shows its notice as always but keeps its text in memory (a
    // later save of the same name replaces it); ReleaseWrites writes every kept file
    // the usual safe way and ends the hold. False when a file could not be written.
    void HoldWrites() { m_holding = true; }
    bool ReleaseWrites();

    // The name last loaded, offered as the save name.
    std::string const& LastLoaded() const { return m_last_loaded; }
    std::string const& LastNotice() const { return m_last_notice; }

    FilesHooks hooks;

private:
    // label: the word shown before the name while writing (" SAVING " for backups).
    bool write(std::string const& name, std::string_view text, int col, std::string_view label = " Saving ");
    // The notice of a write and the directory it needs.
    void begin_write(std::string const& name, int col, std::string_view label);
    bool store(std::string const& name, std::string_view text);
    struct HeldFile {
        std::string name;
        std::string text;
        // A track history is kept as its records and made into text once, at the
        // release: a long decode saves the same history file hundreds of times.
        std::vector<StationRecord> track;
        bool from_track = false;
    };
    HeldFile& held(std::string const& name);
    void notice(std::string_view text, uint8_t colour);
    std::string ask(std::string_view question);

    core::Console& m_console;
    platform::Home const& m_home;
    Settings& m_settings;
    RunState& m_run;
    table::Tables& m_tables;
    decode::Messages& m_messages;
    std::string m_last_loaded;
    std::string m_saved_log_mark;
    bool m_log_save_wanted = false;
    bool m_holding = false;
    std::vector<HeldFile> m_held;
    std::string m_last_notice;
};

constexpr std::string_view FilesMenuText = "FILES:  Append,  Load,  Replay,  Save";
constexpr std::string_view FreqAdvice =
    " Consider using FREQ-xxx.xx or HF-xxxxx.xx for saving stations on this freq.";
constexpr std::string_view LoadHeading = "The following backup files are available....";
constexpr std::string_view LoadQuestion = "Enter file for reload (B for BACKUP or CR for none):";
constexpr std::string_view LoadAborted = "load aborted... ";

}  // namespace station::backup
