/*
 * Connects the object and position dialogues, the symbol filter and the DF step of the entry to
 * the keys, the map and the lists. The dialogue asks for what it needs through its hooks: the
 * cursor, the symbol menus, the transmit schedule and the display of a stored station. The filter
 * lives in the map subsystem, where both the map and the positions list read it. The hooks keep
 * references to the subsystems, so these must outlive the station's commands.
 */
#include "wire_entry.h"

#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/cursor/cursor.h"
#include "station/df/entry.h"
#include "station/symbols/draw_symbol.h"
#include "station/symbols/symbol_set.h"
#include "station/transmit/wiring.h"
#include "wire_cursor.h"
#include "wire_decode.h"
#include "wire_df.h"
#include "wire_lists.h"
#include "wire_map.h"
#include "wire_navigation.h"

namespace vorn {

namespace {

namespace symbols = station::symbols;

// A menu of the symbol tree: its prompt on the prompt line, one key within 20 s.
std::string ask_key(station::core::Console& console, std::string_view prompt) {
    console.PromptBox();
    // Cutting the prompt to 78 characters from column 2 ends it at column 79, inside the 80-column
    // row.
    console.Print(console.PromptRow(), 2, prompt.substr(0, 78));
    std::string const key = console.WaitKey(station::core::Console::MenuTimeout_s);
    console.ClearRow(console.PromptRow());
    // Enter alone comes back as an empty answer, and other keys in capitals, so the menus need not
    // tell the two cases of a letter apart.
    return key == "\r" ? std::string() : common::Upper(key);
}

}  // namespace

EntrySubsystem::EntrySubsystem(station::core::Station& station, DecodeSubsystem& data)
    : entry(station.console, station.settings, station.run, data.tables) {}

void ConnectEntry(station::core::Station& station, station::core::Commands& commands, MapSubsystem& map,
                  ListSubsystem& lists, station::transmit::TransmitSubsystem& transmit, CursorSubsystem& cursor,
                  EntrySubsystem& subsystem) {
    station::entry::Entry& entry = subsystem.entry;
    station::table::Tables& tables = map.Data().tables;
    station::core::Console& console = station.console;

    // ---- what the dialogue needs
    entry.hooks.cursor_position = [&map] { return station::cursor::CursorPositionText(map.view.cursor); };
    // The area is described by two points, the centre of the view first and the cursor second.
    entry.hooks.area_corners = [&map] {
        return station::entry::EntryHooks::AreaCorners{map.view.centre_lat_deg, map.view.centre_lon_deg,
                                                        map.view.cursor.lat_deg, map.view.cursor.lon_deg};
    };
    entry.hooks.choose_symbol = [&console] {
        return symbols::OBJECTs([&console](std::string_view prompt) { return ask_key(console, prompt); });
    };
    entry.hooks.schedule = [&transmit](int index) { transmit.transmitter.ObjectEdited(index); };
    entry.hooks.other_move = [&map] { return map.Data().decode.other_move; };
    // The stored station on the map again, with the cursor on it.
    entry.hooks.show_station = [&map, &tables, &commands](int index) {
        // The cursor moves whether or not the map is on the screen. A station can be drawn
        // directly only on a shown map; otherwise the map_stale command is performed.
        map.view.cursor = symbols::RecordPosition(tables.Station(index));
        if (map.MapShown())
            map.painter.DrawStored(tables, index);
        else
            station::core::Perform(commands.map_stale);
    };

    // ---- keys
    commands.add_object = [&entry] { entry.AddObject(); };
    commands.own_position = [&entry] { entry.OwnPosition(); };
    commands.object_at_own_position = [&entry](char mark) { entry.ObjectAtOwnPosition(mark); };
    // The hooked index is read when the key is pressed, so the command follows whichever station
    // is hooked then.
    commands.move_hooked = [&entry, &station] { entry.MoveToCursor(station.run.hooked_index); };
    // The P-List's Edit: the dialogue without position; the list stores and schedules.
    cursor.commands.hooks.edit_record = [&entry](station::StationRecord& record) {
        // An entry that gives no record leaves the caller's record untouched and returns false, so
        // the caller can tell that nothing was edited.
        std::optional<station::StationRecord> const done = entry.ReportEntry(record);
        if (done) record = *done;
        return done.has_value();
    };

    // ---- SHOW JUST: the map's filter, its notice, the POSITS list's symbol group
    commands.just_menu = [&station, &console, &map, &lists] {
        // The menus change a working copy. It is written back before the list or the map is shown
        // again, because both take their choice of stations from the map's filter.
        symbols::ShowJustFilter f{map.filter.show_all, map.filter.filter};
        symbols::ShowJust([&console](std::string_view prompt) { return ask_key(console, prompt); }, f,
                          station.settings.fading);
        map.filter.show_all = f.show_all;
        map.filter.filter = f.filter;
        // The display key changes only when a filter is in force; choosing to show everything
        // leaves it alone.
        if (!f.show_all) map.filter.display_key = 'J';
        if (f.show_all) console.BoxCells(console.PromptRow(), console.PromptRow(), 1, 80, platform::Yellow);
        if (station.run.screen_name == station::lists::Positions ||
            station.run.screen_name == station::lists::PositionsJust)
            lists.screens.ShowPositionsJust();
        else
            station::map::ChooseMap(map.maps, map);
    };
    lists.screens.hooks.in_symbol_group = [&map](char symbol) {
        // The tests run from the widest to the narrowest: with no filter, or with DoL, a symbol
        // passes without the class test.
        return map.filter.show_all || map.filter.filter == "DoL" || symbols::PassesClassTest(symbol, map.filter.filter);
    };
    map.drawing.hooks.filter_notice = [&station, &console, &map] {
        if (map.filter.show_all || map.filter.filter.empty()) return;
        console.TopNote(symbols::ShowJustNotice(map.filter.filter), platform::Yellow);
        // A filter of one character is itself a symbol and is drawn with the notice; a longer one
        // has only the text.
        if (map.filter.filter.size() == 1) {
            symbols::SymbolCanvas const canvas{station.machine.screen, map.projection.Vf(), false, false, &station.trace};
            symbols::DrawSymbol(canvas, map.filter.filter[0], 0, 0, {symbols::NoticeSymbolX, symbols::NoticeSymbolY},
                                platform::White);
        }
    };
}

void ConnectEntryDf(station::core::Station& station, NavigationSubsystem& navigation,
                    station::transmit::TransmitSubsystem& transmit, DfSubsystem& df, EntrySubsystem& subsystem) {
    station::table::Tables& tables = transmit.tables;
    subsystem.entry.hooks.df_entry = [&station, &tables, &navigation, &transmit, &df](station::StationRecord& r) {
        // The hand bearing and the signal-strength questions write the own record; the
        // working copy stands in for it while they run, so nothing is kept unless the
        // entry is confirmed (which also makes the report due).
        station::StationRecord& slot = tables.Station(0);
        // This must be settled before the slot is overwritten below: once the working copy is in
        // entry 0, the two names would match for any station.
        bool const own = r.Get({1, 10}) == slot.Get({1, 10});
        station::StationRecord const kept = slot;
        float const beam_time_s = df.beam_time_s;
        // Unlike the bearing command's hooks, these leave report_now empty, so the questions alone
        // do not announce a change that may yet be abandoned.
        station::df::EntryHooks hooks;
        hooks.signal_dialogue = [&transmit] {
            transmit.transmitter.PowerHeightGain(station::transmit::SignalField::Dfs);
        };
        slot = r;
        station::df::HandEntry(station, tables, navigation.nmea.own_course_deg, df.beam_time_s, hooks);
        r = slot;
        // The answers are copied out to the working record first, and then the real own record
        // goes back into entry 0. The other way round the answers would be lost.
        slot = kept;
        // Only the own bearing expires: another station's would cancel the own comment.
        if (!own) df.beam_time_s = beam_time_s;
    };
}

}  // namespace vorn
