/*
 * Builds a Station whose devices are all held by the test, with time that moves only on a virtual
 * clock. Tests fill the rig first (configuration files, key script, fake TNC, port map lines) and
 * then call MakeStation, which hands out references to the rig's members. The rig must therefore
 * outlive the station and stay where it is. ConsoleRig offers the console parts alone.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "../../platform/program_run.h"
#include "../console_rig.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/speaker.h"
#include "station/core/console.h"
#include "station/core/station.h"

namespace station::core::testing_support {

namespace fs = std::filesystem;

// Fake devices for the station: a virtual clock at noon, keys the test pushes or a
// key script, a TNC the test feeds, and a run that ends after run_for_s.
struct Rig {
    explicit Rig(std::string const& name, double run_for_s = 60)
        : home_dir(test_support::TestDir(name)), home(home_dir), run_for(run_for_s) {}

    // A station on these devices; ports open as the fake TNC (COM1) or fail.
    std::unique_ptr<Station> MakeStation(std::vector<std::string> args = {}) {
        // The keyboard is chosen here once, so Script must be called before MakeStation; keys
        // pushed to the queue are not read when a script is set.
        Machine m{screen,
                  script ? static_cast<platform::Keyboard&>(*script) : keys,
                  clock,
                  speaker,
                  mouse,
                  home,
                  [this](std::string_view description) -> std::unique_ptr<platform::SerialPort> {
                      // Noted before the attempt, so ports that fail to open are listed too.
                      opened.emplace_back(description);
                      if (!port_map_lines.empty()) {
                          platform::PortMap map;
                          for (auto const& line : port_map_lines) map.Add(line);
                          return platform::OpenPort(map, description, clock, &home);
                      }
                      // The fake TNC is moved out, so a second opening of COM1 fails unless
                      // FakeTnc was called again.
                      if (description.substr(0, 5) == "COM1:" && next_tnc) return std::move(next_tnc);
                      throw platform::RunError{platform::ErrorNumber::DeviceIo, std::string(description)};
                  },
                  [this] { return clock.Uptime() >= run_for; },
                  std::move(args)};
        return std::make_unique<Station>(std::move(m));
    }
    void Script(std::string const& text) { script = std::make_unique<platform::ScriptKeyboard>(text, clock); }
    // The returned pointer does not own the port: it is valid only while next_tnc, or the station
    // that opened it, keeps the port alive.
    platform::FakeSerialPort* FakeTnc(int receive_buffer = platform::DefaultReceiveBuffer) {
        auto port = std::make_unique<platform::FakeSerialPort>(receive_buffer);
        platform::FakeSerialPort* raw = port.get();
        next_tnc = std::move(port);
        return raw;
    }
    std::string Row(int row) const { return screen.TextRow(row, 0); }
    bool ScreenHas(std::string_view text) const { return screen.DumpText().find(text) != std::string::npos; }

    fs::path home_dir;
    platform::Home home;
    double run_for;
    // Must stay declared above the speaker, which is built from it.
    platform::VirtualClock clock{2024, 5, 14, 12, 0, 0};
    platform::Screen screen;
    platform::QueueKeyboard keys;
    std::unique_ptr<platform::ScriptKeyboard> script;
    platform::RecordingSpeaker speaker{clock};
    platform::NoMouse mouse;
    std::unique_ptr<platform::SerialPort> next_tnc;
    std::vector<std::string> opened;
    std::vector<std::string> port_map_lines;   // "COM1=replay:FILE": ports from the platform
};

// A console on its own for the prompt helpers.
struct ConsoleRig : test_support::ConsoleParts {
    // The base is built before run_for has its value, so the lambda may only be called after
    // construction.
    ConsoleRig()
        : ConsoleParts(platform::CivilMicros(2024, 5, 14, 12, 0, 0), [this] { return clock.Uptime() >= run_for; }) {}
    double run_for = 600;
};

}  // namespace station::core::testing_support
