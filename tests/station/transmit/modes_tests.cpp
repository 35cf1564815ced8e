/*
 * Checks the modes that hold back, replace or reshape the ordinary reports. A test puts settings
 * and schedule fields into a fresh rig, then either lets RunFor pass simulated time or calls a
 * single step of rig.tx by hand. Results are read from the recorded writes, from the transmitting
 * switch and from own_schedule, which the modes share with the normal schedule. Where a step is
 * called by hand, the clock has to be moved by hand too.
 */
#include <gtest/gtest.h>

#include <map>

#include "transmit_rig.h"

namespace station::transmit {
namespace {

using testing_support::TransmitRig;

// Marks the hold as begun now but leaves the transmitting switch alone; the next NetMinimizeHold
// turns it Off.
void start_hold(TransmitRig& rig) {
    rig.tables.own_schedule.net_minimized = true;
    rig.tables.own_schedule.net_minimized_s = rig.clock.Now();
}

// ---------------------------------------------------------------- net-minimize hold

TEST(NetMinimize, HoldsTransmissionsForFourHundredSeconds) {
    TransmitRig rig;
    rig.RunFor(20);
    size_t const before = rig.Writes().size();
    start_hold(rig);
    // Makes a position report fall due inside the hold, so the unchanged write count shows that it
    // was really held back.
    rig.tables.own_schedule.next_position_s = rig.clock.Now() + 10;
    // 395 s stops just short of the 400 s limit; the further 15 s reach 410 s, which leaves room
    // for the pass that ends the hold.
    rig.RunFor(395);
    EXPECT_EQ(rig.settings.transmitting, Off);
    EXPECT_EQ(rig.Writes().size(), before);
    rig.RunFor(15);
    EXPECT_EQ(rig.settings.transmitting, On);
    EXPECT_FALSE(rig.tx.HoldActive());
    EXPECT_GT(rig.Writes().size(), before);
}

TEST(NetMinimize, SwitchingTransmittingOnEndsTheHold) {
    TransmitRig rig;
    start_hold(rig);
    rig.tx.NetMinimizeHold();
    EXPECT_EQ(rig.settings.transmitting, Off);
    rig.settings.transmitting = On;
    rig.tx.EndNetHold();
    rig.tx.NetMinimizeHold();
    EXPECT_EQ(rig.settings.transmitting, On);
    EXPECT_FALSE(rig.tx.HoldActive());
}

TEST(NetMinimize, ASwitchMadeElsewhereEndsItToo) {
    TransmitRig rig;
    start_hold(rig);
    rig.tx.NetMinimizeHold();
    // EndNetHold is not called here, so NetMinimizeHold itself has to see the switch back On and
    // drop the hold instead of turning it Off again.
    rig.settings.transmitting = On;
    rig.tx.NetMinimizeHold();
    EXPECT_EQ(rig.settings.transmitting, On);
    EXPECT_FALSE(rig.tx.HoldActive());
}

// ---------------------------------------------------------------- NETCON

TEST(NetControl, SendsHeardObjectsInTurnAsItsOwn) {
    TransmitRig rig;
    rig.tables.AddStation("W7XYZ-1");
    rig.tables.Station(1).Replace("W7XYZ-1   141200 !141200z4530.02N/12242.33W#digi");
    rig.tables.AddStation("SHELTER");
    rig.tables.Station(2).Replace("SHELTER   141200 *141200z4531.00N/12241.00W+Red Cross<XYZ>");
    rig.tables.AddStation("EOC");
    rig.tables.Station(3).Replace("EOC       141200 *141200z4530.50N/12239.90W+centre");
    rig.RunFor(20);
    // The answer must be in the key queue before SwitchNetControl asks for the period; it comes
    // back as period_s.
    rig.Type("30\r");
    rig.tx.SwitchNetControl();
    EXPECT_TRUE(rig.tx.NetControlOn());
    EXPECT_EQ(rig.tx.netcon.period_s, 30);
    float const interval = rig.tables.ObjectInterval(2);
    rig.RunFor(100);
    auto const shelter = rig.Starting("SHELTER  *141200z4531.00N/12241.00W+Red Cross<XYZ>");
    auto const eoc = rig.Starting("EOC      *141200z4530.50N/12239.90W+centre");
    EXPECT_FALSE(shelter.empty());
    EXPECT_FALSE(eoc.empty());
    EXPECT_TRUE(rig.Starting("W7XYZ-1").empty());
    // Sending under net control must leave the object's own repeat interval as it was.
    EXPECT_EQ(rig.tables.ObjectInterval(2), interval);
    rig.tx.SwitchNetControl();
    EXPECT_FALSE(rig.tx.NetControlOn());
}

// ---------------------------------------------------------------- Space mode

TEST(SpaceMode, HearingTheSpaceDigipeaterRestartsTheBeacon) {
    TransmitRig rig;
    rig.settings.space_mode = On;
    rig.RunFor(60);
    rig.tables.own_schedule.digipeater_heard_s = rig.clock.Now() - 2;
    rig.tx.SpaceMode();
    EXPECT_EQ(rig.tables.own_schedule.beacon_interval_s, 4);
    EXPECT_LE(rig.tables.own_schedule.next_beacon_s, rig.clock.Now() + 15);
    // The heard time is used up by the restart, so the same hearing cannot count twice.
    EXPECT_EQ(rig.tables.own_schedule.digipeater_heard_s, 0);
    size_t const beacons = rig.Starting("VORN on line").size();
    rig.RunFor(20);
    // In Space mode the beacon is the bare text, without preamble or stamp.
    EXPECT_GT(rig.Starting("VORN on line^M").size(), beacons);
}

TEST(SpaceMode, ASuccessIsForgottenAfterTenMinutes) {
    TransmitRig rig;
    rig.settings.space_mode = On;
    rig.tables.own_schedule.digipeat_seen = true;
    rig.tables.own_schedule.own_heard_s = rig.clock.Now();
    // The digipeater is heard just now as in the test above, but digipeat_seen is already set, so
    // the beacon interval must not drop to 4.
    rig.tables.own_schedule.digipeater_heard_s = rig.clock.Now();
    rig.tx.SpaceMode();
    EXPECT_TRUE(rig.tables.own_schedule.digipeat_seen);
    EXPECT_NE(rig.tables.own_schedule.beacon_interval_s, 4);
    rig.clock.Advance(601);
    rig.tx.SpaceMode();
    EXPECT_FALSE(rig.tables.own_schedule.digipeat_seen);
}

// ---------------------------------------------------------------- meteor scatter

TEST(MeteorScatter, BurstsOfTwelveOnlyInTheOwnQuarterOfTheMinute) {
    TransmitRig rig;
    rig.settings.meteor_scatter = On;
    rig.settings.meteor_duty_percent = 33;
    rig.settings.meteor_sector = 2;
    int in_sector = 0;
    for (int i = 0; i < 3000; ++i) {
        rig.clock.Advance(1);
        int const second = static_cast<int>(rig.clock.Now()) % 60;
        // Counts the seconds actually spent in sector 2, which the limits at the end are based on.
        // With 750 such seconds, passes must lie between 250 - 75 = 175 and 250 + 75 = 325.
        in_sector += second >= 15 && second <= 29;
        rig.tx.MeteorSlot();
        rig.Drain();
    }
    std::map<long, std::vector<std::string>> bursts;
    // Frames of one burst share their time to a hundredth of a second, so the rounded time serves
    // as the key of the burst.
    for (auto const& w : rig.Writes()) bursts[std::lround(w.at_s * 100)].push_back(w.bytes);
    int passes = 0;
    for (auto const& [at, frames] : bursts) {
        int const second = static_cast<int>(at / 100) % 60;
        EXPECT_GE(second, 15);
        EXPECT_LE(second, 29);
        ASSERT_EQ(frames.size(), 12u);
        EXPECT_EQ(frames.front(), "VORN on line^M");
        EXPECT_EQ(frames.back(), "VORN on line^M");
        ++passes;
    }
    EXPECT_GT(passes, in_sector / 3 - in_sector / 10);
    EXPECT_LT(passes, in_sector / 3 + in_sector / 10);
}

TEST(MeteorScatter, AQueuedMessageGoesInsteadOfTheBeacon) {
    TransmitRig rig;
    rig.settings.meteor_scatter = On;
    rig.settings.meteor_sector = 1;
    rig.settings.meteor_duty_percent = 100;
    rig.tx.hooks.outgoing_count = [] { return 1; };
    // Only the text between the colon and the brace is sent; number, addressee and message number
    // are dropped.
    rig.tx.hooks.first_outgoing_line = [] { return std::string("1  K7ABC    :Meet at 1300{3"); };
    while (static_cast<int>(rig.clock.Now()) % 60 != 5) rig.clock.Advance(1);
    // The loop leaves the clock alone, so the tries stay in the first quarter, and it stops at the
    // first burst. A message burst has 20 frames, not 12.
    for (int i = 0; i < 20 && rig.Writes().empty(); ++i) rig.tx.MeteorSlot();
    auto const sent = rig.Writes();
    ASSERT_EQ(sent.size(), 20u);
    EXPECT_EQ(sent.front().bytes, "Meet at 1300^M");
}

TEST(MeteorScatter, NothingWhileTransmittingIsOff) {
    TransmitRig rig;
    rig.settings.meteor_scatter = On;
    rig.settings.meteor_duty_percent = 100;
    rig.settings.transmitting = Off;
    // Two whole minutes pass through every quarter, so with full duty only the switch can explain
    // the silence.
    for (int i = 0; i < 120; ++i) {
        rig.clock.Advance(1);
        rig.tx.MeteorSlot();
    }
    EXPECT_TRUE(rig.Writes().empty());
}

}  // namespace
}  // namespace station::transmit
