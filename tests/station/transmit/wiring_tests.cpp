/*
 * Runs the whole station loop in virtual time with the transmit side connected, and judges it by
 * what reached the TNC. StationRig builds the station on fakes, fills the hooks for clock stamps
 * and received lines, and calls Connect last. A test then scripts some keys, calls Run once and
 * reads the transcript file, the heard lines or the tables. Frames that the replay TNC repeats
 * come back through the receive hook, so sending and decoding are tested as one circle.
 */
#include "station/transmit/wiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../../platform/scratch_dir.h"
#include "../tnc/link_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/speaker.h"
#include "station/core/commands.h"
#include "station/core/keys.h"
#include "station/core/station.h"
#include "station/decode/decode.h"
#include "station/decode/messages.h"

namespace station::transmit {
namespace {

namespace fs = std::filesystem;
using tnc::testing_support::ReadTranscript;
using tnc::testing_support::SentWrite;

// The demo home's configuration and TNC files in a home of the test's own, the
// replay TNC on COM1 behind a transcript, and the station with the transmit side and
// a bare decoding connected the way the program connects them.
struct StationRig {
    // The order of the steps matters: the files must be in place before the home is used, the
    // keyboard and the transcript must exist before the machine refers to them, and the station
    // must exist before the parts that take a reference to it.
    explicit StationRig(std::string const& script, double run_for_s, std::string const& capture = "# quiet\n")
        : run_for(run_for_s) {
        // The directory carries the name of the running test, so the tests of this suite do not
        // share files. Leftovers of an earlier run are removed first, because copy_file fails on a
        // file that is already there.
        auto const* info = testing::UnitTest::GetInstance()->current_test_info();
        root = test_support::ScratchDir() / (std::string("wire_") + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "SYSTEM");
        fs::path const demo = fs::path(SOURCE_ROOT) / "demo";
        fs::copy_file(demo / "CFIG73c.VRN", root / "CFIG73c.VRN");
        for (char const* name : {"initTAPR.tnc", "initAEA.tnc", "RESTORE.TNC"})
            fs::copy_file(demo / "SYSTEM" / name, root / "SYSTEM" / name);
        std::ofstream(root / "capture.cap") << capture;
        home = std::make_unique<platform::Home>(root);
        keyboard = std::make_unique<platform::ScriptKeyboard>(script, clock);
        transcript = std::make_unique<platform::Transcript>((root / "transcript.txt").string(), clock);
        core::Machine machine{screen,
                              *keyboard,
                              clock,
                              speaker,
                              mouse,
                              *home,
                              [this](std::string_view description) {
                                  // A port opened by the station passes through here. COM1 leads
                                  // to the replay TNC, and the transcript wrapper records the
                                  // writes that the tests read later.
                                  platform::PortMap map;
                                  map.Add("COM1=replay:" + (root / "capture.cap").string());
                                  return platform::WithTranscript(platform::OpenPort(map, description, clock, home.get()),
                                                                  *transcript);
                              },
                              [this] { return clock.Uptime() >= run_for; },
                              {}};
        station = std::make_unique<core::Station>(std::move(machine));
        tables = std::make_unique<table::Tables>(station->settings);
        decode = std::make_unique<decode::DecodeContext>(station->settings, *tables, clock);
        messages = std::make_unique<decode::Messages>(*decode);
        messages->Attach();
        keys = std::make_unique<core::Keys>(*station, commands);
        keys->Attach();
        core::StationHooks& h = station->hooks;
        // The station and the tables hold separate clock texts, so they are copied across. The own
        // records are filled in only while blank; otherwise a later run of this hook would undo a
        // new beacon text such as the one set with Alt-B.
        h.clock_stamps = [this] {
            tables->clock_texts = station->clock_texts;
            if (tables->Station(0).IsBlank()) tables->Station(0) = station->settings.own_record;
            if (tables->Latest(0).IsBlank()) tables->Latest(0) = station->settings.beacon_record;
        };
        // The raw line is kept for the tests before a copy goes to the decoder. A record is stored
        // only when the packet updated a position and names a station, since an index below zero
        // is no row of the table.
        h.receive.do_rcv_pkt = [this](std::string const& line) {
            heard.push_back(line);
            std::string text = line;
            decode::Received r = decode::DoRcvPkt(*decode, text);
            if (r.position_updated && r.station_index >= 0) tables->StoreRecord(r.station_index, r.record);
            return tnc::ReceiveOutcome{};
        };
        subsystem = std::make_unique<TransmitSubsystem>(*station, *tables);
        // Connect gets the decoder and the messages as plain pointers; the rig keeps owning them.
        Connect(*station, commands, *subsystem, decode.get(), messages.get());
    }

    std::vector<SentWrite> Writes() const { return ReadTranscript(root / "transcript.txt"); }
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (auto const& w : Writes()) out.push_back(w.bytes);
        return out;
    }

