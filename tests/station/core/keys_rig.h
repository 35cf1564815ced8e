#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/fixed_record.h"
#include "rig.h"
#include "station/core/commands.h"
#include "station/core/config_file.h"
#include "station/core/keys.h"

namespace station::core::testing_support {

// N0CALL at Salem without a TNC port, so that nothing is opened.
inline Settings KeysSettings() {
    Settings s;
    s.own_record.Replace("N0CALL    141200 @141200/4456.40N/12301.80W-Salem");
    s.beacon_record.Replace("N0CALL    141200 @141200/VORN 7.4e on line.");
    s.tnc_port = "NONE";
    s.device_port = "NONE";
    s.map_lat_deg = 44.94f;
    s.map_lon_deg = 123.03f;
    s.map_range_miles = 128;
    return s;
}

// A configured station with the command keys attached; the test fills the commands
// it watches. With a script the keys come from it, else from rig.keys.
struct KeysRig {
    explicit KeysRig(std::string const& name, std::string const& script = {}, double run_for_s = 120,
                     Settings const& settings = KeysSettings())
        : rig(name, run_for_s) {
        WriteConfig(rig.home_dir / "CFIG73c.VRN", settings);
        if (!script.empty()) rig.Script(script);
        station = rig.MakeStation();
        keys = std::make_unique<Keys>(*station, commands);
        keys->Attach();
    }

    // An action that notes its name and the time it ran.
    Commands::Action Note(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
    // Start-up, then the loop until the run is over.
    int Run() { return station->Run(); }
    // The key as the station hands it to the dispatcher.
    bool Press(std::string const& key) {
        bool const handled = keys->Dispatch(common::Upper(key));
        keys->AfterKey();
        return handled;
    }
    void Type(std::string_view text) {
        for (char c : text) rig.keys.Push(std::string(1, c));
    }
    std::string Row(int row) const { return rig.Row(row); }

    Rig rig;
    Commands commands;
    std::unique_ptr<Station> station;
    std::unique_ptr<Keys> keys;
    std::vector<std::string> calls;
};

// A station whose keyboard never has a key, but lets the test look at the screen each
// time the program asks for one.
struct Watched {
    struct Spy : platform::Keyboard {
        std::function<void()> on_read;
        std::string Inkey() override {
            if (on_read) on_read();
            return {};
        }
    };

    explicit Watched(std::string const& name) : rig(name, 600) {
        WriteConfig(rig.home_dir / "CFIG73c.VRN", KeysSettings());
        Machine m{rig.screen,
                  spy,
                  rig.clock,
                  rig.speaker,
                  rig.mouse,
                  rig.home,
                  [](std::string_view d) -> std::unique_ptr<platform::SerialPort> {
                      throw platform::RunError{platform::ErrorNumber::DeviceIo, std::string(d)};
                  },
                  [this] { return rig.clock.Uptime() >= rig.run_for; },
                  {}};
        station = std::make_unique<Station>(std::move(m));
        station->StartUp();
    }
    // Calls look once, at the first key the program asks for.
    void AtFirstRead(std::function<void()> look) {
        spy.on_read = [this, look, seen = false]() mutable {
            if (seen) return;
            seen = true;
            look();
        };
    }

    Rig rig;
    Spy spy;
    std::unique_ptr<Station> station;
};

}  // namespace station::core::testing_support
