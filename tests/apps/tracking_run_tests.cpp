#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/demo_home_run.h"
#include "platform/png.h"
#include "station/map/view.h"
#include "station/symbols/drw_unit.h"
#include "station/tracking/tracking.h"

// A tracked mobile of the demo capture keeps the map on it: KG7JPR-9 driving east on
// US-26 is found on the positions list, tracked, centred with G and zoomed to 8 miles;
// Space every 20 s brings the map back from the messages screen that heard messages
// bring up. At four times over 20 minutes its position lies inside the tracking box
// around the view centre that the read-out shows.

namespace {

namespace fs = std::filesystem;

std::string keys() {
    std::string k = "<wait 40> P <wait 1> O F \"KG7JPR\" <Enter> <wait 1> <Enter> T <wait 1> G <wait 1> <PgDn> <PgDn>";
    for (int i = 0; i < 70; ++i) k.append(" <wait 20> <Space>");
    return k;
}

// Degrees and minutes of a read-out row: " Lat  45 23.31N", " Lon 122 03.88W".
float readout_degrees(std::string const& row) {
    std::istringstream in(row.substr(5));
    float degrees = 0, minutes = 0;
    in >> degrees >> minutes;
    return degrees + minutes / 60;
}

using TrackingRun = test_support::DemoHomeRun;
TEST_F(TrackingRun, TheMapFollowsATrackedMobileForTwentyMinutes) {
    std::vector<station::map::GeoPoint> centres;
    for (int seconds : {300, 600, 900, 1245}) {
        std::string const name = std::to_string(seconds);
        auto const outcome = VornKeys("home", "2024-05-18 16:00:00", keys() + "\n", name,
                                      {"--dump-screen", name + ".txt", "--dump-tables", name + ".tables"});
        ASSERT_EQ(outcome.exit_code, 0) << outcome.output;
        std::vector<std::string> const rows = Lines(name + ".txt");
        ASSERT_GE(rows.size(), 3u);
        ASSERT_EQ(rows[0].substr(0, 15), " Rng   8 Nmiles") << seconds;
        station::map::View view;
        station::map::SetView(view, readout_degrees(rows[1]), readout_degrees(rows[2]), 8);
        centres.push_back(view.Centre());

        std::istringstream tables(test_support::ReadFile(m_dir / (name + ".tables")));
        station::map::GeoPoint mobile;
        for (std::string line; std::getline(tables, line);)
            if (line.starts_with("P ") && line.find(" KG7JPR-9 ") != std::string::npos)
                mobile = station::symbols::RecordPosition(station::StationRecord(line.substr(line.find("KG7JPR-9"))));
        ASSERT_NE(mobile.lat_deg, 0) << seconds;
        auto const box = station::tracking::BoxOf(view);
        // The read-out shows hundredths of minutes: a little slack for its rounding.
        EXPECT_LE(std::fabs(view.centre_lon_deg - mobile.lon_deg), box.half_width_deg + 0.001f) << seconds;
        EXPECT_LE(std::fabs(view.centre_lat_deg - mobile.lat_deg), box.half_height_deg + 0.001f) << seconds;
    }
    // The map really moved with it, eastward.
    EXPECT_GT(centres.front().lon_deg - centres.back().lon_deg, 0.2f);
}

}  // namespace

namespace {

// The PLOTS menu on the demo home's map: what each overlay writes in the read-out's
// fourth row, and that it drew over the map.
struct PlotCase {
    std::string_view name, key, row4;
    uint8_t colour;      // drawn over the map
};
constexpr PlotCase PlotCases[] = {
    {"RangeRings", "R", " B/R 000 0 mi", 15},
    {"GridSquares", "G", " Grid-SQ CN84lw", 1},
    {"CapCharts", "C", "", 14},
};
class PlotsRun : public test_support::DemoHomeRun, public testing::WithParamInterface<PlotCase> {};
TEST_P(PlotsRun, OverlayIsDrawnOverTheMap) {
    test_support::WriteFile(m_dir / "PORTS.CFG", "# no TNC\n");
    test_support::WriteFile(m_dir / "home" / "PORTS.CFG", "# no TNC\n");
    auto run = [this](std::string const& keys, std::string const& name) {
        auto const outcome = VornKeys("home", "2024-05-18 16:00:00", keys + "\n", "8",
                                      {"--dump-screen", name + ".txt", "--screenshot", name + ".png"});
        EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
    };
    run("<wait 3> <wait 1>", "plain");
    run(std::string("<wait 3> M P ").append(GetParam().key).append(" <wait 1>"), "plot");
    std::vector<std::string> const rows = Lines("plot.txt");
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[3].substr(0, GetParam().row4.size()), GetParam().row4);
    int w = 0, h = 0;
    std::string plain, plot;
    ASSERT_TRUE(platform::ReadPngIndices((m_dir / "plain.png").string(), w, h, plain));
    ASSERT_TRUE(platform::ReadPngIndices((m_dir / "plot.png").string(), w, h, plot));
    int added = 0;
    for (size_t i = 640 * 60; i < 640 * 300; ++i)
        added += static_cast<uint8_t>(plot[i]) == GetParam().colour && plain[i] != plot[i];
    EXPECT_GT(added, 300);
}
INSTANTIATE_TEST_SUITE_P(Demo, PlotsRun, testing::ValuesIn(PlotCases),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using HeadingRun = test_support::DemoHomeRun;
TEST_F(HeadingRun, InputsHWritesTheOwnCourse) {
    test_support::WriteFile(m_dir / "home" / "PORTS.CFG", "# no TNC\n");
    auto const outcome = VornKeys("home", "2024-05-18 16:00:00", "<wait 3> I H \"123M\" <Enter> <wait 1>\n", "6",
                                  {"--dump-tables", "tables.txt"});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;
    std::string const tables = test_support::ReadFile(m_dir / "tables.txt");
    std::string const own = tables.substr(0, tables.find('\n'));
    // Columns 45-47 of the own record (after "P 0 "): the demo's variation is 0.
    ASSERT_GE(own.size(), 4u + 47u);
    EXPECT_EQ(own.substr(4 + 44, 3), "123") << own;
}

}  // namespace