    double run_for;
    fs::path root;
    // Starts at noon, so transcript times, which count from midnight, have 12 * 3600 taken off
    // before they are compared. Declared ahead of the speaker, the keyboard and the transcript,
    // which are built on it.
    platform::VirtualClock clock{2024, 5, 14, 12, 0, 0};
    platform::Screen screen;
    platform::RecordingSpeaker speaker{clock};
    platform::NoMouse mouse;
    std::unique_ptr<platform::Home> home;
    std::unique_ptr<platform::ScriptKeyboard> keyboard;
    std::unique_ptr<platform::Transcript> transcript;
    // Members are destroyed in reverse order, so the subsystem, the keys and the decoding go
    // before the tables and the station they were built on.
    std::unique_ptr<core::Station> station;
    std::unique_ptr<table::Tables> tables;
    std::unique_ptr<decode::DecodeContext> decode;
    std::unique_ptr<decode::Messages> messages;
    core::Commands commands;
    std::unique_ptr<core::Keys> keys;
    std::unique_ptr<TransmitSubsystem> subsystem;
    std::vector<std::string> heard;
};

// The stamp can be matched in full because it belongs to the beacon text and not to the moment of
// sending: the fourth beacon leaves about 28 minutes after noon and still says 141200.
bool is_beacon(std::string const& bytes) { return bytes.rfind("@141200/VORN", 0) == 0; }
// Beacons begin with @ as well, so the own coordinates tell a position apart.
bool is_position(std::string const& bytes) {
    return bytes.rfind("@", 0) == 0 && bytes.find("4456.40N/12301.80W-") != std::string::npos;
}

TEST(Wiring, AnHourOnTheDemoConfiguration) {
    StationRig rig("", 3600);
    rig.station->Run();
    auto const sent = rig.Sent();
    // Start-up: the initialization file of a TNC-2, then the built-in commands.
    ASSERT_GT(sent.size(), 10u);
    EXPECT_EQ(sent[0], "^C^C^C");
    EXPECT_EQ(sent[1], "MONITOR ON^M");
    auto const un = std::find(sent.begin(), sent.end(), "UN VORN VIA RELAY^M");
    ASSERT_NE(un, sent.end());
    EXPECT_EQ(*(un + 1), "MYCALL N0CALL^M");
    EXPECT_EQ(*(un + 2), "MYA RELAY^M");
    // Comes last because a TNC in converse mode sends what follows as packets instead of obeying
    // it as commands.
    EXPECT_EQ(*(un + 3), "conv^M");

    std::vector<double> beacons, positions;
    for (auto const& w : rig.Writes()) {
        if (is_beacon(w.bytes)) beacons.push_back(w.at_s - 12 * 3600);
        if (is_position(w.bytes)) positions.push_back(w.at_s - 12 * 3600);
    }
    ASSERT_EQ(beacons.size(), 4u);   // 2 s, then 242, 486 and 974 s later
    EXPECT_LT(beacons[0], 8);
    // A gap is twice the one before plus 2 s. Another such step, 1950 s, would end after the hour,
    // which is why exactly four beacons are expected.
    double const beacon_gaps[] = {242, 486, 974};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(beacons[i + 1] - beacons[i], beacon_gaps[i]);
        // A report that falls due waits for the next housekeeping pass, so a gap may run over by
        // some seconds.
        EXPECT_LE(beacons[i + 1] - beacons[i], beacon_gaps[i] + 6.5);
    }
    ASSERT_GE(positions.size(), 9u);
    // The same doubling, until 2 * 638 + 2 = 1278 is held at 1200.
    double const position_gaps[] = {8, 18, 38, 78, 158, 318, 638, 1200};
    for (int i = 0; i < 8; ++i) {
        EXPECT_GE(positions[i + 1] - positions[i], position_gaps[i] - 0.5) << i;
        EXPECT_LE(positions[i + 1] - positions[i], position_gaps[i] + 6.5) << i;
    }
    // Each frame came back through the replay TNC's digipeater and was taken as the
    // station's own.
    EXPECT_NE(std::find(rig.heard.begin(), rig.heard.end(),
                        "N0CALL>VORN,RELAY*:@141200/4456.40N/12301.80W-VORN demo station, Salem OR"),
              rig.heard.end());
    EXPECT_GE(rig.tables->own_schedule.own_heard_s, 0);
    EXPECT_EQ(rig.screen.TextRow(1, 0).substr(59, 6), " ToGo:");
}

TEST(Wiring, QuitGivesTheTncBack) {
    // The keys end the run well before the limit of 200 s.
    StationRig rig("<wait 30> Q Q <Enter>", 200);
    rig.station->Run();
    auto const sent = rig.Sent();
    auto const beacon = std::find(sent.begin(), sent.end(), "B E 120^M");
    ASSERT_NE(beacon, sent.end());
    // Ctrl-C takes the TNC out of converse mode; without it the restore commands would go out as
    // text.
    EXPECT_EQ(*(beacon - 1), "^C");
    EXPECT_EQ(*(beacon + 1), "ECHO ON^M");   // the demo restore file, past its title line
    EXPECT_EQ(sent.back(), "AUTOLF ON^M");
}

TEST(Wiring, TheKeysReachTheTransmitSide) {
    // X P sends the position now; Alt-B takes a new beacon text; P on INPUTS is not
    // tried here, the dialogue is tested on its own.
    StationRig rig("<wait 100> X P <wait 2> <A-b> \"Net tonight\" <Enter>", 130);
    rig.station->Run();
    std::vector<double> positions;
    for (auto const& w : rig.Writes())
        if (is_position(w.bytes)) positions.push_back(w.at_s - 12 * 3600);
    // The schedule alone puts positions about 64 s and 142 s after the first one, so one near 100
    // s can only come from X P.
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](double t) { return t > 99 && t < 102; }));
    // The beacon text starts in column 26, behind the call and the stamps, and the field is padded
    // with blanks.
    EXPECT_EQ(common::TrimRight(rig.tables->Latest(0).Get({26, 95})), "Net tonight");
    auto const sent = rig.Sent();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                            [](auto const& s) { return s.find("Net tonight^M") != std::string::npos; }));
}

}  // namespace
}  // namespace station::transmit
