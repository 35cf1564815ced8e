#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/state.h"
#include "platform/screen.h"

namespace editor {

// The editor's map screen: the full redraw, parts of the map drawn again after an
// edit, the current-point marker, the cursor sprite and the status rows.

constexpr uint16_t DashPattern = 0xF0F0;   // colour 8
constexpr uint16_t DotPattern = 0xCCCC;    // colours outside 1..15, a found feature
constexpr int ExtentX = 1512;              // the largest map, in map pixels
constexpr int ExtentY = 1024;

// What the screen shows besides the map: the cursor sprite (drawn by exclusive-or)
// and the marker circle around the current point.
struct ScreenMarks {
    platform::Block sprite;
    bool sprite_shown = false;
    platform::Point sprite_at{0, 0};
    bool marker_shown = false;
    platform::Point marker_at{0, 0};
};

// Draws the cursor glyph (a small yellow circle) and keeps it as the sprite.
void MakeSprite(platform::Screen& screen, ScreenMarks& marks);

// How one feature's lines are drawn.
struct Style {
    uint8_t colour;
    uint16_t pattern;
};
Style FeatureStyle(int colour, ScreenMode mode);

// One feature drawn differently from the rest (a found feature, a new colour).
struct Highlight {
    int separator;      // the entry that opens the feature
    Style style;
};

// ---------------------------------------------------------------- the map

// The whole screen: range adjusted, frame, features, labels, status rows, cursor and
// marker. Nothing happens while the redraw lock is set.
void Redraw(Editor& e, platform::Screen& screen, ScreenMarks& marks);
// The features from entry `from` to the end, the feature holding `from` in its own
// colour (or the highlight's, for the feature it names).
void DrawFeatures(Editor const& e, platform::Screen& screen, int from,
                  std::optional<Highlight> highlight = std::nullopt);
void DrawLabels(Editor const& e, platform::Screen& screen);
void DrawFrame(Editor const& e, platform::Screen& screen);
void DrawStatus(Editor const& e, platform::Screen& screen);
// A label and a count for the ten columns from column 71: the number right-aligned
// over the label's trailing blanks, so that "PTS     " with 12345 reads "PTS  12345"
// cut to the field: decimals give way first, then the label, never whole digits.
std::string StatusField(std::string_view label, double value);

// ---------------------------------------------------------------- points and cursor

// Rows 41 and 42 for the current point, and the marker circle moved onto it.
void ShowPointText(Editor const& e, platform::Screen& screen);
void MarkCurrent(Editor const& e, platform::Screen& screen, ScreenMarks& marks);
// The current point lies where it cannot be worked on (near the edges) or
// auto-centre is on: the view should follow it.
bool CurrentNeedsRecentre(Editor const& e);
// The radius of a track-history dot: 3 pixels, or 6 / range below a range of 2 miles.
double TrackDotRadius(float range_miles);
// Rows 1 to 3 and the cursor's map pixels; the sprite moved to the cursor.
void CursorReadout(Editor const& e, platform::Screen& screen, ScreenMarks& marks);

}  // namespace editor
