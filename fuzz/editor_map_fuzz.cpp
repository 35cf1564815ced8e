// Any bytes as a map file loaded into the editor, then worked on by a run of editing
// commands chosen by the input's first bytes, drawn, and saved in both forms: nothing
// may crash, the list keeps its shape, and what is saved reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "editor/drawing.h"
#include "editor/editing.h"
#include "editor/view.h"
#include "formats/lines.h"
#include "formats/map_file.h"
#include "platform/screen.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Runs after the load and after each command, so a bad command is caught on its own pass. The
// point at index N must be the 0,0 terminator, which is why N is never below 1. The bound on
// current is at least 2: with nothing but the terminator N is 1, yet current may be 2.
void check_shape(editor::Editor const& e) {
    check(e.N() >= 1 && e.N() <= formats::EditorPoints);
    check(e.At(e.N()) == (formats::MapPoint{0, 0}));
    check(e.map.name_count >= 1 && e.map.name_count <= formats::EditorNames);
    check(e.map.label_count >= 0 && e.map.label_count <= formats::EditorLabels);
    check(e.current >= 1 && e.current <= std::max(e.N(), 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // These objects outlive one input and nothing here clears them, so each run relies on
    // ReadEditorMap and AfterLoad to replace what the last input left.
    static auto const e = std::make_unique<editor::Editor>();
    static auto const again = std::make_unique<formats::EditorMap>();
    static platform::Screen screen;
    static editor::ScreenMarks marks;
    std::string_view const text(reinterpret_cast<char const*>(data), size);

    formats::TextLines in(text);
    formats::ReadEditorMap(in, e->map);
    editor::AfterLoad(*e);
    check_shape(*e);

    for (size_t k = 0; k < std::min<size_t>(size, 24); ++k) {
        uint8_t const op = data[k];
        // x stays within -500 to 2499 and y within 0 to 2805, so both casts fit. For op 100, 3700
        // % 3000 - 500 gives x 200, and y is 1100.
        formats::MapPoint const p{static_cast<int16_t>((op * 37) % 3000 - 500), static_cast<int16_t>(op * 11)};
        // The remainder picks the command and bit 16 a variant of it: 12 and 24 both give case 0,
        // but 12 steps back and 24 forward.
        switch (op % 12) {
        case 0: editor::StepPoint(*e, op & 16 ? editor::Step::Forward : editor::Step::Back); break;
        case 1: editor::NextFeature(*e); break;
        case 2: editor::PreviousFeature(*e); break;
        case 3: editor::AddPoint(*e, p); break;
        case 4: editor::DeletePoint(*e); break;
        case 5: editor::MovePoint(*e, p); break;
        case 6: editor::NewFeature(*e, "fuzz", op % 17, p); break;
        case 7: editor::KillFeature(*e); break;
        case 8: editor::ClearDegenerate(*e); break;
        case 9: editor::FindPoint(*e, p.x, p.y, op & 16); break;
        case 10: editor::AddLabel(*e, "L", 45, 122, op); break;
        case 11: editor::KillLabel(*e, 45, 122, 1); break;
        }
        check_shape(*e);
    }
    editor::Redraw(*e, screen, marks);

    for (formats::Form form : {formats::Form::Ascii, formats::Form::Compressed}) {
        formats::TextSink out;
        formats::WriteMap(e->map, form, out);
        formats::TextLines back(out.Text());
        formats::ReadEditorMap(back, *again);
        check(again->point_count == e->N());
        for (int i = 1; i <= e->N(); ++i) check(again->points[i] == e->At(i));
        // Label counts may differ only when the last label has zero degrees of latitude or
        // longitude.
        check(again->label_count == e->map.label_count || e->map.labels[e->map.label_count].lat_deg == 0 ||
              e->map.labels[e->map.label_count].lon_deg == 0);
    }
    return 0;
}
