#pragma once

#include <string_view>

#include "platform/clock.h"
#include "station/settings/settings.h"

namespace station::table {

// The clock texts every writer of records shares, from the day of month, hour and
// minute the PC clock shows. On HF a local PC clock is turned into UTC.
ClockTexts MakeClockTexts(int day, int hour, int minute, Settings const& settings);
// The same from the clock's texts: date mm-dd-yyyy, time hh:mm:ss. A field that is
// not two digits reads as 0.
ClockTexts MakeClockTexts(std::string_view date_text, std::string_view time_text, Settings const& settings);
ClockTexts MakeClockTexts(platform::Clock const& clock, Settings const& settings);

}  // namespace station::table
