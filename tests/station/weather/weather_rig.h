#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "../console_rig.h"
#include "platform/files.h"
#include "station/table/station_table.h"

namespace station::weather::testing_support {

namespace fs = std::filesystem;

inline fs::path FreshDir(std::string const& name) {
    std::string base = "vorn_weather_";
    base.append(std::to_string(getpid()));
    fs::path dir = fs::temp_directory_path() / base / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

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
