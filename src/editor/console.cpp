/*
 * Every prompt and pause goes through one polling loop, WaitKey, so the end of the run is noticed
 * in a single place. AskText redraws the answer after each key it handles, and the other prompts
 * convert the text it returns. A prompt that is cut off still returns what was typed so far, so
 * callers need to look at Cut() before using an answer and before starting another wait, which
 * resets it.
 */
#include "editor/console.h"

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "formats/lines.h"

namespace editor {

namespace {

struct Note {
    double freq_hz;
    double ticks;
};

}  // namespace

// The quiet flag is held by reference: it must outlive the console, and a change takes effect at
// the next Tone. With an empty time_is_up the run is never over.
Console::Console(platform::Screen& screen, platform::Keyboard& keyboard, platform::Clock& clock,
                 platform::Speaker& speaker, bool const& quiet, std::function<bool()> time_is_up)
    : m_screen(screen), m_keyboard(keyboard), m_clock(clock), m_speaker(speaker), m_quiet(quiet),
      m_time_is_up(std::move(time_is_up)) {}

std::string Console::WaitKey() {
    m_cut = false;
    for (;;) {
        // Tested before the keyboard, so keys still waiting at the end of the run are not taken.
        if (Over()) {
            m_cut = true;
            return {};
        }
        std::string key = m_keyboard.Inkey();
        if (!key.empty()) return key;
        m_clock.Tick();
    }
}

void Console::WaitEnter() {
    for (;;) {
        std::string const key = WaitKey();
        if (m_cut || key == "\r") return;
    }
}

std::string Console::AskText(std::string_view question, int row) {
    ClearRow(row);
    // Leaves at least two columns for the answer, one for a character and one for the cursor.
    std::string const q(question.substr(0, platform::Screen::Columns - 2));
    m_screen.Print(row, 1, q);
    int const col = static_cast<int>(q.size()) + 1;
    int const room = platform::Screen::Columns - col + 1;
    std::string answer;
    auto echo = [&](bool cursor) {
        std::string shown = answer + (cursor ? "_" : "");
        // A long answer shows its tail, which keeps the cursor in view; the blanks added next wipe
        // what Backspace removed.
        if (shown.size() > static_cast<size_t>(room)) shown = shown.substr(shown.size() - static_cast<size_t>(room));
        shown.resize(static_cast<size_t>(room), ' ');
        m_screen.Print(row, col, shown);
    };
    echo(true);
    for (;;) {
        std::string const key = WaitKey();
        if (m_cut || key == "\r") break;
        if (key.size() != 1) continue;
        platform::EditAnswer(answer, key[0], LongestAnswer);
        echo(true);
    }
    echo(false);
    return answer;
}

std::string Console::Ask(std::string_view question, int row) { return common::Upper(AskText(question, row)); }

std::optional<double> Console::AskNumber(std::string_view question, int row) {
    std::string const answer = AskText(question, row);
    // Blanks alone count as no answer, whereas unreadable text such as "abc" gives 0.
    if (common::TrimRight(answer).find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    return common::ReadNumber(answer);
}

std::optional<double> Console::AskDegMin(std::string_view question, int row) {
    std::string const answer = AskText(question, row);
    if (answer.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    return DegreesMinutes(answer);
}

void Console::ClearRow(int row) { m_screen.Print(row, 1, std::string(platform::Screen::Columns, ' ')); }

void Console::Print(int row, int col, std::string_view text, uint8_t colour) { m_screen.Print(row, col, text, colour); }

void Console::Tone(int code) {
    if (m_quiet) return;
    static constexpr Note One[] = {{1200, 1.5}};
    static constexpr Note Two[] = {{150, 3}};
    static constexpr Note Three[] = {{800, 4}, {1500, 3}, {500, 2}};
    auto play = [&](auto const& notes) {
        for (Note const& n : notes) m_speaker.Sound(n.freq_hz, n.ticks);
    };
    switch (code) {
    case 1: play(One); break;
    case 2: play(Two); break;
    case 3: play(Three); break;
    default: break;
    }
}

double DegreesMinutes(std::string_view text) {
    std::string_view rest = text;
    double const degrees = formats::TakeNumber(rest);
    double const minutes = formats::TakeNumber(rest);
    // A zero cannot carry the minus sign through the comparison, so the text is searched for one
    // before the first nonzero digit: "-0, 30" gives -0.5.
    double const sign = degrees < 0 || (degrees == 0 && text.find('-') < text.find_first_of("123456789")) ? -1 : 1;
    return degrees + sign * minutes / 60;
}

}  // namespace editor
