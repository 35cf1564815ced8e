// Arbitrary bytes from a DF unit through both readers, in several readings, and the
// bearings they leave (with arbitrary heard ones) through the crossing computation.
// The first byte chooses the unit, the vehicle heading and the refresh period.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/errors.h"
#include "platform/serial.h"
#include "station/df/df.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace {

using namespace station;

bool digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    uint8_t const modes = data[0];
    std::string_view const bytes(reinterpret_cast<char const*>(data + 1), size - 1);

    Settings settings;
    settings.df_unit = modes & 1 ? df::Zetadf : df::DopplerSystems;
    settings.device_poll_period_s = static_cast<float>((modes >> 1) & 7);   // 0 too
    int heading = (modes >> 4) * 30;                                         // 0 = none
    table::Tables tables(settings);
    tables.Station(0).Replace("N0VORN    311200 @311200/4903.50N/07201.75W>own station");
    df::Reader reader(settings, tables, heading);
    platform::FakeSerialPort port(512);

    // A third of the bytes per reading, so that items are cut between readings.
    size_t const third = bytes.size() / 3 + 1;
    for (size_t from = 0; from < bytes.size(); from += third) {
        port.Feed(bytes.substr(from, third));
        try {
            std::string const text = reader.Read(port, 2, 30);
            if (text != "none") {
                if (text.size() != 7 || !digits(text.substr(0, 3)) || text[3] != '/' || !digits(text.substr(4)))
                    std::abort();
                int const bearing = std::stoi(text.substr(0, 3));
                if (bearing < 1 || bearing > 360 || text[4] > '8' || text[6] > '8') std::abort();
                if (!df::BearingOf(tables.Station(0))) std::abort();
            }
        } catch (platform::RunError const&) {
            // an overflow of the fake port's buffer, as the error handler reports it
        }
    }
    // The bytes as heard DF reports: records that may or may not carry a bearing.
    for (size_t i = 0; i + 80 <= bytes.size() && i < 800; i += 80) {
        int const index = tables.AddStation("K" + std::to_string(i));
        tables.Station(index).Replace(bytes.substr(i, 80));
    }
    for (map::GeoPoint const& fix : df::Fixes(tables)) {
        if (!(fix.lat_deg == fix.lat_deg) || !(fix.lon_deg == fix.lon_deg)) std::abort();   // NaN
    }
    bool missing = false;
    std::string const converted = df::HeadingConversion(bytes.substr(0, 12), heading, -17.5f, missing);
    if (converted.size() != 3 || !digits(converted)) std::abort();
    return 0;
}
