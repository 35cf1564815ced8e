#include "vorn_app.h"

#include <memory>
#include <string>

#include "platform/harness.h"
#include "station/core/commands.h"
#include "station/core/keys.h"
#include "station/core/station.h"
#include "station/transmit/wiring.h"
#include "decode_capture.h"
#include "wire_backup.h"
#include "wire_cursor.h"
#include "wire_decode.h"
#include "wire_df.h"
#include "wire_dx.h"
#include "wire_entry.h"
#include "wire_grid.h"
#include "wire_lists.h"
#include "wire_map.h"
#include "wire_plots.h"
#include "wire_setup.h"
#include "wire_terminal.h"
#include "wire_navigation.h"
#include "wire_telemetry.h"
#include "wire_weather.h"

// The station program: the core's start-up and main loop, with the subsystems built in
// other libraries connected to the core's hooks here.

namespace {

// The subsystems' objects that live as long as the run: the station table with decoding,
// and the map screen, which draws from that table.
struct Subsystems {
    Subsystems(station::core::Station& station, int table_size)
        : data(std::make_unique<vorn::DecodeSubsystem>(station, table_size)), map(std::make_unique<vorn::MapSubsystem>(station, *data)),
          lists(std::make_unique<vorn::ListSubsystem>(station, *data)),
          transmit(std::make_unique<station::transmit::TransmitSubsystem>(station, data->tables)),
          cursor(std::make_unique<vorn::CursorSubsystem>(station, *map, *data, *lists)),
          plots(std::make_unique<vorn::PlotSubsystem>(station, *map)),
          navigation(std::make_unique<vorn::NavigationSubsystem>(station, *data)),
          df(std::make_unique<vorn::DfSubsystem>(station, *data, *navigation)),
          backup(std::make_unique<vorn::BackupSubsystem>(station, *data, *lists)),
          entry(std::make_unique<vorn::EntrySubsystem>(station, *data)) {}
    std::unique_ptr<vorn::DecodeSubsystem> data;
    std::unique_ptr<vorn::MapSubsystem> map;
    std::unique_ptr<vorn::ListSubsystem> lists;   // message lists and list screens
    std::unique_ptr<station::transmit::TransmitSubsystem> transmit;
    std::unique_ptr<vorn::CursorSubsystem> cursor;   // the map cursor, hooking and find
    std::unique_ptr<vorn::PlotSubsystem> plots;      // the PLOTS menu's aids
    std::unique_ptr<vorn::NavigationSubsystem> navigation;   // GPS receivers and device polling
    std::unique_ptr<vorn::DfSubsystem> df;                   // direction finding
    std::unique_ptr<vorn::BackupSubsystem> backup;   // backup, track history and log files
    std::unique_ptr<vorn::EntrySubsystem> entry;     // object and position entry, SHOW JUST
    std::unique_ptr<vorn::WeatherSubsystem> weather;   // made by ConnectSubsystems
    std::unique_ptr<vorn::DxSubsystem> dx;             // made by ConnectSubsystems
};

// Connects the subsystems that live outside the core: decoding (hooks.receive.do_rcv_pkt,
// station_display_update, saved_record), the map list and maps (load_map_list,
// select_and_load_map), the station table (create_tables, clock_stamps, dump_tables),
// the backup (load_backup, save_backup), TNC initialization and restore (init_tnc,
// restore_tnc) and the keys (dispatch_key, after_key). Each stays empty until its subsystem
// is built.
void ConnectSubsystems(station::core::Station& station, station::core::Commands& commands, platform::Devices& devices,
                       Subsystems& subsystems) {
    vorn::ConnectDecode(station, *subsystems.data, devices.options.trace);
    vorn::ConnectGrid(station, *subsystems.data);
    vorn::ConnectMap(station, commands, *subsystems.map);
        vorn::ConnectLists(station, commands, *subsystems.data, *subsystems.lists);
    vorn::ConnectTelemetry(station, commands, *subsystems.data, *subsystems.lists);
    subsystems.dx = std::make_unique<vorn::DxSubsystem>(station, *subsystems.data);
    vorn::ConnectDx(station, commands, *subsystems.dx, *subsystems.data, *subsystems.lists, *subsystems.map);
    // The scheduler and the TNC link; the message lists send and retry through it.
    station::transmit::Connect(station, commands, *subsystems.transmit, &subsystems.data->decode, &subsystems.lists->messages);
    vorn::ConnectCursor(station, commands, *subsystems.map, *subsystems.lists, *subsystems.cursor);
    vorn::ConnectPlots(station, commands, *subsystems.map, *subsystems.plots);
    vorn::ConnectNavigation(station, commands, *subsystems.data, *subsystems.navigation);
    vorn::ConnectNavigationMap(station, *subsystems.map, *subsystems.navigation);
    vorn::ConnectDf(station, commands, *subsystems.data, *subsystems.navigation, *subsystems.map, *subsystems.transmit, *subsystems.df);
    vorn::ConnectFadingPlot(station, *subsystems.data, *subsystems.map, *subsystems.plots);
    vorn::ConnectTracking(station, commands, *subsystems.map, *subsystems.navigation);
    vorn::ConnectBackup(station, commands, *subsystems.data, *subsystems.map, *subsystems.lists, *subsystems.backup);
    // A data save closes an open NMEA log.
    subsystems.backup->files.hooks.close_nmea_log = [&nmea = subsystems.navigation->nmea] { nmea.CloseLog(); };
    // The replay's G draws the CAP grid; a replay starts with the range circles off.
    station::plots::Plots& plots = subsystems.plots->plots;
    subsystems.backup->replay.hooks.grid = [&plots] { plots.CapGrid(); };
    vorn::Then(subsystems.backup->replay.hooks.keep_view, [&plots] { plots.Reset(); });
    // An object sent while a replay draws keeps its symbol off the replayed tracks.
    subsystems.transmit->transmitter.hooks.track_display = [&replay = subsystems.backup->replay] {
        return replay.Playing();
    };
    vorn::ConnectEntry(station, commands, *subsystems.map, *subsystems.lists, *subsystems.transmit, *subsystems.cursor,
                       *subsystems.entry);
    vorn::ConnectEntryDf(station, *subsystems.navigation, *subsystems.transmit, *subsystems.df, *subsystems.entry);
    subsystems.weather = std::make_unique<vorn::WeatherSubsystem>(station, *subsystems.data);
    vorn::ConnectWeather(station, commands, *subsystems.weather, *subsystems.data, *subsystems.map, *subsystems.transmit,
                         *subsystems.cursor);
    vorn::ConnectSetup(station, commands, *subsystems.data, *subsystems.map, *subsystems.transmit);
    vorn::ConnectTerminal(station, commands, *subsystems.data);
}

// --dump-tables and --trace, written through the subsystems that own the tables and the
// trace; the screen outputs are written by the harness.
void WriteRunOutputs(station::core::Station& station, platform::HarnessOptions const& options) {
    if (!options.dump_tables.empty()) {
        if (station.hooks.dump_tables)
            station.hooks.dump_tables(options.dump_tables);
        else
            station.WriteOwnRecords(options.dump_tables);
    }
    if (!options.trace.empty() && station.hooks.write_trace) station.hooks.write_trace(options.trace);
}

}  // namespace

int RunVorn(platform::Devices& devices) {
    station::core::Station station(station::core::MachineOf(devices));
    // The command keys and menus; the subsystems fill the commands they carry out.
    station::core::Commands commands;
    station::core::Keys keys(station, commands);
    keys.Attach();
    Subsystems subsystems(station, devices.options.table_size);
    ConnectSubsystems(station, commands, devices, subsystems);
    platform::HarnessOptions const& o = devices.options;
    bool const screen_read = !o.screenshot.empty() || !o.dump_screen.empty() || !o.keys_file.empty();
    int const code = o.decode.empty() ? station.Run()
                                      : vorn::DecodeCapture(station, o.decode,
                                                            screen_read ? vorn::ScreenRead::Yes : vorn::ScreenRead::No);
    WriteRunOutputs(station, devices.options);
    return code;
}
