/*
 * Draws a map symbol as a few strokes, circles and fills around one screen point. DrawSymbol sorts
 * the symbol character: lettered circles and numbered boxes, weather dots and area objects are
 * finished early, and the rest get a centre dot and a Pen, which is passed to the matching drawing
 * function. The functions give offsets from the point and leave position, colours and circle shape
 * to the Pen. The screen keeps its stroke rotation between calls, so it is set back to 0 before
 * drawing and after a turned symbol.
 */
#include "station/symbols/draw_symbol.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "common/numbers.h"
#include "station/symbols/symbol_set.h"

namespace station::symbols {

namespace {

using platform::Point;

constexpr double Pi = 3.14159265358979323846;
constexpr double Deg = Pi / 180;

// Symbols with this switch on are single dots: precipitation and visibility symbols
// that would crowd a weather map.
constexpr std::string_view WeatherDotSymbols = "\"TD*IGJHESBF";

// Draws the parts of one symbol around its point. Strokes, lines and circles are in
// the outline colour; fills take the symbol colour and stop at the outline colour.
class Pen {
public:
    // The Pen keeps a reference to the screen and must not outlive it. The aspect is 0.75 at a vf
    // of 1; the lower limit of 0.1 avoids a division by zero and holds the aspect to 7.5 at most.
    Pen(SymbolCanvas const& canvas, Point at, uint8_t colour, uint8_t outline)
        : m_screen(canvas.screen), m_at(at), m_colour(colour), m_outline(outline),
          m_aspect(0.75 / std::max(0.1f, canvas.vf)) {}

    // A stroke text from an offset of the point, in the outline colour.
    void Strokes(std::string_view text) const { StrokesIn(m_outline, text); }
    // Going back to the symbol's point first makes each text independent of the one before, so its
    // opening "bm" offset counts from that point.
    void StrokesIn(uint8_t colour, std::string_view text) const {
        m_screen.MoveTo(m_at);
        m_screen.SetDrawColour(colour);
        m_screen.Draw(text);
    }
    void Line(int x0, int y0, int x1, int y1, uint16_t pattern = 0xFFFF) const {
        LineIn(m_outline, x0, y0, x1, y1, pattern);
    }
    void LineIn(uint8_t colour, int x0, int y0, int x1, int y1, uint16_t pattern = 0xFFFF) const {
        m_screen.Line(at(x0, y0), at(x1, y1), colour, pattern);
    }
    void Box(int x0, int y0, int x1, int y1) const { m_screen.Box(at(x0, y0), at(x1, y1), m_outline); }
    // The fill comes first and the outline is drawn over its edge; the other way round the outline
    // would be covered.
    void FilledBox(int x0, int y0, int x1, int y1) const {
        m_screen.FilledBox(at(x0, y0), at(x1, y1), m_colour);
        Box(x0, y0, x1, y1);
    }
    // Circles keep the shape of the lettered circles: round on the 350-line screen
    // and tall enough for the stroke glyphs, which do not shrink, on 200 lines.
    void Circle(int x, int y, double radius) const { CircleIn(m_outline, x, y, radius); }
    void CircleIn(uint8_t colour, int x, int y, double radius) const {
        // The two empty arguments stand where ArcIn gives its start and end angles, so the whole
        // circle is drawn.
        m_screen.Circle(at(x, y), radius, colour, {}, {}, m_aspect);
    }
    void Ellipse(int x, int y, double radius, double aspect) const {
        m_screen.Circle(at(x, y), radius, m_outline, {}, {}, aspect);
    }
    // Counter-clockwise from start to end, degrees from east.
    void Arc(int x, int y, double radius, double start_deg, double end_deg, double aspect = 0) const {
        ArcIn(m_outline, x, y, radius, start_deg, end_deg, aspect);
    }
    // An aspect of 0 keeps the symbols' own.
    void ArcIn(uint8_t colour, int x, int y, double radius, double start_deg, double end_deg,
               double aspect = 0) const {
        m_screen.Circle(at(x, y), radius, colour, start_deg * Deg, end_deg * Deg, aspect > 0 ? aspect : m_aspect);
    }
    // A flood fill: the outline must be closed and already drawn, and the seed must lie inside it
    // on a pixel that does not have the outline colour, or the fill leaks or does nothing.
    void Fill(int x, int y) const { m_screen.Paint(at(x, y), m_colour, m_outline); }
    void FillIn(uint8_t colour, int x, int y, uint8_t border) const { m_screen.Paint(at(x, y), colour, border); }
    // The seed defaults to one pixel right of the centre, because for a circle at the symbol's own
    // point the centre dot is already drawn, often in the outline colour.
    void FilledCircle(int x, int y, double radius, int seed_dx = 1, int seed_dy = 0) const {
        Circle(x, y, radius);
        Fill(x + seed_dx, y + seed_dy);
    }
    void Dot(int x, int y) const { m_screen.PSet(at(x, y), m_outline); }
    // An overlay glyph from an offset; "+" and "X" take the outline colour.
    void Glyph(int index, int x = 0, int y = 0) const {
        m_screen.MoveTo(at(x, y));
        m_screen.SetDrawColour(m_outline);
        m_screen.Draw(OverlayGlyphs[static_cast<size_t>(index)]);
    }

