#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/errors.h"
#include "byte_text.h"
#include "scratch_dir.h"
#include "platform/kiss.h"
#include "platform/serial.h"
#include "platform/serial_backends.h"

// The TNC-2 stand-in in front of a KISS link: the program's commands and converse
// lines on one side, KISS frames on the other (a memory pair plays the modem).

namespace platform {
namespace {

using test_support::Bytes;

std::string frame_of(std::string_view monitor_line) {
    auto frame = Ax25FromMonitorLine(monitor_line);
    EXPECT_TRUE(frame) << monitor_line;
    return frame ? KissEncode(0, KissCommand::Data, Ax25Encode(*frame)) : std::string();
}

struct KissRig {
    KissRig() {
        auto pair = MakeMemoryPair();
        modem = std::move(pair.b);
        tnc = OpenKissTnc("COM1:", std::move(pair.a), clock, nullptr, DefaultReceiveBuffer);
    }
    std::string Printed() { return tnc->Read(tnc->Waiting()); }
    std::string OnAir() { return modem->Read(modem->Waiting()); }

    VirtualClock clock{2024, 5, 1, 12, 0, 0};
    std::unique_ptr<SerialPort> modem;
    std::unique_ptr<SerialPort> tnc;
};

TEST(KissTnc, AnswersLikeATnc2AndSendsConverseLinesAsUiFrames) {
    KissRig rig;
    rig.tnc->Write("\x03\x03\x03");
    EXPECT_EQ(rig.Printed(), "\r\ncmd:");
    rig.tnc->Write("MONITOR ON\rMYCALL n0call-7\rUN VORN VIA RELAY,WIDE2-2\rMYA RELAY\rB E 120\r");
    EXPECT_EQ(rig.Printed(), "\r\ncmd:\r\ncmd:\r\ncmd:\r\ncmd:\r\ncmd:");
    rig.tnc->Write("MYCALL\rUN\r");
    EXPECT_EQ(rig.Printed(), "\r\nMYCALL N0CALL-7\r\ncmd:\r\nUNPROTO VORN VIA RELAY,WIDE2-2\r\ncmd:");
    EXPECT_EQ(rig.OnAir(), "");   // commands without a KISS meaning stay in the stand-in
    rig.tnc->Write("conv\r");
    EXPECT_EQ(rig.Printed(), "");
    rig.tnc->Write(">on the air\r");
    // C0 00, VORN with the C bit, N0CALL-7, RELAY, WIDE2-2 last, UI, no layer 3, text, C0
    EXPECT_EQ(rig.OnAir(), Bytes({0xC0, 0x00, 0xAC, 0x9E, 0xA4, 0x9C, 0x40, 0x40, 0xE0, 0x9C, 0x60, 0x86, 0x82,
                                  0x98, 0x98, 0x6E, 0xA4, 0x8A, 0x98, 0x82, 0xB2, 0x40, 0x60, 0xAE, 0x92, 0x88,
                                  0x8A, 0x64, 0x40, 0x65, 0x03, 0xF0}) +
                               ">on the air" + Bytes({0xC0}));
    EXPECT_EQ(rig.Printed(), "");   // nothing is echoed; a digipeater's repeat is heard instead
}

TEST(KissTnc, ChannelParametersBecomeKissFrames) {
    KissRig rig;
    rig.tnc->Write("TXD 33\rPERSIST 63\rSLOTTIME 10\rFULL ON\rFULLDUP OFF\r");
    EXPECT_EQ(rig.OnAir(), Bytes({0xC0, 0x01, 33, 0xC0, 0xC0, 0x02, 63, 0xC0, 0xC0, 0x03, 10, 0xC0, 0xC0, 0x05, 1,
                                  0xC0, 0xC0, 0x05, 0, 0xC0}));
    rig.Printed();
    rig.tnc->Write("TXD\r");
    EXPECT_EQ(rig.Printed(), "\r\nTXDELAY 33\r\ncmd:");
    // Values a TNC-2 refuses leave the setting and the channel alone.
    rig.tnc->Write("TXD 300\rPE x\rFULL maybe\rTXD -1\r");
    EXPECT_EQ(rig.OnAir(), "");
    EXPECT_EQ(rig.Printed(), "\r\n?bad\r\ncmd:\r\n?bad\r\ncmd:\r\n?bad\r\ncmd:\r\n?bad\r\ncmd:");
}

TEST(KissTnc, CallsThatAreNoAx25AddressAreRefused) {
    KissRig rig;
    rig.tnc->Write("MYCALL N0CALL\rMYCALL TOOLONG1\rUN VORN VIA A,B,C,D,E,F,G,H,I\rUN BAD-99\rMYCALL\rUN\r");
    EXPECT_EQ(rig.Printed(), "\r\ncmd:\r\n?bad\r\ncmd:\r\n?bad\r\ncmd:\r\n?bad\r\ncmd:"
                             "\r\nMYCALL N0CALL\r\ncmd:\r\nUNPROTO CQ\r\ncmd:");
}

TEST(KissTnc, HeardUiFramesBecomeMonitorLines) {
    KissRig rig;
    rig.modem->Write(frame_of("W1XYZ-9>VORN,RELAY*,WIDE2-2:=4100.00N/07300.00W>mobile"));
    rig.modem->Write(Bytes({0xC0, 0x00, 0x01, 0x02, 0xC0}));                      // no address field
    rig.modem->Write(Bytes({0xC0, 0x01, 0x21, 0xC0}));                            // not a data frame
    rig.modem->Write(KissEncode(2, KissCommand::Data, Ax25Encode(*Ax25FromMonitorLine("KB2DEF>VORN:>port 2"))));
    std::string const split = frame_of("N0ABC>VORN:>in two reads");
    rig.modem->Write(split.substr(0, 9));
    EXPECT_EQ(rig.Printed(), "W1XYZ-9>VORN,RELAY*,WIDE2-2:=4100.00N/07300.00W>mobile\r\nKB2DEF>VORN:>port 2\r\n");
    rig.modem->Write(split.substr(9));
    EXPECT_EQ(rig.Printed(), "N0ABC>VORN:>in two reads\r\n");
    // MONITOR OFF keeps heard frames off the program's side.
    rig.tnc->Write("MONITOR OFF\r");
    rig.Printed();
    rig.modem->Write(frame_of("N0ABC>VORN:>unheard"));
    EXPECT_EQ(rig.Printed(), "");
}

TEST(KissTnc, LostBytesDropTheFrameInProgress) {
    auto pair = MakeMemoryPair(64);
    auto modem = std::move(pair.b);
    VirtualClock clock{2024, 5, 1, 12, 0, 0};
    auto tnc = OpenKissTnc("COM1:", std::move(pair.a), clock, nullptr, DefaultReceiveBuffer);
    std::string const first = frame_of("N0ABC>VORN:>ok");
    std::string const cut = frame_of("N0ABC>VORN:>" + std::string(60, 'x'));
    modem->Write(first + cut);   // more than the link's buffer holds
    EXPECT_THROW(tnc->Waiting(), RunError);
    // What the link held is read: the whole first frame, then the start of the one cut
    // by the loss, which must not come out as a shorter frame once a FEND arrives.
    EXPECT_EQ(tnc->Read(tnc->Waiting()), "N0ABC>VORN:>ok\r\n");
    modem->Write(frame_of("N0ABC>VORN:>next"));
    EXPECT_EQ(tnc->Read(tnc->Waiting()), "N0ABC>VORN:>next\r\n");
}

TEST(KissTnc, TranscriptShowsEachFrameSentWithItsBytes) {
    VirtualClock clock{2024, 5, 1, 12, 0, 0};
    auto const path = test_support::ScratchDir() / "kiss_transcript.txt";
    {
        Transcript transcript(path.string(), clock);
        auto pair = MakeMemoryPair();
        auto tnc = WithTranscript(OpenKissTnc("COM1:", std::move(pair.a), clock, &transcript, DefaultReceiveBuffer),
                                  transcript);
        tnc->SetNames("COM1:", "COM1:9600,N,8,1");
        tnc->Write("MYCALL N0CALL\r");
        tnc->Write("TXD 33\r");
        tnc->Write("conv\r");
        tnc->Write("hi\r");
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "43200.00\tCOM1:\tMYCALL N0CALL^M\n"
              "43200.00\tCOM1:\tTXD 33^M\n"
              "43200.00\tCOM1:kiss\tTXDELAY 33 | C0 01 21 C0\n"
              "43200.00\tCOM1:\tconv^M\n"
              "43200.00\tCOM1:\thi^M\n"
              "43200.00\tCOM1:kiss\tN0CALL>CQ:hi | C0 00 86 A2 40 40 40 40 E0 9C 60 86 82 98 98 61 03 F0 68 69 C0\n");
}

// ---- The replay TNC's KISS form behind the stand-in ----

TEST(KissReplay, CapturePlaysAsFramesAndOwnFramesComeBackRepeated) {
    auto const capture = test_support::ScratchDir() / "kiss.cap";
    std::ofstream(capture) << "# heard\n"
                                            "N0ABC>VORN,RELAY*:!4903.50N/07201.75W-\n"
                                            "not a monitor line\n"
                                            "[+5] W1XYZ-9>VORN:>later\n";
    VirtualClock clock{2024, 5, 1, 12, 0, 0};
    PortMap map;
    map.Add("COM1=kiss:replay:" + capture.string());
    auto tnc = OpenPort(map, "COM1:9600,N,8,1,CS0,DS0,CD0", clock);
    EXPECT_EQ(tnc->Name(), "COM1:");
    clock.Advance(1);
    EXPECT_EQ(tnc->Read(tnc->Waiting()), "N0ABC>VORN,RELAY*:!4903.50N/07201.75W-\r\n");
    tnc->Write("\x03\x03\x03MYCALL N0CALL\rUN VORN VIA RELAY,WIDE\rconv\r>status\r");
    EXPECT_EQ(tnc->Read(tnc->Waiting()), "\r\ncmd:\r\ncmd:\r\ncmd:");
    clock.Advance(1.1);
    EXPECT_EQ(tnc->Read(tnc->Waiting()), "N0CALL>VORN,RELAY*,WIDE:>status\r\n");
    clock.Advance(3);
    EXPECT_EQ(tnc->Read(tnc->Waiting()), "W1XYZ-9>VORN:>later\r\n");
}

}  // namespace
}  // namespace platform
