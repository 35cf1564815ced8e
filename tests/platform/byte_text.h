#pragma once

#include <initializer_list>
#include <string>

namespace test_support {

// A text of the given byte values, for frames written out byte by byte.
inline std::string Bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list) out += static_cast<char>(b);
    return out;
}

}  // namespace test_support
