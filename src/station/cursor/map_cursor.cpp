/*
 * Moves the map cursor and draws it, with the position readout or help text in the top left
 * corner. The arrow, shifted and pointer moves change m_view.cursor and then go through PlotCur,
 * which takes the old image off, puts the new one on and refreshes the corner at most once per
 * period. The image is drawn by exclusive or, so the same image put at the same place again
 * removes it. That is why the last place is remembered for each page, together with the page's
 * clear count.
 */
#include "station/cursor/cursor.h"

#include <cmath>

#include "common/clock_idioms.h"
#include "platform/keyboard.h"
#include "station/core/help.h"

namespace station::cursor {

namespace {

constexpr int ImageLeft_px = 4;                  // the image's centre within it
constexpr int ImageTop_px = 3;
constexpr int HelpWindow = 3;                    // entries shown at a time
// The first entry of the last full window, counting from 1: with 12 entries it is 10, which shows
// 10 to 12.
constexpr int LastHelpWindow = core::OnScreenHelpEntries - HelpWindow + 1;
constexpr int GridBlankWidth = 15;

// The map area the cursor is drawn in: 4 < x < 635 and 3 < y < 343 (times vf).
bool inside_map(platform::Point p, float vf) {
    return p.x > 4 && p.x < 635 && p.y > 3 && static_cast<float>(p.y) < 343 * vf;
}

}  // namespace

MapCursor::MapCursor(platform::Screen& screen, platform::Block const& image, map::View& view,
                     map::Projection const& projection, Settings const& settings, RunState& run)
    : m_screen(screen), m_image(image), m_view(view), m_projection(projection), m_settings(settings), m_run(run) {}

// Uses the linear projection only, even when the image itself is drawn at the perspective point.
platform::Point MapCursor::ScreenAt() const { return map::ToPixel(m_projection.Linear(m_view.cursor)); }

void MapCursor::erase() {
    int const page = m_screen.DrawPage();
    std::optional<Drawn>& drawn = m_drawn[static_cast<size_t>(page)];
    // If the page was cleared since, the image is already gone, and a second exclusive or would
    // draw it instead of removing it.
    if (drawn && drawn->clears == m_screen.Clears(page))
        m_screen.PutXor({drawn->at.x - ImageLeft_px, drawn->at.y - ImageTop_px}, m_image);
    drawn.reset();
    m_view.cursor_drawn.reset();
}

void MapCursor::PlotCur() {
    // The new position is already in the view, so a move made on a text screen is kept and shows
    // at the next plot.
    if (m_run.text_screen) return;
    erase();
    map::ScreenPoint p = m_projection.Linear(m_view.cursor);
    // The linear point is tested, before any perspective transform. Outside the map area no image
    // is drawn, but the position text is still updated.
    if (inside_map(map::ToPixel(p), m_projection.Vf())) {
        // The image is taken back where it was put, so in the perspective view the
        // transformed point is the one remembered.
        if (m_projection.Perspective()) p = m_projection.Persp(p);
        platform::Point const at = map::ToPixel(p);
        m_screen.PutXor({at.x - ImageLeft_px, at.y - ImageTop_px}, m_image);
        int const page = m_screen.DrawPage();
        m_drawn[static_cast<size_t>(page)] = Drawn{at, m_screen.Clears(page)};
        m_view.cursor_drawn = at;
    }
    m_run.cursor_position = CursorPositionText(m_view.cursor);
    float const t = now ? now() : 0;
    // Quick moves redraw the image each time but not the corner text. The stale flag marks a
    // skipped refresh, which IdleRedraw makes up for once the period has passed.
    if (m_readout_s && !common::Elapsed(t, *m_readout_s, ReadoutPeriod_s)) {
        m_readout_stale = true;
        return;
    }
    if (m_help_index != 0)
        draw_help();
    else
        draw_readout();
    m_readout_s = t;
    m_readout_stale = false;
    if (trace_tag) *trace_tag = "back in PlotCur";
}

void MapCursor::IdleRedraw() {
    // May be called at any time: PlotCur checks the period again and leaves the flag set if it is
    // still too early.
    if (m_readout_stale) PlotCur();
}

void MapCursor::draw_readout() {
    std::string_view const text = m_run.cursor_position;
    int const h = m_screen.CellHeight();
    m_screen.Print(1, 1, RangeLine(m_view.range_miles, IsOn(m_settings.kilometres)));
    m_screen.Print(2, 1, LatitudeLine(text));
    m_screen.Print(3, 1, LongitudeLine(text));
    if (auto const grid = NationalGridReference(m_view.cursor)) {
        m_screen.Print(4, 1, std::string(" NGR ").append(*grid));
        m_screen.Box({0, 0}, {ReadoutRight_px, 4 * h}, platform::LightCyan);
    } else {
        // Where there is no grid reference the fourth row is blanked, to wipe one left from an
        // earlier position, and the box covers three rows instead of four.
        m_screen.Print(4, 1, std::string(GridBlankWidth, ' '));
        m_screen.Box({0, 0}, {ReadoutRight_px, 3 * h}, platform::LightRed);
    }
}

void MapCursor::draw_help() {
    // m_help_index counts from 1 and the entries from 0, so index 1 shows entries 0, 1 and 2.
    for (int k = 0; k < HelpWindow; ++k) m_screen.Print(1 + k, 1, core::OnScreenHelpEntry(m_help_index - 1 + k));
    m_screen.Box({0, 0}, {ReadoutRight_px, 3 * m_screen.CellHeight()}, platform::LightRed);
}

void MapCursor::ShowHelp() {
    // A nonzero index means help is open, and PlotCur then draws help in place of the readout. On
    // a text screen it waits for the next plot.
    m_help_index = 1;
    if (!m_run.text_screen) draw_help();
}

// ---------------------------------------------------------------- moving

// The same number of degrees either way, so a step east or west is k times as many
// pixels as one north or south.
void MapCursor::step(float dlat_px, float dlon_px) {
    // Degrees for one vertical pixel: at 50 pixels per degree and a factor of 1 this is 0.02, so 4
    // pixels move the cursor 0.08 degrees.
    float const per_px = 1 / (m_projection.PpdY() * m_projection.Vf());
    m_view.cursor.lat_deg += dlat_px * per_px;
    m_view.cursor.lon_deg += dlon_px * per_px;
    PlotCur();
}

void MapCursor::Arrow(int scan_code) {
    namespace scan = platform::scan;
    // While help is open, up and down turn its pages and left and right still move the cursor.
    // With 12 entries, down goes 1, 4, 7, 10 and back to 1, and up from 1 goes to 10.
    if (m_help_index != 0 && (scan_code == scan::Up || scan_code == scan::Down)) {
        if (scan_code == scan::Down)
            m_help_index = m_help_index >= LastHelpWindow ? 1 : m_help_index + HelpWindow;
        else
            m_help_index = m_help_index <= 1 ? LastHelpWindow : m_help_index - HelpWindow;
        if (!m_run.text_screen) draw_help();
        return;
    }
    switch (scan_code) {
    case scan::Up: step(KeyStep_px, 0); break;
    case scan::Down: step(-KeyStep_px, 0); break;
    case scan::Right: step(0, -KeyStep_px); break;   // longitude is west positive
    case scan::Left: step(0, KeyStep_px); break;
    default: break;
    }
}

void MapCursor::Shifted(char key) {
    switch (key) {
    case '8': step(ShiftedStep_px, 0); break;
    case '2': step(-ShiftedStep_px, 0); break;
    // The digits follow the keypad layout; east is negative here as in Arrow.
    case '6': step(0, -ShiftedStep_px); break;
    case '4': step(0, ShiftedStep_px); break;
    default: break;
    }
}

void MapCursor::ToCentre() { MoveTo(m_view.Centre()); }

void MapCursor::MoveTo(map::GeoPoint p) {
    m_view.cursor = p;
    PlotCur();
}

PointerAction MouseAction(int pressed_buttons, bool zoom_bar_was_open, bool cursor_moved) {
    // A press of the first button is handled before any movement, so moving and pressing together
    // hooks or goes back to the centre. Other buttons alone count as no press.
    if (pressed_buttons & 1) return zoom_bar_was_open ? PointerAction::BackToCentre : PointerAction::Hook;
    return cursor_moved ? PointerAction::Redraw : PointerAction::Nothing;
}

void MapCursor::MoveToPixel(platform::Point p) {
    // The pixel is turned into latitude and longitude first, since the cursor is stored as a map
    // position and not as a place on the screen.
    MoveTo(m_projection.Unproject(static_cast<float>(p.x), static_cast<float>(p.y)));
}

}  // namespace station::cursor
