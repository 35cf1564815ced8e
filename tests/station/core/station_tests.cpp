/*
 * Runs a whole Station on the fake devices of Rig: start-up, the main loop, quitting and saving
 * the configuration. A test usually writes a configuration, sets up the TNC or key script, makes
 * the station, replaces hooks to record calls, and only then starts it. After StartUp the tests
 * call Pass themselves, often through RunUntil, or leave everything to Run, which returns the exit
 * code. Timing is measured on the virtual clock, so minutes of station time, midnight included,
 * pass without real waiting.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "common/clock_idioms.h"
#include "rig.h"
#include "station/core/config_file.h"

namespace station::core {
namespace {

using testing_support::Rig;
using test_support::WriteFile;

// A configured station: N0CALL with its TNC on COM1 at 4800.
Settings Configured() {
    Settings s;
    // The record has fixed columns: the call padded to ten, the time from column 11, the position
    // from column 26. A shorter call without its padding would shift all that follows.
    s.own_record.Replace("N0CALL    141200 @141200/4456.40N/12301.80W-Salem");
    s.beacon_record.Replace("N0CALL    141200 @141200/VORN 7.4e on line.");
    s.tnc_port = "COM1:";
    s.tnc_port_on = On;
    s.tnc_rate = "4800";
    s.device_port = "NONE";
    // The map centre equals the record's position in decimal degrees: 56.40 / 60 gives 44.94 and
    // 1.80 / 60 gives 123.03. West longitude is positive here.
    s.map_lat_deg = 44.94f;
    s.map_lon_deg = 123.03f;
    s.map_range_miles = 128;
    return s;
}

// Must run before StartUp, which reads the file; the default name is the one used when no switch
// is given.
void Configure(Rig& rig, Settings const& s, std::string const& file = "CFIG73c.VRN") {
    WriteConfig(rig.home_dir / file, s);
}

// Passes until the program time reaches the given uptime.
void RunUntil(Rig& rig, Station& st, double uptime_s) {
    while (rig.clock.Uptime() < uptime_s) st.Pass();
}

TEST(StartUp, ReadsTheConfigurationOpensTheTncAndShowsTheStatusLine) {
    Rig rig("startup");
    Configure(rig, Configured());
    auto* tnc = rig.FakeTnc();
    // Input waiting before start-up; it must be gone afterwards and never be taken for a received
    // line.
    tnc->Feed("cmd:\r\n");
    std::vector<std::string> order;
    auto st = rig.MakeStation();
    st->hooks.load_map_list = [&] { order.push_back("maplist"); };
    st->hooks.select_and_load_map = [&] { order.push_back("map"); };
    st->hooks.init_tnc = [&] { order.push_back("tnc"); };
    st->hooks.show_positions_list = [&] { order.push_back("positions"); };
    st->StartUp();
    // The map list has to be loaded before a map can be chosen from it, and the TNC is set up
    // last. The positions list is not called, as no GPS is configured.
    EXPECT_EQ(order, (std::vector<std::string>{"maplist", "map", "tnc"}));
    EXPECT_EQ(rig.opened, (std::vector<std::string>{"COM1:4800,N,8,1,CS0,DS0,CD0"}));
    EXPECT_TRUE(st->TncInUse());
    EXPECT_EQ(tnc->Waiting(), 0);   // flushed
    EXPECT_EQ(st->settings.own_call, "N0CALL   ");
    // Get takes a column counted from 1 and a length, so {11, 6} is the time after the
    // ten-character call.
    EXPECT_EQ(st->settings.own_record.Get({11, 6}), "141200");
    EXPECT_FALSE(st->run.first_run);
    EXPECT_FALSE(st->run.view_unset);
    EXPECT_TRUE(rig.ScreenHas(WarningLine));
    EXPECT_EQ(rig.Row(25), SuspendedLine + std::string(80 - std::string(SuspendedLine).size(), ' '));
    // XMT stands in capitals here because the TNC port is open; without a TNC in use the field
    // reads "xmt".
    EXPECT_EQ(rig.Row(24).substr(0, 20), " XMT | LOG | UP | DR");
    EXPECT_EQ(rig.Row(23).substr(0, 11), "     | TNC ");
    // The poll timer is set 25 seconds into the past; at noon, 43200 s, that would be 43175.
    EXPECT_FLOAT_EQ(st->timers.device_poll_s, st->Now() - 30 + 5);
}

TEST(StartUp, GpsConfiguredShowsThePositionsListInsteadOfTheMap) {
    Rig rig("gps");
    Settings s = Configured();
    s.gps = On;
    // The rig has a fake port for COM1 only, so opening this one throws.
    s.device_port = "COM2:";
    Configure(rig, s);
    rig.FakeTnc();
    std::vector<std::string> order;
    auto st = rig.MakeStation();
    st->hooks.select_and_load_map = [&] { order.push_back("map"); };
    st->hooks.show_positions_list = [&] { order.push_back("positions"); };
    st->StartUp();
    EXPECT_EQ(order, std::vector<std::string>{"positions"});
    // The configured position is blanked to zeros when a GPS is to supply it. Seventeen characters
    // from column 26 end just before the W.
    EXPECT_EQ(st->settings.own_record.Get({26, 17}), "0000.00N/00000.00");
    // The device channel failed to open: noted, and the station goes on without it.
    EXPECT_EQ(rig.opened.back(), "COM2:4800,N,8,1,CS0,DS0,CD0");
    EXPECT_EQ(st->device, nullptr);
    EXPECT_EQ(rig.Row(1).substr(51, 13), "  I/O-glitch-");
}

TEST(StartUp, SwitchesChooseTheFileAndTheBackup) {
    struct Case { std::vector<std::string> args; std::string_view rate; bool backup; };
    // The switch works in either case. /b changes no file name: the usual configuration is read,
    // and the backup is loaded on top of it.
    const Case Cases[] = {
        {{"/GPS"}, "1200", false}, {{"/gps"}, "1200", false}, {{"/b"}, "4800", true}, {{}, "4800", false},
    };
    for (Case const& c : Cases) {
        Rig rig("switches");
        Configure(rig, Configured());
        Settings gps = Configured();
        // The rate differs between the two files, so it tells which of them was read.
        gps.tnc_rate = "1200";
        Configure(rig, gps, "CFIG73c.GPS");
        bool loaded = false, map = false;
        auto st = rig.MakeStation(c.args);
        st->hooks.load_backup = [&] { loaded = true; };
        st->hooks.select_and_load_map = [&] { map = true; };
        st->StartUp();
        EXPECT_EQ(st->settings.tnc_rate, c.rate);
        EXPECT_EQ(loaded, c.backup);
        EXPECT_EQ(map, !c.backup);   // a loaded backup brings its own map
    }
}

TEST(StartUp, WithoutAConfigurationRunsTheFirstTimeSetup) {
    Rig rig("first");
    // The wait keeps the answers from being dropped with the typed-ahead keys. The first Enter
    // ends the call, and the other eight accept the defaults of the remaining questions.
    rig.Script("<wait 1> \"w1abc\" <Enter> <Enter> <Enter> <Enter> <Enter> <Enter> <Enter> <Enter> <Enter>");
    auto st = rig.MakeStation();
    st->StartUp();
    EXPECT_TRUE(st->run.first_run);
    // The call is turned into capitals and padded to its ten columns.
    EXPECT_EQ(st->settings.own_record.Get({1, 10}), "W1ABC     ");
    EXPECT_EQ(st->run.pushed_key, "L");
    EXPECT_EQ(rig.Row(23).substr(0, 30), "** MAP is defaulted to Lat/Lon");
    EXPECT_EQ(rig.Row(24).substr(0, 30), "** Non-US stations should use ");
    // The missing file was reported with its name before the questions.
    EXPECT_FALSE(rig.speaker.Played().empty());
    EXPECT_TRUE(st->run.view_unset);
    // Nothing was written: the user saves with SETUP SAVE.
    EXPECT_FALSE(rig.home.Exists("\\CFIG73c.VRN"));
}

TEST(StartUp, TypedAheadKeysAreDropped) {
    Rig rig("typeahead");
    Configure(rig, Configured());
    for (int i = 0; i < 25; ++i) rig.keys.Push("q");
    auto st = rig.MakeStation();
    st->StartUp();
    EXPECT_FALSE(rig.keys.Empty());   // twenty went, five stay
    int left = 0;
    while (!rig.keys.Inkey().empty()) ++left;
    EXPECT_EQ(left, 5);
}

TEST(MainLoop, HousekeepingRunsEveryFourAndAHalfToFiveAndAHalfSeconds) {
    // The run time is far above the 120 seconds used, so the end of the run cannot cut the loop
    // short.
    Rig rig("housekeeping", 1000);
    Configure(rig, Configured());
    rig.FakeTnc();
    auto st = rig.MakeStation();
    std::vector<double> at;
    st->hooks.transmit_pass = [&] { at.push_back(rig.clock.Uptime()); };
    st->StartUp();
    RunUntil(rig, *st, 120);
    // Even at the longest spacing, 120 / 5.5 gives 21 passes, so fewer than that means the timer
    // stalled.
    ASSERT_GT(at.size(), 20u);
    for (size_t i = 1; i < at.size(); ++i) {
        // The 0.02 allows for the steps in which the virtual clock moves.
        EXPECT_GT(at[i] - at[i - 1], 4.5 - 0.02);
        EXPECT_LT(at[i] - at[i - 1], 5.5 + 0.02);
    }
}

TEST(MainLoop, AtMidnightTheHousekeepingTimerFiresOnceEarly) {
    Rig rig("midnight", 1000);
    // The clock is assigned in place before the station is made, so the references held by the
    // rig's other devices remain good.
    rig.clock = platform::VirtualClock(2024, 5, 14, 23, 59, 30);
    Configure(rig, Configured());
    rig.FakeTnc();
    auto st = rig.MakeStation();
    std::vector<float> at;
    // Time of day rather than uptime, because the fall back to zero at midnight is what this test
    // looks for.
    st->hooks.transmit_pass = [&] { at.push_back(rig.clock.Now()); };
    st->StartUp();
    RunUntil(rig, *st, 60);
    int early = 0, wrapped = 0;
    for (size_t i = 1; i < at.size(); ++i) {
        float gap = at[i] - at[i - 1];
        // A negative gap marks midnight. With passes at 86398 and 0.02 the difference is
        // -86397.98, and adding a day gives 2.02 seconds, which counts as early.
        if (gap < 0) {
            ++wrapped;
            gap += common::SecondsPerDay;
            if (gap < 4.5f) ++early;
            EXPECT_LT(at[i], 0.05f);   // at once after midnight
        } else {
            EXPECT_GT(gap, 4.48f);
            EXPECT_LT(gap, 5.52f);
        }
    }
    EXPECT_EQ(wrapped, 1);
    // Not exactly one: if the last pass before midnight was already 4.5 seconds back, the pass at
    // midnight is not early.
    EXPECT_LE(early, 1);
}

TEST(MainLoop, PendingUpdateIsCarriedOutAfterTwoPointThreeSeconds) {
    struct Case { int hour, minute; double second; };
    // In the second case the update falls due at about 00:00:01.3, when the time of day is smaller
    // than the stored one; a plain difference would be negative.
    constexpr Case Cases[] = {{12, 0, 0}, {23, 59, 59}};   // the second holds across midnight
    for (Case c : Cases) {
        Rig rig("pending", 100);
        rig.clock = platform::VirtualClock(2024, 5, 14, c.hour, c.minute, c.second);
        Configure(rig, Configured());
        rig.FakeTnc();
        auto st = rig.MakeStation();
        std::vector<double> drawn;
        st->hooks.receive.station_display_update = [&](int index, StationRecord const&) {
            EXPECT_EQ(index, 5);
            drawn.push_back(rig.clock.Uptime());
        };
        st->StartUp();
        double const held = rig.clock.Uptime();
        // These three fields together make up a held update: when it was noted, for which station,
        // and that a fix is waiting.
        st->pending.time_s = st->Now();
        st->pending.station_index = 5;
        st->pending.fix_pending = true;
        // Runs well past the due time, so an update drawn twice would show up in the count.
        RunUntil(rig, *st, held + 5);
        ASSERT_EQ(drawn.size(), 1u) << c.hour;
        EXPECT_GT(drawn[0] - held, 2.3 - 0.02);
        EXPECT_LT(drawn[0] - held, 2.5);
        // An index of -1 means nothing is held; both fields must be reset or the update would be
        // drawn again.
        EXPECT_EQ(st->pending.station_index, -1);
        EXPECT_FALSE(st->pending.fix_pending);
    }
}

// Takes the place of the packet decoder and keeps each line with its arrival time. The hook holds
// pointers to this object and the rig, so both must stay in place while the station makes passes.
// The default outcome it returns carries no decoded data.
struct Decoder {
    std::vector<std::string> lines;
    std::vector<double> at;
    void Attach(Station& st, Rig& rig) {
        st.hooks.receive.do_rcv_pkt = [this, &rig](std::string const& line) {
            lines.push_back(line);
            at.push_back(rig.clock.Uptime());
            return tnc::ReceiveOutcome{};
        };
    }
};

TEST(MainLoop, ALineThatCameWithTheOneBeforeIsNotHeldBack) {
    Rig rig("mended", 100);
    Configure(rig, Configured());
    auto* tnc = rig.FakeTnc();
    auto st = rig.MakeStation();
    Decoder d;
    d.Attach(*st, rig);
    st->StartUp();
    // One pass must deliver both finished lines; the seven characters of the third stay behind as
    // a line already begun.
    tnc->Feed("A>B:one\r\nA>B:two\r\nA>B:thr");
    st->Pass();
    EXPECT_EQ(d.lines, (std::vector<std::string>{"A>B:one", "A>B:two"}));
    // The last line's final characters are fewer than ten; they finish it at once.
    tnc->Feed("ee\r\n");
    st->Pass();
    EXPECT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.lines.back(), "A>B:three");
    // Fewer than ten characters and nothing begun: the loop waits for more.
    tnc->Feed("\nA>B:");
    st->Pass();
    EXPECT_EQ(d.lines.size(), 3u);
}

TEST(MainLoop, NoTncPortMeansNoReading) {
    struct Case { std::string_view port; int on; std::string_view device; };
    // Two ways to have no TNC: no port at all, or a port that is on but assigned to another
    // device.
    constexpr Case Cases[] = {{"NONE", Off, "TNC"}, {"COM1:", On, "GPS"}};
    for (Case c : Cases) {
        Rig rig("notnc", 30);
        Settings s = Configured();
        s.tnc_port = c.port;
        s.tnc_port_on = c.on;
        s.tnc_device = c.device;
        Configure(rig, s);
        auto* tnc = rig.FakeTnc();
        auto st = rig.MakeStation();
        Decoder d;
        d.Attach(*st, rig);
        st->StartUp();
        // Longer than ten characters and complete, so the silence cannot be due to the loop
        // waiting for more.
        tnc->Feed("N0CALL>VORN:>status line of some length\r");
        RunUntil(rig, *st, 10);
        EXPECT_TRUE(d.lines.empty()) << c.port;
        EXPECT_EQ(rig.Row(24).substr(0, 5), " xmt ") << c.port;
    }
}

TEST(MainLoop, PromptHeldOpenWhileTheReplayTncFloodsReportsTheOverflowOnce) {
    Rig rig("flood", 200);
    std::string capture = "# a busy channel: every line at once, far more than the receive buffer holds\n";
    // The 600 lines come to about 26,900 characters. The changing suffix, 0 to 9, lets the checks
    // below tell neighbouring lines apart.
    for (int i = 0; i < 600; ++i) capture += "N0CALL-" + std::to_string(i % 10) + ">VORN,WIDE2-2:>busy channel line " + std::to_string(i) + "\n";
    capture += "# heard after the prompt was answered\n[+90] N0CALL>VORN:>after the prompt\n";
    WriteFile(rig.home_dir / "flood.cap", capture);
    rig.port_map_lines = {"COM1=replay:" + (rig.home_dir / "flood.cap").string()};
    Configure(rig, Configured());
    // The only key comes after 60 seconds, which holds the prompt open while the replay keeps
    // filling the buffer.
    rig.Script("<wait 60> <Enter>");
    auto st = rig.MakeStation();
    Decoder d;
    d.Attach(*st, rig);
    st->StartUp();
    ASSERT_TRUE(st->TncInUse());
    // A prompt stays open for a minute: nothing is read meanwhile.
    std::string const answer = st->console.AskLine("Enter BText (or NONE) ? ");
    EXPECT_EQ(answer, "");
    EXPECT_TRUE(d.lines.empty());
    EXPECT_GE(rig.clock.Uptime(), 60);
    // Errors counted so far are set aside, so only those raised by the loop after the prompt are
    // compared.
    int const errors_before = st->errors.Count();
    // Ends beyond 120 seconds of uptime, well after the last captured line, which comes 90 seconds
    // after the flood.
    RunUntil(rig, *st, rig.clock.Uptime() + 60);
    // However many characters were lost, the overflow is one report and not one per pass.
    EXPECT_EQ(st->errors.Count() - errors_before, 1);
    EXPECT_EQ(rig.Row(1).substr(51, 21), " Comm-buffer-overflow");
    // What the buffer kept and what came after was all decoded.
    ASSERT_GT(d.lines.size(), 150u);
    EXPECT_EQ(d.lines[1].substr(0, 8), "N0CALL-1");   // the first whole line after start-up's flush
    EXPECT_EQ(d.lines.back(), "N0CALL>VORN:>after the prompt");
}

TEST(MainLoop, FailureInsideDecodingEndsWithTheDumpAndDoesNotHang) {
    Rig rig("fatal", 30);
    Configure(rig, Configured());
    auto* tnc = rig.FakeTnc();
    auto st = rig.MakeStation();
    // Throws a standard exception from the depth of decoding; the main loop must turn it into its
    // own error dump and end the program.
    st->hooks.receive.do_rcv_pkt = [](std::string const&) -> tnc::ReceiveOutcome {
        throw std::out_of_range("record column");
    };
    bool closed = false;
    st->hooks.close_files = [&] { closed = true; };
    st->StartUp();
    tnc->Feed("N0CALL>VORN:!4456.40N/12301.80W-bad\r");   // after start-up's flush
    int code = 0;
    // Pass reports the end by throwing ProgramEnd, which Run would otherwise handle. If nothing is
    // thrown, the loop stops with the run and code stays 0, failing the test.
    try {
        while (!st->console.TimeIsUp()) st->Pass();
    } catch (ProgramEnd const& end) {
        code = end.exit_code;
    }
    EXPECT_EQ(code, 1);
    // Files must be closed on this way out as well as on a normal quit.
    EXPECT_TRUE(closed);
    EXPECT_EQ(rig.Row(8).substr(0, 15), "ES$In DoRcvPkt ");
    EXPECT_EQ(rig.Row(9).substr(0, 21), "OOOPS! ERR number  51");
    EXPECT_GE(rig.clock.Uptime(), 30);   // waited for Enter until the run was over
}

TEST(MainLoop, NoiseAndEndlessLinesLeaveTheKeyboardItsTurn) {
    Rig rig("noise", 600);
    Configure(rig, Configured());
    auto* tnc = rig.FakeTnc(2048);
    rig.Script("<wait 120> Q Q");
    auto st = rig.MakeStation();
    Decoder d;
    d.Attach(*st, rig);
    st->StartUp();
    // A fixed seed makes the noise the same in every run.
    uint32_t seed = 99;
    int code = -1;
    try {
        // The limit on passes ends the test even if the clock should stop moving.
        for (int i = 0; i < 100000 && !st->console.TimeIsUp(); ++i) {
            if (i % 20 == 0) {
                std::string noise(1024, '\0');
                for (char& ch : noise) {
                    seed = seed * 1103515245u + 12345u;
                    // Takes bits 16 to 23, since the lowest bits of such a generator repeat after
                    // short periods.
                    ch = static_cast<char>((seed >> 16) & 0xFF);
                    if (ch == '\r') ch = 'x';   // never a whole line
                }
                tnc->Feed(noise);
            }
            st->Pass();
        }
    } catch (ProgramEnd const& end) {
        code = end.exit_code;
    }
    EXPECT_EQ(code, 0);                 // Q on the quit screen ended it
    // The keys come at 120 seconds, so ending before 200 shows that the noise did not hold up the
    // keyboard.
    EXPECT_LT(rig.clock.Uptime(), 200);
    EXPECT_GT(d.lines.size(), 50u);
    // With no line end in the input, the reader must cut it into blocks, so a line cannot grow
    // without limit.
    for (auto const& line : d.lines) EXPECT_LE(line.size(), static_cast<size_t>(tnc::TncBlockLength));
}

TEST(Quit, QOnTheQuitScreenRestoresSavesAndEnds) {
    Rig rig("quit", 100);
    Configure(rig, Configured());
    rig.FakeTnc();
    // The first q opens the quit screen and the second confirms it; small letters count as well.
    rig.Script("<wait 2> q q");
    auto st = rig.MakeStation();
    std::vector<std::string> order;
    st->hooks.restore_tnc = [&] { order.push_back("restore"); };
    st->hooks.save_backup = [&] { order.push_back("backup"); };
    EXPECT_EQ(st->Run(), 0);
    // The TNC is restored before the backup is written.
    EXPECT_EQ(order, (std::vector<std::string>{"restore", "backup"}));
    EXPECT_EQ(rig.Row(2).substr(0, 40), " All current data will be saved in BACKU");
    EXPECT_EQ(common::TrimRight(rig.Row(7)), "       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST");
    EXPECT_EQ(rig.Row(10).substr(0, 35), " Hit RETURN to go back to program. ");
    // The program ended at the second key and did not run on to its limit of 100 seconds.
    EXPECT_LT(rig.clock.Uptime(), 10);
}

TEST(Quit, AnyOtherKeyGoesBackToTheLoop) {
    Rig rig("noquit", 20);
    Configure(rig, Configured());
    rig.FakeTnc();
    // Enter is the key other than Q here: it closes the quit screen and the loop goes on.
    rig.Script("<wait 2> Q <Enter>");
    auto st = rig.MakeStation();
    bool saved = false;
    st->hooks.save_backup = [&] { saved = true; };
    EXPECT_EQ(st->Run(), 0);
    // Reaching the end of the run also returns 0, but without the backup that a real quit writes.
    EXPECT_FALSE(saved);
    EXPECT_GE(rig.clock.Uptime(), 20);   // the loop ran on to the end of the run
    EXPECT_EQ(rig.Row(23).substr(1, 30), std::string(ResumedLine).substr(0, 30));
    EXPECT_EQ(rig.Row(21).substr(0, 11), "File SYSTEM");   // no RESTORE.TNC in this home
}

// A closed window or a quit signal: the loop stops, the quit sequence runs without
// its screen or questions and the run ends with code 0; without a TNC port nothing
// is restored.
TEST(Quit, AQuitRequestRunsTheQuitSequenceWithoutPrompts) {
    struct Case {
        int tnc_port_on;
        std::vector<std::string> order;
    };
    Case const cases[] = {{On, {"restore", "backup"}}, {Off, {"backup"}}};
    for (Case const& c : cases) {
        Rig rig("quitrequest", 100);
        Settings s = Configured();
        s.tnc_port_on = c.tnc_port_on;
        Configure(rig, s);
        rig.FakeTnc();
        auto st = rig.MakeStation();
        // Turns true after seven seconds and stays true, so the quit sequence itself also runs
        // with the request standing.
        st->machine.quit_requested = [&rig] { return rig.clock.Uptime() >= 7; };
        std::vector<std::string> order;
        bool waits_hold = false;
        st->hooks.restore_tnc = [&] {
            order.push_back("restore");
            // The wait is measured inside the hook, while the quit is under way: a pause of one
            // second must still take that long, whereas WaitKey must return empty.
            double const before = rig.clock.Uptime();
            st->tnc.TncWait(1);   // the TNC's pacing still holds while it is restored
            waits_hold = rig.clock.Uptime() - before >= 0.9;
            EXPECT_EQ(st->console.WaitKey(), "");   // no key is waited for
        };
        st->hooks.save_backup = [&] { order.push_back("backup"); };
        EXPECT_EQ(st->Run(), 0);
        EXPECT_EQ(order, c.order);
        // With the port off the restore hook does not run, so waits_hold keeps its starting value
        // of false.
        EXPECT_EQ(waits_hold, c.tnc_port_on == On);
        EXPECT_LT(rig.clock.Uptime(), 10);
        EXPECT_FALSE(rig.ScreenHas("Hit RETURN to go back"));
    }
}

TEST(MainLoop, ScreenSaverBlanksAfterFiveMinutesWithoutKeys) {
    Rig rig("saver", 400);
    Settings s = Configured();
    s.screen_saver = On;
    Configure(rig, s);
    rig.FakeTnc();
    auto st = rig.MakeStation();
    st->StartUp();
    // The two checks lie ten seconds either side of the 300-second limit.
    RunUntil(rig, *st, 290);
    EXPECT_FALSE(rig.ScreenHas("ScrnSaved..."));
    RunUntil(rig, *st, 310);
    EXPECT_EQ(rig.Row(1).substr(0, 12), "ScrnSaved...");
}

TEST(SaveConfig, AnswerSlashMobWritesTheMobFileReadBackTheSame) {
    Rig rig("save", 100);
    Configure(rig, Configured());
    rig.FakeTnc();
    auto st = rig.MakeStation();
    st->StartUp();
    // Set after start-up, so the value in the file has to come from the current settings and not
    // from the file read earlier.
    st->settings.max_period_s = 600;
    for (char c : std::string("/mob")) rig.keys.Push(std::string(1, c));
    rig.keys.Push("\r");
    st->SaveConfigDialogue();
    // The typed extension is put in capitals, and the new name becomes the station's configuration
    // name.
    EXPECT_EQ(st->settings.config_name, "\\CFIG73c.MOB");
    ASSERT_TRUE(rig.home.Exists("\\CFIG73c.MOB"));
    Settings back;
    ReadConfig(rig.home.Resolve("\\CFIG73c.MOB"), back, st->settings.own_record.Get({11, 6}));
    // Compared as configuration lines, so only what the file stores has to agree.
    EXPECT_EQ(ConfigLines(back), ConfigLines(st->settings));
}

TEST(SaveConfig, AFileThatCannotBeWrittenIsReportedByName) {
    Rig rig("savefail", 100);
    Configure(rig, Configured());
    rig.FakeTnc();
    // A directory of that name makes opening the file for writing fail, whatever rights the test
    // runs with.
    std::filesystem::create_directories(rig.home_dir / "CFIG73c.BAD");   // a directory in the way
    auto st = rig.MakeStation();
    st->StartUp();
    // The extension is accepted without the slash too.
    for (char c : std::string("bad\r")) rig.keys.Push(std::string(1, c));
    st->SaveConfigDialogue();
    // The message joins the file name, 12 characters, and "-BadName", 8 more, which fills the 20
    // compared.
    EXPECT_EQ(rig.Row(1).substr(51, 20), "\\CFIG73c.BAD-BadName");
}

}  // namespace
}  // namespace station::core
