#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "station/map/projection.h"
#include "station/map/view.h"
#include "station/settings/settings.h"
#include "station/table/records.h"

namespace station::table {
class Tables;
}

namespace station::symbols {

// ---------------------------------------------------------------- record fields

// Latitude and longitude of a station record in degrees (degrees + minutes / 60),
// south and east negative; a field that does not read as a number counts as 0.
map::GeoPoint RecordPosition(StationRecord const& record);

// What the comment columns say about motion, range circles and bearings.
struct MotionFields {
    float course_deg = 0;
    float speed = 0;                 // knots; + 1000 for the "1" form
    bool motion = false;             // columns 45-51 held a course and speed
    std::array<char, 7> phg{};       // "PHGphgd", or "DFSshgd" for direction finding
    std::string_view bearing_text;   // the direction-finding symbol: columns 53-55
    std::string_view quality_text;   // and 57-59
    int comment_col = 45;            // 53 when motion or range data fill 45-52

    std::string_view Phg() const { return {phg.data(), phg.size()}; }
};
MotionFields DecodeMotion(StationRecord const& record);

// Hours since a DDHHMM stamp (HHMMSS for kind "h") of the given kind, on the scale of
// the current clock stamp: a local or UTC stamp is shifted by the time zone when the
// clock stamp runs on the other time. Between 0 and 48; a stamp that is not six
// digits gives 48 (no time known).
float StampAgeHours(std::string_view stamp, char kind, std::string_view now_stamp, Settings const& settings);

// ---------------------------------------------------------------- drawing one entry

// Ordinary redraw, the new position of a station that moved, its old position (the
// dark trail).
enum class Pass { Redraw = 0, NewPosition = 1, OldPosition = 2 };
// Erase the course vector drawn last and draw the entry in light cyan (tracking).
enum class Erase { No, Yes };

// Switches of the map screen and other subsystems that the station drawing reads. The
// program keeps them up to date through StationPainter::read_switches.
struct UnitSwitches {
    bool calls = true;                  // FEATURES Calls: call labels
    bool headings = true;               // FEATURES Headings: course vectors and bearing lines
    bool tint = false;                  // FEATURES Tint: dark text on a white screen
    bool dots_only = false;             // every symbol a dot (track replay)
    bool weather_dots = false;          // weather symbols as dots (weather commands)
    char display_key = 0;               // last display key: '*' only marked labels, 'J' one symbol
    // No SHOW JUST filter and no marked-objects display in force; "#" and "*" leave
    // the filter empty but still hide what is not marked.
    bool show_all = true;
    std::string_view filter;            // SHOW JUST filter in force, "" for none
    int range_circle_mode = 0;          // 0 off, -1 PHG circles, 2 DF probability plot, 3 after it
    float detail_range_miles = 8192;    // heights in the perspective view
    float own_df_bearing_deg = 0;       // course of the own station's DF symbol
    // The current clock stamp, DDHHMM; the drawings from the station table take it
    // from the table's clock texts.
    std::string_view stamp_time = "000000";
};

// What the range circles of the plots need of an entry.
struct RangeCircleEntry {
    std::string_view phg;               // "PHGphgd" or "DFSshgd"
    map::GeoPoint position;             // as drawn (after dead reckoning)
    platform::Point at;                 // screen point of its symbol
    uint8_t colour = 0;
    int fill_index = 0;
};

// What one call drew, for the callers that follow an entry and for tests.
struct UnitDrawing {
    bool drawn = false;                 // passed the display filters and has a position
    uint8_t colour = 0;
    platform::Point at{};               // where the symbol went
    bool dead_reckoned = false;
    bool vector = false;
    platform::Point vector_end{};
    bool bearing_line = false;
    platform::Point bearing_end{};
    int label_row = 0;                  // 0: no label
    int label_col = 0;
    std::string label;
    float phg_range_miles = 0;          // from the range circles, 0 while they are off
};

// Draws entries of the station table on the map: colour by type and content,
// dead reckoning, the perspective height, storm radii, symbol, course vector, bearing
// line, call label and range circles.
class StationPainter {
public:
    StationPainter(platform::Screen& screen, map::Projection const& projection, Settings const& settings,
                   RunTrace* trace = nullptr);

    // One entry (index 0 is the own station).
    UnitDrawing DrwUnit(int index, Erase erase, StationRecord const& record, bool marked, std::string_view filter,
                        int fill_index, Pass pass);

    // The redraw sequence: every entry 0 to the count with its marked flag and the
    // filter in force.
    void DrawStations(table::Tables const& tables);
    // The store-a-record step: the old position as a dark trail before the record is
    // replaced, then the stored record at its new position.
    void DrawTrail(table::Tables const& tables, int index, StationRecord const& old_record);
    UnitDrawing DrawStored(table::Tables const& tables, int index);
    // Automatic tracking: the tracked entry with its last vector erased, in light cyan.
    UnitDrawing DrawTracked(table::Tables const& tables, int index);

    UnitSwitches switches;
    // Called at the start of every drawing to bring the switches up to date.
    std::function<void(UnitSwitches&)> read_switches;
    // The PHG range circles; gives the range in miles.
    std::function<float(RangeCircleEntry const&)> range_circles;

    // The last course vector drawn, kept so that tracking can erase it.
    map::ScreenPoint last_vector_start{}, last_vector_end{};

private:
    UnitDrawing draw_unit(int index, Erase erase, StationRecord const& record, bool marked, std::string_view filter,
                          int fill_index, Pass pass);
    void refresh();
    void refresh(table::Tables const& tables);   // also the clock stamp of the tables
    void trace(std::string_view text) const;

    platform::Screen& m_screen;
    map::Projection const& m_projection;
    Settings const& m_settings;
    RunTrace* m_trace;
};

}  // namespace station::symbols
