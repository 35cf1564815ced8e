#pragma once

#include <climits>
#include <string_view>

namespace station::decode::columns {

// Column access in the manner of the classic string functions: columns count from 1,
// and nothing ever reads outside the text (a column outside gives '\0', a range is
// cut to what exists).

inline int Len(std::string_view s) { return static_cast<int>(s.size()); }

inline char At(std::string_view s, int col) { return col >= 1 && col <= Len(s) ? s[col - 1] : '\0'; }

inline unsigned Code(std::string_view s, int col) { return static_cast<unsigned char>(At(s, col)); }

inline std::string_view Mid(std::string_view s, int col, int len = INT_MAX) {
    if (col < 1) {
        if (len != INT_MAX) len += col - 1;
        col = 1;
    }
    if (col > Len(s) || len <= 0) return {};
    return s.substr(col - 1, len);
}

inline std::string_view Left(std::string_view s, int len) { return len <= 0 ? std::string_view{} : s.substr(0, len); }

// Position of needle at or after column start, 0 when none.
inline int InStr(std::string_view s, int start, std::string_view needle) {
    if (start < 1) start = 1;
    if (start > Len(s)) return 0;
    auto p = s.find(needle, start - 1);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

inline int InStr(std::string_view s, int start, char c) {
    if (start < 1) start = 1;
    if (start > Len(s)) return 0;
    auto p = s.find(c, start - 1);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace station::decode::columns
