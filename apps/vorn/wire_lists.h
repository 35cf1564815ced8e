#pragma once

#include "station/decode/messages.h"
#include "station/lists/lists.h"

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

struct DecodeSubsystem;

// The message lists and the list screens of the running station, made once for the
// run over the tables and the decoding of DecodeSubsystem.
struct ListSubsystem {
    ListSubsystem(station::core::Station& station, DecodeSubsystem& data);

    station::decode::Messages messages;
    station::lists::ListScreens screens;
};

// Fills decoding's screen hooks (packet row, VIEW lines and marks, one-line refresh)
// and its message hooks, the messages' screen and prompt hooks, the table's stored
// position refresh, hour tick line and clear-all, the status line, and the commands
// of the list and message keys. The messages' sending, paths and retries are the
// transmit wiring's (station::transmit::Connect with &subsystem.messages), which is to
// run after this.
void ConnectLists(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data,
                  ListSubsystem& subsystem);

}  // namespace vorn
