/*
 * Drives a simulated packet channel in-process and checks what its stations hear, first with the
 * TNC command set and then with KISS frames. Bytes go in through Receive and come out through
 * TakeOutput, and both take the time as an argument, so delays are tested without sleeping. Net
 * ties the channel to a log of its events and a base time. The TNC tests mostly bring stations up
 * with Net::Station, which also throws away the prompts; the KISS test connects bare stations and
 * uses kiss_frame and heard to turn monitor lines into modem bytes and back.
 */
#include "tools/chansim/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kiss.h"

namespace {

using chansim::Channel;
using chansim::ChannelOptions;
using chansim::Event;

// A channel with its event log, driven by a virtual time.
struct Net {
    explicit Net(ChannelOptions options = {})
        : channel(options, [this](Event e, int station, std::string_view text) {
              // Stored as number, station and text split by blanks, so that a test can match a
              // prefix. The callback holds this, so a Net must stay at the address where it was
              // made.
              events.push_back(std::to_string(static_cast<int>(e)) + " " + std::to_string(station) + " " +
                               std::string(text));
          }) {}

    // A station set up as the station program does it: MYCALL, the unproto path, conv.
    int Station(std::string_view call, std::string_view unproto = "VORN") {
        int const id = channel.Connect();
        channel.Receive(id, "\x03\x03\x03", now_s);
        channel.Receive(id, "MYCALL " + std::string(call) + "\rUN " + std::string(unproto) + "\rconv\r", now_s);
        channel.TakeOutput(id, now_s);   // the prompts
        return id;
    }

