#pragma once

#include "station/table/station_table.h"
#include "station/tnc/paths.h"
#include "station/transmit/console_ui.h"
#include "station/transmit/transmit.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core
namespace station::decode {
struct DecodeContext;
class Messages;
}  // namespace station::decode

namespace station::transmit {

// The transmit side of a run over the station's console, TNC channel and tables:
// the TNC link with its dialogues and the scheduler. Made once, after the station.
struct TransmitSubsystem {
    TransmitSubsystem(core::Station& station, table::Tables& tables);

    core::Station& station;
    table::Tables& tables;
    ConsoleUi ui;
    tnc::TncLink link;
    Transmitter transmitter;
};

// Fills the station's hooks (init_tnc, restore_tnc, net_minimize_hold, net_control,
// transmit_pass, status_refresh, channel_load, space_mode, meteor_slot) and the
// commands of the keys (transmit_now, netcon, beacon_text, power_height_gain,
// change_unproto_path, saved_paths, alternate_path, current_path, send_plain,
// end_net_hold, netcon_on, net_hold_active). With the message lists their sends,
// paths and retries go through the scheduler, and new_bulletin is filled. The
// decoding context is no longer needed (its modes are settings) and is ignored.
void Connect(core::Station& station, core::Commands& commands, TransmitSubsystem& subsystem,
             decode::DecodeContext* decode = nullptr, decode::Messages* messages = nullptr);

}  // namespace station::transmit
