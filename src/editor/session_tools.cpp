// The session's whole-map tools, pointing devices and overlays: B, F2, Alt-I,
// Ctrl-O, Alt-T, Alt-J, T, Alt-S, U, Alt-U, Alt-O, F9, Alt-B, the preset lines,
// Alt-G and O.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "editor/editing.h"
#include "editor/screens.h"
#include "editor/session.h"
#include "editor/usgs.h"
#include "editor/view.h"
#include "editor/whole_map.h"
#include "formats/lines.h"
#include "platform/errors.h"

namespace editor {

namespace {

using formats::MapPoint;
using Device = ToolState::Device;

// Turns the view latitude into radians for the cosine that narrows the drawn boxes, since a degree
// of longitude shrinks away from the equator: at latitude 60 the cosine is 0.5 and a box is half
// as wide.
constexpr double DegToRad = 3.14159265358979 / 180;

// Leading spaces go here and trailing ones through TrimRight. An answer of spaces alone comes back
// empty, so the prompts treat it like a bare ENTER and take their default or give up.
std::string trimmed(std::string_view text) {
    size_t const a = text.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return std::string(common::TrimRight(text.substr(a)));
}

std::string with_number(std::string text, double value) {
    text += common::PrintForm(value);
    return text;
}

// A count at column 71 of a status row.
void status_count(platform::Screen& screen, int row, std::string_view label, double value) {
    screen.Print(row, StatusCol, StatusField(label, value));
}

}  // namespace

// ---------------------------------------------------------------- devices

// Steps 1 and 2 of the main loop: a digitizer report or a mouse packet, when one
// waits. True when the pass was spent on one.
bool Session::DevicePass() {
    ToolState& t = m_tools;
    // Both tests are needed: SetUpDigitizer has the port open while the device is still None, and
    // a set-up given up halfway leaves it so. Such a port is not read here.
    if (!t.port || t.device == Device::None) return false;
    try {
        if (t.device == Device::Digitizer) {
            t.tablet.Poll(*t.port);
            // One line is acted on in a pass. Others that have already come in stay in the tablet
            // buffer, so keys and redraws get their turn between them.
            if (!t.tablet.Ready()) return false;
            ActOnTablet(t.tablet.Take());
            return true;
        }
        t.mouse.Poll(*t.port);
        std::optional<MousePacket> const p = t.mouse.Take();
        if (!p) return false;
        Editor& e = *m_e;
        // Longitude grows to the left on this map and latitude upwards, so positive steps are
        // subtracted. With a scale of 0.01 degrees, dx = 5 lowers the longitude by 0.05.
        e.cursor_lon -= static_cast<float>(p->dx * t.mouse_scale_x);
        e.cursor_lat -= static_cast<float>(p->dy * t.mouse_scale_y);
        Readout();
        // The cursor has moved by now, so a command started by a button works at the new position.
        // A packet without a button key only moves the cursor.
        std::string const key = MouseKey(p->buttons);
        if (!key.empty()) Dispatch(key);
        return true;
    } catch (platform::RunError const& error) {
        // An error of the port ends here as an editor error by its number, as one from a command
        // would. The pass still counts as spent.
        HandleError(static_cast<int>(error.Number()));
        return true;
    }
}

void Session::ActOnTablet(std::string const& line) {
    Editor& e = *m_e;
    m_con.Tone(2);
    std::optional<TabletReport> const r = ParseTabletLine(line);
    if (!r) return;   // no comma: not a report
    TabletToDegrees(m_tools.calibration, *r, e.cursor_lat, e.cursor_lon);
    // move_click serves one report: it is cleared here, so the next click adds a point again.
    // Button 3 moves the cursor without needing the flag.
    if (r->button == 3 || e.move_click) {
        e.move_click = false;
        Readout();
        PointDisplay();
        return;
    }
    Readout();
    if (r->button == 1 || r->button == 2) {
        // Buttons 1 and 2 borrow name and colour from the presets of F4 and F7. Both keys must
        // stay in the preset table, because the result is used without a test for null. The
        // namespace is spelled out since the member function PresetLine hides the type.
        std::string const key = platform::ExtendedKey(r->button == 1 ? platform::scan::F4 : platform::scan::F7);
        editor::PresetLine const* p = PresetOf(key);
        DigitizerFeature(p->name, p->colour);
        return;
    }
    // Whatever button is left, 0 among them, adds a point. AddPointAtCursor takes its place from
    // the cursor, which is why the report was turned into degrees first.
    AddPointAtCursor();
}

// One tablet report taken as the next position; nullopt when a key or the end of the
// run came first.
std::optional<TabletReport> Session::WaitTablet() {
    ToolState& t = m_tools;
    while (t.port && !m_con.Over()) {
        t.tablet.Poll(*t.port);
        // Reports already waiting are taken before the keyboard is looked at. Lines that do not
        // parse are dropped and the wait goes on.
        while (t.tablet.Ready()) {
            std::string const line = t.tablet.Take();
            if (std::optional<TabletReport> r = ParseTabletLine(line)) {
                m_con.Tone(2);
                return r;
            }
        }
        // The key that ends the wait is used up here and does not reach the key table as a
        // command.
        if (!m_io.keyboard.Inkey().empty()) return std::nullopt;
        m_io.clock.Tick();
    }
    return std::nullopt;
}

void Session::OpenComms() {
    std::string const answer = trimmed(m_con.Ask("Select (D)igitizer or (P)oor-Man's-Mouse-Mode", PromptRow));
    if (m_con.Cut()) return;
    if (answer == "D") {
        SetUpDigitizer();
        // The set-up wrote over the whole screen, so the map is drawn again whether the set-up was
        // finished or given up.
        RedrawMap();
    } else if (answer == "P") {
        // A mouse that is already open keeps its port and goes straight to calibration, so
        // choosing P again is the way to calibrate anew.
        if (m_tools.device != Device::Mouse && !OpenMouse()) return;
        MouseCalibration();
    }
}

// Works in three stages: open the port, show raw lines as a test, then take two reference points.
// Returns true only after all three; an error in opening the port leaves by exception to the
// caller.
bool Session::SetUpDigitizer() {
    platform::Screen& screen = m_io.screen;
    ToolState& t = m_tools;
    screen.Clear();
    m_e->mode = ScreenMode::Help;
    screen.Print(2, 10, "DIGITIZER INITIALIZATION:", platform::Yellow);
    screen.Print(4, 5, "The digitizer must send X,Y,C separated by commas, one line per point");
    screen.Print(5, 5, "(POINT mode), at 9600 baud and 200 lines per inch.  On a tablet with DIP");
    screen.Print(6, 5, "switches: switch 1 on (comma format), 2 off (point mode), 3 and 4 on");
    screen.Print(7, 5, "(9600 baud), 5 off (200 LPI).");
    // Anything but "2" means COM1, and below anything but "7" means 8 bits without parity. The
    // answers 2 and 7 build "COM2:9600,E,7,1,cs0,ds0,cd0".
    std::string const com = trimmed(m_con.Ask("Is DIGITIZER connected to COM1 or COM2 (1)", 10)) == "2" ? "COM2:" : "COM1:";
    if (m_con.Cut()) return false;
    std::string const framing = trimmed(m_con.Ask("9600 baud.  Is digitizer set for 7 or 8 bits (8)", 11)) == "7" ? "E,7" : "N,8";
    if (m_con.Cut()) return false;
    std::string description = com;
    description += "9600,";
    description += framing;
    description += ",1,cs0,ds0,cd0";
    // The old port is let go before the new one is opened, since a plain assignment would open the
    // second while the first still held the channel. If opening throws, no port and no device
    // remain, which DevicePass takes as nothing to do.
    t.port.reset();
    t.device = Device::None;
    t.port = m_io.open_port(description);
    // Drops what was left of the former port's input, so that an old half line is not joined to
    // the first new one.
    t.tablet.Clear();

    screen.Clear();
    screen.Print(2, 5, "FIRST LETS TEST THE DIGITIZER, AND GET THE MAP ON STRAIGHT.", platform::Yellow);
    screen.Print(4, 5, "XXXXX,YYYYY,APn (Only the X and Y values are used (4 or 5 digits is ok)");
    screen.Print(5, 5, "Button 0 adds a point, 1 begins a Red Rd line, 2 a St line, 3 only moves");
    screen.Print(6, 5, "the cursor.");
    screen.Print(7, 5, "Hit ENTER and press 0 button on mouse to continue...");
    int row = 9;
    for (;;) {
        t.tablet.Poll(*t.port);
        while (t.tablet.Ready()) {
            // The test lines fill the rows from 9 to NoteRow and then start over at 9. Each row is
            // cleared first, or a short line would leave the tail of a longer one standing.
            if (row > NoteRow) row = 9;
            m_con.ClearRow(row);
            m_con.Print(row++, 5, t.tablet.Take().substr(0, 70));
        }
        if (!m_io.keyboard.Inkey().empty() || m_con.Over()) break;
        m_io.clock.Tick();
    }
    if (m_con.Over()) return false;

    for (;;) {
        // Each try fills a fresh Calibration, and only one that Calibrate accepts is copied to the
        // tool state. Giving up halfway therefore leaves the earlier calibration as it was.
        Calibration c;
        int const rows[2] = {4, 14};
        for (int which = 0; which < 2; ++which) {
            Reference& ref = which == 0 ? c.upper : c.lower;
            int const r0 = rows[which];
            if (which == 0) {
                screen.Clear();
                screen.Print(2, 5, "NEXT YOU MUST ESTABLISH THE SCALE OF YOUR DIGITIZER.", platform::Yellow);
                screen.Print(3, 5, "Use two widely separated points, one near the top and one near the bottom.");
                screen.Print(r0, 5, "To establish the upper reference point:");
            } else {
                screen.Print(r0, 5, "NOW Establish the lower reference point:");
            }
            // An empty answer counts as 0 degrees.
            ref.lat = m_con.AskDegMin(which == 0 ? "     Enter lat  (deg,min)" : "      Enter lat  (deg,min)", r0 + 1).value_or(0);
            ref.lon = m_con.AskDegMin(which == 0 ? "     Enter long (deg,min)" : "      Enter long (deg,min)", r0 + 2).value_or(0);
            if (m_con.Cut()) return false;
            screen.Print(r0 + 3, 5, which == 0 ? "Place the mouse or pen on the upper point and press the 0 button."
                                               : "Place digitizer pen or mouse on lower reference point.");
            std::string line;
            // Waits for a line with a comma and throws others away. Unlike WaitTablet, this wait
            // is not ended by a key, only by a report or the end of the run.
            while (line.find(',') == std::string::npos) {
                t.tablet.Poll(*t.port);
                if (t.tablet.Ready()) {
                    line = t.tablet.Take();
                    continue;
                }
                if (m_con.Over()) return false;
                m_io.clock.Tick();
            }
            m_con.Tone(2);
            TabletReport const r = ParseReferenceLine(line);
            ref.x = r.x;
            ref.y = r.y;
            std::string said = "Digitizer reads ";
            said += common::PrintForm(ref.x);
            said += common::PrintForm(ref.y);
            said += " for this point.";
            screen.Print(r0 + 4, 5, said);
        }
        // The scale of an axis comes from the distance between the two points along it, so points
        // sharing an X or a Y give none. They are refused and both are asked for again.
        if (Calibrate(c)) {
            t.calibration = c;
            break;
        }
        screen.Print(20, 2, "The two points share an X or a Y: choose widely separated points.  Hit ENTER...",
                     platform::LightRed);
        m_con.WaitEnter();
        if (m_con.Cut()) return false;
    }
    screen.Clear();
    screen.Print(2, 5, "YOU ARE NOW READY TO USE THE DIGITIZER TO ENTER POINTS INTO ZORLIN...", platform::Yellow);
    screen.Print(4, 5, "Button 0 adds a point after the current point; F1 makes the next click only");
    screen.Print(5, 5, "move the cursor; ALT-B begins a new line at the next click.");
    screen.Print(7, 5, "Hit ENTER to continue with ZORLIN...");
    m_con.WaitEnter();
    // Set last on purpose: every earlier return leaves the device at None, so the main loop does
    // not turn reports into degrees before the calibration is accepted.
    t.device = Device::Digitizer;
    return true;
}

bool Session::OpenMouse() {
    ToolState& t = m_tools;
    std::string const answer = trimmed(m_con.Ask("Mouse on COM 1, 2 or None", PromptRow));
    // An answer other than 1 or 2 changes nothing, so a digitizer in use stays connected.
    if (m_con.Cut() || (answer != "1" && answer != "2")) return false;
    t.port.reset();
    t.device = Device::None;
    t.port = m_io.open_port("com" + answer + ":1200,n,8,1,CS0,DS0,CD0");
    // Starts with an empty packet buffer, so bytes from an earlier connection cannot shift the
    // packet boundaries of this one.
    t.mouse = MouseBytes{};
    t.device = Device::Mouse;
    Note("Left button is alt-ADD.  Right button is FIND.");
    // Until it is calibrated, one mouse step moves the cursor by one pixel at the zoom of this
    // moment: with 100 pixels per degree, by 0.01 degrees.
    t.mouse_scale_x = t.mouse_scale_y = 1.0 / m_e->screen_ppd;
    return true;
}

void Session::MouseCalibration() {
    platform::Screen& screen = m_io.screen;
    screen.Clear();
    screen.Print(2, 10, "POOR-MANS-MOUSE-MODE  (Digitizer)", platform::Yellow);
    screen.Print(4, 2, "Perform the following steps in sequence.  If you mess up, START PROGRAM OVER!");
    screen.Print(6, 2, "1. Press the left button at a low latitude mark of the paper map.");
    screen.Print(7, 2, "2. Press it at an upper latitude mark, then give the latitude moved.");
    screen.Print(8, 2, "3. Press it at a right longitude mark.");
    screen.Print(9, 2, "4. Press it at a left longitude mark, then give the longitude moved.");
    // Only arms the calibration. The four steps follow one by one in CalibrationStep, as the left
    // button is pressed and the main loop goes on running.
    m_tools.calibration_step = 4;
}

// Alt-A while the mouse is calibrated: the next step instead of a point.
bool Session::CalibrationStep() {
    ToolState& t = m_tools;
    // False tells the caller that no calibration is under way, so that the key does its usual work
    // of adding a point.
    if (t.calibration_step <= 0) return false;
    Editor& e = *m_e;
    // Steps 3 and 1 give one axis its scale from the degrees moved since the mark of
    // the step before; no move or no answer keeps the scale it had.
    double const ppd = e.screen_ppd;
    // The cursor's way in degrees times ppd gives the mouse steps, as long as the mouse still runs
    // at one pixel per step for this zoom. From 35.0 to 35.5 at 100 pixels per degree is 50 steps;
    // an answer of 1 degree makes the scale 0.02. The marks are asked for from low to high
    // latitude and from right to left, so that the difference comes out positive.
    auto scale = [&](float cursor_deg, std::string_view question, double& mouse_scale) {
        m_con.Tone(1);
        double const moved = m_con.AskNumber(question, PromptRow).value_or(0);
        double const steps = (cursor_deg - t.remembered) * ppd;
        if (steps != 0 && moved != 0) mouse_scale = moved / steps;
    };
    switch (t.calibration_step) {
    case 4: t.remembered = e.cursor_lat; break;
    case 3: scale(e.cursor_lat, "Enter total LAT moved in Degrees", t.mouse_scale_y); break;
    case 2: t.remembered = e.cursor_lon; break;
    case 1: scale(e.cursor_lon, "Enter total LONG moved in Degrees", t.mouse_scale_x); break;
    }
    // Counts down even when a step gave no scale. After step 1 it stands at 0 and the left button
    // adds points again.
    --t.calibration_step;
    return true;
}

// A line begun at the cursor with a name and colour: the preset keys and buttons 1
// and 2 of the tablet.
void Session::DigitizerFeature(std::string_view name, int colour) {
    Editor& e = *m_e;
    // The first point is taken from the cursor, so callers must set the cursor before the call.
    // When the feature is refused, nothing is drawn.
    switch (NewFeature(e, name, colour, CursorToMap(e))) {
    case Begun::XZero: Refuse(XZeroNote); return;
    case Begun::Full: Refuse("MAP IS FULL: NO ROOM FOR ANOTHER FEATURE"); return;
    case Begun::Yes: break;
    }
    DrawFeatures(e, m_io.screen, e.current);
    DrawStatus(e, m_io.screen);
    PointDisplay();
}

void Session::PresetLine(std::string const& key) {
    if (m_tools.device != Device::Digitizer) return;   // the hot keys serve the tablet only
    // The key is looked up before the wait, so that one without a preset returns at once instead
    // of holding the editor until a click.
    editor::PresetLine const* p = PresetOf(key);
    if (!p) return;
    std::optional<TabletReport> const r = WaitTablet();
    if (!r) return;
    TabletToDegrees(m_tools.calibration, *r, m_e->cursor_lat, m_e->cursor_lon);
    Readout();
    DigitizerFeature(p->name, p->colour);
}

void Session::BeginDigitizerLine() {
    if (m_tools.device != Device::Digitizer) return;
    Editor& e = *m_e;
    m_con.ClearRow(PromptRow);
    std::string const name = trimmed(m_con.AskText("Enter reference name for new feature", PromptRow));
    // The name and colour are settled before the click is awaited. Leaving at any of these points
    // begins no feature and does not move the cursor.
    if (name.empty() || m_con.Cut()) return;
    std::optional<int> const colour = AskColour();
    if (!colour) return;
    Note("NOW USE DIGITIZER TO ADD NEW POINTS TO THIS FEATURE...");
    std::optional<TabletReport> const r = WaitTablet();
    if (!r) return;
    TabletToDegrees(m_tools.calibration, *r, e.cursor_lat, e.cursor_lon);
    Readout();
    DigitizerFeature(name, *colour);
}

// ---------------------------------------------------------------- whole-map tools

void Session::PpdBox() {
    Editor& e = *m_e;
    ToolState& t = m_tools;
    std::optional<double> const p = m_con.AskNumber("Enter the desired PPD (enter 0 to eliminate purple box)", PromptRow);
    if (m_con.Cut() || !p) return;
    // Written as a negation so that a value that is not a number also removes the box. Hence
    // box_ppd is either 0 or above 1, which Usgs relies on when it divides by it.
    if (!(*p > 1)) {
        t.box_ppd = 0;
        t.box_placed = false;
        RedrawMap();
        return;
    }
    t.box_ppd = common::Single(*p);
    t.box_placed = true;
    t.box_lat = e.cursor_lat;
    t.box_lon = e.cursor_lon;
    // Half the height is 30000 / (60 p), or 500 / p, degrees, turned into screen pixels. For p =
    // 100 and 40 screen pixels per degree that is 5 degrees or 200 pixels; half the width is then
    // 410 pixels at the equator and 205 at latitude 60.
    double const hh = 30000 / (*p * 60) * e.screen_ppd;
    double const hw = hh / 400 * 820 * std::cos(e.view_lat * DegToRad);
    ScreenXY const c = GeoToScreen(e, e.cursor_lat, e.cursor_lon);
    m_io.screen.Box(Pixel({c.x - hw, c.y - hh}), Pixel({c.x + hw, c.y + hh}), platform::LightMagenta);
    Note("Purple box shows the largest VORN map that can be made with that scale.       ");
}

void Session::Convert() {
    Editor& e = *m_e;
    std::optional<double> const p = m_con.AskNumber("Enter desired SCALE in pixels-per-deg (ENTER to abort)", PromptRow);
    // A scale of zero or below would put every point on one pixel or turn the map over;
    // one that neither program can draw is refused as well.
    if (m_con.Cut() || !p || !formats::ScaleUsable(common::Single(*p)) || !ScaleUsable(e)) return;
    // All questions come before ConvertMap, so giving up at one of them leaves the map untouched.
    // An empty answer here or at the longitude keeps the present origin.
    std::optional<double> const lat = m_con.AskNumber("Enter New Latitude of origin", PromptRow);
    if (m_con.Cut()) return;
    std::optional<double> const lon = m_con.AskNumber("Enter New Longitude of origin", PromptRow);
    if (m_con.Cut()) return;
    Note("Now processing map points.");
    int const zeros = ConvertMap(e, common::Single(*p), lat ? common::Single(*lat) : e.OriginLat(),
                                 lon ? common::Single(*lon) : e.OriginLon());
    m_io.screen.Clear();
    if (zeros > 0) m_con.Print(8, 5, with_number("ZERO value of X!  Converted to 1,", zeros));
    m_con.Print(10, 5, "CONVERSION SUCCESSFUL.");
    m_con.Print(12, 5, "Hit ENTER to continue..");
    m_con.WaitEnter();
    e.redraw_after_edit = true;
    RedrawMap();
}

void Session::Import(bool overlay) {
    Editor& e = *m_e;
    ToolState& t = m_tools;
    // An import into the map first shows the whole map from its centre, where the new lines will
    // appear. An overlay keeps the view the user has chosen.
    if (!overlay) {
        e.view_lat = e.cursor_lat = e.CentreLat();
        e.view_lon = e.cursor_lon = e.CentreLon();
        RedrawMap();
    }
    m_con.ClearRow(PointRow);
    m_con.ClearRow(BottomRow);
    m_con.Print(PointRow, 1, "IMPORT ALL FEATURES (of one color) FROM ANOTHER MAP THAT FIT INSIDE THIS MAP'S");
    m_con.Print(BottomRow, 1, "BORDER.  POINTS ARE AUTOMATICALLY CONVERTED TO THE CURRENT SCALE AND ORIGIN.  ");
    std::string name = trimmed(m_con.Ask("Enter map filename (" + t.last_import + ")", PromptRow));
    if (m_con.Cut()) return;
    if (name.empty()) name = t.last_import;
    if (name.find('.') == std::string::npos) name += ".MAP";
    // Kept before the file is opened, so it becomes the next default even if the file is missing.
    // The dot test above turns "S01_" into "S01_.MAP" and leaves a name with its own extension
    // alone.
    t.last_import = name;
    m_last_file = name;
    formats::FileLines in(m_io.home.Resolve(HomeName(name)));   // missing: the error handler says so
    std::string const which = trimmed(m_con.Ask("Color of feature to import (1 to 15) or ALL", PromptRow));
    if (m_con.Cut()) return;
    int const colour = which.empty() || which == "ALL" ? AllColours : static_cast<int>(common::ReadNumber(which));

    platform::Screen& screen = m_io.screen;
    std::optional<ScreenXY> previous;
    // Draws each feature while it is read: First sets a dot with a small circle, later points are
    // joined to the one before, and End forgets the last point. Without that reset a line could
    // run from one feature to the next.
    ImportResult const r = ImportMap(e, in, colour, overlay, MapBorder(e), [&](ImportMark m, MapPoint p, int c) {
        if (m == ImportMark::End) {
            if (overlay && previous) screen.Circle(Pixel(*previous), 3, platform::LightGreen);
            previous.reset();
            return;
        }
        ScreenXY const s = MapToScreen(e, p);
        Style const style = FeatureStyle(c, e.mode);
        if (m == ImportMark::First) {
            screen.PSet(Pixel(s), style.colour);
            screen.Circle(Pixel(s), 2, platform::LightBlue);
        } else if (previous) {
            screen.Line(Pixel(*previous), Pixel(s), style.colour, style.pattern);
        }
        previous = s;
    });
    if (r.compressed) {
        Refuse("OOPS, Cannot use a map in COMPRESSED format!");
        return;
    }
    // Removes the two lines of explanation and the prompt before the result is written.
    for (int row = NoteRow; row <= BottomRow; ++row) m_con.ClearRow(row);
    std::string done = "All map points converted...";
    if (r.zeros > 0) done += with_number("  ZERO value of X!  Converted to 1,", r.zeros);
    if (r.full) done += "  MAP IS FULL: the rest was left";
    Note(done);
    // An import into the map refreshes the counts and the text of the current point.
    if (!overlay) {
        DrawStatus(e, screen);
        ShowPointText(e, screen);
    }
}

void Session::Trim() {
    Editor& e = *m_e;
    platform::Screen& screen = m_io.screen;
    screen.Clear();
    m_e->mode = ScreenMode::Help;
    screen.Print(2, 10, "TRIM ALL POINTS AND LABELS OUTSIDE OF MAPRANGE", platform::Yellow);
    screen.Print(4, 5, "Every point and label outside the white border (the map range around the map");
    screen.Print(5, 5, "centre) is removed.  Make the border about 10% larger than the map should be");
    screen.Print(6, 5, "(ALT-R), and save the map first.");
    screen.Print(7, 5, "Points with negative values are not handled.");
    std::string const answer = trimmed(m_con.Ask("Are you ready to proceed? (Y/N) (N)", 9));
    if (m_con.Cut()) return;
    // The view goes to the map centre even when the answer is not Y, so a refusal still shows the
    // map with its range around the centre.
    e.view_lat = e.cursor_lat = e.CentreLat();
    e.view_lon = e.cursor_lon = e.CentreLon();
    if (answer != "Y") {
        e.mode = ScreenMode::Map;
        RedrawMap();
        return;
    }
    m_con.Print(10, 5, "Processing...");
    // The view has just moved, so its derived values are renewed before MapBorder is asked which
    // points lie outside.
    Recompute(e);
    TrimPoints(e, MapBorder(e));
    m_con.Print(11, 5, "Now removing labels...");
    int const labels = TrimLabels(e);
    // One dot stands for each label removed, at most 50: from column 28 they end at column 77 and
    // stay within the row.
    m_con.Print(11, 28, std::string(static_cast<size_t>(std::min(labels, 50)), '.'));
    e.mode = ScreenMode::Map;
    RedrawMap();
}

void Session::Join() {
    Editor& e = *m_e;
    int const joined = JoinLines(e);
    // The redraw comes before the count is printed, or it would wipe the count away.
    RedrawMap();
    // The count stands at column 15 of the row two above the bottom.
    m_con.ClearRow(BottomRow - 2);
    m_con.Print(BottomRow - 2, 1, "Lines joined: ");
    m_con.Print(BottomRow - 2, 15, common::StrForm(joined));
    m_con.Tone(3);
}

void Session::Scrunch(bool remove) {
    Editor& e = *m_e;
    std::optional<double> const answer = m_con.AskNumber("Enter slope filter ratio 1.1 to 1.5 (typically 1.2)", PromptRow);
    if (m_con.Cut()) return;
    // No answer, or a ratio of 1 or below, takes the default instead of ending the command.
    double const ratio = answer && *answer > 1 ? *answer : DefaultSlopeRatio;
    RedrawMap();
    platform::Screen& screen = m_io.screen;
    // The namespace is needed because the member of the same name hides the free function. The
    // callback only paints marks on the freshly drawn map: circles for starts, duplicates and kept
    // points, a red dot for a dropped one.
    ScrunchCount const count = editor::Scrunch(e, ratio, remove, [&](ScrunchMark m, MapPoint p) {
        platform::Point const at = Pixel(MapToScreen(e, p));
        switch (m) {
        case ScrunchMark::Start: screen.Circle(at, 4, platform::LightBlue); break;
        case ScrunchMark::Duplicate: screen.Circle(at, 9, platform::LightMagenta); break;
        case ScrunchMark::Kept: screen.Circle(at, 1, platform::White); break;
        case ScrunchMark::Dropped: screen.PSet(at, platform::LightRed); break;
        }
    });
    status_count(screen, 1, "PTS ", count.examined);
    status_count(screen, 2, "SAVD", count.kept);
    m_con.Tone(3);
    if (remove) {
        // Draws the map as it stands after the removal. This wipes the marks and both counts, so
        // the counts are printed a second time.
        RedrawMap();
        status_count(screen, 1, "PTS ", count.examined);
        status_count(screen, 2, "SAVD", count.kept);
    }
}

void Session::Usgs(bool load) {
    Editor& e = *m_e;
    ToolState& t = m_tools;
    platform::Screen& screen = m_io.screen;
    UsgsRead how;
    if (load) {
        if (!AskToSaveEdits()) return;
        // A scale already chosen for the purple box is used without asking again. The question
        // comes only when there is no box.
        float p = t.box_ppd;
        if (!(p > 1)) {
            std::optional<double> const a = m_con.AskNumber("Enter the desired PPD (enter 0 to eliminate purple box)", PromptRow);
            if (m_con.Cut() || !a || !(*a > 1)) return;
            p = common::Single(*a);
        }
        // The map's centre: the box's, or the view's.
        double const clat = t.box_placed ? t.box_lat : e.view_lat;
        double const clon = t.box_placed ? t.box_lon : e.view_lon;
        // The origin is the upper left corner, 500 pixels above and 756 to the left of the centre.
        // A centre of 40, 75 at 100 pixels per degree gives the origin 45, 82.56, which the user
        // may round off.
        double olat = clat + 500.0 / p, olon = clon + 756.0 / p;
        std::optional<double> a = m_con.AskNumber(with_number("Round-off LAT ORIGIN of ", olat), PromptRow);
        if (m_con.Cut()) return;
        if (a) olat = *a;
        a = m_con.AskNumber(with_number("Round-off LON ORIGIN of ", olon), PromptRow);
        if (m_con.Cut()) return;
        if (a) olon = *a;
        double lat_ext = 1, lon_ext = 1;
        a = m_con.AskNumber("LATitude extent (100%)", PromptRow);
        if (m_con.Cut()) return;
        if (a && *a > 0) lat_ext = *a / 100;
        a = m_con.AskNumber("LONgitude extent (100%)", PromptRow);
        if (m_con.Cut()) return;
        if (a && *a > 0) lon_ext = *a / 100;

        // The old map is replaced only here, so giving up at the scale, origin or extent questions
        // leaves it loaded.
        StartNewMap(e, olat, olon, p, "Decimal LAT  of map ORIGIN", "Decimal LONG of map ORIGIN",
                    "Map generated by ZORLIN from USGS 2,000,000:1 CD ROM (data valid mid-1980's)");
        e.redraw_after_edit = false;
        how.load = true;
        // The extents shrink the accepted area around the point 500, 756. At 50% Y runs from 251
        // to 750 and X from 379 to 1134; at 100% they run from 1 to 1000 and from 1 to 1512. Above
        // 100% the lower limits stay at 1 and only the upper ones grow.
        how.y_min = std::max(1.0, 501 - 500 * lat_ext);
        how.y_max = 500 + 500 * lat_ext;
        how.x_min = std::max(1.0, 757 - 756 * lon_ext);
        how.x_max = 756 + 756 * lon_ext;
        RedrawMap();
    }
    std::string category = trimmed(m_con.Ask("Which category (AB,CF,PB,RD,RR,ST,WB) (" + t.last_category + ")", PromptRow));
    if (m_con.Cut()) return;
    if (category.empty()) category = t.last_category;
    // Remembered without the added extension, so the next prompt offers "RD" and not "RD.GRF".
    t.last_category = category;
    if (category.find('.') == std::string::npos) category += ".GRF";
    Note("ZORLIN will add the CATEGORY (RD,ST,WB,etc).GRF to the PATH\\FILENAME above.    ");
    std::string path = trimmed(m_con.Ask("Enter DRIVE:PATH\\filename up to CATEGORY (" + t.last_path + ")", PromptRow));
    if (m_con.Cut()) return;
    if (path.empty()) path = t.last_path;
    t.last_path = path;
    // The parts are joined as they stand, so the path must end in a backslash or in the start of a
    // file name: "D:\USGS\" and "RD.GRF" give "D:\USGS\RD.GRF".
    std::string const file = path + category;
    m_last_file = file;
    // Opened as binary so that the bytes reach UsgsRecords unchanged. A stream that fails to open
    // does not throw by itself, hence the error raised below.
    std::ifstream in(m_io.home.Resolve(HomeName(file)), std::ios::binary);
    if (!in) throw platform::RunError(platform::ErrorNumber::FileNotFound);   // the error handler says so
    std::string const data{std::istreambuf_iterator<char>(in), {}};
    how.category = common::Upper(category.substr(0, 2));
    // Scale and view are copied only now, after a load has set up its new map, so that they
    // describe the map the points go to.
    how.ppd = e.Ppd();
    how.view_lat = e.view_lat;
    how.view_lon = e.view_lon;
    how.range = e.range;
    how.aspect = e.aspect;
    // The lock belongs to the overlay, whose dots a redraw would lose, as the message below tells
    // the user.
    if (!load) e.redraw_lock = true;
    m_con.ClearRow(BottomRow);
    m_con.Print(BottomRow, 1,
                load ? "Blue circles start lines, Green Box ends.  Red points discarded, Yellow Kept!"
                     : "While USGS OVERLAYED, do not redraw map or you will have to do it again...");
    // The divisor is held at 1 or more, so a map without a scale cannot cause a division by zero.
    // At 100 pixels per degree the row shows 300.
    status_count(screen, 5, "RNG", 30000 / std::max(how.ppd, 1.0f));
    std::vector<std::string> const records = UsgsRecords(data);
    UsgsCount const count = ReadUsgs(
        e, records, how, [&] { return !m_io.keyboard.Inkey().empty(); },
        [&](UsgsMark m, UsgsPoint g, MapPoint) {
            platform::Point const at = Pixel(GeoToScreen(e, static_cast<float>(g.lat), static_cast<float>(g.lon)));
            switch (m) {
            case UsgsMark::Start: screen.Circle(at, 2, platform::LightBlue); break;
            case UsgsMark::Discarded: screen.PSet(at, platform::LightRed); break;
            case UsgsMark::Kept: screen.PSet(at, platform::Yellow); break;
            case UsgsMark::LineEnd: screen.Box({at.x - 2, at.y - 2}, {at.x + 2, at.y + 2}, platform::LightGreen); break;
            }
        });
    status_count(screen, 1, "PTS     ", count.points);
    status_count(screen, 2, "USED    ", count.used);
    status_count(screen, 3, "LINE    ", count.lines);
    status_count(screen, 4, "", FeatureCount(e));
    status_count(screen, 6, "RNK", count.rank);
    if (count.full) m_con.Print(12, 20, "PROCESSING STOPPED... TOO MANY LLINES!...", platform::LightRed);
    m_con.Tone(3);
}

// ---------------------------------------------------------------- overlays

void Session::TrackOverlay() {
    Editor& e = *m_e;
    ToolState& t = m_tools;
    std::string name;
    for (;;) {
        name = trimmed(m_con.Ask("Which history file to load (ENTER for list, Q to quit)", PromptRow));
        if (m_con.Cut() || name == "Q") return;
        if (!name.empty()) break;
        static constexpr std::string_view Lines[] = {
            "VORN saves track histories as HSTS\\TKddhhmm.HST (day, hour and minute).",
            "The map editor plots the positions of one file as purple dots over the map.",
            "Files of one trip can be joined with any text editor.",
        };
        Directory("HISTORY FILES DIRECTORY", Lines, "\\vorn\\*.hst", ".HST");
        if (m_con.Cut()) return;
        // Records that the directory has replaced the map on the screen. Once the file is open,
        // this mode is what causes the map to be drawn again before the dots.
        e.mode = ScreenMode::Help;
    }
    // The search starts at the third character, so the dots of a leading "..\" do not pass for an
    // extension: "..\TK01" still becomes "..\TK01.hst", and then upper case.
    if (name.find('.', 2) == std::string::npos) name += ".hst";
    name = common::Upper(name);
    m_last_file = name;
    formats::FileLines in(m_io.home.Resolve(HomeName(name)));   // missing: the error handler says so
    if (e.mode == ScreenMode::Help) {
        e.mode = ScreenMode::Map;
        RedrawMap();
    }
    Note("Loading track history from " + name);
    // The former track is dropped only after the new file has opened, so a missing file leaves it
    // in place.
    t.track.clear();
    std::string line;
    // The size is tested first, so reading stops at MaxTrackPoints and the rest of a longer file
    // is left out.
    while (t.track.size() < MaxTrackPoints && in.Next(line)) {
        // The record is read as one item of the classic input: it ends at a comma. A
        // line without a sound position is passed over.
        std::string_view rest = line;
        if (std::optional<formats::TrackPoint> p = formats::ParseTrackRecord(formats::TakeText(rest)))
            t.track.push_back(*p);
    }
    Note("File loading is complete.  GPS data is plotted.");
    PlotTrack();
}

void Session::PlotTrack() {
    Editor const& e = *m_e;
    ToolState const& t = m_tools;
    double const radius = TrackDotRadius(e.range);
    for (formats::TrackPoint const& p : t.track) {
        m_io.screen.Circle(Pixel(GeoToScreen(e, p.lat_deg, p.lon_deg)), radius, platform::LightMagenta);
        // Three thousandths of a second for each dot makes a full track of 1000 points take about
        // three seconds.
        if (t.slow_track) m_io.clock.Wait(0.003);   // the route drawn in time order
    }
}

bool Session::ReadList() {
    // A list already read is used again without a prompt, so the file is asked for only until one
    // has been read.
    if (m_list->read) return true;
    std::string file = trimmed(m_con.Ask(ListFilePrompt, PromptRow));
    if (m_con.Cut()) return false;
    if (file.empty()) file = std::string(DefaultListFile);
    m_last_file = file;
    formats::FileLines in(m_io.home.Resolve(HomeName(file)));   // missing: the error handler says so
    ReadKeptMapList(in, *m_list);
    return true;
}

void Session::OtherMaps() {
    Editor& e = *m_e;
    // Comes before any change, so giving up at the file prompt leaves mode and view as they were.
    if (!ReadList()) return;
    e.mode = ScreenMode::Show;
    e.view_lat = e.cursor_lat;
    e.view_lon = e.cursor_lon;
    RedrawMap();
}

void Session::DrawBorders() {
    Editor const& e = *m_e;
    platform::Screen& screen = m_io.screen;
    float& least = m_tools.smallest_shown;
    // A reference into the tool state, so the new limit lasts beyond this drawing. It is only ever
    // lowered here, to half the range but not below 1: a limit of 64 at range 40 becomes 20, while
    // a limit of 1 stays 1.
    least = std::min(least, std::max(e.range / 2, 1.0f));
    std::string bottom = " Drawing all maps >";
    bottom += common::StrForm(least);
    bottom += "mi.  F3 to see smaller, F4 for bigger, SPACE to cancel.";
    m_con.ClearRow(BottomRow);
    m_con.Print(BottomRow, 1, bottom, platform::Yellow);
    // Characters are 8 pixels high and wide, so this is the last pixel line of the bottom row. A
    // text of 60 characters is underlined from 0 to 479.
    int const underline = BottomRow * 8 - 1;
    screen.Line({0, underline}, {static_cast<int>(bottom.size()) * 8 - 1, underline}, platform::Yellow);
    double const c = std::cos(e.view_lat * DegToRad);
    // The entries are counted from 1, so the last index is count itself.
    for (int k = 1; k <= m_list->count; ++k) {
        formats::MapListEntry const& m = m_list->entries[static_cast<size_t>(k)];
        if (!(m.range_miles > least)) continue;
        ScreenXY const at = GeoToScreen(e, m.lat_deg, m.lon_deg);
        // The range is half the height in miles, with 60 to a degree. A range of 60 at 100 pixels
        // per degree gives 100 pixels, and half the width is 160 at the equator.
        double const hh = m.range_miles * e.screen_ppd / 60;
        double const hw = hh / 400 * 640 * c;
        uint8_t colour = platform::White;
        // The last test that holds decides the colour: a range of 100 passes 32 and 64 and ends
        // light red.
        if (m.range_miles > 32) colour = platform::Yellow;
        if (m.range_miles > 64) colour = platform::LightRed;
        if (m.range_miles > 128) colour = platform::LightCyan;
        if (m.range_miles > 256) colour = platform::LightMagenta;
        screen.Box(Pixel({at.x - hw, at.y - hh}), Pixel({at.x + hw, at.y + hh}), colour);
        std::string const name(common::TrimRight(m.name.Text()));
        double const x = at.x + hw, y = at.y + hh;
        double const len = static_cast<double>(name.size());
        // The name is written only if it fits to the left of the lower right corner and that
        // corner is on the screen. Boxes of a quarter of the view's range or less stay nameless,
        // which keeps small maps from covering each other with text.
        if (x > len * 8 + 8 && x < 632 && y > 8 && y < 344 && m.range_miles > e.range / 4) {
            int const row = static_cast<int>(y / 8);
            // Ends the name at the corner's column: for x = 400 and five letters it begins at
            // column 46 and ends at 50.
            int const col = static_cast<int>(x / 8) - static_cast<int>(name.size()) + 1;
            screen.Print(std::max(row, 1), std::max(col, 1), name, colour);
        }
    }
}

}  // namespace editor
