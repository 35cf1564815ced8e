#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/scratch_dir.h"
#include "platform/png.h"
#include "station/map/projection.h"
#include "station/map/view.h"
#include "station/symbols/drw_unit.h"

// The whole station on the demo home: the replayed capture decoded into the table and
// drawn on the map, and the map keys moving the view.

namespace {

namespace fs = std::filesystem;

constexpr char const* Clock = "2024-05-18 16:00:00";   // the morning of the capture
// The demo configuration's view: Salem, 128 miles.
station::map::View demo_view() {
    station::map::View view;
    station::map::SetView(view, 44.94f, 123.03f, 128);
    return view;
}

std::string read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LiveMap : public testing::Test {
protected:
    void SetUp() override {
        m_dir = test_support::ScratchDir() /
                ("live_map_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::copy(DEMO_HOME, m_dir / "home", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A copy of the demo home that hears nothing: the map alone.
    void QuietHome() {
        fs::copy(m_dir / "home", m_dir / "quiet", fs::copy_options::recursive);
        std::ofstream(m_dir / "quiet" / "CAPTURE" / "demo.cap", std::ios::trunc) << "# nothing heard\n";
    }
    // A copy whose TNC port leads nowhere: nothing heard, nothing sent.
    void HomeWithoutTnc() {
        fs::copy(m_dir / "home", m_dir / "no_tnc", fs::copy_options::recursive);
        std::ofstream(m_dir / "no_tnc" / "PORTS.CFG", std::ios::trunc) << "# no TNC\n";
    }

    // Runs vorn headless on a home in the test's directory; the exit code.
    int Vorn(std::string const& home, std::string const& options) {
        std::string const command = "cd '" + m_dir.string() + "' && '" + VORN_BINARY + "' --headless --home " + home +
                                    " --clock '" + Clock + "' " + options + " 2>&1 </dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[4096];
        while (fread(buffer, 1, sizeof buffer, pipe) > 0) {
        }
        int const status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Screenshot(std::string const& name) {
        int width = 0, height = 0;
        std::string pixels;
        EXPECT_TRUE(platform::ReadPngIndices((m_dir / name).string(), width, height, pixels)) << name;
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 350);
        return pixels;
    }

    fs::path m_dir;
};

// The station records of a --dump-tables file, entries 1 on.
std::vector<station::StationRecord> heard_stations(std::string const& dump) {
    std::vector<station::StationRecord> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("P ") || line.starts_with("P 0 ")) continue;
        size_t const text = line.find(' ', 2);
        if (text != std::string::npos) out.emplace_back(std::string_view(line).substr(text + 1));
    }
    return out;
}

TEST_F(LiveMap, TenMinutesOfTheCaptureFillTheTableAndTheMap) {
    QuietHome();
    ASSERT_EQ(Vorn("home", "--run-for 600 --screenshot live.png --dump-tables tables.txt --trace trace.txt"), 0);
    ASSERT_EQ(Vorn("quiet", "--run-for 600 --screenshot quiet.png --dump-tables quiet.txt"), 0);

    auto const stations = heard_stations(read_file(m_dir / "tables.txt"));
    EXPECT_GE(stations.size(), 30u);
    int with_position = 0;
    for (auto const& r : stations)
        if (r.Get(station::station_field::Position) != "0000.00N/00000.00W") ++with_position;
    EXPECT_GE(with_position, 30);
    EXPECT_TRUE(heard_stations(read_file(m_dir / "quiet.txt")).empty());

    std::string const trace = read_file(m_dir / "trace.txt");
    EXPECT_NE(trace.find("New:\tKG7JPR-9>VORN,KF7CCR-2,WIDE*:!4529.94N/12225.86Wj145/044"), std::string::npos)
        << trace.substr(0, 400);
    EXPECT_GE(std::count(trace.begin(), trace.end(), '\n'), 100);

    // Around every standing station on the screen the picture differs from the map
    // alone: its symbol is drawn there. Moving ones may be drawn ahead by dead reckoning.
    std::string const live = Screenshot("live.png");
    std::string const quiet = Screenshot("quiet.png");
    ASSERT_EQ(live.size(), quiet.size());
    station::map::Projection projection;
    projection.Update(demo_view());
    int checked = 0;
    for (auto const& r : stations) {
        if (station::symbols::DecodeMotion(r).motion) continue;
        auto const at = station::map::ToPixel(projection.Place(station::symbols::RecordPosition(r)));
        if (at.x < 8 || at.x > 631 || at.y < 20 || at.y > 300) continue;
        bool differs = false;
        for (int y = at.y - 4; y <= at.y + 4; ++y)
            for (int x = at.x - 4; x <= at.x + 4; ++x)
                if (live[size_t(y * 640 + x)] != quiet[size_t(y * 640 + x)]) differs = true;
        EXPECT_TRUE(differs) << r.Trimmed();
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

struct KeysCase {
    std::string_view name, script, scale;
    bool perspective;
};
constexpr KeysCase KeysCases[] = {
    {"Nothing", "", "|<-- 128  Statute Mi", false},
    {"ZoomIn", "<wait 2> <PgDn>", "|<-- 64  Statute Mi", false},
    {"InInOut", "<wait 2> <PgDn> <PgDn> <PgUp>", "|<-- 64  Statute Mi", false},
    {"ZoomOut", "<wait 2> <PgUp>", "|<-- 256  Statute Mi", false},
    {"BackToTheConfiguredView", "<wait 2> <C-PgDn> <End>", "|<-- 128  Statute Mi", false},
    {"Perspective", "<wait 2> <PgDn> <PgDn> <PgUp> Y", "|<-- 64  Statute Mi", true},
};

class LiveMapKeys : public LiveMap, public testing::WithParamInterface<KeysCase> {};

// Keys typed faster than the map is drawn are all taken: a redraw that sees the next
// key leaves the stations out and the key for the loop. Without a TNC, so that no
// packet is written over the scale bar's row.
TEST_P(LiveMapKeys, MoveTheView) {
    HomeWithoutTnc();
    std::ofstream(m_dir / "keys.txt") << GetParam().script << "\n";
    ASSERT_EQ(Vorn("no_tnc", "--keys keys.txt --run-for 30 --dump-screen screen.txt"), 0);
    std::string const screen = read_file(m_dir / "screen.txt");
    EXPECT_NE(screen.find(GetParam().scale), std::string::npos) << screen;
    EXPECT_EQ(screen.find("ALT(ft)") != std::string::npos, GetParam().perspective) << screen;
}
INSTANTIATE_TEST_SUITE_P(Demo, LiveMapKeys, testing::ValuesIn(KeysCases),
                         [](auto const& info) { return std::string(info.param.name); });

// The map area of a screenshot: rows 2 to 21 of text, below the top row's notices and
// above the status and packet rows.
constexpr int MapTop = 14, MapBottom = 294;

bool same_map_area(std::string const& a, std::string const& b) {
    return a.substr(MapTop * 640, (MapBottom - MapTop) * 640) == b.substr(MapTop * 640, (MapBottom - MapTop) * 640);
}

TEST_F(LiveMap, MarkedObjectsOnlyAndSpaceBack) {
    QuietHome();
    // Nothing is marked: "#" leaves every station off the map, even those heard after it.
    std::ofstream(m_dir / "keys.txt") << "<wait 300> # <wait 10>\n";
    ASSERT_EQ(Vorn("home", "--keys keys.txt --run-for 320 --screenshot live.png"), 0);
    ASSERT_EQ(Vorn("quiet", "--keys keys.txt --run-for 320 --screenshot quiet.png"), 0);
    EXPECT_TRUE(same_map_area(Screenshot("live.png"), Screenshot("quiet.png")));
    // Space shows them all again.
    std::ofstream(m_dir / "keys.txt", std::ios::trunc) << "<wait 300> # <wait 2> <Space> <wait 10>\n";
    ASSERT_EQ(Vorn("home", "--keys keys.txt --run-for 320 --screenshot live.png"), 0);
    ASSERT_EQ(Vorn("quiet", "--keys keys.txt --run-for 320 --screenshot quiet.png"), 0);
    EXPECT_FALSE(same_map_area(Screenshot("live.png"), Screenshot("quiet.png")));
}

TEST_F(LiveMap, F9TakesInEveryStation) {
    std::ofstream(m_dir / "keys.txt") << "<wait 300> <F9> <wait 1>\n";
    ASSERT_EQ(Vorn("home", "--keys keys.txt --run-for 302 --screenshot f9.png"), 0);
    ASSERT_EQ(Vorn("home", "--run-for 302 --screenshot plain.png"), 0);
    EXPECT_FALSE(same_map_area(Screenshot("f9.png"), Screenshot("plain.png")));
    // Without any station the view stays and the status row says so.
    HomeWithoutTnc();
    ASSERT_EQ(Vorn("no_tnc", "--keys keys.txt --run-for 302 --dump-screen screen.txt"), 0);
    std::string const screen = read_file(m_dir / "screen.txt");
    EXPECT_NE(screen.find("F9: NO STATIONS WITH POSITIONS TO SHOW.  MAP VIEW NOT CHANGED."), std::string::npos)
        << screen;
}

}  // namespace
