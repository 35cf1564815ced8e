#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "../../platform/demo_home_run.h"
#include "../tnc/transcript_reader.h"

// Whole runs of the station program on the demo home with the replay TNC: what went
// to the TNC is read back from the transcript.

namespace {

namespace fs = std::filesystem;
using station::tnc::testing_support::ReadTranscript;
using station::tnc::testing_support::SentWrite;

using test_support::Outcome;
using test_support::ReadFile;

Outcome run_vorn(std::vector<std::string> const& args, fs::path const& cwd) {
    return test_support::RunProgram(VORN_BINARY, args, cwd);
}

// Transcript times are of the day; the runs start at noon.
std::vector<SentWrite> transcript(fs::path const& path, std::string_view port = "COM1:") {
    std::vector<SentWrite> out = ReadTranscript(path, port);
    for (SentWrite& w : out) w.at_s -= 12 * 3600;
    return out;
}

class TransmitRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "transmit_run_"; }
    std::string HomeName() const override { return "demo"; }
    void SetUp() override {
        DemoHomeRun::SetUp();
        std::ofstream(m_dir / "quiet.cap") << "# nothing else on the channel\n";
    }
};

// The replay TNC, and its KISS form behind the stand-in for a TNC-2: the schedule and
// what reaches the TNC read the same.
struct Tnc {
    char const* name;
    char const* target;
};
constexpr Tnc Tncs[] = {{"Tnc2", "COM1=replay:quiet.cap"}, {"Kiss", "COM1=kiss:replay:quiet.cap"}};
class TransmitRunOn : public TransmitRun, public testing::WithParamInterface<Tnc> {};

TEST_P(TransmitRunOn, AnHourOfBeaconsAndPositionsOnTheDecayingSchedule) {
    Outcome const r = run_vorn({"--headless", "--home", "demo", "--clock", "2024-05-14 12:00:00", "--port",
                                GetParam().target, "--run-for", "3600", "--transcript", "tnc.txt",
                                "--dump-screen", "screen.txt", "--trace", "trace.txt"},
                               m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto const writes = transcript(m_dir / "tnc.txt");
    ASSERT_GT(writes.size(), 30u);

    // Start-up: Ctrl-Cs, the demo's initTAPR.tnc, then the destination, call, alias.
    EXPECT_EQ(writes[0].bytes, "^C^C^C");
    EXPECT_EQ(writes[1].bytes, "MONITOR ON^M");
    EXPECT_GE(writes[1].at_s - writes[0].at_s, 1.19);
    size_t un = 0;
    while (un < writes.size() && writes[un].bytes != "UN VORN VIA RELAY^M") ++un;
    ASSERT_LT(un + 3, writes.size());
    EXPECT_EQ(writes[un + 1].bytes, "MYCALL N0CALL^M");
    EXPECT_EQ(writes[un + 2].bytes, "MYA RELAY^M");
    EXPECT_EQ(writes[un + 3].bytes, "conv^M");

    std::vector<double> beacons, positions;
    for (auto const& w : writes) {
        if (w.bytes == "@141200/VORN 7.4e on line. Demo station in Salem, Oregon^M") beacons.push_back(w.at_s);
        if (w.bytes.rfind("@1412", 0) == 0 && w.bytes.find("/4456.40N/12301.80W-VORN demo station") != std::string::npos)
            positions.push_back(w.at_s);
    }
    // Beacons two seconds after start (at the next housekeeping pass), then 242, 486
    // and 974 seconds apart.
    ASSERT_EQ(beacons.size(), 4u);
    EXPECT_LT(beacons[0], 10);
    double const beacon_gaps[] = {242, 486, 974};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(beacons[i + 1] - beacons[i], beacon_gaps[i]) << i;
        EXPECT_LE(beacons[i + 1] - beacons[i], beacon_gaps[i] + 6.5) << i;
    }
    // The first position counts as changed: 8 s, then 18, 38 ... up to 1200.
    ASSERT_GE(positions.size(), 9u);
    double const position_gaps[] = {8, 18, 38, 78, 158, 318, 638, 1200};
    for (int i = 0; i < 8; ++i) {
        EXPECT_GE(positions[i + 1] - positions[i], position_gaps[i] - 0.5) << i;
        EXPECT_LE(positions[i + 1] - positions[i], position_gaps[i] + 6.5) << i;
    }
    // Behind the stand-in each report went out as a KISS frame of its own, when it
    // was sent.
    if (std::string_view(GetParam().name) == "Kiss") {
        std::vector<double> frames;
        for (auto const& w : transcript(m_dir / "tnc.txt", "COM1:kiss"))
            if (w.bytes.rfind("N0CALL>VORN,RELAY:@1412", 0) == 0) frames.push_back(w.at_s);
        ASSERT_EQ(frames.size(), beacons.size() + positions.size());
        std::vector<double> reports(beacons);
        reports.insert(reports.end(), positions.begin(), positions.end());
        std::sort(reports.begin(), reports.end());
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_NEAR(frames[i], reports[i], 0.01) << i;
    }

    // Every frame came back through the replay TNC and was taken as the own packet;
    // the own station stands on the map at Salem.
    std::string const trace = ReadFile(m_dir / "trace.txt");
    EXPECT_NE(trace.find("My:\tN0CALL>VORN,RELAY*:@141200/4456.40N/12301.80W-VORN demo station, Salem OR"),
              std::string::npos)
        << trace.substr(0, 400);
    std::string const screen = ReadFile(m_dir / "screen.txt");
    EXPECT_NE(screen.find("Salem   N0CALL"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("did not see a DIGIpeat"), std::string::npos) << screen;
}
INSTANTIATE_TEST_SUITE_P(Tnc, TransmitRunOn, testing::ValuesIn(Tncs),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(TransmitRun, QuitRestoresTheTnc) {
    std::ofstream(m_dir / "keys.txt") << "<wait 30> Q Q <Enter>\n";
    Outcome const r = run_vorn({"--headless", "--home", "demo", "--clock", "2024-05-14 12:00:00", "--port",
                                "COM1=replay:quiet.cap", "--run-for", "120", "--transcript", "tnc.txt", "--keys",
                                "keys.txt"},
                               m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto const writes = transcript(m_dir / "tnc.txt");
    ASSERT_GE(writes.size(), 4u);
    size_t be = 0;
    while (be < writes.size() && writes[be].bytes != "B E 120^M") ++be;
    ASSERT_LT(be, writes.size());
    EXPECT_EQ(writes[be - 1].bytes, "^C");
    EXPECT_EQ(writes[be + 1].bytes, "ECHO ON^M");
    EXPECT_EQ(writes.back().bytes, "AUTOLF ON^M");
}

}  // namespace
