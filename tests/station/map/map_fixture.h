/*
 * Stands in for the station around the map code, so that tests can drive map selection with small
 * files on disk. MapHome writes lists and maps into a scratch folder; FakeHost hands that folder,
 * a view and the drawing settings to the code under test. Calls that come back through the host
 * are counted or stored in public fields, which the tests then compare. MapHome owns one MapState
 * and FakeHost refers to the same object, so a redraw seen by the host also moves the slot
 * counters.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../platform/scratch_dir.h"
#include "common/fixed_record.h"
#include "platform/keyboard.h"
#include "station/map/map.h"

namespace map_test {

namespace fs = std::filesystem;
using station::map::MapState;

// A station host that records what map selection asked of it; its redraw counts a
// draw of the drawn slot, as the map drawing does.
class FakeHost : public station::map::MapHost {
public:
    // The host keeps a reference to state, so the MapState must outlive it.
    FakeHost(fs::path const& root, MapState& state) : m_home(root), m_state(state) {}

    platform::Screen& Screen() override { return screen; }
    platform::Home const& Home() const override { return m_home; }
    station::map::View& ViewState() override { return view; }
    station::map::DrawState& DrawingState() override { return draw; }
    void Pause(double seconds) override { paused_s += seconds; }
    void EndProgram() override { ended = true; }
    // Tests of slot reuse rest on this count: without CountDraw a redraw would leave no trace in
    // the slots' use counts.
    void Redraw() override {
        ++redraws;
        station::map::CountDraw(m_state);
    }
    void BordersPass() override { ++border_passes; }
    void DrawLockBox(uint8_t colour) override { lock_boxes.push_back(colour); }
    void ShowDrawingName(std::string_view name) override { drawing_name = name; }
    void MoveCursor(float lat, float lon) override { cursor = {lat, lon}; }
    void ShowAll() override { ++show_alls; }
    void SetSymbolTable(std::string_view symbols) override { symbol_table = symbols; }
    std::string AskLine(std::string_view question) override {
        asked = question;
        return answer;
    }
    void MapKey(std::string const& key) override { map_keys.push_back(key); }

    void SetView(float lat, float lon, float range) {
        view.centre_lat_deg = lat;
        view.centre_lon_deg = lon;
        view.range_miles = range;
    }
    std::string Row(int row) const { return std::string(common::TrimRight(screen.TextRow(row))); }
    // Text rows count from 1, so the row numbered TextRows() is the bottom one, where the tests
    // look for status messages.
    std::string StatusText() const { return Row(screen.TextRows()); }

    platform::Screen screen;
    station::map::View view;
    station::map::DrawState draw;
    double paused_s = 0;
    bool ended = false;
    int redraws = 0;
    int border_passes = 0;
    int show_alls = 0;
    std::pair<float, float> cursor{0, 0};
    std::string symbol_table;
    std::string asked;
    std::string answer;
    std::vector<std::string> map_keys;
    std::vector<uint8_t> lock_boxes;
    std::string drawing_name;

private:
    platform::Home m_home;
    MapState& m_state;
};

// A station home in a fresh temporary folder with a MAPS directory.
class MapHome : public testing::Test {
protected:
    // Suite and test name together make the folder name, so tests run side by side do not share
    // files. A folder left by an interrupted run is removed first. The state must exist before the
    // host, which binds a reference to it.
    MapHome() {
        auto const* info = testing::UnitTest::GetInstance()->current_test_info();
        root = test_support::ScratchDir() / (std::string("map_") + info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "MAPS");
        state = std::make_unique<MapState>();
        host = std::make_unique<FakeHost>(root, *state);
    }
    ~MapHome() override { fs::remove_all(root); }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // code under test opens it. Binary mode keeps the line ends as given.
    void WriteFile(std::string const& name, std::string const& text) {
        std::ofstream(root / name, std::ios::binary) << text;
    }
    // A small ASCII map: one road of `points` points at the given scale, and `labels` labels.
    void WriteMap(std::string const& name, float scale = 600, int points = 3, int labels = 1) {
        // With the defaults the road runs (10,7), (20,14), (30,21). Loading it gives 5 points,
        // because a separator and the terminator are counted too.
        std::string text = " 45.5 ,\r\n 123 ,\r\n " + std::to_string(scale) +
                           " ,Pixels per degree\r\n 45 ,\r\n 122.5 ,\r\n 32 ,\r\n 1 ,\r\nASCII\r\n0,0\r\n 4 ,Rd\r\n";
        for (int i = 1; i <= points; ++i) text += std::to_string(i * 10) + "," + std::to_string(i * 7) + "\r\n";
        text += " 0,-1\r\n0,Labels begin here\r\n";
        for (int k = 1; k <= labels; ++k) text += "Town" + std::to_string(k) + ",45.1,122.9,16\r\n";
        WriteFile("MAPS/" + name, text);
    }
    // A list with the default view and the given entry lines.
    void WriteList(std::vector<std::string> const& entries, std::string const& name = "MAPLIST.USA",
                   std::string const& range = "100") {
        // Latitude, longitude and range come first; the text after the comma on the fourth line
        // can carry a symbol table. Entries count from the BEGIN line on.
        std::string text = " 45.2 ,default view\r\n 122.85 ,\r\n " + range + " ,\r\n 0 ,\r\n* BEGIN *\r\n";
        for (auto const& e : entries) text += e + "\r\n";
        WriteFile(name, text);
    }
    // The name goes in by reference because reading may replace it, as when a missing list falls
    // back to MAPLIST.USA.
    station::map::MapOutcome Read(std::string& name) { return station::map::ReadMapList(*state, name, *host); }

    fs::path root;
    // Declared before host so that it is destroyed after it.
    std::unique_ptr<MapState> state;
    std::unique_ptr<FakeHost> host;
};

}  // namespace map_test
