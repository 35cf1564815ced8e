#pragma once

#include <exception>
#include <functional>
#include <string>

#include "station/settings/settings.h"

namespace station::core {

class Console;

enum class Verdict { Repeat, Skip, Stop };

// Thrown past every step when the program ends (quit, or a fatal error once the
// diagnostic screen was seen); carries the exit code. Not a std::exception so that
// no step's handler can take it.
struct ProgramEnd {
    int exit_code = 0;
};

// Numbers for failures that are not run-time errors of ours: a failed allocation is
// out of memory, anything else an internal error, which the handler treats as fatal.
constexpr int InternalError = 51;
int ErrorNumberOf(std::exception const& failure);

// The one place that decides what a failure means for the step it ended: repeat it,
// skip it, or end the program after the diagnostic dump.
class ErrorHandler {
public:
    // The most times one step is repeated in a row before it is skipped instead, so
    // that a device that keeps failing cannot hold the loop.
    static constexpr int MaxRepeats = 3;

    ErrorHandler(Console& console, Settings const& settings, RunTrace& trace);

    // Shows the notice, sounds, and gives the verdict for an error number. A fatal
    // number shows the dump and waits for Enter (or the end of the run) first.
    Verdict Handle(int number);
    Verdict Handle(std::exception const& failure);

    // Runs a step under the handler. Stop ends the program with ProgramEnd{1}.
    void Run(std::function<void()> const& step);

    // A failure a step handled itself (a refused screen mode): noted, nothing shown.
    void Record(int number) {
        m_number = number;
        ++m_count;
    }
    int Number() const { return m_number; }
    void ClearNumber() { m_number = 0; }
    int Count() const { return m_count; }
    // Flushes and closes the files of the subsystems that keep some open.
    void SetCloseFiles(std::function<void()> close_files) { m_close_files = std::move(close_files); }
    // Shows a port's own message for a failed or lost link ("COM1: /dev/ttyUSB0: No
    // such file or directory") instead of the bare I/O notice.
    void SetLinkTrouble(std::function<void(std::string const&)> report) { m_link_trouble = std::move(report); }

private:
    void Fatal(int number, bool out_of_memory);

    Console& m_console;
    Settings const& m_settings;
    RunTrace& m_trace;
    std::function<void()> m_close_files;
    std::function<void(std::string const&)> m_link_trouble;
    int m_number = 0;
    int m_count = 0;
};

}  // namespace station::core
