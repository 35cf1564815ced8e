#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "formats/map_file.h"
#include "formats/map_list.h"
#include "platform/screen.h"
#include "station/map/projection.h"
#include "station/map/view.h"
#include "station/settings/settings.h"

namespace station::map {

// ---------------------------------------------------------------- feature switches

// The FEATURES menu: classes of map features (and station labels and vectors) that
// can be hidden. All on at start-up except Dim and Tint; they are not saved.
struct FeatureSwitches {
    bool all = true;         // A: map lines at all
    bool borders = true;     // B: colour 6
    bool calls = true;       // C: station call labels
    bool dim = false;        // D: colours 9 to 15 (not 12) drawn 8 darker
    bool headings = true;    // H: course vectors
    bool labels = true;      // L: map labels
    bool roads = true;       // R: colours 4, 7 and 12
    bool water = true;       // W: colour 3
    bool tint = false;       // T: dark text on a white screen
};

constexpr std::string_view FeaturesPrompt =
    "FEATURES: All, Borders, Calls, Dim, Headings, Labels, Roads, Water, Tint";

// What a FEATURES answer asks to be drawn again.
enum class FeatureRedraw { Nothing, Stations, Labels, Map };
// Toggles the switch of the key (upper case) and says what to redraw: the stations
// when Calls or Headings came on, the labels when Labels came on, else the map. An
// empty answer or a key of no switch changes nothing.
FeatureRedraw ToggleFeature(FeatureSwitches& features, char key);

// The letters of the switches that are off, each with a blank, in the order
// A B C H L R W; empty when all are on.
std::string FeaturesOff(FeatureSwitches const& features);

// How one feature of a map is drawn.
struct FeatureStyle {
    bool drawn = true;
    uint8_t colour = platform::White;
    uint16_t pattern = 0xFFFF;
};
// Railways (colour 8) are dashed; Dim and the border display darken colours 9 to 15
// except 12. Colours outside the palette are drawn white.
FeatureStyle StyleOf(int colour, FeatureSwitches const& features, bool border_display);
constexpr uint16_t RailPattern = 0x00FF;

// ---------------------------------------------------------------- drawing state

// The next PltLines: clear and draw (normal), draw over the present picture (overlay),
// or leave the picture as it is for plots drawn over it (no lines). Lasts one redraw.
enum class LineMode { Normal, NoLines, Overlay };

// With the border display, the detail range is held between this and the view range.
constexpr float BorderLeastDetail = 0.5f;

struct DrawState {
    FeatureSwitches features;
    // Labels and map borders of ranges below this are not shown.
    float detail_range_miles = LargestRange;
    bool border_display = false;
    bool hierarchy = false;
    LineMode line_mode = LineMode::Normal;
    // Page 1 holds a complete picture of the current view (page switching only).
    bool kept = false;
    // The last PltLines stopped at a key; the picture lacks some lines.
    bool lines_cut = false;
};

// Which stations the map shows, read by the station drawing and the POSITS list.
struct StationFilter {
    bool show_all = true;       // no SHOW JUST filter in force
    std::string filter;         // "", "DoL", "DoM", "DoW" or one symbol character
    char display_key = 0;       // the last display key: 'J' one symbol, '#' or '*' marked objects
};

// ---------------------------------------------------------------- what a picture is drawn from

struct MapSource {
    formats::SlotMap const* map = nullptr;          // the current slot's map; none: no lines, no labels
    std::string_view name;                          // its name in the map list
    int* use_count = nullptr;                       // the slot's use counter, raised per drawing
    std::span<formats::MapListEntry const> entries; // the map list, entries 1..count in order
    std::string_view list_name;                     // "MAPLIST.USA"
    bool list_is_default = false;                   // the distributed list ("DEFAULT" on line 1)
    bool locked = false;
};

// The places where other subsystems draw within the redraw sequence. An
// empty hook does nothing.
struct DrawHooks {
    // A key waits for the main loop (it must stay there): line drawing stops, the
    // stations are left out.
    std::function<bool()> key_waiting;
    // The cursor, moved to the view centre, and its read-out.
    std::function<void()> plot_cursor;
    std::function<void()> df_plot;                  // when its PLOTS switch is on
    std::function<void()> draw_stations;            // DrwUnit for every entry
    std::function<void()> show_hooked;              // the hooked station's information
    std::function<void()> filter_notice;            // SHOW JUST notice while a filter is on
    // A symbol carried by a "$" map text: symbol character, table or size digit.
    std::function<void(char symbol, int table, platform::Point at)> draw_symbol;
    // Records held in the track history buffer (200 slots).
    std::function<int()> track_percent;
    // The first-time setup ran and the own position is still not set.
    std::function<bool()> first_run_hint;
};

// ---------------------------------------------------------------- texts

constexpr std::string_view DrawingText = "  Drawing  ";                 // row 1, column 54
constexpr std::string_view NoStationsNote = " F9: NO STATIONS WITH POSITIONS TO SHOW.  MAP VIEW NOT CHANGED. ";

// ---------------------------------------------------------------- the map picture

// Draws the map screen: lines, labels, borders and centre marks, the status row and
// scale bar, the perspective altitude scale, and the other subsystems' drawings in their
// place of the sequence. Placement uses the projection, which every redraw updates
// from the view.
class MapDrawing {
public:
    MapDrawing(platform::Screen& screen, Settings const& settings, RunState& run, View& view,
               Projection& projection, DrawState& state);

