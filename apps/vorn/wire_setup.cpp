#include "wire_setup.h"

#include <string>

#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/setup/setup.h"

namespace vorn {

void ConnectSetup(station::core::Station& station, station::core::Commands& commands, DecodeParts& data,
                  MapParts& map, station::transmit::TransmitParts& transmit) {
    namespace setup = station::setup;
    commands.send_morse = [&station](std::string const& text) { setup::SendMorse(station, text); };
    Then(data.decode.hooks.morse, [&station](std::string_view text) { setup::SendMorse(station, text); });
    commands.query = [&station, &map, &transmit] {
        auto const cursor = map.view.cursor;
        setup::QueryDialogue(station, cursor.lat_deg, cursor.lon_deg, transmit.transmitter.state.query_repeats);
    };
}

}  // namespace vorn
