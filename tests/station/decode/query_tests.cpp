/*
 * Checks when and whether a heard query is answered. QueryFixture pins the random share at 0.5 and
 * records postponed messages, so decoding one line gives exact due times in the own schedule, the
 * object table and the postponed list. With d as the answer delay, the position falls at d - 4 s,
 * the beacon at d + 4, and later objects and messages from d + 8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode_fixture.h"
#include "station/decode/decode.h"

namespace {

using namespace station;
using namespace station::decode;
using decode_test::DecodeFixture;

constexpr float Noon_s = 12 * 3600;

// The hooks capture this, so a fixture must stay where it was built and not be copied.
struct QueryFixture : DecodeFixture {
    QueryFixture() {
        ctx.hooks.random = [] { return 0.5f; };
        ctx.hooks.view_centre = [] { return MapCentre{40.1f, 75.5f}; };
        ctx.hooks.postpone_messages = [this](float after_s, float step_s) {
            postponed.push_back(after_s);
            postponed.push_back(step_s);
        };
        for (int i = 1; i <= 3; ++i) tables.AddStation("OBJ" + std::to_string(i));
        tables.ObjectNext(1) = Noon_s + 10;     // due before the answer: stays
        tables.ObjectNext(2) = Noon_s + 500;
        tables.ObjectNext(3) = Noon_s + 900;
    }
    std::vector<float> postponed;
};

TEST(Query, GeneralQueryOnVhf) {
    QueryFixture f;
    f.Decode("W1AW>VORN:?VORN?");
    // d = 4 + INT(0.5 * 60) = 34
    EXPECT_EQ(f.tables.own_schedule.next_position_s, Noon_s + 30);
    EXPECT_EQ(f.tables.own_schedule.next_beacon_s, Noon_s + 38);
    EXPECT_EQ(f.tables.ObjectNext(1), Noon_s + 10);
    EXPECT_EQ(f.tables.ObjectNext(2), Noon_s + 42 + 2);
    EXPECT_EQ(f.tables.ObjectNext(3), Noon_s + 42 + 3);
    EXPECT_EQ(f.postponed, (std::vector<float>{Noon_s + 42, 2}));
}

TEST(Query, GeneralQueryOnHfPacesTwice) {
    QueryFixture f;
    f.settings.hf = On;
    f.Decode("W1AW>VORN:?Vorn?");
    // d = 8 + INT(0.5 * 120) = 68
    EXPECT_EQ(f.tables.own_schedule.next_position_s, Noon_s + 64);
    EXPECT_EQ(f.postponed, (std::vector<float>{Noon_s + 76, 4}));
}

// Here d is 4, which puts the position at noon itself. The colon is counted from one, 10 in this
// line.
TEST(Query, AddressedQueryHasNoRandomDelay) {
    QueryFixture f;
    std::string const line = "W1AW>VORN:N0VORN   :?VORN?";
    AnswerQuery(f.ctx, line, 10, QueryKind::Addressed);
    EXPECT_EQ(f.tables.own_schedule.next_position_s, Noon_s);
    EXPECT_EQ(f.tables.own_schedule.next_beacon_s, Noon_s + 8);
}

TEST(Query, AreaQueryInsideTheArea) {
    QueryFixture f;
    f.Decode("W1AW>VORN:?VORN?40.123,-75.456,100");
    EXPECT_EQ(f.tables.own_schedule.next_position_s, Noon_s + 30);
}

// The first centre is 4.9 degrees of latitude from the view centre, the second 3.5 of longitude,
// about 160 nautical miles; both exceed 100.
TEST(Query, AreaQueryOutsideTheAreaIsNotAnswered) {
    QueryFixture f;
    int marks = 0;
    f.ctx.hooks.view_mark = [&](ViewMark) { ++marks; };
    f.Decode("W1AW>VORN:?VORN?45.000,-75.456,100");
    f.Decode("W1AW>VORN:?VORN?40.123,-79.000,100");
    EXPECT_EQ(f.tables.own_schedule.next_position_s, 0);
    EXPECT_TRUE(f.postponed.empty());
    EXPECT_EQ(marks, 0);
}

// d is the fixed 8 s alone, so the position is due at 8 - 4 = 4 instead of 64.
TEST(Query, SmallAreaOnHfAnswersWithoutTheRandomPart) {
    QueryFixture f;
    f.settings.hf = On;
    int marks = 0;
    f.ctx.hooks.view_mark = [&](ViewMark mark) { marks += mark == ViewMark::Query; };
    f.Decode("W1AW>VORN:?VORN?40.123,-75.456,100");
    EXPECT_EQ(f.tables.own_schedule.next_position_s, Noon_s + 4);
    EXPECT_EQ(marks, 1);
}

}  // namespace
