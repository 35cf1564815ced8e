#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/program_run.h"
#include "../platform/demo_home_run.h"

// --decode: a capture through the receive and decode path at once, checked against
// the same capture played by the replay TNC in an ordinary run.

namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::WriteFile;

std::vector<std::string> lines_of(std::string const& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The heard stations of a table dump, without the own entries and with every time of
// hearing blanked: the replay spreads the capture over its hour, decoding takes it
// all in one moment.
std::vector<std::string> heard_without_times(std::string const& dump) {
    static std::regex const stamp_column(R"(^([PLG] [0-9]+ .{10})[0-9]{6})");
    static std::regex const report_stamp(R"(@[0-9]{6}/)");
    std::vector<std::string> out;
    for (std::string const& line : lines_of(dump)) {
        if (line.size() > 4 && line[2] == '0' && line[3] == ' ') continue;
        out.push_back(std::regex_replace(std::regex_replace(line, stamp_column, "$1------"), report_stamp, "@------/"));
    }
    return out;
}

class DecodeRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "decode_"; }
};

TEST_F(DecodeRun, DemoCaptureFillsTheTablesAsItsReplayDoes) {
    Outcome const decoded =
        RunProgram(VORN_BINARY,
                   {"--headless", "--home", "home", "--clock", "2024-05-18 08:00:00", "--decode",
                    "home/CAPTURE/demo.cap", "--dump-tables", "decoded.txt", "--trace", "decoded.trace"},
                   m_dir);
    ASSERT_EQ(decoded.exit_code, 0) << decoded.output;
    EXPECT_EQ(decoded.output, "");   // short: no progress line, nothing sent anywhere

    // The replay TNC plays the capture once over its hour.
    WriteFile(m_dir / "home" / "PORTS.CFG", "COM1=replay:CAPTURE/demo.cap\n");
    Outcome const replayed = RunProgram(VORN_BINARY,
                                        {"--headless", "--home", "home", "--clock", "2024-05-18 08:00:00",
                                         "--run-for", "3700", "--dump-tables", "replayed.txt"},
                                        m_dir);
    ASSERT_EQ(replayed.exit_code, 0) << replayed.output;

    std::vector<std::string> const from_decode = heard_without_times(ReadFile(m_dir / "decoded.txt"));
    EXPECT_GE(from_decode.size(), 100u);
    EXPECT_EQ(from_decode, heard_without_times(ReadFile(m_dir / "replayed.txt")));

    // One trace line per capture line that sends text, in order, holds taken off.
    std::vector<std::string> sent;
    for (std::string line : lines_of(ReadFile(m_dir / "home" / "CAPTURE" / "demo.cap"))) {
        if (line.empty() || line[0] == '#') continue;
        if (line.starts_with("[+")) line.erase(0, line.find(']') + 1);
        if (!line.empty() && line[0] == ' ') line.erase(0, 1);
        if (!line.empty()) sent.push_back(line);
    }
    std::vector<std::string> traced;
    for (std::string const& line : lines_of(ReadFile(m_dir / "decoded.trace")))
        traced.push_back(line.substr(line.find('\t') + 1));
    EXPECT_EQ(traced, sent);
}