    // Screen rows count downward, so a negative dy lies above the point.
    Point at(int dx, int dy) const { return {m_at.x + dx, m_at.y + dy}; }
    platform::Screen& screen() const { return m_screen; }
    uint8_t colour() const { return m_colour; }
    double aspect() const { return m_aspect; }

private:
    platform::Screen& m_screen;
    Point m_at;
    uint8_t m_colour;
    uint8_t m_outline;
    double m_aspect;
};

// ---------------------------------------------------------------- buildings

void house_outline(Pen const& p) { p.Strokes("bm-6,+3r12u5h6g6d5"); }

// The outline runs from (-6,3) right to (6,3), up to (6,-2), along the roof through (0,-8) to
// (-6,-2) and down to the start, so it is closed for the fill. The seed avoids the centre dot at
// (0,0).
void draw_house(Pen const& p) {
    house_outline(p);
    p.Fill(1, 1);
}

void draw_yagi(Pen const& p) {
    draw_house(p);
    // The mast starts at the house's roof peak, (0,-8).
    p.Line(0, -8, 0, -13);                   // mast
    p.Line(-6, -13, 6, -13);                 // boom
    for (int x : {-5, -1, 3}) p.Line(x, -15, x, -11);   // elements, reflector first
    p.Line(6, -14, 6, -12);
}

void building(Pen const& p) { p.Box(-7, -2, 7, 5); }

void draw_fire_dept(Pen const& p) {
    building(p);
    p.Strokes("bm-8,-2e5f5r1h6");            // roof
    p.Box(-1, 1, 1, 5);                      // door
}

void draw_school(Pen const& p) {
    building(p);
    p.Line(0, -2, 0, -11);                   // pole
    // The flag goes from the pole top to (5,-9) and back to (0,-7); the pole itself closes it.
    p.Strokes("bm+0,-11m+5,+2m-5,+2");       // flag
}

void draw_hospital(Pen const& p) {
    p.Box(-7, -5, 7, 5);
    p.Line(-4, 0, 4, 0);
    p.Line(-4, -1, 4, -1);
    p.Line(0, -4, 0, 3);
    p.Line(-1, -4, -1, 3);
}

void draw_lighthouse(Pen const& p) {
    p.Strokes("bm-3,+6r6m-1,-10l4m-1,+10");  // tower
    p.Line(-2, -2, 2, -2);
    p.Line(-3, 2, 3, 2);
    p.Box(-2, -7, 2, -4);                    // lantern
    p.Strokes("bm-2,-7e2f2");                // roof
    // The fill needs the colour that the lantern really has on the screen as its border, so it is
    // read back from the corner at (-2,-7). The lantern box must therefore be drawn before this
    // line.
    p.FillIn(platform::LightGreen, 0, -5, p.screen().PointAt(p.at(-2, -7)));
    p.LineIn(platform::Yellow, 4, -6, 9, -8);
    p.LineIn(platform::Yellow, 4, -5, 9, -3);
    p.LineIn(platform::Yellow, -4, -6, -9, -8);
    p.LineIn(platform::Yellow, -4, -5, -9, -3);
}

// ---------------------------------------------------------------- vehicles

void wheels(Pen const& p, int x0, int x1, int y, double radius = 1) {
    p.Circle(x0, y, radius);
    p.Circle(x1, y, radius);
}

void car_body(Pen const& p) {
    // A closed body with its roof at row -4 between columns -5 and 1. The police car's light bar,
    // on rows -5 and -6, is placed to sit on that roof, so the two must be changed together.
    p.Strokes("bm-8,+2r16u3l4h3l6g3d3");
    wheels(p, -5, 5, 3);
}

void draw_car(Pen const& p) {
    car_body(p);
    p.Line(-2, -3, -2, -1);                  // rear window post
    p.Line(-10, -1, -10, 2);                 // rear bumper
    // A single pixel that joins the bumper in column -10 to the body, which starts in column -8.
    p.Line(-9, 0, -9, 0);
}

void draw_police(Pen const& p) {
    car_body(p);
    p.LineIn(platform::LightBlue, -3, -5, 0, -5);   // light bar
    p.LineIn(platform::LightBlue, -3, -6, 0, -6);
}

void draw_rail(Pen const& p) {
    p.Box(-10, -4, 10, 1);
    for (int x : {-7, -3, 1, 5}) p.Box(x, -3, x + 2, -2);   // windows
    p.Line(-12, 0, -11, 0);                  // couplers
    p.Line(11, 0, 12, 0);
    wheels(p, -6, 6, 2);
    p.Line(-12, 3, 12, 3);                   // rail
}

void draw_bike(Pen const& p) {
    p.Circle(-5, 1, 3);
    p.Circle(5, 1, 3);
    p.Strokes("bm-5,+1r5m-2,-4m-3,+4");      // chain stay, seat tube, seat stay
    p.Strokes("bm-2,-3r6m+1,+4");            // top tube and fork
    p.Strokes("bm+0,+1m+4,-4");              // down tube
    p.Line(-3, -4, -1, -4);                  // saddle
    p.Strokes("bm+4,-3m-1,-2r2");            // handlebar
}

void van_body(Pen const& p) {
    // The body's roof lies on row -4; the ambulance puts its beacon on row -5, straight above it.
    p.Strokes("bm-9,+2r18u3h3l15d6");
    p.Line(5, -3, 7, -1);                    // windscreen
    wheels(p, -5, 5, 3, 1.5);
}

void draw_van(Pen const& p) { van_body(p); }

void draw_ambulance(Pen const& p) {
    van_body(p);
    p.LineIn(platform::LightRed, -6, -1, -2, -1);
    p.LineIn(platform::LightRed, -4, -3, -4, 1);
    p.LineIn(platform::LightRed, 0, -5, 2, -5);     // beacon
}

void draw_fire_truck(Pen const& p) {
    p.Strokes("bm-10,+2r19u3h2l17d5");
    p.Line(4, -3, 4, 2);                     // cab
    p.Line(6, -2, 8, 0);
    wheels(p, -6, 6, 3, 1.5);
    p.LineIn(platform::LightRed, -10, -6, 2, -6);   // ladder rails and rungs
    p.LineIn(platform::LightRed, -10, -4, 2, -4);
    // Four rungs, at columns -9, -6, -3 and 0, between the rails on rows -6 and -4.
    for (int x = -9; x <= 1; x += 3) p.LineIn(platform::LightRed, x, -6, x, -4);
}

void draw_jeep(Pen const& p) {
    p.Box(-8, -1, 7, 2);
    p.Line(3, -1, 2, -4);                    // windscreen
    p.Strokes("bm-5,-1u3r3");                // roll bar
    p.Circle(-10, 0, 1.5);                   // spare tyre
    wheels(p, -5, 4, 3, 1.5);
}

void draw_truck(Pen const& p) {
    p.Strokes("bm-10,+2r18u2h2l3u3l13d7");
    p.Line(3, -2, 3, 2);
    p.Line(5, -1, 6, 0);                     // cab window
    wheels(p, -6, 5, 3, 1.5);
}

void draw_bus(Pen const& p) {
    p.Box(-11, -4, 11, 3);
    for (int x : {-9, -4, 1, 6}) p.Box(x, -3, x + 3, -1);
    wheels(p, -7, 7, 4, 1.5);
}

void draw_rv(Pen const& p) {
    p.Strokes("bm-10,+3r18u3h3l1u2l14d8");
    p.Strokes("bm+4,-5r3d2l2");              // over the cab
    p.Box(-7, -3, -4, -1);                   // window
    p.Line(1, -3, 1, 2);                     // door
    wheels(p, -6, 5, 4, 1.5);
}

// ---------------------------------------------------------------- air, sea and space

void draw_balloon(Pen const& p) {
    p.FilledCircle(0, -5, 5);
    p.Line(0, -1, 0, 3);
    p.Ellipse(0, 4, 2, 0.5);                 // basket
}

void draw_helicopter(Pen const& p) {
    p.Circle(0, 0, 3);
    p.Line(3, -1, 11, -1);                   // tail
    p.Line(11, -3, 11, 1);                   // tail rotor
    p.Line(0, -2, 0, -4);                    // mast
    p.Line(-9, -4, 9, -4);                   // rotor
    p.Line(-3, 3, 3, 3);                     // skid
}

void draw_sailboat(Pen const& p) {
    // The hull goes from (-7,2) to (7,2), in to (4,5), across to (-4,5) and back, so the seed at
    // (0,3) is enclosed. The mast ends at row 1, above the hull.
    p.Strokes("bm-7,+2r14g3l8h3");           // hull
    p.Fill(0, 3);
    p.Line(0, 1, 0, -10);                    // mast
    p.Strokes("bm+0,-10m+6,+11l6");          // sail
}

void draw_powerboat(Pen const& p) {
    p.Strokes("bm-8,+1r16g4l10h2u2");        // hull
    p.Fill(0, 3);
    p.Strokes("bm-4,+1u3r5f3");              // cabin
}

void draw_satellite(Pen const& p) {
    p.Ellipse(0, 0, 3, 0.7);                 // body
    p.Ellipse(0, -4, 2, 0.4);                // dish
    p.Box(-11, -2, -5, 2);                   // panels
    p.Line(-8, -2, -8, 2);
    p.Box(5, -2, 11, 2);
    p.Line(8, -2, 8, 2);
    p.Line(-4, 0, -3, 0);
    p.Line(3, 0, 4, 0);
}

// Outlines drawn nose up; the rotation turns them to the course.
constexpr std::string_view AircraftOutline = "bu8fd5m+8,+3dm-8,-1d4m+3,+2dm-4,-1m-4,+1um+3,-2u4m-8,+1um+8,-3u5e";
// A letter without a number moves one pixel. The path starts at the nose, (0,-9), goes down the
// right side over the wing tip at (8,3) and the tail at (3,8), then up the left side in mirror
// image, and ends at the nose again.
constexpr std::string_view JetOutline = "bu9m+1,+3d4m+7,+5dm-7,-2d3m+2,+2dm-3,-1m-3,+1um+2,-2u3m-7,+2um+7,-5u4m+1,-3";

// The rotation stays in force for later strokes, so it has to be set before the outline and put
// back to 0 after it; otherwise the next symbol would come out turned.
void draw_rotated(Pen const& p, std::string_view rotation, std::string_view outline) {
    p.Strokes(rotation);
    p.Strokes(outline);
    p.Strokes("TA0");
}

// ---------------------------------------------------------------- packet stations and objects

constexpr std::string_view Diamond = "bm+0,-6f6g6h6e6";

void draw_star(Pen const& p) {
    // Ten strokes go round the five points and end at the top, (0,-7), so the fill stays inside.
    // Its seed lies one pixel below the centre dot.
    p.Strokes("bm+0,-7m+2,+5r5m-4,+3m+1,+5m-4,-3m-4,+3m+1,-5m-4,-3r5m+2,-5");
    p.Fill(0, 1);
}

void draw_tent(Pen const& p) {
    p.Strokes("bm-7,+3r14m-7,-9m-7,+9");
    p.Strokes("bm+0,-2m-2,+5");              // door
    p.Strokes("bm+0,-2m+2,+5");
    p.Line(0, -6, 0, -8);                    // pole
}

void draw_df(Pen const& p) {
    // A triangle standing on its base, from (0,-6) to (6,4) and (-6,4) and back; the seed again
    // misses the centre dot.
    p.Strokes("bm+0,-6m+6,+10l12m+6,-10");
    p.Fill(0, 1);
}

void draw_cluster(Pen const& p) {
    p.Circle(-4, 2, 3);
    p.Circle(4, 2, 3);
    p.Circle(0, -3, 3);
}

void draw_antenna(Pen const& p) {
    p.Strokes("bm-3,+5m+3,-13m+3,+13");      // tower
    p.Line(-2, 1, 2, 1);
    p.Line(-1, -3, 1, -3);
    p.Line(0, -8, 0, -10);
    p.Arc(0, -9, 4, 20, 160);                // radiation
}

void draw_island(Pen const& p) {
    p.Ellipse(0, 4, 9, 0.25);                // island
    p.Strokes("bm+0,+3m-1,-3m+2,-4");        // trunk
    // The crown may be seeded at its own centre, since the symbol's dot is five rows lower. It
    // must be filled before the fronds, which start at that same pixel and would cover the seed.
    p.FilledCircle(1, -5, 2, 0, 0);          // crown
    p.Line(1, -5, -4, -3);                   // fronds
    p.Line(1, -5, 6, -3);
    p.Line(1, -5, -3, -8);
    p.Line(1, -5, 5, -8);
}

void draw_vortac(Pen const& p) {
    // The hexagon has corners at (6,0), (3,-4), (-3,-4), (-6,0), (-3,4) and (3,4). The tabs stand
    // on every second side: the top, the lower left and the lower right.
    p.Strokes("bm+6,+0m-3,-4l6m-3,+4m+3,+4r6m+3,-4");   // hexagon
    p.Strokes("bm-3,-4u3r6d3");                          // three tabs
    p.Strokes("bm-6,+0m-2,+2m+3,+4m+2,-2");
    p.Strokes("bm+6,+0m+2,+2m-3,+4m-2,-2");
}

void draw_question(Pen const& p) {
    // The hook starts at (-3,-4), bends over the top at row -6 and comes down through (0,0) to
    // (0,2). Row 3 stays empty to set the dot on row 4 apart.
    p.Strokes("bm-3,-4e2r2f2dg3d2");
    p.Dot(0, 4);
}

void draw_milepost(Pen const& p) {
    p.Box(-3, -8, 3, 4);
    p.Line(0, 5, 0, 7);
}

void draw_grid_square(Pen const& p) {
    p.Box(-5, -4, 5, 4);
    p.Line(0, -4, 0, 4);
    p.Line(-5, 0, 5, 0);
}

// ---------------------------------------------------------------- weather

// Three puffs standing on a base line; the puffs are rounder than the symbols' circles.
void cloud(Pen const& p, int y) {
    // The outer puffs reach from -9 to -3 and from 3 to 9, so their outer ends meet the ends of
    // the base line. The middle one is larger and stands one row higher.
    p.Arc(-6, y, 3, 0, 180, 1);
    p.Arc(0, y - 1, 4, 0, 180, 1);
    p.Arc(6, y, 3, 0, 180, 1);
    p.Line(-9, y, 9, y);
}

void draw_cloudy(Pen const& p) { cloud(p, 2); }

void draw_partly_cloudy(Pen const& p) {
    p.Arc(3, -1, 3, 0, 180);                 // sun behind the cloud
    p.Line(3, -5, 3, -7);
    p.Line(7, -1, 9, -1);
    p.Line(6, -4, 8, -6);
    p.Line(0, -4, -2, -6);
    p.Arc(-3, 3, 5, 0, 180);                 // cloud
    p.Line(-8, 3, 4, 3);
}

void draw_thunderstorm(Pen const& p) {
    cloud(p, -1);
    // The bolt starts at the centre and closes there after passing its tip at (-1,8). It is
    // outlined and filled in white, so the fill has to take white as its border instead of the
    // Pen's outline colour.
    p.StrokesIn(platform::White, "bm+0,+0r3g2r2m-4,+6m+1,-4l2m+2,-4");
    p.FillIn(platform::White, 1, 1, platform::White);
}

void draw_tornado(Pen const& p) {
    // The funnel is a stack of flat ellipses that narrow from radius 7 to 1 and drift to the right
    // on the way down.
    p.Ellipse(0, -7, 7, 0.25);
    p.Ellipse(1, -4, 5.5, 0.3);
    p.Ellipse(1, -1, 4, 0.3);
    p.Ellipse(2, 2, 3, 0.3);
    p.Ellipse(2, 4, 2, 0.3);
    p.Ellipse(3, 6, 1, 0.5);
}

// Flames with three tips over two glowing embers, an inner flame inside.
void draw_fire(Pen const& p) {
    // The three tips are at (-3,-5), (0,-9) and (3,-6); the path then drops to the base on row 3
    // and returns to its start at (-4,3).
    p.Strokes("bm-4,+3u4m+1,-4m+2,+3m+1,-7m+1,+6m+2,-3m+1,+5d4l8");
    p.Arc(0, 3, 3, 0, 180, 1.5);
    p.FilledCircle(-2, 5, 1.5, 0, 0);
    p.FilledCircle(2, 5, 1.5, 0, 0);
}

void waves(Pen const& p, uint8_t colour, int y) {
    // The loop runs for x = -9 and x = 3. Each turn draws an upper half circle and, 6 columns on,
    // a lower one. With radius 3 their ends meet at -6, 0 and 6, which gives one unbroken wave
    // from -12 to 12.
    for (int x = -9; x <= 3; x += 12) {
        p.ArcIn(colour, x, y, 3, 0, 180);
        p.ArcIn(colour, x + 6, y, 3, 180, 360);
    }
}

void draw_floods(Pen const& p) {
    waves(p, p.colour(), -3);
    waves(p, p.colour(), 4);
}

void draw_buoy(Pen const& p) {
    p.Strokes("bm-3,+2r6m-3,-8m-3,+8");      // cone
    p.Line(0, -6, 0, -8);                    // light mast
    waves(p, platform::LightCyan, 4);
}

void draw_sunny(Pen const& p) {
    p.Circle(0, 0, 4);
    for (int k = 0; k < 8; ++k) {
        double a = k * 45 * Deg;
        // Eight rays, 45 degrees apart, from radius 6 to 8. The rows are scaled by the aspect so
        // that the rays match the flattened disc, and the minus sign turns upward angles into
        // smaller rows. With an aspect of 0.75 the top ray runs from (0,-5) to (0,-6).
        int x0 = int(std::lround(6 * std::cos(a))), y0 = int(std::lround(-6 * p.aspect() * std::sin(a)));
        int x1 = int(std::lround(8 * std::cos(a))), y1 = int(std::lround(-8 * p.aspect() * std::sin(a)));
        p.Line(x0, y0, x1, y1);
    }
}

void draw_advisory(Pen const& p) {
    p.Line(-4, 6, -4, -7);
    // The pennant starts in column -3, beside the pole, and closes on itself through (6,-4) and
    // (-3,-1). It needs its own closed edge, because the red fill does not stop at the pole's
    // colour.
    p.StrokesIn(platform::LightRed, "bm-3,-7m+9,+3m-9,+3u6");
    p.FillIn(platform::LightRed, -1, -4, platform::LightRed);
}

void draw_gale(Pen const& p) {
    p.Line(-4, 6, -4, -8);
    p.StrokesIn(platform::LightRed, "bm-3,-8m+8,+2m-8,+2u4");
    p.FillIn(platform::LightRed, -1, -6, platform::LightRed);
    // The second pennant repeats the first one five rows lower, and so does its seed.
    p.StrokesIn(platform::LightRed, "bm-3,-3m+8,+2m-8,+2u4");
    p.FillIn(platform::LightRed, -1, -1, platform::LightRed);
}

void draw_snow(Pen const& p) {
    p.Glyph(PlusGlyph);
    p.Glyph(CrossGlyph);
}

void draw_sleet(Pen const& p) {
    for (auto [x, y] : {std::pair{-5, 4}, std::pair{3, 4}, std::pair{-1, -2}}) {
        p.Line(x, y, x + 4, y);
        p.Line(x + 4, y, x + 2, y - 3);
        p.Line(x + 2, y - 3, x, y);
    }
}

void draw_fog(Pen const& p) {
    // The two patterns are complements, so the dots of each line stand over the gaps of the next.
    p.Line(-8, -3, 8, -3, 0xAAAA);
    p.Line(-8, -1, 8, -1, 0x5555);
    p.Line(-8, 1, 8, 1, 0xAAAA);
    p.Line(-8, 3, 8, 3, 0x5555);
}

// Two arms spiralling out of the eye, one up to the right, one down to the left.
void draw_hurricane(Pen const& p) {
    // The seed is above the centre, which already holds the symbol's dot.
    p.FilledCircle(0, 0, 3, 0, -1);
    // The arc's centre at 6 with radius 9 puts its end at (-3,0), on the left edge of the eye. The
    // second arc mirrors this and ends at (3,0).
    p.Arc(6, 0, 9, 90, 180);
    p.Arc(-6, 0, 9, 270, 360);
}

void draw_rain(Pen const& p) {
    p.Line(-5, -4, -6, -1);
    p.Line(0, -5, -1, -2);
    p.Line(5, -4, 4, -1);
    p.Line(-3, 1, -4, 4);
    p.Line(3, 1, 2, 4);
    p.Dot(-7, 3);
    p.Dot(7, 2);
    p.Dot(0, 6);
    p.Dot(-1, 2);
}

// ---------------------------------------------------------------- the table

using GlyphFn = void (*)(Pen const&);
// Ties a symbol character to the function that draws it. Plain function pointers suffice because
// the lambdas in the table capture nothing.
struct Glyph {
    char symbol;
    GlyphFn draw;
};

// Searched from the top, and the first match is drawn. Letters A to J, digits, the area object and
// the two aircraft have no entry here, since DrawSymbol treats them separately.
constexpr Glyph Glyphs[] = {
    {'-', draw_house},
    {'y', draw_yagi},
    {'_', [](Pen const& p) { p.FilledCircle(0, 0, 6); }},
    {'W', [](Pen const& p) { p.FilledCircle(0, 0, 3); p.Circle(0, 0, 6); }},
    {'#', draw_star},
    {'>', draw_car},
    {'=', draw_rail},
    {'b', draw_bike},
    {'v', draw_van},
    {'f', draw_fire_truck},
    {'j', draw_jeep},
    {'a', draw_ambulance},
    {'k', draw_truck},
    {'P', draw_police},
    {'[', [](Pen const& p) { p.FilledBox(-4, -3, 4, 3); }},
    {']', [](Pen const& p) { p.Box(-5, -4, 5, 4); p.Glyph(CrossGlyph); }},
    {'&', [](Pen const& p) { p.Strokes(Diamond); p.Fill(0, 1); }},
    {'}', [](Pen const& p) { p.Strokes(Diamond); p.Glyph(PlusGlyph); }},
    {'x', [](Pen const& p) { p.Strokes(Diamond); }},
    {';', draw_tent},
    {'.', [](Pen const& p) { p.Glyph(CrossGlyph); }},
    {'/', [](Pen const& p) { p.FilledCircle(0, 0, 3); }},
    {'Z', [](Pen const& p) { p.FilledBox(-2, -2, 2, 2); p.Strokes("TA0"); }},
    {'O', draw_balloon},
    {'X', draw_helicopter},
    {'Y', draw_sailboat},
    {'s', draw_powerboat},
    {'o', [](Pen const& p) { p.Circle(0, 0, 5); }},
    {')', [](Pen const& p) { p.Arc(0, 2, 6, 0, 180); }},
    {'u', [](Pen const& p) { p.Arc(0, -2, 6, 180, 360); }},
    {'i', draw_island},
    {'!', [](Pen const& p) { for (int x : {-4, 0, 4}) p.Line(x, -5, x, 5); }},
    {',', [](Pen const& p) { p.Line(2, -6, 2, 4); p.Line(2, 4, -3, 4); }},
    {'+', [](Pen const& p) { p.Line(-6, 0, 6, 0); p.Line(0, -6, 0, 6); }},
    {'(', draw_cloudy},
    {'p', draw_partly_cloudy},
    {'T', draw_thunderstorm},
    {'t', draw_tornado},
    {':', draw_fire},
    {'S', draw_satellite},
    {'\\', draw_df},
    {'%', draw_cluster},
    {'z', [](Pen const& p) { p.Strokes("bm-6,-4r12m-12,+8r12"); }},
    {'w', draw_floods},
    {'$', draw_sunny},
    {'<', draw_advisory},
    {'g', draw_gale},
    {'*', draw_snow},
    {'e', draw_sleet},
    {'{', draw_fog},
    {'Q', [](Pen const& p) { p.Circle(0, 0, 6); }},
    {'r', draw_antenna},
    {'U', draw_bus},
    {'R', draw_rv},
    {'M', [](Pen const& p) { p.FilledCircle(0, 0, 5, 1, -1); p.StrokesIn(0, "bm-2,+2u4f2e2d4"); }},
    {'n', [](Pen const& p) { p.Strokes("bm+0,-3m+3,+5l6m+3,-5"); }},
    {'m', draw_milepost},
    {'d', draw_fire_dept},
    {'K', draw_school},
    {'h', draw_hospital},
    {'V', draw_vortac},
    {'c', [](Pen const& p) { p.Circle(0, 0, 4); }},
    {'q', draw_grid_square},
    {'?', draw_question},
    {'@', draw_hurricane},
    {'L', draw_lighthouse},
    {'N', draw_buoy},
    {'"', draw_rain},
};

// ---------------------------------------------------------------- area objects

void fill_triangle(platform::Screen& screen, Point a, Point b, Point c, uint8_t colour) {
    // Scan lines between the edges, so a thin or clipped triangle never leaks as a
    // flood fill could.
    if (a.y > b.y) std::swap(a, b);
    // Together the three swaps order the corners from top to bottom, a, b, c, on which the edge
    // choice in the loop depends.
    if (a.y > c.y) std::swap(a, c);
    if (b.y > c.y) std::swap(b, c);
    // Corners may lie very far off the screen, so the rows are cut to one beyond each edge;
    // otherwise the loop could run over millions of rows.
    int const y0 = std::max(a.y, -1), y1 = std::min(c.y, screen.Height());
    auto x_at = [](Point p, Point q, int y) {
        // A level edge has no slope to divide by; its first end is taken instead.
        if (q.y == p.y) return double(p.x);
        return p.x + double(q.x - p.x) * (y - p.y) / double(q.y - p.y);
    };
    for (int y = y0; y <= y1; ++y) {
        double xa = x_at(a, c, y);
        // The edge from a to c spans all rows, and the other side changes from a-b to b-c at the
        // middle corner. With a level top or bottom, row b.y takes b's own column, so that row is
        // drawn in full width.
        double xb = y < b.y ? x_at(a, b, y) : x_at(b, c, y);
        if (xa > xb) std::swap(xa, xb);
        // The left end is limited only from below and the right end only from above. A row wholly
        // off the screen then ends up with l greater than r and is skipped: columns -50 to -10
        // give l = -1 and r = -10.
        int l = int(std::lround(std::max(xa, -1.0))), r = int(std::lround(std::min(xb, double(screen.Width))));
        if (l <= r) screen.Line({l, y}, {r, y}, colour);
    }
}

// Draws the shape between the symbol's point and a second point in screen coordinates. The packed
// number holds the type in its last digit and the colour in the tens: 147 is type 7 in colour 14.
void draw_area(SymbolCanvas const& canvas, double x2d, double y2d, Point at, int packed, double width) {
    platform::Screen& screen = canvas.screen;
    // The remainder of a negative number is negative, so 10 is added to keep the type within 0 to
    // 9: -3 gives 7.
    int const type = ((packed % 10) + 10) % 10;
    uint8_t const colour = uint8_t((packed / 10) & 15);
    // Makes a coordinate fit an int: NaN becomes 0, and infinite or huge values stop at 1e8, which
    // leaves room for the sums and the doubling below.
    auto held = [](double v) { return int(std::clamp(std::nearbyint(std::isnan(v) ? 0 : v), -1e8, 1e8)); };
    Point const far{held(x2d), held(y2d)};
    // The second point's column reflected about the symbol's, on the symbol's own row: with at.x =
    // 100 and far.x = 80 the column is 120. It serves as the third corner of the triangles.
    Point const mirror{2 * at.x - far.x, at.y};
    // The radius is the horizontal distance alone; the second point's row plays no part in a
    // circle.
    double const radius = std::fabs(double(far.x) - at.x);

    switch (AreaShape(type)) {
    case AreaShape::Circle: screen.Circle(at, radius, colour); break;
    case AreaShape::FilledCircle:
        screen.Circle(at, radius, colour);
        screen.Paint({at.x + 1, at.y}, colour, colour);   // beside the dot, which is already in the colour
        break;
    case AreaShape::Line:
    case AreaShape::MirroredLine: screen.Line(far, at, colour); break;
    case AreaShape::Band:
    // Nothing is drawn for the band itself; its edges come from the width block after the switch.
    case AreaShape::MirroredBand: break;
    case AreaShape::Triangle:
        screen.Line(far, at, colour);
        screen.Line(far, mirror, colour);
        screen.Line(mirror, at, colour);
        break;
    case AreaShape::FilledTriangle:
        // The outline follows the fill, so that the edges are complete where the rounded scan
        // lines fall short of them.
        fill_triangle(screen, far, at, mirror, colour);
        screen.Line(far, at, colour);
        screen.Line(far, mirror, colour);
        screen.Line(mirror, at, colour);
        break;
    case AreaShape::Box: screen.Box(at, far, colour); break;
    case AreaShape::FilledBox: screen.FilledBox(at, far, colour); break;
    }

    // Tests the width, not the type, so any shape with a usable width gets the dashed edges. Zero,
    // NaN and infinite widths are skipped.
    if (width != 0 && std::isfinite(width)) {
        // The band's edges: dashed lines at the width on both sides, with the slope
        // taken in the screen's proportions.
        double const dx = double(far.x) - at.x, dy = double(far.y) - at.y;
        // A vertical line would divide by zero and gets a right angle directly. For a level line
        // the slope is 0, so the offset is 0 columns and the full width in rows, which puts one
        // edge above and one below.
        double const slope = dx == 0 ? (dy < 0 ? -Pi / 2 : Pi / 2) : std::atan(1.219048 * dy / dx);
        double const ox = width * std::sin(slope), oy = -width * std::cos(slope);
        for (int side : {1, -1}) {
            Point a{held(at.x + side * ox), held(at.y + side * oy)};
            Point b{held(far.x + side * ox), held(far.y + side * oy)};
            // The pattern has eight bits off and eight on, which gives long dashes.
            screen.Line(a, b, colour, 0x00FF);
        }
    }
}

void set_trace(SymbolCanvas const& canvas, std::string_view text) {
    if (canvas.trace) canvas.trace->procedure = text;
}

}  // namespace

// The course counts clockwise and the stroke angle counter-clockwise, hence the minus sign: 90
// gives "TA-90". Fractions go down to the next whole number, so 45.5 gives -46. A course below 0,
// above 360 or not finite draws the symbol unturned.
std::string RotationCommand(double course) {
    double a = std::isfinite(course) ? std::floor(-course) : 0;
    if (a > 0 || a < -360) a = 0;
    return "TA" + std::to_string(int(a));
}

// For the symbol 'l' the arguments change their meaning: course and speed are the second point's
// column and row, colour is the packed type and colour, and size is the band width. For other
// symbols the speed goes only into the trace, the size is unused, and the colour's low four bits
// count.
void DrawSymbol(SymbolCanvas const& canvas, char symbol, double course, double speed, Point at, int colour,
                double size) {
    platform::Screen& screen = canvas.screen;
    if (canvas.trace) {
        std::string& t = canvas.trace->procedure;
        t = "DrawSymbol=";
        t += symbol;
        t += "  CSE,SPD=";
        t += common::StrForm(course);
        t += common::StrForm(speed);
    }
    // Clears a rotation that earlier strokes may have left on the screen, before any branch draws.
    screen.Draw("TA0");
    uint8_t const ink = uint8_t(colour & 15);

    // Lettered circles and numbered boxes carry a bold black overlay glyph.
    bool const letter = symbol >= 'A' && symbol <= 'J' && !canvas.weather_dots;
    bool const digit = symbol >= '0' && symbol <= '9';
    if (letter || digit) {
        // Fill and outline are both the ink here, so the tint setting has no influence on lettered
        // circles and numbered boxes.
        Pen const pen(canvas, at, ink, ink);
        if (letter) pen.Circle(0, 0, 5);
        else pen.FilledBox(-4, -4, 5, 3);
        pen.Fill(0, -1);
        // The overlay index is counted from the first glyph of its group: 'C' is FirstLetterGlyph
        // + 2.
        int const glyph = letter ? FirstLetterGlyph + (symbol - 'A') : FirstDigitGlyph + (symbol - '0');
        // The glyph is drawn twice, one column to the right and then at the point itself, which
        // thickens its strokes.
        screen.MoveTo(pen.at(1, 0));
        screen.Draw(OverlayGlyphs[size_t(glyph)]);
        screen.MoveTo(at);
        screen.Draw(OverlayGlyphs[size_t(glyph)]);
        set_trace(canvas, "Finished Draw Symbol");
        return;
    }
    // With weather dots on, the letter branch above is closed, so the letters in the list arrive
    // here. A and C are not in the list, but as they have no table entry either, they also end as
    // a single dot.
    if (canvas.weather_dots && WeatherDotSymbols.find(symbol) != std::string_view::npos) {
        screen.PSet(at, ink);
        set_trace(canvas, "Finished Draw Symbol");
        return;
    }

    if (symbol == 'l') {
        // The colour of an area object sits in the tens of the packed number, so the ink computed
        // above does not apply.
        screen.PSet(at, uint8_t((colour / 10) & 15));
        draw_area(canvas, course, speed, at, colour, size);
        set_trace(canvas, "Finished Draw Symbol");
        return;
    }

    // The dot is set before the symbol's parts, which is why many fill seeds lie beside the
    // centre. For a symbol without a table entry it is all that appears.
    screen.PSet(at, ink);
    // The dark trail keeps its colour under the Tint colours too.
    uint8_t const outline = canvas.tint && ink != platform::Blue ? TintOutline : ink;
    Pen const pen(canvas, at, ink, outline);
    if (symbol == '\'' || symbol == '^') {
        // These two are the symbols that turn with the course; the table functions receive no
        // course at all.
        draw_rotated(pen, RotationCommand(course), symbol == '\'' ? AircraftOutline : JetOutline);
    } else {
        for (auto const& g : Glyphs)
            if (g.symbol == symbol) {
                g.draw(pen);
                break;
            }
    }
    set_trace(canvas, "Finished Draw Symbol");
}

// Course and speed are passed as 0, so an aircraft on a label points straight up. The
// table_or_size value arrives as the size, which matters for area objects alone, and those are
// handled separately here.
void DrawLabelSymbol(SymbolCanvas const& canvas, char symbol, int table_or_size, Point at) {
    uint8_t const text_colour = canvas.tint ? platform::DarkGrey : platform::White;
    // An area object needs a second point, which a label does not carry.
    if (symbol == 'l') canvas.screen.PSet(at, text_colour);
    else DrawSymbol(canvas, symbol, 0, 0, at, text_colour, table_or_size);
}

}  // namespace station::symbols
