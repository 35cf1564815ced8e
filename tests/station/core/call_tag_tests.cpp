/*
 * Checks a table of calls against their tags, the last three characters before the dash or blank;
 * shorter calls are filled with blanks, so AB gives "AB " and an empty call three blanks.
 */
#include <gtest/gtest.h>

#include "station/core/call_tag.h"

namespace station::core {
namespace {

TEST(CallTag, ThreeCharactersBeforeTheSsidOrTheFirstBlank) {
    struct Case {
        char const* call;
        char const* tag;
    } const cases[] = {
        {"N0CALL-9  ", "ALL"}, {"W1AB-5    ", "1AB"}, {"W1AB      ", "1AB"},
        {"KB1ABC-12 ", "ABC"}, {"KB1ABC    ", "ABC"}, {"AB        ", "AB "},
        {"KB7ABC-9  ", "ABC"}, {"N0CALL", "ALL"},   {"", "   "},
    };
    for (Case const& c : cases) EXPECT_EQ(CallTag(c.call), c.tag) << c.call;
}

}  // namespace
}  // namespace station::core
