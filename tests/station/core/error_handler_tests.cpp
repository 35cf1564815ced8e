/*
 * Checks how ErrorHandler turns an error number or a caught exception into a verdict of Repeat,
 * Skip or Stop, and what it shows and sounds on the way. The handler reads the RunTrace for the
 * file, procedure and line in hand, so a test fills the trace before it calls Handle and reads the
 * screen afterwards. Run wraps a piece of work and acts on the verdict: it calls the work again,
 * returns, or throws ProgramEnd.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/errors.h"
#include "rig.h"
#include "station/core/error_handler.h"

namespace station::core {
namespace {

using testing_support::ConsoleRig;

// The trace must stand before the handler, since members are initialised in the order of their
// declaration and the handler is built from the trace. Notice() reads row 1 from column 52 on
// without its trailing blanks, so an empty string means that no notice is shown.
struct Rig : ConsoleRig {
    RunTrace trace;
    ErrorHandler handler{console, settings, trace};
    std::string Notice() const { return std::string(common::TrimRight(screen.TextRow(1).substr(51))); }
};

struct Case {
    std::string_view name;
    int number;
    Verdict verdict;
    std::string_view notice;   // at row 1, column 52
    bool error_sound;
};
// GoogleTest finds this by argument lookup and prints the name for a failed case instead of the
// raw bytes of the struct.
void PrintTo(Case const& c, std::ostream* os) { *os << c.name; }
const Case Cases[] = {
    {"DeviceIo", 57, Verdict::Repeat, "  I/O-glitch-", false},
    {"Overflow", 69, Verdict::Repeat, " Comm-buffer-overflow", false},
    {"NotFound", 53, Verdict::Skip, "SYSTEM\\initAEA.tnc-NotFound", true},
    {"BadNumber", 52, Verdict::Skip, "SYSTEM\\initAEA.tnc-Bad#", true},
    {"BadName", 64, Verdict::Skip, "SYSTEM\\initAEA.tnc-BadName", true},
    {"PastEnd", 62, Verdict::Skip, "", true},
    {"NoPath", 76, Verdict::Skip, "ERROR! Check your VORN SUBDIR", true},   // goes on in row 2
};
class Verdicts : public testing::TestWithParam<Case> {};
TEST_P(Verdicts, FollowTheTable) {
    Rig r;
    r.trace.file_name = "SYSTEM\\initAEA.tnc";
    EXPECT_EQ(r.handler.Handle(GetParam().number), GetParam().verdict);
    EXPECT_EQ(r.Notice(), GetParam().notice);
    // The error sound has two tones, so two entries mean that it was played once.
    EXPECT_EQ(r.speaker.Played().size(), GetParam().error_sound ? 2u : 0u);
    EXPECT_EQ(r.handler.Number(), GetParam().number);
    EXPECT_EQ(r.handler.Count(), 1);
}
TEST(ErrorHandler, LongNoticeGoesOnInTheNextRow) {
    Rig r;
    r.handler.Handle(76);
    // From column 52 only 29 columns are left in row 1, and "ERROR! Check your VORN SUBDIR" fills
    // them exactly; the rest of the word starts row 2.
    EXPECT_EQ(r.screen.TextRow(2).substr(0, 9), "ECTORIES ");
}

INSTANTIATE_TEST_SUITE_P(ErrorHandler, Verdicts, testing::ValuesIn(Cases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(ErrorHandler, OverflowInTerminalModeIsSkippedAndQuietWithAGps) {
    Rig r;
    // The procedure name alone turns error 69 from Repeat, as in the table, into Skip. The handler
    // then clears it, so a later error is not taken for one in terminal mode.
    r.trace.procedure = "TNCcomms";
    r.settings.gps = On;
    EXPECT_EQ(r.handler.Handle(69), Verdict::Skip);
    EXPECT_EQ(r.trace.procedure, "");
    EXPECT_EQ(r.Notice(), "");
}

TEST(ErrorHandler, AnyOtherErrorShowsTheDumpAndWaitsForEnter) {
    Rig r;
    r.trace.procedure = "In DoRcvPkt";
    r.trace.scratch_line = "N0CALL>VORN:!4456.40N/12301.80W-";
    r.trace.station_index = 3;
    r.keys.Push("x");
    r.keys.Push("\r");
    bool closed = false;
    r.handler.SetCloseFiles([&] { closed = true; });
    // The exception has no error number of its own, so the dump reports it as 51.
    EXPECT_EQ(r.handler.Handle(std::out_of_range("column")), Verdict::Stop);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(r.keys.Empty());   // both keys read: only Enter ends the wait
    EXPECT_EQ(r.screen.TextRow(2).substr(0, 3), "***");
    // The second number is the station index set above.
    EXPECT_EQ(r.screen.TextRow(3).substr(0, 13), "LM,PM:-1  3  ");
    EXPECT_EQ(r.screen.TextRow(6).substr(0, 36), "A$:N0CALL>VORN:!4456.40N/12301.80W- ");
    EXPECT_EQ(r.screen.TextRow(8).substr(0, 15), "ES$In DoRcvPkt ");
    EXPECT_EQ(r.screen.TextRow(9).substr(0, 51), "OOOPS! ERR number  51   Hit ENTER to return to DOS ");
    EXPECT_EQ(r.speaker.Played().size(), 2u);
}

TEST(ErrorHandler, OutOfMemoryAndSyntaxErrorsAreFatal) {
    Rig r;
    // Without this the handler would wait for an Enter that is not queued.
    r.run_for = 0;   // nobody presses Enter: the end of the run ends the wait
    EXPECT_EQ(r.handler.Handle(std::bad_alloc()), Verdict::Stop);
    EXPECT_EQ(r.screen.TextRow(3).substr(0, 45), "OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...");
    EXPECT_EQ(r.screen.TextRow(4).substr(0, 21), "OOOPS! ERR number  7 ");
    Rig s;
    s.run_for = 0;
    EXPECT_EQ(s.handler.Handle(2), Verdict::Stop);
    EXPECT_EQ(s.Notice().substr(0, 12), "SYNTAX-error");
    Rig t;
    t.run_for = 0;
    EXPECT_EQ(t.handler.Handle(5), Verdict::Stop);   // outside start-up a refused mode is fatal
}

TEST(ErrorHandler, RunRepeatsSkipsAndStops) {
    Rig r;
    int calls = 0;
    r.handler.Run([&] {
        // Only the first call fails, so the repeat succeeds and Run returns after two calls.
        if (++calls == 1) throw platform::RunError{platform::ErrorNumber::DeviceIo};
    });
    EXPECT_EQ(calls, 2);

    calls = 0;
    r.handler.Run([&] {
        ++calls;
        // Work that fails each time must not loop forever: Run gives up after MaxRepeats calls and
        // returns without throwing.
        throw platform::RunError{platform::ErrorNumber::DeviceIo};
    });
    EXPECT_EQ(calls, ErrorHandler::MaxRepeats);

    calls = 0;
    r.handler.Run([&] {
        ++calls;
        // A missing file gives Skip, so the work is not tried again.
        throw platform::RunError{platform::ErrorNumber::FileNotFound};
    });
    EXPECT_EQ(calls, 1);

    r.run_for = 0;
    EXPECT_THROW(r.handler.Run([] { throw std::logic_error("bug"); }), ProgramEnd);
    // Something that is not a std::exception must end the program in the same orderly way. A
    // ProgramEnd thrown by the work itself, as in the next line, leaves Run as a ProgramEnd too.
    EXPECT_THROW(r.handler.Run([] { throw 42; }), ProgramEnd);
    EXPECT_THROW(r.handler.Run([] { throw ProgramEnd{0}; }), ProgramEnd);
}

TEST(ErrorNumberOf, MapsFailuresOntoTheNumbers) {
    EXPECT_EQ(ErrorNumberOf(platform::RunError{platform::ErrorNumber::PathNotFound}), 76);
    EXPECT_EQ(ErrorNumberOf(std::bad_alloc()), 7);
    // An exception that is neither a RunError nor bad_alloc falls back to InternalError.
    EXPECT_EQ(ErrorNumberOf(std::runtime_error("x")), InternalError);
}

}  // namespace
}  // namespace station::core