namespace {

// A Timesync request keeps its notice on the map's top row, boxed light green, at every
// status refresh until the receiver's time arrives (here no receiver ever sends one).
using TimesyncRun = test_support::DemoHomeRun;
TEST_F(TimesyncRun, TheWaitingNoticeStaysUntilTheLock) {
    auto const outcome = VornKeys("home", "2024-05-18 08:00:00", "<wait 3> <A-s> G T <wait 30>\n", "20",
                                  {"--dump-screen", "s.txt", "--screenshot", "s.png"});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;
    std::string const screen = test_support::ReadFile(m_dir / "s.txt");
    EXPECT_EQ(screen.substr(0, screen.find('\n')).find("WAITING FOR NEXT GPS TIME..."), 17u) << screen;
    int w = 0, h = 0;
    std::string shot;
    ASSERT_TRUE(platform::ReadPngIndices((m_dir / "s.png").string(), w, h, shot));
    int green = 0;
    for (size_t i = 0; i < 640 * 14; ++i) green += static_cast<uint8_t>(shot[i]) == platform::LightGreen;
    EXPECT_GT(green, 200);
}

}  // namespace

namespace {

// GPS OPTNS NMEAlog opens the log and the mode line says so; a FILES save closes the
// log, so the next NMEAlog opens a new one instead of closing it.
using NmeaLogRun = test_support::DemoHomeRun;
TEST_F(NmeaLogRun, TheModeLineShowsAnOpenLogAndASaveClosesIt) {
    auto const outcome = VornKeys("home", "2024-05-18 08:00:00",
                                  "<wait 3> <A-s> G N <wait 8> <shot open> F S \"TEST\" <Enter> <wait 2> <A-s> G N "
                                  "<wait 1> <shot again> <wait 5>\n",
                                  "30");
    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;
    auto rows = [this](char const* shot) {
        std::istringstream screen(test_support::ReadFile(m_dir / (std::string(shot) + ".txt")));
        std::string row1, row2;
        std::getline(screen, row1);
        std::getline(screen, row2);
        return std::pair{row1, row2};
    };
    EXPECT_NE(rows("open").second.find("Mode is set to  NMEA LOG"), std::string::npos) << rows("open").second;
    EXPECT_TRUE(fs::exists(m_dir / "home" / "BAKS" / "TEST.BK"));
    EXPECT_NE(rows("again").first.find("OPENING NMEA FILE: logs\\NMEA"), std::string::npos) << rows("again").first;
}

}  // namespace

namespace {

// With the DeLorme option, Enter on the map tells the street-map program on the second
// port where the station it just hooked is: a "$GPGGA" sentence with that station's
// latitude and longitude, and none before the Enter.
using DelormeRun = test_support::DemoHomeRun;
TEST_F(DelormeRun, EnterSendsTheHookedStationsPosition) {
    fs::path const config = m_dir / "home" / "CFIG73c.VRN";
    std::istringstream in(test_support::ReadFile(config));
    std::string text;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (number == 11) line = "0,\"COM2:\"\r";   // the second port
        if (number == 15) line = "0,-1\r";          // DeLorme on, the position file off
        text += line + "\n";
    }
    test_support::WriteFile(config, text);
    test_support::WriteFile(m_dir / "quiet.txt", "[+100]\n");
    auto const outcome = VornKeys("home", "2024-05-18 08:00:00", "<wait 3> G <wait 2> <shot before> <Enter> <wait 2>\n",
                                  "9",
                                  {"--port", "COM2=play:quiet.txt", "--transcript", "wire.txt", "--dump-screen",
                                   "end.txt", "--dump-tables", "tables.txt"});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;

    // The hooked station's call, from " Hooked " three rows above the status row.
    std::vector<std::string> const rows = Lines("end.txt");
    std::string call;
    for (std::string const& row : rows)
        if (row.starts_with(" Hooked ")) call = row.substr(8, row.find(' ', 8) - 8);
    ASSERT_FALSE(call.empty()) << test_support::ReadFile(m_dir / "end.txt");
    std::string record;
    for (std::string const& line : Lines("tables.txt"))
        if (line.starts_with("P ") && line.substr(line.find(' ', 2) + 1, call.size() + 1) == call + " ")
            record = line.substr(line.find(' ', 2) + 1);
    ASSERT_GE(record.size(), 42u) << call;

    std::vector<std::string> sentences;
    for (std::string const& line : Lines("wire.txt"))
        if (line.find("\tCOM2:\t$GPGGA,") != std::string::npos) sentences.push_back(line);
    ASSERT_EQ(sentences.size(), 1u) << test_support::ReadFile(m_dir / "wire.txt");
    std::string const gga = sentences[0].substr(sentences[0].find("$GPGGA,"));
    std::string const expected = "," + record.substr(25, 7) + ",N," + record.substr(34, 8) + ",W,1,,,";
    EXPECT_NE(gga.find(expected), std::string::npos) << gga << "\nexpected " << expected;
    // Sent at the Enter, after the G that only showed the cursor there.
    EXPECT_EQ(test_support::ReadFile(m_dir / "before.txt").find(" Hooked "), std::string::npos);
}

}  // namespace
