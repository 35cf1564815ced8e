#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "../console_rig.h"
#include "platform/clock.h"
#include "station/decode/decode.h"
#include "station/decode/messages.h"
#include "station/table/station_table.h"

namespace backup_test {

constexpr std::string_view OwnRecord = "N0CALL    141200 @141200/4456.40N/12301.80W-VORN demo station, Salem OR";
constexpr std::string_view OwnBeacon = "N0CALL    141200 @141200/VORN 7.4e on line. Demo station in Salem, Oregon";

inline std::string ReadText(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One station as the program runs it: the own station N0CALL at entry 0, the message
// lists attached to decoding, the clock at the 14th, 12:00.
struct StationData : test_support::ConsoleParts {
    explicit StationData(std::string_view own_record = OwnRecord, std::string_view own_beacon = OwnBeacon,
                         int table_size = station::table::DefaultTableSize)
        : ConsoleParts(platform::CivilMicros(2024, 5, 14, 12, 0, 0)), tables(settings, table_size),
          ctx(settings, tables, clock), messages(ctx) {
        messages.Attach();
        tables.Station(0).Replace(own_record);
        tables.Latest(0).Replace(own_beacon);
        tables.RefreshClock(clock);
    }

    void Decode(std::string line) {
        auto out = station::decode::DoRcvPkt(ctx, line);
        if (out.position_updated && out.station_index >= 0) tables.StoreRecord(out.station_index, out.record);
    }
    // The demo capture's lines up to a count, without their pause marks.
    void DecodeCapture(int most_lines) {
        std::ifstream in(std::string(SOURCE_ROOT) + "/demo/CAPTURE/demo.cap");
        std::string line;
        int n = 0;
        while (n < most_lines && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            if (line[0] == '[') line.erase(0, line.find(']') + 2);
            if (line.empty()) continue;
            Decode(line);
            ++n;
            // An hour slot every 100 lines, so that the heard log has columns.
            if (n % 100 == 0) tables.HourTick(12 + n / 100);
        }
    }
    std::string Dump() const {
        std::string out;
        station::table::DumpTables(tables, out);
        return out;
    }
    // The message lists as the screens show them.
    std::string MessageDump() const {
        std::string out;
        for (int i = 1; i <= messages.OutgoingCount(); ++i) out.append("s ").append(messages.Outgoing(i).line.View()) += '\n';
        for (int i = 1; i <= messages.IncomingCount(); ++i) out.append("t ").append(messages.Incoming(i).line.View()) += '\n';
        // The traffic ring oldest first, from the slot after its index.
        int const n = station::decode::TrafficLines;
        for (int k = 1; k <= n; ++k)
            out.append("r ").append(messages.Traffic((messages.TrafficIndex() + k - 1) % n + 1).Trimmed()) += '\n';
        return out;
    }
    std::string HeardDump() const {
        std::string out = "slot " + std::to_string(tables.hour_slot) + "\n";
        for (int i = 0; i <= tables.latest_count; ++i) {
            out.append(tables.Latest(i).Get({1, 10}));
            for (int s = 1; s <= tables.hour_slot; ++s) out.append(" ").append(std::to_string(tables.Heard(i)[s]));
            out += '\n';
        }
        return out;
    }

    station::table::Tables tables;
    station::decode::DecodeContext ctx;
    station::decode::Messages messages;
};

}  // namespace backup_test
