#include "wire_cursor.h"

#include <string>

#include "station/core/commands.h"
#include "station/core/keys.h"
#include "station/core/station.h"
#include "wire_decode.h"
#include "wire_lists.h"
#include "wire_map.h"

namespace vorn {

namespace map = station::map;

CursorSubsystem::CursorSubsystem(station::core::Station& station, MapSubsystem& map, DecodeSubsystem& data, ListSubsystem& lists)
    : cursor(station.machine.screen, station.cursor_image, map.view, map.projection, station.settings, station.run),
      hooking(cursor, station.machine.screen, data.tables, map.view, station.run),
      commands(cursor, hooking, station.machine.screen, data.tables, lists.screens, map.view, station.settings,
               station.run) {
    cursor.now = [&station] { return station.Now(); };
    cursor.trace_tag = &station.trace.trace_tag;
}

void ConnectCursor(station::core::Station& station, station::core::Commands& commands, MapSubsystem& map,
                   ListSubsystem& lists, CursorSubsystem& subsystem) {
    station::cursor::MapCursor& cursor = subsystem.cursor;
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

    // ---- hooking and the hooked station
    station::cursor::Hooking& hooking = subsystem.hooking;
    station::cursor::HookedCommands& hooked = subsystem.commands;
    station::table::Tables& tables = map.Data().tables;
    map.drawing.hooks.show_hooked = [&hooking] { hooking.ShowCurrent(); };
    Then(tables.hooks.station_deleted, [&hooking](int index) { hooking.EntryDeleted(index); });
    Then(tables.hooks.stations_swapped, [&hooking](int a, int b) { hooking.EntriesSwapped(a, b); });
    commands.hook_step = [&map, &hooking](char key) {
        if (map.MapShown()) hooking.Step(key);
    };
    commands.hook_nearest = [&hooking] { hooking.HookAtCursor(); };
    commands.hooked_commands = [&hooked] { hooked.PListCommands(); };
    commands.list_hooked_commands = [&hooked] { hooked.LListCommands(); };
    commands.goto_track = [&hooked] { hooked.GotoTrack(); };
    commands.delete_hooked = [&hooked] { hooked.DeleteHooked(); };
    commands.kill_hooked = [&hooked] { hooked.KillHooked(); };
    commands.find_station = [&hooked] { hooked.Find(); };
    // A with a station hooked: that station's beacons.
    commands.all_beacons = [&hooked, all = commands.all_beacons] {
        if (!hooked.AllBeaconsOfHooked() && all) all();
    };
    station::cursor::CommandHooks& h = hooked.hooks;
    h.menu_key = [&station](std::string_view menu) { return station.console.MenuKey(menu); };
    h.ask_line = [&station](std::string_view question) { return station.console.AskLine(question); };
    h.beep = [&station](int signal) { station.console.Beep(signal); };
    h.choose_map = [&map] { map::ChooseMap(map.maps, map); };
    h.now = [&station] { return station.Now(); };
    h.map_shown = [&map] { return map.MapShown(); };
    // The station alarm: its sound and the map centred on the station once.
    Then(station.hooks.station_alarm, [&hooked] { hooked.AlarmStep(); });
    hooking.clear_alarm = [&hooked, &tables](int index) {
        if (index == tables.alarm_station) hooked.ClearAlarm();
    };
    // An own object is killed, not deleted: the table says so through the console.
    if (!tables.hooks.delete_refused)
        tables.hooks.delete_refused = [&station](std::string_view message) {
            station.console.LineNote(message, platform::Yellow);
            station.console.Beep(1);
            station.console.Sleep(3);
        };
    // Home on a list takes the entry of the cursor's row.
    lists.screens.hooks.cursor_row = [&hooked] { return hooked.CursorRow(); };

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
        switch (station::cursor::MouseAction(pressed, bar_open, !(map.view.cursor == before))) {
        case station::cursor::PointerAction::BackToCentre: return "c";
        case station::cursor::PointerAction::Hook:
            map.keys.PointerMoved(mouse.x, mouse.y);
            cursor.PlotCur();
            station.scratch_key.assign(1, '\r');
            break;
        case station::cursor::PointerAction::Redraw: cursor.PlotCur(); break;
        case station::cursor::PointerAction::Nothing: break;
        }
        return answer;
    };
}

}  // namespace vorn
