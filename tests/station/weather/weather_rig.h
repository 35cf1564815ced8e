#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "station/core/console.h"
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
struct WeatherRig {
    platform::VirtualClock clock{2024, 5, 14, 12, 0, 0};
    platform::Screen screen;
    platform::QueueKeyboard keys;
    platform::RecordingSpeaker speaker{clock};
    Settings settings;
    RunState run;
    core::Console console{screen, keys, clock, speaker, settings, run, [this] { return clock.Uptime() >= 600; }};
    table::Tables tables{settings};

    WeatherRig() { tables.RefreshClock(clock); }
    void Answer(std::string_view text) {
        for (char c : text) keys.Push(std::string(1, c));
        keys.Push("\r");
    }
    void Key(std::string_view key) { keys.Push(std::string(key)); }
    std::string Row(int row) const { return screen.TextRow(row, 0); }
};

}  // namespace station::weather::testing_support
