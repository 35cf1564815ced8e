/*
 * Runs a step of the program and decides what a failure in it means. Run catches the exception,
 * Handle turns it into an error number, a notice and a verdict, and Run then repeats the step,
 * gives it up or ends the program by throwing ProgramEnd. The notices and the final dump take
 * their details from a shared RunTrace, so they are only as fresh as what the running code last
 * stored there.
 */
#include "station/core/error_handler.h"

#include <new>
#include <string>

#include "common/numbers.h"
#include "platform/errors.h"
#include "platform/screen.h"
#include "station/core/console.h"

namespace station::core {

namespace {

constexpr int NoticeRow = 1;
constexpr int NoticeCol = 52;

std::string numbers(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += common::PrintForm(v);
    return text;
}

}  // namespace

int ErrorNumberOf(std::exception const& failure) {
    // The casts also match derived classes. Whatever is neither a RunError nor a failed allocation
    // is reported as InternalError.
    if (auto const* run = dynamic_cast<platform::RunError const*>(&failure)) return static_cast<int>(run->Number());
    if (dynamic_cast<std::bad_alloc const*>(&failure)) return static_cast<int>(platform::ErrorNumber::OutOfMemory);
    return InternalError;
}

ErrorHandler::ErrorHandler(Console& console, Settings const& settings, RunTrace& trace)
    : m_console(console), m_settings(settings), m_trace(trace) {}

Verdict ErrorHandler::Handle(int number) {
    using platform::ErrorNumber;
    // Recorded before the verdict, so each failed attempt of a repeated step counts separately.
    m_number = number;
    ++m_count;
    // A notice longer than the rest of the top row goes on at the start of the next,
    // as printed text does.
    auto notice = [&](std::string const& text) {
        // With 80 columns there is room for 29 characters. The 37 of the subdirectory notice break
        // after "SUBDIR", and the other eight start row 2.
        size_t const room = static_cast<size_t>(platform::Screen::Columns - NoticeCol + 1);
        m_console.Print(NoticeRow, NoticeCol, text.substr(0, room));
        if (text.size() > room) m_console.Print(NoticeRow + 1, 1, text.substr(room, platform::Screen::Columns));
    };
    // The errors settled in this first switch return without a sound; the rest go on to the error
    // signal below.
    switch (static_cast<ErrorNumber>(number)) {
    case ErrorNumber::DeviceIo:
        notice("  I/O-glitch-");
        return Verdict::Repeat;
    case ErrorNumber::CommBufferOverflow:
        // Only the notice depends on the GPS setting; the verdict is the same either way.
        if (!IsOn(m_settings.gps)) notice(" Comm-buffer-overflow");
        // Terminal mode drops the lost characters and reads on.
        if (m_trace.procedure == "TNCcomms") {
            // The mark is used up, so a later overflow is repeated as usual unless the procedure
            // name has been set again.
            m_trace.procedure.clear();
            return Verdict::Skip;
        }
        return Verdict::Repeat;
    default:
        break;
    }
    m_console.Beep(3);
    switch (static_cast<ErrorNumber>(number)) {
    case ErrorNumber::FileNotFound:
        notice(m_trace.file_name + "-NotFound");
        return Verdict::Skip;
    case ErrorNumber::BadFileNumber:
        notice(m_trace.file_name + "-Bad#");
        return Verdict::Skip;
    case ErrorNumber::BadFileName:
        notice(m_trace.file_name + "-BadName");
        return Verdict::Skip;
    case ErrorNumber::InputPastEnd:
        // The signal is the only sign of this error; no notice is printed.
        return Verdict::Skip;
    case ErrorNumber::SyntaxError:
        notice("SYNTAX-error");
        // Fatal returns once the dump has been acknowledged, and only the Stop verdict makes Run
        // end the program.
        Fatal(number, false);
        return Verdict::Stop;
    case ErrorNumber::PathNotFound:
        notice("ERROR! Check your VORN SUBDIRECTORIES");
        return Verdict::Skip;
    case ErrorNumber::OutOfMemory:
        Fatal(number, true);
        return Verdict::Stop;
    default:
        Fatal(number, false);
        return Verdict::Stop;
    }
}

Verdict ErrorHandler::Handle(std::exception const& failure) {
    int const number = ErrorNumberOf(failure);
    std::string const message = failure.what();
    // A device error whose message has a ": " in it goes to the link callback, if one is set, in
    // place of the general glitch notice. This path bypasses the other Handle and so has to keep
    // the number and the count itself.
    if (number == static_cast<int>(platform::ErrorNumber::DeviceIo) && m_link_trouble && message.find(": ") != std::string::npos) {
        m_number = number;
        ++m_count;
        m_link_trouble(message);
        return Verdict::Repeat;
    }
    return Handle(number);
}

void ErrorHandler::Fatal(int number, bool out_of_memory) {
    // Files are closed before anything is shown, because the wait for a key below has no time
    // limit.
    if (m_close_files) {
        try {
            m_close_files();
        } catch (...) {
            // The dump matters more than a file that would not close.
        }
    }
    // The dump starts below the notice row and moves down one row per line, each padded to full
    // width to cover what was there. The long form fills rows 2 to 9.
    int row = NoticeRow + 1;
    auto line = [&](std::string const& text) { m_console.Print(row++, 1, Fit(text, platform::Screen::Columns)); };
    line("***");
    if (out_of_memory) {
        line("OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...");
    } else {
        line("LM,PM:" + numbers({m_trace.latest_index, m_trace.station_index}));
        auto const& c = m_trace.counters;
        line("a,I,J,K:" + numbers({c[0], c[1], c[2], c[3]}));
        auto const& p = m_trace.coords;
        line("X,Y,X1,Y1" + numbers({p[0], p[1], p[2], p[3]}));
        line("A$:" + m_trace.scratch_line);
        line("c$:" + m_trace.path_answer);
        line("ES$" + m_trace.procedure);
    }
    line("OOOPS! ERR number " + common::PrintForm(number) + "  Hit ENTER to return to DOS");
    for (;;) {
        std::string const key = m_console.WaitKey();
        // An empty key means the run is over, so the dump does not hold up a program that is
        // ending anyway. Keys other than Enter are ignored.
        if (key.empty() || key == "\r") break;
    }
}

// A repeat calls step again from its beginning, so it must tolerate the effects of a broken-off
// attempt. Run returns normally after success, after Skip and when the repeats are used up, so the
// caller cannot tell these apart.
void ErrorHandler::Run(std::function<void()> const& step) {
    for (int attempt = 0;; ++attempt) {
        Verdict verdict;
        try {
            step();
            return;
        } catch (ProgramEnd const&) {
            // Needs its own handler ahead of the general ones, which would otherwise treat a
            // wanted end of the program as an error.
            throw;
        } catch (std::exception const& failure) {
            verdict = Handle(failure);
        } catch (...) {
            verdict = Handle(InternalError);
        }
        // Thrown outside the try block, so the handlers above do not catch it.
        if (verdict == Verdict::Stop) throw ProgramEnd{1};
        // The first call counts too: if MaxRepeats were 3, step would run at most three times.
        if (verdict == Verdict::Skip || attempt + 1 >= MaxRepeats) return;
    }
}

}  // namespace station::core
