#include "station/map/draw.h"

#include <algorithm>
#include <cmath>

#include "common/clip.h"
#include "common/fixed_record.h"
#include "common/numbers.h"

namespace station::map {

namespace {

constexpr float DegPerRad = 57.296f;
constexpr float KmPerMile = 1.609f;
constexpr float FilledBorderLimit = 4096;   // larger maps are never filled (they would cover all)

std::string fit(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

int round_int(float v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1e9f, 1e9f))); }

// Lines keep their direction when far-off ends are brought in: the part of the line
// inside a generous window around the screen is what gets rounded and drawn.
constexpr double Window = 1e6;

bool inside_window(ScreenPoint p) { return std::fabs(p.x) <= Window && std::fabs(p.y) <= Window; }

bool clip_to_window(double& x0, double& y0, double& x1, double& y1) {
    double t0 = 0, t1 = 1;
    if (!common::ClipSegment(x0, y0, x1, y1, {-Window, Window, -Window, Window}, t0, t1)) return false;
    double const dx = x1 - x0, dy = y1 - y0;
    double const ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

// A map line from a to b; a_pixel and b_pixel are their ToPixel values, which the
// caller has at hand (each point ends one line and starts the next).
void segment(platform::Screen& screen, ScreenPoint a, platform::Point a_pixel, ScreenPoint b,
             platform::Point b_pixel, uint8_t colour, uint16_t pattern) {
    if (inside_window(a) && inside_window(b)) {
        screen.Line(a_pixel, b_pixel, colour, pattern);
        return;
    }
    if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y)) return;
    double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    if (!clip_to_window(x0, y0, x1, y1)) return;
    screen.Line({int(std::nearbyint(x0)), int(std::nearbyint(y0))}, {int(std::nearbyint(x1)), int(std::nearbyint(y1))},
                colour, pattern);
}

bool is_road(int c) { return c == platform::Red || c == platform::LightGrey || c == platform::LightRed; }

}  // namespace

// ---------------------------------------------------------------- feature switches

FeatureRedraw ToggleFeature(FeatureSwitches& f, char key) {
    switch (key) {
    case 0:
        return FeatureRedraw::Nothing;
    case 'A':
        f.all = !f.all;
        if (f.all) {
            f.water = f.roads = f.borders = f.calls = f.labels = f.headings = true;
            f.dim = false;
        } else {
            f.water = f.roads = f.labels = false;
        }
        return FeatureRedraw::Map;
    case 'B': f.borders = !f.borders; return FeatureRedraw::Map;
    case 'C': f.calls = !f.calls; return f.calls ? FeatureRedraw::Stations : FeatureRedraw::Map;
    case 'D': f.dim = !f.dim; return FeatureRedraw::Map;
    case 'H': f.headings = !f.headings; return f.headings ? FeatureRedraw::Stations : FeatureRedraw::Map;
    case 'L': f.labels = !f.labels; return f.labels ? FeatureRedraw::Labels : FeatureRedraw::Map;
    case 'R': f.roads = !f.roads; return FeatureRedraw::Map;
    case 'W': f.water = !f.water; return FeatureRedraw::Map;
    case 'T': f.tint = !f.tint; return FeatureRedraw::Map;
    default:
        return FeatureRedraw::Map;
    }
}

std::string FeaturesOff(FeatureSwitches const& f) {
    struct Letter { bool on; char letter; };
    Letter const letters[] = {{f.all, 'A'}, {f.borders, 'B'}, {f.calls, 'C'}, {f.headings, 'H'},
                              {f.labels, 'L'}, {f.roads, 'R'}, {f.water, 'W'}};
    std::string off;
    for (Letter l : letters)
        if (!l.on) {
            off += l.letter;
            off += ' ';
        }
    return off;
}

FeatureStyle StyleOf(int c, FeatureSwitches const& f, bool border_display) {
    if (c < 0 || c > 15) c = platform::White;
    FeatureStyle style;
    style.drawn = !((is_road(c) && !f.roads) || (c == platform::Cyan && !f.water) || (c == platform::Brown && !f.borders));
    if (c > 8 && c != platform::LightRed && (f.dim || border_display)) c -= 8;
    style.colour = static_cast<uint8_t>(c);
    style.pattern = c == platform::DarkGrey ? RailPattern : 0xFFFF;
    return style;
}

int BorderColour(float range) {
    if (!std::isfinite(range)) return platform::LightBlue;
    int c = range > 0 ? static_cast<int>(std::floor(std::log2(range) + 0.00001f)) + 9 : 9;
    if (c < 9) c = 9;
    if (c > 15) c -= 7;
    return std::clamp(c, 0, 15);         // the wrap covers ranges to 2^13; larger ones stay in the palette
}

