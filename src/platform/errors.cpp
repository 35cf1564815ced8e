/*
 * Turns arbitrary bytes into printable text in one pass, escaping whatever is not plain ASCII.
 */
#include "platform/errors.h"

namespace platform {

std::string ForMessage(std::string_view text, size_t max_chars) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    for (char ch : text) {
        // The limit counts escaped output and is tested between input bytes, so an escape is never
        // cut in half.
        if (out.size() >= max_chars) {
            out += "...";
            break;
        }
        auto const c = static_cast<unsigned char>(ch);
        if (c < 32) {
            out += '^';
            out += static_cast<char>(c + 64);
        } else if (c == 127) {
            out += "^?";
        } else if (c > 127) {
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace platform
