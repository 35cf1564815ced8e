#pragma once

#include <functional>
#include <string>

namespace station::core {

// What the command keys and menus do outside the core. The program's wiring fills the
// entries of the subsystems it has; an empty entry leaves its key or menu answer doing
// nothing, so the core never depends on the subsystems that carry the commands out.
struct Commands {
    using Action = std::function<void()>;

    // ---- list screens
    Action all_beacons;                              // A
    Action bulletins;                                // B
    Action digi_list;                                // D, no station hooked
    Action heard_log;                                // H
    Action latest_list;                              // L; F10 while dozing
    Action positions_list;                           // P; CONTROLS answer P; SETUP answer "DoPos"
    Action view_packets;                             // V
    Action refresh_view;                             // after every key on the VIEW screen
    Action clear_scroll_mark;                        // after every key but Up, Down and F1
    std::function<void(int lines)> page_list;        // PgDn +16, PgUp -16 on a list screen
    Action list_home;                                // Home on a list screen

    // ---- messages and bulletins
    Action erase_to;                                 // E
    Action kill_from;                                // K, no station hooked
    Action read_messages;                            // R
    Action send_message;                             // S
    Action traffic;                                  // T
    Action reply;                                    // F2
    Action erase_bulletins;                          // Alt-E on the bulletins screen

    // ---- the map screen
    std::function<void(float factor)> zoom;          // PgDn .5, PgUp 2, Ctrl-PgDn .125, Ctrl-PgUp 8, Home 1
    std::function<void(char key)> recall_view;       // 1 3 5 7 9
    Action configured_view;                          // End
    Action perspective;                              // Y
    Action cover_stations;                           // F9
    Action more_labels;                              // F3
    Action fewer_labels;                             // F4
    Action display_map;                              // Space, once text-screen mode is left
    std::function<void(char key)> marked_objects;    // # and *
    Action refresh_map;                              // CONTROLS answers R and F
    Action map_stale;                                // the text rows changed: the kept picture is gone
    Action map_menu;                                 // M

    // ---- the cursor and hooked stations
    std::function<void(char key)> move_cursor;       // 4 6 8 2: by 20 / map scale
    std::function<void(int scan_code)> arrow;        // Up Down Left Right: cursor or list by 5
    Action cursor_to_centre;                         // Esc
    std::function<void(char key)> hook_step;         // + > . next, - < , previous
    Action hook_nearest;                             // Enter on the map
    Action hooked_commands;                          // Enter on POSITS
    Action list_hooked_commands;                     // Enter on an "LS" list
    Action update_current_station;                   // after Enter
    Action goto_track;                               // G
    Action delete_hooked;                            // D with a hooked station
    Action kill_hooked;                              // K with a hooked station
    Action move_hooked;                              // Insert with a hooked station
    std::function<bool()> cursor_shown;
    Action redraw_cursor;                            // 0.1 s after the last key
    Action toggle_onscreen_help;                     // HELPs O

    // ---- other screens and menus
    Action files_menu;                               // F
    Action just_menu;                                // J
    Action next_weather;                             // N
    Action weather_menu;                             // W
    Action transmit_now;                             // X
    Action netcon;                                   // Ctrl-N
    Action fade_point;                               // F5
    Action dx_areas;                                 // Alt-A
    Action dx_filter;                                // Alt-F
    Action beacon_text;                              // Alt-B
    Action telemetry;                                // Alt-T
    std::function<std::string()> setup_menu;         // Alt-S; answers "SAVE" or "DoPos"
    Action change_unproto_path;                      // U after UNPROTO.sys; OPERATIONS U
    Action symbol_screen;                            // HELPs S
    Action gps_options;                              // SETUP G: the GPS OPTNS menu

    // ---- INPUTS
    Action add_object;                               // A, on the map
    Action df_bearing;                               // D
    std::function<void(std::string const& answer)> vehicle_heading;   // H, a non-empty answer
    Action own_position;                             // M
    Action power_height_gain;                        // P
    std::function<void(char mark)> object_at_own_position;   // S '*', U '+'

    // ---- OPERATIONS
    Action terminal_tnc;                             // COMM T or Enter
    Action terminal_switched;                        // COMM G or D: the TNC port switched to the device
    Action terminal_device;                          // COMM other: the device channel
    Action saved_paths;                              // D
    Action find_station;                             // F
    Action alternate_path;                           // Ping: the alternate-path choice
    std::function<std::string()> current_path;       // Ping's path; empty: the unproto path setting
    std::function<void(std::string const& text)> send_plain;   // Ping's frame
    Action query;                                    // Q
    Action replay_tracks;                            // R

    // ---- CONTROLS
    Action end_net_hold;                             // Xmt switched on
    std::function<void(std::string const& text)> send_morse;   // CW Test

    // ---- what the keyboard step reminds of after every key
    std::function<bool()> netcon_on;
    std::function<bool()> new_bulletin;
    std::function<bool()> net_hold_active;
};

// Calls an entry when it is filled; true when it was.
template <typename F, typename... Args>
bool Perform(F const& entry, Args&&... args) {
    if (!entry) return false;
    entry(std::forward<Args>(args)...);
    return true;
}

}  // namespace station::core
