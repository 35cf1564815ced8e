/*
 * Checks both directions of the track history: records are parsed from fixed columns into a
 * position, and lines are appended to a text with trimming and a length limit. The table of cases
 * feeds one parameterized test, which compares coordinates only when a record is expected to
 * parse. A separate test covers writing, the file name and the remaining parsed fields.
 */
#include "formats/track_history.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    std::string_view name;
    std::string_view line;
    bool valid;
    float lat_deg, lon_deg;
};
// Positions are degrees and minutes run together: 4529.94N is 45 + 29.94 / 60 = 45.499. North and
// west are positive, south and east negative, so 15112.00E gives -151.2. All zeros is still a
// valid position.
constexpr Case Cases[] = {
    {"NorthWest", "KG7JPR-9  141255 !******/4529.94N/12225.86Wj145/044 Up to the mountain", true, 45.499f, 122.431f},
    {"SouthOfTheEquator", "VK2XYZ    141255 !******/3351.00S/15112.00E-Sydney", true, -33.85f, -151.2f},
    {"NoComment", "W7SLM     141210 !******/4456.41N/12304.23W-", true, 44.9402f, 123.0705f},
    {"BlankStation", "W7SLM     141210 !******/0000.00N/00000.00W/", true, 0, 0},
    {"MinutesOver60", "W7SLM     141210 !******/4465.41N/12304.23W-", false, 0, 0},
    {"LatitudeOver90", "W7SLM     141210 !******/9100.00N/12304.23W-", false, 0, 0},
    {"LongitudeOver180", "W7SLM     141210 !******/4456.41N/18100.00W-", false, 0, 0},
    {"NoHemisphere", "W7SLM     141210 !******/4456.41X/12304.23W-", false, 0, 0},
    {"Letters", "W7SLM     141210 !******/44A6.41N/12304.23W-", false, 0, 0},
    {"CutInThePosition", "W7SLM     141210 !******/4456.41N/1230", false, 0, 0},
    {"Empty", "", false, 0, 0},
};
class TrackRecords : public testing::TestWithParam<Case> {};
TEST_P(TrackRecords, ReadThePositionColumns) {
    auto const p = formats::ParseTrackRecord(GetParam().line);
    ASSERT_EQ(p.has_value(), GetParam().valid);
    if (!p) return;
    EXPECT_NEAR(p->lat_deg, GetParam().lat_deg, 1e-3);
    EXPECT_NEAR(p->lon_deg, GetParam().lon_deg, 1e-3);
}
// The case names become part of the test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(TrackHistory, TrackRecords, testing::ValuesIn(Cases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(TrackHistory, LinesAreTrimmedRecordsWithCrLf) {
    std::string text;
    formats::AppendTrackLine(text, "W7SLM     141210 !******/4456.41N/12304.23W-West Salem      ");
    // A record is cut to 80 characters before its CR LF, so ten of these 90 are lost.
    formats::AppendTrackLine(text, std::string(90, 'x'));
    EXPECT_EQ(text, "W7SLM     141210 !******/4456.41N/12304.23W-West Salem\r\n" + std::string(80, 'x') + "\r\n");
    EXPECT_EQ(formats::TrackHistoryName("141205"), "TK141205.HST");
    auto const p = formats::ParseTrackRecord("W7SLM     141210 !******/4456.41N/12304.23W-West Salem");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->call, "W7SLM");
    EXPECT_EQ(p->symbol_table, '/');
    EXPECT_EQ(p->symbol_code, '-');
}

}  // namespace
