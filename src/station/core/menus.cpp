/*
 * Asks for one key on a menu line and acts on it at once, either by changing a setting or by
 * performing a command. ControlsMenu hands three of its keys to the sub-menus for bands, filters
 * and Morse, and brings back a short answer telling its caller what to draw again. The menus keep
 * no state of their own; what they change lives in the station's settings and timers. A key
 * without a branch leaves the settings alone. Messages share the prompt row with the status
 * display, so the order of redrawing and printing matters.
 */
#include "station/core/menus.h"

#include <charconv>

#include "common/fixed_record.h"
#include "platform/screen.h"
#include "station/core/station.h"

namespace station::core {

namespace {

// Speeds the Morse sender can make sense of; other answers keep the old speed.
constexpr int MaxMorseWpm = 99;

void toggle(int& flag) { flag = IsOn(flag) ? Off : On; }

// The own station's call, as the Morse test sends it.
std::string own_call(Settings const& s) {
    // The call is the first nine characters of the own record with trailing blanks removed:
    // "N0CALL   " gives "N0CALL".
    return std::string(common::TrimRight(s.own_record.Text().substr(0, 9)));
}

// BANDS: a band change also changes the relay path that belongs to the band, and the
// TNC is set up again when its commands depend on the band or the path changed.
void bands_menu(Station& station) {
    Settings& s = station.settings;
    std::string const key = station.console.MenuKey(BandsMenuText);
    // Switching the dual port leaves at once, without touching the path or setting up the TNC.
    if (key == "2") {
        toggle(s.dual_port);
        return;
    }
    if (key != "H" && key != "V") return;
    // A copy, since the path may be changed below and is compared with its old value afterwards.
    std::string const before = s.unproto_path;
    if (key == "H") {
        s.hf = On;
        // " VIA RELAY" has five characters before RELAY and ten in all, so a path that begins this
        // way is cleared whole, with anything that follows it. The length test comes first because
        // substr throws when it starts beyond the end.
        if (s.unproto_path.size() >= 10 && s.unproto_path.substr(5, 5) == "RELAY") s.unproto_path.clear();
    } else {
        s.hf = Off;
        // Only an empty path is filled in; one the operator has chosen is kept.
        if (s.unproto_path.empty()) s.unproto_path = RelayPath;
    }
    // Comes after the band and the path are stored, so that the TNC is set up from the new values.
    // Going to HF with " VIA RELAY" clears the path and so counts as a change; going to VHF with
    // another path leaves it equal, and then the type or the dual band decides.
    if (s.tnc_type == -1 || s.dual_band != 0 || s.unproto_path != before) {
        if (station.hooks.init_tnc) station.errors.Run(station.hooks.init_tnc);
    }
}

// The FILTERS answer for the caller; a caution for the prompt line goes to note.
std::string filters_menu(Station& station, std::string& note) {
    Settings& s = station.settings;
    std::string const key = station.console.MenuKey(FiltersMenuText);
    if (key == "D") {
        toggle(s.direct_only_filter);
    } else if (key == "F") {
        toggle(s.fading);
        // Housekeeping turns fading back on after a long time, counted from this moment. Without
        // the new time an old one could bring it back at once.
        if (!IsOn(s.fading)) station.timers.fading_off_s = station.Now();
        return "F";
    } else if (key == "G") {
        toggle(s.special_accept);
    } else if (key == "H") {
        toggle(s.hf_gate);
    } else if (key == "J") {
        toggle(s.junk_filter);
        // Handed back instead of printed, because ControlsMenu redraws the status lines afterwards
        // and would wipe it.
        if (IsOn(s.junk_filter)) note = JunkCaution;
    } else if (key == "P") {
        toggle(s.position_filter);
        return "P";
    } else if (key == "O") {
        toggle(s.other_packets_filter);
        // Each direction turns off one other switch: On ends the DX cluster mode, Off ends the
        // log. Toggling a second time doesn't bring either of them back.
        if (IsOn(s.other_packets_filter))
            s.dx_cluster = Off;
        else
            s.log_on = Off;
    }
    return {};
}

void cw_menu(Station& station, Commands& commands) {
    Settings& s = station.settings;
    std::string const key = station.console.MenuKey(CwMenuText);
    if (key == "E") {
        s.morse_enabled = On;
    } else if (key == "D") {
        s.morse_enabled = Off;
    } else if (key == "F") {
        // Without the DX cluster mode the key is ignored.
        if (IsOn(s.dx_cluster)) toggle(s.morse_frequency);
    } else if (key == "T") {
        Perform(commands.send_morse, "test de " + own_call(s));
    } else if (key == "S") {
        std::string const answer(common::Trim(station.console.AskLine(SpeedQuestion)));
        int wpm = 0;
        auto const [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), wpm);
        // The whole answer must be a number from 0 to 99. "25" is taken; "25x" stops before the
        // end, "-5" is below the range, "100" is above it, and an overflowing number sets ec.
        // from_chars skips no blanks, which is why the answer is trimmed first.
        if (!answer.empty() && ec == std::errc{} && end == answer.data() + answer.size() && wpm >= 0 &&
            wpm <= MaxMorseWpm)
            s.morse_wpm = wpm;
    }
}

}  // namespace

