#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "../console_rig.h"
#include "platform/clock.h"
#include "station/core/console.h"
#include "station/decode/decode.h"
#include "station/decode/messages.h"
#include "station/lists/lists.h"
#include "station/table/station_table.h"
#include "station/tnc/tnc.h"

namespace lists_test {

// A station record from its fields, so that every column stands where the record's
// layout puts it.
inline std::string Record(std::string_view call, std::string_view stamp, std::string_view report,
                          std::string_view lat, char table, std::string_view lon, char symbol,
                          std::string_view rest) {
    return station::core::Fit(call, 10) + std::string(stamp) + " " + std::string(report) + std::string(lat) +
           table + std::string(lon) + symbol + std::string(rest);
}

// The list screens over small fixed tables: the own station N0VORN, three stations
// with positions, an object, latest texts, digipeater headers, two hours of the heard
// log and a beacon log; the clock at the 14th, 13:05.
struct ListFixture : test_support::ConsoleParts {
    explicit ListFixture(int table_size = station::table::DefaultTableSize)
        : ConsoleParts(platform::CivilMicros(2024, 5, 14, 13, 5, 0)), tables(settings, table_size),
          ctx(settings, tables, clock), messages(ctx), lists(console, settings, run, tables, messages, view) {
        settings.tnc_rate = "4800";
        settings.alias_call = "RELAY";
        tables.Station(0).Replace("N0VORN    141300 @141300z4456.40N/12301.80W-own station at home");
        tables.Latest(0).Replace("N0VORN    141300 @141300z own beacon text");
        tables.RefreshClock(clock);
    }

    // Adds a heard station with its position record, latest text and digipeater header.
    int Station(std::string_view record, std::string_view latest, std::string_view header) {
        std::string_view const call = record.substr(0, 10);
        int const i = tables.AddStation(call);
        tables.Station(i).Replace(record);
        int const li = tables.AddLatest(call);
        tables.Latest(li).Replace(latest);
        tables.Digipeater(li).Replace(header);
        return i;
    }
    // The shown page's text row as it stands, trailing blanks kept.
    std::string Row(int row) const { return screen.TextRow(row, 0); }
    std::string At(int row, int col, size_t width) const { return Row(row).substr(col - 1, width); }
    // The whole text screen; with UPDATE_GOLDEN set the golden file is written first.
    std::string Golden(std::string const& name) const {
        std::string const path = std::string(TEST_DATA_DIR) + "/" + name + ".txt";
        std::string const dump = screen.DumpText();
        if (std::getenv("UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << dump;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    station::table::Tables tables;
    station::decode::DecodeContext ctx;
    station::decode::Messages messages;
    station::tnc::ViewRing view;
    station::lists::ListScreens lists;
};

}  // namespace lists_test
