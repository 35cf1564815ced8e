#include "wire_terminal.h"

#include <string>

#include "station/core/commands.h"
#include "station/core/menus.h"
#include "station/core/station.h"
#include "station/terminal/terminal.h"

namespace vorn {

void ConnectTerminal(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data) {
    namespace terminal = station::terminal;
    // The terminal leaves a text page: the map and lists are drawn again when asked for.
    auto after = [&station, &commands] {
        station.run.screen_name = "OTHR";
        station::core::Perform(commands.map_stale);
    };
    commands.terminal_tnc = [&station, after] {
        terminal::TNCcomms(station, "T", std::string(station::core::CmdModeText));
        after();
    };
    // COMM G (NMEA on the TNC port) or D (the DF signal): the shared port to the device.
    commands.terminal_switched = [&station, after] {
        char const* const answer = station::IsOn(station.settings.nmea_on_tnc_port) ? "G" : "D";
        terminal::TNCcomms(station, answer, std::string(station::core::HspModeText));
        after();
    };
    commands.terminal_device = [&station, after] {
        terminal::DeviceTerminal(station);
        after();
    };
    data.decode.hooks.connected = [&station, after](std::string_view line) {
        if (station.run.text_screen) return false;
        terminal::TNCcomms(station, "T", std::string(line));
        after();
        return true;
    };
}

}  // namespace vorn
