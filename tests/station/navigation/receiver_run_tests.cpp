#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/demo_home_run.h"
#include "platform/png.h"
#include "platform/screen.h"

// Whole runs of the station program with a GPS receiver: on the second port (a play
// target), in the TNC's lines (single-port mode) and behind the DTR switch of a shared
// port. The station's own record is read from --dump-tables, its reports and the
// switch's turns from the transcript.

namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::ReadFile;

std::string const Data = TEST_DATA_DIR;

struct Write {
    double at_s;         // since the noon start
    std::string port;    // "COM1:" or "COM1:DTR"
    std::string bytes;
};

std::vector<Write> transcript(fs::path const& path) {
    std::vector<Write> out;
    std::istringstream in(ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        auto const a = line.find('\t');
        auto const b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        out.push_back({std::stod(line.substr(0, a)) - 12 * 3600, line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return out;
}

// The own station's reports: "@141202z4457.25N/12301.80W-000/030/VORN/good RMC Fix".
std::vector<Write> position_reports(std::vector<Write> const& writes) {
    std::vector<Write> out;
    for (Write const& w : writes)
        if (w.port == "COM1:" && std::regex_search(w.bytes, std::regex("^@14[0-9]{4}z[0-9]{4}\\.[0-9]{2}N/")))
            out.push_back(w);
    return out;
}

std::string own_record(fs::path const& tables) {
    std::istringstream in(ReadFile(tables));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("P 0 ", 0) == 0) return line.substr(4);
    return {};
}

class ReceiverRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "receiver_run_"; }
    void SetUp() override {
        DemoHomeRun::SetUp();
        fs::copy(Data + "/receiver.nmea", m_dir / "receiver.nmea");
        fs::copy(Data + "/single_port.cap", m_dir / "single_port.cap");
        std::ofstream(m_dir / "quiet.cap") << "# nothing on the channel\n";
    }
    // The demo configuration with its device lines (11, 12) and periods (17) replaced.
    void Configure(std::string const& device, std::string const& sharing, std::string const& periods,
                   std::string const& dgps_arnav = "0,0") {
        ReplaceConfigLines({{11, device}, {12, sharing}, {17, periods}, {18, dgps_arnav}});
    }
    Outcome Run(std::vector<std::string> ports, std::string const& run_for) {
        std::vector<std::string> args{"--headless", "--home", "home", "--clock", "2024-05-14 12:00:00", "--run-for",
                                      run_for, "--transcript", "t.txt", "--dump-tables", "tables.txt",
                                      "--dump-screen", "screen.txt"};
        for (std::string const& p : ports) {
            args.push_back("--port");
            args.push_back(p);
        }
        return test_support::RunProgram(VORN_BINARY, args, m_dir);
    }
};

// The receiver has no fix for 20 s, rests at 4456.40N until 60 s, then goes north at
// 30 knots (a hundredth of a minute every 1.2 s) until its file ends at 150 s.
TEST_F(ReceiverRun, OwnPortReceiverMovesTheOwnRecordAndItsReports) {
    Configure("-1,\"COM2:\"", "0,0,\"4800\"", "30,60");
    Outcome const r = Run({"COM1=replay:quiet.cap", "COM2=play:receiver.nmea"}, "250");
    ASSERT_EQ(r.exit_code, 0) << r.output;

    // The last good fix stays after the receiver falls silent: one from its last 30 s.
    std::string const own = own_record(m_dir / "tables.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(own, m, std::regex(
        "N0CALL    14120[0-9] @1412([0-9]{2})z4457\\.([0-9]{2})N/12301\\.80W-000/030/VORN/good RMC Fix")))
        << own;
    EXPECT_GE(std::stoi(m[1]), 2);   // 12:02, past 120 s

    // The own reports follow the fix: none while it was unknown, then each one the
    // position of a later fix, going north.
    auto const reports = position_reports(transcript(m_dir / "t.txt"));
    ASSERT_GE(reports.size(), 3u) << ReadFile(m_dir / "t.txt");
    EXPECT_EQ(reports.front().bytes, "@141200z4456.40N/12301.80W-000/000/VORN/good RMC Fix^M");
    std::string last_latitude;
    for (Write const& w : reports) {
        EXPECT_EQ(w.bytes.find("0000.00N"), std::string::npos);
        std::string const latitude = w.bytes.substr(8, 7);
        EXPECT_GE(latitude, last_latitude) << w.bytes;
        last_latitude = latitude;
    }
    EXPECT_GT(last_latitude, "4456.40");
}

