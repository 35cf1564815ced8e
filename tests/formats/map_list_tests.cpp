/*
 * Checks how map list text is taken apart: header lines with the default view and its marks, entry
 * lines, and the rounding of a range to a power of two. Head wraps a text in a line source for the
 * header reader, while the entry and range tests call their functions directly. All input is in
 * memory, so no test depends on another.
 */
#include "formats/map_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

formats::MapListHeader Head(std::string_view text) {
    formats::TextLines in(text);
    return formats::ReadMapListHead(in);
}

TEST(MapListHead, ReadsTheDefaultViewAndItsMarks) {
    auto const head = Head(
        " 45.2 ,Lat of view    DEFAULT list\r\n 122.85 ,Lon\r\n 100 ,Range\r\n 0 ,!VORN1<aUfbYX's>SOjRkv12\r\n"
        "any text\r\n* BEGIN *\r\nWILLAMET.MAP,45.2,122.85,64,valley\r\n");
    EXPECT_FLOAT_EQ(head.lat_deg, 45.2f);
    EXPECT_FLOAT_EQ(head.lon_deg, 122.85f);
    EXPECT_FLOAT_EQ(head.range_miles, 100);
    EXPECT_TRUE(head.is_default);
    EXPECT_EQ(head.symbol_table, "aUfbYX's>SOjRkv12");
    EXPECT_TRUE(head.has_begin);
}

struct MarkCase {
    std::string_view line1, line4;
    bool is_default;
    std::string_view symbols;
};
// Position and length decide. Fourteen digits after the comma put DEFAULT at character 15, which
// counts, and thirteen put it at 14, which doesn't. The symbol text needs exactly 24 characters:
// the seven of !VORN1< and 17 symbols.
constexpr MarkCase MarkCases[] = {
    {" 45 ,DEFAULT early", " 0 ,", false, ""},                                   // at character 1
    {" 45 ,12345678901234DEFAULT", " 0 ,!VORN1<aUfbYX's>SOjRkv1", true, ""},     // 15th; 23 characters
    {" 45 ,1234567890123DEFAULT", " 0 ,!VORN1<aUfbYX's>SOjRkv123", false, ""},   // 14th; 25 characters
    {" 45 ,", " 0 ,!vorn1<aUfbYX's>SOjRkv12", false, ""},                        // the mark is exact
};

TEST(MapListHead, DefaultMarkBeyondCharacterFourteenAndSymbolTableOfExactLength) {
    for (MarkCase const& c : MarkCases) {
        // The joined text is gone after this statement, so the checks below rely on the header
        // holding its own copy of the symbols.
        auto const head = Head(std::string(c.line1) + "\r\n 1 ,\r\n 2 ,\r\n" + std::string(c.line4) + "\r\n");
        EXPECT_EQ(head.is_default, c.is_default) << c.line1;
        EXPECT_EQ(head.symbol_table, c.symbols) << c.line4;
        EXPECT_FALSE(head.has_begin);
    }
}

TEST(MapListHead, ShortOrEmptyListsReadAsZeros) {
    auto const head = Head("");
    EXPECT_EQ(head.lat_deg, 0);
    EXPECT_EQ(head.range_miles, 0);
    EXPECT_FALSE(head.has_begin);
}

TEST(PowerOfTwoRange, RoundsDownWithTheRunTimesTolerance) {
    EXPECT_EQ(formats::PowerOfTwoRange(100), 64);
    EXPECT_EQ(formats::PowerOfTwoRange(64), 64);
    EXPECT_EQ(formats::PowerOfTwoRange(63.99999f), 64);   // a hair short counts as reached
    EXPECT_EQ(formats::PowerOfTwoRange(63.9f), 32);
    // Ranges below 1 round down to negative powers: 0.2 lies between 2^-3 and 2^-2, so it gives
    // 0.125.
    EXPECT_EQ(formats::PowerOfTwoRange(0.2f), 0.125f);
    EXPECT_EQ(formats::PowerOfTwoRange(0), 0);
    EXPECT_EQ(formats::PowerOfTwoRange(-5), 0);
    EXPECT_EQ(formats::PowerOfTwoRange(3e38f), 0x1p127f);
}

TEST(MapListEntry, ItemsAndComment) {
    auto const entry = formats::ParseMapListEntry("WILLAMET.MAP,45.2,122.85,64,Portland to Corvallis");
    EXPECT_EQ(entry.name.Text(), "WILLAMET.MAP");
    EXPECT_FLOAT_EQ(entry.lat_deg, 45.2f);
    EXPECT_FLOAT_EQ(entry.lon_deg, 122.85f);
    EXPECT_FLOAT_EQ(entry.range_miles, 64);
    EXPECT_EQ(entry.comment, "Portland to Corvallis");
    EXPECT_FALSE(entry.Suppressed());

    auto const blank_comment = formats::ParseMapListEntry("*SALEM.MAP , 44.95 , 123.02 , 16 Salem and Keizer");
    // The name always has 12 characters: these ten, star included, gain two blanks, and the long
    // path below is cut after VERY.
    EXPECT_EQ(blank_comment.name.Text(), "*SALEM.MAP  ");
    EXPECT_FLOAT_EQ(blank_comment.range_miles, 16);
    EXPECT_EQ(blank_comment.comment, "Salem and Keizer");
    EXPECT_TRUE(blank_comment.Suppressed());

    auto const long_name = formats::ParseMapListEntry("C:\\MAPS\\VERYLONGNAME.MAP,1,2,3");
    EXPECT_EQ(long_name.name.Text(), "C:\\MAPS\\VERY");
    auto const empty = formats::ParseMapListEntry("");
    EXPECT_EQ(empty.name.Text(), "            ");
    EXPECT_EQ(empty.range_miles, 0);
}

}  // namespace
