#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "station/map/projection.h"
#include "station/map/view.h"
#include "station/settings/settings.h"

namespace station::cursor {

// ---------------------------------------------------------------- read-out texts

// The cursor position in the 18-character report form "DDMM.hhN/DDDMM.hhW".
std::string CursorPositionText(map::GeoPoint p);
// Row 1: " Rng", the range in four characters, " Nmiles " (" Kmetrs " with metric units).
std::string RangeLine(float range_miles, bool kilometres);
// Rows 2 and 3 from the position text: " Lat  39 08.50N", " Lon 076 30.00W".
std::string LatitudeLine(std::string_view position_text);
std::string LongitudeLine(std::string_view position_text);

// The Ordnance Survey National Grid reference to 100 m ("TQ 300 800") inside the area
// where the read-out shows it: 49 to 60 north, 2 east to 8 west. Nothing elsewhere.
std::optional<std::string> NationalGridReference(map::GeoPoint p);
// Easting and northing in metres on the National Grid (Airy 1830, no datum shift).
struct GridMetres {
    double easting_m = 0;
    double northing_m = 0;
};
GridMetres NationalGridMetres(map::GeoPoint p);

// ---------------------------------------------------------------- distance and bearing

// Great-circle distance in nautical miles and true bearing from one point to another,
// by the classic spherical formula of the range-and-bearing plot (degrees, west
// positive).
struct RangeBearing {
    double distance_nm = 0;
    double bearing_deg = 0;
};
RangeBearing DistanceBearing(map::GeoPoint from, map::GeoPoint to);

// ---------------------------------------------------------------- the map cursor

constexpr float ReadoutPeriod_s = 0.15f;
constexpr float KeyStep_px = 5;                  // arrows
constexpr float ShiftedStep_px = 20;             // keypad 4 6 8 2
constexpr int ReadoutRight_px = 123;             // the read-out box's right edge

// The map cursor: a 9 x 7 image put on the map and taken back by exclusive-or, its
// position in degrees (the view's cursor), the read-out box in the top-left corner
// and the on-screen help window that may stand in it. PlotCur draws both.
class MapCursor {
public:
    MapCursor(platform::Screen& screen, platform::Block const& image, map::View& view,
              map::Projection const& projection, Settings const& settings, RunState& run);

    // Seconds of the day, for the read-out's pacing.
    std::function<float()> now;
    // "back in PlotCur" is left here for the failure report.
    std::string* trace_tag = nullptr;

    // ---- drawing
    // Takes the cursor off where it was, puts it at the cursor position (inside the
    // map area), renews the position text and, at most every 0.15 s, the read-out.
    // Nothing while the text screen is shown.
    void PlotCur();
    // The read-out was skipped by the pacing since the cursor last moved; the keyboard
    // step's idle redraw brings it up to date once the keys have stopped.
    bool ReadoutStale() const { return m_readout_stale; }
    void IdleRedraw();
    // The screen point of the cursor, as last drawn; none when outside the map area.
    std::optional<platform::Point> DrawnAt() const { return m_view.cursor_drawn; }
    // The screen point of the cursor position without the perspective, drawn or not
    // (the list screens take its text row).
    platform::Point ScreenAt() const;
    // The cursor position text, renewed by every PlotCur (also kept in the run state).
    std::string const& PositionText() const { return m_run.cursor_position; }

    // ---- moving it
    // Up, Down, Left, Right by 5 pixels' worth of latitude (the same number of degrees
    // either way); with the on-screen help shown, Up and Down page the help instead.
    void Arrow(int scan_code);
    // Keypad 4 6 8 2 (shifted arrows): west, east, north, south by 20.
    void Shifted(char key);
    void ToCentre();                             // Esc
    void MoveTo(map::GeoPoint p);                // then PlotCur

    // ---- on-screen help in the read-out box
    void ShowHelp();                             // HELPs O: from the first window
    // Any key but Up, Down and F1 closes it; the next read-out overwrites it.
    void CloseHelp() { m_help_index = 0; }
    int HelpIndex() const { return m_help_index; }

private:
    void erase();
    void draw_readout();
    void draw_help();
    void step(float dlat_px, float dlon_px);

    platform::Screen& m_screen;
    platform::Block const& m_image;
    map::View& m_view;
    map::Projection const& m_projection;
    Settings const& m_settings;
    RunState& m_run;
    // Where the image stands on each page, and that page's clear count then: a page
    // cleared since holds no image to take back, and the map kept on page 1 keeps its
    // image while a list is shown on page 0.
    struct Drawn {
        platform::Point at;
        uint64_t clears = 0;
    };
    std::array<std::optional<Drawn>, platform::Screen::Pages> m_drawn;
    std::optional<float> m_readout_s;            // when the read-out was last written
    bool m_readout_stale = false;
    int m_help_index = 0;                        // first entry of the window, 1-based; 0 off
};

}  // namespace station::cursor
