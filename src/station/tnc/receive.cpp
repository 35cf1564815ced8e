#include "station/tnc/tnc.h"

#include <algorithm>

#include "platform/clock.h"

namespace station::tnc {

void ViewRing::Store(std::string_view line) {
    m_slots[m_next].assign(line);
    m_next = m_next + 1 > ViewRingSlots - 1 ? 0 : m_next + 1;
}

namespace {

void draw_station(int index, StationRecord const& record, ReceiveBook& book, ReceiveHooks const& hooks) {
    book.current_station = index;
    book.scratch = record;
    if (hooks.station_display_update) hooks.station_display_update(index, record);
}

void decode_line(std::string& line, ReceiveBook& book, PendingUpdate& pending, ReceiveHooks const& hooks,
                 RunTrace& trace) {
    for (int depth = 0;; ++depth) {
        book.view.Store(line);
        ++book.received_lines;
        trace.scratch_line = line;
        if (hooks.do_rcv_pkt) trace.procedure = "In DoRcvPkt";
        ReceiveOutcome outcome = hooks.do_rcv_pkt ? hooks.do_rcv_pkt(line) : ReceiveOutcome{};
        int const remembered = outcome.station_index;
        if (outcome.immediate_update_index >= 0) {
            int const index = outcome.immediate_update_index;
            std::optional<StationRecord> saved = hooks.saved_record ? hooks.saved_record(index) : std::nullopt;
            draw_station(index, saved ? *saved : outcome.record, book, hooks);
        }
        if (outcome.flush_pending) CarryOutPending(pending, book, hooks);
        if (remembered >= 0 && outcome.position_updated) draw_station(remembered, outcome.record, book, hooks);
        // A remainder is a line carried inside the one before; a decoder that kept
        // returning one would otherwise hold the loop for ever.
        if (outcome.remainder.empty() || depth >= MaxRemainders) break;
        line = std::move(outcome.remainder);
    }
}

}  // namespace

void DecodeHeardLine(std::string_view line, ReceiveBook& book, PendingUpdate& pending, ReceiveHooks const& hooks,
                     RunTrace& trace) {
    while (!line.empty()) {
        std::string_view piece = line.substr(0, TncBlockLength);
        line.remove_prefix(piece.size());
        while (!piece.empty() && static_cast<unsigned char>(piece.front()) < 32 && piece.front() != Stx)
            piece.remove_prefix(1);
        if (piece.empty()) continue;
        trace.trace_tag = "Hrd:";
        // Taken out of the book while in use: a line decoded inside this one (a
        // dialogue that reads the channel) finds none and makes its own.
        std::string text = std::move(book.spare_line);
        text.assign(piece);
        decode_line(text, book, pending, hooks, trace);
        book.spare_line = std::move(text);
    }
}

void CarryOutPending(PendingUpdate& pending, ReceiveBook& book, ReceiveHooks const& hooks) {
    int const index = pending.station_index;
    StationRecord const record = pending.record;
    pending.station_index = -1;
    pending.time_s = 0;
    pending.fix_pending = false;
    if (index >= 0) draw_station(index, record, book, hooks);
}

bool ReceiveReady(TncChannel& tnc) {
    if (tnc.HoldsLine() || tnc.StalePartial()) return true;
    int const waiting = tnc.Waiting();
    if (waiting >= ReceiveThreshold) return true;
    // A line already begun in the assembly buffer is finished by its last few
    // characters, however few they are. The line feed left behind by the last
    // carriage return begins nothing.
    std::string const& buffer = tnc.AssemblyBuffer();
    bool const begun = std::any_of(buffer.begin(), buffer.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 32 || c == Stx; });
    return waiting > 0 && begun;
}

void ReceiveStep(TncChannel& tnc, ReceiveBook& book, PendingUpdate& pending, ReceiveHooks const& hooks,
                 RunTrace& trace, platform::Clock& clock) {
    double entered = clock.Uptime();
    // Lines that arrived in one read with the line before are cut without waiting
    // for more characters, so a frame heard on a quiet channel is shown at once.
    // Once the run is over nothing more is read: the main loop ends at its next test.
    for (int taken = 0; taken < ReceiveSliceLines && !tnc.Over();) {
        if (!tnc.HoldsLine() && tnc.Waiting() <= 0 && !tnc.StalePartial()) break;
        trace.trace_tag = "Hrd:";
        std::string line = tnc.GetTncLine();
        ++taken;
        book.last_receive_s = clock.Now();
        // Nothing to decode: a silent channel's time-out, bare line ends, or a read
        // cut short by the end of the run.
        if (!line.empty()) {
            double const decoding = clock.Uptime();
            decode_line(line, book, pending, hooks, trace);
            // A Morse announcement or a dialogue that decoding started is not the TNC
            // talking: the lines heard meanwhile are read in this step, before the TNC
            // commands of a housekeeping pass read them as their answers and lose them.
            double const spent = clock.Uptime() - decoding;
            if (spent > ReceiveSlice_s) entered += spent;
        }
        // A TNC that never stops talking still leaves the keyboard its turn.
        if (clock.Uptime() - entered > ReceiveSlice_s) break;
    }
}

}  // namespace station::tnc
