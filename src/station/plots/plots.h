#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/screen.h"
#include "station/map/projection.h"
#include "station/map/view.h"
#include "station/settings/settings.h"
#include "station/symbols/drw_unit.h"

namespace station::plots {

constexpr std::string_view PlotsPrompt = "PLOTS:  CAP, DF, FadeDF, GridSq, Heard, NotHrd, PwrHtGn, RngRngs";

// ---------------------------------------------------------------- range rings

// Radii in horizontal pixels of the rings at r, 3r/4, r/2 and r/4 miles, and their
// colours (white, dark grey, light grey, dark grey).
std::array<float, 4> RingRadii_px(float range_miles, float ppd_y);
constexpr std::array<uint8_t, 4> RingColours = {platform::White, platform::DarkGrey, platform::LightGrey,
                                                platform::DarkGrey};
// Read-out row 4: " B/R ", the bearing in three digits, the whole distance in the
// print form and "mi" (or "km" with metric units).
std::string BearingRangeLine(double bearing_deg, double distance_nm, bool kilometres);

// ---------------------------------------------------------------- Maidenhead grid

// Degrees between the grid's lines: 20 x 10 fields at ranges of 600 miles and more,
// else 2 x 1 squares.
struct GridStep {
    float lon_deg;
    float lat_deg;
};
GridStep MaidenheadStep(float range_miles);
// Read-out row 4: " Grid-SQ " and the six-character locator.
std::string LocatorLine(map::GeoPoint p);

// ---------------------------------------------------------------- CAP grid

constexpr int CapCharts = 37;
struct CapChart {
    std::string name;                  // columns 1-6
    float lat_deg = 0;                 // north-east corner, columns 8-12
    float lon_deg = 0;                 // degrees west, columns 14-18
    int columns = 0;                   // quarter degrees, columns 20-21
    int rows = 0;                      // columns 23-24
};
// One line of SYSTEM\CAPGRID.dat; nothing for a line too short to hold a chart.
std::optional<CapChart> ReadCapLine(std::string_view line);
// The number of the quarter-degree cell of a chart that holds a point, counted row
// by row from the north-east corner from 1; 0 outside the chart.
int CapCell(CapChart const& chart, map::GeoPoint p);

// ---------------------------------------------------------------- PHG circles

struct PhgValues {
    float power_w = 0;
    float height_ft = 0;
    float gain = 0;
    float direction_deg = 0;
    float range_miles = 0;
};
// "PHGphgd" (or "DFSshgd" for direction finding); probability_plot while the DF
// probability plot is drawn. Nothing when the digits are not digits.
std::optional<PhgValues> PhgRange(std::string_view phg, bool probability_plot);

// ---------------------------------------------------------------- the plots on the map

// The range-circle mode shared with the station drawing and direction finding.
enum RangeCircleMode { CirclesOff = 0, PhgCircles = -1, ProbabilityPlot = 2, DfsCircles = 3 };

struct PlotHooks {
    // The redraw without map lines: the plots are drawn over the present picture.
    std::function<void()> redraw_without_lines;
    // The map text writer (row offset 1 for chart names).
    std::function<void(map::ScreenPoint at, std::string_view text, int row_offset)> map_text;
    std::function<bool()> map_shown;
    // The DF plot keys (D, F, H, N) belong to direction finding.
    std::function<void(char key)> df_plot;
};

class Plots {
public:
    Plots(platform::Screen& screen, map::View const& view, map::Projection const& projection,
          Settings const& settings, platform::Home const& home);

    PlotHooks hooks;
    int range_circle_mode = CirclesOff;

    // One answer of the PLOTS menu (upper case, 0 for none).
    void Menu(char key);
    void RangeRings();                             // R
    void Maidenhead();                             // G
    void CapGrid();                                // C
    // PHG circles of one entry as the station drawing reaches it; its range in miles.
    float RangeCircle(symbols::RangeCircleEntry const& entry);
    // Space and the start of a track replay: no circles, and the DF plot off.
    void Reset() {
        range_circle_mode = CirclesOff;
        if (hooks.df_plot) hooks.df_plot(0);
    }

    int CapCount() const { return m_cap_count; }

private:
    void read_cap_table();
    void readout_row4(std::string_view text, uint8_t colour);

    platform::Screen& m_screen;
    map::View const& m_view;
    map::Projection const& m_projection;
    Settings const& m_settings;
    platform::Home const& m_home;
    std::array<CapChart, CapCharts> m_cap{};
    int m_cap_count = 0;
    bool m_cap_read = false;
};

}  // namespace station::plots
