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
    std::string const base = std::string(TEST_DATA_DIR) + "/mixed_path";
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
