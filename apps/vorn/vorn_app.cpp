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
    explicit Subsystems(station::core::Station& station)
        : data(std::make_unique<vorn::DecodeParts>(station)), map(std::make_unique<vorn::MapParts>(station, *data)),
          lists(std::make_unique<vorn::ListParts>(station, *data)),
          transmit(std::make_unique<station::transmit::TransmitParts>(station, data->tables)),
          cursor(std::make_unique<vorn::CursorParts>(station, *map, *data, *lists)),
          plots(std::make_unique<vorn::PlotParts>(station, *map)),
          navigation(std::make_unique<vorn::NavigationParts>(station, *data)),
          df(std::make_unique<vorn::DfParts>(station, *data, *navigation)),
          backup(std::make_unique<vorn::BackupParts>(station, *data, *lists)),
          entry(std::make_unique<vorn::EntryParts>(station, *data)) {}
    std::unique_ptr<vorn::DecodeParts> data;
    std::unique_ptr<vorn::MapParts> map;
    std::unique_ptr<vorn::ListParts> lists;   // message lists and list screens
    std::unique_ptr<station::transmit::TransmitParts> transmit;
    std::unique_ptr<vorn::CursorParts> cursor;   // the map cursor, hooking and find
    std::unique_ptr<vorn::PlotParts> plots;      // the PLOTS menu's aids
    std::unique_ptr<vorn::NavigationParts> navigation;   // GPS receivers and device polling
    std::unique_ptr<vorn::DfParts> df;                   // direction finding
    std::unique_ptr<vorn::BackupParts> backup;   // backup, track history and log files
    std::unique_ptr<vorn::EntryParts> entry;     // object and position entry, SHOW JUST
    std::unique_ptr<vorn::WeatherParts> weather;   // made by ConnectSubsystems
    std::unique_ptr<vorn::DxParts> dx;             // made by ConnectSubsystems
};

// Connects the subsystems that live outside the core: decoding (hooks.receive.do_rcv_pkt,
// station_display_update, saved_record), the map list and maps (load_map_list,
// select_and_load_map), the station table (create_tables, clock_stamps, dump_tables),
// the backup (load_backup, save_backup), TNC initialization and restore (init_tnc,
// restore_tnc) and the keys (dispatch_key, after_key). Each stays empty until its subsystem
// is built.
void ConnectSubsystems(station::core::Station& station, station::core::Commands& commands, platform::Devices& devices,
                       Subsystems& parts) {
    vorn::ConnectDecode(station, *parts.data, devices.options.trace);
    vorn::ConnectGrid(station, *parts.data);
    vorn::ConnectMap(station, commands, *parts.map);
        vorn::ConnectLists(station, commands, *parts.data, *parts.lists);
    vorn::ConnectTelemetry(station, commands, *parts.data, *parts.lists);
    parts.dx = std::make_unique<vorn::DxParts>(station, *parts.data);
    vorn::ConnectDx(station, commands, *parts.dx, *parts.data, *parts.lists, *parts.map);
    // The scheduler and the TNC link; the message lists send and retry through it.
    station::transmit::Connect(station, commands, *parts.transmit, &parts.data->decode, &parts.lists->messages);
    vorn::ConnectCursor(station, commands, *parts.map, *parts.lists, *parts.cursor);
    vorn::ConnectPlots(station, commands, *parts.map, *parts.plots);
    vorn::ConnectNavigation(station, commands, *parts.data, *parts.navigation);
    vorn::ConnectDf(station, commands, *parts.data, *parts.navigation, *parts.map, *parts.transmit, *parts.df);
    vorn::ConnectFadingPlot(station, *parts.data, *parts.map, *parts.plots);
    vorn::ConnectTracking(station, commands, *parts.map, *parts.navigation);
    vorn::ConnectBackup(station, commands, *parts.data, *parts.map, *parts.lists, *parts.backup);
    // The replay's G draws the CAP grid; a replay starts with the range circles off.
    station::plots::Plots& plots = parts.plots->plots;
    parts.backup->replay.hooks.grid = [&plots] { plots.CapGrid(); };
    vorn::Then(parts.backup->replay.hooks.keep_view, [&plots] { plots.Reset(); });
    vorn::ConnectEntry(station, commands, *parts.map, *parts.lists, *parts.transmit, *parts.cursor,
                       *parts.entry);
    vorn::ConnectEntryDf(station, *parts.navigation, *parts.transmit, *parts.df, *parts.entry);
    parts.weather = std::make_unique<vorn::WeatherParts>(station, *parts.data);
    vorn::ConnectWeather(station, commands, *parts.weather, *parts.data, *parts.map, *parts.transmit,
                         *parts.cursor);
    vorn::ConnectSetup(station, commands, *parts.data, *parts.map, *parts.transmit);
    vorn::ConnectTerminal(station, commands, *parts.data);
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
    Subsystems parts(station);
    ConnectSubsystems(station, commands, devices, parts);
    int const code = devices.options.decode.empty() ? station.Run() : vorn::DecodeCapture(station, devices.options.decode);
    WriteRunOutputs(station, devices.options);
    return code;
}
