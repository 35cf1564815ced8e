// Any bytes as a help text (README\FUZZ.TXT) shown by the pager of a started station,
// paged through with PgDn and Down as the first byte chooses, then left with Q: the
// pager ends, and its page keeps the screen's 80 columns.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/speaker.h"
#include "station/core/config_file.h"
#include "station/core/help.h"
#include "station/core/station.h"

namespace {

namespace fs = std::filesystem;
using namespace station;

void check(bool ok) {
    if (!ok) std::abort();
}

// One station for the whole run, started once in a home of its own that is removed
// at the end.
struct Rig {
    Rig() : dir(make_home()), home(dir) {
        core::Machine m{screen,
                        keys,
                        clock,
                        speaker,
                        mouse,
                        home,
                        [](std::string_view d) -> std::unique_ptr<platform::SerialPort> {
                            throw platform::RunError{platform::ErrorNumber::DeviceIo, std::string(d)};
                        },
                        [] { return false; },
                        {}};
        station = std::make_unique<core::Station>(std::move(m));
        station->StartUp();
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("help_pager_fuzz_" + std::to_string(getpid()))); });
    }
    static fs::path make_home() {
        fs::path const d = fs::temp_directory_path() / ("help_pager_fuzz_" + std::to_string(getpid()));
        fs::create_directories(d / "README");
        Settings s;
        s.own_record.Replace("N0CALL    141200 @141200/4456.40N/12301.80W-Salem");
        s.tnc_port = "NONE";
        s.device_port = "NONE";
        core::WriteConfig(d / "CFIG73c.VRN", s);
        return d;
    }

    fs::path dir;
    platform::Home home;
    platform::VirtualClock clock{2024, 5, 14, 12, 0, 0};
    platform::Screen screen;
    platform::QueueKeyboard keys;
    platform::RecordingSpeaker speaker{clock};
    platform::NoMouse mouse;
    std::unique_ptr<core::Station> station;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size == 0) return 0;
    static Rig rig;
    uint8_t const moves = data[0];
    std::ofstream(rig.dir / "README" / "FUZZ.TXT", std::ios::binary | std::ios::trunc)
        << std::string_view(reinterpret_cast<char const*>(data) + 1, size - 1);
    while (!rig.keys.Empty()) rig.keys.Inkey();
    for (int i = 0; i < (moves & 15); ++i) rig.keys.Push(platform::ExtendedKey(platform::scan::PgDn));
    for (int i = 0; i < (moves >> 4); ++i) rig.keys.Push(platform::ExtendedKey(platform::scan::Down));
    rig.keys.Push("q");
    core::ShowFile(*rig.station, "FUZZ", core::ReadmeFile);
    for (int row = 1; row <= 25; ++row) check(rig.screen.TextRow(row).size() == 80);
    return 0;
}
