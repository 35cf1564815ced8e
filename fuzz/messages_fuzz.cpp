// Arbitrary traffic through the message lists and the list screens: the input is cut
// into lines at line feeds; each goes through DoRcvPkt with the message lists
// attached, every fourth line is also typed at the message prompts, and a list screen
// is drawn after each line. The lists must keep their sizes and the screen must never
// be written outside its rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "fuzz_console.h"
#include "platform/clock.h"
#include "station/decode/decode.h"
#include "station/decode/messages.h"
#include "station/lists/lists.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"
#include "station/tnc/tnc.h"

namespace {

using namespace station;

// Outgoing must stay strictly below its slot count, while the other limits may be reached.
// Incoming and outgoing messages share one set of rows, so their sum is bounded, not each alone.
void check(decode::Messages const& m) {
    if (m.OutgoingCount() < 0 || m.OutgoingCount() >= decode::OutgoingSlots) std::abort();
    if (m.IncomingCount() < 0 || m.IncomingCount() + m.OutgoingCount() > decode::SharedRows) std::abort();
    if (m.BulletinCount() < 0 || m.BulletinCount() > decode::BulletinLimit) std::abort();
    if (m.TrafficIndex() < 0 || m.TrafficIndex() > decode::TrafficLines) std::abort();
    if (m.LineNumber() < 0 || m.LineNumber() > 9) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // Everything from here on is local, so no list, clock or screen state carries over from one
    // input to the next.
    fuzz_support::FakeConsole f(platform::CivilMicros(2024, 3, 9, 12, 0, 0));
    Settings& settings = f.settings;
    platform::VirtualClock& clock = f.clock;
    table::Tables tables(settings);
    tables.Station(0).Replace("N0VORN    091200 @091200/4903.50N/07201.75W-own");
    tables.RefreshClock(clock);
    decode::DecodeContext ctx(settings, tables, clock);
    decode::Messages messages(ctx);
    messages.Attach();
    tnc::ViewRing view;
    lists::ListScreens screens(f.console, settings, f.run, tables, messages, view);

    std::deque<std::string> answers;
    // Prompts take the queued answers in order and get an empty string once they run out, so a
    // prompt can't wait for a key.
    messages.hooks.ask = [&answers](std::string_view) {
        if (answers.empty()) return std::string();
        std::string a = answers.front();
        answers.pop_front();
        return a;
    };
    messages.hooks.lists_changed = [&screens] { screens.MessagesChanged(); };
    messages.hooks.screen_name = [&f] { return f.run.screen_name; };
    // These calls arrive while a packet is being decoded, when the screens are still as the
    // previous pass left them.
    ctx.hooks.packet_row = [&screens](int column, std::string_view text) { screens.PacketRow(column, text); };
    ctx.hooks.view_line = [&screens](std::string_view line) { screens.ViewLine(line); };
    ctx.hooks.view_mark = [&screens](decode::ViewMark mark) { screens.ViewMark(static_cast<int>(mark)); };
    ctx.hooks.refresh_line = [&screens](std::string_view kind, int index) { screens.RefreshLine(kind, index); };

    using Show = void (lists::ListScreens::*)();
    // Nine screens against a typing turn every fourth line: the two cycles share no factor, so
    // over 36 lines each screen is drawn both after typed and untyped lines.
    static constexpr Show Shows[] = {
        &lists::ListScreens::ShowLatest,   &lists::ListScreens::ShowPositions, &lists::ListScreens::ShowHeard,
        &lists::ListScreens::ShowDigipeaters, &lists::ListScreens::ShowAllBeacons, &lists::ListScreens::ShowBulletins,
        &lists::ListScreens::ShowMessages, &lists::ListScreens::ShowMail,      &lists::ListScreens::ShowView,
    };

    std::string_view input(reinterpret_cast<char const*>(data), size);
    // The cap of 400 lines bounds the time one input can take.
    for (int n = 0; !input.empty() && n < 400; ++n) {
        size_t const end = input.find('\n');
        std::string line(input.substr(0, end));
        // A last line without a line feed must empty the input here, since npos + 1 wraps to 0 and
        // would remove nothing. "A\n\nB" gives "A", an empty line and "B".
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        view.Store(line);
        // The decoder gets its own copy, so the prompts and the paging below still use the line as
        // received.
        std::string decoded = line;
        auto out = decode::DoRcvPkt(ctx, decoded);
        // DoRcvPkt hands the record back and the caller stores it; a negative index must not reach
        // the table.
        if (out.position_updated && out.station_index >= 0) tables.StoreRecord(out.station_index, out.record);
        if (n % 4 == 3) {
            // Assigning drops answers left from an earlier turn. Send is used at n = 3, 11, 19 and
            // Reply at 7, 15, 23.
            answers = {line.substr(0, 12), line};
            messages.Enter(n % 8 == 3 ? decode::EntryKey::Send : decode::EntryKey::Reply);
        }
        clock.Advance(1.5);
        messages.SendStep(decode::Selector::All);
        (screens.*Shows[n % std::size(Shows)])();
        // An odd length pages by 16 and an even one, an empty line included, by -16, even though
        // the screen has only just been shown.
        screens.Page(line.size() % 2 ? 16 : -16);
        check(messages);
    }
    return 0;
}
