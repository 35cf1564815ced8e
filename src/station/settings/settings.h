#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/fixed_record.h"

namespace station {

using StationRecord = common::FixedRecord<80>;
using LatestRecord = common::FixedRecord<120>;

// On/off settings keep the classic numbers: -1 on, 0 off, also in the configuration
// file. These helpers keep the call sites readable.
constexpr int On = -1;
constexpr int Off = 0;
inline bool IsOn(int flag) { return flag != 0; }

// The symbol of a station whose report carries none, by the SSID of its call. The
// default table has 15 characters; a replacement ("!VORN1<" and 17 characters, from
// the air or the map list) brings 17, of which SSIDs 1 to 15 use the first 15.
constexpr std::string_view DefaultSsidSymbols = "aUfbYX's>SOjRkv";
constexpr std::string_view SsidTableMark = "!VORN1<";
constexpr int SsidTableLength = 17;              // characters behind the mark

// SSID 1 to 15; "/" for SSID 0, for any other number and for a position the table
// does not hold.
inline char SsidSymbolFor(std::string_view table, int ssid) {
    if (ssid < 1 || ssid > 15 || ssid > static_cast<int>(table.size())) return '/';
    return table[static_cast<size_t>(ssid - 1)];
}

// Both numbers of a net minimize order multiply to this on every station of a net.
constexpr int DefaultNetCheckConstant = 3551;

struct SavedView {
    float lat_deg = 0;
    float lon_deg = 0;     // west positive
    float range_miles = 0;
};

// Every setting of the station, with the value it has before the configuration file
// is read. The configuration file's line for each is noted at the right.
struct Settings {
    // Lines 1-2: the own station record and the beacon record (latest record 0).
    StationRecord own_record;                     // 1
    LatestRecord beacon_record;                   // 2
    std::string own_call;                         // first 9 characters of the own record
    std::string map_list_name = "MAPLIST.USA";    // 3
    std::string tnc_port;                         // 4: "COM1:".."COM4:" or "NONE"
    std::string tnc_device = "TNC";               // 4: device type on the TNC port
    int tnc_type = 0;                             // 5: -1 AEA, 9 PICO, 0 TNC-2 command set
    int dual_band = 0;                            // 5: 0 none, 1 KAM, 2 AEA PK-900/2232
    int tnc_port_on = Off;                        // 6
    std::string tnc_rate;                         // 6: e.g. "4800"
    int device_600_baud = Off;                    // 6
    float map_lat_deg = 0;                        // 7
    float map_lon_deg = 0;                        // 7 (west positive)
    float map_range_miles = 0;                    // 7
    float max_period_s = 1200;                    // 8
    std::string unproto_path = " VIA RELAY";      // 9
    int hf = Off;                                 // 10: -1 HF, 0 VHF
    int gps = Off;                                // 11: GPS or LORAN receiver on the device channel
    std::string device_port;                      // 11
    int nmea_on_tnc_port = Off;                   // 12
    int single_port_sharing = Off;                // 12
    std::string device_rate;                      // 12
    int weather_station = Off;                    // 13
    int rain_units = 0;                           // 13: 100, 10 or 0
    int weather_flag = 0;                         // 13: written, not read back
    int df_unit = 0;                              // 14: 0 none, -1 ZETADF design, 99 Doppler Systems
    int df_signal = 0;                            // 14: shown as " DFS "
    int street_output = Off;                      // 15
    int delorme_output = Off;                     // 15
    int grid_square_mode = Off;                   // 16
    int space_mode = Off;                         // 16
    float device_poll_period_s = 30;              // 17
    float device_transmit_period_s = 540;         // 17
    int dgps = Off;                               // 18
    int arnav = Off;                              // 18
    // Line 19: the five input flags. On reading they follow the configured devices.
    int navigation_input = Off;
    int df_input = Off;
    int weather_input = Off;
    int street_input = Off;
    int arnav_input = Off;
    float time_zone_h = 0;                        // 20: -5 for EST
    int pc_clock_utc = Off;                       // 20
    int other_packets_filter = On;                // 20
    int quiet_sounds = Off;                       // 21
    int screen_saver = Off;                       // 21
    int dx_cluster = Off;                         // 22
    int morse_wpm = 15;                           // 22
    int log_on = On;                              // 22
    int morse_frequency = Off;                    // 23
    int dx_spot_filter = 0;                       // 23: 0 all, 1 HF, 2 VHF
    int amtor = Off;                              // 24
    float magnetic_variation_deg = 0;             // 24: west negative
    float ground_level_ft = 0;                    // 24
    // Line 25: weather alarms.
    float alarm_high_temp = 999;
    float alarm_low_temp = -99;
    float alarm_rain_tenths = 99;
    float alarm_wind = 99;
    int alarms_armed = 0;
    float alarm_range_miles = 1024;
    std::string relay_word = "RELAY";             // 26: "RELAY", "WIDE" or "ECHO"
    int text_rows = 25;                           // 26: 25 or 43
    int operating_mode = 0;                       // 28: -1 slave, 0 normal, 1 master
    int shared_save_period_s = 0;                 // 28
    std::string shared_dir;                       // 28
    // Line 29: the own position as entered by hand, the reference of the GPS correction.
    float own_lat_deg = 0;                        // 29
    float own_lon_deg = 0;                        // 29 (west positive)
    std::string alternate_path_name;              // 30: two characters
    float alternate_path_percent = 0;             // 30
    int dead_reckoning = On;                      // 30
    int junk_filter = Off;                        // 30
    int dual_port = Off;                          // 30
    int hf_gate = Off;                            // 30
    std::array<std::string, 12> saved_paths{"*", "*", "*", "*", "*", "*", "*", "*", "*", "*", "*", "*"};   // 31-42
    std::array<SavedView, 4> saved_views{};       // 43-46: views 3, 5, 7 and 9

