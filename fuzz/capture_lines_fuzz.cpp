// Any bytes as a capture read in blocks by CaptureLines, placed so that they cross the
// end of the first block: the lines must be those std::getline gives. The first two
// bytes say how far before the block's end the bytes begin, and whether the filler
// line before them ends there or runs on into their first line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/unpaced_decode.h"

namespace {

// Reads the characters in place: the filler alone is a megabyte.
struct ViewBuffer : std::streambuf {
    ViewBuffer(char* begin, size_t size) { setg(begin, begin, begin + size); }
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 2) return 0;
    size_t const before_end = (size_t(data[0]) | size_t(data[1] & 0x7f) << 8) % (size + 1);
    bool const filler_runs_on = data[1] & 0x80;
    std::string const bytes(reinterpret_cast<char const*>(data) + 2, size - 2);

    static std::string const xs_of_a_block(platform::CaptureLines::BlockBytes, 'x');
    size_t const filler = platform::CaptureLines::BlockBytes - before_end;
    static std::string text;   // kept: a fresh megabyte for each input is most of the time
    text.assign(xs_of_a_block, 0, filler);
    if (!filler_runs_on) text.back() = '\n';
    text += bytes;
    ViewBuffer buffer(text.data(), text.size());
    std::istream in(&buffer);
    platform::CaptureLines lines(in);

    // The filler's line first, then the lines of the bytes as std::getline splits them.
    std::istringstream rest(bytes);
    std::string expected;
    std::string_view line;
    check(lines.Next(line));
    size_t const xs = filler_runs_on ? filler : filler - 1;
    check(line.substr(0, xs) == std::string_view(xs_of_a_block).substr(0, xs));
    if (filler_runs_on && std::getline(rest, expected)) check(line.substr(xs) == expected);
    else check(line.size() == xs);
    while (lines.Next(line)) check(std::getline(rest, expected) && line == expected);
    check(!std::getline(rest, expected));
    return 0;
}