    Channel channel;
    std::vector<std::string> events;
    double now_s = 100;
};

TEST(ChannelTnc, CommandModePromptsAndReadsBackItsSettings) {
    Net net;
    int const a = net.channel.Connect();
    net.channel.Receive(a, "\x03\x03\x03", net.now_s);
    EXPECT_EQ(net.channel.TakeOutput(a, net.now_s), "\r\ncmd:");   // one prompt for the burst
    // Five lines give five prompts, two of them after a setting is read back. Short forms and
    // lower case are accepted, and the call is cut to nine characters: n0abc-12345 becomes
    // N0ABC-123.
    net.channel.Receive(a, "my n0abc-12345\rUN APVORN V RELAY,WIDE\rUN\rMYCALL\rECHO OFF\r", net.now_s);
    EXPECT_EQ(net.channel.TakeOutput(a, net.now_s),
              "\r\ncmd:\r\ncmd:\r\nUNPROTO APVORN VIA RELAY,WIDE\r\ncmd:\r\nMYCALL N0ABC-123\r\ncmd:\r\ncmd:");
    EXPECT_FALSE(net.channel.Converse(a));
    net.channel.Receive(a, "CONV\r", net.now_s);
    EXPECT_TRUE(net.channel.Converse(a));
    EXPECT_EQ(net.channel.TakeOutput(a, net.now_s), "");            // converse mode has no prompt
    // A second Ctrl-C a second later is a new burst and leaves converse mode.
    net.channel.Receive(a, "\x03", net.now_s + 2);
    EXPECT_FALSE(net.channel.Converse(a));
    EXPECT_EQ(net.channel.TakeOutput(a, net.now_s + 2), "\r\ncmd:");
}

TEST(ChannelTnc, ConverseLinesAreHeardByTheOthersAfterTheDelay) {
    Net net;
    int const a = net.Station("N0AAA", "VORN VIA RELAY");
    int const b = net.Station("N0BBB");
    int const c = net.Station("N0CCC");
    net.channel.Receive(a, ":N0BBB    :hello{1\r", net.now_s);
    // Nothing is due at the moment of sending, and asking early does not lose the frame: the same
    // station still gets it at 0.1 s.
    EXPECT_EQ(net.channel.TakeOutput(b, net.now_s), "");
    EXPECT_DOUBLE_EQ(net.channel.NextDue(), net.now_s + 0.1);
    std::string const heard = "N0AAA>VORN,RELAY::N0BBB    :hello{1\r\n";
    EXPECT_EQ(net.channel.TakeOutput(b, net.now_s + 0.1), heard);
    EXPECT_EQ(net.channel.TakeOutput(c, net.now_s + 0.1), heard);
    EXPECT_EQ(net.channel.TakeOutput(a, net.now_s + 5), "");        // no digipeater: not heard back
}

TEST(ChannelTnc, DigipeaterRepeatsForEveryoneAndDigiOnlyHidesTheDirectFrame) {
    for (bool digi_only : {false, true}) {
        ChannelOptions options;
        // Lower case here against RELAY in the path: the match must not depend on case.
        options.digi_aliases = {"relay"};
        options.digi_only = digi_only;
        Net net(options);
        int const a = net.Station("N0AAA", "VORN VIA RELAY,WIDE");
        int const b = net.Station("N0BBB");
        net.channel.Receive(a, "!4500.00N/12300.00W-\r", net.now_s);
        std::string const direct = "N0AAA>VORN,RELAY,WIDE:!4500.00N/12300.00W-\r\n";
        std::string const repeat = "N0AAA>VORN,RELAY*,WIDE:!4500.00N/12300.00W-\r\n";
        // Half a second falls between the direct frame, due after 0.1 s, and the repeat, which is
        // due by one second. With digi_only the direct copy never reaches b.
        EXPECT_EQ(net.channel.TakeOutput(b, net.now_s + 0.5), digi_only ? "" : direct);
        EXPECT_EQ(net.channel.TakeOutput(b, net.now_s + 1), repeat);
        EXPECT_EQ(net.channel.TakeOutput(a, net.now_s + 1), repeat);
        // A path the digipeater does not answer to is not repeated.
        net.channel.Receive(b, "\x03", net.now_s + 2);
        net.channel.Receive(b, "UN VORN VIA WIDE\rK\r>status\r", net.now_s + 2);
        net.channel.TakeOutput(b, net.now_s + 2);
        EXPECT_EQ(net.channel.TakeOutput(a, net.now_s + 10), digi_only ? "" : "N0BBB>VORN,WIDE:>status\r\n");
        EXPECT_EQ(net.channel.TakeOutput(b, net.now_s + 10), "");
    }
}

TEST(ChannelTnc, MonitorOffHearsNothing) {
    Net net;
    int const a = net.Station("N0AAA");
    int const b = net.channel.Connect();
    net.channel.Receive(b, "MONITOR OFF\rM\r", net.now_s);
    EXPECT_EQ(net.channel.TakeOutput(b, net.now_s), "\r\ncmd:\r\nMONITOR OFF\r\ncmd:");
    net.channel.Receive(a, ">hi\r", net.now_s);
    EXPECT_EQ(net.channel.TakeOutput(b, net.now_s + 1), "");
}

TEST(ChannelTnc, LossesFollowTheSeed) {
    auto heard = [](uint64_t seed) {
        ChannelOptions options;
        options.loss_percent = 50;
        options.seed = seed;
        Net net(options);
        int const a = net.Station("N0AAA");
        int const b = net.Station("N0BBB");
        for (int i = 0; i < 40; ++i) net.channel.Receive(a, std::string(">").append(std::to_string(i)).append("\r"), net.now_s);
        return net.channel.TakeOutput(b, net.now_s + 1);
    };
    std::string const first = heard(7);
    EXPECT_EQ(first, heard(7));
    EXPECT_NE(first, heard(8));
    EXPECT_NE(first.find(">VORN:"), std::string::npos);   // some get through
    // Without loss the text would be 630 bytes: ten lines of 15 for 0 to 9 and thirty of 16 for
    // the rest. Staying under 560 means at least five lines were lost.
    EXPECT_LT(first.size(), 40u * 14u);                  // and some do not
}

// Any seed gives the asked-for rate from the first frame on: small seeds too.
TEST(ChannelTnc, EverySeedLosesAtTheRateFromTheFirstFrame) {
    auto lost_of_first_16 = [](uint64_t seed) {
        ChannelOptions options;
        options.loss_percent = 25;
        options.seed = seed;
        Net net(options);
        int const a = net.Station("N0AAA");
        net.Station("N0BBB");
        net.events.clear();
        for (int i = 0; i < 16; ++i) net.channel.Receive(a, std::string(">").append(std::to_string(i)).append("\r"), net.now_s);
        return std::count_if(net.events.begin(), net.events.end(), [](std::string const& e) {
            return e.rfind(std::to_string(static_cast<int>(Event::Lost)) + " ", 0) == 0;
        });
    };
    EXPECT_GT(lost_of_first_16(4), 0);
    long total = 0;
    for (uint64_t seed = 1; seed <= 64; ++seed) total += lost_of_first_16(seed);
    // 25 % of 64 x 16 frames is 256.
    EXPECT_GT(total, 200);
    // The bounds lie 56 either side of 256, about four standard deviations of 13.9 each, and the
    // fixed seeds make the total the same in each run.
    EXPECT_LT(total, 312);
}

TEST(ChannelTnc, BadInputNeverGrowsWithoutBound) {
    ChannelOptions options;
    options.max_pending = 1000;
    Net net(options);
    int const a = net.Station("N0AAA");
    int const b = net.Station("N0BBB");
    // A command line without end, a converse line longer than a frame, control
    // characters in a call, and a reader that never reads.
    net.channel.Receive(b, "\x03", net.now_s);
    net.channel.Receive(b, std::string(100000, 'x'), net.now_s);
    net.channel.Receive(b, "\rMYCALL \x01\x7f>:*\r", net.now_s);
    // Not one character of the argument is fit for a call, so the result is NOCALL and the earlier
    // N0BBB is gone.
    EXPECT_EQ(net.channel.MyCall(b), "NOCALL");
    net.channel.Receive(a, std::string(600, 'y'), net.now_s);
    // Each heard line takes 19 bytes, so 200 of them come to 3800, far over the 1000 that
    // max_pending allows for b, which has not read yet.
    for (int i = 0; i < 200; ++i) net.channel.Receive(a, ">flood\r", net.now_s);
    std::string const out = net.channel.TakeOutput(b, net.now_s + 1);
    EXPECT_LE(out.size(), 1000u);
    // The header before and the line end after pin the frame at exactly 256 characters out of the
    // 600 sent.
    EXPECT_NE(out.find("N0AAA>VORN:" + std::string(256, 'y') + "\r\n"), std::string::npos);
    std::string const overrun = std::to_string(static_cast<int>(Event::Overrun)) + " " + std::to_string(b) + " ";
    EXPECT_EQ(std::count_if(net.events.begin(), net.events.end(),
                            [&](std::string const& e) { return e.starts_with(overrun); }),
              1);   // reported once, not once per dropped line
    net.channel.Disconnect(b);
    net.channel.Receive(b, "late\r", net.now_s);   // a station that left is ignored
    EXPECT_EQ(net.channel.TakeOutput(b, net.now_s), "");
}

TEST(ChannelTnc, MonitorLineMarksTheLastRepeatedHop) {
    chansim::Frame frame{"N0AAA", "VORN", {{"RELAY", true}, {"WIDE", true}, {"WIDE2", false}}, ":x"};
    // Both RELAY and WIDE are used, but the star goes on the last used hop alone, since it implies
    // the ones before it.
    EXPECT_EQ(chansim::MonitorLine(frame), "N0AAA>VORN,RELAY,WIDE*,WIDE2::x");
    frame.path.clear();
    EXPECT_EQ(chansim::MonitorLine(frame), "N0AAA>VORN::x");
}

// ---- The KISS form ----

std::string kiss_frame(std::string_view monitor_line) {
    auto frame = platform::Ax25FromMonitorLine(monitor_line);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void; the next line
    // therefore handles the empty frame itself.
    EXPECT_TRUE(frame) << monitor_line;
    return frame ? platform::KissEncode(0, platform::KissCommand::Data, platform::Ax25Encode(*frame)) : "";
}

// What a station's KISS modem printed, as monitor lines.
std::vector<std::string> heard(Net& net, int station, double at_s) {
    // A new decoder for each call keeps no bytes from the last one, so the output taken must hold
    // whole frames.
    platform::KissDecoder decoder;
    std::vector<platform::KissFrame> frames;
    decoder.Feed(net.channel.TakeOutput(station, at_s), frames);
    std::vector<std::string> lines;
    for (auto const& k : frames) {
        auto frame = platform::Ax25Decode(k.payload);
        // A frame that is not data or does not decode shows up as "?", so it fails the comparison
        // rather than vanishing.
        lines.push_back(k.command == 0 && frame ? platform::Ax25MonitorLine(*frame) : "?");
    }
    return lines;
}

TEST(ChannelKiss, FramesAreHeardAsKissAndRepeatedByTheDigipeater) {
    ChannelOptions options;
    options.kiss = true;
    options.digi_aliases = {"RELAY"};
    Net net(options);
    int const a = net.channel.Connect();
    int const b = net.channel.Connect();
    // A parameter frame, a frame in two pieces, a frame with no valid address and a
    // command a TNC-2 would take are all quiet on the air.
    std::string const frame = kiss_frame("N0AAA-7>VORN,RELAY,WIDE2-2:>hello");
    net.channel.Receive(a, platform::KissEncode(0, platform::KissCommand::TxDelay, "\x21"), net.now_s);
    net.channel.Receive(a, frame.substr(0, 5), net.now_s);
    EXPECT_EQ(net.channel.TakeOutput(b, net.now_s + 5), "");
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // one character.
    net.channel.Receive(a, frame.substr(5) + std::string("\xC0\x00\x01\xC0MYCALL X\r", 13), net.now_s);
    // The clock steps back from five seconds to 0.05 s here. The delay runs from the Receive that
    // completed the frame, at now_s, so it is due at 0.1 s.
    EXPECT_EQ(heard(net, b, net.now_s + 0.05), std::vector<std::string>{});
    EXPECT_EQ(heard(net, b, net.now_s + 0.1), std::vector<std::string>{"N0AAA-7>VORN,RELAY,WIDE2-2:>hello"});
    EXPECT_EQ(heard(net, a, net.now_s + 0.5), std::vector<std::string>{});
    std::vector<std::string> const repeat{"N0AAA-7>VORN,RELAY*,WIDE2-2:>hello"};
    EXPECT_EQ(heard(net, a, net.now_s + 1), repeat);
    EXPECT_EQ(heard(net, b, net.now_s + 1), repeat);
    // The repeat reads RELAY* and does not match, so this counts the original alone: one event for
    // the one frame.
    EXPECT_EQ(std::count_if(net.events.begin(), net.events.end(),
                            [](std::string const& e) { return e.find("N0AAA-7>VORN,RELAY,WIDE2-2:>hello") != e.npos; }),
              1);
}

}  // namespace
