/*
 * Runs the setup dialogues: a menu line yields one key, the key picks a branch, and the branch
 * changes the station's settings in place. SetupMenu hands on to the sub-menus and PosRate and
 * passes a word back when the caller has more to do. Effects beyond the settings go through hooks,
 * each tested before it is called because it may be empty. The TNC is set up again after the new
 * settings are stored, so that it starts from them.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "station/core/commands.h"
#include "station/core/help.h"
#include "station/core/station.h"
#include "station/setup/setup.h"
#include "station/table/own_schedule.h"

namespace station::setup {

namespace {

// Writes On or Off outright instead of negating, so the flag ends up as one of these two whatever
// it held.
void toggle(int& flag) { flag = IsOn(flag) ? Off : On; }

// Does nothing when no hook is set; otherwise the hook runs under the station's error handling.
void init_tnc(core::Station& station) {
    if (station.hooks.init_tnc) station.errors.Run(station.hooks.init_tnc);
}

// A number typed as an answer: digits with an optional sign and point. Letters, an
// empty answer or anything after the number make it no number, and the setting stays.
std::optional<double> number_of(std::string_view answer) {
    answer = common::Trim(answer);
    if (answer.empty()) return std::nullopt;
    double value = 0;
    char const* begin = answer.data();
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over here: "+5"
    // gives 5.
    if (*begin == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, answer.data() + answer.size(), value);
    // The end test refuses "12ft", where the number stops early. The finite test is needed because
    // from_chars also reads "inf" and "nan".
    if (ec != std::errc{} || end != answer.data() + answer.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Asks and, for a number within [low, high], stores it; other answers keep the setting.
template <typename T>
void ask_number(core::Station& station, std::string_view question, T& setting, double low, double high) {
    // Both limits are themselves accepted. A number outside them is dropped, not pulled to the
    // nearest limit as PosRate does.
    auto value = number_of(station.console.AskLine(question));
    if (value && *value >= low && *value <= high) setting = static_cast<T>(*value);
}

std::string current_of(float value) { return common::NumberText(value); }

// ---- MODES

// Grid-square and Space mode and meteor scatter bring the special-accept filter with
// them and the other-packets filter the other way.
void follow_mode(Settings& s, int mode) {
    s.special_accept = mode;
    s.other_packets_filter = IsOn(mode) ? Off : On;
}

// Handles one key of the MODES menu. Grid-square answers "DoPos", so that the caller shows the
// positions list; the other keys answer with an empty text.
std::string modes_menu(core::Station& station, table::OwnSchedule& schedule, SetupHooks const& hooks) {
    Settings& s = station.settings;
    std::string const key = station.console.MenuKey(ModesMenuText);
    if (key == "A") {
        toggle(s.amtor);
    } else if (key == "N") {
        s.alternate_net = !s.alternate_net;
        init_tnc(station);
    } else if (key == "D") {
        toggle(s.dx_cluster);
        // Both directions write fixed values: switching off sets Morse Off and the other-packets
        // filter On, whatever they were before DX-cluster mode came on.
        if (IsOn(s.dx_cluster)) {
            s.morse_enabled = On;
            s.other_packets_filter = Off;
            if (hooks.set_view) hooks.set_view(15, 0, 8192);
        } else {
            s.morse_enabled = Off;
            s.other_packets_filter = On;
            if (hooks.configured_view) hooks.configured_view();
        }
    } else if (key == "G") {
        toggle(s.grid_square_mode);
        follow_mode(s, s.grid_square_mode);
        init_tnc(station);
        if (hooks.rewrite_own_stamps) hooks.rewrite_own_stamps();
        return "DoPos";
    } else if (key == "P") {
        toggle(s.special_mode);
        // Switching special mode on ends DX-cluster mode by its flag alone; the view and the Morse
        // setting stay as they are. Switching it off leaves these settings alone.
        if (IsOn(s.special_mode)) {
            s.dx_cluster = Off;
            s.other_packets_filter = On;
        }
        init_tnc(station);
    } else if (key == "V") {
        // The operating mode holds 0, 1 or -1 through these keys. This one goes from 0 to -1 and
        // from anything else back to 0, so it also ends mode 1.
        s.operating_mode = s.operating_mode == 0 ? -1 : 0;
    } else if (key == "M") {
        // Swaps 0 and 1 only; from -1 the key has no effect, and V must be used first to get back
        // to 0.
        if (s.operating_mode == 0)
            s.operating_mode = 1;
        else if (s.operating_mode == 1)
            s.operating_mode = 0;
    } else if (key == "S") {
        toggle(s.space_mode);
        follow_mode(s, s.space_mode);
        if (IsOn(s.space_mode)) {
            // Space mode starts with no digipeater known, so what was heard before does not count;
            // -1 stands for no time heard.
            schedule.digipeat_seen = false;
            schedule.digipeater_heard_s = -1;
        }
        init_tnc(station);
    } else if (key == "C") {
        // The reference-station correction of GPS fixes. The menu line has no room
        // left for its word, so the key goes unnamed, as FILE's N does.
        toggle(s.pdc);
    } else if (key == "T") {
        toggle(s.meteor_scatter);
        follow_mode(s, s.meteor_scatter);
        // The direct-only filter follows the mode both ways, so leaving meteor scatter clears it
        // even if it had been set before.
        s.direct_only_filter = s.meteor_scatter;
        if (IsOn(s.meteor_scatter)) {
            s.fading = Off;
            station.timers.fading_off_s = station.Now();
            MeteorScatterOn(station, hooks);
        }
    }
    return {};
}

// ---- OTHER SETUP

void other_menu(core::Station& station, SetupHooks const& hooks) {
    Settings& s = station.settings;
    core::Console& console = station.console;
    std::string const key = console.MenuKey(OtherMenuText);
    if (key == "A") {
        ask_number(station, "Enter your average ground level above sea level in Feet", s.ground_level_ft, -1500, 30000);
    } else if (key == "B") {
        toggle(s.quiet_sounds);
    } else if (key == "D") {
        s.df_signal = IsOn(s.df_signal) ? Off : On;
    } else if (key == "E") {
        // The graphics modes of other adapters do not exist here: a mode number sets
        // the text rows again, as the classic program did after switching.
        auto mode = number_of(console.AskLine("CRASH TEST other BASIC screen modes (2,8,9,?), ENTER to abort"));
        if (mode) station.SetTextRowMode(s.text_rows);
    } else if (key == "G") {
        s.game = !s.game;
        if (s.game && hooks.game_started) hooks.game_started();
    } else if (key == "M") {
        auto value = number_of(console.AskLine("Enter your magnetic variation in degrees (W is -)"));
        // The limit is tested before the fraction is cut off, so 180.5 is refused. The cut goes
        // toward zero: -12.7 is kept as -12.
        if (value && std::fabs(*value) <= 180) s.magnetic_variation_deg = static_cast<float>(std::trunc(*value));
        int const row = console.PromptRow();
        console.ClearRow(row);
        console.Print(row, 2, MagVarNote);
    } else if (key == "S") {
        toggle(s.screen_saver);
    } else if (key == "Z") {
        auto value = number_of(console.AskLine("Enter new time zone (-5 = EST)"));
        // Both limits are excluded, so 12 and -12 keep the old zone. Fractions are stored as
        // typed, such as 5.5.
        if (value && *value > -12 && *value < 12) s.time_zone_h = static_cast<float>(*value);
    }
}

// ---- Wide

void wide(core::Station& station) {
    Settings& s = station.settings;
    core::ShowFile(station, WideFile, core::SystemFile);
    std::string const key = station.console.MenuKey(WideMenuText);
    // An empty key is the way out and must come first: any other key, even one not in the menu,
    // goes on to set up the TNC again.
    if (key.empty()) return;
    if (key == "W") s.relay_word = "WIDE";
    if (key == "R") s.relay_word = "RELAY";
    // On HF this overrides the word just chosen, so neither W nor R has its own effect there and
    // the test for "WIDE" below fails.
    if (IsOn(s.hf)) s.relay_word = "ECHO";
    init_tnc(station);
    if (s.relay_word == "WIDE") s.own_record.Put({45, 36}, "WIDE (manual) ");
}

}  // namespace

// Example: heading 250 gives 25 + 48 = 73, above '9' (57), so 7 is added to skip the signs between
// '9' and 'A', giving 80, 'P'. 100 watts gives the root of 10, cut to 3, so '3'; the mark is
// "^P3". The power digit stays within 1 to 9, even for 0 watts or 1000.
std::string MeteorMark(double heading_deg, double watts) {
    double b = std::clamp(heading_deg, 0.0, 359.0) / 10 + 48;
    if (b > 57) b += 7;
    double const p = std::clamp(std::floor(std::sqrt(std::max(watts, 0.0) / 10)) + 48, 49.0, 57.0);
    std::string mark = "^";
    mark += static_cast<char>(std::lround(b));
    mark += static_cast<char>(p);
    return mark;
}

// Asks its questions in turn and stores as it goes. The beacon is written before the path is
// switched, and the TNC is set up last, when all the answers are in place.
void MeteorScatterOn(core::Station& station, SetupHooks const& hooks) {
    Settings& s = station.settings;
    core::Console& console = station.console;
    // An answer that is no number counts as 0 here, for the heading as for the power; there is no
    // way to abort.
    double const heading = number_of(console.AskLine("Enter beam heading")).value_or(0);
    double const watts = number_of(console.AskLine("Enter transmitter power")).value_or(0);
    LatestRecord& beacon = s.beacon_record;
    // The beacon's head is made of the 9 call columns, a blank and the receipt stamp, put into the
    // 17 columns from column 1.
    std::string head(s.own_record.Text().substr(0, 9));
    head += ' ';
    head += station.clock_texts.receipt_stamp;
    beacon.Put({1, 17}, head);
    beacon.Put({26, 95}, MeteorMark(heading, watts));
    auto duty = number_of(console.AskLine("Enter XMT duty cycle in percent (33)"));
    int const percent = duty && *duty >= 0 && *duty <= 100 ? static_cast<int>(*duty) : 33;
    // A typed 0, or a fraction cut to 0 such as 0.5, falls back to 33 like an answer out of range.
    s.meteor_duty_percent = percent == 0 ? 33 : percent;
    // The path is emptied before the hook runs, since the hook sets the TNC to the current path.
    s.unproto_path.clear();
    if (hooks.switch_path) hooks.switch_path();
    // The sector that faces the most of the country from here, by the own position's
    // degrees compared as texts.
    std::string_view const lon = s.own_record.Get({35, 3});
    std::string_view const lat = s.own_record.Get({26, 2});
    // Sector 1 stands for the case left over: longitude up to 095 and latitude above 38. Comparing
    // as text works because the degrees have a fixed number of digits: "076" and "35" give 2,
    // "076" and "39" stay at 1.
    int sector = 1;
    if (lon <= "095" && lat <= "38") sector = 2;
    else if (lon > "095" && lat <= "38") sector = 3;
    else if (lon > "095" && lat > "38") sector = 4;
    std::string question = "NE=1, SE=2, SW=3 & NW=4.  Select transmit sector (";
    question += std::to_string(sector);
    question += ")";
    auto answer = number_of(console.AskLine(question));
    // Fractions are cut, so 2.7 selects 2; an empty or unusable answer takes the sector offered in
    // the question.
    s.meteor_sector = answer && *answer >= 1 && *answer <= 4 ? static_cast<int>(*answer) : sector;
    init_tnc(station);
}

void PosRate(core::Station& station, table::OwnSchedule& schedule) {
    Settings& s = station.settings;
    // The refresh question is skipped in one case: NMEA on the TNC port without single-port
    // sharing. The transmit question below is asked regardless.
    if (!(IsOn(s.nmea_on_tnc_port) && !IsOn(s.single_port_sharing))) {
        std::string question = "Enter desired GPS/LORAN/WX/DF screen refresh period in secs (";
        question += current_of(s.device_poll_period_s);
        question += ") ";
        if (auto value = number_of(station.console.AskLine(question))) {
            // The shortest refresh is 1 second, or 5 with a weather station, GPS or street output.
            // A typed 2 with GPS on becomes 5 instead of being refused.
            float least = 1;
            if (IsOn(s.weather_station) || IsOn(s.gps) || IsOn(s.street_output)) least = 5;
            s.device_poll_period_s = std::clamp(static_cast<float>(*value), least, LongestPeriod_s);
        }
    }
    std::string question = "Enter transmit period for your GPS/WX/DF packet in secs (";
    question += current_of(s.device_transmit_period_s);
    question += ") ";
    if (auto value = number_of(station.console.AskLine(question))) {
        s.device_transmit_period_s = std::clamp(static_cast<float>(*value), 10.0f, LongestPeriod_s);
        // The next position is due at once, and the interval starts at half the period, in whole
        // seconds: a period of 45 gives 22.
        schedule.next_position_s = station.Now();
        schedule.position_interval_s = std::floor(s.device_transmit_period_s / 2);
    }
}

std::string SetupMenu(core::Station& station, core::Commands& commands, table::OwnSchedule& schedule,
                      SetupHooks const& hooks) {
    std::string const key = station.console.MenuKey(SetupMenuText);
    std::string answer;
    if (key == "T") {
        init_tnc(station);
    } else if (key == "P") {
        PosRate(station, schedule);
    } else if (key == "S") {
        answer = "SAVE";
    } else if (key == "O") {
        other_menu(station, hooks);
    } else if (key == "M") {
        answer = modes_menu(station, schedule, hooks);
    } else if (key == "G") {
        core::Perform(commands.gps_options);
    } else if (key == "W") {
        wide(station);
    }
    // Reached for unknown and empty keys too, so the menu line and any question are wiped and the
    // status line is back before the caller goes on.
    station.console.ClearRow(station.console.BottomRow());
    station.RedrawStatusLine();
    return answer;
}

}  // namespace station::setup
