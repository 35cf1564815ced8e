/*
 * Carries out the operator's saving and loading of backups, track histories and beacon logs, with
 * the questions asked and the notices shown. A save builds its text first and passes it through
 * write, which stores it at once or, while writes are held, keeps it until ReleaseWrites. A load
 * reads the file, lets LoadBackup change the tables and then moves the view and the screen through
 * the hooks. The hooks are optional and are tested before each call. The dialogues only settle a
 * name and a mode and hand them to Save or Load.
 */
#include "station/backup/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/numbers.h"
#include "formats/track_history.h"
#include "platform/errors.h"
#include "platform/screen.h"

namespace station::backup {

namespace {

namespace fs = std::filesystem;

// No backup this program writes comes near this; a larger file is read this far.
constexpr size_t MostBackupBytes = 1 << 20;

// Only the text is put in upper case, so the tail has to be given in capitals.
bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && common::Upper(text.substr(text.size() - tail.size())) == tail;
}

// The first directory of a relative name ("BAKS\x.BK" -> "BAKS").
std::string_view own_directory(std::string_view name) {
    // A name without a backslash has no directory and gives an empty view.
    size_t const cut = name.find('\\');
    return cut == std::string_view::npos ? std::string_view{} : name.substr(0, cut);
}

}  // namespace

Files::Files(core::Console& console, platform::Home const& home, Settings& settings, RunState& run,
             table::Tables& tables, decode::Messages& messages)
    : m_console(console), m_home(home), m_settings(settings), m_run(run), m_tables(tables), m_messages(messages) {}

// The text is kept even when the text screen is up and the notice is not shown, so it can still be
// read afterwards.
void Files::notice(std::string_view text, uint8_t colour) {
    m_last_notice = std::string(text);
    if (!m_run.text_screen) m_console.LineNote(text, colour);
}

std::string Files::ask(std::string_view question) { return m_console.AskLine(question); }

// ---------------------------------------------------------------- writing files

// Every file here is written whole to a temporary file and renamed over the old one,
// so a failure on the way keeps the old file. A home without the program's own
// directories (BAKS, HSTS, LOGS) gets the directory made first.
void Files::begin_write(std::string const& name, int col, std::string_view label) {
    int const row = m_console.PromptRow();
    std::string shown(label);
    shown += name;
    shown += ' ';
    if (!m_run.text_screen) m_console.Print(row, col, shown);
    std::string_view const dir = own_directory(name);
    // A failure to make the directory is not reported here; the write that follows then fails and
    // store gives the notice.
    std::error_code ec;
    if (dir == BackupDirectory || dir == LogDirectory || dir == formats::TrackDirectory)
        if (!m_home.Exists(dir)) fs::create_directory(m_home.Resolve(dir), ec);
}

// One entry per name, so a second held write of a file takes the place of the first and only the
// newest content reaches the disk.
Files::HeldFile& Files::held(std::string const& name) {
    auto const kept = std::find_if(m_held.begin(), m_held.end(), [&name](HeldFile const& h) { return h.name == name; });
    if (kept != m_held.end()) return *kept;
    m_held.push_back(HeldFile{name, {}, {}, false});
    return m_held.back();
}

// While writes are held, true means only that the text was kept; whether it reaches the disk is
// known when ReleaseWrites runs.
bool Files::write(std::string const& name, std::string_view text, int col, std::string_view label) {
    begin_write(name, col, label);
    if (m_holding) {
        HeldFile& file = held(name);
        file.text.assign(text);
        file.from_track = false;
        return true;
    }
    return store(name, text);
}

// Turns a RunError into a red notice, a beep and false, so callers test the result and need not
// catch it; other exceptions pass through.
bool Files::store(std::string const& name, std::string_view text) {
    try {
        platform::WriteFileAtomically(m_home.Resolve(name), text);
    } catch (platform::RunError const& e) {
        std::string text_shown = " NOT SAVED: ";
        text_shown += name;
        text_shown += e.Number() == platform::ErrorNumber::PathNotFound ? " (no such directory)" : " (write failed)";
        text_shown += ", the old file is kept ";
        notice(text_shown, platform::LightRed);
        m_console.Beep(1);
        return false;
    }
    return true;
}

bool Files::ReleaseWrites() {
    m_holding = false;
    bool ok = true;
    for (HeldFile& file : m_held) {
        // Held track files keep their records and get their text only now; WriteTrackHistory left
        // the text empty, so the lines start a fresh file.
        if (file.from_track)
            for (StationRecord const& r : file.track) formats::AppendTrackLine(file.text, r.Text());
        // store stands before "&& ok" on purpose: the other way round, one failed file would keep
        // the rest from being written.
        ok = store(file.name, file.text) && ok;
    }
    // Files that failed are dropped as well; a second call does not try them again.
    m_held.clear();
    return ok;
}

