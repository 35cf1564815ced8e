#include "wire_cursor.h"

#include <string>

#include "station/core/commands.h"
#include "station/core/keys.h"
#include "station/core/station.h"
#include "wire_decode.h"
#include "wire_map.h"

namespace vorn {

namespace map = station::map;

CursorParts::CursorParts(station::core::Station& station, MapParts& map)
    : cursor(station.machine.screen, station.cursor_image, map.view, map.projection, station.settings, station.run) {
    cursor.now = [&station] { return station.Now(); };
    cursor.trace_tag = &station.trace.trace_tag;
}

void ConnectCursor(station::core::Station& station, station::core::Commands& commands, MapParts& map,
                   CursorParts& parts) {
    station::cursor::MapCursor& cursor = parts.cursor;
    station::RunState& run = station.run;

    // Every redraw puts the cursor on the view centre and draws it with its read-out.
    map.drawing.hooks.plot_cursor = [&cursor] { cursor.PlotCur(); };

    // ---- keys; the cursor is moved over the list screens too, whose rows it picks
    commands.arrow = [&cursor](int scan_code) { cursor.Arrow(scan_code); };
    commands.move_cursor = [&cursor](char key) { cursor.Shifted(key); };
    commands.cursor_to_centre = [&cursor] { cursor.ToCentre(); };
    commands.cursor_shown = [&run] {
        return !run.text_screen && (run.screen_name == "MAP" || station::core::IsListScreen(run.screen_name));
    };
    commands.redraw_cursor = [&cursor] { cursor.IdleRedraw(); };
    commands.toggle_onscreen_help = [&map, &cursor] {
        if (map.MapShown()) cursor.ShowHelp();
    };
    // Any key but Up, Down and F1 closes the on-screen help.
    Then(commands.clear_scroll_mark, [&cursor] { cursor.CloseHelp(); });

    // ---- the mouse: the map's own handling (zoom bar, pointer), then the cursor. A
    // left click away from the zoom bar hooks the station under the pointer (the
    // click becomes Enter); after a zoom pick the pointer goes back to the centre,
    // where the redraw put the cursor.
    station.hooks.cursor_handler = [&station, &map, &cursor, last_buttons = 0](
                                       platform::MouseState const& mouse) mutable -> std::string {
        int const pressed = mouse.buttons & ~last_buttons;
        last_buttons = mouse.buttons;
        bool const bar_open = map.keys.ZoomBarOpen();
        map::GeoPoint const before = map.view.cursor;
        std::string answer = map.MouseStep(mouse);
        if (!map.MapShown()) return answer;
        if ((pressed & 1) && bar_open) return "c";
        if (pressed & 1) {
            map.keys.PointerMoved(mouse.x, mouse.y);
            station.scratch_key.assign(1, '\r');
        }
        if (!(map.view.cursor == before)) cursor.PlotCur();
        return answer;
    };
}

}  // namespace vorn
