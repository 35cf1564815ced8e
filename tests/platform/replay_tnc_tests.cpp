#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/serial.h"
#include "platform/serial_backends.h"

namespace platform {
namespace {

std::string const Data = TEST_DATA_DIR;

// A replay TNC on COM1 at 4800 baud (480 characters a second) with a virtual clock.
struct Replay4800 {
    explicit Replay4800(std::string const& target, int receive_buffer = DefaultReceiveBuffer) {
        if (receive_buffer == DefaultReceiveBuffer) {
            PortMap map;
            map.Add("COM1=" + target);
            port = OpenPort(map, "COM1:4800,N,8,1,CS0,DS0,CD0", clock);
        } else {
            bool loop = target.rfind("replay-loop:", 0) == 0;
            port = OpenReplayTnc("COM1:", target.substr(target.find(':') + 1), loop ? Replay::Loop : Replay::Once,
                                 ReplayFraming::Text, 4800, clock, receive_buffer);
        }
    }
    // Everything waiting after the clock moved on by seconds.
    std::string After(double seconds) {
        clock.Advance(seconds);
        return port->Read(port->Waiting());
    }
    void Say(std::string const& text) { port->Write(text); }

    VirtualClock clock{2024, 5, 1, 12, 0, 0};
    std::unique_ptr<SerialPort> port;
};

std::string const Line1 = "N0ABC>VORN,RELAY*:!4903.50N/07201.75W-Test station one\r\n";
std::string const Line2 = "W1XYZ-9>VORN,WIDE*:=4100.00N/07300.00W>mobile\r\n";
std::string const Line3 = "KB2DEF>VORN:>status text here\r\n";

// ---- Playback ----

TEST(ReplayPlayback, CharactersFlowAtThePortRate) {
    Replay4800 tnc("replay:" + Data + "/monitor.cap");
    EXPECT_EQ(tnc.port->Waiting(), 0);
    tnc.clock.Advance(0.1);
    EXPECT_EQ(tnc.port->Waiting(), 48);
    EXPECT_EQ(tnc.port->Read(100), Line1.substr(0, 48));
    // The rest arrives later, comments left out, and then the replay stays silent.
    EXPECT_EQ(tnc.After(10), Line1.substr(48) + Line2 + Line3);
    EXPECT_EQ(tnc.After(100), "");
}

TEST(ReplayPlayback, HeldLinesWaitForTheirTime) {
    Replay4800 tnc("replay:" + Data + "/held.cap");
    EXPECT_EQ(tnc.After(4.9), "N0ABC>VORN:>first\r\n");
    EXPECT_EQ(tnc.After(0.2), "N0ABC>VORN:>second\r\n");
    EXPECT_EQ(tnc.After(0.2), "");
    EXPECT_EQ(tnc.After(0.3), "N0ABC>VORN:>third\r\n");
    EXPECT_EQ(tnc.After(14.3), "");   // 19.9 s: the pause line holds the fourth
    EXPECT_EQ(tnc.After(0.2), "N0ABC>VORN:>fourth\r\n");
}

TEST(ReplayPlayback, LoopStartsEachPassWhereTheLastEnded) {
    Replay4800 tnc("replay-loop:" + Data + "/loop.cap");
    std::string const One = "N0ABC>VORN:>one\r\n", Two = "N0ABC>VORN:>two\r\n";
    EXPECT_EQ(tnc.After(1.9), One);
    // The second pass begins when "two" ends (about 2.035 s), its hold 2 s later.
    EXPECT_EQ(tnc.After(0.6), Two + One);
    EXPECT_EQ(tnc.After(1.5), "");   // 4.0 s
    EXPECT_EQ(tnc.After(0.2), Two + One);
    EXPECT_EQ(tnc.After(1.8), "");   // 6.0 s: the third pass began at about 4.07 s
    EXPECT_EQ(tnc.After(0.2), Two + One);
}

TEST(ReplayPlayback, CapturesWithoutLinesStaySilent) {
    for (char const* file : {"/comments.cap", "/empty.cap"}) {
        for (char const* form : {"replay:", "replay-loop:"}) {
            Replay4800 tnc(form + Data + file);
            EXPECT_EQ(tnc.After(3600), "") << form << file;
        }
    }
}

TEST(ReplayPlayback, UnreadCaptureOverflowsOnceThenGoesOn) {
    Replay4800 tnc("replay-loop:" + Data + "/monitor.cap", 256);
    tnc.clock.Advance(60);   // a prompt held open: far more than 256 characters arrived
    EXPECT_EQ(tnc.port->Waiting(), 256);
    try {
        tnc.port->Read(256);
        FAIL() << "no overflow reported";
    } catch (RunError const& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::CommBufferOverflow);
    }
    // What fit is still there, from the start of the capture, and no second report.
    std::string kept = tnc.port->Read(256);
    EXPECT_EQ(kept.substr(0, Line1.size()), Line1);
    EXPECT_EQ(kept.size(), 256u);
    EXPECT_FALSE(tnc.After(0.5).empty());
}

TEST(ReplayPlayback, LongUnreadLoopCatchesUpQuickly) {
    Replay4800 tnc("replay-loop:" + Data + "/loop.cap");
    tnc.clock.Advance(30 * 86400.0);   // a month without a read
    EXPECT_EQ(tnc.port->Waiting(), DefaultReceiveBuffer);
    EXPECT_THROW(tnc.port->Read(1), RunError);
    EXPECT_EQ(tnc.port->Read(17), "N0ABC>VORN:>one\r\n");
}

// ---- The TNC's commands ----

TEST(ReplayCommands, PoweredOnTncPrintsNothing) {
    Replay4800 tnc("replay:" + Data + "/comments.cap");
    EXPECT_EQ(tnc.After(5), "");
}

TEST(ReplayCommands, CtrlCBurstGivesOnePrompt) {
    Replay4800 tnc("replay:" + Data + "/comments.cap");
    tnc.Say("\x03\x03");
    tnc.Say("\x03");
    EXPECT_EQ(tnc.After(0.1), "\r\ncmd:");
    tnc.clock.Advance(5);
    tnc.Say("\x03");   // a later Ctrl-C is a burst of its own
    EXPECT_EQ(tnc.After(0.1), "\r\ncmd:");
}

struct Exchange {
    char const* name;
    char const* said;      // after Ctrl-C
    char const* printed;   // after the Ctrl-C prompt, 2 s later
};
constexpr Exchange Exchanges[] = {
    {"MycallSetAndShown", "MYCALL n0call\rMYCALL\r", "\r\ncmd:\r\nMYCALL N0CALL\r\ncmd:"},
    {"MycallShortened", "MY W1AW-9\rMY\r", "\r\ncmd:\r\nMYCALL W1AW-9\r\ncmd:"},
    {"UnprotoAsTnc2Reports", "UN VORN VIA RELAY\rUN \r", "\r\ncmd:\r\nUNPROTO VORN VIA RELAY\r\ncmd:"},
    {"UnprotoLongForm", "UNPROTO VORN VIA WIDE1-1,WIDE2-2\rUNPROTO\r",
     "\r\ncmd:\r\nUNPROTO VORN VIA WIDE1-1,WIDE2-2\r\ncmd:"},
    {"UnprotoWithoutPath", "UN VORN VIA RELAY\rUN VORN\rUN\r", "\r\ncmd:\r\ncmd:\r\nUNPROTO VORN\r\ncmd:"},
    {"DefaultSettings", "MYCALL\rUN\r", "\r\nMYCALL NOCALL\r\ncmd:\r\nUNPROTO CQ\r\ncmd:"},
    {"OtherCommandsTaken", "MYA RELAY\rAUTOLF ON\r\r", "\r\ncmd:\r\ncmd:\r\ncmd:"},
    {"LineFeedsIgnored", "MYCALL N0CALL\r\nMYCALL\r\n", "\r\ncmd:\r\nMYCALL N0CALL\r\ncmd:"},
    {"ConvPrintsNothing", "conv\r", ""},
};
class ReplayExchange : public testing::TestWithParam<Exchange> {};
TEST_P(ReplayExchange, Answers) {
    Replay4800 tnc("replay:" + Data + "/comments.cap");
    tnc.Say("\x03\x03\x03");
    EXPECT_EQ(tnc.After(0.1), "\r\ncmd:");
    tnc.Say(GetParam().said);
    EXPECT_EQ(tnc.After(2), GetParam().printed);
}
INSTANTIATE_TEST_SUITE_P(Commands, ReplayExchange, testing::ValuesIn(Exchanges),
                         [](auto const& info) { return std::string(info.param.name); });

// ---- Converse mode ----

struct Heard {
    char const* name;
    char const* unproto;
    char const* enter;
    char const* heard;
};
constexpr Heard HeardBack[] = {
    {"FirstDigipeaterStarred", "UN VORN VIA RELAY", "conv", "N0CALL>VORN,RELAY*:hello\r\n"},
    {"RestOfPathUnmarked", "UN VORN VIA RELAY,WIDE", "CONV", "N0CALL>VORN,RELAY*,WIDE:hello\r\n"},
    {"NoPath", "UN VORN", "K", "N0CALL>VORN:hello\r\n"},
};
class ReplayConverse : public testing::TestWithParam<Heard> {};
TEST_P(ReplayConverse, FrameHeardBackAfterASecond) {
    Replay4800 tnc("replay:" + Data + "/comments.cap");
    tnc.Say("\x03MYCALL N0CALL\r");
    tnc.Say(std::string(GetParam().unproto) + "\r");
    tnc.Say(std::string(GetParam().enter) + "\r");
    tnc.After(0.5);
    tnc.Say("hello\r");
    EXPECT_EQ(tnc.After(0.9), "");
    EXPECT_EQ(tnc.After(0.3), GetParam().heard);
}
INSTANTIATE_TEST_SUITE_P(Converse, ReplayConverse, testing::ValuesIn(HeardBack),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(ReplayConverseMode, CtrlCReturnsToCommandMode) {
    Replay4800 tnc("replay:" + Data + "/comments.cap");
    tnc.Say("\x03MYCALL N0CALL\rUN VORN VIA RELAY\rconv\r");
    tnc.After(1);
    tnc.Say("\x03");
    EXPECT_EQ(tnc.After(0.1), "\r\ncmd:");
    tnc.Say("MYCALL\r");   // a command again, not a frame
    EXPECT_EQ(tnc.After(2), "\r\nMYCALL N0CALL\r\ncmd:");
    // A half-typed converse line is dropped by the Ctrl-C.
    tnc.Say("conv\rhalf a line\x03");
    tnc.Say("K\rwhole\r");
    EXPECT_EQ(tnc.After(2), "\r\ncmd:N0CALL>VORN,RELAY*:whole\r\n");
}

TEST(ReplayConverseMode, AnswerWaitsForTheLineInProgress) {
    Replay4800 tnc("replay:" + Data + "/monitor.cap");
    tnc.clock.Advance(0.05);
    tnc.Say("\x03");
    EXPECT_EQ(tnc.After(2), Line1 + "\r\ncmd:" + Line2 + Line3);
}

// A station talks to its TNC the moment the port opens and flushes what it printed
// once the TNC is in converse mode: the capture waits for that first converse
// command, then starts a moment later; its holds still count from the opening.
TEST(ReplayConverseMode, TheCaptureWaitsForTheFirstConverseCommand) {
    Replay4800 tnc("replay:" + Data + "/monitor.cap");
    tnc.Say("\x03MYCALL N0CALL\r");
    EXPECT_EQ(tnc.After(3), "\r\ncmd:\r\ncmd:");   // no capture in command mode
    tnc.Say("conv\r");
    EXPECT_EQ(tnc.After(ReplayFirstLineDelaySeconds), "");   // the station's flush finds nothing
    EXPECT_EQ(tnc.After(10), Line1 + Line2 + Line3);

    Replay4800 held("replay:" + Data + "/held.cap");
    held.Say("\x03");
    held.After(4);
    held.Say("K\r");
    // "first" after the delay; "second" and "third" at their holds of 5 and 5.5 s.
    EXPECT_EQ(held.After(0.55), "N0ABC>VORN:>first\r\n");
    EXPECT_EQ(held.After(1.2), "N0ABC>VORN:>second\r\nN0ABC>VORN:>third\r\n");
}

TEST(ReplayModemLines, KeptAsSetWithoutDsr) {
    Replay4800 tnc("replay:" + Data + "/comments.cap");
    EXPECT_TRUE(tnc.port->Dtr());
    tnc.port->SetDtr(false);
    tnc.port->SetRts(false);
    EXPECT_FALSE(tnc.port->Dtr());
    EXPECT_FALSE(tnc.port->Rts());
    EXPECT_FALSE(tnc.port->Dsr());
}

}  // namespace
}  // namespace platform
