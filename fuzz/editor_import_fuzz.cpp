// Any bytes as the other map of an import and of an overlay into a small map, all
// colours and one: nothing may crash, the list keeps its shape and stays within its
// tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "editor/editing.h"
#include "editor/view.h"
#include "editor/whole_map.h"
#include "formats/lines.h"
#include "formats/map_file.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr std::string_view Base =
    " 45.5 ,\r\n 123 ,\r\n 1000 ,\r\n 45 ,\r\n 122.5 ,\r\n 30 ,\r\n 1 ,\r\nx\r\n"
    "0,0\r\n 4 ,Road\r\n100,100\r\n200,100\r\n 0,-1\r\n0,Labels begin here\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static auto const e = std::make_unique<editor::Editor>();
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    for (int colour : {editor::AllColours, 4}) {
        for (bool overlay : {false, true}) {
            formats::TextLines base(Base);
            formats::ReadEditorMap(base, e->map);
            editor::AfterLoad(*e);
            editor::Recompute(*e);
            formats::TextLines in(text);
            int marks = 0;
            editor::ImportMap(*e, in, colour, overlay, editor::MapBorder(*e),
                              [&](editor::ImportMark, formats::MapPoint, int) { ++marks; });
            check(e->N() >= 1 && e->N() <= formats::EditorPoints);
            check(e->At(e->N()) == (formats::MapPoint{0, 0}));
            check(e->map.name_count >= 1 && e->map.name_count <= formats::EditorNames);
            check(e->map.names[static_cast<size_t>(e->map.name_count)] == formats::LabelsBeginHere);
            if (overlay) check(e->N() == 4);
        }
    }
    return 0;
}
