/*
 * Adds the plots, the following of a tracked station, the vehicle heading, the street-map output
 * and the top rows to a map that is already wired. ConnectPlots wraps the painter's switches and
 * the plain-map command, so it has to run after ConnectMap, whose plain assignments would
 * otherwise replace its wrappers. In ConnectTracking a stored record is the main trigger: it can
 * move the view, send the position out on the device port and write the position file. The status
 * refresh draws its rows from the settings, the tables and the parser's state.
 */
#include "wire_plots.h"

#include <filesystem>
#include <string>

#include "common/clock_idioms.h"
#include "platform/files.h"
#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/df/df.h"
#include "station/df/entry.h"
#include "station/navigation/gps_options.h"
#include "station/tracking/tracking.h"
#include "wire_decode.h"
#include "wire_map.h"
#include "wire_navigation.h"

namespace vorn {

namespace map = station::map;
namespace tracking = station::tracking;

PlotSubsystem::PlotSubsystem(station::core::Station& station, MapSubsystem& map)
    : plots(station.machine.screen, map.view, map.projection, station.settings, station.machine.home) {}

void ConnectPlots(station::core::Station& station, station::core::Commands& commands, MapSubsystem& map,
                  PlotSubsystem& subsystem) {
    station::plots::Plots& plots = subsystem.plots;
    station::plots::PlotHooks& h = plots.hooks;
    h.redraw_without_lines = [&map] {
        // The line mode is set before the redraw so that the redraw already runs without lines; it
        // is not put back here.
        map.draw.line_mode = map::LineMode::NoLines;
        map.keys.Redraw();
    };
    h.map_text = [&map](map::ScreenPoint at, std::string_view text, int row_offset) {
        map.drawing.MapText(at, text, row_offset);
    };
    h.map_shown = [&map] { return map.MapShown(); };
    map.plots_menu = [&station, &plots] {
        std::string const answer = station.console.MenuKey(station::plots::PlotsPrompt);
        // An empty answer is passed on as a zero character, since there is no first character to
        // take.
        plots.Menu(answer.empty() ? '\0' : answer[0]);
    };
    map.painter.range_circles = [&plots](station::symbols::RangeCircleEntry const& entry) {
        return plots.RangeCircle(entry);
    };
    // The handler in place is copied into the capture before the assignment replaces it; a
    // reference to it would make the new handler call itself without end. The map's switches are
    // filled first and the circle mode is added after them.
    map.painter.read_switches = [&plots, read = map.painter.read_switches](station::symbols::UnitSwitches& sw) {
        if (read) read(sw);
        sw.range_circle_mode = plots.range_circle_mode;
    };
    // Space: the plain map, without the circles.
    commands.display_map = [&plots, plain = commands.display_map] {
        // The circles are reset before the earlier command runs, so that the map it shows comes up
        // without them.
        plots.Reset();
        if (plain) plain();
    };
}

void ConnectTracking(station::core::Station& station, station::core::Commands& commands, MapSubsystem& map,
                     NavigationSubsystem& navigation) {
    station::table::Tables& tables = map.Data().tables;
    station::Settings& settings = station.settings;

    // ---- the map follows the tracked station
    // The DeLorme street-map program on the second channel hears where it is.
    auto send_delorme = [&station, &settings](station::StationRecord const& record) {
        if (!station::IsOn(settings.delorme_output) || !station.device) return;
        std::string const time = tracking::DelormeTime(station.machine.clock.TimeText(), settings.time_zone_h);
        station.device->Write(tracking::DelormeGga(record, time));
        std::string const vtg = tracking::DelormeVtg(record);
        // Without a course and speed sentence only the position goes out. Otherwise the two are
        // sent 0.2 seconds apart, and the caller waits for that time.
        if (vtg.empty()) return;
        station.console.Sleep(0.2);
        station.device->Write(vtg);
    };
    // Enter: the street-map program is told where the station just hooked is.
    commands.update_current_station = [&station, &tables, send_delorme] {
        int const i = station.run.hooked_index;
        // Entry 0 is the station's own and the others run from 1 to station_count, so the count
        // itself is still a valid index.
        if (i < 0 || i > tables.station_count) return;
        map::GeoPoint const p = station::symbols::RecordPosition(tables.Station(i));
        // Exactly 0, 0 stands for a record without a position, and nothing is sent for it.
        if (p.lat_deg == 0 && p.lon_deg == 0) return;
        send_delorme(tables.Station(i));
    };
    Then(tables.hooks.station_stored, [&map, &tables, send_delorme](int index) {
        // The tracked station is negative when none is followed, so a negative index has to be
        // turned away first or it could match that.
        if (index < 0 || index != tables.tracked_station) return;
        map::GeoPoint const p = station::symbols::RecordPosition(tables.Station(index));
        if (p.lat_deg == 0 && p.lon_deg == 0) return;
        // The view is moved before anything is sent, but the position goes out whether or not it
        // moved. Only a moved view needs a new map: chosen at once if the map is showing,
        // otherwise left marked as stale for later.
        bool const moved = tracking::Follow(map.view, p);
        send_delorme(tables.Station(index));
        if (!moved) return;
        if (map.MapShown())
            map::ChooseMap(map.maps, map);
        else
            map.drawing.MarkStale();
    });

    // ---- INPUTS H: the vehicle heading, true, magnetic or relative
    // The conversion is the one the hand DF bearing uses.
    commands.vehicle_heading = [&station, &settings, &tables, &navigation](std::string const& answer) {
        bool missing = false;
        std::string const heading = station::df::HeadingConversion(answer, navigation.nmea.own_course_deg,
                                                                   settings.magnetic_variation_deg, missing);
        // With no usable heading the operator gets a beep and a message, and the earlier heading
        // stays as it was in all three places below.
        if (missing) {
            station.console.Beep(1);
            station.console.PromptBox();
            station.console.Print(station.console.PromptRow(), 2, station::df::HeadingZero);
            return;
        }
        // The heading is kept in the table's own entry, in the settings' own record and as a
        // number in the parser, and the three must change together. HeadingConversion reads that
        // number back on the next call. std::stoi throws on a text that does not start with a
        // number, so the conversion must return digits whenever missing stays false.
        tables.Station(0).Put({45, 3}, heading);
        settings.own_record.Put({45, 3}, heading);
        navigation.nmea.own_course_deg = std::stoi(heading);
    };

    // ---- the street-map program's position file, once per refresh period
    auto write_streets = [&station, &tables] {
        station.console.TopNote(tracking::StreetsNotice, platform::LightCyan);
        // The text is written to a temporary file first, so the file the street-map program reads
        // is touched only by the copy, once the text is complete.
        std::filesystem::path const temp = station.machine.home.Resolve(tracking::StreetsTemp);
        platform::LineWriter out(temp);
        std::string const text = tracking::StreetPositions(tables);
        // Cuts the text at each line end and steps over its two characters: for "AB\r\nCD\r\n" the
        // lines start at 0 and 4, and the walk stops at 8. It relies on the last line ending in
        // \r\n too.
        for (size_t start = 0; start < text.size();) {
            size_t const end = text.find("\r\n", start);
            out.Line(std::string_view(text).substr(start, end - start));
            start = end + 2;
        }
        // Closed before the copy, so that no line is still held in the writer when the file is
        // read.
        out.Close();
        // The copy's failure is not reported, as the DOS copy's was not.
        std::error_code ec;
        // The file is there from the earlier pass, so without overwrite_existing the copy would be
        // refused. Taking an error code keeps a failure from throwing.
        std::filesystem::copy_file(temp, station.machine.home.Resolve(tracking::StreetsFile),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    };
    Then(station.hooks.street_output, [&station, &settings, write_streets] {
        if (!station::IsOn(settings.street_output)) return;
        float const now = station.Now();
        // This is the same timer that the parser and the polling are built with. The time is read
        // before the write, so the next period counts from the start of this one.
        if (!common::Elapsed(now, station.timers.device_poll_s, settings.device_poll_period_s)) return;
        write_streets();
        station.timers.device_poll_s = now;
    });
    // A stored record writes the file at once, neither asking the timer nor restarting it.
    Then(tables.hooks.station_stored, [&settings, write_streets](int) {
        if (station::IsOn(settings.street_output)) write_streets();
    });

    // ---- the map screen's top rows
    Then(station.hooks.status_refresh, [&station, &map, &tables, &settings, &navigation] {
        // Only over the map itself: a text page shown meanwhile (help, a file) keeps
        // the screen name of the map but not its page.
        bool const map_page = !station.run.page_switching || station.machine.screen.ShownPage() == 1;
        if (station.run.text_screen || !map.MapShown() || !map_page) return;
        station::core::Console& console = station.console;
        uint8_t const colour = station::IsOn(settings.transmitting) ? platform::LightRed : platform::LightMagenta;
        console.Print(1, 52, tracking::ClockText(station.clock_texts.stamp_time, station::IsOn(settings.pc_clock_utc)));
        console.BoxCells(1, 1, 52, 80, colour);
        // write_streets leaves its notice standing, so the top note is emptied here before the
        // notes that still apply are written.
        if (station::IsOn(settings.street_output)) console.TopNote("", 0);
        if (tables.tracked_station >= 0) console.TopNote(tracking::AutoTrackNotice, platform::Yellow);
        if (station::IsOn(settings.timesync_request)) {
            console.TopNote(station::navigation::WaitingForGpsTime, platform::LightGreen);
        }
        tracking::Modes modes;
        modes.dx_cluster = station::IsOn(settings.dx_cluster);
        modes.amtor = station::IsOn(settings.amtor);
        modes.grid_square = station::IsOn(settings.grid_square_mode);
        modes.special = station::IsOn(settings.special_mode);
        modes.slave = settings.operating_mode == -1;
        modes.master = settings.operating_mode == 1;
        // The two space flags exclude each other: with the mode on, a digipeat seen shows success
        // and none seen shows armed; with it off both are false.
        modes.space_success = station::IsOn(settings.space_mode) && tables.own_schedule.digipeat_seen;
        modes.space_armed = station::IsOn(settings.space_mode) && !tables.own_schedule.digipeat_seen;
        modes.alternate_net = settings.alternate_net;
        modes.nmea_log = navigation.nmea.LogOpen();
        modes.meteor_scatter = station::IsOn(settings.meteor_scatter);
        modes.meteor_sector = settings.meteor_sector;
        modes.meteor_duty_percent = settings.meteor_duty_percent;
        // Whole seconds within the minute, 0 to 59: a time of 3725.6 gives 5.
        modes.pc_seconds = static_cast<int>(station.Now()) % 60;
        std::string const line = tracking::ModeLine(modes);
        if (line.empty()) return;
        console.Print(2, 54, line);
        // The box ends under the last character: text from column 54 with 10 characters ends at 53
        // + 10 = 63.
        console.BoxCells(2, 2, 54, 53 + static_cast<int>(line.size()), platform::Yellow);
    });
}

}  // namespace vorn
