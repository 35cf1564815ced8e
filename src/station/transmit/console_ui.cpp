/*
 * Carries the TNC dialogues' calls to the station console, mostly by passing them straight on.
 * Boxes are the exception: they are converted from character cells to pixels, and skipped while
 * the shared RunState says the screen is in text mode.
 */
#include "station/transmit/console_ui.h"

#include "platform/screen.h"
#include "station/core/console.h"
#include "station/core/error_handler.h"

namespace station::transmit {

// The console and run state are held by reference and must outlive this object; errors and trace
// may be null.
ConsoleUi::ConsoleUi(core::Console& console, RunState& run, core::ErrorHandler* errors, RunTrace* trace)
    : m_console(console), m_run(run), m_errors(errors), m_trace(trace) {}

void ConsoleUi::CornerNote(std::string_view text, uint8_t colour) {
    m_console.CornerNote(text, colour);
    // A cleared notice takes its box with it.
    if (colour == 0 && !m_run.text_screen) Box(1, 1, 60, 79, platform::Black);
}

void ConsoleUi::TopNote(std::string_view text, uint8_t colour) { m_console.TopNote(text, colour); }

void ConsoleUi::LineNote(std::string_view text, uint8_t colour) { m_console.LineNote(text, colour); }

void ConsoleUi::PromptNote(std::string_view text) {
    m_console.PromptBox();
    // Starting at column 2, the text is cut one short of the screen width so that it ends on the
    // last column.
    m_console.Print(m_console.PromptRow(), 2, text.substr(0, platform::Screen::Columns - 1));
}

std::string ConsoleUi::AskLine(std::string_view question) { return m_console.AskLine(question); }

std::string ConsoleUi::ReadAnswer(int row, int col) { return m_console.ReadAnswer(row, col); }

void ConsoleUi::Print(int row, int col, std::string_view text, uint8_t fg, uint8_t bg) {
    m_console.Screen().Print(row, col, text, fg, bg);
}

void ConsoleUi::Box(int first_row, int last_row, int first_col, int last_col, uint8_t colour) {
    if (m_run.text_screen) return;
    platform::Screen& screen = m_console.Screen();
    int const h = screen.CellHeight();
    // Cells count from 1 and are 8 pixels wide: columns 3 to 10 become x 16 to 79, the last pixel
    // of column 10.
    screen.Box({(first_col - 1) * 8, (first_row - 1) * h}, {last_col * 8 - 1, last_row * h - 1}, colour);
}

void ConsoleUi::FilledBox(int first_row, int last_row, int first_col, int last_col, uint8_t colour) {
    if (m_run.text_screen) return;
    platform::Screen& screen = m_console.Screen();
    int const h = screen.CellHeight();
    screen.FilledBox({(first_col - 1) * 8, (first_row - 1) * h}, {last_col * 8 - 1, last_row * h - 1}, colour);
}

void ConsoleUi::ClearRow(int row) { m_console.ClearRow(row); }

void ConsoleUi::ClearScreen() { m_console.Screen().Clear(); }

void ConsoleUi::SetScreenName(std::string_view name) { m_run.screen_name = std::string(name); }

int ConsoleUi::BottomRow() const { return m_console.BottomRow(); }

bool ConsoleUi::TextScreen() const { return m_run.text_screen; }

void ConsoleUi::Beep(int signal) { m_console.Beep(signal); }

void ConsoleUi::RedrawStatusLine() {
    // Calling an empty std::function would throw, so nothing happens until a hook is set.
    if (redraw_status_line) redraw_status_line();
}

void ConsoleUi::FileFailure(std::string_view file, platform::RunError const& error) {
    // The name is stored before Handle runs, so it is already in the trace during error handling.
    if (m_trace) m_trace->file_name = std::string(file);
    if (m_errors) m_errors->Handle(static_cast<int>(error.Number()));
}

}  // namespace station::transmit
