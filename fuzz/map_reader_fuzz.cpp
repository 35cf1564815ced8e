// Any bytes as a map file, read by the editor and by a station slot, then written and
// read again: nothing may crash, and every table stays within its capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "formats/lines.h"
#include "formats/map_file.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void check_editor(formats::EditorMap const& map) {
    check(map.point_count >= 1 && map.point_count <= formats::EditorPoints);
    check(map.points[map.point_count] == (formats::MapPoint{0, 0}));
    check(map.name_count >= 1 && map.name_count <= formats::EditorNames);
    check(map.label_count >= 0 && map.label_count <= formats::EditorLabels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static auto const editor = std::make_unique<formats::EditorMap>();
    static auto const again = std::make_unique<formats::EditorMap>();
    static auto const slot = std::make_unique<formats::SlotMap>();
    std::string_view const text(reinterpret_cast<char const*>(data), size);

    formats::TextLines editor_in(text);
    formats::ReadEditorMap(editor_in, *editor);
    check_editor(*editor);

    for (float vertical_factor : {1.0f, 0.5714286f}) {
        formats::TextLines slot_in(text);
        formats::ReadSlotMap(slot_in, vertical_factor, *slot);
        check(slot->point_count >= 0 && slot->point_count <= formats::SlotPoints);
        check(slot->label_count >= 0 && slot->label_count <= formats::SlotLabels);
    }

    // What the editor read, it writes so that it reads back with the same features.
    for (formats::Form form : {formats::Form::Ascii, formats::Form::Compressed}) {
        formats::TextSink out;
        formats::WriteMap(*editor, form, out);
        formats::TextLines back(out.Text());
        formats::ReadEditorMap(back, *again);
        check_editor(*again);
        check(again->point_count == editor->point_count);
        for (int i = 1; i <= editor->point_count; ++i) check(again->points[i] == editor->points[i]);
        check(again->name_count == editor->name_count);
        for (int i = 1; i <= editor->name_count; ++i) check(again->names[i] == editor->names[i]);
    }
    return 0;
}
