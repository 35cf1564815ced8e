#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/map_file.h"

namespace editor {

// The editor's whole state: the map being edited, the editing position, the view and
// the switches. One of these lives for the whole run; it is large (the map's tables),
// so it is made on the heap.

constexpr std::string_view Version = "1.8";
constexpr std::string_view DefaultStem = "C:\\MAPS\\S01_";

// Text rows of the 43-row screen the editor uses.
constexpr int PromptRow = 41;   // prompts; the current feature between them
constexpr int PointRow = 42;    // the current point and the cursor's map pixels
constexpr int BottomRow = 43;
constexpr int StatusCol = 71;   // point and label counts, scale, map range

// Screen centre, where the view centre is drawn.
constexpr int CentreX = 320;
constexpr int CentreY = 175;
constexpr float LargestRange = 8192;
constexpr float EgaAspect = 1.3714286f;   // pixel aspect of the 640 x 350 screen

enum class ScreenMode { Map, Help, Show };

struct Editor {
    formats::EditorMap map;
    std::string file_name;                     // the DOS name it was read from or saved to
    formats::Form save_form = formats::Form::Ascii;

    // Editing position: an entry of the point list and the feature it belongs to.
    int current = 2;
    int feature = 1;
    int colour = 0;                            // of the feature being drawn; 0 unknown
    int modifications = 0;

    // Switches.
    bool redraw_after_edit = true;             // Ctrl-R
    bool auto_centre = false;                  // Ctrl-A
    bool labels_on = true;                     // L
    bool all_labels = false;                   // S: every label, whatever its range
    bool quiet = false;                        // Alt-Q
    bool move_click = false;                   // F1: the next digitizer report moves the cursor
    ScreenMode mode = ScreenMode::Map;
    bool redraw_lock = false;                  // an overlay that a redraw would wipe is shown

    // The cursor and the view, decimal degrees with west positive.
    float cursor_lat = 0;
    float cursor_lon = 0;
    float view_lat = 0;
    float view_lon = 0;
    float range = 1;                           // miles, shown as RNG

    // Derived from the range and the view by Recompute (view.h).
    float screen_ppd = 10000;                  // screen pixels per degree
    float scale = 1;                           // screen pixels per map pixel
    float aspect = EgaAspect;                  // horizontal stretch at the view's latitude

    std::string load_time;                     // hh:mm:ss of the last load

    // Header values of the map.
    float OriginLat() const { return map.header[formats::header_line::OriginLat].value; }
    float OriginLon() const { return map.header[formats::header_line::OriginLon].value; }
    float Ppd() const { return map.header[formats::header_line::Scale].value; }
    float CentreLat() const { return map.header[formats::header_line::CentreLat].value; }
    float CentreLon() const { return map.header[formats::header_line::CentreLon].value; }
    float MapRange() const { return map.header[formats::header_line::Range].value; }
    // The entries of the point list: 1 is feature 1's separator, N the closing (0, 0).
    int N() const { return map.point_count; }
    formats::MapPoint& At(int i) { return map.points[static_cast<size_t>(i)]; }
    formats::MapPoint At(int i) const { return map.points[static_cast<size_t>(i)]; }
    bool IsSeparator(int i) const { return At(i).x == 0; }
};

}  // namespace editor