std::string AltitudeText(double feet) {
    if (!(feet < 999999) || !std::isfinite(feet)) return {};
    long long const n = std::llround(feet);
    std::string digits = std::to_string(std::llabs(n));
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    if (n < 0) grouped.insert(grouped.begin(), '-');
    if (grouped.size() < 7) grouped.insert(0, 7 - grouped.size(), ' ');
    return grouped;
}

// ---------------------------------------------------------------- the map picture

MapDrawing::MapDrawing(platform::Screen& screen, Settings const& settings, RunState& run, View& view,
                       Projection& projection, DrawState& state)
    : m_screen(screen), m_settings(settings), m_run(run), m_view(view), m_projection(projection), m_state(state) {}

int MapDrawing::StatusRowNumber() const { return m_screen.TextRows(); }

uint8_t MapDrawing::ink() const {
    bool const tinted = m_state.features.tint && m_screen.Mode() != platform::ScreenMode::Mono200;
    return tinted ? platform::DarkGrey : platform::White;
}

uint8_t MapDrawing::paper() const {
    bool const tinted = m_state.features.tint && m_screen.Mode() != platform::ScreenMode::Mono200;
    return tinted ? platform::White : platform::Black;
}

void MapDrawing::text(int row, int col, std::string_view s) { m_screen.Print(row, col, s, ink(), paper()); }

void MapDrawing::box_cells(int first_row, int last_row, int first_col, int last_col, uint8_t colour) {
    m_screen.BoxCells(first_row, last_row, first_col, last_col, colour);
}

void MapDrawing::Redraw(MapSource const& source) {
    m_state.lines_cut = false;
    PltLines(source);
    if (m_view.perspective) {
        AltitudeScale();
    } else {
        BordersAndLabels(source);
    }
    m_view.cursor = m_view.Centre();
    if (hooks.plot_cursor) hooks.plot_cursor();
    if (hooks.df_plot) hooks.df_plot();
    bool const stations_left_out = key_waiting();
    if (!stations_left_out && hooks.draw_stations) hooks.draw_stations();
    if (hooks.show_hooked) hooks.show_hooked();
    if (hooks.first_run_hint && hooks.first_run_hint()) FirstRunHint(source);
    if (hooks.filter_notice) hooks.filter_notice();
    if (m_view.perspective) AltitudeScale();
    m_state.kept = m_run.page_switching && !m_state.lines_cut && !stations_left_out;
}

void MapDrawing::BordersAndLabels(MapSource const& source) {
    if (m_state.hierarchy)
        for (auto const& e : source.entries) MapBrdrs(e.lon_deg, e.lat_deg, e.range_miles, e.name.Trimmed(), true);
    for (auto const& e : source.entries) MapBrdrs(e.lon_deg, e.lat_deg, e.range_miles, e.name.Trimmed(), false);
    if (m_state.border_display) {
        BorderStatusLines(source.list_name);
    } else if (source.map) {
        PlotLabels(*source.map);
    }
}

void MapDrawing::PltLines(MapSource const& source) {
    if (m_run.page_switching) m_screen.SetPages(1, 1);
    if (m_state.line_mode == LineMode::Normal) {
        m_screen.Clear(paper());
        // Every text over the map then stands in the tinted pair too: read-out, status
        // and packet rows.
        m_screen.SetScreenColours(ink(), paper());
        m_view.cursor_drawn.reset();
    }
    m_projection.Update(m_view);
    ShowDrawingName(source.name);
    if (source.map) {
        formats::SlotMap const& map = *source.map;
        auto transform = MapPointTransform(m_projection, map);
        if (!transform) {
            // " MAP SCALE NOT USABLE: SALEM.MAP ", the row boxed in light red.
            int const row = StatusRowNumber() - 1;
            std::string const note = " MAP " +
                                     std::string(formats::PlacementFault(map.origin_lat_deg, map.origin_lon_deg,
                                                                         map.scale_ppd)) +
                                     ": " + std::string(source.name) + " ";
            text(row, 1, fit(note, platform::Screen::Columns));
            box_cells(row, row, 1, 80, platform::LightRed);
        } else if (m_state.features.all && m_state.line_mode != LineMode::NoLines &&
                   320 / map.scale_ppd <= m_projection.Range()) {
            draw_lines(map, *transform);
        }
    }
    m_state.line_mode = LineMode::Normal;
    if (source.use_count) ++*source.use_count;
    StatusRow(source);
}

