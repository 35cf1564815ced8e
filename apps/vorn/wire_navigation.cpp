/*
 * Joins the NMEA parser and the device polling to the running station by filling their callbacks
 * and those of the station and of decoding. Text comes in either through decoding's NMEA hook or
 * through the polling passes of the main loop, and results go back through the received record,
 * the table's station index and the display-update hook. Both ways in first make the two copies of
 * the pending fix agree. The map's part adds further callbacks to the same parser and needs a
 * built map. The callbacks keep references to the station, the tables and the subsystems, so these
 * must outlive them.
 */
#include "wire_navigation.h"

#include <cstdlib>

#include "common/numbers.h"
#include "platform/screen.h"
#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/navigation/arnav.h"
#include "station/navigation/gps_options.h"
#include "station/symbols/drw_unit.h"

namespace vorn {

namespace core = station::core;
namespace nav = station::navigation;

// The struct declares nmea before polling, so the parser is already built when polling is given
// it; swapping the two members would hand over an unbuilt one.
NavigationSubsystem::NavigationSubsystem(core::Station& station, DecodeSubsystem& data)
    : nmea(station.settings, data.tables, station.pending, station.timers.device_poll_s, station.machine.clock,
           &station.machine.home),
      polling(station.settings, data.tables, nmea, station.tnc, station.device, station.timers.device_poll_s,
              station.machine.clock) {}

namespace {

// The pending fix is the core's (its hold and carry-out) and the table's (its index
// follows moved entries, and decoding looks at it): both say the same before a line.
void sync_pending(core::Station& station, station::table::Tables& tables) {
    // A zero time means that no fix is held, so the table's index is cleared to -1. Otherwise the
    // table's index wins, because it follows moved entries: if the fix was held for entry 12 and
    // the table has since moved it to 11, the core's copy becomes 11.
    if (station.pending.time_s == 0)
        tables.pending_update_station = -1;
    else
        station.pending.station_index = tables.pending_update_station;
}

// A text from column 1 of a row, underlined in the cells' last pixel row, which the
// font leaves blank.
void print_underlined(core::Station& station, int row, std::string_view text, uint8_t line_colour) {
    station.console.Print(row, 1, text);
    platform::Screen& screen = station.console.Screen();
    // Rows count from 1, so row times cell height is the first pixel row below the cell, and one
    // less is its last. With cells 14 high, row 21 gives 293. Cells are 8 wide, so 10 characters
    // are underlined from x 0 to 79.
    int const y = row * screen.CellHeight() - 1;
    screen.Line({0, y}, {8 * static_cast<int>(text.size()) - 1, y}, line_colour);
}

}  // namespace

void ConnectNavigation(core::Station& station, core::Commands& commands, DecodeSubsystem& data, NavigationSubsystem& subsystem) {
    station::table::Tables& tables = data.tables;
    // The hook is looked up at each call, not copied here, so a display update filled in after
    // this wiring is still reached, and an empty one is passed over.
    auto store = [&station](int index, station::StationRecord const& record) {
        if (station.hooks.receive.station_display_update) station.hooks.receive.station_display_update(index, record);
    };
    auto corner = [&station](std::string_view text, uint8_t colour) { station.console.CornerNote(text, colour); };

    nav::NmeaHooks& n = subsystem.nmea.hooks;
    n.corner_note = corner;
    n.top_note = [&station](std::string_view text, uint8_t colour) { station.console.TopNote(text, colour); };
    n.beep = [&station](int signal) { station.console.Beep(signal); };
    n.set_trace = [&station](std::string_view procedure) { station.trace.procedure = procedure; };
    n.wait = [&station](double seconds) { station.console.Sleep(seconds); };
    n.store = store;
    // A LORAN fix names its source in the tag shown with the packet, as ARNAV data does.
    n.navigation_source = [&data](std::string_view source) { data.decode.trace_tag.assign(source); };
    n.gga_line = [&station](std::string_view text) {
        print_underlined(station, station.console.BottomRow() - 2, text, platform::White);
    };
    // Closes the circle between the two: polling got the parser when it was built, and the parser
    // reaches polling through this callback.
    n.complete_on_shared_port = [&subsystem](std::string_view type) { subsystem.polling.CompleteFix(type); };

    nav::PollingHooks& p = subsystem.polling.hooks;
    p.corner_note = corner;
    p.store = store;
    p.carry_out_pending = [&station] {
        station::tnc::CarryOutPending(station.pending, station.book, station.hooks.receive);
    };
    // The readers come with their own subsystems, which fill the core's hooks.
    p.read_weather = [&station](platform::SerialPort& port) {
        if (station.hooks.read_weather) station.hooks.read_weather(port);
    };
    p.read_df = [&station](platform::SerialPort& port, int mode, float since_s) {
        if (station.hooks.read_df) station.hooks.read_df(port, mode, since_s);
    };
    p.after_weather = [&station] {
        if (station.hooks.after_weather) station.hooks.after_weather();
    };
    p.housekeeping = [&station] { station.HousekeepingPass(); };
    p.time_is_up = [&station] { return station.console.TimeIsUp(); };

    Then(station.hooks.navigation_device, [&station, &tables, &subsystem] {
        sync_pending(station, tables);
        subsystem.polling.NavigationPass();
    });
    Then(station.hooks.weather_df_device, [&subsystem] { subsystem.polling.WeatherDfPass(); });

    station::decode::Hooks& d = data.decode.hooks;
    d.nmea = [&station, &tables, &subsystem](std::string_view line, int start, std::string_view call,
                                         station::decode::NmeaSource, station::decode::Received& out) {
        sync_pending(station, tables);
        nav::NmeaOutcome const r = subsystem.nmea.Parse(line, start, call, out.record);
        // A negative index means the line gave no station, and both indexes then keep their
        // values. The flags below are only raised, never cleared, so what decoding had already set
        // in out survives a line that adds nothing.
        if (r.index >= 0) out.station_index = tables.station_index = r.index;
        out.new_station = out.new_station || r.new_station;
        if (r.commit_now) out.position_updated = true;
        if (r.course_patched) out.flush_pending = true;
    };
    // DGPS corrections heard on the air go to a receiver on its own port.
    d.dgps_relay = [&station](std::string_view info) {
        // The station may run without a device port, so the pointer is tested as well as the GPS
        // setting; without either the corrections are dropped.
        if (station::IsOn(station.settings.gps) && station.device) station.device->Write(info);
    };
    // An ARNAV block: its further records come from the TNC channel.
    d.arnav = [&station, &tables](std::string& line, int start, station::decode::Received& out) {
        station::tnc::TncChannel& tnc = station.tnc;
        nav::ArnavChannel channel;
        channel.waiting = [&tnc] { return tnc.Waiting(); };
        channel.line = [&tnc] { return tnc.GetTncLine(); };
        // The argument is not used: the call flushes the TNC and hands back an empty text, so
        // further records reach the parser through the line callback alone.
        channel.read = [&tnc](int) {
            tnc.FlushTnc();
            return std::string();
        };
        channel.pause = [&tnc](double seconds) { tnc.Pause(seconds); };
        channel.corner_note = [&station](std::string_view text, uint8_t colour) {
            station.console.CornerNote(text, colour);
        };
        nav::ArnavParse(line, start, out.remainder, tables.clock_texts.report_stamp,
                        tables.Station(0).At(station::station_field::SymbolCode.col), channel);
    };
    // Filled only if nothing set it before, so an earlier handler stays in force. With no TNC port
    // the answer is true, and Dtr is not asked of a null port.
    if (!d.tnc_dtr)
        d.tnc_dtr = [&station] { return !station.tnc.Port() || station.tnc.Port()->Dtr(); };

    commands.gps_options = [&station, &subsystem] { nav::GpsOptionsMenu(station, subsystem.nmea); };
}

void ConnectNavigationMap(core::Station& station, MapSubsystem& map, NavigationSubsystem& subsystem) {
    nav::NmeaHooks& n = subsystem.nmea.hooks;
    platform::Screen& screen = station.machine.screen;
    n.centre_lat_deg = [&map] { return map.view.centre_lat_deg; };
    n.pdc_warning = [&station](std::string_view text) {
        // A text page keeps its row 21 free of the warning; unlike the read-out below, this does
        // not ask whether the map is the screen showing.
        if (!station.run.text_screen) print_underlined(station, 21, text, platform::Yellow);
    };
    n.pdc_readout = [&map, &screen](int lat_units, int lon_units) {
        if (!map.MapShown()) return;
        constexpr int Col = 17;
        screen.Print(1, Col, nav::PdcMark);
        // One axis beyond the limit is enough to print both numbers; a value exactly at the limit
        // still counts as agreement. The signs are turned round, so an offset of 12 is shown as
        // -12.
        if (std::abs(lat_units) > nav::PdcShownUnits || std::abs(lon_units) > nav::PdcShownUnits) {
            // The correction the fixes get, as the operator would apply it.
            screen.Print(2, Col, common::PrintForm(-lat_units), platform::Yellow);
            screen.Print(3, Col, common::PrintForm(-lon_units), platform::Yellow);
            return;
        }
        // A dot in the blank after the mark: the receiver agrees with the reference.
        int const h = screen.CellHeight();
        // The dot sits in column 20, which covers x 152 to 159: 8 * 20 - 4 gives 156, and the box
        // runs from 154 to 157. The height follows the cell, so a cell of 14 puts it at rows 5 to
        // 8.
        platform::Point const centre{8 * (Col + 3) - 4, h / 2};
        screen.FilledBox({centre.x - 2, centre.y - 2}, {centre.x + 1, centre.y + 1}, platform::LightGreen);
    };
    n.uncorrected_mark = [&map, &screen](std::string_view position) {
        if (!map.MapShown()) return;
        // A scratch record carries just the position text, so the mark goes through the same
        // conversion and projection as a station's record would.
        station::StationRecord r;
        r.Put(station::station_field::Position, position);
        station::map::ScreenPoint const p = map.projection.Place(station::symbols::RecordPosition(r));
        screen.Circle({static_cast<int>(p.x), static_cast<int>(p.y)}, 2, platform::Red);
    };
}

}  // namespace vorn
