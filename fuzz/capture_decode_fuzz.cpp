// Any bytes as a capture for --decode: every line through the capture reading and the
// unpaced receive path (pieces of a block's length, leading control characters
// dropped, the pending update carried out between lines) into DoRcvPkt and a station
// table, as the station wires it. The first byte chooses some filters. No crash, the
// table keeps its counts in range, and every record it holds keeps its width. The
// wiring of the decoder into the receive path is copied from the station's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/serial_backends.h"
#include "station/decode/decode.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"
#include "station/tnc/decode_outcome.h"
#include "station/tnc/tnc.h"

namespace {

using namespace station;

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    uint8_t const modes = data[0];
    std::string_view const capture(reinterpret_cast<char const*>(data) + 1, size - 1);

    static Settings settings;
    settings = Settings{};
    settings.other_packets_filter = modes & 1 ? Off : On;
    settings.junk_filter = modes & 2 ? On : Off;
    settings.position_filter = modes & 4 ? On : Off;
    settings.direct_only_filter = modes & 8 ? On : Off;
    settings.hf = modes & 16 ? On : Off;
    platform::VirtualClock clock(2024, 3, 9, 12, 0, 0);
    static std::optional<table::Tables> tables;
    tables.emplace(settings);
    tables->Station(0).Replace("N0VORN    091200 @091200/4903.50N/07201.75W-own");
    tables->RefreshClock(clock);
    decode::DecodeContext ctx(settings, *tables, clock);

    tnc::ReceiveHooks hooks;
    hooks.do_rcv_pkt = [&ctx](std::string& line) { return tnc::OutcomeOf(decode::DoRcvPkt(ctx, line)); };
    hooks.saved_record = [](int index) -> std::optional<StationRecord> {
        if (index < 0 || index > tables->station_count || index >= tables->StationSlots()) return std::nullopt;
        return tables->Station(index);
    };
    hooks.station_display_update = [](int index, StationRecord const& record) {
        check(index >= 0 && index < tables->StationSlots());
        tables->StoreRecord(index, record);
    };
    tnc::ReceiveBook book;
    tnc::PendingUpdate pending;
    RunTrace trace;

    size_t at = 0;
    for (int lines = 0; at < capture.size() && lines < 200; ++lines) {
        size_t end = capture.find('\n', at);
        if (end == std::string_view::npos) end = capture.size();
        std::string_view const text = platform::CaptureLineText(capture.substr(at, end - at));
        at = end + 1;
        if (text.empty()) continue;
        clock.Advance(0.5);
        tables->RefreshClock(clock);
        tnc::DecodeHeardLine(text, book, pending, hooks, trace);
        check(tables->station_count >= 0 && tables->station_count < tables->StationSlots());
        check(tables->latest_count >= 0 && tables->latest_count < tables->LatestSlots());
    }
    for (int i = 0; i <= tables->station_count; ++i) check(tables->Station(i).Text().size() == 80);
    return 0;
}