    // Not stored in the file.
    int largest_text_rows = 25;                   // 43 when the display offers it
    int transmitting = On;
    int objects_uplink = On;
    int fading = On;
    float beacon_interval_s = 120;
    float position_interval_s = 30;
    float retry_interval_s = 8;                   // object and message retries, entry 1
    int auto_map_select = On;
    std::string query_text = "?VORN?";
    std::string config_extension = "VRN";
    std::string config_name = "\\CFIG73c.VRN";
    int load_backup = Off;                        // "/B" on the command line
    // CONTROLS and key switches that the status line shows; not stored in the file.
    int qrt = Off;                                // "Speed=0 for mobile" mark (F6)
    int position_filter = Off;
    int direct_only_filter = Off;
    int special_accept = Off;                     // "GDinTO"
    int special_mode = Off;
    int meteor_scatter = Off;                     // MODES mscaT
    int meteor_sector = 1;                        // transmit sector: 1 NE, 2 SE, 3 SW, 4 NW
    int meteor_duty_percent = 33;
    int morse_enabled = Off;
    int kilometres = Off;
    std::string alias_call;                       // the TNC's MYA alias
    // Modes and tables that decoding follows; not stored in the file.
    bool alternate_net = false;                   // MODES Net: only "AL" destinations
    bool game = false;                            // game mode: only "GA" destinations
    int net_check_constant = DefaultNetCheckConstant;
    std::string ssid_symbols{DefaultSsidSymbols}; // symbol by SSID 1..15
    // GPS OPTNS switches that the configuration file has no line for.
    int gga_mode = Off;                           // position from GGA only
    int timesync_request = Off;                   // lock the clock to the next receiver time
    int device_port_off = Off;                    // Off-GPS: no device is read ("| OFF ")
    int pdc = Off;                                // MODES C: reference-station correction of fixes
};

// The clock texts of the own reports and records, refreshed by every housekeeping pass.
struct ClockTexts {
    std::string stamp_time = "000000";            // DDHHMM
    std::string receipt_stamp = "000000 ";        // the stamp time and a blank
    std::string report_stamp = "@000000/";        // "@", the stamp time, "z" (UTC) or "/" (local)
};

// What the error handler reports about the step that failed. Long steps name
// themselves here; every opener of a file names the file first.
struct RunTrace {
    std::string procedure;                        // "In DoRcvPkt", "TNCcomms"
    std::string file_name;
    std::string trace_tag;                        // "Hrd:", "Pos:", "in PltLines"
    std::string scratch_line;                     // last TNC line or key
    std::string path_answer;                      // scratch answer of the path dialogue
    int latest_index = -1;
    int station_index = -1;
    std::array<int, 4> counters{};                // loop counters of the step that ran
    std::array<int, 4> coords{};                  // scratch screen coordinates
};

// Shared state of one run that is neither a setting nor saved.
struct RunState {
    std::string screen_name = "OTHR";             // "MAP", "POSITS", "VIEW", "LS..", "DOZ", ...
    bool text_screen = false;                     // doze mode: no notices, boxes or sounds
    int hooked_index = -1;                        // station selected on the map or a list
    // The map cursor in the 18-character report form, renewed whenever it moves; the
    // entry dialogue edits it.
    std::string cursor_position = "0000.00N/00000.00W";
    std::string pushed_key;                       // a key left for the next keyboard step
    // A help or text page is on the screen: the status lines and the time-to-go box
    // keep off it until the next command key.
    bool page_shown = false;
    std::string command_key;                      // key of the command being carried out
    bool first_run = false;                       // the first-time setup ran in this start-up
    bool view_unset = false;                      // the configuration named no map centre
    bool page_switching = true;                   // the map is kept on page 1
    bool mouse_present = false;
    int map_centre_y = 175;                       // vertical centre of the map area
    float vertical_scale = 1;                     // 0.5714286 on the 200-line screens
    int object_pacing = 1;                        // 2 on HF
};

}  // namespace station
