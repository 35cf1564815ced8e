// Any bytes as a capture file, played by the stand-in TNC in both framings and by the
// play device, once and in a loop, while the station's start-up commands and a
// converse line are written to it: no crash or hang, and reads keep to what they
// were asked for. The first byte chooses the mode and the step of the clock.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/serial.h"
#include "platform/serial_backends.h"

namespace {

using namespace platform;

std::string const& capture_path() {
    static std::string const path = "/tmp/replay_fuzz_" + std::to_string(getpid()) + ".cap";
    static bool const removed_at_exit = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)removed_at_exit;
    return path;
}

void check(bool ok) {
    if (!ok) std::abort();
}

// A read that may report a loss (an overflow of the receive buffer) once.
void read_some(SerialPort& port, int count) {
    try {
        int const waiting = port.Waiting();
        check(waiting >= 0);
        std::string const got = port.Read(count);
        check(got.size() <= static_cast<size_t>(count));
    } catch (RunError const& e) {
        check(e.Number() == ErrorNumber::CommBufferOverflow || e.Number() == ErrorNumber::DeviceIo);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size == 0) return 0;
    uint8_t const modes = data[0];
    std::string_view const capture(reinterpret_cast<char const*>(data) + 1, size - 1);
    std::ofstream(capture_path(), std::ios::binary | std::ios::trunc) << capture;

    Replay const replay = modes & 1 ? Replay::Loop : Replay::Once;
    double const step_s = 0.05 + (modes >> 4) * 0.7;   // up to about ten seconds a pass
    VirtualClock clock(2024, 5, 1, 12, 0, 0);
    std::unique_ptr<SerialPort> port;
    try {
        if ((modes >> 1 & 3) == 2)
            port = OpenPlayDevice("COM2:", capture_path(), replay, 4800, clock, 512);
        else
            port = OpenReplayTnc("COM1:", capture_path(), replay,
                                 (modes >> 1 & 1) ? ReplayFraming::Kiss : ReplayFraming::Text, 4800, clock,
                                 (modes >> 3 & 1) ? 256 : DefaultReceiveBuffer);
    } catch (RunError const& e) {
        check(e.Number() == ErrorNumber::FileNotFound);
        return 0;
    }
    char const* const said[] = {"\x03\x03\x03", "MYCALL N0CALL\r", "UNPROTO VORN VIA RELAY\r", "conv\r",
                                "hello there\r", "\x03", "K\r"};
    int pass = 0;
    for (char const* text : said) {
        port->Write(text);
        for (int i = 0; i < 8; ++i, ++pass) {
            clock.Advance(step_s);
            read_some(*port, 1 + pass % 300);
        }
    }
    for (int i = 0; i < 60; ++i) {
        clock.Advance(step_s * 4);
        read_some(*port, 4096);
    }
    return 0;
}
