/*
 * Drives a TncChannel on a virtual clock to pin its waits, its line assembly and its writes. Tests
 * of reading and writing go through Channel, whose TimedPort releases scripted text when the clock
 * reaches the given moment; the pause tests need no port. Waiting itself moves the clock, so a
 * difference in Uptime measures how long a call took, and text due later arrives while GetTncLine
 * is still waiting.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/clock.h"
#include "station/tnc/tnc.h"
#include "timed_port.h"

namespace station::tnc {
namespace {

using testing_support::TimedPort;

struct Channel {
    // The clock must be declared before tnc: members are built in this order and destroyed in
    // reverse, and both the channel and the port work from it.
    platform::VirtualClock clock{2024, 5, 1, 12, 0, 0};
    TncChannel tnc{clock};
    TimedPort* port = nullptr;
    Channel() {
        auto p = std::make_unique<TimedPort>(clock);
        // Attach takes over the port, so this raw pointer is kept for scripting and is good only
        // while the channel holds the port.
        port = p.get();
        tnc.Attach(std::move(p), "4800");
    }
};

struct WaitCase {
    std::string_view rate;
    double asked_s;
    double waited_s;
};
// A 0.02 s wait is doubled at 4800, taken four times at 2400 and eight times at 1200; an empty
// rate waits like 1200, while 300 and 9600 leave it alone. The rows asking for 0.1 s and 1 s
// expect no stretching even at slow rates.
constexpr WaitCase WaitCases[] = {
    {"4800", 0.02, 0.04}, {"2400", 0.02, 0.08}, {"1200", 0.02, 0.16}, {"9600", 0.02, 0.02},
    {"300", 0.02, 0.02},  {"", 0.02, 0.16},     {"4800", 1.0, 1.0},   {"1200", 1.0, 1.0},
    {"4800", 0.1, 0.1},
};
void PrintTo(WaitCase const& c, std::ostream* os) { *os << '"' << c.rate << "\" " << c.asked_s; }
class TncWaits : public testing::TestWithParam<WaitCase> {};
TEST_P(TncWaits, ScaleShortPausesByRate) {
    platform::VirtualClock clock(2024, 5, 1, 12, 0, 0);
    TncChannel tnc(clock);
    tnc.SetRateText(std::string(GetParam().rate));
    double const before = clock.Uptime();
    tnc.TncWait(GetParam().asked_s);
    EXPECT_NEAR(clock.Uptime() - before, GetParam().waited_s, 1e-6);
}
INSTANTIATE_TEST_SUITE_P(Rates, TncWaits, testing::ValuesIn(WaitCases));

TEST(TncWait, PauseIsNotScaled) {
    platform::VirtualClock clock(2024, 5, 1, 12, 0, 0);
    TncChannel tnc(clock);
    tnc.Pause(0.02);
    EXPECT_NEAR(clock.Uptime(), 0.02, 1e-6);
}

TEST(TncWait, NeverEndsEarlyAcrossMidnight) {
    // Midnight falls 0.1 s into the pause, so a wait measured by the time of day would see its
    // start lie ahead of the present.
    platform::VirtualClock clock(2024, 5, 1, 23, 59, 59.9);
    TncChannel tnc(clock);
    tnc.Pause(0.5);
    EXPECT_GE(clock.Uptime(), 0.5);
    EXPECT_LT(clock.Uptime(), 1.0);
}

TEST(TncWait, GivesUpWhenTheRunIsOver) {
    platform::VirtualClock clock(2024, 5, 1, 12, 0, 0);
    // The second argument is asked during waits; it turns true at 2 s, so the 60 s pause must end
    // before 3 s.
    TncChannel tnc(clock, [&] { return clock.Uptime() >= 2; });
    tnc.Pause(60);
    EXPECT_LT(clock.Uptime(), 3);
}

TEST(GetTncLine, JoinsALineSplitAcrossReads) {
    Channel c;
    c.port->At(0, "N0CALL>VO");
    // The rest comes 0.3 s later, before the read timeout, so it still belongs to the same line.
    c.port->At(0.3, "RN:hi\r");
    EXPECT_EQ(c.tnc.GetTncLine(), "N0CALL>VORN:hi");
    EXPECT_FALSE(c.tnc.HoldsLine());
}

TEST(GetTncLine, ReturnsTwoLinesOfOneReadOnePerCall) {
    Channel c;
    c.port->At(0, "A>B:1\r\nA>B:2\r\n");
    EXPECT_EQ(c.tnc.GetTncLine(), "A>B:1");
    EXPECT_TRUE(c.tnc.HoldsLine());
    // The first read took both lines from the port, so the second can only come from the assembly
    // buffer.
    EXPECT_EQ(c.tnc.Waiting(), 0);
    double const before = c.clock.Uptime();
    EXPECT_EQ(c.tnc.GetTncLine(), "A>B:2");
    EXPECT_EQ(c.clock.Uptime(), before);   // cut from the buffer, no waiting
    // A line is cut at its carriage return. The line feed behind it stays until the next call
    // strips it as a leading control.
    EXPECT_EQ(c.tnc.AssemblyBuffer(), "\n");
}

struct StripCase {
    std::string_view name;
    std::string_view input;
    std::string_view line;
};
void PrintTo(StripCase const& c, std::ostream* os) { *os << c.name; }
// The explicit length 9 (three controls, six characters of text) keeps the leading NUL from ending
// the string. Literals are split after a hex escape because a following A would be read as another
// hex digit.
const StripCase StripCases[] = {
    {"LineFeed", "\nA>B:x\r", "A>B:x"},
    {"NulAndControls", std::string_view("\0\x01\x1b" "A>B:x\r", 9), "A>B:x"},
    {"StxKept", "\x02" "A>B:x\r", "\x02" "A>B:x"},
    {"StxAfterLineFeed", "\n\x02" "A>B:x\r", "\x02" "A>B:x"},
    {"InnerControlsKept", "A>B:\x01x\r", "A>B:\x01x"},
    {"HighCharactersKept", "\xb0" "A>B\r", "\xb0" "A>B"},
    {"OnlyControls", "\n\n\r", ""},
};
class LeadingControls : public testing::TestWithParam<StripCase> {};
TEST_P(LeadingControls, AreRemovedExceptStx) {
    Channel c;
    c.port->At(0, std::string(GetParam().input));
    EXPECT_EQ(c.tnc.GetTncLine(), GetParam().line);
}
INSTANTIATE_TEST_SUITE_P(GetTncLine, LeadingControls, testing::ValuesIn(StripCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(GetTncLine, GivesAPartialLineAfterOneSecond) {
    Channel c;
    c.port->At(0, "N0CALL>AP");
    EXPECT_EQ(c.tnc.GetTncLine(), "N0CALL>AP");
    // The partial line has left the buffer, so it cannot be put in front of the next one.
    EXPECT_TRUE(c.tnc.AssemblyBuffer().empty());
    EXPECT_GE(c.clock.Uptime(), ReadTimeout_s);
    EXPECT_LT(c.clock.Uptime(), ReadTimeout_s + 0.1);
}

TEST(GetTncLine, SilentTncGivesAnEmptyLine) {
    Channel c;
    EXPECT_EQ(c.tnc.GetTncLine(), "");
}

TEST(GetTncLine, CutsNoiseWithoutCarriageReturnsAtTheBlockLength) {
    Channel c;
    c.port->At(0, std::string(5000, 'x'));
    EXPECT_EQ(c.tnc.GetTncLine().size(), static_cast<size_t>(TncBlockLength));
    EXPECT_EQ(c.tnc.GetTncLine().size(), static_cast<size_t>(TncBlockLength));
    // Two calls return full blocks; the third returns the remainder, which has to fit in one
    // block.
    EXPECT_EQ(c.tnc.GetTncLine().size(), 5000u - 2 * TncBlockLength);
}

TEST(SendToTnc, EndsWithOneCarriageReturn) {
    Channel c;
    c.tnc.Send("MYCALL N0CALL");
    // SendRaw adds nothing, so the control character goes out without a carriage return.
    c.tnc.SendRaw("\x03");
    EXPECT_EQ(c.port->Sent(), "MYCALL N0CALL\r\x03");
}

TEST(FlushTnc, ThrowsAwayWhatWaits) {
    Channel c;
    c.port->At(0, "cmd:\r\nsomething");
    c.tnc.FlushTnc();
    EXPECT_EQ(c.tnc.Waiting(), 0);
    // This equals the 0.02 s wait doubled at 4800, the rate Channel attaches with.
    EXPECT_NEAR(c.clock.Uptime(), 0.04, 1e-6);
}

TEST(TncChannel, WithoutAPortReadsSilentAndDropsWrites) {
    platform::VirtualClock clock(2024, 5, 1, 12, 0, 0);
    TncChannel tnc(clock);
    EXPECT_FALSE(tnc.IsOpen());
    EXPECT_EQ(tnc.Waiting(), 0);
    tnc.Send("conv");
    tnc.FlushTnc();
    EXPECT_EQ(tnc.GetTncLine(), "");
}

}  // namespace
}  // namespace station::tnc
