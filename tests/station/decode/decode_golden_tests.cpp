#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "decode_fixture.h"
#include "station/decode/decode.h"
#include "station/table/station_table.h"

namespace {

std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Monitor lines to tables: the whole decoding path on a few lines, pinned by the dump
// of the tables and the trace of every line. UPDATE_GOLDEN=1 rewrites the .chk.
TEST(DecodeGolden, MixedPath) {
    std::string const base = std::string(TEST_DATA_DIR).append("/mixed_path");
    std::istringstream input(read_file(base + ".mon"));
    ASSERT_TRUE(input.good());
    decode_test::DecodeFixture f;
    std::string trace;
    for (std::string line; std::getline(input, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::string const heard = line;
        f.Decode(line);
        station::decode::AppendTrace(trace, f.tag, heard);
    }
    std::string actual;
    station::table::DumpTables(f.tables, actual);
    actual += trace;

    std::string const check = base + ".chk";
    if (std::getenv("UPDATE_GOLDEN")) {
        std::ofstream(check, std::ios::binary) << actual;
        GTEST_SKIP() << "rewrote " << check;
    }
    EXPECT_EQ(actual, read_file(check));
}

}  // namespace

namespace {

// The demo home's capture decoded as the receive step hands its lines over: every
// heard station with a position lands in the table, the own packets do not.
TEST(DemoCapture, FillsTheStationTable) {
    std::istringstream capture(read_file(std::string(SOURCE_ROOT).append("/demo/CAPTURE/demo.cap")));
    ASSERT_TRUE(capture.good());
    decode_test::DecodeFixture f;
    f.tables.Station(0).Replace("N0CALL    141200 @141200/4456.40N/12301.80W-VORN demo station, Salem OR");
    int lines = 0;
    for (std::string line; std::getline(capture, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') line.erase(0, line.find(']') == std::string::npos ? line.size() : line.find(']') + 1);
        if (!line.empty() && line[0] == ' ') line.erase(0, 1);
        if (line.empty()) continue;
        f.Decode(line);
        ++lines;
    }
    EXPECT_GT(lines, 10);
    EXPECT_GE(f.tables.station_count, 5);
    EXPECT_EQ(f.tables.FindStation("N0CALL"), 0);
    for (int i = 1; i <= f.tables.station_count; ++i) {
        std::string_view const position = f.tables.Station(i).Get(station::station_field::Position);
        EXPECT_NE(position, "0000.00N/00000.00W") << f.tables.Station(i).Trimmed();
    }
    std::string dump;
    station::table::DumpTables(f.tables, dump);
    EXPECT_NE(dump.find("\nP 1 "), std::string::npos);
}

}  // namespace
