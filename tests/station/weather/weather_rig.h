#pragma once

#include <string>
#include <string_view>

#include "../console_rig.h"
#include "platform/files.h"
#include "station/table/station_table.h"

namespace station::weather::testing_support {

// A console over fakes at noon on 14 May, answers typed in advance, and the tables.
struct WeatherRig : test_support::ConsoleParts {
    table::Tables tables{settings};

    WeatherRig()
        : ConsoleParts(platform::CivilMicros(2024, 5, 14, 12, 0, 0), [this] { return clock.Uptime() >= 600; }) {
        tables.RefreshClock(clock);
    }
    void Key(std::string_view key) { keys.Push(std::string(key)); }
    std::string Row(int row) const { return screen.TextRow(row, 0); }
};

}  // namespace station::weather::testing_support
