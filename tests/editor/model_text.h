#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "editor/editing.h"
#include "editor/state.h"
#include "editor/view.h"
#include "formats/lines.h"
#include "formats/map_file.h"

// Small maps for the editor's tests, written as the body of a map file behind a fixed
// header (origin 45.5 N 123 W, 1000 pixels per degree, centre 45 N 122.5 W, range 30
// miles), and the model read back as compact text.

namespace test_support {

inline std::unique_ptr<editor::Editor> MapFromText(std::string_view body, std::string_view range = "30") {
    auto e = std::make_unique<editor::Editor>();
    std::string text = " 45.5 ,\r\n 123 ,\r\n 1000 ,\r\n 45 ,\r\n 122.5 ,\r\n ";
    text += range;
    text += " ,\r\n 1 ,\r\nx\r\n";
    text += body;
    formats::TextLines in(text);
    formats::ReadEditorMap(in, e->map);
    editor::AfterLoad(*e);
    editor::Recompute(*e);
    return e;
}

// The list as "|colour" for separators and "x,y" for points.
inline std::string ModelPoints(editor::Editor const& e) {
    std::string text;
    for (int i = 1; i <= e.N(); ++i) {
        if (!text.empty()) text += ' ';
        formats::MapPoint const p = e.At(i);
        if (p.x == 0) {
            text += '|';
            text += std::to_string(p.y);
        } else {
            text += std::to_string(p.x);
            text += ',';
            text += std::to_string(p.y);
        }
    }
    return text;
}

inline std::string ModelNames(editor::Editor const& e) {
    std::string text;
    for (int k = 1; k <= e.map.name_count; ++k) {
        if (k > 1) text += '/';
        text += e.map.names[static_cast<size_t>(k)];
    }
    return text;
}

}  // namespace test_support