// Each feature starts with a separator carrying its colour; its first point is
// plotted even when the feature is hidden, as the graphics position is set there.
void MapDrawing::draw_lines(formats::SlotMap const& map, MapTransform const& transform) {
    FeatureStyle style;
    style.drawn = false;                 // points before any separator belong to no feature
    bool first = false;
    ScreenPoint last;
    platform::Point last_pixel{};
    int const count = std::clamp(map.point_count, 0, formats::SlotPoints);
    bool const perspective = m_projection.Perspective();
    for (int i = 1; i <= count; ++i) {
        formats::MapPoint const p = map.points[i];
        if (p.x == 0) {
            style = StyleOf(p.y, m_state.features, m_state.border_display);
            first = true;
            if (key_waiting()) {
                m_state.lines_cut = true;
                return;
            }
            continue;
        }
        ScreenPoint s = transform.At(p);
        if (perspective) s = m_projection.Persp(s);
        platform::Point const pixel = ToPixel(s);
        if (first) {
            if (inside_window(s)) m_screen.PSet(pixel, style.colour);
            first = false;
        } else if (style.drawn) {
            segment(m_screen, last, last_pixel, s, pixel, style.colour, style.pattern);
        }
        last = s;
        last_pixel = pixel;
    }
}

void MapDrawing::PlotLabels(formats::SlotMap const& map) {
    if (!m_state.features.labels) return;
    float const r = m_projection.Range();
    float const detail = m_state.detail_range_miles > 0 ? m_state.detail_range_miles : r;
    float const horizon = HorizonCut * m_projection.Vf();
    int const count = std::clamp(map.label_count, 0, formats::SlotLabels);
    for (int k = 1; k <= count; ++k) {
        formats::SlotLabel const& label = map.labels[k];
        ScreenPoint s{m_projection.Xval(label.lon_deg), m_projection.Yval(label.lat_deg)};
        if (m_projection.Perspective()) {
            s = m_projection.Persp(s);
            if (s.y < horizon) continue;
        }
        if (label.range_miles * (r / detail) < r) continue;
        MapText(s, label.name.Trimmed(), 0);
    }
}

void MapDrawing::MapBrdrs(float lon_deg, float lat_deg, float range, std::string_view name, bool first_pass) {
    float const r = m_projection.Range();
    float const vf = m_projection.Vf();
    ScreenPoint const at{m_projection.Xval(lon_deg), m_projection.Yval(lat_deg)};
    if (r / 2 < range && range < 2 * r) {
        uint8_t const colour = range >= r ? platform::Yellow : platform::White;
        ScreenPoint const mark = m_projection.Perspective() ? m_projection.Persp(at) : at;
        platform::Point const c = ToPixel(mark);
        if (inside_window(mark)) {
            m_screen.Line({c.x - 3, c.y}, {c.x + 3, c.y}, colour);
            m_screen.Line({c.x, c.y - 3}, {c.x, c.y + 3}, colour);
        }
    }
    if (!m_state.border_display) return;

    float const detail = std::min(std::max(m_state.detail_range_miles, BorderLeastDetail), r);
    float const hy = range * m_projection.PpdY() * vf / 60;
    float const hx = hy / (vf * 400) * 640 * std::cos(m_projection.Centre().lat_deg / DegPerRad);
    int const c = BorderColour(range);
    if (range > detail) {
        platform::Point const a = ToPixel({at.x - hx, at.y - hy}), b = ToPixel({at.x + hx, at.y + hy});
        if (first_pass && range < FilledBorderLimit) {
            m_screen.FilledBox(a, b, static_cast<uint8_t>(c));
        } else {
            m_screen.Box(a, b, static_cast<uint8_t>(range > 2 * detail ? 0 : c));
        }
    }
    if (range > r / 4) MapText({at.x + hx, at.y + hy}, name, 1);
}

void MapDrawing::MapText(ScreenPoint at, std::string_view s, int row_offset) {
    if (!s.empty() && s[0] == '$') {
        char const symbol = s.size() > 1 ? s[1] : ' ';
        int table = 0;
        if (s.size() > 2) {
            char const d = s[2];
            table = d >= '0' && d <= '9' ? d - '0' : static_cast<unsigned char>(d) - 55;
        }
        if (hooks.draw_symbol && inside_window(at)) hooks.draw_symbol(symbol, table, ToPixel(at));
        s = s.size() > 3 ? s.substr(3) : std::string_view{};
    }
    float const h = static_cast<float>(m_screen.CellHeight());
    float const len = static_cast<float>(s.size());
    if (!(2 * h < at.y && at.y < h * static_cast<float>(StatusRowNumber() - 1))) return;
    if (!(8 * len + 8 < at.x && at.x < 632)) return;
    text(round_int(at.y / h) - row_offset, round_int(at.x / 8 - len), s);
}

