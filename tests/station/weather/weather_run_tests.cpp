#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/demo_home_run.h"
#include "../tnc/transcript_reader.h"

// A whole run of the station on the demo home with a weather station on COM2 (the
// file data/run/WX.DAT: 45 F, 47 F from 200 s, 49 F from 480 s, rain from 300 s, a
// damaged record at 102 s followed by 28 s of silence) and heard weather on COM1
// (W7ABC at 95 F, above this home's 90 F alarm; W7DEF at 50 F). The device transmit
// period is 60 s.

namespace {

namespace fs = std::filesystem;
using station::tnc::testing_support::ReadTranscript;
using station::tnc::testing_support::SentWrite;
using test_support::Outcome;
using test_support::ReadFile;

constexpr double Noon_s = 12 * 3600;

struct Report {
    double at_s;
    std::string text;
};

class WeatherRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "weather_run_"; }
    void SetUp() override {
        DemoHomeRun::SetUp();
        fs::copy(TEST_DATA_DIR "/run", m_dir / "home", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    Outcome Run(double seconds, std::string const& keys = {}) {
        std::vector<std::string> args{"--headless", "--home", "home", "--clock", "2024-05-14 12:00:00",
                                      "--run-for", std::to_string(seconds), "--transcript", "tx.txt",
                                      "--dump-tables", "tables.txt", "--dump-screen", "screen.txt",
                                      "--dump-tones", "tones.txt"};
        if (!keys.empty()) {
            test_support::WriteFile(m_dir / "keys.txt", keys);
            args.insert(args.end(), {"--keys", "keys.txt"});
        }
        return test_support::RunProgram(VORN_BINARY, args, m_dir);
    }
    // The own position reports, in order, with their time from the start.
    std::vector<Report> PositionReports() const {
        std::vector<Report> out;
        for (SentWrite const& w : ReadTranscript(m_dir / "tx.txt"))
            if (w.bytes.find("/4456.40N/12301.80W") != std::string::npos && w.bytes.rfind("BT ", 0) != 0)
                out.push_back({w.at_s - Noon_s, w.bytes});
        return out;
    }
    std::string TableLine(std::string_view start) const {
        std::istringstream in(ReadFile(m_dir / "tables.txt"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(start, 0) == 0) return line;
        return {};
    }
    // Start times of the station-alarm sound (2000 Hz) after the first second.
    std::vector<double> AlarmTones() const {
        std::vector<double> out;
        std::istringstream in(ReadFile(m_dir / "tones.txt"));
        double at = 0, hz = 0, ticks = 0;
        while (in >> at >> hz >> ticks)
            if (hz == 2000) out.push_back(at);
        return out;
    }
};

TEST_F(WeatherRun, TheStationsDataBecomeTheOwnWeatherReport) {
    Outcome const r = Run(600);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    EXPECT_EQ(TableLine("P 0 "),
              "P 0 N0CALL    141209 @141209/4456.40N/12301.80W_270/010/T049/R005/P005/B013/H050/U2a");
    // The read-out of the own station's last reading.
    std::string const screen = ReadFile(m_dir / "screen.txt");
    EXPECT_NE(screen.find("N0CALL   270:10 MPH 049\xF8" "F 0.05 in"), std::string::npos) << screen;

    std::vector<Report> const reports = PositionReports();
    ASSERT_GE(reports.size(), 5u);
    auto first_with = [&](std::string_view piece) {
        for (Report const& report : reports)
            if (report.text.find(piece) != std::string::npos) return report.at_s;
        return -1.0;
    };
    // The first report carries the first reading.
    EXPECT_GT(first_with("_270/010/T045/R000/P000/B013/H050/U2a"), 0);
    EXPECT_LT(first_with("_270/010/T045/R000/P000/B013/H050/U2a"), 10);
    // Each change came when the next report was more than a transmit period away, so
    // it goes out at once: at the next transmit pass after the reading that saw it.
    double const t47 = first_with("/T047/");
    EXPECT_GT(t47, 200);
    EXPECT_LT(t47, 200 + 15 + 6);
    double const t49 = first_with("/T049/");
    EXPECT_GT(t49, 480);
    EXPECT_LT(t49, 480 + 15 + 6);
    // Reports of unchanged weather keep at least the transmit period between them.
    for (size_t i = 1; i < reports.size(); ++i) {
        std::string_view const weather = std::string_view(reports[i].text).substr(26);
        if (weather == std::string_view(reports[i - 1].text).substr(26)) {
            EXPECT_GE(reports[i].at_s - reports[i - 1].at_s, 58) << i;
        }
    }
}

TEST_F(WeatherRun, ADamagedRecordLeavesTheLastGoodValues) {
    Outcome const r = Run(118);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(TableLine("P 0 ").substr(4 + 43), "_270/010/T045/R000/P000/B013/H050/U2a");
    std::string const screen = ReadFile(m_dir / "screen.txt");
    EXPECT_EQ(screen.substr(0, screen.find('\n')).find("!!00A000C0ZZZZ"), 17u) << screen;
}

TEST_F(WeatherRun, HeardWeatherTakesItsTextAndAnAlarmSoundsUntilCleared) {
    Outcome const r = Run(90);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(TableLine("P 1 "),
              "P 1 W7ABC     141200 @141200/4530.00N/12240.00W_270/010/T095/C005/P000/B013/H055/U2r");
    EXPECT_EQ(TableLine("P 2 "), "P 2 W7DEF     141200 @141201z4410.00N/12150.00W_180/004/T050/R000/P000/U2a");
    // Sound signal 14 at the housekeeping passes after the raw data came at 40 s.
    std::vector<double> const tones = AlarmTones();
    ASSERT_GE(tones.size(), 16u);
    EXPECT_GT(tones.front(), 40);
    EXPECT_LT(tones.front(), 47);
    EXPECT_GT(tones.back(), 80);
}

TEST_F(WeatherRun, NextWeatherStationShowsEachInTurn) {
    // The own station first (its weather station made it one), then W7ABC.
    Outcome const r = Run(75, "<wait 70> N <wait 1> N");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<std::string> const rows = Lines("screen.txt");
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0].substr(17, 26), "W7ABC    270:10 MPH 095\xF8" "F ");
    EXPECT_EQ(rows[21], " Cursr@ W7ABC");
}

}  // namespace