// Without a screen output the decode discards its drawing; what it keeps is the same.
// The demo capture ends on the message screen (two messages come for us); without
// them the map shows to the end, and its stations are drawn as they come.
TEST_F(DecodeRun, ScreenOutputsDoNotChangeWhatADecodeKeeps) {
    std::string positions;
    for (std::string const& line : lines_of(ReadFile(m_dir / "home" / "CAPTURE" / "demo.cap")))
        if (line.find(":N0CALL   :") == std::string::npos) positions.append(line).append("\n");
    WriteFile(m_dir / "home" / "positions.cap", positions);
    struct Case {
        char const* capture;
        char const* top;       // in the seen screen's first two rows
    } const cases[] = {{"home/CAPTURE/demo.cap", "ALL MESSAGES TO/FROM YOU"}, {"home/positions.cap", " Rng "}};
    for (Case const& c : cases) {
        std::vector<std::string> const base = {"--headless", "--home", "home", "--clock", "2024-05-18 08:00:00",
                                               "--decode", c.capture};
        auto with = [&base](std::vector<std::string> more) {
            more.insert(more.begin(), base.begin(), base.end());
            return more;
        };
        Outcome const unseen = RunProgram(VORN_BINARY, with({"--dump-tables", "unseen.txt", "--trace", "unseen.trace"}), m_dir);
        ASSERT_EQ(unseen.exit_code, 0) << unseen.output;
        Outcome const seen = RunProgram(VORN_BINARY,
                                        with({"--dump-tables", "seen.txt", "--trace", "seen.trace", "--screenshot",
                                              "seen.png", "--dump-screen", "seen.scr"}),
                                        m_dir);
        ASSERT_EQ(seen.exit_code, 0) << seen.output;
        EXPECT_EQ(ReadFile(m_dir / "unseen.txt"), ReadFile(m_dir / "seen.txt")) << c.capture;
        EXPECT_EQ(ReadFile(m_dir / "unseen.trace"), ReadFile(m_dir / "seen.trace")) << c.capture;
        // The seen screen is the one the capture leaves, with the last heard line on
        // its packet row.
        std::vector<std::string> const rows = lines_of(ReadFile(m_dir / "seen.scr"));
        ASSERT_GE(rows.size(), 2u) << c.capture;
        EXPECT_NE((rows[0] + rows[1]).find(c.top), std::string::npos) << rows[0] << "\n" << rows[1];
        EXPECT_NE(rows.back().find(':'), std::string::npos) << rows.back();
    }
}

// A busy channel: 200 stations, each heard once, with the table as large as the
// option or the home's PORTS.CFG makes it. A full table keeps the newest stations.
TEST_F(DecodeRun, TheTableSizeSettingKeepsThatManyStations) {
    std::string capture;
    auto three = [](int n) { return std::string{char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10)}; };
    for (int n = 1; n <= 200; ++n) {
        std::string const minutes = three(n % 60 * 10 + 100).substr(1);
        capture.append("W7T").append(three(n)).append(">VORN,WIDE:!45").append(minutes.substr(0, 2));
        capture.append(".00N/122").append(minutes.substr(0, 2)).append(".00W-station ").append(three(n)).append("\n");
    }
    WriteFile(m_dir / "busy.cap", capture);
    struct Case {
        std::vector<std::string> options;
        std::string ports_cfg;   // empty: none
        int kept;
    } const cases[] = {
        {{}, "", 78},
        {{"--table-size", "200"}, "", 200},
        {{"--table-size=250"}, "", 200},
        {{}, "# a busy channel\nTABLE=200\n", 200},
        {{"--table-size", "120"}, "TABLE=200\n", 120},   // the option wins
    };
    for (Case const& c : cases) {
        fs::remove(m_dir / "home" / "PORTS.CFG");
        if (!c.ports_cfg.empty()) WriteFile(m_dir / "home" / "PORTS.CFG", c.ports_cfg);
        std::vector<std::string> args = {"--headless", "--home", "home", "--clock", "2024-05-18 08:00:00",
                                         "--decode", "busy.cap", "--dump-tables", "busy.txt"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Outcome const r = RunProgram(VORN_BINARY, args, m_dir);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        int stations = 0, latest = 0;
        std::string first, last;
        for (std::string const& line : lines_of(ReadFile(m_dir / "busy.txt"))) {
            if (line.starts_with("P ") && !line.starts_with("P 0 ")) {
                ++stations;
                if (first.empty()) first = line;
                last = line;
            }
            latest += line.starts_with("L ") && !line.starts_with("L 0 ");
        }
        EXPECT_EQ(stations, c.kept) << c.ports_cfg;
        EXPECT_EQ(latest, c.kept) << c.ports_cfg;
        EXPECT_TRUE(first.starts_with("P 1 W7T" + three(200 - c.kept + 1))) << first;
        EXPECT_TRUE(last.starts_with("P " + std::to_string(c.kept) + " W7T200")) << last;
    }
}