void PromptLineText(Station& station, std::string_view text) {
    int const row = station.console.PromptRow();
    // Cleared first, or the tail of a longer earlier text would stay behind the new one.
    station.console.ClearRow(row);
    station.console.Print(row, 2, text);
}

void InputsMenu(Station& station, Commands& commands) {
    std::string const key = station.console.MenuKey(InputsMenuText);
    if (key == "A") {
        if (station.run.screen_name == "MAP") Perform(commands.add_object);
    } else if (key == "D") {
        Perform(commands.df_bearing);
    } else if (key == "H") {
        std::string const answer(common::Trim(station.console.AskLine(HeadingQuestion)));
        // Passed on as text so that a closing M for magnetic survives. An empty answer cancels.
        if (!answer.empty()) Perform(commands.vehicle_heading, answer);
    } else if (key == "M") {
        Perform(commands.own_position);
    } else if (key == "P") {
        Perform(commands.power_height_gain);
    } else if (key == "S") {
        // Save and Up share one command and differ only in the mark they pass, '*' here and '+'
        // below.
        Perform(commands.object_at_own_position, '*');
    } else if (key == "U") {
        Perform(commands.object_at_own_position, '+');
    }
}

void OperationsMenu(Station& station, Commands& commands) {
    Settings const& s = station.settings;
    Console& console = station.console;
    std::string const key = console.MenuKey(OperationsMenuText);
    if (key == "C") {
        std::string const comm = console.MenuKey(CommMenuText);
        // An empty key counts as T, so the TNC terminal is the default.
        if (comm.empty() || comm == "T") {
            PromptLineText(station, CmdModeText);
            Perform(commands.terminal_tnc);
        } else if ((comm == "G" && IsOn(s.nmea_on_tnc_port)) || (comm == "D" && IsOn(s.df_signal))) {
            PromptLineText(station, HspModeText);
            Perform(commands.terminal_switched);
        } else if (IsOn(s.gps) || IsOn(s.weather_station) || s.df_unit != 0) {
            Perform(commands.terminal_device);
        } else {
            PromptLineText(station, CommNotActive);
        }
    } else if (key == "D") {
        Perform(commands.saved_paths);
        station.RedrawStatusLine();
    } else if (key == "F") {
        Perform(commands.find_station);
    } else if (key == "P") {
        // A test frame goes out only while the station is allowed to transmit.
        if (!IsOn(s.transmitting)) return;
        // Must run before the path is read, because it may change the path the test frame names.
        Perform(commands.alternate_path);
        std::string const path = commands.current_path ? commands.current_path() : s.unproto_path;
        // The path brings its own leading blank: " VIA RELAY" gives "Ping! (test pkt VIA RELAY)".
        Perform(commands.send_plain, std::string(PingText) + path + ")");
    } else if (key == "Q") {
        Perform(commands.query);
    } else if (key == "R") {
        Perform(commands.replay_tracks);
    } else if (key == "U") {
        Perform(commands.change_unproto_path);
    }
}

std::string ControlsMenu(Station& station, Commands& commands) {
    Settings& s = station.settings;
    station.RedrawStatusLine();
    std::string const key = station.console.MenuKey(ControlsMenuText);
    std::string answer;
    std::string note;
    // Taken before the branches, so it describes the screen the menu was opened from.
    bool const on_map = station.run.screen_name == "MAP";
    if (key == "B") {
        bands_menu(station);
    } else if (key == "D") {
        toggle(s.dead_reckoning);
        if (on_map) answer = 'R';   // the symbols move to or from their reckoned places
    } else if (key == "F") {
        answer = filters_menu(station, note);
    } else if (key == "K") {
        toggle(s.kilometres);
        if (on_map) answer = 'R';   // the scale bar changes its unit
    } else if (key == "L") {
        toggle(s.log_on);
    } else if (key == "U") {
        toggle(s.objects_uplink);
    } else if (key == "X") {
        toggle(s.transmitting);
        // Only turning transmission on ends the hold; turning it off leaves it alone.
        if (IsOn(s.transmitting)) Perform(commands.end_net_hold);
    } else if (key == "W") {
        cw_menu(station, commands);
    }
    station.RedrawStatusLine();
    // The prompt line shares its row with the device line, so a caution is shown
    // once the status lines are drawn.
    if (!note.empty()) PromptLineText(station, note);
    return answer;
}

}  // namespace station::core
