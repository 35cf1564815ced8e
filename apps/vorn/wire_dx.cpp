/*
 * Connects the DX cluster to decoding, the list screens and the map. Heard lines reach the cluster
 * through decoding's hooks; the cluster answers through its own hooks, which show a spot, record
 * talk as traffic or sound Morse. Which display a spot gets depends on the screen in force at that
 * moment, so the station's run state is read at each call.
 */
#include "wire_dx.h"

#include <string>

#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/lists/lists.h"
#include "wire_decode.h"
#include "wire_lists.h"
#include "wire_map.h"

namespace vorn {

namespace dx = station::dx;

namespace {

constexpr float MapLeft_px = 8;
constexpr float MapRight_px = 616;

// Alt-A: every prefix of the table that falls inside the map area, at its text cell.
void show_prefixes(station::core::Station& station, dx::Cluster& cluster, MapSubsystem& map) {
    station::core::Console& console = station.console;
    platform::Screen& screen = console.Screen();
    int const rows = screen.TextRows();
    int const cell = screen.CellHeight();
    int const count = cluster.prefixes.Count();
    for (int i = 0; i < count; ++i) {
        dx::PrefixRecord const& r = cluster.prefixes.Records()[static_cast<size_t>(i)];
        station::map::ScreenPoint const p = map.projection.Place({r.lat_deg, r.lon_deg});
        // Prefixes off the map are dropped before the cell is worked out, which keeps the row
        // within the screen and the column between 2 and 78. With cells 16 high, a point at 100,
        // 40 lands in row 40 / 16 + 1 = 3 and column 100 / 8 + 1 = 13.
        if (p.x < MapLeft_px || p.x > MapRight_px || p.y < 0 || p.y >= static_cast<float>(rows * cell)) continue;
        int const row = static_cast<int>(p.y) / cell + 1;
        int const col = static_cast<int>(p.x) / 8 + 1;
        std::string const text(common::Trim(r.prefix));
        // The cut ends the text at column 80: from column 78 three letters are left.
        console.Print(row, col, text.substr(0, static_cast<size_t>(std::max(0, 81 - col))));
    }
}

}  // namespace

DxSubsystem::DxSubsystem(station::core::Station& station, DecodeSubsystem& data)
    : cluster(station.settings, data.tables, station.machine.home) {}

void ConnectDx(station::core::Station& station, station::core::Commands& commands, DxSubsystem& subsystem, DecodeSubsystem& data,
               ListSubsystem& lists, MapSubsystem& map) {
    dx::Cluster& cluster = subsystem.cluster;
    station::decode::Hooks& d = data.decode.hooks;
    d.dx_mail = [&cluster](std::string_view line) { return cluster.TakeMailLine(line); };
    d.dx_packet = [&cluster](std::string_view line, station::decode::Received& out) { cluster.TakePacket(line, out); };
    Then(station.hooks.dx_summary, [&cluster] { cluster.SortMail(); });
    lists.screens.hooks.dx_mail_count = [&cluster] { return cluster.MailCount(); };
    lists.screens.hooks.dx_mail_line = [&cluster](int i) { return cluster.MailLine(i); };

    cluster.hooks.talk = [&lists](std::string_view info, std::string_view sender, std::string_view addressee) {
        lists.messages.RecordTraffic(info, sender, addressee);
    };
    // Pointers into the run state, so that a spot is judged by the present screen and not by the
    // one shown when the hooks were filled.
    bool const* text_screen = &station.run.text_screen;
    std::string const* screen_name = &station.run.screen_name;
    // The ALL screen redraws itself with the new spot; elsewhere the spot shows two rows
    // above the packet row.
    cluster.hooks.show_spot = [&station, screen_name, text_screen](std::string_view spot) {
        if (*screen_name == station::lists::AllBeacons || *text_screen) return;
        station.console.Print(station.console.PromptRow(), 1, station::core::Fit(spot, 80));
    };
    cluster.hooks.all_changed = [&lists, screen_name, text_screen] {
        if (*screen_name == station::lists::AllBeacons && !*text_screen) lists.screens.ShowAllBeacons();
    };
    // Decoding's Morse hook is tested at each call, so it may be filled later than this one; while
    // it is empty the text is dropped.
    cluster.hooks.morse = [&d](std::string_view text) {
        if (d.morse) d.morse(text);
    };
    // Without a random source the cluster gets the middle value 0.5 each time.
    cluster.hooks.random = [&d] { return d.random ? d.random() : 0.5f; };
    cluster.prefixes.before_open = [&station](std::string_view name) { station.trace.file_name = std::string(name); };

    if (!commands.dx_filter)
        commands.dx_filter = [&station] {
            // The filter is stored before the status line is redrawn, so that the redraw works
            // from the new setting.
            station.settings.dx_spot_filter = dx::BandFilterOf(station.console.AskLine(dx::FilterQuestion));
            station.RedrawStatusLine();
        };
    if (!commands.dx_areas) commands.dx_areas = [&station, &cluster, &map] { show_prefixes(station, cluster, map); };
}

}  // namespace vorn
