#include "decode_capture.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <string_view>

#include "platform/screen.h"
#include "platform/serial_backends.h"
#include "station/core/station.h"

namespace vorn {

namespace {

using WallClock = std::chrono::steady_clock;

constexpr auto ProgressPeriod = std::chrono::seconds(1);
constexpr long ClockLookLines = 4096;   // lines between looks at the wall clock

void show_progress(long lines, WallClock::time_point start, char end) {
    double const seconds = std::chrono::duration<double>(WallClock::now() - start).count();
    long const rate = seconds > 0 ? static_cast<long>(static_cast<double>(lines) / seconds) : 0;
    std::cerr << "vorn: decoded " << lines << " lines, " << rate << " lines/s" << end << std::flush;
}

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
    // most of the time of a long decode.
    platform::Screen& screen = station.machine.screen;
    if (screen_read == ScreenRead::No) screen.SetDrawing(platform::Drawing::Discarded);
    WallClock::time_point const start = WallClock::now();
    WallClock::time_point next_report = start + ProgressPeriod;
    bool reported = false;
    long lines = 0;
    std::string line;
    auto decode = [&station, &line] {
        std::string_view const text = platform::CaptureLineText(line);
        if (!text.empty())
            station::tnc::DecodeHeardLine(text, station.book, station.pending, station.hooks.receive, station.trace);
    };
    while (std::getline(in, line)) {
        station.errors.Run(decode);
        if (++lines % ClockLookLines == 0 && WallClock::now() >= next_report) {
            show_progress(lines, start, '\r');
            reported = true;
            next_report += ProgressPeriod;
        }
    }
    // A live channel would carry out a held update a moment later.
    if (station.pending.station_index >= 0)
        station.errors.Run([&station] { station::tnc::CarryOutPending(station.pending, station.book, station.hooks.receive); });
    if (reported) show_progress(lines, start, '\n');
    screen.SetDrawing(platform::Drawing::Kept);
    if (station.hooks.release_file_writes && !station.hooks.release_file_writes()) {
        std::cerr << "vorn: a file of the decode could not be written (the screen names it)\n";
        return 1;
    }
    return 0;
}

}  // namespace vorn