TEST_F(DecodeRun, ABadTableLineInPortsCfgIsAStartProblem) {
    WriteFile(m_dir / "home" / "PORTS.CFG", "COM1=replay:CAPTURE/demo.cap\nTABLE=lots\n");
    Outcome const r = RunProgram(VORN_BINARY, {"--headless", "--home", "home", "--run-for", "1"}, m_dir);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.output.find("PORTS.CFG line 2: TABLE needs a whole number from 1 to 10000, not \"lots\""),
              std::string::npos)
        << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

}  // namespace

namespace {

// Decoding's own notices reach the screen: a DGPS frame in the corner field, a net
// minimize order of this hour at row 12, column 20 (its check fails, so the net runs on).
class DecodeNoticeRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "decode_notice_"; }
};

TEST_F(DecodeNoticeRun, DgpsAndNetOrdersAreShown) {
    WriteFile(m_dir / "home" / "notices.cap",
              "[+5] W7DGP>DGPS,WIDE:correction data......\n"
              "[+9] W7NET>VORN,WIDE:!VORNM>    123    08    456    18\n");
    WriteFile(m_dir / "home" / "PORTS.CFG", "COM1=replay:notices.cap\n");
    // The status refresh of the next housekeeping pass takes the corner field back, so
    // the screen is looked at every half second.
    std::string keys = "<wait 4>";
    for (int i = 0; i < 14; ++i) keys += " <wait 0.5> <shot s" + std::to_string(i) + ">";
    WriteFile(m_dir / "keys.txt", keys + " <wait 1>\n");
    Outcome const r = RunProgram(VORN_BINARY,
                                 {"--headless", "--home", "home", "--clock", "2024-05-18 08:00:00", "--keys", "keys.txt",
                                  "--run-for", "12"},
                                 m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    bool dgps = false, net = false;
    for (int i = 0; i < 14; ++i) {
        std::vector<std::string> const rows = lines_of(ReadFile(m_dir / ("s" + std::to_string(i) + ".txt")));
        if (!rows.empty() && rows[0].size() >= 79 && rows[0].substr(59, 20) == " DGPS ACTIVE ON FREQ") dgps = true;
        if (rows.size() >= 12 && rows[11].size() > 19 && rows[11].substr(19) == "!VORNM>    123    08    456    18") net = true;
    }
    EXPECT_TRUE(dgps);
    EXPECT_TRUE(net);
}

// Alt-A with no prefix table: the file error names the table, not the file opened
// before it (the TNC port).
TEST_F(DecodeNoticeRun, AMissingPrefixTableIsNamed) {
    WriteFile(m_dir / "keys.txt", "<wait 3> <A-a> <wait 0.5> <shot areas> <wait 1>\n");
    Outcome const r = RunProgram(VORN_BINARY,
                                 {"--headless", "--home", "home", "--clock", "2024-05-18 08:00:00", "--keys", "keys.txt",
                                  "--run-for", "6"},
                                 m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<std::string> const rows = lines_of(ReadFile(m_dir / "areas.txt"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].substr(std::min<size_t>(51, rows[0].size())), "SYSTEM\\dxcalls.dat-NotFound") << rows[0];
}

// The same for the weather-service files of WX NWSstuff: the station list, then the
// observations under the name typed.
TEST_F(DecodeNoticeRun, MissingWeatherServiceFilesAreNamed) {
    WriteFile(m_dir / "keys.txt", "<wait 3> W N A <wait 0.5> <shot stations> W N L \"OBS.TXT\" <Enter> <wait 0.5> "
                                  "<shot observations> <wait 1>\n");
    Outcome const r = RunProgram(VORN_BINARY,
                                 {"--headless", "--home", "home", "--clock", "2024-05-18 08:00:00", "--keys", "keys.txt",
                                  "--run-for", "8"},
                                 m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    for (auto [shot, text] : {std::pair{"stations", "SYSTEM\\NWSposns.dat-NotFound"}, std::pair{"observations", "OBS.TXT-NotFound"}}) {
        std::vector<std::string> const rows = lines_of(ReadFile(m_dir / (std::string(shot) + ".txt")));
        ASSERT_FALSE(rows.empty()) << shot;
        EXPECT_EQ(rows[0].substr(std::min<size_t>(51, rows[0].size()), std::string_view(text).size()), text) << rows[0];
    }
}

}  // namespace
