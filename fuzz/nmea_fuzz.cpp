// Arbitrary lines through the NMEA parser, as the own receiver's (start 0) or inside a
// heard packet, and the same bytes through the receiver port's polling. The first
// byte chooses the source and the modes. A good fix must leave a position in its
// fixed form; nothing may write past a record or leave the tables out of range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/serial.h"
#include "station/navigation/nmea.h"
#include "station/navigation/polling.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"
#include "station/tnc/tnc.h"

namespace {

using namespace station;

bool digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "ddmm.hhN/dddmm.hhW"
void check_position(StationRecord const& record) {
    std::string_view const p = record.Get(station_field::Position);
    bool const ok = digits(p.substr(0, 4)) && p[4] == '.' && digits(p.substr(5, 2)) && (p[7] == 'N' || p[7] == 'S') &&
                    p[8] == '/' && digits(p.substr(9, 5)) && p[14] == '.' && digits(p.substr(15, 2)) &&
                    (p[17] == 'E' || p[17] == 'W');
    if (!ok) std::abort();
    // Three digits or a word each side: "084/022", "GGA/NUL", "VTG/ERR", "090/QRT".
    std::string_view const cs = record.Get(station_field::CourseSpeed);
    auto part = [](std::string_view p) {
        return digits(p) || p == "GGA" || p == "GLL" || p == "NUL" || p == "VTG" || p == "ERR" || p == "QRT";
    };
    if (cs[3] != '/' || !part(cs.substr(0, 3)) || !part(cs.substr(4, 3))) std::abort();
}

void check(table::Tables const& t, tnc::PendingUpdate const& pending) {
    if (t.station_count < 0 || t.station_count >= t.StationSlots()) std::abort();
    if (pending.station_index >= t.StationSlots()) std::abort();
    if (pending.time_s != 0) check_position(pending.record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    uint8_t const modes = data[0];
    std::string const bytes(reinterpret_cast<char const*>(data + 1), size - 1);

    Settings settings;
    settings.gga_mode = modes & 1 ? On : Off;
    settings.qrt = modes & 2 ? On : Off;
    settings.pc_clock_utc = modes & 4 ? On : Off;
    settings.timesync_request = modes & 8 ? On : Off;
    settings.time_zone_h = modes & 16 ? -11.5f : 5;
    settings.gps = On;
    settings.navigation_input = On;
    platform::VirtualClock clock(2024, 12, 31, 23, 59, 59);
    table::Tables tables(settings);
    tables.Station(0).Replace("N0VORN    311200 @311200/4903.50N/07201.75W>own");
    tables.RefreshClock(clock);
    tnc::PendingUpdate pending;
    float device_poll_s = 0;
    navigation::Nmea nmea(settings, tables, pending, device_poll_s, clock);
    nmea.hooks.wait = [&clock](double seconds) { clock.Advance(seconds); };
    nmea.hooks.store = [&tables](int index, StationRecord const& record) {
        if (index < 0 || index >= tables.StationSlots()) std::abort();
        check_position(record);
        tables.StoreRecord(index, record);
    };

    if (modes & 32) {
        // The bytes as a receiver on its own port sends them.
        auto port = std::make_unique<platform::FakeSerialPort>();
        port->Feed(bytes);
        std::unique_ptr<platform::SerialPort> device = std::move(port);
        tnc::TncChannel tnc(clock);
        navigation::DevicePolling polling(settings, tables, nmea, tnc, device, device_poll_s, clock);
        polling.hooks.store = nmea.hooks.store;
        for (int pass = 0; pass < 4; ++pass) {
            try {
                polling.NavigationPass();
            } catch (platform::RunError const&) {
            }
            clock.Advance(31);
            check(tables, pending);
        }
        return 0;
    }
    // Line by line, each as the own receiver's or as a heard packet's information.
    size_t from = 0;
    while (from <= bytes.size()) {
        size_t end = bytes.find('\n', from);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(from, end - from);
        from = end + 1;
        bool const heard = !line.empty() && (static_cast<unsigned char>(line[0]) & 1);
        std::string const call = heard ? "K1ABC-7" : "N0VORN";
        int start = 0;
        if (heard) {
            line = "K1ABC-7>VORN,RELAY*:" + line;
            start = 20;
        }
        StationRecord record = tables.Station(heard ? std::max(tables.FindStation("K1ABC-7   "), 0) : 0);
        navigation::NmeaOutcome const out = nmea.Parse(line, start, call, record);
        if (out.good_fix) check_position(record);
        if (out.commit_now) tables.StoreRecord(out.index, record);
        check(tables, pending);
        clock.Advance(0.7);
    }
    return 0;
}
