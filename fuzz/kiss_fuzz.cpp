// Arbitrary bytes from a KISS link: cut into reads of the size the first byte gives,
// reassembled into KISS frames, decoded as AX.25 and shown as monitor lines, both by
// the codec alone and through the TNC-2 stand-in (which also takes the input as
// commands and converse text). A monitor line must be one line, and must read back
// as the same frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/kiss.h"
#include "platform/serial.h"
#include "platform/serial_backends.h"

namespace {

using namespace platform;

void check_line(std::string_view line) {
    if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
    auto frame = Ax25FromMonitorLine(line);
    if (!frame) std::abort();
    auto again = Ax25Decode(Ax25Encode(*frame));
    if (!again || Ax25MonitorLine(*again) != line) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size == 0) return 0;
    size_t const piece = 1 + data[0] % 64;
    std::string_view const input(reinterpret_cast<char const*>(data) + 1, size - 1);

    KissDecoder decoder;
    std::vector<KissFrame> frames;
    for (size_t at = 0; at < input.size(); at += piece) decoder.Feed(input.substr(at, piece), frames);
    for (auto const& k : frames) {
        if (k.payload.size() > KissDecoder::MaxPayload) std::abort();
        auto frame = Ax25Decode(k.payload);
        if (!frame) continue;
        if (frame->digipeaters.size() > Ax25MaxDigipeaters || frame->info.size() > Ax25MaxInfo) std::abort();
        if (frame->IsUi()) check_line(Ax25MonitorLine(*frame));
    }

    // Heard through the stand-in: nothing but whole monitor lines, unless the link
    // overflowed (a read reports it).
    VirtualClock clock(2024, 5, 1, 12, 0, 0);
    {
        auto pair = MakeMemoryPair(512);
        auto modem = std::move(pair.b);
        auto tnc = OpenKissTnc("COM1:", std::move(pair.a), clock, nullptr, 8192);
        std::string printed;
        bool lost = false;
        for (size_t at = 0; at < input.size(); at += piece) {
            modem->Write(input.substr(at, piece));
            try {
                printed += tnc->Read(tnc->Waiting());
            } catch (RunError const&) {
                lost = true;
            }
        }
        if (!lost) {
            size_t start = 0;
            for (size_t end; (end = printed.find("\r\n", start)) != std::string::npos; start = end + 2)
                check_line(std::string_view(printed).substr(start, end - start));
            if (start != printed.size()) std::abort();
        }
    }

    // Typed at the stand-in as commands and converse text: the link gets only whole
    // KISS frames, each a UI frame or a one-byte parameter.
    {
        auto pair = MakeMemoryPair(1 << 16);
        auto modem = std::move(pair.b);
        auto tnc = OpenKissTnc("COM1:", std::move(pair.a), clock, nullptr, 1 << 12);
        std::string sent;
        for (size_t at = 0; at < input.size(); at += piece) {
            tnc->Write(input.substr(at, piece));
            sent += modem->Read(modem->Waiting());   // a piece makes at most a few KiB
        }
        KissDecoder link;
        std::vector<KissFrame> out;
        link.Feed(sent, out);
        size_t total = 0;
        for (auto const& k : out) {
            total += KissEncode(k.port, static_cast<KissCommand>(k.command), k.payload).size();
            if (k.port != 0) std::abort();
            if (k.command == 0) {
                auto frame = Ax25Decode(k.payload);
                if (!frame || !frame->IsUi()) std::abort();
            } else if (k.payload.size() != 1 || k.command > 5) {
                std::abort();
            }
        }
        if (total != sent.size()) std::abort();
    }
    return 0;
}
