/*
 * Drives the navigation polling pass by pass against fake serial ports and a virtual clock, so
 * that a wait of many seconds costs no real time. A test sets the switches, feeds bytes to a port,
 * calls a pass and then looks at what the hooks recorded, the own record, the corner notes and the
 * port's lines. The same fixture serves a receiver on its own port, a port shared with the TNC
 * through DTR, a weather station and a DF unit. The time of the last poll is shared by parser,
 * polling and test, and it decides whether a pass finds anything due.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/serial.h"
#include "station/navigation/nmea.h"
#include "station/navigation/polling.h"

#include "sentence.h"

namespace station::navigation {
namespace {

// A sentence as the port delivers it, ended by CR LF.
std::string PortLine(std::string const& body) { return testing_support::Nmea0183(body) + "\r\n"; }

std::string const Rmc = PortLine("GPRMC,120000,A,4903.50,N,07201.75,W,1,2,140524,,");
// Status V marks the fix as void, and the position fields are empty.
std::string const VoidRmc = PortLine("GPRMC,120000,V,,,,,,,140524,,,N");
std::string const Gga = PortLine("GPGGA,120000,4903.50,N,07201.75,W,1,08,0.9,100,M,,M,,");

// The polling with a receiver (or another device) on a fake second port and a fake
// TNC, the loop's timers at noon.
struct Poller {
    // The hooks capture this, so a Poller must stay where it was built. The body runs after
    // polling has been constructed, which means that the device port is still empty at that moment
    // and is filled in here.
    Poller() {
        settings.pc_clock_utc = On;
        settings.gps = On;
        settings.navigation_input = On;
        tables.Station(0).Replace("N0CALL    141200 @141200/4900.00N/07200.00W>/NewUser");
        tables.clock_texts.receipt_stamp = "141200 ";
        auto port = std::make_unique<platform::FakeSerialPort>();
        // The raw pointer is taken before the move. The port's owner keeps it alive, and the test
        // feeds and inspects it through this pointer.
        device = port.get();
        device_port = std::move(port);
        auto tnc_port = std::make_unique<platform::FakeSerialPort>();
        tnc_fake = tnc_port.get();
        tnc.Attach(std::move(tnc_port), "4800");
        polling.hooks.corner_note = [this](std::string_view text, uint8_t colour) {
            notes.push_back(std::string(text) + "/" + std::to_string(colour));
        };
        // Records the call and also writes the tables, so a test can check either one. The hook
        // for a pending update below records only, and tests of that path must look in stored.
        polling.hooks.store = [this](int index, StationRecord const& record) {
            stored.emplace_back(index, record);
            tables.Station(index) = record;
        };
        // Clearing the pending update after recording it keeps a later pass from carrying out the
        // same one twice.
        polling.hooks.carry_out_pending = [this] {
            ++carried_out;
            stored.emplace_back(pending.station_index, pending.record);
            pending = tnc::PendingUpdate{};
        };
        polling.hooks.housekeeping = [this] { ++housekeeping; };
        // Closes the loop between the two objects: the polling feeds the parser, and the parser
        // reports a complete fix back to the polling, which can then release a shared port.
        nmea.hooks.complete_on_shared_port = [this](std::string_view type) { polling.CompleteFix(type); };
        // A last poll 100 s ago makes the very first pass due without any clock advance.
        device_poll_s = clock.Now() - 100;
    }

    // Members are constructed in this order, and the later ones are handed the earlier ones, so
    // settings, tables, pending, the poll time and the clock must stay ahead of nmea, tnc and
    // polling.
    Settings settings;
    table::Tables tables{settings};
    tnc::PendingUpdate pending;
    float device_poll_s = 0;
    platform::VirtualClock clock{2024, 5, 14, 12, 0, 0};
    Nmea nmea{settings, tables, pending, device_poll_s, clock};
    tnc::TncChannel tnc{clock};
    std::unique_ptr<platform::SerialPort> device_port;
    platform::FakeSerialPort* device = nullptr;
    platform::FakeSerialPort* tnc_fake = nullptr;
    DevicePolling polling{settings, tables, nmea, tnc, device_port, device_poll_s, clock};
    std::vector<std::string> notes;
    std::vector<std::pair<int, StationRecord>> stored;
    int carried_out = 0;
    int housekeeping = 0;
};

// ---- a receiver on its own port

TEST(OwnPortReceiver, ReadsUntilACompleteFixAndStoresIt) {
    Poller p;
    p.device->Feed(VoidRmc + Rmc + Rmc);
    // A void fix is complete, so it ends the read, but it is no good fix: the next
    // pass reads again at once and stores the good one.
    p.polling.NavigationPass();
    EXPECT_TRUE(p.stored.empty());
    EXPECT_EQ(p.notes.front(), " Getting NMEA fix... /10");
    EXPECT_EQ(p.housekeeping, 1);
    p.polling.NavigationPass();
    ASSERT_EQ(p.stored.size(), 1u);
    EXPECT_EQ(p.stored[0].first, 0);
    EXPECT_EQ(p.tables.Station(0).Get(station_field::Position), "4903.50N/07201.75W");
    // The third sentence waits, behind the line feed of the second.
    EXPECT_EQ(p.device->Waiting(), static_cast<int>(Rmc.size()) + 1);
}

TEST(OwnPortReceiver, WaitsARefreshPeriodFromTheLastGoodFix) {
    Poller p;
    p.device->Feed(Rmc);
    p.polling.NavigationPass();
    ASSERT_EQ(p.stored.size(), 1u);
    // A good fix restarts the period. At 29 s the waiting sentence is left alone, and at 29 + 2 =
    // 31 s it is read.
    EXPECT_FLOAT_EQ(p.device_poll_s, p.clock.Now());
    p.device->Feed(Rmc);
    p.clock.Advance(29);
    p.polling.NavigationPass();
    EXPECT_EQ(p.stored.size(), 1u);
    p.clock.Advance(2);
    p.polling.NavigationPass();
    EXPECT_EQ(p.stored.size(), 2u);
}

// Neither sentence is enough alone: GGA brings the position, VTG the course and speed. The RMC
// behind them must stay out of this pass, so one stored record shows that the read ended at the
// VTG.
TEST(OwnPortReceiver, GgaAndVtgCompleteTheFixTogether) {
    Poller p;
    p.device->Feed(Gga + PortLine("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A") + Rmc);
    p.polling.NavigationPass();
    EXPECT_EQ(p.carried_out, 1);
    ASSERT_EQ(p.stored.size(), 1u);
    // Fractions are cut off, not rounded: course 054.7 gives 054 and 005.5 knots gives 005. The
    // speed comes from the N field, not from the 010.2 of the K field.
    EXPECT_EQ(p.stored[0].second.Get(station_field::CourseSpeed), "054/005");
}

TEST(OwnPortReceiver, FewCharactersOrReadingOffReadNothing) {
    Poller p;
    // Forty characters are less than a whole sentence, and the pass does not even show its corner
    // note.
    p.device->Feed(Rmc.substr(0, 40));
    p.polling.NavigationPass();
    EXPECT_TRUE(p.notes.empty());
    Poller q;
    q.settings.device_port_off = On;
    q.device->Feed(Rmc);
    q.polling.NavigationPass();
    EXPECT_TRUE(q.stored.empty());
    EXPECT_EQ(q.device->Waiting(), static_cast<int>(Rmc.size()));
}

TEST(OwnPortReceiver, BacklogIsThrownAwayInChunks) {
    Poller p;
    std::string backlog;
    while (backlog.size() < 900) backlog += Gga;
    p.device->Feed(backlog);
    // The good sentence goes in last, because the oldest characters are the ones thrown away.
    p.device->Feed(Rmc);
    p.polling.NavigationPass();
    // 250 characters at a time until 500 or fewer wait, then the lines are read.
    EXPECT_EQ(p.tables.Station(0).Get(station_field::Position), "4903.50N/07201.75W");
}

TEST(OwnPortReceiver, BadInputKeepsTheLastGoodFix) {
    struct Case {
        char const* name;
        std::string bytes;
    };
    std::string noise;
    // As 37 is odd, the formula runs through all 256 byte values before it repeats (11, 48, 85 and
    // so on), so 600 bytes hold each value at least twice, line ends and NUL included.
    for (int i = 0; i < 600; ++i) noise += static_cast<char>((i * 37 + 11) % 256);
    // The count constructor is needed here, since a string literal would end at its first NUL.
    std::string nul(300, '\0');
    nul.append("\r\n").append(100, '\0');
    // A genuine sentence start followed by digits without a line end, so the header alone must not
    // be enough to replace the position.
    std::string long_line("$GPRMC,");
    long_line.append(10000, '9');
    Case const cases[] = {
        {"WrongBaudRate", noise},
        {"NulBytes", nul},
        {"TenKilobyteLine", long_line},
        {"TenKilobyteLineEnded", long_line + "\r\n"},
    };
    for (Case const& c : cases) {
        Poller p;
        p.tables.Station(0).Replace("N0CALL    141200 @141200/4800.00N/07100.00W>/good RMC Fix");
        p.device->Feed(c.bytes);
        for (int pass = 0; pass < 5; ++pass) {
            // The receive buffer's overflow is reported as the program's error
            // handler reports it; what did fit is read on the next pass.
            try {
                p.polling.NavigationPass();
            } catch (platform::RunError const& e) {
                EXPECT_EQ(e.Number(), platform::ErrorNumber::CommBufferOverflow) << c.name;
            }
            // Advancing 31 s puts the next pass beyond the refresh period, whatever the last one
            // did to the poll time.
            p.clock.Advance(31);
        }
        EXPECT_EQ(p.tables.Station(0).Get(station_field::Position), "4800.00N/07100.00W") << c.name;
        EXPECT_LE(p.device->Waiting(), BacklogLimit) << c.name;
        // The receiver comes right: its next fix is taken.
        p.device->Feed("\r\n" + Rmc);
        p.polling.NavigationPass();
        EXPECT_EQ(p.tables.Station(0).Get(station_field::Position), "4903.50N/07201.75W") << c.name;
    }
}

// ---- the shared port behind its DTR switch

struct Shared : Poller {
    // Runs after the Poller constructor and turns its own-port receiver off again. DTR low then
    // means the receiver has the port, DTR high the TNC.
    Shared() {
        settings.gps = Off;
        settings.single_port_sharing = On;
        settings.nmea_on_tnc_port = On;
    }
};

TEST(SharedPort, SwitchesToTheReceiverWhenDueAndTimesOut) {
    Shared p;
    p.polling.NavigationPass();
    EXPECT_FALSE(p.tnc_fake->Dtr());
    EXPECT_TRUE(p.polling.OnReceiver());
    EXPECT_EQ(p.notes, (std::vector<std::string>{" Toggling for NMEA.../10"}));
    // The time-out lies between 2.0 and 2.3 s: the pass at 2.0 s still waits, the one at 2.3 s
    // gives up.
    p.clock.Advance(2.0);
    p.polling.NavigationPass();
    EXPECT_TRUE(p.polling.OnReceiver());
    p.clock.Advance(0.3);
    // RTS is dropped by hand so that the check below proves the switch back raises it, rather than
    // finding it still high.
    p.tnc_fake->SetRts(false);
    p.polling.NavigationPass();
    EXPECT_TRUE(p.tnc_fake->Dtr());
    EXPECT_TRUE(p.tnc_fake->Rts());
    EXPECT_FALSE(p.polling.OnReceiver());
    EXPECT_EQ(p.notes.back(), " HSP PORT TIME OUT.../14");
    // The next switch waits a whole refresh period.
    EXPECT_FLOAT_EQ(p.device_poll_s, p.clock.Now());
    p.clock.Advance(29);
    p.polling.NavigationPass();
    EXPECT_FALSE(p.polling.OnReceiver());
}

TEST(SharedPort, CompleteFixGivesThePortBackAndClearsTheTncOutput) {
    Shared p;
    p.settings.tnc_type = 9;   // PICO: Ctrl-E after the switch
    p.polling.NavigationPass();
    EXPECT_EQ(p.tnc_fake->Sent(), "\x05");
    StationRecord record = p.tables.Station(0);
    p.tnc_fake->Feed("half a line");
    // Parsing directly takes the place of a read. The parser's hook reaches CompleteFix, which
    // raises DTR and discards the half line, so nothing stays waiting.
    p.nmea.Parse(Rmc, 0, "N0CALL    ", record);
    EXPECT_TRUE(p.tnc_fake->Dtr());
    EXPECT_FALSE(p.polling.OnReceiver());
    EXPECT_EQ(p.notes.back(), " Got complete RMC fix.../10");
    EXPECT_EQ(p.tnc_fake->Waiting(), 0);
}

// No pass runs first, so the port was never switched to the receiver and there is nothing to give
// back: DTR stays high and no note appears.
TEST(SharedPort, ACompleteFixWhileOnTheTncChangesNothing) {
    Shared p;
    p.device_poll_s = p.clock.Now();
    StationRecord record = p.tables.Station(0);
    p.nmea.Parse(Rmc, 0, "N0CALL    ", record);
    EXPECT_TRUE(p.tnc_fake->Dtr());
    EXPECT_EQ(p.notes, (std::vector<std::string>{}));
}

// ---- weather station and DF unit

struct Weather : Poller {
    Weather() {
        settings.gps = Off;
        settings.navigation_input = Off;
        settings.weather_station = On;
        settings.weather_input = On;
        settings.device_poll_period_s = 15;
        polling.hooks.read_weather = [this](platform::SerialPort& port) {
            readings.push_back(port.Read(port.Waiting()));
            // The reader changes the own record in the tables directly, and the polling afterwards
            // hands that record to the store hook. The text is 16 characters long, hence the {44,
            // 16} read back in the test.
            tables.Station(0).PatchAt(44, "_090/005g010t068");
        };
        polling.hooks.after_weather = [this] { ++after; };
    }
    std::vector<std::string> readings;
    int after = 0;
};

TEST(WeatherPort, ReaderRunsOncePerPeriodAndTheOwnRecordIsStored) {
    Weather p;
    p.device->Feed("#1,2,3\r\n");
    p.polling.WeatherDfPass();
    ASSERT_EQ(p.readings, (std::vector<std::string>{"#1,2,3\r\n"}));
    ASSERT_EQ(p.stored.size(), 1u);
    EXPECT_EQ(p.stored[0].second.Get({44, 16}), "_090/005g010t068");
    EXPECT_EQ(p.after, 1);
    p.device->Feed("#4,5,6\r\n");
    // With a period of 15 s, 10 s is too early and 10 + 6 = 16 s is due.
    p.clock.Advance(10);
    p.polling.WeatherDfPass();
    EXPECT_EQ(p.readings.size(), 1u);
    p.clock.Advance(6);
    p.polling.WeatherDfPass();
    EXPECT_EQ(p.readings.size(), 2u);
}

TEST(WeatherPort, NotDueDropsOneItemAboveEightyCharacters) {
    Weather p;
    p.device->Feed("x\r\n");
    p.polling.WeatherDfPass();   // the first reading takes it
    // Two items of six characters, commas included, and 80 more make 92. Dropping "12345," leaves
    // 86.
    std::string const items = "12345,67890," + std::string(80, 'z');
    p.device->Feed(items);
    p.polling.WeatherDfPass();
    EXPECT_EQ(p.device->Waiting(), static_cast<int>(items.size()) - 6);
    // The 86 characters left are still above eighty, so only the switched-off port keeps this pass
    // from dropping a second item.
    p.settings.device_port_off = On;
    p.polling.WeatherDfPass();
    EXPECT_EQ(p.device->Waiting(), static_cast<int>(items.size()) - 6);
}

TEST(DfUnit, SecondChannelAndTncPortReaders) {
    Poller p;
    p.settings.gps = Off;
    p.settings.df_unit = 99;
    p.settings.df_input = On;
    p.settings.device_poll_period_s = 10;
    // Both pollers append to this one list, so the second half of the test expects the 2 from the
    // first half ahead of its own 1.
    std::vector<int> modes;
    p.polling.hooks.read_df = [&modes](platform::SerialPort& port, int mode, float) {
        port.Read(port.Waiting());
        modes.push_back(mode);
    };
    p.device->Feed("%123/4\r\n");
    p.polling.WeatherDfPass();
    EXPECT_EQ(modes, (std::vector<int>{2}));

    Poller q;
    q.settings.gps = Off;
    q.settings.df_input = On;
    q.settings.df_signal = On;
    q.polling.hooks.read_df = [&modes](platform::SerialPort&, int mode, float) { modes.push_back(mode); };
    double const before = q.clock.Uptime();
    // While DSR is high the reader is not called. Once it goes low the pass calls it with mode 1.
    q.tnc_fake->SetDsr(true);
    q.polling.WeatherDfPass();
    EXPECT_EQ(modes.size(), 1u);
    q.tnc_fake->SetDsr(false);
    q.polling.WeatherDfPass();
    EXPECT_EQ(modes, (std::vector<int>{2, 1}));
    // The test never advances this clock itself, so the time that went by is the polling's own
    // pause.
    EXPECT_GE(q.clock.Uptime() - before, DfSignalPause_s);
    EXPECT_EQ(q.stored.size(), 1u);
}

}  // namespace
}  // namespace station::navigation
