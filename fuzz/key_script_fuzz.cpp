// Any bytes as a key script: parsed, and played by the script keyboard while the
// clock moves on in program passes. A bad script is refused with a short message
// naming the token; a good one delivers the keys its parsed steps list, in order,
// one key per read, and every shot name it hands over is a proper NAME.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/keyboard.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string_view const script(reinterpret_cast<char const*>(data), size);
    std::vector<platform::ScriptStep> steps;
    try {
        steps = platform::ParseKeyScript(script);
    } catch (platform::StartError const& e) {
        check(std::string_view(e.what()).size() < 400);
        return 0;
    }
    platform::VirtualClock clock(2024, 5, 1, 12, 0, 0);
    platform::ScriptKeyboard keyboard(script, clock);
    std::vector<std::string> keys, shots;
    keyboard.SetShotTaker([&](std::string const& name) {
        check(platform::IsShotName(name));
        shots.push_back(name);
    });
    // The clock moves a second for each read that found no key, and far on after a
    // run of them, so that long waits pass too.
    int idle = 0;
    for (int pass = 0; pass < 100000 && !keyboard.Finished(); ++pass) {
        std::string const key = keyboard.Inkey();
        if (!key.empty()) {
            check(key.size() == 1 || (key.size() == 2 && key[0] == '\0'));
            keys.push_back(key);
            idle = 0;
            continue;
        }
        clock.Advance(++idle > 100 ? 1e6 : 1.0);
    }
    std::vector<std::string> expected_keys, expected_shots;
    for (auto const& s : steps)
        if (!s.key.empty()) (s.shot ? expected_shots : expected_keys).push_back(s.key);   // a closing wait has none
    if (keyboard.Finished()) {
        check(keys == expected_keys);
        check(shots == expected_shots);
    }
    return 0;
}
