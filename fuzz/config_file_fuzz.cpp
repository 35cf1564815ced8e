// Any bytes as a configuration file, read over the defaults as start-up reads it:
// no crash, the records keep their widths, and what was read writes out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "station/core/config_file.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    size_t pos = 0;
    auto next = [&](std::string& line) {
        if (pos >= text.size()) return false;
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        line.assign(text.substr(pos, end - pos));
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        return true;
    };
    station::Settings settings;
    try {
        station::core::ReadConfigLines(next, settings, "010203");
    } catch (platform::RunError const& e) {
        check(e.Number() == platform::ErrorNumber::InputPastEnd);
    }
    check(settings.own_record.Text().size() == 80);
    check(settings.beacon_record.Text().size() == 120);
    check(settings.text_rows == 25 || settings.text_rows == 43);
    check(settings.map_list_name.rfind("MAPLIST", 0) == 0);
    for (std::string const& path : settings.saved_paths) check(path.size() <= 64);
    check(station::core::ConfigLines(settings).size() == 46);
    return 0;
}
