// Any bytes as a home's port mapping file (PORTS.CFG) and as --port options: a bad
// line is refused with a message naming the file and line, a good file maps only
// COM1 to COM4, and the options given first keep their targets. The same bytes as
// an opening description give a rate or none.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/serial.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string const& file_path() {
    static std::string const path = "/tmp/ports_fuzz_" + std::to_string(getpid()) + ".cfg";
    static bool const removed_at_exit = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)removed_at_exit;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    check(platform::RateOfDescription(text) >= 0);
    std::ofstream(file_path(), std::ios::binary | std::ios::trunc) << text;

    platform::PortMap map;
    map.Add("COM2=/dev/ttyS1");
    try {
        map.LoadFile(file_path());
    } catch (platform::StartError const& e) {
        std::string_view const message = e.what();
        check(message.size() < 600 && message.find(" line ") != std::string_view::npos);
    }
    check(map.TargetOf("COM2:") == "/dev/ttyS1");
    check(map.TargetOf("COM5:").empty() && map.TargetOf("LPT1:").empty());

    // Each line as an option.
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        try {
            platform::PortMap one;
            one.Add(text.substr(at, end - at));
        } catch (platform::StartError const& e) {
            check(std::string_view(e.what()).size() < 600);
        }
        at = end + 1;
    }
    return 0;
}
