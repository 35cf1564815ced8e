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
#include "station/lists/lists.h"
#include "station/table/station_table.h"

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
    void MoveToPixel(platform::Point p);         // the position under a screen pixel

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

// ---------------------------------------------------------------- the mouse

// What one look at the mouse on the map asks of the cursor, after the map's own rule
// (zoom bar, pointer position) had it: a left press that picked a zoom step sends the
// pointer back to the centre, where the redraw put the cursor; any other left press
// hooks the station under the pointer; a pointer that moved the cursor redraws it.
enum class PointerAction { Nothing, Redraw, Hook, BackToCentre };
PointerAction MouseAction(int pressed_buttons, bool zoom_bar_was_open, bool cursor_moved);

// ---------------------------------------------------------------- hooking

constexpr float HookDistance_per_mile = 0.0008f;   // degrees per mile of range
constexpr int MarkerRadius_px = 20;
constexpr std::string_view OffScreenNote =
    " NOTE:  STATION IS OFF SCREEN.   HIT HOME KEY TO RE-CENTER and RE-DRAW MAP     ";
constexpr std::string_view HookedCommandsHint =
    " HOOKED CMDS:  All-bcns,  Delete,  Kill,  Move cursr & INS,  ENTER to unhook ";
constexpr std::string_view NothingFound = "Nothing found...";

// Whether a position lies in the view for the on-screen hooking keys: within r / 38
// degrees of longitude and r / 60 of latitude of the centre.
bool InView(map::GeoPoint p, map::View const& view);
// A record has a position when its latitude or longitude is not 0.
bool HasPosition(map::GeoPoint p);

// Selecting one station of the table with the cursor: the hooking keys, Enter on the
// map, and the hooked station's lines and marker under the map.
class Hooking {
public:
    Hooking(MapCursor& cursor, platform::Screen& screen, table::Tables& tables, map::View& view, RunState& run);

    // Unhooking a station clears its alarm state.
    std::function<void(int index)> clear_alarm;

    // "+" ">" "." forward, "-" "<" "," back; the last three keep stepping to a station
    // in the view. The entry becomes the hooked station and is shown.
    void Step(char key);
    // Enter on the map: the last entry whose position lies within range x 0.0008
    // degrees of the cursor is hooked, or released when it already was. False when
    // none is there ("Nothing found..." is shown).
    bool HookAtCursor();
    // The cursor to the entry (or the view centre), the " Cursr@ " or " Hooked " line,
    // the marker ring, the " Pos:" line, the station's latest text and the status row.
    void ShowHooked(int index);
    // Only its lines under the list (the cursor stays on its row there).
    void ShowLines(int index);
    // The redraw's last step: the hooked station's information again, when one is.
    void ShowCurrent();
    // The index of the entry at the cursor, searching from the last one down; -1.
    int AtCursor() const;
    int HookingIndex() const { return m_hooking_index; }
    // The table moved its entries.
    void EntryDeleted(int index);
    void EntriesSwapped(int a, int b);

private:
    int status_row() const { return m_screen.TextRows(); }
    void print_row(int row, std::string_view text, uint8_t colour = platform::White);
    void box_row(int first_row, int last_row, uint8_t colour);
    uint8_t marker_colour(int index) const;

    MapCursor& m_cursor;
    platform::Screen& m_screen;
    table::Tables& m_tables;
    map::View& m_view;
    RunState& m_run;
    int m_hooking_index = 0;
    std::optional<platform::Point> m_marker;     // centre of the last marker ring
    int m_marker_page = 0;
    uint64_t m_marker_clears = 0;
};

// ---------------------------------------------------------------- hooked-station commands and find

