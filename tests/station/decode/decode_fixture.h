/*
 * Runs monitor lines through DoRcvPkt against private settings, tables and a virtual clock, and
 * keeps the outcome for comparison. Decode() stores an updated position record, then saves the tag
 * and the line as decoding left it; the two text getters look records up by call. Tables and
 * context carry over between calls, so earlier lines can prepare later ones.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "station/decode/decode.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace decode_test {

constexpr std::string_view OwnRecord = "N0VORN    091200 @091200/4903.50N/07201.75W-own station";
constexpr std::string_view OwnBeacon = "N0VORN    091200 @091200/own beacon";

// Fresh tables, the own station N0VORN at entry 0 and the clock at the 9th, 12:00.
// Decode() stores a decoded record the way the receive step does.
struct DecodeFixture {
    DecodeFixture() : clock(2024, 3, 9, 12, 0, 0), tables(settings), ctx(settings, tables, clock) {
        tables.Station(0).Replace(OwnRecord);
        tables.Latest(0).Replace(OwnBeacon);
        tables.RefreshClock(clock);
    }

    station::decode::Received Decode(std::string line) {
        auto out = station::decode::DoRcvPkt(ctx, line);
        if (out.position_updated && out.station_index >= 0) tables.StoreRecord(out.station_index, out.record);
        tag = out.trace_tag;
        rewritten = line;
        return out;
    }
    std::string StationText(std::string_view call) const {
        int const i = tables.FindStation(call);
        return i < 0 ? std::string{} : std::string(tables.Station(i).Trimmed());
    }
    std::string LatestText(std::string_view call) const {
        int const i = tables.FindLatest(call);
        return i < 0 ? std::string{} : std::string(tables.Latest(i).Trimmed());
    }

    // Members are initialised in this order: tables needs settings, and ctx needs settings, clock
    // and tables, so ctx must stay below them.
    station::Settings settings;
    platform::VirtualClock clock;
    station::table::Tables tables;
    station::decode::DecodeContext ctx;
    std::string tag;
    std::string rewritten;
};

}  // namespace decode_test
