/*
 * Runs the question-and-answer dialogue that edits a station record, and the commands built on it,
 * such as adding an object or moving one to the cursor. Edit and AddObject prepare a working
 * record, ReportEntry changes it column by column, and StoreAfterEntry writes it to the table and
 * calls the scheduler and display hooks. The character in column 44 selects the questions, and
 * m_comment_col carries the start of the free text from the motion or area step to the comment
 * step. Outside game mode, a refusal or the end of the run's time yields no record, so nothing is
 * stored.
 */
#include "station/entry/entry.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "formats/track_history.h"
#include "platform/screen.h"
#include "station/core/call_tag.h"

namespace station::entry {

namespace {

// An empty text is not a number here. The std::stoi calls below run only after this test and a
// length limit, so they can neither throw nor overflow.
bool digits_only(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text shorter than n comes back whole, so callers put zeros in front first: "000" + "90" gives
// "090".
std::string last(std::string_view text, size_t n) {
    return std::string(text.size() > n ? text.substr(text.size() - n) : text);
}

std::string two_digits(int n) {
    std::string t = std::to_string(std::clamp(n, 0, 99));
    return t.size() < 2 ? "0" + t : t;
}

// Overwrites text from index at with what was typed, as far as the text goes.
void overwrite(std::string& text, size_t at, std::string_view typed) {
    for (size_t i = 0; i < typed.size() && at + i < text.size(); ++i) text[at + i] = typed[i];
}

// The root packs a wide span into two digits: equal values give 1, one degree gives the root of
// 1501, cut to 38, and from about 6.53 degrees on the code stays at 99.
int area_code(float a_deg, float b_deg) {
    return std::min(99, static_cast<int>(std::sqrt(std::fabs(static_cast<double>(a_deg) - b_deg) * 1500 + 1)));
}

}  // namespace

bool PositionTextValid(std::string_view position_text) {
    if (position_text.size() != 18) return false;
    // Twenty-five blanks put the text at columns 26-43, its place in a whole record, so that the
    // record's own column check can judge it.
    std::string record(25, ' ');
    record.append(position_text);
    return formats::PositionColumnsValid(record);
}

Entry::Entry(core::Console& console, Settings& settings, RunState& run, table::Tables& tables)
    : m_console(console), m_settings(settings), m_run(run), m_tables(tables) {}

std::string Entry::ask(std::string_view question, int) { return std::string(common::Trim(m_console.AskLine(question))); }

// Names and comments keep their letter case.
std::string Entry::ask_as_typed(std::string_view question) {
    m_console.PromptBox();
    std::string const q(question.substr(0, 78));
    m_console.Print(m_console.PromptRow(), 2, q);
    return std::string(common::TrimRight(m_console.ReadAnswer(m_console.PromptRow(), 2 + static_cast<int>(q.size()))));
}

void Entry::preview(StationRecord const& record) {
    int const row = m_console.LineNoteRow();
    m_console.ClearRow(row);
    std::string text = " POS: ";
    // The label's six characters and 74 of the record fill the 80-column row exactly.
    text.append(record.Text().substr(0, 74));
    m_console.Print(row, 1, text);
    m_console.BoxCells(row, row, 1, 80, platform::LightCyan);
}

// ---------------------------------------------------------------- the dialogue

std::optional<StationRecord> Entry::ReportEntry(StationRecord r) {
    // A game move skips the questions and the confirmation: its number goes into the comment
    // columns and the record returns at once.
    if (m_settings.game) {
        ++game_moves;
        std::string move = "Move #";
        move += common::StrForm(game_moves);
        r.Put({45, 36}, move);
        // Only the piece just moved is sent.
        for (int i = 1; i <= std::min(m_tables.station_count, m_tables.StationSlots() - 1); ++i)
            if (m_tables.Station(i).At(18) == '+') m_tables.Station(i).Put(station_field::Type, "*");
        std::string mine = "My Move #" + common::StrForm(game_moves);
        std::string his = "His #" + common::StrForm(hooks.other_move ? hooks.other_move() : 0);
        m_console.Print(2, 20, mine);
        m_console.Print(2, 35, his);
        m_console.BoxCells(2, 2, 20, 35 + static_cast<int>(his.size()), platform::Yellow);
        return r;
    }
    r.Put(station_field::ReceiptStamp, m_tables.clock_texts.receipt_stamp);
    preview(r);
    if (hooks.choose_symbol) {
        std::string const symbol = hooks.choose_symbol();
        if (symbol.size() == 1) r.Put(station_field::SymbolCode, symbol);
        preview(r);
    }
    // Read only after the symbol choice, since a newly chosen symbol decides which questions
    // follow.
    char const symbol = r.At(44);
    if (symbol == 'l') {
        area_fields(r);
    } else {
        motion_fields(r);
        if (symbol == '\\') {
            if (hooks.df_entry) hooks.df_entry(r);
            m_comment_col = 53;
        }
    }
    // The steps above end quietly when time runs out and may leave their columns half done; this
    // test drops the record before more is asked.
    if (m_console.TimeIsUp()) return std::nullopt;
    comment_field(r);
    preview(r);
    if (!time_field(r)) return std::nullopt;
    preview(r);
    if (!confirmed()) return std::nullopt;
    return r;
}

// The course and speed as the record holds them, then the questions. Answers must be
// whole numbers (a course up to 360, a speed up to 999); anything else is asked again.
void Entry::motion_fields(StationRecord& r) {
    // Column 48 tells whether columns 45-51 already hold a course and speed. If not, both defaults
    // are 000 and the columns stay as they are until an answer is given.
    char const mark = r.At(48);
    bool const motion = mark == '/' || mark == '@' || mark == '1';
    std::string course = motion ? std::string(r.Get({45, 3})) : "000";
    std::string speed = motion ? std::string(r.Get({49, 3})) : "000";
    std::string_view const head = r.Get({45, 3});
    // Free text starts at 53, behind the data columns, or directly behind the symbol at 45 when
    // there are none.
    m_comment_col = motion || head == "PHG" || head == "Pwr" || r.At(44) == '\\' ? 53 : 45;
    if (common::ReadNumber(course) == 0) course = "000";
    if (common::ReadNumber(speed) == 0) speed = "000";

    // An empty answer keeps the shown value. Time running out returns the same empty text, so
    // neither case touches the record.
    auto number = [&](std::string_view question, int most) -> std::string {
        while (!m_console.TimeIsUp()) {
            std::string const a = ask(question, 24);
            if (a.empty() || (a.size() <= 3 && digits_only(a) && std::stoi(a) <= most)) return a;
            m_console.Beep(1);
        }
        return {};
    };
    std::string const c = number("Enter new COURSE (" + course + ")", 360);
    if (!c.empty()) {
        course = last("000" + c, 3);
        // A record without a motion field gets the shown speed with the course, so that
        // columns 49-51 never keep comment text ("090/ct" of "object").
        r.PatchAt(45, motion ? course + "/" : course + "/" + speed + "/");
        m_comment_col = 53;
        preview(r);
    }
    std::string const s = number("Enter new SPEED  (" + speed + ")", 999);
    if (!s.empty()) {
        speed = last("000" + s, 3);
        // The course goes with it, so that columns 45-47 never keep comment text.
        r.PatchAt(45, course + "/" + speed + "/");
        m_comment_col = 53;
        preview(r);
    }
}

// An area object: the size from the view centre to the cursor, the shape, the fill and
// the colour, packed into columns 45-51.
void Entry::area_fields(StationRecord& r) {
    EntryHooks::AreaCorners const c = hooks.area_corners ? hooks.area_corners() : EntryHooks::AreaCorners{};
    int const yy = area_code(c.centre_lat_deg, c.cursor_lat_deg);
    int const xx = area_code(c.centre_lon_deg, c.cursor_lon_deg);
    // 99 is the ceiling of area_code, so the cursor may lie farther out than the record can say.
    // The entry goes on with the shortened size.
    if (yy == 99 || xx == 99) {
        m_console.Beep(1);
        m_console.LineNote(AreaTruncated, platform::Yellow);
    }
    std::string const shape = m_console.MenuKey(AreaShapeMenu);
    // Adding 5 to a shape's digit marks it as filled, so a filled box is 9. A line is not asked
    // about fill; it becomes 6 when the cursor is west of the centre, longitudes being west
    // positive. No choice gives -1, which leaves columns 45-47 as they were.
    int type = shape == "B" ? 4 : shape == "C" ? 0 : shape == "L" ? 1 : shape == "T" ? 3 : -1;
    std::string fill;
    if (type != 1) fill = m_console.MenuKey(AreaFillMenu);
    if (type == 1 && c.centre_lon_deg < c.cursor_lon_deg)
        type = 6;
    else if (type >= 0 && type != 1 && fill == "Y")
        type += 5;
    std::string course(r.Get({45, 3}));
    if (type >= 0) course = std::to_string(type) + two_digits(yy);
    std::string colour;
    while (!m_console.TimeIsUp()) {
        colour = ask(AreaColourPrompt);
        if (colour.empty()) colour = "5";
        if (digits_only(colour) && colour.size() <= 2 && std::stoi(colour) <= 15) break;
        m_console.Beep(1);
    }
    // The colour must take exactly two columns: "7" and "07" both become "/7", while 12 stays
    // "12". A filled box with latitude code 38, colour 12 and longitude code 5 is written
    // "9381205".
    if (colour.size() == 2 && colour[0] == '0') colour.erase(0, 1);
    if (colour.size() == 1) colour.insert(0, "/");
    r.Put({45, 7}, course + colour + two_digits(xx));
    m_comment_col = 53;
    preview(r);
}

void Entry::comment_field(StationRecord& r) {
    std::string question = "Enter new / modified comments ";
    if (r.At(44) == '\\') {
        question += "for  this  Direction Finder? ";
        // This overrides the column chosen by the earlier steps, so an ordinary comment leaves
        // columns 45-60 alone.
        m_comment_col = 61;
    } else {
        question += m_comment_col != 45 ? "(or hit CR if same)? " : "(or hit CR)? ";
    }
    std::string const answer = ask_as_typed(question);
    // A typed PHG text belongs right behind the symbol, so it replaces everything from column 45,
    // course and speed included.
    if (answer.rfind("PHG", 0) == 0) m_comment_col = 45;
    int const col = m_comment_col;
    // An empty answer writes the existing text back. The 37 blanks exceed the widest field, the 36
    // columns from 45 to 80, so a short answer also wipes the rest of the old comment.
    std::string text = answer.empty() ? std::string(r.Text().substr(static_cast<size_t>(col - 1))) : answer;
    text += std::string(37, ' ');
    r.Put({col, 81 - col}, text);
}

// "" is now, "S" the same, otherwise up to six digits DDHHMM with an optional "z";
// anything else is asked again. False when the run ended first.
bool Entry::time_field(StationRecord& r) {
    while (!m_console.TimeIsUp()) {
        std::string const a = ask(TimePrompt, 72);
        if (a.empty()) {
            // The stamp's first character belongs to the type in column 18, so it is skipped and
            // the next seven fill columns 19-25.
            r.Put({19, 7}, std::string_view(m_tables.clock_texts.report_stamp).substr(1, 7));
            return true;
        }
        if (a == "S") return true;
        bool const zulu = a.back() == 'Z';
        std::string const number = zulu ? a.substr(0, a.size() - 1) : a;
        if (digits_only(number) && number.size() <= 6) {
            // Short entries are padded on the left: "930" becomes "000930". Without the z only six
            // columns are written, so column 25 keeps its old suffix.
            std::string const t = "000000" + number;
            if (zulu)
                r.Put({19, 7}, last(t, 6) + "z");
            else
                r.Put({19, 6}, last(t, 6));
            return true;
        }
        m_console.Beep(1);
    }
    return false;
}

// Any key but Y or N uses up one try; running out of tries or time counts as a refusal.
bool Entry::confirmed() {
    for (int tries = 0; tries < ConfirmTries && !m_console.TimeIsUp(); ++tries) {
        m_console.PromptBox();
        m_console.Print(m_console.PromptRow(), 2, core::Fit(ConfirmQuestion, 78));
        std::string const key = common::Upper(m_console.WaitKey(core::Console::MenuTimeout_s));
        if (key == "Y") return true;
        if (key == "N") return false;
        m_console.Beep(1);
    }
    return false;
}

// ---------------------------------------------------------------- positions

std::optional<std::string> Entry::AskPosition(std::string p) {
    // Without a cursor hook the text arrives empty. The padding makes the fixed offsets valid:
    // latitude 0-7, table character 8, longitude 9-17.
    p.resize(18, ' ');
    while (!m_console.TimeIsUp()) {
        // A refused answer leaves the text as it was before it.
        std::string const before = p;
        std::string const lat = ask("Latitude (" + p.substr(0, 8) + ")");
        if (!lat.empty()) {
            // The zeros replace the digits but not the hemisphere letter behind them, so "4030.5"
            // typed over "3915.20N" gives "4030.50N".
            overwrite(p, 0, "0000.00");
            overwrite(p, 0, lat);
        }
        std::string const lon = ask("Longitude (" + p.substr(9) + ")");
        if (!lon.empty()) {
            overwrite(p, 9, "00000.00");
            overwrite(p, 9, lon);
        }
        // A long latitude would run into the table character, and a long longitude would be cut
        // without notice, so both are refused by length.
        bool const long_answer = lat.size() > 8 || lon.size() > 9;
        if (!long_answer && (p[9] == '0' || p[9] == '1') && PositionTextValid(p)) return p;
        p = before;
        m_console.PromptBox();
        m_console.Print(m_console.PromptRow(), 2, BadFormat);
        m_console.Beep(1);
        m_console.Sleep(2);
    }
    return std::nullopt;
}

void Entry::OwnPosition() {
    std::optional<std::string> const p = AskPosition(hooks.cursor_position ? hooks.cursor_position() : std::string());
    if (!p || !Edit(0, *p)) return;
    // The position typed is kept as numbers too: it is the reference that the GPS
    // correction compares the receiver's fixes with, and the configuration saves it.
    if (auto const point = formats::ParseTrackRecord(m_tables.Station(0).Text())) {
        m_settings.own_lat_deg = point->lat_deg;
        m_settings.own_lon_deg = point->lon_deg;
    }
}

void Entry::AddObject() {
    std::optional<std::string> const p = AskPosition(hooks.cursor_position ? hooks.cursor_position() : std::string());
    if (!p) return;
    std::string const name = std::string(common::Trim(ask_as_typed(NamePrompt)));
    if (name.empty()) {
        m_console.PromptBox();
        return;
    }
    StationRecord r;
    std::string text = core::Fit(name, 10);
    text += m_tables.clock_texts.receipt_stamp;
    text += m_tables.clock_texts.report_stamp;
    text += *p;
    text += "/object";
    r.Replace(text);
    // Set after the text is in place, because the report stamp's first character has just filled
    // this column.
    r.Put(station_field::Type, "+");
    // The table is searched only after the dialogue, so a cancelled entry takes no slot.
    std::optional<StationRecord> const done = ReportEntry(r);
    if (!done) return;
    // An object of a name already in the table takes over that entry rather than
    // making a second one of the same name.
    int i = m_tables.FindStation(done->Get(station_field::Call));
    // Index 0 is the own station and must not be turned into an object, so only 1 and above count
    // as found.
    if (i < 1) i = m_tables.AddStation(done->Get(station_field::Call));
    if (i >= 1) StoreAfterEntry(i, *done);
}

// Copies the own record under a numbered name without a dialogue. It stores directly, not through
// StoreAfterEntry, so the schedule hook is not called and hooked_index stays.
void Entry::ObjectAtOwnPosition(char mark) {
    ++own_objects;
    std::string const name =
        core::Fit(core::CallTag(m_tables.Station(0).Get(station_field::Call)) + std::to_string(own_objects), 10);
    int const i = m_tables.AddStation(name);
    if (i < 1) return;
    StationRecord r;
    // Columns 1-17 come from the new entry, 18 is the mark, and 19 onward repeats the own record.
    std::string text(m_tables.Station(i).Text().substr(0, 17));
    text += mark;
    text.append(m_tables.Station(0).Text().substr(18));
    r.Replace(text);
    // Speed zero where the own record carries course and speed; a record without them
    // keeps its comment whole (it read "VORNzromo station" on the air).
    if (r.At(48) == '/') r.Put({49, 3}, "zro");
    m_tables.StoreRecord(i, r);
    if (hooks.show_station) hooks.show_station(i);
}

void Entry::MoveToCursor(int index) {
    std::string const p = hooks.cursor_position ? hooks.cursor_position() : std::string();
    // A missing cursor hook gives an empty text, which must stop here: Edit would take it as a
    // wish to keep the old position.
    if (!PositionTextValid(p)) {
        m_console.PromptBox();
        m_console.Print(m_console.PromptRow(), 2, BadFormat);
        return;
    }
    Edit(index, p);
}

bool Entry::Edit(int index, std::string_view position_text) {
    if (index < 0 || index > m_tables.station_count || index >= m_tables.StationSlots()) return false;
    // Changes go to a copy, so a refused dialogue leaves the table entry as it was.
    StationRecord r = m_tables.Station(index);
    if (!position_text.empty()) r.Put(station_field::Position, position_text);
    std::optional<StationRecord> done = ReportEntry(r);
    if (!done) return false;
    // Set after ReportEntry, which in game mode turns the '+' marks in the table into '*'; the
    // piece just moved gets its mark back here.
    if (index > 0) done->Put(station_field::Type, "+");
    StoreAfterEntry(index, *done);
    return true;
}

void Entry::StoreAfterEntry(int index, StationRecord const& record) {
    // A record that is not stored must not be scheduled or shown, and the hooked station stays
    // hooked.
    if (!m_tables.StoreRecord(index, record)) return;
    if (hooks.schedule) hooks.schedule(index);
    m_run.hooked_index = -1;
    if (hooks.show_station) hooks.show_station(index);
}

}  // namespace station::entry
