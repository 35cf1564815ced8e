/*
 * Paints notices, prompts and menus on fixed rows of the screen, reads the answers and plays the
 * sound signals. All key input goes through WaitKey: MenuKey gives it a time limit, while
 * ReadAnswer, on which AskLine builds, waits without one. WaitKey and Sleep block their caller but
 * keep asking whether the run is over, and an empty key is how that news reaches the prompts. The
 * text_screen flag in the shared run state silences the top-row notes, the boxes and the sounds
 * until WakeScreen clears it; the other text is still printed.
 */
#include "station/core/console.h"

#include <vector>

#include "common/fixed_record.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace station::core {

namespace {

constexpr char Enter = '\r';

struct Tone {
    double freq_hz;
    double ticks;
};
// The whole tone sequence is played repeat times, so signal 9 with three tones and a repeat of 3
// makes nine sounds.
struct Signal {
    int repeat;
    std::vector<Tone> tones;
};

// The numbered sound signals; a tone of 0 Hz is a rest.
Signal const* signal_of(int n) {
    static std::vector<Signal> const Signals = {
        {1, {{700, 1}}},                                        // 1: attention
        {1, {{700, 1}}},                                        // 2: quitting
        {1, {{800, 3}, {400, 3}}},                              // 3: errors
        {1, {{800, 1}, {600, 1}}},                              // 4
        {1, {{1000, 0.8}, {2500, 0.8}, {1500, 0.8}, {3000, 1}}},   // 5
        {1, {{1000, 0.8}, {1500, 0.8}}},                        // 6
        {1, {{1000, 1}, {1500, 1}, {2250, 1}}},                 // 7
        {1, {{200, 3}, {700, 3}, {1500, 3}}},                   // 8: bulletin and hold reminders
        {3, {{200, 3}, {700, 3}, {1500, 3}}},                   // 9
        {5, {{800, 3}, {1600, 3}}},                             // 10
        {1, {{1200, 4}, {2200, 5}, {700, 4}}},                  // 11
        {1, {{800, 2}, {1900, 2}, {500, 2}}},                   // 12
        {1, {{3000, 1}}},                                       // 13
        {8, {{2000, 1}, {0, 0.1 * platform::TicksPerSecond}}},  // 14: station alarm
    };
    // Signals count from 1 and the table from 0. An unknown number gives null, which Beep takes as
    // silence. The table is static, so the pointer stays valid.
    return n >= 1 && n <= static_cast<int>(Signals.size()) ? &Signals[n - 1] : nullptr;
}

}  // namespace

