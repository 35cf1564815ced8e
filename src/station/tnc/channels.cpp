/*
 * Turns the configured port names and rates into the opening texts for the TNC and device
 * channels. PlanChannels reads a port name with PortNumber, puts it back in one form with PortName
 * and lets OpeningText add the rate and line settings. It does not consult PortsConflict, so a
 * caller has to ask that separately.
 */
#include "station/tnc/tnc.h"

namespace station::tnc {

std::string OpeningText(std::string_view port_name, std::string_view rate) {
    std::string text(port_name);
    text += rate.empty() ? DefaultRate : rate;
    text += LineSettings;
    return text;
}

int PortNumber(std::string_view port_name) {
    if (port_name.size() < 4) return 0;
    if ((port_name.substr(0, 3) != "COM" && port_name.substr(0, 3) != "com") || port_name[3] < '1' || port_name[3] > '4')
        return 0;
    // The colon is optional but nothing may follow it: "COM3" and "COM3:" give 3, while "COM12"
    // gives 0 because its fifth character is no colon.
    if (port_name.size() > 5 || (port_name.size() == 5 && port_name[4] != ':')) return 0;
    return port_name[3] - '0';
}

bool PortsConflict(int device_port, int tnc_port) {
    if (device_port == tnc_port) return true;
    struct Pair { int device, tnc; };
    static constexpr Pair Shared[] = {{3, 1}, {1, 3}, {4, 2}, {2, 4}};
    for (Pair p : Shared)
        if (p.device == device_port && p.tnc == tnc_port) return true;
    return false;
}

std::string PortName(int number) { return "COM" + std::to_string(number) + ":"; }

ChannelPlan PlanChannels(Settings const& s) {
    ChannelPlan plan;
    int const tnc_port = PortNumber(s.tnc_port);
    if (IsOn(s.tnc_port_on) && tnc_port != 0) {
        plan.open_tnc = true;
        // A setting of "com1" comes out as "COM1:" here.
        plan.tnc_description = OpeningText(PortName(tnc_port), s.tnc_rate);
    }
    bool const device_configured = IsOn(s.weather_station) || s.df_unit != 0 || IsOn(s.gps) ||
                                   IsOn(s.delorme_output) || IsOn(s.device_600_baud);
    int const device_port = PortNumber(s.device_port);
    // A device sharing the TNC's own port is reached through the TNC channel.
    if (device_configured && device_port != 0 && !(plan.open_tnc && device_port == tnc_port)) {
        plan.open_device = true;
        plan.device_description = OpeningText(PortName(device_port), IsOn(s.device_600_baud) ? "600" : s.device_rate);
    }
    return plan;
}

}  // namespace station::tnc