// Gives true once the backup itself is written or held. The track history and the log saved along
// with it do not change the result.
bool Files::Save(std::string const& name) {
    if (hooks.blank_packet_row) hooks.blank_packet_row();
    // "NONE" is the way to decline a save, so this gives false without a notice and before
    // anything is built.
    if (common::Upper(name) == NoSaveName) return false;
    ViewLine const view = hooks.view ? hooks.view() : ViewLine{};
    std::string const text = BackupText(m_tables, m_messages, view);
    int const row = m_console.PromptRow();
    bool const ok = write(name, text, 2, " SAVING ");
    if (!ok) return false;
    // Colours the message just printed. The label (8), the name and a blank start at column 2, so
    // they end at column 10 + name length: "BAKS\A.BK" ends at 19. The row was read before the
    // write.
    if (!m_run.text_screen) m_console.BoxCells(row, row, 1, std::min(80, 10 + static_cast<int>(name.size())), platform::Yellow);
    // The quit backup and the shared data file are written alone; any other save also forces out
    // the track history and the beacon log, even with logging off.
    if (!ends_with(name, "BACKUP.BK") && !ends_with(name, "DAT")) {
        m_tables.SaveTrackHistory(table::Forced::Yes);
        SaveLog(table::Forced::Yes);
    }
    if (hooks.close_nmea_log) hooks.close_nmea_log();
    m_console.Beep(2);
    return true;
}

bool Files::SaveShared() {
    std::string name = m_settings.shared_dir;
    // Joined as they stand: "S:\" gives "S:\VORN.DAT". The ending "DAT" makes Save leave out the
    // track history and the log.
    name.append(SharedDataName);
    return Save(name);
}

void Files::WriteTrackHistory(std::span<StationRecord const> records, table::Forced forced) {
    if (records.empty()) return;
    if (IsOn(m_settings.log_on) || forced == table::Forced::Yes) {
        std::string const name =
            InDirectory(formats::TrackHistoryName(m_tables.clock_texts.stamp_time), formats::TrackDirectory);
        if (m_holding) {
            begin_write(name, 25, " Saving ");
            HeldFile& file = held(name);
            // The records are copied, as the span belongs to the caller and may not last until
            // ReleaseWrites; making the lines is put off until then.
            file.track.assign(records.begin(), records.end());
            file.text.clear();
            file.from_track = true;
        } else {
            std::string text;
            for (StationRecord const& r : records) formats::AppendTrackLine(text, r.Text());
            write(name, text, 25);
        }
    }
    m_console.Beep(2);
}

void Files::SaveLog(table::Forced forced) {
    int const count = m_tables.beacon_count;
    if (count <= 0) return;
    if (IsOn(m_settings.log_on) || forced == table::Forced::Yes) {
        std::string const name = LogFileName(m_tables.clock_texts.stamp_time, IsOn(m_settings.dx_cluster));
        // Remembers the last line but one of the log just saved, or nothing for a log of one line.
        // BeaconLogFull uses it to see how far the log has moved on, so it changes only when the
        // write succeeded.
        if (write(name, BeaconLogText(m_tables), 50))
            m_saved_log_mark = count > 1 ? std::string(m_tables.BeaconLine(count - 1).Text()) : std::string();
    }
    m_console.Beep(2);
}

// Asks for a save when there is no mark yet or when the marked line has come to stand in the first
// two places. It only sets a flag; PendingLogSave does the writing.
void Files::BeaconLogFull() {
    if (m_saved_log_mark.empty() || m_tables.BeaconLine(1).Text() == m_saved_log_mark ||
        m_tables.BeaconLine(2).Text() == m_saved_log_mark)
        m_log_save_wanted = true;
}

void Files::PendingLogSave() {
    if (!m_log_save_wanted) return;
    // Cleared before the save, so a failed write is not repeated until BeaconLogFull asks again.
    // The save is not forced and writes nothing with logging off.
    m_log_save_wanted = false;
    SaveLog(table::Forced::No);
}

// ---------------------------------------------------------------- loading

