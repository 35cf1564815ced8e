/*
 * Cuts a short tag from the tail of the base call by character position alone.
 */
#include "station/core/call_tag.h"

namespace station::core {

std::string CallTag(std::string_view own_call) {
    size_t end = std::string_view::npos;
    // Positions count from 0, so these are columns 5 to 7.
    for (size_t at : {4u, 5u, 6u})
        if (at < own_call.size() && own_call[at] == '-') {
            end = at;
            break;
        }
    if (end == std::string_view::npos) {
        end = own_call.find(' ', 3);
        if (end == std::string_view::npos) end = own_call.size();
    }
    // An end below 3 starts at 0: "W1" gives "W1 ".
    size_t const start = end >= 3 ? end - 3 : 0;
    std::string tag(own_call.substr(start, end - start));
    tag.resize(3, ' ');
    return tag;
}

}  // namespace station::core
