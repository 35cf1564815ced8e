/*
 * Turns the map model and the editor's position into pixels and status text. Redraw runs the whole
 * sequence, while the smaller calls can refresh one part after an edit or a cursor move.
 * ScreenMarks is carried from call to call and remembers where the marker and the sprite were put,
 * so that they can be taken off again at that same place. MakeSprite has to fill the sprite before
 * CursorReadout can show it. Features and the marker are left out while ScaleUsable says no.
 */
#include "editor/drawing.h"

#include <cmath>
#include <cstdio>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "editor/editing.h"
#include "editor/view.h"

namespace editor {

namespace {

using platform::Point;

constexpr std::string_view BottomLine = "Use +/- to move MAPpoint.  N/P for Next/Previous Feature.  H for HELP!.";
constexpr int MarkerRadius = 10;
constexpr double DegToRad = 3.14159265358979 / 180;

// "44 56.40": whole degrees, then minutes with two decimals. The degrees stay a
// double: a damaged map's header may put the centre far beyond what an int holds.
std::string degrees_minutes(float value) {
    double const a = std::fabs(static_cast<double>(value));
    double degrees = std::floor(a);
    double minutes = (a - degrees) * 60;
    // The format rounds to two decimals, so anything from 59.995 up would print as 60.00. It
    // carries into the degrees instead: 44.99995 gives 59.997 minutes and reads "45 00.00".
    if (minutes >= 59.995) {
        minutes = 0;
        ++degrees;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%.0f %05.2f", value < 0 ? "-" : "", degrees, minutes);
    return buf;
}

// Pads with blanks and also cuts, so a shorter text wipes out the longer one printed before it and
// nothing runs into the next field.
std::string fit(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

void circle(platform::Screen& screen, ScreenXY at, double radius, uint8_t colour) {
    screen.Circle(Pixel(at), radius, colour);
}

}  // namespace

void MakeSprite(platform::Screen&, ScreenMarks& marks) {
    // The glyph is drawn on a screen of its own, so the visible one stays untouched. Its centre
    // (4, 3) is the offset CursorReadout subtracts, which puts the middle of the block on the
    // cursor.
    platform::Screen glyph;
    glyph.Circle({4, 3}, 3, platform::Yellow);
    marks.sprite = glyph.GetBlock({0, 0}, {8, 6});
}

Style FeatureStyle(int colour, ScreenMode mode) {
    Style s{static_cast<uint8_t>(colour), 0xFFFF};
    // The narrowing to eight bits above can't do harm here, because a colour outside 1..15 is
    // replaced as a whole.
    if (colour < 1 || colour > 15) s = {platform::White, DotPattern};
    else if (colour == 8) s.pattern = DashPattern;
    // Show mode uses the darker half of the palette: 12 becomes 4, while 8 and below stay as they
    // are.
    if (mode == ScreenMode::Show && s.colour > 8) s.colour = static_cast<uint8_t>(s.colour - 8);
    return s;
}

// ---------------------------------------------------------------- the map

void DrawFeatures(Editor const& e, platform::Screen& screen, int from, std::optional<Highlight> highlight) {
    if (!ScaleUsable(e)) return;
    int const n = e.N();
    // The separator holds the colour in its y, so it is looked up even when drawing starts in the
    // middle of a feature.
    int sep = SeparatorBefore(e, from);
    int start = std::max(from, 1);
    auto style_of = [&](int separator) {
        if (highlight && highlight->separator == separator) return highlight->style;
        return FeatureStyle(e.At(separator).y, e.mode);
    };
    Style style = style_of(sep);
    bool first = start == sep + 1;
    std::optional<ScreenXY> previous;
    if (!e.IsSeparator(start) && start > sep + 1) previous = MapToScreen(e, e.At(start - 1));
    // Entry N only closes the list and is never drawn, but it still marks the point before it as a
    // feature's last.
    for (int i = start; i < n; ++i) {
        formats::MapPoint const p = e.At(i);
        if (p.x == 0) {
            sep = i;
            style = style_of(i);
            first = true;
            // Forgetting the previous point keeps a line from joining the end of one feature to
            // the start of the next.
            previous.reset();
            continue;
        }
        ScreenXY const s = MapToScreen(e, p);
        if (first) {
            screen.PSet(Pixel(s), style.colour);
            circle(screen, s, 2, platform::LightBlue);
            first = false;
        } else if (previous) {
            screen.Line(Pixel(*previous), Pixel(s), style.colour, style.pattern);
        }
        // A feature's last point gets a green ring and its first a blue one; a feature of a single
        // point gets both.
        if (i + 1 <= n && e.IsSeparator(i + 1)) circle(screen, s, 3, platform::LightGreen);
        previous = s;
    }
}

void DrawLabels(Editor const& e, platform::Screen& screen) {
    if (!e.labels_on) return;
    for (int k = 1; k <= e.map.label_count; ++k) {
        formats::EditorLabel const& l = e.map.labels[static_cast<size_t>(k)];
        // Unless all labels are wanted, a label shows only while the display range is no wider
        // than the label's own range, so zooming out thins them.
        if (!e.all_labels && !(l.range_miles >= e.range)) continue;
        ScreenXY const s = GeoToScreen(e, l.lat_deg, l.lon_deg);
        circle(screen, s, 1, platform::Yellow);
        double const len = static_cast<double>(l.name.size());
        // The name ends to the left of its dot and is left out where it would not fit; the dot is
        // drawn regardless. With 8-pixel columns, a dot at x = 200 and a name of 5 letters give
        // column 25 - 5 = 20.
        if (s.x > len * 8 + 8 && s.x < 632 && s.y > 8 && s.y < 344) {
            int const row = static_cast<int>(std::lround(s.y / 8));
            int const col = static_cast<int>(s.x / 8) - static_cast<int>(l.name.size());
            screen.Print(row, std::max(col, 1), l.name, platform::White);
        }
    }
}

void DrawFrame(Editor const& e, platform::Screen& screen) {
    if (ScaleUsable(e)) {
        Point const a = Pixel(MapToScreen(e, {0, 0}));
        Point const b = Pixel(MapToScreen(e, {ExtentX, ExtentY}));
        screen.Box(a, b, platform::Yellow);
        circle(screen, MapToScreen(e, {0, 0}), 12, platform::Yellow);
    }
    Point const c = Pixel(GeoToScreen(e, e.CentreLat(), e.CentreLon()));
    screen.Line({c.x - 27, c.y}, {c.x + 27, c.y}, platform::White);
    screen.Line({c.x, c.y - 20}, {c.x, c.y + 20}, platform::White);
    screen.Circle(c, 10, platform::White);
    // The header's range around the centre, as the map list will show the map.
    double const hh = e.MapRange() * e.screen_ppd / 60;
    double const hw = hh / 400 * 640 * std::cos(e.view_lat * DegToRad);
    ScreenXY const m = GeoToScreen(e, e.CentreLat(), e.CentreLon());
    screen.Box(Pixel({m.x - hw, m.y - hh}), Pixel({m.x + hw, m.y + hh}), platform::White);
}

void DrawStatus(Editor const& e, platform::Screen& screen) {
    screen.Print(1, StatusCol, fit("PTS" + common::PrintForm(e.N()), 10));
    screen.Print(2, StatusCol, fit("LBLS " + std::to_string(e.map.label_count), 10));
    screen.Print(3, StatusCol, fit("PPD" + common::PrintForm(e.Ppd()), 10));
    screen.Print(4, StatusCol, fit("Rng" + common::StrForm(e.MapRange()).substr(0, 5), 10));
    std::string name = e.file_name;
    name += e.save_form == formats::Form::Compressed ? "  (COMPRESSED)" : "  (ASCII)";
    screen.Print(2, 30, fit(name, 40));
    // Both texts are 14 characters long, so either one fully covers the other.
    screen.Print(3, 30, e.redraw_after_edit ? "REDRAW ENABLED" : "NO ReDraw...  ");
    screen.Print(4, 1, fit("Loaded " + e.load_time, 20));
    screen.Print(BottomRow, 1, BottomLine);
}

std::string StatusField(std::string_view label, double value) {
    constexpr size_t Width = platform::Screen::Columns - StatusCol + 1;
    std::string number = common::StrForm(value);
    // Leading blanks would count as digits in the width sums below.
    number.erase(0, number.find_first_not_of(' '));
    std::string text(common::TrimRight(label));
    // Decimals give way before the label does; whole digits never.
    size_t const beside = Width > text.size() + 1 ? Width - text.size() - 1 : 0;
    size_t const point = number.find('.');
    if (number.size() > beside && point != std::string::npos && point <= beside) {
        number.resize(beside);
        if (number.back() == '.') number.pop_back();
    }
    size_t const room = Width > number.size() ? Width - number.size() : 0;
    // Only whole digits are left to make room for, so the label is cut: "ABCDEFG" with 12345 has 5
    // columns of room and becomes "ABCD 12345".
    if (text.size() + 1 > room) text.resize(room > 0 ? room - 1 : 0);
    text.resize(room, ' ');
    text += number;
    text.resize(Width, ' ');
    return text;
}

void Redraw(Editor& e, platform::Screen& screen, ScreenMarks& marks) {
    if (e.redraw_lock) return;
    // The range is settled first, because everything drawn below is placed by the scale.
    AdjustRange(e);
    screen.Clear();
    // Clearing has already removed both marks. With the flags left set, MarkCurrent would paint a
    // black circle and CursorReadout would put the old sprite on the screen instead of taking it
    // off.
    marks.sprite_shown = marks.marker_shown = false;
    screen.Print(1, 30, "Redrawing Map");
    DrawFrame(e, screen);
    // Drawn ahead of the features, so that their lines lie over the marker circle.
    MarkCurrent(e, screen, marks);
    DrawFeatures(e, screen, 1);
    if (!ScaleUsable(e)) screen.Print(5, 30, " MAP SCALE NOT USABLE ", platform::LightRed);
    DrawLabels(e, screen);
    screen.Print(1, 30, "             ");
    DrawStatus(e, screen);
    ShowPointText(e, screen);
    // Last, so that the sprite is combined with the finished picture; drawing over its pixels
    // afterwards would leave traces when it is removed.
    CursorReadout(e, screen, marks);
}

// ---------------------------------------------------------------- points and cursor

void ShowPointText(Editor const& e, platform::Screen& screen) {
    std::string feature = "Fture#" + common::PrintForm(e.feature);
    feature += std::string(FeatureName(e, e.feature).substr(0, 12));
    screen.Print(PromptRow, 1, fit(feature, platform::Screen::Columns));   // and what a prompt left there
    // In a map without points the current index can lie past the list; an empty point is shown
    // then instead of reading that entry.
    formats::MapPoint const p = e.current >= 1 && e.current <= e.N() ? e.At(e.current) : formats::MapPoint{};
    std::string point = "MapPt#" + common::PrintForm(e.current);
    // From 1000 on the index has a fourth digit, and dropping the "s" keeps the values in the same
    // columns.
    point += e.current > 999 ? "val:" : "vals:";
    point += common::PrintForm(p.x);
    point += common::PrintForm(p.y);
    screen.Print(PointRow, 1, fit(point, 40));
}

void MarkCurrent(Editor const& e, platform::Screen& screen, ScreenMarks& marks) {
    // The old circle is removed at its remembered position, not at the current point's, since the
    // point or the view may have changed since.
    if (marks.marker_shown) screen.Circle(marks.marker_at, MarkerRadius, platform::Black);
    marks.marker_shown = false;
    if (e.current < 2 || e.current >= e.N() || e.IsSeparator(e.current) || !ScaleUsable(e)) return;
    marks.marker_at = Pixel(MapToScreen(e, e.At(e.current)));
    screen.Circle(marks.marker_at, MarkerRadius, e.move_click ? platform::LightRed : platform::White);
    marks.marker_shown = true;
}

bool CurrentNeedsRecentre(Editor const& e) {
    if (e.current < 2 || e.current >= e.N() || e.IsSeparator(e.current) || !ScaleUsable(e)) return false;
    if (e.auto_centre) return true;
    ScreenXY const s = MapToScreen(e, e.At(e.current));
    // Written as a negated inside test, so a position that is not a number also counts as outside.
    return !(s.x >= 40 && s.x <= 600 && s.y >= 40 && s.y <= 300);
}

// The two branches meet at 2 miles, where 6 / 2 = 3; at half a mile the radius is 12.
double TrackDotRadius(float range_miles) { return range_miles < 2 ? 6 / range_miles : 3; }

void CursorReadout(Editor const& e, platform::Screen& screen, ScreenMarks& marks) {
    // Exclusive-or with the same block at the same place a second time restores the pixels
    // beneath, which is why sprite_at must stay unchanged while the sprite is shown.
    if (marks.sprite_shown) screen.PutXor(marks.sprite_at, marks.sprite);
    marks.sprite_shown = false;
    Point const c = Pixel(GeoToScreen(e, e.cursor_lat, e.cursor_lon));
    // Keeps the whole 9 by 7 block on the map area: at x = 635 its right edge is 639, at y = 3 its
    // top is row 0.
    if (c.x > 4 && c.x <= 635 && c.y >= 3 && c.y <= 343) {
        marks.sprite_at = {c.x - 4, c.y - 3};
        screen.PutXor(marks.sprite_at, marks.sprite);
        marks.sprite_shown = true;
    }
    screen.Print(1, 1, fit("RNG" + common::PrintForm(e.range) + " Miles", 14));
    screen.Print(2, 1, fit("LAT " + degrees_minutes(e.cursor_lat), 14));
    screen.Print(3, 1, fit("LON " + degrees_minutes(e.cursor_lon), 14));
    screen.Print(1, 15, "Decimal   ");
    screen.Print(2, 15, fit(common::NumberText(e.cursor_lat).substr(0, 8), 10));
    screen.Print(3, 15, fit(common::NumberText(e.cursor_lon).substr(0, 8), 10));
    formats::MapPoint const m = CursorToMap(e);
    screen.Print(PointRow, 45, fit("Cursor coordnts:" + common::PrintForm(m.x) + common::PrintForm(m.y), 36));
}

}  // namespace editor
