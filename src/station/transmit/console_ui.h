#pragma once

#include <functional>

#include "station/tnc/paths.h"

namespace station::core {
class Console;
class ErrorHandler;
}  // namespace station::core

namespace station {
struct RunState;
struct RunTrace;
}  // namespace station

namespace station::transmit {

// The TNC dialogues on the station's console: notices, prompts and sounds, and
// command files that fail reported by the error handler under their names.
class ConsoleUi final : public tnc::TncUi {
public:
    ConsoleUi(core::Console& console, RunState& run, core::ErrorHandler* errors = nullptr, RunTrace* trace = nullptr);

    void CornerNote(std::string_view text, uint8_t colour) override;
    void TopNote(std::string_view text, uint8_t colour) override;
    void LineNote(std::string_view text, uint8_t colour) override;
    void PromptNote(std::string_view text) override;
    std::string AskLine(std::string_view question) override;
    std::string ReadAnswer(int row, int col) override;
    void Print(int row, int col, std::string_view text, uint8_t fg, uint8_t bg) override;
    void Box(int first_row, int last_row, int first_col, int last_col, uint8_t colour) override;
    void FilledBox(int first_row, int last_row, int first_col, int last_col, uint8_t colour) override;
    void ClearRow(int row) override;
    void ClearScreen() override;
    void SetScreenName(std::string_view name) override;
    int BottomRow() const override;
    bool TextScreen() const override;
    void Beep(int signal) override;
    void RedrawStatusLine() override;
    void FileFailure(std::string_view file, platform::RunError const& error) override;

    // The status line is the core's.
    std::function<void()> redraw_status_line;

private:
    core::Console& m_console;
    RunState& m_run;
    core::ErrorHandler* m_errors;
    RunTrace* m_trace;
};

}  // namespace station::transmit
