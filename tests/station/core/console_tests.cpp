/*
 * Drives Console through a ConsoleRig, which holds the key queue, clock, screen, speaker, settings
 * and run state the console works on. A console call waits for keys, so a test queues them first,
 * makes the call, and then reads the answer and what was left on screen, clock or speaker. Where
 * no key ends the wait, the timeout or the rig's run_for does. Each test builds its own rig, so no
 * key, sound or text carries over.
 */
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "rig.h"

namespace station::core {
namespace {

using testing_support::ConsoleRig;

TEST(MenuKey, ShowsTheMenuLineAndTakesOneKeyInUpperCase) {
    ConsoleRig r;
    r.keys.Push("s");
    EXPECT_EQ(r.console.MenuKey("SETUP:  GPS..., Modes..., SAVE"), "S");
    EXPECT_EQ(r.screen.TextRow(25), std::string(80, ' '));   // cleared after the answer
}

TEST(MenuKey, EnterAndTwentySilentSecondsGiveNothing) {
    ConsoleRig r;
    r.keys.Push("\r");
    EXPECT_EQ(r.console.MenuKey("MAP"), "");
    double const before = r.clock.Uptime();
    // The queue is empty by now, so only the timeout can end this call. Time is measured from just
    // before it, because the first call ran on the same clock.
    EXPECT_EQ(r.console.MenuKey("MAP"), "");
    EXPECT_NEAR(r.clock.Uptime() - before, Console::MenuTimeout_s, 0.05);
    // An extended key is no character, so the menu takes it as an answer of nothing.
    r.keys.Push(platform::ExtendedKey(platform::scan::F1));
    EXPECT_EQ(r.console.MenuKey("MAP"), "");
}

TEST(MenuKey, DrawsTheMenuTextWhileWaiting) {
    ConsoleRig r;
    // One second is far below MenuTimeout_s, so an uptime under 1.1 shows that the end of the run,
    // not the timeout, ended the wait.
    r.run_for = 1;   // the run ends while the menu waits
    EXPECT_EQ(r.console.MenuKey("CONTROLS:  Bands>"), "");
    EXPECT_LT(r.clock.Uptime(), 1.1);
}

TEST(AskLine, EchoesAndReturnsTheAnswerInUpperCase) {
    ConsoleRig r;
    r.Answer("n0calx");
    // This backspace is meant for the second question, where nothing has been typed yet: it must
    // neither fail nor eat into the prompt, and the answer is just "L".
    r.keys.Push("\b");
    r.Answer("l");
    EXPECT_EQ(r.console.AskLine("Enter your radio CALLSIGN ?  "), "N0CALX");
    // The echo keeps the case as typed; only the returned answer is in upper case.
    EXPECT_EQ(r.screen.TextRow(23).substr(0, 37), " Enter your radio CALLSIGN ?  n0calx ");
    EXPECT_EQ(r.console.AskLine("Again? "), "L");
}

TEST(AskLine, BackspaceEscapeAndFields) {
    ConsoleRig r;
    r.Type("abc");
    // Two backspaces cut "abc" to "a", and the "x" makes it "AX".
    r.keys.Push("\b");
    r.keys.Push("\b");
    r.Answer("x");
    EXPECT_EQ(r.console.AskLine("? "), "AX");
    r.Type("junk");
    // Escape drops the whole line typed so far, so "junk" leaves no trace in the answer.
    r.keys.Push("\x1b");
    r.Answer("ok");
    EXPECT_EQ(r.console.AskLine("? "), "OK");
    r.Type("gps,4800");
    r.keys.Push("\r");
    // Answer::Field ends the answer at the comma: "gps,4800" gives "GPS".
    EXPECT_EQ(r.console.AskLine("? ", {}, Answer::Field), "GPS");
}

TEST(AskLine, CurrentAnswerXSkipsTheReading) {
    ConsoleRig r;
    r.Answer("never read");
    EXPECT_EQ(r.console.AskLine("Path? ", "X"), "X");
    // The queued answer must still be there, which proves that no key was read.
    EXPECT_FALSE(r.keys.Empty());
}

TEST(AskLine, GivesUpWhenTheRunIsOver) {
    ConsoleRig r;
    r.run_for = 3;
    // No Enter follows, so the question waits until the run is over and then returns what it has
    // instead of dropping it.
    r.Type("par");
    EXPECT_EQ(r.console.AskLine("? "), "PAR");
    EXPECT_GE(r.clock.Uptime(), 3);
}

TEST(AskLine, KeepsAnEndlessAnswerBounded) {
    ConsoleRig r;
    r.Answer(std::string(1000, 'a'));
    EXPECT_EQ(r.console.AskLine("? ").size(), Console::LongestAnswer);
}

TEST(Notices, StandInTheirAreas) {
    ConsoleRig r;
    r.console.TopNote("NEW BULLETIN! CK B-PAGE", 13);
    r.console.CornerNote(" Getting NMEA fix... ", 10);
    // The text has 24 characters and starts one column into the box, so ten blanks must fill the
    // rest of the 34 columns.
    EXPECT_EQ(r.screen.TextRow(1).substr(16, 34), Fit(" NEW BULLETIN! CK B-PAGE", 34));
    EXPECT_EQ(r.screen.TextRow(1).substr(59, 20), " Getting NMEA fix...");
    r.console.LineNote("NETCON caution", 12);
    EXPECT_EQ(r.screen.TextRow(24).substr(0, 15), "NETCON caution ");
    // The top notice's box is drawn in its colour at the cell's top edge.
    EXPECT_EQ(r.screen.PointAt({16 * 8, 0}), 13);
    EXPECT_EQ(r.screen.PointAt({59 * 8, 0}), 10);
}

TEST(Notices, AreNotShownInTextScreenMode) {
    ConsoleRig r;
    r.run.text_screen = true;
    r.console.TopNote("NEW BULLETIN! CK B-PAGE", 13);
    // Signal 8 has three tones in normal mode, so silence here comes from the text screen flag.
    r.console.Beep(8);
    EXPECT_EQ(r.screen.TextRow(1), std::string(80, ' '));
    EXPECT_TRUE(r.speaker.Played().empty());
}

TEST(PromptBox, BoxesTheRowTwoAboveTheBottomInYellow) {
    ConsoleRig r;
    r.console.PromptBox();
    int const h = r.screen.CellHeight();
    EXPECT_EQ(r.screen.PointAt({8, 22 * h}), platform::Yellow);
    EXPECT_EQ(r.screen.PointAt({639, 23 * h - 1}), platform::Yellow);
    EXPECT_EQ(r.screen.PointAt({7, 22 * h}), platform::Black);
    r.screen.SetTextRows(43);
    EXPECT_EQ(r.console.PromptRow(), 41);
}

TEST(Beep, PlaysTheNumberedSignals) {
    // Signals 0 and 15 lie outside the numbered ones and play nothing.
    struct Case { int signal; size_t tones; double first_hz; double first_ticks; };
    constexpr Case Cases[] = {
        {1, 1, 700, 1}, {2, 1, 700, 1}, {3, 2, 800, 3}, {5, 4, 1000, 0.8}, {8, 3, 200, 3},
        {9, 9, 200, 3}, {10, 10, 800, 3}, {14, 16, 2000, 1}, {0, 0, 0, 0}, {15, 0, 0, 0},
    };
    for (Case c : Cases) {
        ConsoleRig r;
        r.console.Beep(c.signal);
        // ASSERT, because the checks below index the first tone, which a shorter list might not
        // have.
        ASSERT_EQ(r.speaker.Played().size(), c.tones) << c.signal;
        if (c.tones) {
            EXPECT_EQ(r.speaker.Played()[0].freq_hz, c.first_hz) << c.signal;
            EXPECT_EQ(r.speaker.Played()[0].duration_ticks, c.first_ticks) << c.signal;
        }
    }
}

TEST(Beep, QuietSoundsLeaveOnlyAShortSignalOne) {
    ConsoleRig r;
    r.settings.quiet_sounds = On;
    // Signal 3 must vanish altogether, so the single tone found is signal 1, cut from 1 tick to
    // 0.3.
    r.console.Beep(3);
    r.console.Beep(1);
    ASSERT_EQ(r.speaker.Played().size(), 1u);
    EXPECT_EQ(r.speaker.Played()[0].freq_hz, 700);
    EXPECT_EQ(r.speaker.Played()[0].duration_ticks, 0.3);
}

TEST(WakeScreen, LeavesTextScreenModeAndClears) {
    ConsoleRig r;
    r.run.text_screen = true;
    r.screen.Print(5, 5, "left over");
    r.console.WakeScreen();
    EXPECT_FALSE(r.run.text_screen);
    EXPECT_EQ(r.screen.DumpText().find("left over"), std::string::npos);
}

}  // namespace
}  // namespace station::core
