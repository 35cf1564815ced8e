#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mouse.h"
#include "platform/screen.h"
#include "station/map/draw.h"
#include "station/map/map.h"
#include "station/map/map_host.h"
#include "station/map/projection.h"
#include "station/map/view.h"
#include "station/map/zoom_keys.h"
#include "station/symbols/drw_unit.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

struct DecodeSubsystem;

// The map screen of the running station: the map list and slots, the view, the
// drawing and the station symbols on it, made once for the run. It is the map's
// host, so map selection reaches the console, the redraw and the stations through it.
class MapSubsystem final : public station::map::MapHost {
public:
    MapSubsystem(station::core::Station& station, DecodeSubsystem& data);

    // ---- MapHost
    platform::Screen& Screen() override;
    platform::Home const& Home() const override;
    station::map::View& ViewState() override { return view; }
    station::map::DrawState& DrawingState() override { return draw; }
    void Pause(double seconds) override;
    void EndProgram() override;
    void Report(std::string const& line) override;
    void Redraw() override { keys.Redraw(); }
    void BordersPass() override { keys.BordersPass(); }
    void DrawLockBox(uint8_t colour) override { drawing.LockBox(colour); }
    void ShowDrawingName(std::string_view name) override { drawing.ShowDrawingName(name); }
    void MarkMapScreen() override;
    void MoveCursor(float lat_deg, float lon_deg) override { view.cursor = {lat_deg, lon_deg}; }
    void ShowAll() override { filter.show_all = true; }
    void SetSymbolTable(std::string_view symbols) override;
    std::string AskLine(std::string_view question) override;
    void MapKey(std::string const& key) override;
    void FeaturesMenu() override;
    void SaveView() override { keys.SaveViewDialogue(); }
    void PlotsMenu() override {
        if (plots_menu) plots_menu();
    }

    // The map is what the screen shows now.
    bool MapShown() const;
    // The mouse on the map screen (the station's cursor handler).
    std::string MouseStep(platform::MouseState const& mouse);
    DecodeSubsystem& Data() { return m_data; }

    station::map::MapState maps;
    station::map::View view;
    station::map::DrawState draw;
    station::map::StationFilter filter;
    station::map::Projection projection;
    station::map::MapDrawing drawing;
    station::map::MapKeys keys;
    station::symbols::StationPainter painter;
    std::function<void()> plots_menu;                // MAP menu Plots, once the plots are wired

private:
    station::core::Station& m_station;
    DecodeSubsystem& m_data;
    int m_buttons = 0;                               // buttons held at the last look
    std::optional<platform::Point> m_pointer;        // pointer at the last look
};

// Fills the start-up hooks of the map (load_map_list, select_and_load_map), the
// drawing's and the table's drawing hooks, the map commands of the key table and the
// mouse on the map screen.
void ConnectMap(station::core::Station& station, station::core::Commands& commands, MapSubsystem& subsystem);

}  // namespace vorn
