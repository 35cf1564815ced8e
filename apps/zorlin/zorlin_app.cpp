/*
 * Runs one editor session on the given devices, handing it callbacks for the end of the run and
 * for opening ports.
 */
#include "zorlin_app.h"

#include "editor/session.h"
#include "platform/harness.h"

int RunZorlin(platform::Devices& d) {
    editor::SessionIo io{d.screen, *d.keyboard, *d.clock, *d.speaker, *d.home,
                         [&d] { return d.TimeIsUp() || d.QuitRequested(); },
                         [&d](std::string_view description) { return d.OpenPort(description); }};
    editor::Session session(io);
    return session.Run();
}
