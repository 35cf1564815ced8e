#include "common/fixed_record.h"

namespace common {

std::string_view TrimRight(std::string_view text) {
    auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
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