LoadReport Files::Load(std::string const& name, Mode mode) {
    LoadReport report;
    if (!m_settings.shared_dir.empty() && !m_run.text_screen) {
        std::string getting = " Getting ";
        getting += name;
        m_console.CornerNote(getting, platform::LightGreen);
    }
    // Binary, so that line ends and a closing Ctrl-Z arrive unchanged; split_lines deals with
    // both.
    std::ifstream in(m_home.Resolve(name), std::ios::binary);
    if (!in) {
        std::string text = " ";
        text += name;
        text += " not found, nothing loaded ";
        notice(text, platform::LightRed);
        m_console.Beep(3);
        return report;
    }
    std::string text;
    text.resize(MostBackupBytes);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early, which is expected; gcount tells how much
    // is real. A file cut at the limit will usually end in an unfinished line, which parse treats
    // as such.
    text.resize(static_cast<size_t>(in.gcount()));
    report = LoadBackup(text, mode, m_tables, m_messages);
    if (!report.usable) {
        notice(LoadNotice(name, report), platform::LightRed);
        m_console.Beep(3);
        return report;
    }
    // Set only after a usable load, and offered as the default name by the next SaveDialogue.
    m_last_loaded = name;
    if (report.view && hooks.set_view) hooks.set_view(*report.view);
    if (common::Upper(name) != QuitBackupName && hooks.fading_off) hooks.fading_off();
    // With a shared directory set, a load leads to the map; otherwise it leads to the latest list.
    if (!m_settings.shared_dir.empty()) {
        if (hooks.show_map) hooks.show_map();
    } else if (hooks.show_latest) {
        hooks.show_latest();
    }
    // Shown after the screen it leads to, so that it is seen.
    std::string const said = LoadNotice(name, report);
    if (!said.empty()) {
        notice(said, platform::LightRed);
        m_console.Beep(3);
    }
    return report;
}

// ---------------------------------------------------------------- dialogues

void Files::Menu() {
    std::string const key = m_console.MenuKey(FilesMenuText);
    if (key == "S") {
        SaveDialogue();
    } else if (key == "L") {
        LoadDialogue(Mode::Load);
    } else if (key == "A") {
        LoadDialogue(Mode::Append);
    } else if (key == "R") {
        if (hooks.replay) hooks.replay();
    } else if (key == "N") {
        NetBackupSetup();
    }
}

void Files::SaveDialogue() {
    if (hooks.blank_packet_row) hooks.blank_packet_row();
    if (!m_run.text_screen) m_console.LineNote(FreqAdvice, platform::Yellow);
    // This name already has its directory and suffix, so an empty answer uses it as it is, while a
    // typed one goes through BackupName.
    std::string const current =
        m_last_loaded.empty() ? StampedBackupName(m_tables.clock_texts.stamp_time) : m_last_loaded;
    std::string question = "Enter (N)ONE or filename if other than (";
    question += current;
    question += ')';
    std::string const answer = std::string(common::Trim(ask(question)));
    std::string const name = answer.empty() ? current : BackupName(answer, Use::Save, IsOn(m_settings.hf));
    m_console.ClearRow(m_console.LineNoteRow());
    Save(name);
}

void Files::LoadDialogue(Mode mode) {
    m_console.WakeScreen();
    m_run.screen_name = "OTHR";
    m_console.Print(1, 1, LoadHeading);
    std::string pattern(BackupDirectory);
    pattern += "\\*.*";
    int row = 3, col = 1;
    // The list stops two rows above the prompt. Files beyond it are not shown but can still be
    // typed.
    int const last_row = m_console.PromptRow() - 2;
    for (std::string const& file : m_home.List(pattern)) {
        if (row > last_row) break;
        m_console.Print(row, col, file.substr(0, 15));
        // Names are cut to 15 characters and stand 16 apart, at columns 1, 17, 33, 49 and 65, so
        // five fit in a row and the last ends at column 79.
        col += 16;
        if (col > 65) {
            col = 1;
            ++row;
        }
    }
    std::string const answer = std::string(common::Trim(ask(LoadQuestion)));
    if (answer.empty()) {
        m_console.ClearRow(m_console.PromptRow());
        m_console.Print(m_console.PromptRow(), 2, LoadAborted);
        return;
    }
    // "B" alone stands for the quit backup, so a file called B has to be typed with its suffix, as
    // "B.BK".
    std::string const name =
        answer == "B" ? std::string(QuitBackupName) : BackupName(answer, Use::Load, IsOn(m_settings.hf));
    Load(name, mode);
}

// Both questions are asked before a setting changes. An empty path is stored too, and Load then
// acts as it does without a shared directory.
void Files::NetBackupSetup() {
    std::string const dir = ask("Enter path for BACKUP file");
    std::string const period = ask("Enter update periodicity in Seconds");
    m_settings.shared_dir = std::string(common::Trim(dir));
    double const seconds = common::ReadNumber(period);
    // Kept only when above 0 and below 86400, one day, and cut to whole seconds: "30.9" gives 30,
    // while "86400" and "0.5" give 0.
    m_settings.shared_save_period_s = seconds > 0 && seconds < 86400 ? static_cast<int>(seconds) : 0;
}

}  // namespace station::backup