constexpr std::string_view PListMenu = "CMDS: Alarm, Delete, Edit, HOME, Kill, Move, Track, UPlink, #Mark";
constexpr std::string_view LListMenu = "L-LIST HOOKED COMMANDS:   All beacons,  Create posit,  Delete,  HOMEmap";
constexpr std::string_view FindPrompt = "Enter CALLSIGN or [GridSquare";
constexpr float UplinkInterval_s = 8;
constexpr float EditedInterval_s = 5;
constexpr float GotoRangeLimit_miles = 32;

// What the commands need from the other subsystems; each may stay empty.
struct CommandHooks {
    std::function<std::string(std::string_view menu)> menu_key;      // one key, upper case
    std::function<std::string(std::string_view question)> ask_line;  // upper case
    std::function<void(int signal)> beep;
    // The map for the view, chosen and redrawn (the redraw puts the cursor on the centre).
    std::function<void()> choose_map;
    // The report entry dialogue without position for a record; true when confirmed
    // with "Y" (the record is then changed in place).
    std::function<bool(StationRecord& record)> edit_record;
    // The alarm states of the weather alarms are cleared.
    std::function<void()> clear_alarms;
    std::function<bool()> map_shown;                                 // the map is what the screen shows
    std::function<float()> now;                                      // seconds of the day
};

// The commands on one station: on the map with a station hooked (D, K, A, G), on the
// positions list (Enter: the P-List menu) and on the L-List screens (Enter), and the
// find of OPERATIONS.
class HookedCommands {
public:
    HookedCommands(MapCursor& cursor, Hooking& hooking, platform::Screen& screen, table::Tables& tables,
                   lists::ListScreens& screens, map::View& view, Settings const& settings, RunState& run);

    CommandHooks hooks;

    // ---- on the map, with a station hooked
    void DeleteHooked();                     // D: not the own station; the map is redrawn
    void KillHooked();                       // K: an own object is sent as killed
    bool AllBeaconsOfHooked();               // A: its beacons; false when none is hooked
    // G: the tracked station (or the own one) centred, the range at most 32 when
    // coming from another screen, then shown.
    void GotoTrack();
    // H on a list, find on the map: the map centred on the station, which is shown.
    void CentreOn(int index);

    // ---- the station alarm of the housekeeping pass
    // While the alarm station's move is pending: signal 14, and the first time the
    // map centred on it. Its clearing (A again, Enter releasing it) starts over.
    void AlarmStep();
    void ClearAlarm();

    // ---- the list screens
    void PListCommands();                    // Enter on POSITS
    void LListCommands();                    // Enter on LSL, LSH, LSD
    // One P-List command key for entry i (upper case; Home is its extended key).
    void PListCommand(std::string const& key, int index);
    void LListCommand(std::string const& key, int latest_index);

    // ---- find
    void Find();                             // OPERATIONS F: asks and finds
    void FindAnswer(std::string const& answer);

    // The text row of the list screen the cursor points at, and putting it on a row.
    int CursorRow() const;
    void PutCursorOnRow(int row);

private:
    bool map_shown() const;
    void show_information(int index);
    void not_found(std::string const& answer);
    void show_latest_only(int latest_index);
    void reprint_posits_row(int row, int index);
    void blank_packet_row();

    MapCursor& m_cursor;
    Hooking& m_hooking;
    platform::Screen& m_screen;
    table::Tables& m_tables;
    lists::ListScreens& m_screens;
    map::View& m_view;
    Settings const& m_settings;
    RunState& m_run;
    bool m_alarm_centred = false;
};

// The position find takes a bracketed grid square to ("[FN20", "[FN20XA]"): the
// grid-square reading of heard reports (grid::ParseGdSq) for the stand-in call "ABCD",
// before its position text rounds it. Nothing for a square that is not one.
std::optional<map::GeoPoint> GridSquarePosition(std::string_view answer);

// The station line under the map: " Bcn:" and the latest text of the station's latest
// entry, 79 characters; empty when the station has no latest entry.
std::string BeaconLine(table::Tables const& tables, std::string_view call);

}  // namespace station::cursor