TEST_F(ReceiverRun, SentencesAmongTheTncLinesInSinglePortMode) {
    Configure("0,\"NONE\"", "-1,0,\"4800\"", "30,60");
    Outcome const r = Run({"COM1=replay:single_port.cap"}, "150");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const tables = ReadFile(m_dir / "tables.txt");
    // The own receiver's last sentence at 115 s; another station's raw sentences too.
    EXPECT_NE(tables.find("P 0 N0CALL    141201 @141201z4457.02N/12301.80W-000/030/VORN/good RMC Fix"),
              std::string::npos)
        << tables;
    EXPECT_NE(tables.find(" K7ABC-9   14120"), std::string::npos) << tables;
    EXPECT_NE(tables.find("4501.00N/12259.00W"), std::string::npos) << tables;
    EXPECT_NE(tables.find("/raw*/good RMC Fix"), std::string::npos) << tables;
    EXPECT_NE(tables.find("W1XYZ     141200 !******/4500.00N/12300.00W-heard station"), std::string::npos) << tables;
    EXPECT_FALSE(position_reports(transcript(m_dir / "t.txt")).empty());
}

// In GGA mode (GPS OPTNS G) each GGA sentence is shown on the third row from the bottom,
// underlined in white.
TEST_F(ReceiverRun, GgaModeShowsTheSentenceUnderlined) {
    Configure("-1,\"COM2:\"", "0,0,\"4800\"", "30,60");
    test_support::WriteFile(m_dir / "keys.txt", "<wait 3> <A-s> G G <wait 60>\n");
    Outcome const r = test_support::RunProgram(
        VORN_BINARY,
        {"--headless", "--home", "home", "--clock", "2024-05-14 12:00:00", "--run-for", "40", "--keys", "keys.txt",
         "--port", "COM1=replay:quiet.cap", "--port", "COM2=play:receiver.nmea", "--dump-screen", "screen.txt",
         "--screenshot", "shot.png"},
        m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::istringstream screen(ReadFile(m_dir / "screen.txt"));
    std::vector<std::string> rows;
    for (std::string line; std::getline(screen, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[22].rfind(" GGA DATA:  120", 0), 0u) << rows[22];
    int w = 0, h = 0;
    std::string shot;
    ASSERT_TRUE(platform::ReadPngIndices((m_dir / "shot.png").string(), w, h, shot));
    int const y = 23 * 14 - 1;
    int white = 0;
    for (int x = 0; x < 640; ++x) white += static_cast<uint8_t>(shot[static_cast<size_t>(y * 640 + x)]) == platform::White;
    EXPECT_EQ(white, 640);
}

// Reference-station correction (SETUP MODES C) against the own position entered by
// hand (configuration line 29). A receiver resting 0.11 minute north of it: the
// warning stands on row 21 underlined in yellow with sound signal 11, the map's
// read-out shows the correction in units of 0.00016 degree, and another station's raw
// fix is moved south. A receiver on the reference: a green dot and no warning.
TEST_F(ReceiverRun, ReferenceCorrectionWarnsShowsItsEstimateAndMovesHeardFixes) {
    Configure("-1,\"COM2:\"", "0,0,\"4800\"", "1,60");
    fs::copy(Data + "/pdc.cap", m_dir / "pdc.cap");
    test_support::WriteFile(m_dir / "keys.txt", "<wait 2> <A-s> M C <wait 1> <End> <wait 40>\n");
    struct Case {
        std::string receiver;
        bool off;                      // the receiver is off the reference
        std::string heard_position;    // K7ABC-9 sent 4501.00N/12259.00W
    };
    for (Case const& c : {Case{"pdc.nmea", true, "4500.89N/12259.00W"},
                          Case{"pdc_at_reference.nmea", false, "4501.00N/12259.00W"}}) {
        SCOPED_TRACE(c.receiver);
        fs::copy(Data + "/" + c.receiver, m_dir / c.receiver, fs::copy_options::overwrite_existing);
        Outcome const r = test_support::RunProgram(
            VORN_BINARY,
            {"--headless", "--home", "home", "--clock", "2024-05-14 12:00:00", "--run-for", "35", "--keys", "keys.txt",
             "--port", "COM1=replay:pdc.cap", "--port", "COM2=play:" + c.receiver, "--dump-screen", "screen.txt",
             "--screenshot", "shot.png", "--dump-tables", "tables.txt", "--dump-tones", "tones.txt"},
            m_dir);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        std::istringstream screen(ReadFile(m_dir / "screen.txt"));
        std::vector<std::string> rows;
        for (std::string line; std::getline(screen, line);) rows.push_back(line + std::string(80, ' '));
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_EQ(rows[0].substr(16, 4), "PDC ") << rows[0];
        // 0.00183 degree north: 11 units south; the dot stands where nothing is printed.
        EXPECT_EQ(rows[1].substr(16, 4), c.off ? " 11 " : "    ") << rows[1];
        EXPECT_EQ(rows[2].substr(16, 3), c.off ? " 0 " : "   ") << rows[2];
        EXPECT_EQ(rows[20].substr(0, 29), c.off ? " WARNING!  GPS err > 100 YDS " : std::string(29, ' '))
            << rows[20];
        int w = 0, h = 0;
        std::string shot;
        ASSERT_TRUE(platform::ReadPngIndices((m_dir / "shot.png").string(), w, h, shot));
        auto pixel = [&shot](int x, int y) { return static_cast<uint8_t>(shot[static_cast<size_t>(y * 640 + x)]); };
        int const y = 21 * 14 - 1;
        for (int x = 0; x < 28 * 8; ++x)
            ASSERT_EQ(pixel(x, y) == platform::Yellow, c.off) << x;
        EXPECT_EQ(pixel(155, 7) == platform::LightGreen, !c.off);
        EXPECT_EQ(ReadFile(m_dir / "tones.txt").find(" 1200.000000 4.000000\n") != std::string::npos, c.off);
        // The own record keeps the receiver's fix; the heard one is corrected.
        EXPECT_EQ(own_record(m_dir / "tables.txt").substr(17, 26),
                  c.off ? "@141200z4456.51N/12301.80W" : "@141200z4456.40N/12301.80W");
        EXPECT_NE(ReadFile(m_dir / "tables.txt").find("K7ABC-9   141200 @141200z" + c.heard_position),
                  std::string::npos)
            << ReadFile(m_dir / "tables.txt");
    }
}

TEST_F(ReceiverRun, SharedPortSwitchesOnDtrAndTimesOutWhenTheReceiverIsSilent) {
    Configure("0,\"NONE\"", "-1,-1,\"4800\"", "30,60");
    // The receiver's file ends at 150 s: the switch at about 162 s finds it silent.
    Outcome const r = Run({"COM1=switch:replay:quiet.cap|play:receiver.nmea"}, "165");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto const writes = transcript(m_dir / "t.txt");
    std::vector<Write> turns;
    for (Write const& w : writes)
        if (w.port == "COM1:DTR") turns.push_back(w);
    ASSERT_GE(turns.size(), 8u) << ReadFile(m_dir / "t.txt");
    for (size_t i = 0; i < turns.size(); ++i) {
        EXPECT_EQ(turns[i].bytes, i % 2 == 0 ? "low" : "high") << i;
        // Back on the TNC within the time-out; the next turn a refresh period later.
        if (i % 2 == 1) {
            EXPECT_LE(turns[i].at_s - turns[i - 1].at_s, 2.3) << i;
        } else if (i > 0) {
            EXPECT_GE(turns[i].at_s - turns[i - 1].at_s, 30) << i;
        }
    }
    // The last turn is the time-out: the full 2.2 s, and its notice in the corner.
    ASSERT_EQ(turns.size() % 2, 0u);
    EXPECT_GE(turns.back().at_s - turns[turns.size() - 2].at_s, 2.19);   // stamps in hundredths
    std::string const screen = ReadFile(m_dir / "screen.txt");
    EXPECT_EQ(screen.substr(0, screen.find('\n')).find("HSP PORT TIME OUT"), 60u) << screen;
    EXPECT_NE(own_record(m_dir / "tables.txt").find("4457."), std::string::npos);
    EXPECT_FALSE(position_reports(writes).empty());
}

TEST_F(ReceiverRun, DgpsCorrectionsHeardOnTheAirGoToTheReceiver) {
    Configure("-1,\"COM2:\"", "0,0,\"4800\"", "30,60", "-1,0");
    std::ofstream(m_dir / "dgps.cap") << "[+10] RTCM>DGPS,RELAY*:fX@Correction\n";
    Outcome const r = Run({"COM1=replay:dgps.cap", "COM2=play:receiver.nmea"}, "20");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<Write> to_receiver;
    for (Write const& w : transcript(m_dir / "t.txt"))
        if (w.port == "COM2:") to_receiver.push_back(w);
    ASSERT_EQ(to_receiver.size(), 1u) << ReadFile(m_dir / "t.txt");
    EXPECT_EQ(to_receiver[0].bytes, "fX@Correction");   // as heard, no line end
}

// A receiver at the wrong baud rate, NUL bytes and an endless line after one good fix:
// the program runs on and keeps that fix.
TEST_F(ReceiverRun, BadInputOnTheReceiverPortKeepsTheLastGoodFix) {
    Configure("-1,\"COM2:\"", "0,0,\"4800\"", "5,60");
    std::string bytes = "$GPRMC,120000,A,4456.40,N,12301.80,W,0.0,0.0,140524,,,A*69\r\n[+10] ";
    uint32_t state = 12345;
    for (int i = 0; i < 6000; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes += static_cast<char>(state >> 24);
    }
    bytes += "\n[+30] ";
    bytes.append(2000, '\0');
    bytes += "\n[+50] $GPRMC,";
    bytes.append(10240, '7');
    test_support::WriteFile(m_dir / "bad.nmea", bytes);
    Outcome const r = Run({"COM1=replay:quiet.cap", "COM2=play:bad.nmea"}, "90");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(own_record(m_dir / "tables.txt").find("@141200z4456.40N/12301.80W-000/000/VORN/good RMC Fix"),
              std::string::npos)
        << ReadFile(m_dir / "tables.txt");
}

}  // namespace

namespace {

// A heard LORAN fix names its source in the tag shown with the packet; a GPS fix heard
// the same way keeps the tag of its step.
using LoranRun = test_support::DemoHomeRun;
TEST_F(LoranRun, AHeardLoranFixIsTaggedWithItsSource) {
    test_support::WriteFile(m_dir / "lor.cap",
                            "[+5] W7LOR>VORN,WIDE*:$LCGLL,4530.00,N,12240.00,W,120000,A*24\n"
                            "[+6] W7GPS>VORN,WIDE*:$GPGLL,4530.00,N,12240.00,W,120000,A*3F\n");
    Outcome const r = test_support::RunProgram(
        VORN_BINARY,
        {"--headless", "--home", "home", "--clock", "2024-05-14 12:00:00", "--port", "COM1=replay:lor.cap",
         "--run-for", "30", "--trace", "t.txt", "--dump-tables", "d.txt"},
        m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const trace = ReadFile(m_dir / "t.txt");
    EXPECT_NE(trace.find("LOR:\tW7LOR>VORN"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("LOR:\tW7GPS>VORN"), std::string::npos) << trace;
    EXPECT_NE(ReadFile(m_dir / "d.txt").find("4530.00N/12240.00W/GLL/NUL/raw*/Last LOR fix"), std::string::npos);
}

}  // namespace
