// Any bytes as a map list: the header, the lines up to "* BEGIN *" and the entries,
// read as the station's table of 170 and the editor's of 300 read them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/lines.h"
#include "formats/map_list.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

int read_entries(std::string_view text, int capacity, bool keep_suppressed) {
    formats::TextLines in(text);
    formats::MapListHeader const head = formats::ReadMapListHead(in);
    float const range = formats::PowerOfTwoRange(head.range_miles);
    check(range == 0 || (std::isfinite(range) && range > 0));
    check(head.symbol_table.empty() || head.symbol_table.size() == formats::SymbolTableLength);
    int count = 0;
    std::string line;
    while (head.has_begin && count < capacity && in.Next(line)) {
        formats::MapListEntry const entry = formats::ParseMapListEntry(line);
        check(std::isfinite(entry.lat_deg) && std::isfinite(entry.lon_deg) && std::isfinite(entry.range_miles));
        if (keep_suppressed || !entry.Suppressed()) ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    check(read_entries(text, 170, false) <= 170);
    check(read_entries(text, 300, true) <= 300);
    return 0;
}
