// The two lines above the packet row: the switches of the station (status line) and
// its devices and filters (device line). Upper case means on.

#include "station/core/status_text.h"

#include <initializer_list>
#include <string_view>

#include "common/numbers.h"
#include "station/core/console.h"

namespace station::core {

namespace {

// The text is only a view, so it must outlive the call that returns it, as string literals do.
// Every condition is evaluated while the list is built, even those after a match.
struct Choice {
    bool when;
    std::string_view text;
};

// The text of the first choice that holds, else the fallback.
std::string_view first_of(std::initializer_list<Choice> choices, std::string_view fallback) {
    for (Choice const& c : choices)
        if (c.when) return c.text;
    return fallback;
}

std::string_view on_off(int flag, std::string_view on, std::string_view off) { return IsOn(flag) ? on : off; }

}  // namespace

std::string StatusLineText(Settings const& s, StatusInputs const& in) {
    std::string line(in.tnc_in_use && IsOn(s.transmitting) ? " XMT " : " xmt ");
    // QRT takes over the log field, hiding the log switch while it is set.
    line += IsOn(s.qrt) ? "| QRT " : on_off(s.log_on, "| LOG ", "| log ");
    line += on_off(s.objects_uplink, "| UP ", "| up ");
    line += on_off(s.dead_reckoning, "| DR ", "| dr ");
    line += first_of({{IsOn(s.morse_frequency), "|FREQ"}, {IsOn(s.weather_flag), "| WX "}},
                     on_off(s.morse_enabled, "| CW ", "| cw "));
    line += on_off(s.position_filter, "|pfl", "|PFL");
    // Earlier entries win. The filter is tested negated, so special mode shows only while that
    // filter is on.
    line += first_of({{IsOn(s.dx_cluster), "| *DX* "},
                      {IsOn(s.grid_square_mode), "|GDinTO"},
                      {!IsOn(s.other_packets_filter), "| othr "},
                      {IsOn(s.special_mode), "|*SPCL*"}},
                     "| BCNS ");
    line += on_off(s.dual_port, "| 2*", "|   ");
    line += on_off(s.hf, "HF  ", "VHF ");
    line += on_off(s.fading, "|FADE", "|fade");
    // The path is cut to 28 characters so that the closing bar lands in column 80.
    std::string_view const path = s.unproto_path;
    // The fields before this add up to 50 characters, and 50 + 1 + 28 + 1 = 80. The first
    // character of the path is dropped; substr(1) on an empty view would throw, hence the test.
    line.append("|").append(Fit(path.empty() ? path : path.substr(1), 28)).append("|");
    return line;
}

std::string DeviceLineText(Settings const& s, StatusInputs const& in) {
    std::string line(in.ato ? " ATO " : IsOn(s.df_signal) ? " DFS " : "     ");

    // The device field names the last configured device of the list.
    std::string device(IsOn(s.weather_station) ? "| wx  " : "| TNC ");
    // Here later entries win, unlike in first_of: GPS and arnav together show arnav. The pco entry
    // must follow hsp, whose condition also holds whenever pco's does.
    Choice const devices[] = {
        {s.df_unit != 0, "| df  "},
        {IsOn(s.nmea_on_tnc_port), "| spm "},
        {IsOn(s.single_port_sharing), "| hsp "},
        {IsOn(s.single_port_sharing) && s.tnc_type == 9, "| pco "},
        {IsOn(s.gps), "| gps "},
        {IsOn(s.street_output), "|strts"},
        {IsOn(s.arnav), "|arnav"},
        {IsOn(s.delorme_output), "|dlrme"},
    };
    for (Choice const& d : devices)
        if (d.when) device = d.text;
    // The case follows these switches, not the device named: delorme output alone gives "|dlrme",
    // with GPS also on "|DLRME".
    if (IsOn(s.gps) || s.df_unit != 0 || IsOn(s.weather_station) || IsOn(s.street_output) || IsOn(s.arnav))
        device = common::Upper(device);
    // Matches the default label exactly, so both literals must change together. A port switched
    // off still overrides this with OFF.
    if (in.tnc_down && device == "| TNC ") device = "|noTNC";
    line += in.device_port_off ? "| OFF " : device;

    // A four-character rate fills the same ten columns as the screen saver text.
    line += IsOn(s.screen_saver) ? std::string("| SCRNSVR ") : "| " + s.tnc_rate + "    ";
    line.append("|").append(common::NumberText(s.morse_wpm));
    line += on_off(s.hf_gate, "|GFL", "|gfl");
    line += IsOn(s.direct_only_filter) ? "|DIRECT" : on_off(s.junk_filter, "| JUNK ", "| junk ");
    line.append("|").append(Fit(common::NumberText(s.device_poll_period_s) + "/" + common::NumberText(s.device_transmit_period_s), 7));
    line += on_off(s.dgps, "|DGPS", "|dgps");
    line += "|MYA " + Fit(s.alias_call, 6);
    line.append("|").append(Fit(in.last_dx_spot, 4));
    static constexpr std::string_view DxFilters[] = {"ALL", "HF", "VHF"};
    // Keeps the index inside the table: a stored 3 or -1 shows as "ALL".
    int const filter = s.dx_spot_filter >= 0 && s.dx_spot_filter <= 2 ? s.dx_spot_filter : 0;
    line += "| " + Fit(DxFilters[filter], 4);
    // The setting means silence, so lower case appears when it is on.
    line += IsOn(s.quiet_sounds) ? "| beeps " : "| BEEPS ";
    return line;
}

}  // namespace station::core
