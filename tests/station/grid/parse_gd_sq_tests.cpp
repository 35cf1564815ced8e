#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "station/grid/grid.h"

namespace station::grid {
namespace {

// Expected positions are worked out by hand from the Maidenhead definition, not with
// the code under test: the south-west corner of a square is longitude -180 + 20 x field
// + 2 x digit (east positive) and latitude -90 + 10 x field + digit; a subsquare adds 5'
// and 2.5' per letter. The call N0CALL (codes 78 48 67 65) moves a station of a square
// (16/96) deg = 10.0' north and (0.5 + 36/32) deg = 1 deg 37.5' east of the corner; in
// a subsquare 0.6' + 16/2400 deg = 1.0' north and 1.2' + 22/1200 deg = 2.3' east.
struct Case {
    std::string_view name;
    std::string_view line;
    int start;                 // column before the grid
    bool destination_mode;
    std::string_view position; // empty: invalid
    std::string_view symbol;
};
constexpr Case Cases[] = {
    // FN20: corner 76 W 40 N.
    {"NorthWest", "N0CALL>VORN:[FN20]hello", 12, false, "4010.  N/07422.  W", "qhello"},
    {"LowerCase", "N0CALL>VORN:[fn20]hello", 12, false, "4010.  N/07422.  W", "qhello"},
    // GF15: corner 58 W 35 S.
    {"SouthWest", "N0CALL>VORN:[GF15]", 12, false, "3450.  S/05622.  W", "q"},
    // JO62: corner 12 E 52 N.
    {"NorthEast", "N0CALL>VORN:[JO62]", 12, false, "5210.  N/01337.  E", "q"},
    // QF56: corner 150 E 34 S.
    {"SouthEast", "N0CALL>VORN:[QF56]", 12, false, "3350.  S/15137.  E", "q"},
    // AA00: corner 180 W 90 S; RR99: corner 178 E 89 N.
    {"CornerAA00", "N0CALL>VORN:[AA00]", 12, false, "8950.  S/17822.  W", "q"},
    {"CornerRR99", "N0CALL>VORN:[RR99]", 12, false, "8910.  N/17937.  E", "q"},
    {"FieldLetterBeyondR", "N0CALL>VORN:[SN20]hello", 12, false, "", "c"},
    {"LatitudeLetterBeyondR", "N0CALL>VORN:[FS20]hello", 12, false, "", "c"},
    {"SquareNotDigits", "N0CALL>VORN:[FNX0]hello", 12, false, "", "c"},
    // FN20ab: corner 76 W, 40 deg 2.5' N.
    {"Subsquare", "N0CALL>VORN:[FN20ab]hello", 12, false, "4003.5 N/07557.7 W", "?hello"},
    // QF56xx: corner 150 E + 23 x 5' = 151 deg 55' E, 34 S + 23 x 2.5' = 33 deg 2.5' S.
    {"SubsquareSouthEast", "N0CALL>VORN:[QF56xx]", 12, false, "3301.5 S/15157.3 E", "?"},
    {"SubsquareLetterBeyondX", "N0CALL>VORN:[FN20az]", 12, false, "", "c"},
    {"MeteorScatter", "N0CALL>VORN:[FN20ab]^C3", 12, false, "4003.5 N/07557.7 W", "?120/080 watts Meteor Scatter!"},
    {"DestinationSquare", "N0CALL>FN20:hello", 6, true, "4010.  N/07422.  W", "qhello"},
    {"DestinationSubsquare", "N0CALL>FN20AB:hello", 6, true, "4003.5 N/07557.7 W", "?hello"},
};

class GridSquares : public testing::TestWithParam<Case> {};

TEST_P(GridSquares, GiveAPositionInsideTheSquare) {
    Case const& c = GetParam();
    GridResult const r = ParseGdSq(c.line, c.start, "N0CALL    ", c.destination_mode);
    EXPECT_EQ(r.position, c.position);
    EXPECT_EQ(r.symbol, c.symbol);
    EXPECT_EQ(r.resolution, c.position.empty() ? 0 : c.symbol[0] == 'q' ? 128 : 8);
}

INSTANTIATE_TEST_SUITE_P(Grid, GridSquares, testing::ValuesIn(Cases),
                         [](auto const& info) { return std::string(info.param.name); });

// Degrees of a position text with blanked digits ("4010.  N", "07422.  W").
double degrees(std::string_view text, int degree_digits) {
    double const deg = std::stod(std::string(text.substr(0, static_cast<size_t>(degree_digits))));
    std::string minutes(text.substr(static_cast<size_t>(degree_digits), 5));
    for (char& ch : minutes)
        if (ch == ' ') ch = '0';
    return deg + std::stod(minutes) / 60;
}

TEST(GridPlace, IsThePositionBeforeItsTextRoundsIt) {
    // The find on the map goes to this place; the numbers as in the table above.
    GridResult const square = ParseGdSq("N0CALL>VORN:[FN20]", 12, "N0CALL    ", false);
    EXPECT_NEAR(square.lat_deg, 40 + 16 / 96.0, 1e-9);
    EXPECT_NEAR(square.lon_deg, 76 - 0.5 - 36 / 32.0, 1e-9);
    GridResult const subsquare = ParseGdSq("N0CALL>VORN:[FN20ab]", 12, "N0CALL    ", false);
    EXPECT_NEAR(subsquare.lat_deg, 40 + 2.5 / 60 + 0.01 + 16 / 2400.0, 1e-9);
    EXPECT_NEAR(subsquare.lon_deg, 76 - 0.02 - 22 / 1200.0, 1e-9);
}

TEST(GridSpread, EveryCallStaysInsideItsSquare) {
    // FN20 spans 74 to 76 W and 40 to 41 N. The unfolded spread alone would put ZZZZ
    // (codes 90 90 90 90) 3.1 deg east and 0000 (48 48 48 48) 0.15 deg south of it.
    for (std::string_view call : {"ZZZZ", "0000", "N0CALL", "W1AW", "KH6ABC", "VE3XYZ", "9A1A", "ZL2ZZZ"}) {
        GridResult const r = ParseGdSq("X>VORN:[FN20]", 7, call, false);
        ASSERT_EQ(r.position.size(), 18u) << call;
        double const lat = degrees(r.position.substr(0, 7), 2);
        double const lon = degrees(r.position.substr(9, 8), 3);
        EXPECT_GT(lat, 40) << call;
        EXPECT_LT(lat, 41) << call;
        EXPECT_GT(lon, 74) << call;
        EXPECT_LT(lon, 76) << call;
    }
}

TEST(GridSpread, TwoCallsOfOneSquareGetDifferentPositions) {
    EXPECT_NE(ParseGdSq("X>VORN:[FN20]", 7, "W1AW", false).position,
              ParseGdSq("X>VORN:[FN20]", 7, "K1AW", false).position);
}

TEST(GridSpread, FoldingKeepsASpreadInsideAndWrapsOneOutside) {
    EXPECT_DOUBLE_EQ(FoldIntoSquare(1.625, 2), 1.625);
    EXPECT_DOUBLE_EQ(FoldIntoSquare(0.5, 1), 0.5);
    // Beyond the far edge or below the near one: back inside, a minute from the edges.
    for (double raw : {3.125, 2.0, -0.15, 0.0, 5.9}) {
        double const folded = FoldIntoSquare(raw, 2);
        EXPECT_GE(folded, 1.0 / 60) << raw;
        EXPECT_LE(folded, 2 - 1.0 / 60) << raw;
    }
}

}  // namespace
}  // namespace station::grid
