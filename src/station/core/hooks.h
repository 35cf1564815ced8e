#pragma once

#include <functional>
#include <string>

#include "platform/mouse.h"
#include "station/tnc/tnc.h"

namespace station::core {

// The places where start-up and the main loop call into subsystems built elsewhere. The
// program's wiring fills them; an empty one does nothing, so the loop runs as a bare
// map-less station until they are filled.
struct StationHooks {
    // ---- start-up
    std::function<void()> create_tables;           // station table, lists, track history, maps
    std::function<void()> title_help_box;          // the on-screen help box under the title
    std::function<void()> load_map_list;           // map list file (settings.map_list_name)
    std::function<void()> select_and_load_map;     // the first map
    std::function<void()> load_backup;             // "/B": "BAKS\BACKUP.BK", the file quitting writes
    std::function<void()> init_tnc;                // TNC initialization after the channel opened
    std::function<void()> show_positions_list;     // with a navigation receiver configured
    // Status line and device line; when empty the core draws its own.
    std::function<void()> redraw_status_line;

    // ---- housekeeping pass, in its order
    std::function<void()> clock_stamps;            // after the core refreshed the clock texts
    std::function<void()> net_minimize_hold;
    std::function<void()> dx_summary;              // DX-cluster mode, nothing heard for 9 s
    std::function<void()> shared_data_save;        // master mode: "VORN.DAT"
    std::function<void()> net_control;
    std::function<void()> hourly_tick;
    std::function<void()> station_alarm;
    std::function<void()> transmit_pass;
    std::function<void()> status_refresh;          // time-to-go display and pending queries
    std::function<void()> log_save;                // a pending request to save the beacon log
    std::function<void()> channel_load;            // every 15 s
    std::function<void()> space_mode;
    std::function<void()> meteor_slot;

    // ---- main loop
    tnc::ReceiveHooks receive;                     // DoRcvPkt and the station redraws
    // Cursor handler: buttons and position; "c" moves the pointer back to the centre.
    std::function<std::string(platform::MouseState const&)> cursor_handler;
    // The command dispatcher for one key (upper case); true when it handled the key.
    // Q is quit when it does not.
    std::function<bool(std::string const& key)> dispatch_key;
    std::function<void()> after_key;               // reminders shown after every key
    std::function<void()> idle_cursor;             // every keyboard step, before the key is looked at
    std::function<void()> navigation_device;       // second channel: GPS or LORAN
    std::function<void()> weather_df_device;       // second channel: weather station or DF unit
    // The readers the device polling (weather_df_device) runs when a reading is due:
    // each reads its unit on the port given into the own record, table entry 0, which
    // the polling then stores and draws. The DF reader's mode is 2 on the second
    // channel and 1 on the TNC port (a unit signalling on DSR); since_s is the time
    // since the last reading. after_weather runs the weather read-out and alarm check.
    std::function<void(platform::SerialPort& port)> read_weather;
    std::function<void(platform::SerialPort& port, int mode, float since_s)> read_df;
    std::function<void()> after_weather;
    std::function<void()> street_output;

    // ---- quitting and the end of a run
    std::function<void()> restore_tnc;             // "SYSTEM\RESTORE.TNC"
    std::function<void()> save_backup;             // "BAKS\BACKUP.BK"
    std::function<void()> close_files;             // before a fatal dump
    std::function<void(std::string const& path)> dump_tables;   // --dump-tables
    std::function<void(std::string const& path)> write_trace;   // --trace
    // --decode: saves keep their texts in memory until released, and are then written
    // once each; false when one could not be written.
    std::function<void()> hold_file_writes;
    std::function<bool()> release_file_writes;
};

}  // namespace station::core
