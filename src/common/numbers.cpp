#include "common/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace common {

std::string NumberText(double value) {
    float single = static_cast<float>(value);
    if (!std::isfinite(single)) return "0";
    if (single == 0.0f) return "0";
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

double ReadNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    bool any_digit = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { number += text[i++]; any_digit = true; }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') { number += text[i++]; any_digit = true; }
    }
    if (!any_digit) return 0.0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::string exponent = "e";
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
        bool exp_digit = false;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') { exponent += text[j++]; exp_digit = true; }
        if (exp_digit) number += exponent;
    }
    double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > 3.4e38) return 0.0;
    return value;
}

}  // namespace common
