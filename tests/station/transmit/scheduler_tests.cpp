/*
 * Runs the report schedule through simulated minutes and hours and checks when frames reach the
 * TNC and what they contain. RunFor drives the housekeeping passes, the rig records every write
 * with its time, and small helpers pick out beacons or positions and turn their times into gaps.
 * The next times and intervals in own_schedule are what the steps advance and what queries, edits
 * and midnight alter. With a decoder attached, received frames also act on that state. The XMT,
 * path and port tests call their step directly instead of waiting for the schedule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "station/decode/decode.h"
#include "station/tnc/tnc_init.h"
#include "../tnc/timed_port.h"
#include "transmit_rig.h"

namespace station::transmit {
namespace {

using testing_support::TransmitRig;

bool is_beacon(std::string const& bytes) { return bytes.find("VORN on line") != std::string::npos; }
// Stamped beacons and positions both begin with the day, so the beacon has to be ruled out by its
// text. The day is fixed at 14, and a report in grid square form would not be recognized.
bool is_position(std::string const& bytes) { return bytes.rfind("@14", 0) == 0 && !is_beacon(bytes); }

std::vector<double> times_of(TransmitRig const& rig, bool (*pick)(std::string const&)) {
    std::vector<double> out;
    for (auto const& w : rig.Writes())
        if (pick(w.bytes)) out.push_back(w.at_s);
    return out;
}

std::vector<double> gaps(std::vector<double> const& times) {
    std::vector<double> out;
    // Starts at the second time, so none or one report gives no gaps.
    for (size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
    return out;
}

// Each gap lies between its interval and the interval plus one housekeeping period
// (and the preamble that comes before a beacon).
void expect_gaps(std::vector<double> const& got, std::vector<double> const& intervals) {
    // A failed ASSERT leaves only this helper, which keeps the loop inside the vector; the calling
    // test goes on. Gaps beyond the listed intervals are not looked at.
    ASSERT_GE(got.size(), intervals.size());
    for (size_t i = 0; i < intervals.size(); ++i) {
        // For an interval of 242 the gap may lie between 241.5 and 248.5 s.
        EXPECT_GE(got[i], intervals[i] - 0.5) << "gap " << i;
        EXPECT_LE(got[i], intervals[i] + 6.5) << "gap " << i;
    }
}

// ---------------------------------------------------------------- the decaying schedule

TEST(Schedule, BeaconIntervalsDoublePlusTwoUpToTwiceTheMaximum) {
    TransmitRig rig;
    std::vector<float> intervals;
    // A new next time marks a beacon sent. Watching the interval instead would miss beacons once
    // it stays at 2400.
    float last_next = rig.tables.own_schedule.next_beacon_s;
    // Three hours in passes of 5 s. The first six intervals add up to 8452 s, so all of them fit.
    for (int pass = 0; pass < 3 * 720; ++pass) {
        rig.RunFor(5);
        if (rig.tables.own_schedule.next_beacon_s != last_next) {
            last_next = rig.tables.own_schedule.next_beacon_s;
            intervals.push_back(rig.tables.own_schedule.beacon_interval_s);
        }
    }
    ASSERT_GE(intervals.size(), 6u);
    // Each value is twice the one before plus two: 242, 486, 974, 1950. The next would be 3902 and
    // is cut to 2400.
    EXPECT_EQ(std::vector<float>(intervals.begin(), intervals.begin() + 6),
              (std::vector<float>{242, 486, 974, 1950, 2400, 2400}));
    auto const beacons = times_of(rig, is_beacon);
    EXPECT_LE(beacons.front() - rig.Writes().front().at_s, 5.0);
    expect_gaps(gaps(beacons), {242, 486, 974, 1950, 2400});
}

TEST(Schedule, AnUnchangedPositionDecaysToTheMaximumPeriod) {
    TransmitRig rig;
    rig.RunFor(3600);
    // The same rule starting from 8: 8 * 2 + 2 = 18, and so on to 638. The next would be 1278 and
    // is cut to 1200. Together that is 2456 s, well within the hour.
    expect_gaps(gaps(times_of(rig, is_position)), {8, 18, 38, 78, 158, 318, 638, 1200});
    EXPECT_EQ(rig.tables.own_schedule.position_interval_s, 1200);
}

TEST(Schedule, AChangedPositionStartsOverAtEightSeconds) {
    TransmitRig rig;
    // By now the gaps have grown to several hundred seconds, so the short ones after the edit can
    // come only from the edit.
    rig.RunFor(700);
    size_t const before = times_of(rig, is_position).size();
    rig.tables.Station(0).Put({26, 8}, "4456.90N");
    rig.tx.OwnStationEdited();
    rig.RunFor(200);
    auto const times = times_of(rig, is_position);
    ASSERT_GE(times.size(), before + 4);
    // Begins with the last report before the edit, so that g[0] is the gap across the edit and the
    // new series starts at g[1].
    std::vector<double> after(times.begin() + static_cast<long>(before) - 1, times.end());
    // The edit reports within the next pass; the changed report then comes 8 s later.
    auto const g = gaps(after);
    EXPECT_LE(g[0], 700.0);
    expect_gaps(std::vector<double>(g.begin() + 1, g.end()), {8, 18, 38});
    auto const writes = rig.Writes();
    EXPECT_TRUE(std::any_of(writes.begin(), writes.end(),
                            [](auto const& w) { return is_position(w.bytes) && w.bytes.find("4456.90N") != std::string::npos; }));
}

TEST(Schedule, AChangeFoundAtAScheduledReportResetsTheInterval) {
    TransmitRig rig;
    rig.RunFor(400);
    EXPECT_GT(rig.tables.own_schedule.position_interval_s, 100);
    // OwnStationEdited is not called, so the change is noticed only when the next scheduled report
    // is compared with the last one sent.
    rig.tables.Station(0).Put({45, 36}, "-moved to the shack");
    rig.RunFor(700);
    auto const g = gaps(times_of(rig, is_position));
    // The first five gaps, 8 to 158, belong to the start and are skipped; otherwise the very first
    // 8 would be found. 14 is 8 plus the slack for a late pass.
    auto const eight = std::find_if(g.begin() + 5, g.end(), [](double v) { return v < 14; });
    ASSERT_NE(eight, g.end());
}

TEST(Schedule, AHeardQueryBringsBothReportsForward) {
    TransmitRig rig;
    rig.decode = std::make_unique<decode::DecodeContext>(rig.settings, rig.tables, rig.clock);
    // A fixed random value makes the delay of the answer the same in every run.
    rig.decode->hooks.random = [] { return 0.5f; };
    // After 1800 s the next position is due past 2400 s and the next beacon past 3600 s. The one
    // extra report of each kind can then only be the answer to the query.
    rig.RunFor(1800);
    size_t const positions = times_of(rig, is_position).size();
    size_t const beacons = times_of(rig, is_beacon).size();
    std::string query = "W7XYZ>VORN:?VORN?";
    // Uptime counts from the start of the rig at noon, while the times of writes count from
    // midnight, hence the 12 * 3600 added below.
    double const heard_at = rig.clock.Uptime();
    decode::DoRcvPkt(*rig.decode, query);
    rig.RunFor(45);
    auto const p = times_of(rig, is_position);
    auto const b = times_of(rig, is_beacon);
    ASSERT_EQ(p.size(), positions + 1);
    ASSERT_EQ(b.size(), beacons + 1);
    // d = 34 s: the position 30 s after the query, the beacon 38 s after it.
    double const day_of_query = 12 * 3600 + heard_at;
    EXPECT_NEAR(p.back() - day_of_query, 30, 5.5);
    EXPECT_NEAR(b.back() - day_of_query, 38, 5.5);
}

// ---------------------------------------------------------------- what goes to the TNC

TEST(Schedule, FirstPassSendsTheBeaconPreambleThenBothReports) {
    TransmitRig rig;
    rig.RunFor(10);
    std::vector<std::string> sent;
    for (auto const& w : rig.Writes()) sent.push_back(w.bytes);
    // The order matters: conv has to end the preamble, because a TNC in command mode would take
    // the report text for a command. The position follows without a preamble of its own, as the
    // TNC is already in converse mode.
    std::vector<std::string> const expected{
        "^C",
        "^M",
        "MYCALL N0CALL^M",
        "D^M",
        "UN VORN VIA RELAY^M",
        "conv^M",
        "@141200zVORN on line^M",
        "@141200z4456.40N/12301.80W-Salem^M",
    };
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(rig.ScreenHas("TNC not responding"));
    // The next beacon carries the position into the TNC's own beacon text.
    EXPECT_EQ(rig.tx.state.pending_beacon_command, "BT /141200z4456.40N/12301.80W-Salem");
}

TEST(Schedule, TheOwnFrameIsHeardBackAndTheWatchStaysQuiet) {
    TransmitRig rig;
    // The decoder is what lets the repeated frame count as heard. The next test runs the same 60 s
    // without it and gets the notice.
    rig.decode = std::make_unique<decode::DecodeContext>(rig.settings, rig.tables, rig.clock);
    rig.RunFor(60);
    EXPECT_NE(std::find(rig.heard.begin(), rig.heard.end(), "N0CALL>VORN,RELAY*:@141200z4456.40N/12301.80W-Salem"),
              rig.heard.end());
    EXPECT_GE(rig.tables.own_schedule.own_heard_s, 0);
    EXPECT_FALSE(rig.ScreenHas("did not see a DIGIpeat"));
}

TEST(Schedule, NoDigipeatHeardIsSaidOncePerReportAtMostEveryQuarterHour) {
    TransmitRig rig;
    rig.RunFor(60);
    int const bottom = rig.console.BottomRow();
    EXPECT_EQ(rig.Row(bottom).substr(0, NoDigipeatSeen.size()), NoDigipeatSeen);
    // The sent time is cleared with the notice, so the same report cannot bring it up a second
    // time.
    EXPECT_FALSE(rig.link.path.report_sent_s.has_value());
    // The next reports find the notice shown less than 15 minutes ago.
    rig.console.ClearRow(bottom);
    rig.RunFor(600);
    EXPECT_FALSE(rig.ScreenHas("did not see a DIGIpeat"));
    rig.RunFor(700);   // the position report at about 1275 s
    EXPECT_TRUE(rig.ScreenHas("did not see a DIGIpeat"));
}

TEST(Schedule, AReportHeardBackIsNotCalledUnheardLater) {
    TransmitRig rig;
    rig.decode = std::make_unique<decode::DecodeContext>(rig.settings, rig.tables, rig.clock);
    // Long quiet stretches between reports: the watch must not speak of an old one.
    rig.RunFor(3 * 3600);
    EXPECT_FALSE(rig.ScreenHas("did not see a DIGIpeat"));
}

TEST(Schedule, ASilentTncGetsThePreambleAnywayWithANotice) {
    TransmitRig rig;
    rig.UsePort(std::make_unique<platform::FakeSerialPort>());
    double const start = rig.clock.Uptime();
    rig.clock.Advance(3);
    rig.Housekeeping();
    // Waiting for the TNC moves the simulated clock, so the difference is the time spent in the
    // pass, less the 3 s advanced by hand.
    double const took = rig.clock.Uptime() - start - 3;
    // The notice keeps the top-right corner while the TNC stays silent.
    EXPECT_EQ(rig.Row(1).substr(59, 20), " TNC not responding ");
    rig.RunFor(30);
    EXPECT_EQ(rig.Row(1).substr(59, 20), " TNC not responding ");
    EXPECT_LT(took, 7.0);
    auto const sent = rig.Writes();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](auto const& w) { return is_beacon(w.bytes); }));
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](auto const& w) { return is_position(w.bytes); }));
}

TEST(Schedule, WithoutATncChannelNothingWaitsOrShows) {
    TransmitRig rig;
    rig.channel.Detach();
    double const start = rig.clock.Uptime();
    rig.RunFor(60);
    // Any wait for an answer would add to the 60 s, so the bound shows that no pass waited.
    EXPECT_LT(rig.clock.Uptime() - start, 61);
    EXPECT_FALSE(rig.ScreenHas("TNC not responding"));
    EXPECT_FALSE(rig.ScreenHas("ToGo"));
    EXPECT_FALSE(rig.ScreenHas("DIGIpeat"));
}

// A TNC that prints noise without end: every read still ends within its time-out.
class NoisyPort final : public tnc::testing_support::LinesUpPort {
public:
    // The clock is held by reference, so the port sees time pass during a read; the clock must
    // outlive the port.
    explicit NoisyPort(platform::Clock const& clock) : m_clock(clock), m_from(clock.Uptime()) {}
    // Bytes arrive at 480 a second of simulated time, less those already read: after 2 s with 500
    // taken, 460 are waiting. Emptying the buffer never silences the port for long, so a reader
    // has to stop by time.
    int Waiting() override { return static_cast<int>((m_clock.Uptime() - m_from) * 480) - m_taken; }
    std::string Read(int count) override {
        // A negative count becomes zero, and no more is handed out than has arrived, so m_taken
        // cannot overtake the stream.
        count = std::max(0, std::min(count, Waiting()));
        std::string out;
        // The index goes on from m_taken, so the stream is the same however the reads divide it.
        for (int i = 0; i < count; ++i) out += static_cast<char>("\x01\xff?x\x7f\x02Zq"[(m_taken + i) % 8]);
        m_taken += count;
        return out;
    }
    void Write(std::string_view) override {}

private:
    platform::Clock const& m_clock;
    double m_from;
    int m_taken = 0;
};

TEST(Schedule, AGarbageTncGetsTheNoticeAndNoHang) {
    TransmitRig rig;
    rig.UsePort(std::make_unique<NoisyPort>(rig.clock));
    rig.clock.Advance(3);
    // Taken after the clock is advanced, so unlike in the silent case nothing has to be
    // subtracted.
    double const start = rig.clock.Uptime();
    rig.Housekeeping();
    EXPECT_LT(rig.clock.Uptime() - start, 7.0);
    EXPECT_EQ(rig.Row(1).substr(59, 20), " TNC not responding ");
}

// ---------------------------------------------------------------- XMT

TEST(Xmt, SendsNowWithoutTouchingTheIntervals) {
    TransmitRig rig;
    rig.RunFor(100);
    // A copy, not a reference, so it keeps the values from before the call.
    auto const before = rig.tables.own_schedule;
    size_t const positions = times_of(rig, is_position).size();
    // Xmt takes its choice from the key queue, so the key has to be pushed before the call.
    rig.keys.Push("P");
    rig.tx.Xmt();
    EXPECT_EQ(times_of(rig, is_position).size(), positions + 1);
    EXPECT_EQ(rig.tables.own_schedule.position_interval_s, before.position_interval_s);
    EXPECT_EQ(rig.tables.own_schedule.beacon_interval_s, before.beacon_interval_s);
    EXPECT_TRUE(rig.speaker.Played().size() > 0);
}

TEST(Xmt, TwiceWithinEightSecondsIsRefused) {
    TransmitRig rig;
    rig.RunFor(100);
    rig.keys.Push("P");
    rig.tx.Xmt();
    size_t const positions = times_of(rig, is_position).size();
    // 3.5 s count as 3 whole seconds, and the notice asks for 8 - 3 = 5 more.
    rig.clock.Advance(3.5);
    rig.keys.Push("P");
    rig.tx.Xmt();
    EXPECT_EQ(times_of(rig, is_position).size(), positions);
    int const row = rig.console.LineNoteRow();
    EXPECT_EQ(rig.Row(row).substr(0, TooRapidly(3).size()), TooRapidly(3));
    // Now 9.5 s after the position but only 6 s after the refused try. The beacon goes out, so a
    // refusal does not start the eight seconds again.
    rig.clock.Advance(6);
    rig.keys.Push("B");
    rig.tx.Xmt();
    EXPECT_TRUE(is_beacon(rig.Writes().back().bytes));
}

TEST(Xmt, AllIsRefusedSilentlyInSpaceMode) {
    TransmitRig rig;
    rig.settings.space_mode = On;
    // Moves the clock without a housekeeping pass, so no scheduled report can write anything, and
    // gets well past eight seconds.
    rig.clock.Advance(20);
    rig.keys.Push("A");
    rig.tx.Xmt();
    EXPECT_TRUE(rig.Writes().empty());
    EXPECT_FALSE(rig.ScreenHas("Transmitting..."));
}

TEST(Xmt, SlaveModeSendsNoBeaconOrPosition) {
    TransmitRig rig;
    // Set before the first pass, so the schedule as well as the key has to stay silent; -1 is the
    // slave mode.
    rig.settings.operating_mode = -1;
    rig.RunFor(100);
    rig.keys.Push("A");
    rig.tx.Xmt();
    EXPECT_TRUE(times_of(rig, is_beacon).empty());
    EXPECT_TRUE(times_of(rig, is_position).empty());
}

TEST(TooRapidly, NamesTheSecondsLeft) {
    EXPECT_EQ(TooRapidly(3), " XMT aborted.  You are transmitting too rapidly.  (Wait 5  secs)...");
    EXPECT_EQ(TooRapidly(0), " XMT aborted.  You are transmitting too rapidly.  (Wait 8  secs)...");
}

// ---------------------------------------------------------------- midnight

TEST(Schedule, AfterMidnightEveryNextTimeIsItsInterval) {
    TransmitRig rig(23, 50);
    rig.tables.AddStation("EOC");
    rig.tables.Station(1).Replace("EOC       142350 +142350z4456.50N/12302.00W+/object");
    rig.RunFor(590);
    // The start at 23:50 is second 85800, so this is about 86390. The next 15 s cross midnight and
    // Now begins again from zero.
    ASSERT_GT(rig.clock.Now(), 86000);
    rig.RunFor(15);
    ASSERT_LT(rig.clock.Now(), 100);
    // No report was due in the passes after midnight, so the repaired times stand.
    table::OwnSchedule const& own = rig.tables.own_schedule;
    // Next times are seconds of the day. One set before midnight could lie beyond the end of the
    // day and never be reached, so each is set to its interval counted from zero.
    EXPECT_EQ(own.next_beacon_s, own.beacon_interval_s);
    EXPECT_EQ(own.next_position_s, own.position_interval_s);
    EXPECT_EQ(rig.tables.ObjectNext(1), rig.tables.ObjectInterval(1));
}

// ---------------------------------------------------------------- objects

TEST(Objects, GoOutAtOnceThenAtOneAndAHalfTimesPlusTwo) {
    TransmitRig rig;
    rig.RunFor(30);
    rig.tables.AddStation("EOC");
    rig.tables.Station(1).Replace("EOC       141200 +141200z4456.50N/12302.00W+/object");
    rig.RunFor(400);
    std::vector<double> times;
    for (auto const& w : rig.Writes())
        if (w.bytes.rfind("EOC      *", 0) == 0) times.push_back(w.at_s);
    ASSERT_GE(times.size(), 6u);
    // Each is one and a half times the one before plus two: 14 * 1.5 + 2 = 23, then 36.5, and so
    // on. The five add up to about 217 s, well within the 400.
    expect_gaps(gaps(times), {14, 23, 36.5, 56.75, 87.125});
    // The asterisk is put only into the frame; the record keeps its plus sign and stays marked as
    // an own object.
    EXPECT_EQ(rig.tables.Station(1).At(18), '+');
    // Compares day and hour only, as the minutes may move on during the run.
    EXPECT_EQ(rig.tables.Station(1).Get({11, 6}).substr(0, 4), "1412");
}

TEST(Objects, AKilledObjectGoesOutWithItsMark) {
    TransmitRig rig;
    rig.tables.AddStation("EOC");
    rig.tables.Station(1).Replace("EOC       141200 _141200z4456.50N/12302.00W+/object");
    rig.RunFor(10);
    // The kill mark goes out as it stands and is not replaced by the asterisk that live objects
    // get.
    EXPECT_FALSE(rig.Starting("EOC      _141200z4456.50N/12302.00W+/object").empty());
}

// An object sent while the map is shown is drawn again, except over a track replay.
TEST(Objects, RedrawnOnTheMapUnlessATrackReplayDraws) {
    for (bool replaying : {false, true}) {
        TransmitRig rig;
        std::vector<int> redrawn;
        rig.tx.hooks.map_shown = [] { return true; };
        rig.tx.hooks.track_display = [replaying] { return replaying; };
        rig.tx.hooks.redraw_station = [&redrawn](int index) { redrawn.push_back(index); };
        rig.tables.AddStation("EOC");
        rig.tables.Station(1).Replace("EOC       141200 +141200z4456.50N/12302.00W+/object");
        rig.RunFor(10);
        // Makes sure the object went out in both cases, so an empty list means the redraw was
        // suppressed and not that nothing was sent.
        ASSERT_FALSE(rig.Starting("EOC      *").empty()) << replaying;
        EXPECT_EQ(redrawn, replaying ? std::vector<int>{} : std::vector<int>{1}) << replaying;
    }
}

TEST(Objects, NotSentWithTheUplinkOff) {
    TransmitRig rig;
    rig.settings.objects_uplink = Off;
    rig.tables.AddStation("EOC");
    rig.tables.Station(1).Replace("EOC       141200 +141200z4456.50N/12302.00W+/object");
    rig.RunFor(60);
    EXPECT_TRUE(rig.Starting("EOC").empty());
    // Nothing may stay marked as waiting, besides nothing being sent.
    EXPECT_FALSE(rig.tx.state.objects_pending);
}

// ---------------------------------------------------------------- paths

TEST(AlternatePath, AboutOneReportInFourGoesTheOtherWay) {
    TransmitRig rig;
    // The first word is the name that alternate_path_name selects; the rest is the path put into
    // the TNC.
    rig.settings.saved_paths[0] = "NE VIA RELAY,WIDE,N2";
    rig.settings.alternate_path_name = "NE";
    rig.settings.alternate_path_percent = 25;
    rig.clock.Advance(30);
    constexpr int Reports = 400;
    for (int i = 0; i < Reports; ++i) {
        rig.tx.PositionStep(Send::Now);
        rig.Drain();
        // With the short step of 3 s between reports, a switch finds less than five seconds gone
        // and has to wait out the rest.
        rig.clock.Advance(3);
    }
    // Taken as the path in force until the first UN command is seen, so frames before it count as
    // normal ones.
    std::string in_tnc = " VIA RELAY";
    int alternate = 0, switches = 0, runs = 0;
    bool on_alternate = false;
    double last_frame = -1;
    bool checked_pause = false;
    for (auto const& w : rig.Writes()) {
        if (w.bytes.rfind("UN VORN", 0) == 0) {
            // Cuts the seven characters of UN VORN and the two printed characters of ^M, leaving
            // the path with its leading blank.
            in_tnc = w.bytes.substr(7, w.bytes.size() - 9);
            ++switches;
        } else if (w.bytes == "^C" && last_frame >= 0) {
            // A switch waits until five seconds have passed since the last frame.
            EXPECT_GE(w.at_s - last_frame, 4.99);
            checked_pause = true;
        } else if (is_position(w.bytes)) {
            bool const alt = in_tnc == " VIA RELAY,WIDE,N2";
            alternate += alt;
            // Counts only the change from normal to alternate. Three alternate reports in a row
            // are one run and cost two switches, out and back; a run still open at the end has had
            // only the first.
            runs += alt && !on_alternate;
            on_alternate = alt;
            last_frame = w.at_s;
        }
    }
    EXPECT_TRUE(checked_pause);
    // The expected number is 100 and the limits are 60 and 140. For independent draws the standard
    // deviation is about 8.7, so chance alone hardly ever gets there.
    EXPECT_GT(alternate, Reports / 4 - 40);
    EXPECT_LT(alternate, Reports / 4 + 40);
    // Every run of alternate reports is followed by the switch back, and nothing else
    // switches the path.
    EXPECT_EQ(switches, 2 * runs - (on_alternate ? 1 : 0));
}

TEST(PathWarnings, EchoOnHfBeforeEveryReport) {
    TransmitRig rig;
    rig.settings.hf = On;
    rig.settings.unproto_path = " VIA ECHO";
    rig.RunFor(10);
    std::string const first = " You have  ECHO  included in your HF path!  Every ";
    std::string const last = " FOR EVERYONE ELSE!  Is your EGO that BIG ?????? ";
    // substr counts from 0 and Cell from 1, so both this text and the color check start in column
    // 17.
    EXPECT_EQ(rig.Row(7).substr(16, first.size()), first);
    EXPECT_EQ(rig.Row(11).substr(16, last.size()), last);
    EXPECT_EQ(rig.screen.Cell(7, 17).fg, platform::White);
    // The frames go out anyway.
    EXPECT_FALSE(times_of(rig, is_position).empty());
}

// ---------------------------------------------------------------- dual port and modes

TEST(SendPkt, ADualPortReportGoesOnceOnEachPort) {
    struct Case {
        int hf, dual_band;
        PacketKind kind;
        std::vector<std::string> sent;
    };
    // Report and Reply go out twice, each copy followed by a port string: the first leads to the
    // other port, the second back again. With hf On the two strings change places. Plain goes once
    // and without one. The trailing blanks of the text are cut in every case.
    Case const cases[] = {
        {Off, 1, PacketKind::Report, {"hi^M", "~a", "hi^M", "|A"}},
        {On, 1, PacketKind::Report, {"hi^M", "|A", "hi^M", "~a"}},
        {Off, 2, PacketKind::Reply, {"hi^M", "|0", "hi^M", "|A"}},
        {Off, 1, PacketKind::Plain, {"hi^M"}},
    };
    for (Case const& c : cases) {
        // A new rig for each case, so neither the writes nor the port state carry over.
        TransmitRig rig;
        rig.settings.dual_port = On;
        rig.settings.hf = c.hf;
        rig.settings.dual_band = c.dual_band;
        rig.tx.SendPkt(c.kind, "hi   ");
        std::vector<std::string> sent;
        for (auto const& w : rig.Writes()) sent.push_back(w.bytes);
        EXPECT_EQ(sent, c.sent);
        EXPECT_FLOAT_EQ(rig.link.path.last_transmission_s, rig.clock.Now());
    }
}

TEST(Amtor, BeaconAndPositionGoAsPlainText) {
    TransmitRig rig;
    rig.settings.amtor = On;
    rig.RunFor(10);
    // Joined into one string, because where one write ends and the next begins does not matter
    // here.
    std::string all;
    for (auto const& w : rig.Writes()) all += w.bytes;
    EXPECT_NE(all.find("^MVORN DE N0CALL /141200 VORN on line^M^CT^CE"), std::string::npos);
    // The stamp loses its leading @ and its z, the N and slash after the latitude become an
    // apostrophe, and the W becomes an opening bracket.
    EXPECT_NE(all.find("^MVORN DE N0CALL /141200/4456.40'12301.80(-Salem^CT^CE"), std::string::npos);
    EXPECT_EQ(all.find("MYCALL"), std::string::npos);
}

TEST(Amtor, NoPositionBeforeOneIsKnown) {
    TransmitRig rig;
    rig.settings.amtor = On;
    // Covers columns 26 to 42, both numbers but not the final W.
    rig.tables.Station(0).Put({26, 17}, "0000.00N/00000.00");
    rig.RunFor(10);
    std::string all;
    for (auto const& w : rig.Writes()) all += w.bytes;
    // The first and last finds are the same, so the heading occurs no more than once; a position
    // sent after the beacon would add a second.
    EXPECT_EQ(all.find("VORN DE N0CALL /"), all.rfind("VORN DE N0CALL /"));
    // The text is still remembered although nothing is sent for it.
    EXPECT_FALSE(rig.tx.state.last_position_text.empty());
}

}  // namespace
}  // namespace station::transmit
