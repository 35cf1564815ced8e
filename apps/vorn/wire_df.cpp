/*
 * Joins bearings to the station table and the map. The device reader, the bearings typed by hand
 * and the fade points work on the table, and the map draws symbols, crossings and plots from it.
 * The typed bearing and its hourly expiry share one beam time, and the omnidirectional plot keeps
 * one mode across redraws. Several hooks are wrapped so that their earlier content runs first; a
 * part that assigns such a hook outright has to be connected before this one, or it drops the
 * steps added here.
 */
#include "wire_df.h"

#include <memory>

#include "platform/screen.h"
#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/df/entry.h"
#include "station/df/omni_plot.h"
#include "station/transmit/wiring.h"
#include "wire_plots.h"

namespace vorn {

namespace core = station::core;
namespace df = station::df;

DfSubsystem::DfSubsystem(core::Station& station, DecodeSubsystem& data, NavigationSubsystem& navigation)
    : reader(station.settings, data.tables, navigation.nmea.own_course_deg) {}

namespace {

constexpr uint8_t FixColour = 13;
constexpr int FixRadius = 6;

}  // namespace

void ConnectDf(core::Station& station, core::Commands& commands, DecodeSubsystem& data, NavigationSubsystem& navigation,
               MapSubsystem& map, station::transmit::TransmitSubsystem& transmit, DfSubsystem& subsystem) {
    station::table::Tables& tables = data.tables;
    // The hand entry changes entry 0 in place, so the entry goes through the store step
    // afterwards, which runs the table's store hooks. The hook is looked up at each call and may
    // be filled after this function has run.
    auto store_own = [&station, &tables] {
        if (station.hooks.receive.station_display_update)
            station.hooks.receive.station_display_update(0, tables.Station(0));
    };

    df::ReaderHooks& h = subsystem.reader.hooks;
    h.beep = [&station](int signal) { station.console.Beep(signal); };
    h.prompt_note = [&station](std::string_view text) {
        station.console.PromptBox();
        station.console.Print(station.console.PromptRow(), 2, text);
    };
    h.top_note = [&station](std::string_view text, uint8_t colour) { station.console.TopNote(text, colour); };
    h.pause = [&station](double seconds) { station.console.Sleep(seconds); };
    // Setting the next position time to now makes the own report due at once instead of at its
    // scheduled time.
    h.report_due = [&station, &tables] { tables.own_schedule.next_position_s = station.Now(); };
    if (!station.hooks.read_df)
        station.hooks.read_df = [&subsystem](platform::SerialPort& port, int mode, float since_s) {
            subsystem.reader.Read(port, mode, since_s);
        };

    // The bearing command keeps a copy of this local, but the copy still refers to the transmit
    // subsystem, which must outlive the commands.
    df::EntryHooks entry;
    entry.signal_dialogue = [&transmit] {
        transmit.transmitter.PowerHeightGain(station::transmit::SignalField::Dfs);
    };
    entry.report_now = [&transmit] { transmit.transmitter.OwnStationEdited(); };
    commands.df_bearing = [&station, &tables, &navigation, &subsystem, entry, store_own] {
        df::HandEntry(station, tables, navigation.nmea.own_course_deg, subsystem.beam_time_s, entry);
        store_own();
    };
    // INPUTS H (the vehicle heading the bearings refer to) is wired with tracking.
    // F5: a fade point at the cursor, a live own object stored and drawn like any record.
    commands.fade_point = [&station, &tables, &subsystem] {
        std::string const answer = station.console.AskLine(df::NewPassQuestion);
        station::StationRecord const r =
            df::FadePointRecord(subsystem.fade, !answer.empty() && answer[0] == 'Y', tables.Station(0).Get({1, 10}),
                                tables.clock_texts, station.run.cursor_position);
        std::string_view const name = r.Get({1, 10});
        // A known name is overwritten and a new one gets an entry. An index below 1 is refused
        // because entry 0 is the own station, and a record the table does not accept is not passed
        // on for display.
        int i = tables.FindStation(name);
        if (i < 1) i = tables.AddStation(name);
        if (i < 1 || !tables.StoreRecord(i, r)) return;
        if (station.hooks.receive.station_display_update) station.hooks.receive.station_display_update(i, r);
    };
    Then(station.hooks.hourly_tick, [&station, &tables, &subsystem] { df::BeamExpiry(tables, subsystem.beam_time_s, station.Now()); });

    // The own DF symbol points along the vehicle heading; where bearings cross, a ring.
    map.painter.read_switches = [first = std::move(map.painter.read_switches),
                                 &navigation](station::symbols::UnitSwitches& sw) {
        // The earlier reader runs first, so the bearing set below is the one that stands.
        if (first) first(sw);
        sw.own_df_bearing_deg = static_cast<float>(navigation.nmea.own_course_deg);
    };
    // Pixels are cut to whole numbers: a fix placed at 100.7, 50.2 gets its ring round 100, 50 and
    // a cross reaching from 97 to 103 and from 47 to 53.
    auto draw_fixes = [&station, &tables, &map] {
        for (station::map::GeoPoint const& fix : df::Fixes(tables)) {
            station::map::ScreenPoint const p = map.projection.Place(fix);
            platform::Point const at{static_cast<int>(p.x), static_cast<int>(p.y)};
            station.machine.screen.Circle(at, FixRadius, FixColour);
            station.machine.screen.Line({at.x - 3, at.y}, {at.x + 3, at.y}, FixColour);
            station.machine.screen.Line({at.x, at.y - 3}, {at.x, at.y + 3}, FixColour);
        }
    };
    Then(map.drawing.hooks.draw_stations, draw_fixes);
    // A new bearing between redraws: its crossings at once, as its line is drawn.
    Then(tables.hooks.station_stored, [&tables, &map, draw_fixes](int index) {
        // Records without a bearing add no crossing, so they are passed over. With one, all the
        // fixes are drawn again, not just the new ones.
        if (map.MapShown() && df::BearingOf(tables.Station(index))) draw_fixes();
    });
}

// The mode sits behind a shared pointer because the drawing step is copied into two hooks that
// outlive this call; a key pressed in one must be seen by the redraw in the other.
void ConnectFadingPlot(core::Station& station, DecodeSubsystem& data, MapSubsystem& map, PlotSubsystem& plots) {
    // The DF plot of omnidirectional reports: its mode (D, H, N; 0 off) stays in force
    // for every redraw until P or Space turns it off.
    auto omni_mode = std::make_shared<char>(0);
    auto draw_omni = [omni_mode, &data, &map, &plots] {
        if (*omni_mode == 0 || !map.MapShown()) return;
        station::plots::Plots& p = plots.plots;
        // The probability mode has to be set before the units are drawn, and DfsCircles is set
        // once the plot has gone through the table.
        p.range_circle_mode = station::plots::ProbabilityPlot;
        df::OmniDfPlot(data.tables, *omni_mode, [&data, &map](int index, int strength) {
            station::table::Tables const& tables = data.tables;
            map.painter.DrwUnit(index, station::symbols::Erase::No, tables.Station(index), tables.Marked(index),
                                map.painter.switches.filter, strength, station::symbols::Pass::Redraw);
        });
        p.range_circle_mode = station::plots::DfsCircles;
    };
    Then(map.drawing.hooks.df_plot, draw_omni);
    auto& hook = plots.plots.hooks.df_plot;
    // D, H and N store the mode before asking for the redraw, since the drawing step returns at
    // once while the mode is 0. Key 0 clears the mode and still reaches the earlier hook; F draws
    // the fading plot and leaves the mode as it was.
    hook = [first = std::move(hook), &station, &data, &map, &plots, omni_mode, draw_omni](char key) {
        if (key == 'D' || key == 'H' || key == 'N') {
            *omni_mode = key;
            // Drawn over the present picture by the redraw without map lines.
            if (plots.plots.hooks.redraw_without_lines) plots.plots.hooks.redraw_without_lines();
            else draw_omni();
            return;
        }
        if (key == 0) *omni_mode = 0;
        if (key != 'F') {
            if (first) first(key);
            return;
        }
        df::FadingDfPlot(
            station.machine.screen, data.tables,
            [&map](station::map::GeoPoint g) { return map.projection.Place(g); }, map.view.centre_lat_deg);
    };
}

}  // namespace vorn
