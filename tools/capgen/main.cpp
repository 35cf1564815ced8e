// capgen: writes the demo's capture of monitor lines.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/capgen/capture.h"

namespace {

constexpr char const* Usage = R"(Usage: capgen [--seed N] [FILE]

Writes the demo station home's capture: one hour of monitor lines from about
forty made-up stations around Oregon (fixed stations, digipeaters on the hills,
mobiles on the highways, weather stations, objects, messages for N0CALL, a
bulletin and a query), each behind a "[+S] " hold for the replay TNC. The same
seed gives the same bytes; without FILE the capture goes to standard output.
The demo's file is demo/CAPTURE/demo.cap, made with the default seed.
)";

}  // namespace

// Arguments are all parsed before anything is generated or opened, so a bad one leaves an existing
// file untouched. Exits with 0 on success or help, 1 when the file cannot be written, 2 on bad
// arguments.
int main(int argc, char** argv) {
    uint64_t seed = capgen::DemoSeed;
    char const* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        // A trailing --seed with no value fails this test and, starting with a dash, ends in the
        // error branch.
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (argv[i][0] != '-' && !path) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "capgen: unknown option %s (see --help)\n", argv[i]);
            return 2;
        }
    }
    std::string const capture = capgen::MakeCapture(seed);
    if (!path) {
        std::fwrite(capture.data(), 1, capture.size(), stdout);
        return 0;
    }
    // Binary mode keeps the LF line ends, so a seed gives the same bytes on Windows too.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << capture;
    // Closing flushes the buffer, so the check below also catches late write errors, along with a
    // failed open.
    out.close();
    if (!out) {
        std::fprintf(stderr, "capgen: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
