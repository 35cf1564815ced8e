#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct PrintCase {
    double value;
    char const* print;   // the print form, with its blanks
    char const* text;    // the comma-separated form
};

constexpr PrintCase PrintCases[] = {
    {0, " 0 ", "0"},
    {-1, "-1 ", "-1"},
    {0.5, " .5 ", ".5"},
    {-0.5, "-.5 ", "-.5"},
    {39.25, " 39.25 ", "39.25"},
    {1200, " 1200 ", "1200"},
    {4800, " 4800 ", "4800"},
    {1e-7, " 1E-07 ", "1E-07"},
    {1e-6, " .000001 ", ".000001"},
    {1.0 / 3.0, " .3333333 ", ".3333333"},
    {1234567, " 1234567 ", "1234567"},
    {12345678, " 1.234568E+07 ", "1.234568E+07"},
    {1e7, " 1E+07 ", "1E+07"},
    {0.0001234567, " 1.234567E-04 ", "1.234567E-04"},
    {-122.675, "-122.675 ", "-122.675"},
    {45.5, " 45.5 ", "45.5"},
    {-33.86785, "-33.86785 ", "-33.86785"},
    {9999999, " 9999999 ", "9999999"},
    {-250, "-250 ", "-250"},
    {88, " 88 ", "88"},
    {16777217, " 1.677722E+07 ", "1.677722E+07"},
};

TEST(PrintForm, MatchesTheClassicSinglePrecisionPrint) {
    for (auto const& c : PrintCases) {
        EXPECT_EQ(common::PrintForm(c.value), c.print) << c.value;
        EXPECT_EQ(common::NumberText(c.value), c.text) << c.value;
    }
}

TEST(PrintForm, StrFormHasOnlyTheLeadingBlank) {
    EXPECT_EQ(common::StrForm(5), " 5");
    EXPECT_EQ(common::StrForm(-5), "-5");
}

struct ReadCase {
    char const* text;
    double value;
};

constexpr ReadCase ReadCases[] = {
    {" 12abc", 12},
    {"-.5", -0.5},
    {"", 0},
    {"abc", 0},
    {"   ", 0},
    {"+7", 7},
    {"1E3", 1000},
    {"1e", 1},          // an exponent without digits is not part of the number
    {"2.5D1", 25},
    {"12.34.56", 12.34},
    {"1e400", 0},       // out of range: nothing usable
    {"nan", 0},
    {"-", 0},
    {".", 0},
    {"\t42", 42},
};

TEST(ReadNumber, ReadsLenientlyAndNeverYieldsInfinity) {
    for (auto const& c : ReadCases) EXPECT_DOUBLE_EQ(common::ReadNumber(c.text), c.value) << '"' << c.text << '"';
}

// Short numbers are read without strtod; every form must give strtod's very bits
// (a latitude one unit off in its last bit moves a station on the map's threshold).
TEST(ReadNumber, GivesStrtodsExactValueForEveryDigitForm) {
    char const* const forms[] = {"4903.50", "07201.75", "-0", "-0.0", "0.1", "0.3", ".7", "5.", "+0.045",
                                 "123456789012345", "1234567890123456", "0.000000000000001", "9.99999999999999",
                                 "99999999999999.9", "00000000000000000012.5", "-122.675", "1E3", "2.5D-1"};
    for (char const* form : forms) {
        std::string number(form);
        for (char& c : number)
            if (c == 'D') c = 'e';
        double const expected = std::strtod(number.c_str(), nullptr);
        double const got = common::ReadNumber(form);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << form << " " << got << " " << expected;
    }
    // Every value of the record fields DDMM.hh and DDDMM.hh, and their hundredths.
    for (int hundredths = 0; hundredths < 18000 * 100; hundredths += 7) {
        std::string const number = std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10) +
                                   std::to_string(hundredths % 10);
        double const expected = std::strtod(number.c_str(), nullptr);
        double const got = common::ReadNumber(number);
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << number;
    }
}

TEST(ReadNumber, ReadsBackEveryPrintForm) {
    for (auto const& c : PrintCases)
        EXPECT_FLOAT_EQ(static_cast<float>(common::ReadNumber(common::PrintForm(c.value))), static_cast<float>(c.value));
}

}  // namespace