    // The whole redraw sequence, as ShowMap runs it once the map is in a slot.
    void Redraw(MapSource const& source);
    // Borders, centre marks and labels over the present picture (MAP Brdrs, Hrchry).
    void BordersAndLabels(MapSource const& source);

    // Pieces of the sequence.
    void PltLines(MapSource const& source);
    void PlotLabels(formats::SlotMap const& map);
    // The centre mark and, with the border display, the border of one map list entry.
    void MapBrdrs(float lon_deg, float lat_deg, float range_miles, std::string_view name, bool first_pass);
    // Writes text in the text grid so that it ends just before the cell of x; a text
    // beginning "$" first draws the symbol it carries.
    void MapText(ScreenPoint at, std::string_view text, int row_offset);
    void AltitudeScale();
    void StatusRow(MapSource const& source);
    void FeaturesOffNotice();
    void BorderStatusLines(std::string_view list_name);
    void FirstRunHint(MapSource const& source);
    // The white frame of a locked map; colour 0 takes it away.
    void LockBox(uint8_t colour);
    // "  Drawing  " and the map's name (also the MAP menu's Which).
    void ShowDrawingName(std::string_view name);
    // Status row notices in a yellow box, such as the F9 notice.
    void StatusNote(std::string_view text, uint8_t colour = platform::Yellow);

    // Page switching: the map lives on page 1 and other screens on page 0. Shows the
    // kept picture again when it is still valid; false when the map must be redrawn.
    bool ShowKept();
    // Something the kept picture shows has changed (a station stored while another
    // screen is shown, a change of text rows).
    void MarkStale() { m_state.kept = false; }

    DrawHooks hooks;

    Projection const& Proj() const { return m_projection; }
    DrawState& State() { return m_state; }
    int StatusRowNumber() const;          // the bottom text row

private:
    bool key_waiting() const { return hooks.key_waiting && hooks.key_waiting(); }
    void draw_lines(formats::SlotMap const& map, MapTransform const& transform);
    void text(int row, int col, std::string_view s);
    void box_cells(int first_row, int last_row, int first_col, int last_col, uint8_t colour);
    uint8_t ink() const;                  // text foreground, 8 under Tint
    uint8_t paper() const;                // screen background, 15 under Tint

    platform::Screen& m_screen;
    Settings const& m_settings;
    RunState& m_run;
    View& m_view;
    Projection& m_projection;
    DrawState& m_state;
};

// Colour of a map's border by its range: 9 for ranges to 1 mile, one step per doubling
// up to 15 at 64, then round again from 9 at 128.
int BorderColour(float range_miles);

// Text of the altitude scale's values: "###,###" with the thousands comma, rounded;
// empty for 999999 and above.
std::string AltitudeText(double feet);

}  // namespace station::map
