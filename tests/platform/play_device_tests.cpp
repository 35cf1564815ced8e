#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/serial.h"
#include "scratch_dir.h"

namespace platform {
namespace {

std::string const Data = TEST_DATA_DIR;

// A file of the test's own bytes, written exactly as given.
std::string write_file(std::string const& name, std::string const& bytes) {
    auto path = test_support::ScratchDir() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string read_text(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A port at 4800 baud (480 characters a second) on a virtual clock.
struct Port4800 {
    explicit Port4800(std::string const& target, char const* name = "COM2") {
        PortMap map;
        map.Add(std::string(name) + "=" + target);
        port = OpenPort(map, std::string(name) + ":4800,N,8,1,CS0,DS0,CD0", clock);
    }
    std::string After(double seconds) {
        clock.Advance(seconds);
        return port->Read(port->Waiting());
    }

    VirtualClock clock{2024, 5, 1, 12, 0, 0};
    std::unique_ptr<SerialPort> port;
};

std::string const Gga = "$GPGGA,120000,4903.500,N,07201.750,W,1,05,1.5,120.0,M,,M,,*47\r\n";

TEST(PlayDevice, SendsTheFileBytesAsTheyAreAtThePortRate) {
    // No comments, no added line ends: a "#" line, a bare CR, a NUL and a last line
    // without its end all go out as written.
    std::string const bytes = Gga + "# not a comment\r\nraw\rbytes" + std::string(1, '\0') + "\x80 end";
    Port4800 gps("play:" + write_file("raw.nmea", bytes));
    EXPECT_EQ(gps.port->Waiting(), 0);
    gps.clock.Advance(0.1);
    EXPECT_EQ(gps.port->Waiting(), 48);
    EXPECT_EQ(gps.port->Read(100), bytes.substr(0, 48));
    EXPECT_EQ(gps.After(10), bytes.substr(48));
    EXPECT_EQ(gps.After(100), "");
}

TEST(PlayDevice, HeldLinesWaitForTheirTimeWithThePrefixTakenOut) {
    Port4800 gps("play:" + write_file("held.nmea",
                                      "$A\r\n"
                                      "[+5] $B\r\n"
                                      "[+10]\r\n"
                                      "$C\n"
                                      "[+x] not a hold\r\n"
                                      "[+12]no blank, not a hold\r\n"));
    EXPECT_EQ(gps.After(4.9), "$A\r\n");
    EXPECT_EQ(gps.After(0.2), "$B\r\n");
    EXPECT_EQ(gps.After(4.8), "");
    EXPECT_EQ(gps.After(0.3), "$C\n[+x] not a hold\r\n[+12]no blank, not a hold\r\n");
}

TEST(PlayDevice, TakesNoCommandsAndTheTranscriptKeepsWhatWasWritten) {
    auto transcript_path = (test_support::ScratchDir() / "play_transcript.txt").string();
    Port4800 gps("play:" + write_file("quiet.nmea", "[+60] " + Gga));
    {
        Transcript transcript(transcript_path, gps.clock);
        auto port = WithTranscript(std::move(gps.port), transcript);
        port->Write("\x03\x03\x03");
        port->Write("MYCALL N0CALL\r");
        gps.clock.Advance(5);
        EXPECT_EQ(port->Waiting(), 0);   // no prompt, no echo
        EXPECT_FALSE(port->Dsr());
    }
    EXPECT_EQ(read_text(transcript_path), "43200.00\tCOM2:\t^C^C^C\n43200.00\tCOM2:\tMYCALL N0CALL^M\n");
}

TEST(PlayDevice, LoopStartsEachPassWhereTheLastEnded) {
    // 4 characters (1/120 s) and then a hold of 2 s from the pass start.
    Port4800 gps("play-loop:" + write_file("loop.nmea", "$A\r\n[+2] $B\r\n"));
    EXPECT_EQ(gps.After(1), "$A\r\n");
    EXPECT_EQ(gps.After(1.1), "$B\r\n$A\r\n");
    EXPECT_EQ(gps.After(1.8), "");
    EXPECT_EQ(gps.After(0.4), "$B\r\n$A\r\n");
}

TEST(PlayDevice, EmptyFileIsSilentAndFoundInTheCurrentDirectory) {
    for (char const* form : {"play:", "play-loop:"}) {
        Port4800 gps(form + write_file("empty.nmea", "[+5]\n"));
        EXPECT_EQ(gps.After(60), "") << form;
    }
}

// ---- The switch on DTR ----

// The TNC side answers Ctrl-C with a prompt; the device side plays a fix a second.
struct Switched : Port4800 {
    Switched()
        : Port4800("switch:replay:" + Data + "/comments.cap|play:" +
                       write_file("fixes.nmea", "[+1] $GPGLL,1\r\n[+2] $GPGLL,2\r\n[+3] $GPGLL,3\r\n[+4] $GPGLL,4\r\n"),
                   "COM1") {}
};

TEST(SwitchPort, DtrHighConnectsTheTncAndLowTheDevice) {
    Switched port;
    EXPECT_TRUE(port.port->Dtr());
    port.port->Write("\x03");
    EXPECT_EQ(port.After(0.5), "\r\ncmd:");

    // The fixes sent while the TNC was connected are gone; the next one arrives.
    port.clock.Advance(1.6);
    port.port->SetDtr(false);
    EXPECT_FALSE(port.port->Dtr());
    EXPECT_EQ(port.After(0.1), "");
    EXPECT_EQ(port.After(1.0), "$GPGLL,3\r\n");
    // Writes reach the device, which takes no commands.
    port.port->Write("\x03");
    EXPECT_EQ(port.After(0.5), "");

    // Back on the TNC: the fix sent meanwhile is lost, the TNC answers again.
    port.clock.Advance(1.0);
    port.port->SetDtr(true);
    port.port->Write("\x03");
    EXPECT_EQ(port.After(0.5), "\r\ncmd:");
    port.port->SetDtr(false);
    EXPECT_EQ(port.After(10), "");
}

TEST(SwitchPort, TranscriptShowsEachTurnOfDtr) {
    auto transcript_path = (test_support::ScratchDir() / "switch_transcript.txt").string();
    Switched port;
    {
        Transcript transcript(transcript_path, port.clock);
        auto wrapped = WithTranscript(std::move(port.port), transcript);
        wrapped->SetDtr(true);   // no change, no line
        wrapped->SetDtr(false);
        port.clock.Advance(2.2);
        wrapped->SetDtr(true);
        wrapped->SetRts(true);
        EXPECT_TRUE(wrapped->Rts());
    }
    EXPECT_EQ(read_text(transcript_path), "43200.00\tCOM1:DTR\tlow\n43202.20\tCOM1:DTR\thigh\n");
}

}  // namespace
}  // namespace platform
