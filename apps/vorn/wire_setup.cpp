/*
 * Joins the setup functions to the command table and to decoding, so that menu keys reach the
 * station, the map, the transmitter and the TNC link through stored lambdas. The work is done when
 * a lambda is called, on the state as it stands then. The lambdas hold these objects by reference,
 * so the objects must outlive the command table and the hooks.
 */
#include "wire_setup.h"

#include <string>

#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/map/view.h"
#include "station/setup/setup.h"
#include "station/tnc/paths.h"
#include "station/transmit/transmit.h"

namespace vorn {

void ConnectSetup(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data,
                  MapSubsystem& map, station::transmit::TransmitSubsystem& transmit) {
    namespace setup = station::setup;
    commands.send_morse = [&station](std::string const& text) { setup::SendMorse(station, text); };
    Then(data.decode.hooks.morse, [&station](std::string_view text) { setup::SendMorse(station, text); });
    commands.query = [&station, &map, &transmit] {
        auto const cursor = map.view.cursor;
        setup::QueryDialogue(station, cursor.lat_deg, cursor.lon_deg, transmit.transmitter.state.query_repeats);
    };

    // Alt-S: the SETUP menus; GPS OPTNS is the navigation wiring's gps_options.
    setup::SetupHooks hooks;
    hooks.rewrite_own_stamps = [&station, &data] {
        auto& s = station.settings;
        if (station::IsOn(s.grid_square_mode))
            station::transmit::EnterGridSquareForm(s.own_record, s.beacon_record);
        else
            station::transmit::LeaveGridSquareForm(s.own_record, s.beacon_record, station.clock_texts);
        // Comes last so that it works from the rewritten records, whichever branch ran.
        TakeOwnRecords(station, data);
    };
    // The view is set before the refresh is asked for, or the old view would be drawn.
    hooks.set_view = [&map, &commands](float lat_deg, float lon_deg, float range_miles) {
        station::map::SetView(map.view, lat_deg, lon_deg, range_miles);
        station::core::Perform(commands.refresh_map);
    };
    // Looked up at the call, so configured_view may also be filled after this wiring.
    hooks.configured_view = [&commands] { station::core::Perform(commands.configured_view); };
    // The path to use is set first: switching alone would keep the path the TNC has.
    hooks.switch_path = [&transmit, &station] {
        transmit.link.path.to_use = station.settings.unproto_path;
        station::tnc::UsePath(transmit.link, station::tnc::PathChoice::Switch);
    };
    hooks.game_started = [&data] { data.decode.other_move = 0; };
    // hooks is copied into the lambda because the local one ends with this function.
    commands.setup_menu = [&station, &commands, &data, hooks] {
        return setup::SetupMenu(station, commands, data.tables.own_schedule, hooks);
    };
}

}  // namespace vorn
