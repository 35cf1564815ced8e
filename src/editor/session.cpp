/*
 * Runs the editor as a loop of single passes. Run prepares the screen, shows the introduction and
 * has a map loaded or begun; then each Pass serves the devices or reads one key, which Dispatch
 * looks up and Command carries out. The commands work on one shared Editor state, m_e, and refresh
 * the screen with helpers such as RedrawMap and PointDisplay. Run errors thrown by a command end
 * in HandleError. A question can be cut short, so m_con.Cut() is tested before an answer is
 * allowed to change the map.
 */
#include "editor/session.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "editor/editing.h"
#include "editor/screens.h"
#include "editor/view.h"
#include "formats/lines.h"
#include "platform/errors.h"

namespace editor {

namespace {

using formats::MapPoint;

// The list is only advice on usual colours; AskColour takes any number from 1 to 15.
constexpr std::string_view ColourQuestion = "Select color (4,7,10-Hwys 11-Water 12-Hwy 13-Spcl 14-City)";

// The length test comes first because the loop indexes text by the prefix's length. The casts to
// unsigned char are needed since tolower is undefined for negative char values.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Strips blanks at both ends. An answer of blanks alone becomes empty, so callers can treat it
// like a bare Enter.
std::string trimmed(std::string_view text) {
    size_t const a = text.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return std::string(common::TrimRight(text.substr(a)));
}

}  // namespace

// Turns a name under the station's directory into one that starts at the home directory, whatever
// the case of its letters: "\vorn\Maplist.vrn" and "C:\VORN\Maplist.vrn" both become
// "\Maplist.vrn". A name with neither prefix passes through unchanged.
std::string HomeName(std::string_view dos_name) {
    for (std::string_view prefix : {"C:\\VORN\\", "\\VORN\\"})
        if (starts_with_nocase(dos_name, prefix)) return "\\" + std::string(dos_name.substr(prefix.size()));
    return std::string(dos_name);
}

// The texts around the number have no blanks of their own, so the spacing rests with PrintForm.
// Callers take only "N" as a no; a bare Enter means yes.
std::string ModifiedQuestion(int modifications) {
    std::string q = "**** MAP HAS BEEN MODIFIED";
    q += common::PrintForm(modifications);
    q += "TIMES BUT NOT SAVED!!!  SAVE NOW? (Y)";
    return q;
}

// The initialiser of m_con reads m_e->quiet, so m_e must be declared before m_con in the class:
// members are built in the order of declaration, not of this list. EmptyMap then sets the map up
// before any command can touch it.
Session::Session(SessionIo io)
    : m_io(io), m_e(std::make_unique<Editor>()),
      m_con(io.screen, io.keyboard, io.clock, io.speaker, m_e->quiet, io.time_is_up),
      m_list(std::make_unique<KeptMapList>()) {
    EmptyMap(m_e->map);
}

Session::~Session() = default;

// ---------------------------------------------------------------- the run

void Session::Start() {
    // The mode is chosen before the text rows and the marker sprites, which are made on that
    // screen. Its 350 lines hold 43 rows of 8 pixels, and the help screen needs 35 of them.
    platform::Screen& screen = m_io.screen;
    screen.SetMode(platform::ScreenMode::Ega350);
    screen.SetTextRows(43);
    MakeSprite(screen, m_marks);
    Editor& e = *m_e;
    e.redraw_after_edit = true;
    e.auto_centre = false;
    e.labels_on = true;
    e.quiet = false;
    e.file_name = std::string(DefaultStem);
}

// Returns the exit code, which HandleError sets to 1 after an error it cannot recover from. The
// mode is set to Help by hand because ShowHelp only paints.
int Session::Run() {
    Start();
    ShowIntro(m_io.screen, IntroToHelp);
    m_con.WaitKey();
    ShowHelp(m_io.screen);
    m_e->mode = ScreenMode::Help;
    // AskForMap is false when the user answered Q or the question was cut short. There is no map
    // to edit then, so the loop is not entered.
    if (m_con.Over() || !AskForMap()) return m_exit_code;
    while (!m_ended && Pass()) {
    }
    return m_exit_code;
}

// Does one step of the main loop and returns false when the loop should stop. Devices go first:
// when DevicePass reports that it did something, the keyboard waits for the next pass. With no key
// pressed the clock is ticked and the loop goes on, unless the run is over.
bool Session::Pass() {
    if (m_ended) return false;
    if (DevicePass()) return !m_ended;
    std::string const key = m_io.keyboard.Inkey();
    if (key.empty()) {
        if (m_con.Over()) return false;
        m_io.clock.Tick();
        return true;
    }
    Dispatch(key);
    return !m_ended;
}

void Session::Dispatch(std::string_view raw) {
    std::string const key = NormalKey(raw);
    // A key without a binding is ignored without a sound. The normalised key goes to Command along
    // with the binding, because several keys can share one command and some cases must know which
    // of them was pressed.
    KeyBinding const* b = BindingOf(key);
    if (!b) return;
    try {
        Command(*b, key);
    } catch (platform::RunError const& error) {
        HandleError(static_cast<int>(error.Number()));
    } catch (std::bad_alloc const&) {
        // Running out of memory arrives as a C++ exception without a number, so it is given one
        // here and takes the same way as the other errors.
        HandleError(static_cast<int>(platform::ErrorNumber::OutOfMemory));
    }
}

// One handler for the whole editor. Device and buffer errors end the command and
// the main loop reads again on its next pass, which is the retry.
void Session::HandleError(int number) {
    // A case that returns ends only the command, with or without a note, and the editor goes on. A
    // case that breaks falls into the closing message below, which ends the run; number 2 leaves
    // its own note first. The text for 53 uses m_last_file, so code that opens a file must set
    // that name beforehand.
    switch (number) {
    case 57: Note("  I/O-error-User-logoff"); return;
    case 69: Note("  Comm-buffer-overflow"); return;
    case 53: Note("  file-" + m_last_file + "-not-found"); return;
    case 62: case 64: case 52: case 55: return;
    case 70: Note(" WRITE PROTECTED!..."); return;
    case 76: Note("Wrong Path!"); return;
    case 71: Note("no disk!"); return;
    case 2: Note("SYNTAX-error"); break;
    default: break;
    }
    platform::Screen& screen = m_io.screen;
    // The row is blanked over its full width first, since the message is shorter than what may
    // stand there.
    screen.Print(PointRow, 1, std::string(platform::Screen::Columns, ' '));
    screen.Print(PointRow, 1, "Error beyond repair. Number =" + common::PrintForm(number), platform::LightRed);
    screen.Print(BottomRow, 1, std::string(platform::Screen::Columns, ' '));
    screen.Print(BottomRow, 1, "Hit RETURN to return to DOS");
    m_con.WaitEnter();
    // Nothing is stopped here directly: Pass and the loop in Run see m_ended when control comes
    // back to them.
    m_ended = true;
    m_exit_code = 1;
}

// ---------------------------------------------------------------- loading and saving

bool Session::AskForMap() {
    // Asks until a map is ready, and only then returns true. It returns false when the question is
    // cut short, when NewMap gives up, or on Q, which also sets m_ended. A name that cannot be
    // opened leads back to the prompt with the old map untouched.
    for (;;) {
        m_con.ClearRow(PromptRow);
        std::string const answer = trimmed(m_con.Ask(OpenPrompt, PromptRow));
        if (m_con.Cut()) return false;
        if (answer.empty()) continue;
        if (answer == "Q") {
            m_ended = true;
            return false;
        }
        if (answer == "?") {
            Directory("MAP FILES DIRECTORY", DefaultDirectory);
            continue;
        }
        if (answer == "NEW") {
            if (!NewMap()) return false;
            RedrawMap();
            return true;
        }
        if (LoadMap(formats::EditorOpenName(answer))) {
            // The map is drawn before the notice is put together, so that the drawing cannot cover
            // it.
            RedrawMap();
            Editor const& e = *m_e;
            // One notice for whatever the file lacked or held too much of.
            std::string damage;
            // Joins the faults with commas, for example "3 points left out, no end mark (one is
            // added when saved)".
            auto part = [&](std::string text) {
                if (!damage.empty()) damage += ", ";
                damage += text;
            };
            // The header's faults first, then what the body lacked or held too much of.
            if (std::string const header = formats::HeaderFaults(e.map); !header.empty()) part(header);
            if (e.map.points_left_out > 0) part(std::to_string(e.map.points_left_out) + " points left out");
            if (e.map.names_left_out > 0) part(std::to_string(e.map.names_left_out) + " names left out");
            if (e.map.labels_left_out > 0) part(std::to_string(e.map.labels_left_out) + " labels left out");
            if (!e.map.terminated) part("no end mark (one is added when saved)");
            if (!damage.empty()) {
                // The whole row: the drawing's shorter " MAP SCALE NOT USABLE " stands there too.
                std::string notice = "MAP FILE DAMAGED OR TOO BIG: " + damage;
                // Resizing also cuts a long list of faults to one row.
                notice.resize(platform::Screen::Columns, ' ');
                m_io.screen.Print(5, 1, notice, platform::LightRed);
                m_con.Tone(1);
            }
            return true;
        }
        m_con.ClearRow(PromptRow);   // not found: an empty line, and the prompt again
    }
}

// Returns false when the file cannot be opened; up to that point only m_last_file has changed, so
// the map in memory stays as it was. The editor keeps the name in its DOS form for prompts and
// messages, and HomeName is applied only to find the file.
bool Session::LoadMap(std::string const& dos_name) {
    Editor& e = *m_e;
    m_last_file = dos_name;
    std::unique_ptr<formats::FileLines> in;
    try {
        in = std::make_unique<formats::FileLines>(m_io.home.Resolve(HomeName(dos_name)));
    } catch (platform::RunError const&) {
        return false;
    }
    e.load_time = m_io.clock.TimeText();
    m_con.ClearRow(PromptRow);
    m_con.Print(PromptRow, 1, " Loading " + dos_name + "...");
    formats::ReadEditorMap(*in, e.map);
    e.file_name = dos_name;
    // A later save keeps the form the file came in, unless a command changes it.
    e.save_form = e.map.compressed ? formats::Form::Compressed : formats::Form::Ascii;
    // A generated map starts with the redraw after each edit switched off; the redraw command can
    // switch it on again.
    if (formats::IsGeneratedMap(e.map.form_line)) e.redraw_after_edit = false;
    AfterLoad(e);
    e.mode = ScreenMode::Map;
    return true;
}

// Asks for a name and writes the map, repeating until a file is written or the question is cut
// short. Returns true only after a complete save. The editor's file name, save form and count of
// modifications change only then, so a refused write leaves the edits marked as unsaved.
bool Session::Save() {
    Editor& e = *m_e;
    for (;;) {
        std::string const answer = trimmed(m_con.Ask(std::string(SavePrompt) + e.file_name, PromptRow));
        if (m_con.Cut()) return false;
        std::string const name = common::Upper(formats::EditorSaveName(answer, e.file_name));
        m_con.ClearRow(PromptRow);
        m_con.Print(PromptRow, 1, "Saving map to file named " + name + " ...");
        // The map goes to a file beside the old one first, which it replaces only
        // once it is whole: a full disk never leaves half a map behind.
        formats::Form written = e.save_form;
        std::filesystem::path const path = m_io.home.Resolve(HomeName(name));
        // The suffix is added to the whole name, as in TOWN.MAP.$$$, which keeps the partial file
        // in the same directory, where a rename can put it in the old file's place.
        std::filesystem::path partial = path;
        partial += ".$$$";
        std::error_code ec;
        try {
            formats::FileSink out(partial);
            written = formats::WriteMap(e.map, e.save_form, out);
            // Closing comes before the rename, so that the new name is given only to a finished
            // file.
            out.Close();
            std::filesystem::rename(partial, path, ec);
        } catch (platform::RunError const&) {
            // Gives a failed write the same shape as a failed rename, which reports through ec, so
            // that one test below serves both.
            ec = std::make_error_code(std::errc::io_error);
        }
        if (ec) {
            // ec is reused only to keep remove from throwing. Its new value is not looked at, and
            // a partial file that was never created is no error.
            std::filesystem::remove(partial, ec);
            // The disk refused the file: say so and ask for another name.
            Refuse(" WRITE PROTECTED!...");
            continue;
        }
        e.file_name = name;
        // WriteMap returns the form it really used. When that differs from the one asked for, the
        // editor adopts it and tells the user.
        if (written != e.save_form) {
            e.save_form = written;
            m_io.screen.Print(20, 10, formats::CannotCompress);
        }
        std::vector<formats::ScreenText> const caution = formats::CautionTexts(e.map);
        // The cautions need a cleared screen, so the map has to be drawn again once Enter is
        // pressed.
        if (!caution.empty()) {
            m_io.screen.Clear();
            for (formats::ScreenText const& t : caution) m_io.screen.Print(t.row, t.col, t.text);
            m_con.WaitEnter();
            RedrawMap();
        }
        e.modifications = 0;
        DrawStatus(e, m_io.screen);
        return true;
    }
}

// Only "N" to the first question goes back to the map; any other answer, a bare Enter included,
// goes on. With unsaved edits a second question follows, where "N" drops them and anything else
// saves. If that save does not succeed, m_ended stays false, so the edits are not lost by
// quitting.
void Session::Quit() {
    Editor& e = *m_e;
    m_io.screen.Clear();
    m_con.Tone(1);
    std::string const answer = trimmed(m_con.Ask(ReallyQuit, 20));
    if (m_con.Cut()) return;
    if (answer == "N") {
        RedrawMap();
        return;
    }
    if (e.modifications != 0) {
        std::string const save = trimmed(m_con.Ask(ModifiedQuestion(e.modifications), 22));
        if (m_con.Cut()) return;
        if (save != "N" && !Save()) return;
    }
    m_ended = true;
}

// Loading another map would drop unsaved edits without a word; the quit guard's
// question comes first.
bool Session::AskToSaveEdits() {
    // True means the caller may replace the map: nothing was modified, the user chose to drop the
    // edits, or they were saved.
    Editor& e = *m_e;
    if (e.modifications == 0) return true;
    std::string const save = trimmed(m_con.Ask(ModifiedQuestion(e.modifications), PromptRow));
    if (m_con.Cut()) return false;
    return save == "N" || Save();
}

// The result of AskForMap can be ignored: a Q at its prompt has set m_ended, and Pass tests that
// as soon as the command returns.
void Session::LoadAnother() {
    Editor& e = *m_e;
    if (!AskToSaveEdits()) return;
    ShowHelp(m_io.screen);
    e.mode = ScreenMode::Help;
    AskForMap();
}

// Returns false when the dialogue is cut short; otherwise the new map is in place and the caller
// draws it. It replaces the map without asking, so unsaved edits must have been dealt with before,
// as LoadAnother does.
bool Session::NewMap() {
    Editor& e = *m_e;
    platform::Screen& screen = m_io.screen;
    float p = 0;
    double lat = 0, lon = 0;
    // p starts at 0, which is not a usable scale, so the dialogue runs at least once. An unusable
    // answer brings back all three questions, not just the last.
    while (!formats::ScaleUsable(p)) {
        screen.Clear();
        screen.Print(3, 10, "BEGINNING A NEW MAP FROM SCRATCH...", platform::Yellow);
        screen.Print(5, 5, "All points in an VORN map are measured to the right and down from an origin.");
        screen.Print(6, 5, "The origin is the map's upper-left (north-west) corner.");
        // A missing answer counts as 0 degrees, here and for the longitude.
        lat = m_con.AskDegMin("Enter the LATITUDE  of the ORIGIN in degrees , minutes (DD, mm.xx)", 8).value_or(0);
        lon = m_con.AskDegMin("Enter the LONGITUDE of the ORIGIN in degrees , minutes (DDD, mm.xx)", 10).value_or(0);
        screen.Print(13, 5, "Choose the number of pixels per degree to set the map scale:");
        screen.Print(15, 5, "Approximate size                  Range from center  Resolution  Pixels/Deg");
        // From the 64-mile row on, the scale doubles each time the range halves: 450, 900, 1800,
        // 3600, 7200.
        screen.Print(16, 5, "Typical state                          128 mi         400 yds        240");
        screen.Print(17, 5, "Several County region                   64 mi         200 yds        450");
        screen.Print(18, 5, "Typical VHF range                       32 mi         100 yds        900");
        screen.Print(19, 5, "Big metro area (1:100,000 scale)        16 mi         160 ft        1800");
        screen.Print(20, 5, "Four 7.5 min maps                        8 mi          80 ft        3600");
        screen.Print(21, 5, "One 7.5 min map (1: 24,000 scale)        4 mi          40 ft        7200");
        std::optional<double> const answer = m_con.AskNumber("Enter desired Pixels/Deg", 23);
        if (m_con.Cut()) return false;
        // A scale no map can be drawn at (zero, below, or beyond what either program
        // places) starts the dialogue again.
        p = common::Single(answer.value_or(0));
    }
    StartNewMap(e, lat, lon, p, "", "", "NEW Map generated by ZORLIN routine...");
    e.load_time = m_io.clock.TimeText();

    screen.Clear();
    screen.Print(3, 10, "YOU ARE NOW READY TO DRAW A NEW MAP...", platform::Yellow);
    screen.Print(5, 5, "The YELLOW box is the largest extent any map can have from its origin;");
    screen.Print(6, 5, "the WHITE box is this map's range around its centre (the white cross);");
    screen.Print(7, 5, "the PURPLE box (B) shows the largest map a chosen scale allows.");
    screen.Print(9, 5, "ALT-N begins a feature at the cursor; move the cursor with the arrows and");
    screen.Print(10, 5, "add each point with ALT-A.  CTRL-S saves the map.");
    screen.Print(12, 5, "Hit ENTER to proceed...");
    m_con.WaitEnter();
    e.mode = ScreenMode::Map;
    return !m_con.Cut();
}

// ---------------------------------------------------------------- screens

void Session::RedrawMap() {
    // Leaves a text screen for the map but keeps the view of other maps, which only DrawMap among
    // the key commands here sets back explicitly. The mode is changed even when redraw_lock then
    // stops the drawing.
    m_e->mode = m_e->mode == ScreenMode::Show ? ScreenMode::Show : ScreenMode::Map;
    if (m_e->redraw_lock) return;
    // Order matters: the map is drawn first, and the track and the other maps' borders go on top
    // of it.
    Redraw(*m_e, m_io.screen, m_marks);
    PlotTrack();
    if (m_e->mode == ScreenMode::Show) DrawBorders();
}

// After every point command: the texts, then the marker, or the view follows the
// point when it went near an edge.
void Session::PointDisplay() {
    Editor& e = *m_e;
    ShowPointText(e, m_io.screen);
    if (CurrentNeedsRecentre(e)) {
        // The cursor is put on the current point and the view centred on the cursor, so the point
        // comes to the middle. The full redraw takes the place of the separate marking below.
        MapToCursor(e, e.At(e.current));
        e.view_lat = e.cursor_lat;
        e.view_lon = e.cursor_lon;
        RedrawMap();
        return;
    }
    MarkCurrent(e, m_io.screen, m_marks);
}

void Session::Refuse(std::string_view note) {
    m_con.Tone(1);
    Note(note);
}

void Session::Readout() { CursorReadout(*m_e, m_io.screen, m_marks); }

// The row is cleared first, so a short note leaves no tail of a longer one.
void Session::Note(std::string_view text, uint8_t colour) {
    m_con.ClearRow(NoteRow);
    m_con.Print(NoteRow, 1, text, colour);
}

namespace {

constexpr std::string_view MapDirectoryLines[] = {
    "Lists the files whose names match a pattern, such as MAPS\\*.MAP.",
    "A path may be given in front of the name; * and ? stand for any characters.",
    "The directory of the station program, \\VORN, is the home directory.",
    "Hit ENTER alone for the default pattern.",
};

}  // namespace

// Passes no extension, so a pattern typed without a dot is searched for as it stands.
void Session::Directory(std::string_view title, std::string_view default_pattern) {
    Directory(title, MapDirectoryLines, default_pattern, {});
}

// Shows the explanation, asks for a pattern and lists the matching names below. With four lines of
// text from row 4, the question stands in row 9 and the names begin in row 11. Mode Help at the
// end makes the next map command bring the map back first.
void Session::Directory(std::string_view title, std::span<std::string_view const> lines,
                        std::string_view default_pattern, std::string_view add_ext) {
    platform::Screen& screen = m_io.screen;
    screen.Clear();
    screen.Print(2, 10, title, platform::Yellow);
    int row = 4;
    for (std::string_view line : lines) screen.Print(row++, 5, line);
    std::string pattern = trimmed(m_con.Ask("Enter Filespec for searching the DIRECTORY (" + std::string(default_pattern) + ")", row + 1));
    if (m_con.Cut()) return;
    if (pattern.empty()) pattern = default_pattern;
    // A dot anywhere in the pattern, even in its path, keeps the extension from being added.
    if (!add_ext.empty() && pattern.find('.') == std::string::npos) pattern += add_ext;
    std::vector<std::string> const names = m_io.home.List(HomeName(pattern));
    row += 3;
    int col = 1;
    for (std::string const& name : names) {
        // The list stops above the note row, and names beyond that are not shown.
        if (row > NoteRow - 1) break;
        screen.Print(row, col, name.substr(0, 15));
        col += 16;
        // Names start at columns 1, 17, 33, 49 and 65, five to a row. Each is cut to 15 characters
        // so that a blank stays between neighbours.
        if (col > 65) {
            col = 1;
            ++row;
        }
    }
    if (names.empty()) screen.Print(row, 1, "File not found");
    m_e->mode = ScreenMode::Help;
}

void Session::ShowList() {
    std::string asked;
    ListViewIo io{m_io.screen, m_io.home,
                  [&](std::string_view question) {
                      // The default is filled in here, before ShowMapList would do it, so that
                      // asked holds the name as the user knows it. The view gets the home form,
                      // while an error message shows the DOS form.
                      std::string answer = trimmed(m_con.Ask(question, PromptRow));
                      if (answer.empty()) answer = std::string(DefaultListFile);
                      asked = answer;
                      return HomeName(answer);
                  },
                  [&] { m_con.WaitEnter(); }};
    if (!ShowMapList(io, *m_list)) {
        // ShowMapList reports a failed open only as false, so the name and the error number are
        // supplied here for the usual not-found note.
        m_last_file = asked;
        HandleError(static_cast<int>(platform::ErrorNumber::FileNotFound));
    }
    m_e->mode = ScreenMode::Help;
}

// ---------------------------------------------------------------- commands

void Session::Command(KeyBinding const& b, std::string const& key) {
    // Carries out one binding. The steps before the switch settle the screen mode, so the cases
    // can assume that a map command finds the map showing. Inside this class the plain name
    // Command means this method, which is why the enumeration is reached through the namespace.
    Editor& e = *m_e;
    platform::Screen& screen = m_io.screen;
    using C = editor::Command;
    // Keys for the map bring the map back first when a text screen is shown.
    bool const text_screen_key = b.command == C::Help || b.command == C::DrawMap || b.command == C::Quit ||
                                 b.command == C::Load || b.command == C::MapList || b.command == C::Directory ||
                                 b.command == C::Quiet;
    if (e.mode == ScreenMode::Help && !text_screen_key) RedrawMap();
    // Any other command starts the cycle of help pages afresh.
    if (b.command != C::Help) m_intro_shown = false;
    // The other maps' view takes F3 and F4 for the smallest map it shows.
    if (e.mode == ScreenMode::Show && (key == platform::ExtendedKey(platform::scan::F3) ||
                                       key == platform::ExtendedKey(platform::scan::F4))) {
        // F3 halves the limit but not below 1, and F4 doubles it but not above 1000: 1.5 goes to
        // 1, and 600 goes to 1000. The return keeps these keys from also beginning a preset line.
        float& least = m_tools.smallest_shown;
        least = key == platform::ExtendedKey(platform::scan::F3) ? std::max(least / 2, 1.0f) : std::min(least * 2, 1000.0f);
        RedrawMap();
        return;
    }

    switch (b.command) {
    case C::None: break;
    case C::Help: Help(); break;
    case C::DrawMap:
        // Set here because RedrawMap on its own would stay in the view of other maps.
        e.mode = ScreenMode::Map;
        e.redraw_lock = false;   // Space is the way back from an overlay that locked redraws
        RedrawMap();
        break;
    case C::CursorStep:
    case C::CursorJump:
        MoveCursor(e, b.dx, b.dy);
        Readout();
        break;
    case C::RangeHalf: ZoomTo(e.range / 2); break;
    case C::RangeDouble: ZoomTo(e.range * 2); break;
    case C::RangeEighth: ZoomTo(e.range / 8); break;
    case C::RangeEightfold: ZoomTo(e.range * 8); break;
    // Keeping the range while calling ZoomTo only moves the view to the cursor.
    case C::CentreOnCursor: ZoomTo(e.range); break;
    case C::ToOrigin:
        e.view_lat = e.cursor_lat = e.OriginLat();
        e.view_lon = e.cursor_lon = e.OriginLon();
        RedrawMap();
        break;
    case C::ToMapCentre:
        e.view_lat = e.cursor_lat = e.CentreLat();
        e.view_lon = e.cursor_lon = e.CentreLon();
        // Unlike ToOrigin, this also switches auto-centring off.
        e.auto_centre = false;
        RedrawMap();
        break;
    case C::NextPoint:
    case C::PreviousPoint:
        // A true result sounds the tone, and the point display is refreshed in either case.
        if (StepPoint(e, b.command == C::NextPoint ? Step::Forward : Step::Back)) m_con.Tone(1);
        PointDisplay();
        break;
    case C::NextFeature:
        if (NextFeature(e)) m_con.Tone(1);
        PointDisplay();
        break;
    case C::PreviousFeature:
        if (PreviousFeature(e)) m_con.Tone(1);
        PointDisplay();
        break;
    case C::GoToPoint:
        // The cursor jumps only when the current point lies strictly between 1 and N(); otherwise
        // the view just centres on the cursor where it is.
        if (e.current > 1 && e.current < e.N()) MapToCursor(e, e.At(e.current));
        ZoomTo(e.range);
        break;
    case C::Reset:
        ResetPosition(e);
        PointDisplay();
        break;
    case C::Find: Find(false); break;
    case C::FindAgain: Find(true); break;
    case C::AddPoint:
        // A calibration in progress takes the key first; a point is added only when
        // CalibrationStep declines it.
        if (!CalibrationStep()) AddPointAtCursor();
        break;
    case C::DeletePoint: DeleteCurrent(); break;
    case C::MovePoint: MoveCurrent(); break;
    case C::NewFeature: BeginFeature(); break;
    case C::KillFeature:
        if (KillFeature(e))
            RedrawMap();
        else
            m_con.Tone(1);
        break;
    case C::ChangeColour: Recolour(); break;
    case C::ClearSingles:
        if (ClearDegenerate(e) > 0) {
            m_con.Tone(1);
            RedrawMap();
        }
        break;
    case C::RefMarker: RefMarker(); break;
    case C::AddLabel: AddLabelAtCursor(); break;
    case C::KillLabel: KillLabelAtCursor(); break;
    case C::LabelsOnOff:
        e.labels_on = !e.labels_on;
        RedrawMap();
        break;
    case C::AllLabels:
        e.all_labels = !e.all_labels;
        RedrawMap();
        break;
    case C::CentreToCursor:
        // The centre is part of the map's header and is saved with it, so moving it counts as a
        // modification, unlike a plain change of view.
        e.map.header[formats::header_line::CentreLat].value = e.cursor_lat;
        e.map.header[formats::header_line::CentreLon].value = e.cursor_lon;
        ++e.modifications;
        ZoomTo(e.range);
        break;
    case C::SetMapRange: SetMapRange(); break;
    case C::CompressedMode: CompressedMode(); break;
    case C::AsciiMode:
        e.save_form = formats::Form::Ascii;
        // Counted as a modification, so that quitting offers to save the map in the chosen form.
        ++e.modifications;
        DrawStatus(e, screen);
        break;
    case C::RedrawSwitch:
        e.redraw_after_edit = !e.redraw_after_edit;
        DrawStatus(e, screen);
        break;
    case C::AutoCentre:
        e.auto_centre = !e.auto_centre;
        Note(e.auto_centre ? "AUTO-CENTRE ON" : "AUTO-CENTRE OFF");
        break;
    case C::Save: Save(); break;
    case C::Load: LoadAnother(); break;
    case C::Quiet: e.quiet = !e.quiet; break;
    case C::Quit: Quit(); break;
    case C::MapList: ShowList(); break;
    case C::Directory: Directory("MAP FILES DIRECTORY", DefaultDirectory); break;
    case C::DigitizerLine: BeginDigitizerLine(); break;
    // One command covers all the preset keys, so the key itself is passed on to tell them apart.
    case C::PresetLine: PresetLine(key); break;
    case C::PpdBox: PpdBox(); break;
    case C::Trim: Trim(); break;
    case C::Import: Import(false); break;
    case C::Overlay: Import(true); break;
    case C::Join: Join(); break;
    case C::TestScrunch: Scrunch(false); break;
    case C::Scrunch: Scrunch(true); break;
    case C::UsgsOverlay: Usgs(false); break;
    case C::UsgsLoad: Usgs(true); break;
    case C::Convert: Convert(); break;
    case C::TrackOverlay: TrackOverlay(); break;
    case C::SlowTrack:
        m_tools.slow_track = !m_tools.slow_track;
        Note(m_tools.slow_track ? "SLOW TRACK OVERLAY ON" : "SLOW TRACK OVERLAY OFF");
        break;
    case C::OtherMaps: OtherMaps(); break;
    case C::OpenComms: OpenComms(); break;
    case C::MouseInit: OpenMouse(); break;
    case C::MoveClick:
        e.move_click = true;
        MarkCurrent(e, screen, m_marks);
        break;
    }
}

void Session::Help() {
    Editor& e = *m_e;
    // From the map, H shows the help screen. Pressed again it shows the introduction, then the
    // help again, with m_intro_shown remembering which of the two is up.
    if (e.mode == ScreenMode::Help && !m_intro_shown) {
        ShowIntro(m_io.screen, IntroToMap);
        m_intro_shown = true;
    } else {
        ShowHelp(m_io.screen);
        m_intro_shown = false;
    }
    e.mode = ScreenMode::Help;
}

// Every change of range also centres the view on the cursor, so the place being worked on stays in
// sight.
void Session::ZoomTo(float range) {
    Editor& e = *m_e;
    e.range = range;
    e.view_lat = e.cursor_lat;
    e.view_lon = e.cursor_lon;
    RedrawMap();
}

void Session::AddPointAtCursor() {
    Editor& e = *m_e;
    // Taken before AddPoint moves the current point, because the partial drawing below starts from
    // the old one.
    int const previous = e.current;
    switch (AddPoint(e, CursorToMap(e))) {
    case Added::XZero:
        Refuse(XZeroNote);
        return;
    case Added::NoFeature:
        Refuse("NO FEATURE YET: USE ALT-N TO BEGIN ONE");
        return;
    case Added::Full:
        Refuse("MAP IS FULL: 18000 POINTS");
        return;
    case Added::Yes: break;
    }
    // A full redraw is made only when the switch is on and the colour is 0. Otherwise drawing
    // starts at the previous point, and never before point 2, which is enough to show the new
    // line.
    if (e.redraw_after_edit && e.colour == 0) {
        RedrawMap();
    } else {
        DrawFeatures(e, m_io.screen, std::max(previous, 2));
        DrawStatus(e, m_io.screen);
    }
    PointDisplay();
}

void Session::DeleteCurrent() {
    Editor& e = *m_e;
    if (DeletePoint(e) == Deleted::Nothing) {
        m_con.Tone(1);
        return;
    }
    // With the switch off, only the point texts and the marker are brought up to date, unless the
    // view has to follow the point.
    if (e.redraw_after_edit)
        RedrawMap();
    else
        PointDisplay();
}

void Session::MoveCurrent() {
    Editor& e = *m_e;
    MapPoint const p = CursorToMap(e);
    // An x of 0 is refused before MovePoint is called, with the same note as when adding a point.
    if (p.x == 0) {
        Refuse(XZeroNote);
        return;
    }
    if (!MovePoint(e, p)) {
        m_con.Tone(1);
        return;
    }
    if (e.redraw_after_edit) {
        RedrawMap();
    } else {
        // Starts one point back, so that the line leading to the moved point is drawn as well as
        // the one leaving it.
        DrawFeatures(e, m_io.screen, std::max(e.current - 1, 2));
        PointDisplay();
    }
}

// Shows numbered colour samples in the note row and asks for a number. An empty result means that
// no colour was chosen and the caller should change nothing.
std::optional<int> Session::AskColour() {
    platform::Screen& screen = m_io.screen;
    m_con.ClearRow(NoteRow);
    for (int c = 0; c <= 14; ++c) {
        int const col = 1 + c * 5;
        screen.Print(NoteRow, col, std::to_string(c));
        // Each sample starts two characters after its number's column, leaving room for two
        // digits. For 14, col is 71 and the sample runs from x = 576 to 589, short of the next
        // step at 600.
        int const x = (col + 1) * 8;
        int const y = (NoteRow - 1) * 8;
        screen.FilledBox({x, y + 1}, {x + 13, y + 6}, static_cast<uint8_t>(c));
        // Black would not show on a black screen, so its sample gets a grey outline.
        if (c == 0) screen.Box({x, y + 1}, {x + 13, y + 6}, platform::DarkGrey);
    }
    std::optional<double> const answer = m_con.AskNumber(ColourQuestion, PromptRow);
    m_con.ClearRow(NoteRow);
    // The limits are tested before the fraction is cut off: 7.9 gives 7, but 0.9 and 15.5 are
    // refused. The samples are already cleared, whatever the outcome.
    if (m_con.Cut() || !answer || *answer < 1 || *answer > 15) return std::nullopt;
    return static_cast<int>(*answer);
}

// The name and the colour are both asked for before the map is touched, so a blank name or a
// refused colour backs out with nothing changed.
void Session::BeginFeature() {
    Editor& e = *m_e;
    m_con.ClearRow(PromptRow);
    std::string const name = trimmed(m_con.AskText("Enter reference name for new feature", PromptRow));
    if (name.empty() || m_con.Cut()) return;
    std::optional<int> const colour = AskColour();
    if (!colour) return;
    switch (NewFeature(e, name, *colour, CursorToMap(e))) {
    case Begun::XZero:
        Refuse(XZeroNote);
        return;
    case Begun::Full:
        Refuse("MAP IS FULL: NO ROOM FOR ANOTHER FEATURE");
        return;
    case Begun::Yes: break;
    }
    Note("NOW MOVE CURSOR AND USE ALT-A TO ADD POINTS TO THIS NEW FEATURE...");
    DrawFeatures(e, m_io.screen, e.current);
    DrawStatus(e, m_io.screen);
    PointDisplay();
}

void Session::Recolour() {
    Editor& e = *m_e;
    std::optional<int> const colour = AskColour();
    if (!colour) return;
    if (!ChangeColour(e, *colour)) {
        m_con.Tone(1);
        return;
    }
    // Drawing begins just after the separator, at the feature's first point, so the whole line
    // takes the new colour.
    DrawFeatures(e, m_io.screen, SeparatorBefore(e, e.current) + 1);
    PointDisplay();
}

// A small closed box drawn at the cursor as its own feature: a mark to find a place
// again or to line a digitizer up with.
void Session::RefMarker() {
    Editor& e = *m_e;
    if (NewFeature(e, RefPointName, RefPointColour, CursorToMap(e)) != Begun::Yes) {
        m_con.Tone(1);
        return;
    }
    struct Move {
        int dx, dy;
    };
    // NewFeature has put the first point at the cursor, (0, 0). The moves then reach (0, -6), (10,
    // -6), (10, 0), (0, 0) and (0, -6): a closed box 10 pixels wide and 6 high, with its left side
    // drawn twice.
    constexpr Move Moves[] = {{0, -6}, {10, 0}, {0, 6}, {-10, 0}, {0, -6}};
    for (Move const m : Moves) {
        MoveCursor(e, m.dx, m.dy);
        AddPoint(e, CursorToMap(e));
    }
    // From (0, -6) this leads to (5, -3), the centre of the box.
    MoveCursor(e, 5, 3);
    DrawFeatures(e, m_io.screen, SeparatorBefore(e, e.current) + 1);
    DrawStatus(e, m_io.screen);
    PointDisplay();
    Readout();
}

void Session::Find(bool again) {
    Editor& e = *m_e;
    MapPoint const c = CursorToMap(e);
    std::string_view const searching = "SEARCHING THROUGH ALL POINTS IN FILE...";
    Note(searching);
    int tried = 0;
    bool const found = FindPoint(e, c.x, c.y, again, &tried);
    int const room = platform::Screen::Columns - static_cast<int>(searching.size());
    // One dot stands for each point tried, as far as the row has room: after the 39 characters of
    // the text, 41 dots fit in 80 columns.
    m_con.Print(NoteRow, static_cast<int>(searching.size()) + 1, std::string(std::min(tried, room), '.'));
    if (!found) {
        Note(NoneFound);
        return;
    }
    // FindPoint has made the match the current point. PointDisplay may redraw the whole map, so it
    // comes before the highlight, which would otherwise be lost.
    MapToCursor(e, e.At(e.current));
    PointDisplay();
    int const sep = SeparatorBefore(e, e.current);
    // Only the feature that begins at this separator is picked out, in dotted white.
    DrawFeatures(e, m_io.screen, sep + 1, Highlight{sep, {platform::White, DotPattern}});
    Readout();
}

// A blank name backs out, while a blank range is taken as 0. The new label is drawn onto the
// present picture without a full redraw.
void Session::AddLabelAtCursor() {
    Editor& e = *m_e;
    std::string const name = trimmed(m_con.AskText("Enter Label Name", PromptRow));
    if (name.empty() || m_con.Cut()) return;
    std::optional<double> const range = m_con.AskNumber("Begin displaying label at what range?", PromptRow);
    if (m_con.Cut()) return;
    if (!AddLabel(e, name, e.cursor_lat, e.cursor_lon, common::Single(range.value_or(0)))) {
        Refuse("LABEL TABLE IS FULL: 398 LABELS");
        return;
    }
    DrawLabels(e, m_io.screen);
    DrawStatus(e, m_io.screen);
    ShowPointText(e, m_io.screen);
}

void Session::KillLabelAtCursor() {
    Editor& e = *m_e;
    // The reach of the search grows with the range, so it covers about the same distance on the
    // screen at any zoom: 0.064 at range 128, 0.016 at range 32.
    if (KillLabel(e, e.cursor_lat, e.cursor_lon, e.range / 2000))
        RedrawMap();
    else
        m_con.Tone(1);
}

void Session::SetMapRange() {
    Editor& e = *m_e;
    std::optional<double> const answer = m_con.AskNumber("Enter map range", PromptRow);
    if (m_con.Cut()) return;
    // A blank answer or 0 leaves the map's own range alone, but the screen is still redrawn.
    if (answer && *answer != 0) {
        e.map.header[formats::header_line::Range].value = common::Single(*answer);
        ++e.modifications;
    }
    RedrawMap();
}

void Session::CompressedMode() {
    Editor& e = *m_e;
    // A map that cannot be compressed is set to the ASCII form with a message, and this does not
    // count as a modification.
    if (!formats::CanCompress(e.map)) {
        m_io.screen.Print(20, 10, formats::CannotCompress);
        e.save_form = formats::Form::Ascii;
        return;
    }
    e.save_form = formats::Form::Compressed;
    ++e.modifications;
    DrawStatus(e, m_io.screen);
}

}  // namespace editor
