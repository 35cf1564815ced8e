/*
 * Plays recorded station positions back on the map, one record per step. Run lists the history
 * files, asks for a name and a call, and hands both to Play. Play pulls records from a Records
 * reader, which hides whether they come from the track buffer, a history file, a backup or raw
 * NMEA lines, and passes those that match the call to the hooks that draw. Between records it
 * waits for a key, and step_keys changes the delay, the zoom or m_quit, which the loop tests
 * before each record.
 */
#include "station/backup/replay.h"

#include <fstream>

#include "common/fixed_record.h"
#include "formats/track_history.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "station/backup/backup.h"

namespace station::backup {

namespace {

constexpr std::string_view Explanation[] = {
    "Track history files are automatically saved when ever a FILES-SAVE is performed,",
    "or periodically whenever 100 position reports have been logged.  Track history",
    "files are named TKddhhmm.HST where ddhhmm is the day, hour and minute that the",
    "file was saved.  If several files result from one event, they can be joined",
    "together using any editor and renamed for easy recall.  Note also, that you",
    "can REPLAY backup files with the .BK extension.  And now you can replay raw",
    "NMEA DOS text files by giving the path and .DOS",
    "",
    "The following TRACK HISTORY files are in this directory:",
    "",
};

// Second character of a two-character key whose first is NUL, as step_keys tests it.
constexpr int PgUp = 73;
constexpr int PgDn = 81;
constexpr int HomeKey = 71;

// Only the text is put in upper case, so tail must be given in upper case.
bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && common::Upper(text.substr(text.size() - tail.size())) == tail;
}

// The records of a source one by one.
class Records {
public:
    Records(ReplayFile const& file, platform::Home const& home, table::Tables const& tables, ReplayHooks const& hooks)
        : m_file(file), m_tables(tables), m_hooks(hooks) {
        if (file.source != ReplaySource::Memory) m_in.open(home.Resolve(file.name), std::ios::binary);
    }
    bool Open() const { return m_file.source == ReplaySource::Memory || m_in.is_open(); }

    // Gives the next usable record, or nothing at the end of the source. Lines that give no record
    // are passed over, so one call may read many lines.
    std::optional<StationRecord> Next() {
        if (m_file.source == ReplaySource::Memory) {
            // Slot 0 is not used: with a track_count of 3 the records come from slots 1, 2 and 3.
            // The second test keeps the index inside the table whatever the count says.
            if (m_slot >= m_tables.track_count || m_slot + 1 >= m_tables.TrackSlots()) return std::nullopt;
            return m_tables.track[static_cast<size_t>(++m_slot)];
        }
        std::string line;
        while (read_line(line)) {
            if (m_file.source == ReplaySource::Backup) {
                // The station records: from the first "p," line to the first line after it
                // that is not one.
                bool const station = line.rfind("p,", 0) == 0;
                if (!station) {
                    if (m_in_stations) return std::nullopt;
                    continue;
                }
                m_in_stations = true;
                line.erase(0, 2);
            }
            if (m_file.source == ReplaySource::Nmea) {
                if (!m_hooks.nmea_record) continue;
                if (auto r = m_hooks.nmea_record(line)) return r;
                continue;
            }
            // Only records of the form, so that no damaged line is drawn.
            if (formats::ParseTrackRecord(line)) return StationRecord(line);
        }
        return std::nullopt;
    }

private:
    bool read_line(std::string& line) {
        if (!std::getline(m_in, line)) return false;
        // The file is opened in binary mode, so the CR of a DOS line end is still there and would
        // become part of the record.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 4096) line.resize(4096);
        return true;
    }

    ReplayFile m_file;
    table::Tables const& m_tables;
    ReplayHooks const& m_hooks;
    std::ifstream m_in;
    int m_slot = 0;
    bool m_in_stations = false;
};

}  // namespace

ReplayFile ReplayFileFor(std::string_view answer) {
    std::string name(common::Trim(answer));
    if (name.empty()) return {};
    // The extension is added before the endings are tested: "FREQBK" becomes "FREQBK.HST" and is a
    // history file, while "FREQ.BK" is a backup.
    if (!(name.size() > 1 && name.find('.', 1) != std::string::npos)) name += ".HST";
    if (ends_with(name, "BK")) return {ReplaySource::Backup, InDirectory(name, BackupDirectory)};
    if (ends_with(name, "DOS")) return {ReplaySource::Nmea, name};
    return {ReplaySource::History, InDirectory(name, formats::TrackDirectory)};
}

Replay::Replay(core::Console& console, platform::Home const& home, Settings& settings, RunState& run,
               table::Tables const& tables)
    : m_console(console), m_home(home), m_settings(settings), m_run(run), m_tables(tables) {}

