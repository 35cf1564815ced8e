#pragma once

#include "platform/clock.h"
#include "station/settings/settings.h"

namespace station::table {

// The clock texts every writer of records shares, from the day of month, hour and
// minute the PC clock shows. On HF a local PC clock is turned into UTC.
ClockTexts MakeClockTexts(int day, int hour, int minute, Settings const& settings);
ClockTexts MakeClockTexts(platform::Clock const& clock, Settings const& settings);

}  // namespace station::table