// The result has exactly width characters, so printing it also wipes what a longer earlier text
// left behind.
std::string Fit(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Everything but the callback is kept by reference: the objects must outlive the console, and
// later changes to the settings take effect at once.
Console::Console(platform::Screen& screen, platform::Keyboard& keyboard, platform::Clock& clock,
                 platform::Speaker& speaker, Settings const& settings, RunState& run, std::function<bool()> time_is_up)
    : m_screen(screen), m_keyboard(keyboard), m_clock(clock), m_speaker(speaker), m_settings(settings), m_run(run),
      m_time_is_up(std::move(time_is_up)) {}

// Asked of the screen each time, so the areas follow a change of text mode: with 25 rows the notes
// go to row 24 and prompts to row 23, with 43 rows to 42 and 41.
int Console::BottomRow() const { return m_screen.TextRows(); }

void Console::Print(int row, int col, std::string_view text, uint8_t colour) { m_screen.Print(row, col, text, colour); }

void Console::ClearRow(int row) { m_screen.Print(row, 1, std::string(platform::Screen::Columns, ' ')); }

void Console::BoxCells(int first_row, int last_row, int first_col, int last_col, uint8_t colour) {
    if (colour == 0 || m_run.text_screen) return;
    m_screen.BoxCells(first_row, last_row, first_col, last_col, colour);
}

void Console::TopNote(std::string_view text, uint8_t colour) {
    if (m_run.text_screen) return;
    // The leading blank takes one of the 34 columns, so 33 characters of the text are shown.
    m_screen.Print(1, 17, Fit(std::string(" ").append(text), 34));
    BoxCells(1, 1, 17, 50, colour);
}

void Console::CornerNote(std::string_view text, uint8_t colour) {
    if (m_run.text_screen) return;
    m_screen.Print(1, 60, Fit(text, 20));
    BoxCells(1, 1, 60, 79, colour);
}

void Console::LineNote(std::string_view text, uint8_t colour) {
    int const row = LineNoteRow();
    // The note fills the whole row, every cell painted whole: no blanking first.
    m_screen.Print(row, 1, Fit(text, platform::Screen::Columns));
    BoxCells(row, row, 1, 80, colour);
}

void Console::PromptBox() {
    int const row = PromptRow();
    ClearRow(row);
    BoxCells(row, row, 2, 80, platform::Yellow);
}

std::string Console::WaitKey(double timeout_s) {
    double const start = m_clock.Uptime();
    for (;;) {
        std::string key = m_keyboard.Inkey();
        // The key is looked at before the two reasons to give up, so a waiting key is returned
        // even with a time-out of 0.
        if (!key.empty()) return key;
        // Gives the same empty result as a time-out; a caller that must tell them apart has to ask
        // TimeIsUp.
        if (TimeIsUp()) return {};
        if (timeout_s >= 0 && m_clock.Uptime() - start >= timeout_s) return {};
        m_clock.Tick();
    }
}

void Console::Sleep(double seconds) {
    // Time passes in slices of at most 0.05 s, so the end of the run is noticed soon even during a
    // long sleep.
    double const start = m_clock.Uptime();
    while (!TimeIsUp() && m_clock.Uptime() - start < seconds) m_clock.Wait(std::min(0.05, seconds));
}

std::string Console::MenuKey(std::string_view menu) {
    int const row = BottomRow();
    m_screen.Print(row, 1, Fit(std::string(" ").append(menu).append(" ? _"), platform::Screen::Columns));
    BoxCells(row, row, 1, 80, platform::Yellow);
    std::string key = WaitKey(MenuTimeout_s);
    // The box goes with the line: a cleared menu row leaves no frame behind.
    ClearRow(row);
    int const h = m_screen.CellHeight();
    m_screen.Box({0, (row - 1) * h}, {platform::Screen::Width - 1, row * h - 1}, platform::Black);
    // An empty key from a time-out and keys reported as more than one character both count as no
    // choice.
    if (key.size() != 1 || key[0] == Enter) return {};
    return common::Upper(key);
}

std::string Console::ReadAnswer(int row, int col, Answer kind) {
    std::string answer;
    auto echo = [&] {
        int const room = platform::Screen::Columns - col + 1;
        if (room <= 0) return;
        // A long answer shows its tail, with one column kept for the cursor. With room for 10, an
        // answer of 12 characters is shown from its fourth on: nine characters and the underscore.
        std::string shown = answer.size() < static_cast<size_t>(room) ? answer : answer.substr(answer.size() - room + 1);
        m_screen.Print(row, col, Fit(shown + "_", static_cast<size_t>(room)));
    };
    echo();
    for (;;) {
        std::string key = WaitKey();
        // WaitKey has no time limit here, so an empty key can only mean the end of the run. What
        // was typed so far is still returned.
        if (key.empty()) break;   // the run is over
        if (key.size() != 1) continue;
        char const ch = key[0];
        if (ch == Enter) break;
        // The comma ends the field without becoming part of it; in a whole-line answer it is an
        // ordinary character.
        if (kind == Answer::Field && ch == ',') break;
        platform::EditAnswer(answer, ch, LongestAnswer);
        echo();
    }
    int const room = platform::Screen::Columns - col + 1;
    // Paints the answer once more without the cursor. A text too long for the row now shows its
    // beginning, not its tail.
    if (room > 0) m_screen.Print(row, col, Fit(answer, static_cast<size_t>(room)));
    return answer;
}

std::string Console::AskLine(std::string_view question, std::string_view current, Answer kind) {
    PromptBox();
    int const row = PromptRow();
    // Two columns are held back, one before the question and at least one after it, so the cursor
    // has a place.
    std::string q(question.substr(0, platform::Screen::Columns - 2));
    m_screen.Print(row, 2, q);
    // Tested after the question is painted, so a skipped prompt still appears on the screen.
    if (current == "X") return std::string(current);
    return common::Upper(ReadAnswer(row, 2 + static_cast<int>(q.size()), kind));
}

void Console::WakeScreen() {
    // From here on the top-row notes, boxes and sounds work again.
    m_run.text_screen = false;
    if (m_run.page_switching) m_screen.SetPages(0, 0);
    m_screen.Clear();
}

void Console::Beep(int n) {
    if (m_run.text_screen) return;
    if (IsOn(m_settings.quiet_sounds)) {
        // With quiet sounds only signal 1 is heard, cut from 1 tick to 0.3; all others are
        // dropped.
        if (n == 1) m_speaker.Sound(700, 0.3);
        return;
    }
    Signal const* signal = signal_of(n);
    if (!signal) return;
    for (int i = 0; i < signal->repeat; ++i)
        for (Tone const& tone : signal->tones) m_speaker.Sound(tone.freq_hz, tone.ticks);
}

}  // namespace station::core