void Replay::Run() {
    m_console.WakeScreen();
    m_run.screen_name = "OTHR";
    int row = 1;
    for (std::string_view line : Explanation) m_console.Print(row++, 1, line);
    std::string pattern(formats::TrackDirectory);
    pattern += "\\*.*";
    int col = 1;
    for (std::string const& file : m_home.List(pattern)) {
        // The listing stops short of the prompt row, so a long directory cannot run into the
        // question.
        if (row >= m_console.PromptRow() - 1) break;
        m_console.Print(row, col, file.substr(0, 15));
        col += 16;
        // Names start in columns 1, 17, 33, 49 and 65, five to a row; cut to 15 characters they
        // keep a blank between them.
        if (col > 65) {
            col = 1;
            ++row;
        }
    }
    std::string answer(common::Trim(m_console.AskLine(ReplayQuestion)));
    // An empty answer repeats the last name given. While none has been given it stays empty, which
    // selects the track buffer.
    if (answer.empty())
        answer = m_last_answer;
    else
        m_last_answer = answer;
    ReplayFile const file = ReplayFileFor(answer);
    if (file.source != ReplaySource::Memory && !m_home.Exists(file.name)) {
        m_console.ClearRow(m_console.PromptRow());
        m_console.Print(m_console.PromptRow(), 2, FileError);
        m_console.Beep(3);
        return;
    }
    std::string const call(common::Trim(m_console.AskLine(AutotrackQuestion)));
    Play(file, call);
}

int Replay::Play(ReplayFile const& file, std::string_view call_filter) {
    Records records(file, m_home, m_tables, hooks);
    // Checked before any state is touched, so this return has nothing to put back.
    if (!records.Open()) {
        m_console.Print(m_console.PromptRow(), 2, FileError);
        return 0;
    }
    if (hooks.keep_view) hooks.keep_view();
    // Cleared however the replay ends, a file that fails midway included.
    struct Playing {
        bool& flag;
        explicit Playing(bool& f) : flag(f) { flag = true; }
        ~Playing() { flag = false; }
    } const playing(m_playing);
    // Dead reckoning is off for the length of the replay. Every way out of the loop passes the
    // line that restores the operator's value.
    int const dead_reckoning = m_settings.dead_reckoning;
    m_settings.dead_reckoning = Off;
    auto titles = [&] {
        m_console.Print(1, 51, ReplayingTitle);
        // The box ends on the title's last character: 27 characters from column 51 reach column
        // 77.
        m_console.BoxCells(1, 1, 51, 50 + static_cast<int>(ReplayingTitle.size()), platform::LightCyan);
        m_console.LineNote(ReplayCommands, platform::Yellow);
    };
    if (hooks.show_map) hooks.show_map();
    titles();
    std::string const filter = common::Upper(call_filter);
    // Autotracking follows a call of at least two characters.
    bool const follow = filter.size() >= 2;
    int shown = 0;
    m_quit = false;
    while (!m_quit && !m_console.TimeIsUp()) {
        std::optional<StationRecord> const r = records.Next();
        if (!r) break;
        // The filter is a prefix: "W1A" also shows "W1AB", and an empty one matches every record.
        // Skipped records cost no delay and are not counted.
        if (common::Upper(r->Text().substr(0, filter.size())) != filter) continue;
        ++shown;
        if (hooks.packet_row) hooks.packet_row(r->Text().substr(0, 79));
        if (hooks.draw) hooks.draw(*r, follow);
        // step_s is read afresh for each record, so a speed key takes effect from the next wait.
        std::string const key = m_console.WaitKey(step_s);
        if (key.empty()) continue;
        Shown const then = step_keys(key);
        if (then == Shown::Map && hooks.show_map) hooks.show_map();
        // Titles are written after the map, since drawing it again would cover them; Map therefore
        // needs both steps.
        if (then != Shown::Same) titles();
    }
    m_settings.dead_reckoning = dead_reckoning;
    if (hooks.restore_view) hooks.restore_view();
    // A run that is over keeps the last picture of the replay.
    if (m_console.TimeIsUp()) return shown;
    m_console.ClearRow(m_console.LineNoteRow());
    if (hooks.show_map) hooks.show_map();
    return shown;
}

// One key during the replay: what is to be shown again after it.
Replay::Shown Replay::step_keys(std::string const& key) {
    if (key.size() == 2 && key[0] == '\0') {
        int const scan = static_cast<unsigned char>(key[1]);
        // A factor of 0 marks a key that is none of the three; Home passes 1 to the zoom hook.
        float const factor = scan == PgUp ? 2.0f : scan == PgDn ? 0.5f : scan == HomeKey ? 1.0f : 0;
        if (factor == 0 || !hooks.zoom) return Shown::Same;
        hooks.zoom(factor);   // the zoom draws the map itself
        return Shown::Titles;
    }
    switch (common::Upper(key)[0]) {
    case 'C':
        if (hooks.toggle_calls) hooks.toggle_calls();
        return Shown::Same;
    case 'D':
        if (hooks.toggle_dots) hooks.toggle_dots();
        return Shown::Same;
    case 'G':
        if (hooks.grid) hooks.grid();
        return Shown::Same;
    case 'F': step_s = FastStep_s; return Shown::Same;
    case 'M': step_s = MediumStep_s; return Shown::Same;
    case 'S': step_s = SlowStep_s; return Shown::Same;
    case ' ': return Shown::Map;
    case 'Q': m_quit = true; return Shown::Same;
    case 'P': {
        m_console.LineNote(PausedText, platform::Yellow);
        std::string k;
        while (!m_console.TimeIsUp() && common::Upper(k) != "P" && common::Upper(k) != "Q") k = m_console.WaitKey(1);
        if (common::Upper(k) == "Q") m_quit = true;
        m_console.LineNote(ReplayCommands, platform::Yellow);
        return Shown::Same;
    }
    default: return Shown::Same;
    }
}

}  // namespace station::backup
