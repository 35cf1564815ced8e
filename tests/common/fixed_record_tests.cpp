#include "common/fixed_record.h"

#include <gtest/gtest.h>

namespace {

using Record = common::FixedRecord<20>;
constexpr common::Field Call{1, 10};
constexpr common::Field Tail{16, 5};

TEST(FixedRecord, FieldsArePaddedAndCutToTheirWidth) {
    Record r;
    r.Put(Call, "N0CALL");
    EXPECT_EQ(r.Get(Call), "N0CALL    ");
    r.Put(Call, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(r.Get(Call), "ABCDEFGHIJ");
    EXPECT_EQ(r.At(11), ' ');
    r.Put(Tail, "12345678");
    EXPECT_EQ(r.Text(), "ABCDEFGHIJ     12345");
}

// An empty text, also one without any characters behind it (a default view, as a
// column cut past a line's end gives), blanks the field and patches nothing.
TEST(FixedRecord, EmptyTextsBlankTheFieldAndPatchNothing) {
    Record r("abcdefghijklmnopqrst");
    r.PatchAt(3, std::string_view{});
    EXPECT_EQ(r.Text(), "abcdefghijklmnopqrst");
    r.Put(Call, std::string_view{});
    EXPECT_EQ(r.Text(), "          klmnopqrst");
    r.Put(Tail, "");
    EXPECT_EQ(r.Text(), "          klmno     ");
}

TEST(FixedRecord, PatchAtKeepsTheRestAndStopsAtTheEnd) {
    Record r("abcdefghijklmnopqrst");
    r.PatchAt(3, "XY");
    EXPECT_EQ(r.Text(), "abXYefghijklmnopqrst");
    r.PatchAt(19, "123456");
    EXPECT_EQ(r.Text(), "abXYefghijklmnopqr12");
}

// A text out of the same record goes in character by character from the front, as
// the classic statement did: copied onto a later place it repeats its own start.
TEST(FixedRecord, TextsOfTheSameRecordAreCopiedFromTheFront) {
    Record r("abcdefghijklmnopqrst");
    r.PatchAt(3, r.Text().substr(0, 6));
    EXPECT_EQ(r.Text(), "ababababijklmnopqrst");
    r.Put({1, 6}, r.Text().substr(10, 4));
    EXPECT_EQ(r.Text(), "klmn  abijklmnopqrst");
    r.Put({5, 8}, r.Text().substr(2, 5));
    EXPECT_EQ(r.Text(), "klmnmnmnm   mnopqrst");
    r.Replace(r.Text().substr(12));
    EXPECT_EQ(r.Text(), "mnopqrst            ");
    // An empty view has no characters to point at (found by the decode fuzz target).
    r.Replace("abcdefghijklmnopqrst");
    r.Put(Call, std::string_view{});
    r.PatchAt(12, std::string_view{});
    EXPECT_EQ(r.Text(), "          klmnopqrst");
}

TEST(FixedRecord, ReplaceAndTrimmedForm) {
    Record r("N0CALL   x   ");
    EXPECT_EQ(r.Trimmed(), "N0CALL   x");
    r.Replace("a very long text that does not fit");
    EXPECT_EQ(r.Text().size(), 20u);
    EXPECT_EQ(r.Trimmed(), "a very long text tha");
    r.Clear();
    EXPECT_TRUE(r.IsBlank());
}

TEST(TextHelpers, TrimAndUpper) {
    EXPECT_EQ(common::Trim("  ab c  "), "ab c");
    EXPECT_EQ(common::TrimRight("  "), "");
    EXPECT_EQ(common::Upper("mob/gps1"), "MOB/GPS1");
}

}  // namespace
