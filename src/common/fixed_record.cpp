#include "common/fixed_record.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace common {

std::string_view TrimRight(std::string_view text) {
    // Record fields end in long runs of blanks: sixteen at a time, then eight, and in
    // the last word that is not all blanks its trailing blanks are counted at once.
    constexpr uint64_t Blanks = 0x2020202020202020;
    size_t n = text.size();
    for (uint64_t low, high; n >= 16; n -= 16) {
        std::memcpy(&low, text.data() + n - 16, 8);
        std::memcpy(&high, text.data() + n - 8, 8);
        if ((low ^ Blanks) | (high ^ Blanks)) break;
    }
    for (uint64_t word; n >= 8; n -= 8) {
        std::memcpy(&word, text.data() + n - 8, 8);
        if (word == Blanks) continue;
        if constexpr (std::endian::native == std::endian::little)
            return text.substr(0, n - static_cast<size_t>(std::countl_zero(word ^ Blanks) / 8));
        break;
    }
    while (n > 0 && text[n - 1] == ' ') --n;
    return text.substr(0, n);
}

std::string_view Trim(std::string_view text) {
    auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    return TrimRight(text.substr(start));
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace common