void MapDrawing::AltitudeScale() {
    float const vf = m_projection.Vf();
    m_screen.FilledBox({584, round_int(14 * vf)}, {640, round_int(340 * vf)}, platform::DarkGrey);
    text(21, 74, "   000");
    text(3, 74, "ALT(ft)");
    text(23, 75, "F4-UP");
    text(24, 75, "F3-DN");
    float const h = static_cast<float>(m_screen.CellHeight());
    for (int i = 0; i <= 4; ++i) {
        std::string value = AltitudeText(double(i) * m_state.detail_range_miles * 1000);
        if (!value.empty()) text(round_int(294 / h - float(i) * 56 / h), 74, value);
    }
}

void MapDrawing::StatusRow(MapSource const& source) {
    int const row = StatusRowNumber();
    int const h = m_screen.CellHeight();
    float const vf = m_projection.Vf();
    bool const metric = IsOn(m_settings.kilometres);
    float const range = m_projection.Range();
    std::string const value = common::PrintForm(metric ? range * KmPerMile : range).substr(0, 5);
    text(row, 16, "|<--" + value + (metric ? " Kilometers -->" : " Statute Mi -->"));
    text(row, 40, "|");
    m_screen.Box({120, round_int(348 * vf)}, {320, round_int(349 * vf)}, platform::Yellow);
    FeaturesOffNotice();
    int const track = hooks.track_percent ? std::clamp(hooks.track_percent(), 0, 100) : 0;
    text(row, 54, "Track Memory is" + common::PrintForm(track) + "% full.");
    m_screen.Box({416, (row - 1) * h}, {639, row * h - 1}, platform::Red);
    if (source.locked) LockBox(platform::White);
}

void MapDrawing::FeaturesOffNotice() {
    std::string const off = FeaturesOff(m_state.features);
    if (off.empty() || m_run.text_screen) return;
    text(1, 17, fit(" Features OFF = " + off, 34));
    box_cells(1, 1, 17, 50, platform::Yellow);
}

void MapDrawing::BorderStatusLines(std::string_view list_name) {
    int const row = StatusRowNumber();
    float const detail = std::min(std::max(m_state.detail_range_miles, BorderLeastDetail), m_projection.Range());
    std::string_view const extension = list_name.size() > 8 ? list_name.substr(8) : std::string_view{};
    text(row - 1, 1,
         fit(" Showing BORDERS of all MAPS in  MAPLIST." + std::string(extension) + "  file with ranges of about" +
                 common::PrintForm(std::floor(detail)) + "mi.",
             platform::Screen::Columns));
    text(row, 1,
         fit(" Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.",
             platform::Screen::Columns));
    box_cells(row - 1, row, 1, 80, platform::Yellow);
}

void MapDrawing::FirstRunHint(MapSource const& source) {
    int const bottom = StatusRowNumber();
    text(3, 52, "Move cursor to your QTH with");
    text(4, 52, "(shft)arrows, NumLok off and");
    text(5, 52, "(ctrl) PgDn.  Then press I M");
    box_cells(3, 5, 52, 79, platform::LightGreen);
    text(bottom - 6, 65, "Use F1 for HELP");
    box_cells(bottom - 6, bottom - 6, 65, 79, platform::White);
    if (source.list_is_default) {
        text(bottom - 5, 63, fit("Using " + std::string(source.list_name), 17));
        text(bottom - 4, 63, "use M C to change");
        box_cells(bottom - 5, bottom - 4, 63, 79, platform::Yellow);
    }
}

void MapDrawing::LockBox(uint8_t colour) {
    int const top_of_status = (StatusRowNumber() - 1) * m_screen.CellHeight();
    m_screen.Box({1, 1}, {platform::Screen::Width - 1, top_of_status - 1}, colour);
}

void MapDrawing::ShowDrawingName(std::string_view name) { text(1, 54, std::string(DrawingText) + std::string(name)); }

void MapDrawing::StatusNote(std::string_view note, uint8_t colour) {
    int const row = StatusRowNumber();
    text(row, 1, fit(note, platform::Screen::Columns));
    box_cells(row, row, 1, 80, colour);
}

bool MapDrawing::ShowKept() {
    if (!m_run.page_switching || !m_state.kept) return false;
    m_screen.SetPages(1, 1);
    m_run.screen_name = "MAP";
    return true;
}

}  // namespace station::map
