#include "common/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace common {

std::string NumberText(double value) {
    float single = static_cast<float>(value);
    if (!std::isfinite(single)) return "0";
    if (single == 0.0f) return "0";
    // A whole number of at most seven digits prints as itself.
    if (std::fabs(single) < 1e7f && single == std::trunc(single)) {
        char digits[16];
        auto const end = std::to_chars(digits, digits + sizeof digits, static_cast<long>(single)).ptr;
        return std::string(digits, end);
    }
    std::string sign = single < 0 ? "-" : "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(single)));
    // buf: d.dddddde[+-]xx
    std::string digits;
    digits += buf[0];
    for (int i = 2; i < 8; ++i) digits += buf[i];
    int exponent = std::atoi(buf + 9);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int sig = static_cast<int>(digits.size());

    // Fixed notation when seven digits show the value as exactly as the scaled
    // form would; otherwise the E form with a two-digit exponent.
    bool fixed = exponent >= 0 ? exponent < 7 : (exponent > -7 && (-exponent - 1 + sig) <= 7);
    std::string out = sign;
    if (fixed) {
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i) out += i < sig ? digits[i] : '0';
            if (sig > exponent + 1) out.append(".").append(digits, static_cast<size_t>(exponent) + 1);
        } else {
            out += ".";
            out += std::string(-exponent - 1, '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (sig > 1) out.append(".").append(digits, 1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp;
}

std::string StrForm(double value) {
    std::string text = NumberText(value);
    return text[0] == '-' ? text : " " + text;
}

std::string PrintForm(double value) { return StrForm(value) + " "; }

namespace {

// Exact powers of ten: every one up to 1e22 is a double without rounding.
constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MostExactDigits = 15;   // below 2^53, so the digits are an exact double

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double ReadNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t const start = i;
    bool const negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // The digits as a whole number and the count behind the point.
    uint64_t digits = 0;
    int digit_count = 0, fraction_digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        digits = digits * 10 + static_cast<uint64_t>(text[i++] - '0');
        ++digit_count;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            digits = digits * 10 + static_cast<uint64_t>(text[i++] - '0');
            ++digit_count;
            ++fraction_digits;
        }
    }
    if (digit_count == 0) return 0.0;
    bool const exponent = i + 1 < text.size() &&
                          (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd') &&
                          (is_digit(text[i + 1]) ||
                           (i + 2 < text.size() && (text[i + 1] == '-' || text[i + 1] == '+') && is_digit(text[i + 2])));
    // Most numbers of records and files: a few digits and no exponent. Both operands
    // of the division are exact, so its one rounding gives what strtod gives.
    if (!exponent && digit_count <= MostExactDigits) {
        double const value = static_cast<double>(digits) / PowersOfTen[fraction_digits];
        return negative ? -value : value;
    }

    std::string number;
    for (size_t k = start; k < i; ++k) number += text[k];
    if (exponent) {
        number += 'e';
        size_t j = i + 1;
        if (text[j] == '-' || text[j] == '+') number += text[j++];
        while (j < text.size() && is_digit(text[j])) number += text[j++];
    }
    double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > 3.4e38) return 0.0;
    return value;
}

}  // namespace common
