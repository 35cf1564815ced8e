/*
 * Wires one page-drawing lambda to two callers, the telemetry command and decoding's refresh hook.
 * The page is built anew from the message lists and the tables at each call, so none is kept
 * between calls. Only a first showing, not a redraw, marks the map stale.
 */
#include "wire_telemetry.h"

#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/telemetry/telemetry.h"
#include "wire_decode.h"
#include "wire_lists.h"

namespace vorn {

namespace telemetry = station::telemetry;

void ConnectTelemetry(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data,
                      ListSubsystem& lists) {
    auto show = [&station, &data, &lists, &commands](telemetry::Refresh refresh) {
        telemetry::Page const page = telemetry::BuildPage(telemetry::DefinitionsOf(lists.messages), data.tables);
        telemetry::ShowTelemetry(station.console, station.run.screen_name, page, refresh);
        // The cleared screen no longer holds the map.
        if (refresh == telemetry::Refresh::No) station::core::Perform(commands.map_stale);
    };
    // A command filled earlier is kept; the redraw hook below is added either way.
    if (!commands.telemetry) commands.telemetry = [show] { show(telemetry::Refresh::No); };
    Then(data.decode.hooks.telemetry_refresh, [&station, show] {
        if (station.run.screen_name == "TLM" && !station.run.text_screen) show(telemetry::Refresh::Yes);
    });
}

}  // namespace vorn
