// Any bytes as a USGS category file, loaded into a new map and overlaid on a view,
// for each category's rank rule: nothing may crash and the list keeps its shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "editor/editing.h"
#include "editor/usgs.h"
#include "formats/map_file.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static auto const e = std::make_unique<editor::Editor>();
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    std::vector<std::string> const records = editor::UsgsRecords(text);
    for (std::string_view category : {"RD", "WB", "ST"}) {
        for (bool load : {true, false}) {
            editor::EmptyMap(e->map);
            e->map.header[formats::header_line::OriginLat].value = 45.5f;
            e->map.header[formats::header_line::OriginLon].value = 123;
            e->map.header[formats::header_line::Scale].value = 1000;
            editor::UsgsRead how;
            how.category = category;
            how.load = load;
            how.ppd = 1000;
            how.view_lat = 45;
            how.view_lon = 122.5f;
            how.range = 64;
            how.aspect = 1;
            editor::ReadUsgs(*e, records, how, {}, {});
            check(e->N() >= 1 && e->N() <= formats::EditorPoints);
            check(e->At(e->N()) == (formats::MapPoint{0, 0}));
            check(e->map.name_count >= 1 && e->map.name_count <= formats::EditorNames);
            check(e->map.names[static_cast<size_t>(e->map.name_count)] == formats::LabelsBeginHere);
            if (!load) check(e->N() == 1);
        }
    }
    return 0;
}
