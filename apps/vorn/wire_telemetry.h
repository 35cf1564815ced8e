#pragma once

namespace station::core {
class Station;
struct Commands;
}  // namespace station::core

namespace vorn {

struct DecodeSubsystem;
struct ListSubsystem;

// The telemetry screen: Alt-T shows it, and decoding's telemetry hook redraws it when
// a report arrives while it is shown.
void ConnectTelemetry(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data,
                      ListSubsystem& lists);

}  // namespace vorn
