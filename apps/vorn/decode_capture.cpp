#include "decode_capture.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <string_view>

#include "platform/screen.h"
#include "platform/serial_backends.h"
#include "platform/unpaced_decode.h"
#include "station/core/station.h"

namespace vorn {

namespace {

double wall_s() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

int DecodeCapture(station::core::Station& station, std::string const& path, ScreenRead screen_read) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "vorn: capture \"" << path << "\" cannot be read\n";
        return 2;
    }
    // The capture stands in for the TNC: no port is opened, so nothing is sent anywhere.
    station.machine.open_port = nullptr;
    // Nobody answers the screen: every wait (the title, a first-time setup in a home
    // without a configuration) gives up at once instead of waiting for keys.
    station.machine.time_is_up = [] { return true; };
    try {
        station.StartUp();
    } catch (station::core::ProgramEnd const& end) {
        if (end.exit_code != 0)
            std::cerr << "vorn: the station did not start for --decode (a home without its configuration needs one "
                         "ordinary run first)\n";
        return end.exit_code;
    }
    // Nothing is lost by writing the decode's files once at its end: the clock does not
    // move, so every save of a history file rewrites the same name, and a decode that
    // dies on the way is done again from its capture. The old files stay until then.
    if (station.hooks.hold_file_writes) station.hooks.hold_file_writes();
    // Every heard line prints its packet row and more; painting what nobody sees was
    // a quarter of the time of a long decode.
    platform::Screen& screen = station.machine.screen;
    if (screen_read == ScreenRead::No) screen.SetDrawing(platform::Drawing::Discarded);
    platform::ProgressLine progress(std::cerr, "vorn", wall_s);
    platform::CaptureLines lines(in);
    std::string_view line;
    std::function<void()> const decode = [&station, &line] {
        std::string_view const text = platform::CaptureLineText(line);
        if (!text.empty())
            station::tnc::DecodeHeardLine(text, station.book, station.pending, station.hooks.receive, station.trace);
    };
    while (lines.Next(line)) {
        station.errors.Run(decode);
        progress.Count();
    }
    // A live channel would carry out a held update a moment later.
    if (station.pending.station_index >= 0)
        station.errors.Run([&station] { station::tnc::CarryOutPending(station.pending, station.book, station.hooks.receive); });
    progress.Finish();
    screen.SetDrawing(platform::Drawing::Kept);
    if (station.hooks.release_file_writes && !station.hooks.release_file_writes()) {
        std::cerr << "vorn: a file of the decode could not be written (the screen names it)\n";
        return 1;
    }
    return 0;
}

}  // namespace vorn
