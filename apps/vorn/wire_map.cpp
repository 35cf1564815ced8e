#include "wire_map.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/symbols/draw_symbol.h"
#include "station/symbols/symbol_screen.h"
#include "wire_decode.h"

namespace vorn {

namespace map = station::map;
namespace symbols = station::symbols;
namespace table = station::table;

MapSubsystem::MapSubsystem(station::core::Station& station, DecodeSubsystem& data)
    : drawing(station.machine.screen, station.settings, station.run, view, projection, draw),
      keys(maps, *this, drawing, station.settings, filter, station.settings.map_list_name),
      painter(station.machine.screen, projection, station.settings, &station.trace),
      m_station(station),
      m_data(data) {}

platform::Screen& MapSubsystem::Screen() { return m_station.machine.screen; }
platform::Home const& MapSubsystem::Home() const { return m_station.machine.home; }
void MapSubsystem::Pause(double seconds) { m_station.console.Sleep(seconds); }
void MapSubsystem::EndProgram() { throw station::core::ProgramEnd{1}; }
void MapSubsystem::Report(std::string const& line) {
    if (m_station.machine.report) m_station.machine.report(line);
}
void MapSubsystem::MarkMapScreen() { m_station.run.screen_name = "MAP"; }
void MapSubsystem::SetSymbolTable(std::string_view symbols) { m_data.decode.ssid_symbols.assign(symbols); }
std::string MapSubsystem::AskLine(std::string_view question) { return m_station.console.AskLine(question); }

void MapSubsystem::MapKey(std::string const& key) {
    if (auto factor = map::ZoomFactor(key)) keys.Zoom(*factor);
}

void MapSubsystem::FeaturesMenu() {
    std::string const answer = m_station.console.MenuKey(map::FeaturesPrompt);
    keys.Features(answer.empty() ? '\0' : answer[0]);
}

bool MapSubsystem::MapShown() const { return m_station.run.screen_name == "MAP" && !m_station.run.text_screen; }

// A right press opens the zoom bar, a left press while it is open picks the step,
// and the cursor follows the pointer; only on the map screen.
std::string MapSubsystem::MouseStep(platform::MouseState const& mouse) {
    int const pressed = mouse.buttons & ~m_buttons;
    bool const moved = !m_pointer || m_pointer->x != mouse.x || m_pointer->y != mouse.y;
    m_buttons = mouse.buttons;
    m_pointer = platform::Point{mouse.x, mouse.y};
    if (!MapShown()) return {};
    if (pressed & 2)
        keys.OpenZoomBar();
    else if ((pressed & 1) && keys.ZoomBarOpen())
        keys.PickZoom(mouse.x);
    else if (moved)
        keys.PointerMoved(mouse.x, mouse.y);
    return {};
}

void ConnectMap(station::core::Station& station, station::core::Commands& commands, MapSubsystem& subsystem) {
    station::core::StationHooks& hooks = station.hooks;
    DecodeSubsystem& data = subsystem.Data();
    table::Tables& tables = data.tables;
    station::Settings& settings = station.settings;

    // ---- start-up
    hooks.load_map_list = [&station, &subsystem, &data, &settings] {
        // The first hook after the configuration was read.
        TakeOwnRecords(station, data);
        subsystem.projection.SetGeometry({station.run.vertical_scale, station.run.map_centre_y});
        subsystem.view = map::StartView(settings, {});
        map::ReadMapList(subsystem.maps, settings.map_list_name, subsystem);
        subsystem.view = map::StartView(settings, subsystem.maps.list_view);
        subsystem.draw.detail_range_miles = subsystem.view.range_miles;
    };
    hooks.select_and_load_map = [&subsystem] { map::ChooseMap(subsystem.maps, subsystem); };
    data.decode.hooks.view_centre = [&subsystem] {
        return station::decode::MapCentre{subsystem.view.centre_lat_deg, subsystem.view.centre_lon_deg};
    };

    // ---- the redraw sequence
    map::DrawHooks& draw = subsystem.drawing.hooks;
    // Looks for a key without losing it: a key read here waits as the pushed-back key.
    draw.key_waiting = [&station] {
        station::RunState& run = station.run;
        if (!run.pushed_key.empty()) return true;
        std::string key = station.machine.keyboard.Inkey();
        if (key.empty()) return false;
        run.pushed_key = std::move(key);
        return true;
    };
    draw.track_percent = [&tables] { return tables.TrackPercent(); };
    draw.first_run_hint = [&station, &tables] {
        return station.run.first_run && symbols::RecordPosition(tables.Station(0)) == map::GeoPoint{};
    };
    draw.draw_stations = [&subsystem, &tables] { subsystem.painter.DrawStations(tables); };
    draw.draw_symbol = [&station, &subsystem](char symbol, int table_or_size, platform::Point at) {
        symbols::SymbolCanvas const canvas{station.machine.screen, subsystem.projection.Vf(), subsystem.draw.features.tint,
                                           false, &station.trace};
        symbols::DrawLabelSymbol(canvas, symbol, table_or_size, at);
    };

    // The station drawing follows the map screen's switches and filter.
    subsystem.painter.read_switches = [&subsystem](symbols::UnitSwitches& sw) {
        map::FeatureSwitches const& f = subsystem.draw.features;
        sw.calls = f.calls;
        sw.headings = f.headings;
        sw.tint = f.tint;
        sw.display_key = subsystem.filter.display_key;
        sw.show_all = subsystem.filter.show_all;
        sw.filter = subsystem.filter.show_all ? std::string_view{} : std::string_view(subsystem.filter.filter);
        sw.detail_range_miles = subsystem.draw.detail_range_miles;
    };

    // ---- the store-a-record step: the trail and the new position on the map; a map
    // kept on its page while another screen shows is no longer up to date. On a screen
    // that discards its drawing (a decode nobody looks at) the stations are not even
    // worked out: that was most of the time of a decode while the map showed.
    auto map_drawn = [&station, &subsystem] {
        return subsystem.MapShown() && station.machine.screen.DrawingMode() == platform::Drawing::Kept;
    };
    Then(tables.hooks.draw_trail, [&subsystem, &tables, map_drawn](int index, station::StationRecord const& old_record) {
        if (map_drawn()) subsystem.painter.DrawTrail(tables, index, old_record);
    });
    Then(tables.hooks.station_stored, [&subsystem, &tables, map_drawn](int index) {
        if (map_drawn())
            subsystem.painter.DrawStored(tables, index);
        else
            subsystem.drawing.MarkStale();
    });

    // ---- the map screen's keys
    map::MapKeys& keys = subsystem.keys;
    commands.zoom = [&keys](float factor) { keys.Zoom(factor); };
    commands.recall_view = [&keys](char key) { keys.RecallView(key); };
    commands.configured_view = [&keys] { keys.ConfiguredView(); };
    commands.perspective = [&keys] { keys.TogglePerspective(); };
    commands.cover_stations = [&keys, &tables] {
        int const count = std::clamp(tables.station_count, 0, tables.StationSlots() - 1);
        std::vector<map::GeoPoint> positions(static_cast<size_t>(count));
        for (int i = 1; i <= count; ++i) positions[size_t(i - 1)] = symbols::RecordPosition(std::as_const(tables).Station(i));
        keys.CoverStations(std::span<map::GeoPoint const>(positions.data(), size_t(count)));
    };
    commands.more_labels = [&keys] { keys.MoreLabels(); };
    commands.fewer_labels = [&keys] { keys.FewerLabels(); };
    commands.display_map = [&keys] { keys.DisplayMap(); };
    commands.marked_objects = [&keys](char key) { keys.MarkedObjects(key); };
    commands.refresh_map = [&subsystem] { map::ChooseMap(subsystem.maps, subsystem); };
    commands.map_stale = [&subsystem] { subsystem.drawing.MarkStale(); };
    // HELPs S: the symbol chart is a help page; drawn on page 0 so the map kept on
    // page 1 comes back with Space, and under its own name so that heard stations are
    // not drawn over it.
    commands.symbol_screen = [&station, &subsystem] {
        if (station.run.page_switching)
            station.machine.screen.SetPages(0, 0);
        else
            subsystem.drawing.MarkStale();
        station.run.screen_name = "HELP";
        station.run.page_shown = true;
        symbols::SymbolScreen({station.machine.screen, subsystem.projection.Vf(), false, false, &station.trace});
    };
    commands.map_menu = [&station, &subsystem] {
        map::MapCommand(station.console.MenuKey(map::MapMenuText), subsystem.maps, station.settings.map_list_name, subsystem);
    };
    hooks.cursor_handler = [&subsystem](platform::MouseState const& mouse) { return subsystem.MouseStep(mouse); };
}

}  // namespace vorn
