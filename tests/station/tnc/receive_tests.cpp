/*
 * Drives the receive step of the main loop with scripted ports and a virtual clock. ReceiveStep
 * takes lines from the TncChannel, stores each in the view ring, passes it to the do_rcv_pkt hook,
 * and acts on the outcome: it decodes remainders, flushes a pending update and redraws stations.
 * The tests fix how long one step may last, when ReceiveReady lets it start, and what survives
 * time-outs, overflow and noise. Hooks are replaced before the step runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/clock.h"
#include "platform/errors.h"
#include "station/tnc/tnc.h"
#include "timed_port.h"

namespace station::tnc {
namespace {

using testing_support::TimedPort;

// A TNC channel with decoding replaced by a recorder.
struct Receiver {
    // Declared before the channel because members are built in this order and the channel takes
    // the clock. It starts at noon, 43200 seconds into the day.
    platform::VirtualClock clock{2024, 5, 1, 12, 0, 0};
    TncChannel tnc{clock};
    ReceiveBook book;
    PendingUpdate pending;
    RunTrace trace;
    ReceiveHooks hooks;
    std::vector<std::string> decoded;
    std::vector<int> drawn;

    // The hooks capture this, so a Receiver must not be copied or moved once built. A test that
    // installs its own do_rcv_pkt has to fill decoded itself.
    Receiver() {
        hooks.do_rcv_pkt = [this](std::string const& line) {
            decoded.push_back(line);
            return ReceiveOutcome{};
        };
        hooks.station_display_update = [this](int index, StationRecord const&) { drawn.push_back(index); };
    }
    template <class Port>
    Port* Attach(std::unique_ptr<Port> port) {
        // Taken before the move, since the channel owns the port afterwards. The pointer lets a
        // test go on feeding the port, and is good only while the channel keeps it.
        Port* raw = port.get();
        tnc.Attach(std::move(port), "4800");
        return raw;
    }
    void Step() { ReceiveStep(tnc, book, pending, hooks, trace, clock); }
};

TEST(ViewRing, OverwritesTheOldestSlotAfterThirteenLines) {
    ViewRing ring;
    for (int i = 0; i < ViewRingSlots; ++i) ring.Store("line " + std::to_string(i));
    EXPECT_EQ(ring.NextIndex(), 0);
    EXPECT_EQ(ring.Slot(12), "line 12");
    ring.Store("line 13");
    EXPECT_EQ(ring.Slot(0), "line 13");
    EXPECT_EQ(ring.Slot(1), "line 1");
    EXPECT_EQ(ring.NextIndex(), 1);
}

TEST(ReceiveStep, CutsEveryLineOfOneReadWithoutWaitingForMore) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>());
    port->Feed("N0CALL>VORN:one\r\nN0CALL>VORN:two\r\nN0CALL>VORN:three\r\n");
    r.Step();
    EXPECT_EQ(r.decoded, (std::vector<std::string>{"N0CALL>VORN:one", "N0CALL>VORN:two", "N0CALL>VORN:three"}));
    EXPECT_FALSE(r.tnc.HoldsLine());
    EXPECT_EQ(r.book.received_lines, 3);
    EXPECT_EQ(r.book.view.Slot(2), "N0CALL>VORN:three");
    EXPECT_LT(r.clock.Uptime(), 0.1);   // no read time-out spent
}

// A link faster than any reading: a whole line waits again after every read, while
// the virtual clock stands still.
class EndlessPort final : public testing_support::LinesUpPort {
public:
    // Always reports more waiting, so the step can never end by running out of input.
    int Waiting() override { return 20; }
    std::string Read(int count) override { return std::string("N0CALL>VORN:again\r\n").substr(0, count); }
    void Write(std::string_view) override {}
};

TEST(ReceiveStep, LeavesANeverEndingLinkAfterASliceOfLines) {
    Receiver r;
    r.Attach(std::make_unique<EndlessPort>());
    r.Step();
    // With the clock standing still a time limit cannot end the step; the line limit has to.
    EXPECT_EQ(r.decoded.size(), static_cast<size_t>(ReceiveSliceLines));
    EXPECT_EQ(r.decoded.back(), "N0CALL>VORN:again");
}

// Decoding that holds the loop longer than the slice (a Morse announcement of a new
// station) does not end the step: the lines that came in meanwhile are decoded before
// the loop goes on to a housekeeping pass, whose TNC commands would read them away.
TEST(ReceiveStep, LinesHeardDuringALongAnnouncementAreReadInTheSameStep) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>());
    r.hooks.do_rcv_pkt = [&r, port](std::string const& line) {
        r.decoded.push_back(line);
        // Just for the first line. Feeding on each call would add two lines per decoded one, and
        // the step would end at its line limit instead of at an empty port.
        if (r.decoded.size() == 1) {
            r.clock.Wait(7);   // the announcement
            port->Feed("K7AAA>VORN:two\r\nK7AAA>VORN:three\r\n");
        }
        return ReceiveOutcome{};
    };
    port->Feed("K7AAA>VORN:one\r\n");
    r.Step();
    EXPECT_EQ(r.decoded, (std::vector<std::string>{"K7AAA>VORN:one", "K7AAA>VORN:two", "K7AAA>VORN:three"}));
}

TEST(ReceiveStep, ReadsNothingOnceTheRunIsOver) {
    bool over = false;
    platform::VirtualClock clock{2024, 5, 1, 12, 0, 0};
    // The channel asks this function whether the run has ended, and the hook below changes the
    // answer in the middle of a step.
    TncChannel tnc{clock, [&over] { return over; }};
    tnc.Attach(std::make_unique<EndlessPort>(), "4800");
    ReceiveBook book;
    PendingUpdate pending;
    RunTrace trace;
    int calls = 0;
    ReceiveHooks hooks;
    hooks.do_rcv_pkt = [&](std::string const&) {
        // Assigned anew on each call, not latched: a fourth call would set it back to false, and
        // calls would climb past 3.
        over = ++calls == 3;   // the run ends while the third line is decoded
        return ReceiveOutcome{};
    };
    ReceiveStep(tnc, book, pending, hooks, trace, clock);
    EXPECT_EQ(calls, 3);
    // A step begun after the end must not read either, though the port still offers lines.
    ReceiveStep(tnc, book, pending, hooks, trace, clock);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(book.received_lines, 3);
}

TEST(ReceiveStep, HandsNoEmptyLineToDecoding) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>());
    // Bare line ends in several mixtures, and a line holding nothing but a control character,
    // which is empty once that is dropped. None of them may be counted or take a slot in the view
    // ring.
    port->Feed("\r\n\r\n\n\n\r\x01\r\nN0CALL>VORN:one\r\n\r\n");
    r.Step();
    EXPECT_EQ(r.decoded, (std::vector<std::string>{"N0CALL>VORN:one"}));
    EXPECT_EQ(r.book.received_lines, 1);
    EXPECT_EQ(r.book.view.NextIndex(), 1);
}

TEST(ReceiveStep, IsReadyForAFinishedLineEvenWithFewCharactersWaiting) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<TimedPort>(r.clock));
    EXPECT_FALSE(ReceiveReady(r.tnc));
    port->At(0, "abc");
    EXPECT_FALSE(ReceiveReady(r.tnc));   // three characters and nothing begun
    port->At(0, "defghij");
    EXPECT_TRUE(ReceiveReady(r.tnc));    // ten waiting

    // The second receiver covers the other half of the rule: text already taken from the port
    // counts too. After the first GetTncLine the port is empty, yet a finished line is held back
    // in the channel, and looking at the port alone would leave it there.
    Receiver q;
    auto* quiet = q.Attach(std::make_unique<TimedPort>(q.clock));
    quiet->At(0, "A>B:1\rA>B:2\rA>");
    // Same batch: the first line goes, the second waits in the assembly buffer.
    EXPECT_EQ(q.tnc.GetTncLine(), "A>B:1");
    EXPECT_EQ(q.tnc.Waiting(), 0);
    EXPECT_TRUE(ReceiveReady(q.tnc));
    EXPECT_EQ(q.tnc.GetTncLine(), "A>B:2");
    EXPECT_FALSE(ReceiveReady(q.tnc));   // a begun line and nothing more yet
    quiet->At(0, "B:3\r");
    EXPECT_TRUE(ReceiveReady(q.tnc));    // its last four characters finish it
}

TEST(ReceiveStep, ABegunLineLeftWithoutItsEndIsTakenAfterTheTimeOut) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>());
    port->Feed("A>B:one\r\nA>B:tw");
    r.Step();
    EXPECT_EQ(r.decoded, std::vector<std::string>{"A>B:one"});
    // The six characters "A>B:tw" have no end yet and the time-out has not run, so the loop is
    // free to do other work.
    EXPECT_FALSE(ReceiveReady(r.tnc));
    r.clock.Advance(ReadTimeout_s);
    ASSERT_TRUE(ReceiveReady(r.tnc));
    double const before = r.clock.Uptime();
    r.Step();
    EXPECT_EQ(r.decoded.back(), "A>B:tw");
    EXPECT_EQ(r.clock.Uptime(), before);   // no second time-out spent on it
    // The next frame stands on its own instead of behind the fragment.
    port->Feed("N0CALL>VORN:>next\r");
    r.Step();
    EXPECT_EQ(r.decoded.back(), "N0CALL>VORN:>next");
}

TEST(ReceiveStep, HandsEachRemainderToDecodingInTurn) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>());
    r.hooks.do_rcv_pkt = [&](std::string const& line) {
        r.decoded.push_back(line);
        ReceiveOutcome out;
        // The frame after the brace comes back as the remainder and is treated as a line of its
        // own: decoded, counted and stored in the view ring. Hence two received lines from one
        // carriage return. The inner frame matches nothing here, which ends the chain.
        if (line == "GATE>VORN:}INNER>VORN:hi") out.remainder = "INNER>VORN:hi";
        return out;
    };
    port->Feed("GATE>VORN:}INNER>VORN:hi\r");
    r.Step();
    EXPECT_EQ(r.decoded, (std::vector<std::string>{"GATE>VORN:}INNER>VORN:hi", "INNER>VORN:hi"}));
    EXPECT_EQ(r.book.received_lines, 2);
    EXPECT_EQ(r.book.view.Slot(1), "INNER>VORN:hi");
}

TEST(ReceiveStep, StopsADecoderThatAlwaysReturnsARemainder) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>());
    r.hooks.do_rcv_pkt = [&](std::string const& line) {
        r.decoded.push_back(line);
        ReceiveOutcome out;
        out.remainder = line;
        return out;
    };
    port->Feed("A>B:x\r");
    r.Step();
    // The line itself plus MaxRemainders remainders; without that cap this decoder would hold the
    // loop forever.
    EXPECT_EQ(r.decoded.size(), static_cast<size_t>(MaxRemainders + 1));
}

TEST(ReceiveStep, DrawsUpdatedStationsAndFlushesThePendingOne) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>());
    // One second before the noon start of the clock. The values differ from the reset ones checked
    // below, so a flush that forgets a field is noticed.
    r.pending.time_s = 43199;
    r.pending.station_index = 7;
    r.pending.fix_pending = true;
    r.pending.record.Replace("PENDING");
    StationRecord saved("SAVED");
    std::vector<std::string> records;
    // Knows index 4 alone, the one the outcome asks to redraw at once; "SAVED" in the list
    // therefore proves that this record was looked up.
    r.hooks.saved_record = [&](int index) { return index == 4 ? std::optional<StationRecord>(saved) : std::nullopt; };
    r.hooks.station_display_update = [&](int index, StationRecord const& rec) {
        r.drawn.push_back(index);
        records.emplace_back(rec.Trimmed());
    };
    r.hooks.do_rcv_pkt = [&](std::string const&) {
        ReceiveOutcome out;
        out.immediate_update_index = 4;
        out.flush_pending = true;
        out.station_index = 9;
        out.position_updated = true;
        out.record.Replace("NEW");
        return out;
    };
    port->Feed("A>B:x\r");
    r.Step();
    // The order matters: the immediate update first, then the pending station, and the newly heard
    // one last. Each is drawn with its own record.
    EXPECT_EQ(r.drawn, (std::vector<int>{4, 7, 9}));
    EXPECT_EQ(records, (std::vector<std::string>{"SAVED", "PENDING", "NEW"}));
    EXPECT_EQ(r.pending.station_index, -1);
    EXPECT_EQ(r.pending.time_s, 0);
    EXPECT_FALSE(r.pending.fix_pending);
    EXPECT_EQ(r.book.current_station, 9);
}

TEST(ReceiveStep, LeavesAStationWithoutNewPositionUndrawn) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>());
    r.hooks.do_rcv_pkt = [](std::string const&) {
        ReceiveOutcome out;
        // The station is known but position_updated keeps its default, and that flag decides about
        // drawing.
        out.station_index = 3;
        return out;
    };
    port->Feed("A>B:status\r");
    r.Step();
    EXPECT_TRUE(r.drawn.empty());
}

TEST(ReceiveStep, NamesItselfAndKeepsTheLastReceiveTime) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>());
    port->Feed("A>B:x\r");
    r.clock.Advance(5);
    r.Step();
    EXPECT_EQ(r.trace.trace_tag, "Hrd:");
    EXPECT_EQ(r.trace.procedure, "In DoRcvPkt");
    EXPECT_EQ(r.trace.scratch_line, "A>B:x");
    // Seconds of the day: 43200 at noon plus the 5 advanced.
    EXPECT_FLOAT_EQ(r.book.last_receive_s, 43205);
}

TEST(ReceiveStep, LetsAFailureInsideDecodingReachTheLoop) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>());
    // The return type is spelled out because a body that only throws would be deduced as void and
    // would not fit the hook.
    r.hooks.do_rcv_pkt = [](std::string const&) -> ReceiveOutcome { throw std::out_of_range("bad column"); };
    port->Feed("A>B:x\r");
    EXPECT_THROW(r.Step(), std::out_of_range);
    // The trace keeps the name of the procedure that failed, so whoever catches the error can
    // report it.
    EXPECT_EQ(r.trace.procedure, "In DoRcvPkt");
}

TEST(ReceiveStep, OverflowIsReportedOnceAndTheKeptLinesFollow) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>(64));
    std::string flood;
    for (int i = 0; i < 20; ++i) flood += "N0CALL>VORN:line\r";   // 17 each, 340 in all
    port->Feed(flood);
    // The first step reports the overflow; the second reads what the buffer kept. Of 340
    // characters 64 fit, which is three whole lines (51) and 13 characters of a fourth. The first
    // decoded line is complete, so the earliest characters are the ones kept; the last 64 would
    // begin with "LL>VORN:line".
    EXPECT_THROW(r.Step(), platform::RunError);
    r.Step();
    EXPECT_GE(r.decoded.size(), 3u);
    EXPECT_EQ(r.decoded.front(), "N0CALL>VORN:line");
    EXPECT_EQ(r.tnc.Waiting(), 0);
}

TEST(ReceiveStep, TncWithoutCarriageReturnsForMinutesKeepsTheLoopTurning) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<TimedPort>(r.clock));
    // 4800 baud with ten bits to a character is 480 characters a second.
    port->Stream("0123456789abcdef", 480);   // 4800 baud of text that never ends a line
    for (int pass = 0; pass < 100; ++pass) {
        double const before = r.clock.Uptime();
        if (ReceiveReady(r.tnc)) r.Step();
        // One pass may cost a slice plus one read time-out, with a tenth to spare. Text without
        // line ends is cut at TncBlockLength, as checked below, so it cannot grow without limit.
        EXPECT_LE(r.clock.Uptime() - before, ReceiveSlice_s + ReadTimeout_s + 0.1);
        r.clock.Tick();
    }
    EXPECT_GT(r.clock.Uptime(), 120);
    for (std::string const& line : r.decoded) EXPECT_LE(line.size(), static_cast<size_t>(TncBlockLength));
    EXPECT_GT(r.decoded.size(), 100u);
}

TEST(ReceiveStep, SurvivesBinaryNoise) {
    Receiver r;
    auto* port = r.Attach(std::make_unique<platform::FakeSerialPort>(8192));
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    std::string noise(100 * 1024, '\0');
    for (char& ch : noise) ch = static_cast<char>(rng() & 0xFF);
    // Fed in pieces the way a driver fills its buffer, read between the pieces.
    for (size_t at = 0; at < noise.size(); at += 4096) {
        // 4096 characters are half the port's buffer, and the 100 KB make 25 pieces.
        port->Feed(std::string_view(noise).substr(at, 4096));
        try {
            while (ReceiveReady(r.tnc)) r.Step();
        } catch (platform::RunError const& e) {
            // An overflow is the one error allowed here; the loop then goes on with the next
            // piece.
            EXPECT_EQ(e.Number(), platform::ErrorNumber::CommBufferOverflow);
        }
    }
    EXPECT_GT(r.decoded.size(), 100u);
    for (std::string const& line : r.decoded) {
        EXPECT_LE(line.size(), static_cast<size_t>(TncBlockLength));
        if (!line.empty()) {
            // The cast matters: where char is signed, bytes from 128 up are negative and would
            // fail the comparison.
            EXPECT_TRUE(static_cast<unsigned char>(line[0]) >= 32 || line[0] == Stx);
        }
    }
}

}  // namespace
}  // namespace station::tnc
