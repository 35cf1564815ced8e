/*
 * Checks the AMTOR texts built from station records: the call cut to seven characters, and the
 * position and beacon messages as lists of pieces. The lists are compared piece by piece because
 * SendAmtor writes the pieces one after another to the channel's serial port, and a joined text
 * would hide a wrong split.
 */
#include "station/special/amtor.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/serial.h"
#include "station/tnc/tnc.h"

namespace station::special {
namespace {

std::string joined(std::vector<std::string> const& pieces) {
    std::string out;
    for (auto const& p : pieces) out += p;
    return out;
}

struct CallCase {
    char const* columns;
    char const* call;
};
CallCase const CallCases[] = {
    {"NOCALL-9 ", "NOCALL9"},     // the "-" of a six-character call goes
    {"K7AB-9   ", "K7AB-9 "},     // a short call keeps it and ends in the blank
    {"W7XYZ    ", "W7XYZ  "},
    {"", "       "},
};

// The seventh column is dropped: "NOCALL-9" gives NOCALL and 9. An empty call still fills seven
// blanks.
TEST(AmtorCall, TakesSixCharactersAndTheEighth) {
    for (CallCase const& c : CallCases) EXPECT_EQ(AmtorCall(c.columns), c.call) << c.columns;
}

TEST(AmtorPosition, NorthWesternPosition) {
    StationRecord own("NOCALL-9  141520 @141520z3859.50N/07629.75W>mobile");
    auto const seq = AmtorPosition(own);
    // The literal is split before E because \x03E would be read as one hex escape, 0x3E.
    EXPECT_EQ(seq, (std::vector<std::string>{"\r", "VORN DE NOCALL9/", "141520/3859.50", "'07629.75", "(>mobile",
                                             "\x03T\x03" "E"}));
    EXPECT_EQ(joined(seq), "\rVORN DE NOCALL9/141520/3859.50'07629.75(>mobile\x03T\x03" "E");
}

TEST(AmtorPosition, SouthernEasternMarks) {
    StationRecord own("VK2ABC    141520 @141520z3351.20S/15112.40E-Sydney");
    // South becomes a comma and east a closing bracket, where north gave ' and west gave (.
    EXPECT_EQ(joined(AmtorPosition(own)), "\rVORN DE VK2ABC /141520/3351.20,15112.40)-Sydney\x03T\x03" "E");
}

TEST(AmtorBeacon, TextWithoutTrailingBlanksThenCarriageReturn) {
    LatestRecord beacon("NOCALL-9  141520 @141520zListening on 146.84      ");
    auto const seq = AmtorBeacon(beacon);
    EXPECT_EQ(seq, (std::vector<std::string>{"\r", "VORN DE NOCALL9", "/141520 Listening on 146.84\r", "\x03T",
                                             "\x03" "E"}));
}

TEST(SendAmtor, WritesEachPieceAsItStands) {
    platform::VirtualClock clock{2024, 5, 14, 12, 0, 0};
    tnc::TncChannel channel(clock);
    auto port = std::make_unique<platform::FakeSerialPort>();
    // The channel takes ownership of the port, so this plain pointer is valid only while the
    // channel keeps it.
    platform::FakeSerialPort* fake = port.get();
    channel.Attach(std::move(port), "4800");
    SendAmtor(channel, AmtorBeacon(LatestRecord("N0CALL    141520 @141520zhi")));
    EXPECT_EQ(fake->Sent(), "\rVORN DE N0CALL /141520 hi\r\x03T\x03" "E");
    // The virtual clock has not moved, so sending does not wait.
    EXPECT_DOUBLE_EQ(clock.Uptime(), 0);
}

}  // namespace
}  // namespace station::special
