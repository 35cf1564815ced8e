#pragma once

#include <cstdio>
#include <string>

namespace station::navigation::testing_support {

// "$" + body + "*" + its checksum, as a receiver sends it.
inline std::string Nmea0183(std::string const& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return "$" + body + "*" + hex;
}

}  // namespace station::navigation::testing_support
