#include "zorlin_app.h"

#include "platform/harness.h"

// A first editor screen: title, version and a note; ends on Esc, a closed window or
// --run-for.

namespace {

constexpr char const* Version = "1.8";

}  // namespace

int RunZorlin(platform::Devices& d) {
    platform::Screen& screen = d.screen;
    screen.SetMode(platform::ScreenMode::Ega350);
    screen.SetTextRows(43);
    screen.Clear();
    screen.Print(2, 35, " ZORLIN ", platform::Yellow, platform::Blue);
    screen.Print(3, 35, std::string(" Ver ") + Version, platform::White);
    screen.Print(5, 10, "The map editor. Hit Esc to leave...", platform::LightGrey);
    while (!d.TimeIsUp() && !d.backend->CloseRequested()) {
        d.clock->Tick();
        if (d.keyboard->Inkey() == "\x1b") break;
    }
    return 0;
}
