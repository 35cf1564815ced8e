#include "platform/screen.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>

namespace platform {

const std::array<Rgb, 16> Palette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

namespace {

constexpr int CellWidth = 8;
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;
// Far beyond any screen, small enough that sums of coordinates and moves stay exact in
// 64 bits and that doubles keep whole pixels.
constexpr int64_t CoordLimit = int64_t(1) << 30;
constexpr double MaxRadius = 1e9;

// For each glyph row's bits, the cell's 8 pixels as a byte mask (0xFF where the bit is
// set, leftmost pixel first in memory): a text cell row is then two ANDs and one store.
struct GlyphMasks {
    uint64_t mask[256];
    GlyphMasks() {
        for (int bits = 0; bits < 256; ++bits) {
            uint8_t bytes[CellWidth];
            for (int k = 0; k < CellWidth; ++k) bytes[k] = (bits & (0x80 >> k)) ? 0xFF : 0x00;
            std::memcpy(&mask[bits], bytes, sizeof bytes);
        }
    }
};
GlyphMasks const Glyphs;

// A line's step across its shorter axis at step i along the longer one (the
// Bresenham points, see Segment): the quotient and remainder of
// (2 i nb + na) / (2 na), for 0 <= nb <= na, 0 < na and 0 <= i <= na. Lines of screen
// size need no wide arithmetic.
constexpr int64_t NarrowReach = int64_t(1) << 30;
struct MinorStep {
    int64_t q, r;
};
MinorStep minor_step(int64_t i, int64_t na, int64_t nb) {
    if (na < NarrowReach) {
        int64_t const n = 2 * i * nb + na;
        return {n / (2 * na), n % (2 * na)};
    }
    __int128 const n = __int128(2) * i * nb + na;
    return {int64_t(n / (2 * na)), int64_t(n % (2 * na))};
}
// The first step whose step across is at least q, for 1 <= q <= nb: the least i with
// 2 i nb >= (2 q - 1) na.
int64_t first_step_reaching(int64_t q, int64_t na, int64_t nb) {
    if (na < NarrowReach) {
        int64_t const n = (2 * q - 1) * na, d = 2 * nb;
        return n / d + (n % d != 0);
    }
    __int128 const n = __int128(2 * q - 1) * na, d = 2 * nb;
    return int64_t(n / d + (n % d != 0));
}
// The last step whose step across is at most q, for 0 <= q < nb: the greatest i with
// 2 i nb < (2 q + 1) na.
int64_t last_step_within(int64_t q, int64_t na, int64_t nb) {
    if (na < NarrowReach) return ((2 * q + 1) * na - 1) / (2 * nb);
    return int64_t((__int128(2 * q + 1) * na - 1) / (2 * nb));
}
// Lines up to this long are walked with a fixed-point step across of this many
// fraction bits when they show at least FixedPointFrom pixels; the others keep the
// remainder walk (a division costs more than a short line).
constexpr int64_t FixedPointReach = int64_t(1) << 19;
constexpr int FixedPointBits = 44;
constexpr int64_t FixedPointFrom = 16;

int clamp_coord(int64_t v) { return int(std::clamp(v, -CoordLimit, CoordLimit)); }

// Rounds to the nearest pixel, keeping absurd values in a range that adds safely.
int64_t round_half_up(double v) {
    if (std::isnan(v)) return 0;
    return int64_t(std::clamp(std::floor(v + 0.5), -4.0 * CoordLimit, 4.0 * CoordLimit));
}

// Classic arcs take angles of either sign; the sign only asks for a radius line.
double arc_angle(double a) {
    if (!std::isfinite(a)) return 0;
    a = std::fabs(a);
    return a > TwoPi ? std::fmod(a, TwoPi) : a;
}

// A rectangle by corners (inclusive, either order), at most a screen's size from its
// top left corner.
struct Region {
    int64_t x0, y0, w, h;
};
Region region(Point a, Point b) {
    int64_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::min<int64_t>(int64_t(std::max(a.x, b.x)) - x0 + 1, Screen::Width),
            std::min<int64_t>(int64_t(std::max(a.y, b.y)) - y0 + 1, Screen::MaxHeight)};
}

bool in_arc(double t, double start, double end) {
    constexpr double Slack = 1e-9;
    if (start <= end) return t >= start - Slack && t <= end + Slack;
    return t >= start - Slack || t <= end + Slack;   // the arc runs through angle 0
}

// Commands are letters of the plain character set, whatever the locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Cursor over a stroke-command text.
struct StrokeText {
    std::string_view text;
    size_t at = 0;

    bool done() const { return at >= text.size(); }
    void skip_blanks() {
        while (at < text.size() && (text[at] == ' ' || text[at] == ';' || text[at] == '\t')) ++at;
    }
    char next() {
        skip_blanks();
        return done() ? '\0' : upper(text[at++]);
    }
    bool peek_is(char c) {
        skip_blanks();
        return !done() && upper(text[at]) == c;
    }
    // An optionally signed whole number, saturated far beyond the screen. Returns
    // false, consuming only blanks and the sign, when no digit follows.
    bool number(int64_t& value, bool* signed_out = nullptr) {
        skip_blanks();
        bool negative = false, has_sign = false;
        if (!done() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            has_sign = true;
            ++at;
            skip_blanks();
        }
        if (signed_out) *signed_out = has_sign;
        if (done() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
        value = 0;
        while (!done() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = std::min<int64_t>(value * 10 + (text[at] - '0'), CoordLimit);
            ++at;
        }
        if (negative) value = -value;
        return true;
    }
};

}  // namespace

Screen::Screen() {
    for (auto& page : m_pixels) page.assign(size_t(Width) * MaxHeight, Black);
    for (auto& cells : m_cells) cells.assign(size_t(MaxRows) * Columns, TextCell{});
}

// ---- Modes and text rows ----

void Screen::SetMode(ScreenMode mode) {
    FlushAll();
    m_mode = mode;
    m_rows = 25;
    m_draw_page = m_shown_page = 0;
    for (int page = 0; page < Pages; ++page) ClearPage(page, Black);
    CenterCurrent();
    ++m_generation;
}

int Screen::Height() const { return m_mode == ScreenMode::Ega350 ? 350 : 200; }

// Changing the row count reprograms the display, so both pages start blank, as after
// a mode change; the cell grid would not line up with the old pixels anyway.
bool Screen::SetTextRows(int rows) {
    if (rows != 25 && !(rows == 43 && m_mode == ScreenMode::Ega350)) return false;
    FlushAll();
    m_rows = rows;
    for (int page = 0; page < Pages; ++page) ClearPage(page, Black);
    CenterCurrent();
    ++m_generation;
    return true;
}

int Screen::CellHeight() const { return m_rows == 25 && m_mode == ScreenMode::Ega350 ? 14 : 8; }

void Screen::SetFonts(std::shared_ptr<Font const> cell14, std::shared_ptr<Font const> cell8) {
    FlushAll();
    m_font14 = std::move(cell14);
    m_font8 = std::move(cell8);
}

// ---- Pages ----

// The two-colour mode has a single page, like the adapter it stands for.
void Screen::SetPages(int draw_page, int shown_page) {
    int pages = m_mode == ScreenMode::Mono200 ? 1 : Pages;
    if (draw_page < 0 || draw_page >= pages || shown_page < 0 || shown_page >= pages) return;
    m_draw_page = draw_page;
    m_shown_page = shown_page;
    ++m_generation;
}

void Screen::CopyPage(int from, int to) {
    if (from < 0 || from >= Pages || to < 0 || to >= Pages || from == to) return;
    FlushText(from);
    FlushText(to);
    m_pixels[to] = m_pixels[from];
    m_cells[to] = m_cells[from];
    m_screen_colours[size_t(to)] = m_screen_colours[size_t(from)];
    ++m_clears[size_t(to)];
    ++m_generation;
}

void Screen::SetScreenColours(uint8_t fg, uint8_t bg) {
    FlushAll();
    m_screen_colours[size_t(m_draw_page)] = ColourPair{uint8_t(fg & 15), uint8_t(bg & 15)};
}

// ---- Pixels ----

uint8_t* Screen::Row(int y) { return m_pixels[m_draw_page].data() + size_t(y) * Width; }

void Screen::Plot(int x, int y, uint8_t colour) {
    if (!Discarding() && x >= 0 && x < Width && y >= 0 && y < Height()) Row(y)[x] = colour;
}

uint8_t Screen::Ink(uint8_t colour) const {
    colour &= 15;
    return m_mode == ScreenMode::Mono200 && colour != 0 ? uint8_t(White) : colour;
}

void Screen::CenterCurrent() { m_current = {Width / 2, Height() / 2}; }

void Screen::ClearPage(int page, uint8_t ink) {
    ++m_clears[size_t(page)];
    m_screen_colours[size_t(page)] = ColourPair{};
    std::fill(m_pixels[page].begin(), m_pixels[page].end(), ink);
    std::fill(m_cells[page].begin(), m_cells[page].end(), TextCell{});
    // The fill covers every pending cell.
    PendingText& pending = m_pending[size_t(page)];
    if (pending.any) {
        pending.columns = {};
        pending.any = false;
    }
}

// Clearing also puts the graphics point back in the middle, as the classic CLS does.
void Screen::Clear(uint8_t colour) {
    ClearPage(m_draw_page, Ink(colour));
    CenterCurrent();
    ++m_generation;
}

void Screen::PSet(Point p, uint8_t colour) {
    FlushDrawPage();
    Plot(p.x, p.y, Ink(colour));
    m_current = p;
    ++m_generation;
}

uint8_t Screen::PointAt(Point p) const {
    if (p.x < 0 || p.x >= Width || p.y < 0 || p.y >= Height()) return Black;
    FlushDrawPage();
    return m_pixels[m_draw_page][size_t(p.y) * Width + p.x];
}

// Pixel i of a line lies i steps along the longer axis and
// floor((2 i short + long) / (2 long)) steps along the shorter one: the Bresenham
// points, written so that any step can be found directly. That lets the visible part
// be found exactly (the same pixels as drawing the whole line) without walking the
// part off screen, whatever the coordinates. The pattern phase counts from the
// line's first point, so a clipped line keeps its dashes where they were.
int64_t Screen::Segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t ink,
                        uint16_t pattern, int64_t phase, bool skip_last) {
    bool const x_major = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
    int64_t const a0 = x_major ? x0 : y0, b0 = x_major ? y0 : x0;
    int64_t const da = x_major ? x1 - x0 : y1 - y0, db = x_major ? y1 - y0 : x1 - x0;
    int64_t const na = std::llabs(da), nb = std::llabs(db);
    int64_t const sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
    int64_t const a_size = x_major ? Width : Height(), b_size = x_major ? Height() : Width;
    int64_t const taken = skip_last ? na : na + 1;
    if (Discarding()) return taken;             // the dash phase still runs on

    int64_t lo = 0, hi = taken - 1;
    if (sa > 0) {
        lo = std::max(lo, -a0);
        hi = std::min(hi, a_size - 1 - a0);
    } else {
        lo = std::max(lo, a0 - (a_size - 1));
        hi = std::min(hi, a0);
    }
    if (lo > hi) return taken;
    // Steps across the axis from the first point to the screen's near and far edges.
    // The step across grows with i, so the visible pixels are the steps between the
    // first that reaches the near edge and the last that stays inside the far one.
    int64_t const q_min = sb > 0 ? -b0 : b0 - (b_size - 1);
    int64_t const q_max = sb > 0 ? b_size - 1 - b0 : b0;
    if (q_min > 0) {
        if (q_min > nb) return taken;
        lo = std::max(lo, first_step_reaching(q_min, na, nb));
    }
    if (q_max < nb) {
        if (q_max < 0) return taken;
        hi = std::min(hi, last_step_within(q_max, na, nb));
    }
    if (lo > hi) return taken;

    MinorStep const start = lo == 0 ? MinorStep{0, na} : minor_step(lo, na, nb);
    int64_t const a = a0 + sa * lo, b = b0 + sb * start.q;
    int64_t const step_a = x_major ? sa : sa * Width, step_b = x_major ? sb * Width : sb;
    uint8_t* const first = m_pixels[m_draw_page].data() + (x_major ? b * Width + a : a * Width + b);
    int64_t const count = hi - lo + 1;
    // The pattern turned so that its top bit belongs to the first visible pixel.
    unsigned const turn = unsigned((((phase % 16) + 16) % 16 + lo % 16) % 16);
    uint16_t const dashes = uint16_t((pattern << turn) | (pattern >> ((16 - turn) % 16)));
    auto drawn = [dashes](int64_t k) { return (dashes << (k & 15)) & 0x8000; };

    if (na < FixedPointReach && count >= FixedPointFrom) {
        // The step across kept in fixed point: it starts at the start's remainder over
        // 2 na rounded up and rises by nb / na rounded up, so it never falls below the
        // exact value and runs ahead of it by less than one unit of its last place per
        // pixel. The exact value's fraction is a multiple of 1 / (2 na), so it lies at
        // least that far below the next whole step, far more than the lead gathered over
        // a screen's width: the whole part is the exact step for every visible pixel.
        uint64_t const unit = uint64_t(1) << FixedPointBits;
        uint64_t const rise = ((uint64_t(nb) << FixedPointBits) + uint64_t(na) - 1) / uint64_t(na);
        uint64_t across = lo == 0 ? unit / 2
                                  : ((uint64_t(start.r) << FixedPointBits) + uint64_t(2 * na) - 1) / uint64_t(2 * na);
        auto walk = [&](int64_t k, int64_t stride) {
            int64_t const step = stride * step_a;
            uint64_t const climb = uint64_t(stride) * rise;
            int64_t along = k * step_a;
            uint64_t up = across + uint64_t(k) * rise;
            auto put = [&](int64_t at, uint64_t height) { first[at + int64_t(height >> FixedPointBits) * step_b] = ink; };
            // Four pixels a round, each placed from the round's start: fewer
            // instructions per pixel, and no pixel waits for the one before.
            for (; k + 3 * stride < count; k += 4 * stride, along += 4 * step, up += 4 * climb) {
                put(along, up);
                put(along + step, up + climb);
                put(along + 2 * step, up + 2 * climb);
                put(along + 3 * step, up + 3 * climb);
            }
            for (; k < count; k += stride, along += step, up += climb) put(along, up);
        };
        if (dashes == 0xFFFF) {
            walk(0, 1);
        } else {
            // A dashed line is every 16th pixel from each drawn place of the pattern:
            // the same pixels, without a branch per pixel.
            for (int64_t k = 0; k < 16; ++k)
                if (drawn(k)) walk(k, 16);
        }
        return taken;
    }

    int64_t const two_na = 2 * na, two_nb = 2 * nb;
    int64_t r = start.r, offset = 0;
    for (int64_t k = 0; k < count; ++k) {
        if (drawn(k)) first[offset] = ink;
        offset += step_a;
        r += two_nb;
        bool const over = r >= two_na;
        r -= over ? two_na : 0;
        offset += over ? step_b : 0;
    }
    return taken;
}

void Screen::Line(Point a, Point b, uint8_t colour, uint16_t pattern) {
    FlushDrawPage();
    Segment(a.x, a.y, b.x, b.y, Ink(colour), pattern, 0, false);
    m_current = b;
    ++m_generation;
}

// The pattern runs on round the box from corner a: along a's row, down b's column,
// back along b's row and up a's column, each corner drawn once.
void Screen::Box(Point a, Point b, uint8_t colour, uint16_t pattern) {
    FlushDrawPage();
    uint8_t ink = Ink(colour);
    if (a.x == b.x || a.y == b.y) {
        Segment(a.x, a.y, b.x, b.y, ink, pattern, 0, false);
    } else {
        int64_t phase = 0;
        phase += Segment(a.x, a.y, b.x, a.y, ink, pattern, phase, true);
        phase += Segment(b.x, a.y, b.x, b.y, ink, pattern, phase % 16, true);
        phase += Segment(b.x, b.y, a.x, b.y, ink, pattern, phase % 16, true);
        Segment(a.x, b.y, a.x, a.y, ink, pattern, phase % 16, true);
    }
    m_current = b;
    ++m_generation;
}

void Screen::BoxCells(int first_row, int last_row, int first_col, int last_col, uint8_t colour) {
    int const h = CellHeight();
    int const top = (first_row - 1) * h - (h == 8 ? 1 : 0);
    Box({(first_col - 1) * CellWidth, top}, {last_col * CellWidth - 1, last_row * h - 1}, colour);
}

// A filled box also blanks the text cells it covers whole: programs clear a menu or
// prompt line this way, and the cell grid must not keep the old text.
void Screen::FilledBox(Point a, Point b, uint8_t colour) {
    FlushDrawPage();
    m_current = b;
    ++m_generation;
    int64_t x0 = std::max<int64_t>(std::min(a.x, b.x), 0);
    int64_t x1 = std::min<int64_t>(std::max(a.x, b.x), Width - 1);
    int64_t y0 = std::max<int64_t>(std::min(a.y, b.y), 0);
    int64_t y1 = std::min<int64_t>(std::max(a.y, b.y), Height() - 1);
    if (x0 > x1 || y0 > y1 || Discarding()) return;
    uint8_t ink = Ink(colour);
    for (int64_t y = y0; y <= y1; ++y) std::memset(Row(int(y)) + x0, ink, size_t(x1 - x0 + 1));

    int const cell_h = CellHeight();
    int64_t const col0 = (x0 + CellWidth - 1) / CellWidth, col1 = (x1 + 1) / CellWidth - 1;
    int64_t const row0 = (y0 + cell_h - 1) / cell_h, row1 = std::min<int64_t>((y1 + 1) / cell_h, m_rows) - 1;
    for (int64_t row = row0; row <= row1; ++row)
        for (int64_t col = col0; col <= col1; ++col)
            m_cells[m_draw_page][size_t(row) * Columns + col] = TextCell{};
}

// The outline is found by columns where it is flatter than 45 degrees and by rows
// where it is steeper, so it is closed at any size and the work never exceeds one
// pass over the screen's width and height, however big the radius.
void Screen::Circle(Point centre, double radius, uint8_t colour, std::optional<double> start_rad,
                    std::optional<double> end_rad, std::optional<double> aspect) {
    FlushDrawPage();
    m_current = centre;
    ++m_generation;
    if (!(radius >= 0) || Discarding()) return;   // negative or not a number
    radius = std::min(radius, MaxRadius);
    double ratio = aspect.value_or(4.0 / 3.0 * Height() / Width);
    if (std::isnan(ratio)) ratio = 4.0 / 3.0 * Height() / Width;
    ratio = std::fabs(ratio);
    double xr = radius, yr = radius * ratio;
    if (ratio > 1) {
        yr = radius;
        xr = radius / ratio;
    }

    bool const arc = start_rad.has_value() || end_rad.has_value();
    double const s_raw = start_rad.value_or(0), e_raw = end_rad.value_or(TwoPi);
    double const s = arc_angle(s_raw), e = arc_angle(e_raw);
    uint8_t const ink = Ink(colour);
    int64_t const cx = centre.x, cy = centre.y;
    int const h = Height();

    auto plot = [&](int64_t du, int64_t dv) {   // offset right and down from the centre
        int64_t x = cx + du, y = cy + dv;
        if (x < 0 || x >= Width || y < 0 || y >= h) return;
        if (arc) {
            double ax = xr > 0 ? double(du) / xr : double(du);
            double ay = yr > 0 ? -double(dv) / yr : -double(dv);
            double t = std::atan2(ay, ax);
            if (t < 0) t += TwoPi;
            if (!in_arc(t, s, e)) return;
        }
        Row(int(y))[x] = ink;
    };

    // Columns: the top and bottom of the ellipse.
    double const x_split = xr > 0 ? xr / std::sqrt(1 + (yr / xr) * (yr / xr)) : 0;
    int64_t const u_reach = round_half_up(x_split);
    int64_t const u_lo = std::max(-u_reach, -cx), u_hi = std::min(u_reach, Width - 1 - cx);
    for (int64_t u = u_lo; u <= u_hi; ++u) {
        double f = xr > 0 ? double(u) / xr : 0;
        int64_t v = round_half_up(yr * std::sqrt(std::max(0.0, 1 - f * f)));
        plot(u, -v);
        plot(u, v);
    }
    // Rows: the left and right sides.
    double const y_split = yr > 0 ? yr / std::sqrt(1 + (xr / yr) * (xr / yr)) : 0;
    int64_t const v_reach = round_half_up(y_split);
    int64_t const v_lo = std::max(-v_reach, -cy), v_hi = std::min(v_reach, int64_t(h) - 1 - cy);
    for (int64_t v = v_lo; v <= v_hi; ++v) {
        double f = yr > 0 ? double(v) / yr : 0;
        int64_t u = round_half_up(xr * std::sqrt(std::max(0.0, 1 - f * f)));
        plot(-u, v);
        plot(u, v);
    }

    auto radius_line = [&](double t) {
        int64_t ex = cx + round_half_up(xr * std::cos(t)), ey = cy - round_half_up(yr * std::sin(t));
        Segment(cx, cy, ex, ey, ink, 0xFFFF, 0, false);
    };
    if (arc && s_raw < 0) radius_line(s);
    if (arc && e_raw < 0) radius_line(e);
}

// Fills the 4-connected region around the start that holds no border-coloured pixel,
// one row span at a time. Each pixel is taken once, so the fill ends whatever colours
// it meets, also when the fill colour equals the border or is already present.
void Screen::Paint(Point start, uint8_t fill, uint8_t border) {
    FlushDrawPage();
    ++m_generation;
    int const h = Height();
    if (start.x < 0 || start.x >= Width || start.y < 0 || start.y >= h || Discarding()) return;
    uint8_t const ink = Ink(fill), edge = Ink(border);
    uint8_t* pixels = m_pixels[m_draw_page].data();
    if (pixels[size_t(start.y) * Width + start.x] == edge) return;

    if (m_fill_mark.empty()) m_fill_mark.assign(size_t(Width) * MaxHeight, 0);
    if (++m_fill_serial == 0) {
        std::fill(m_fill_mark.begin(), m_fill_mark.end(), 0);
        m_fill_serial = 1;
    }
    uint16_t const serial = m_fill_serial;
    auto open = [&](int x, int y) {
        size_t i = size_t(y) * Width + x;
        return pixels[i] != edge && m_fill_mark[i] != serial;
    };

    m_fill_stack.clear();
    m_fill_stack.push_back(start);
    while (!m_fill_stack.empty()) {
        Point p = m_fill_stack.back();
        m_fill_stack.pop_back();
        if (!open(p.x, p.y)) continue;
        int left = p.x, right = p.x;
        while (left > 0 && open(left - 1, p.y)) --left;
        while (right < Width - 1 && open(right + 1, p.y)) ++right;
        size_t row = size_t(p.y) * Width;
        std::memset(pixels + row + left, ink, size_t(right - left + 1));
        std::fill(m_fill_mark.begin() + row + left, m_fill_mark.begin() + row + right + 1, serial);
        for (int y : {p.y - 1, p.y + 1}) {
            if (y < 0 || y >= h) continue;
            for (int x = left; x <= right; ++x)
                if (open(x, y) && (x == left || !open(x - 1, y))) m_fill_stack.push_back({x, y});
        }
    }
}

// ---- Stroke commands ----

// Moves are whole pixels from the current point, rotated by the TA angle and rounded
// each time, as the classic interpreter does. Absolute M targets are not rotated.
// Anything not understood is skipped a character at a time, so every text ends.
void Screen::Draw(std::string_view commands) {
    FlushDrawPage();
    ++m_generation;
    StrokeText in{commands};
    bool no_draw = false, and_return = false;

    auto go_to = [&](int64_t x, int64_t y) {
        Point target{clamp_coord(x), clamp_coord(y)};
        if (!no_draw) Segment(m_current.x, m_current.y, target.x, target.y, Ink(m_draw_colour), 0xFFFF, 0, false);
        if (!and_return) m_current = target;
        no_draw = and_return = false;
    };
    // The turn's cosine and sine, worked out again only when the angle changes.
    double turned_deg = 0, turn_cos = 1, turn_sin = 0;
    auto go_by = [&](int64_t dx, int64_t dy) {
        if (m_draw_angle_deg != turned_deg) {
            turned_deg = m_draw_angle_deg;
            double const t = turned_deg * Pi / 180;
            turn_cos = std::cos(t);
            turn_sin = std::sin(t);
        }
        double rx = double(dx) * turn_cos + double(dy) * turn_sin;   // counter-clockwise on the screen,
        double ry = double(dy) * turn_cos - double(dx) * turn_sin;   // whose y axis points down
        go_to(m_current.x + std::llround(rx), m_current.y + std::llround(ry));
    };

    while (!in.done()) {
        char c = in.next();
        int64_t n = 1;
        switch (c) {
        case 'U': case 'D': case 'L': case 'R': case 'E': case 'F': case 'G': case 'H': {
            if (!in.number(n)) n = 1;
            static constexpr struct { char c; int dx, dy; } Directions[] = {
                {'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
                {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1},
            };
            for (auto const& d : Directions)
                if (d.c == c) go_by(d.dx * n, d.dy * n);
            break;
        }
        case 'M': {
            int64_t x = 0, y = 0;
            bool x_signed = false, y_signed = false;
            if (!in.number(x, &x_signed) || !in.peek_is(',')) break;
            in.next();
            if (!in.number(y, &y_signed)) break;
            if (x_signed || y_signed) go_by(x, y);
            else go_to(x, y);
            break;
        }
        case 'B': no_draw = true; break;
        case 'N': and_return = true; break;
        case 'C':
            if (in.number(n)) m_draw_colour = uint8_t(n & 15);
            break;
        case 'T':
            if (in.peek_is('A')) {
                in.next();
                if (in.number(n)) m_draw_angle_deg = double(n % 360);
            }
            break;
        case 'A':                                // quarter turns
            if (in.number(n) && n >= 0 && n <= 3) m_draw_angle_deg = double(n * 90);
            break;
        case 'P': {                              // flood fill at the current point
            int64_t fill = 0, border = 0;
            if (!in.number(fill) || !in.peek_is(',')) break;
            in.next();
            if (in.number(border)) Paint(m_current, uint8_t(fill & 15), uint8_t(border & 15));
            break;
        }
        case 'S':                                // scale: one unit stays one pixel
            in.number(n);
            break;
        default:
            break;
        }
    }
}

// ---- Blocks ----

// A block keeps the size asked for, up to the screen's own; pixels off the screen
// read as black and are not put back.
Block Screen::GetBlock(Point a, Point b) const {
    FlushDrawPage();
    auto [x0, y0, w, h] = region(a, b);
    Block block;
    block.width = int(w);
    block.height = int(h);
    block.pixels.assign(size_t(w * h), Black);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x)
            block.pixels[size_t(y * w + x)] = PointAt({clamp_coord(x0 + x), clamp_coord(y0 + y)});
    return block;
}

void Screen::PutXor(Point top_left, Block const& block) {
    FlushDrawPage();
    ++m_generation;
    if (block.width <= 0 || block.height <= 0 || Discarding()) return;
    size_t const needed = size_t(block.width) * size_t(block.height);
    if (block.pixels.size() < needed) return;
    int const h = Height();
    for (int64_t y = 0; y < block.height; ++y) {
        int64_t sy = int64_t(top_left.y) + y;
        if (sy < 0 || sy >= h) continue;
        uint8_t* row = Row(int(sy));
        for (int64_t x = 0; x < block.width; ++x) {
            int64_t sx = int64_t(top_left.x) + x;
            if (sx < 0 || sx >= Width) continue;
            row[sx] = Ink(uint8_t(row[sx] ^ block.pixels[size_t(y * block.width + x)]));
        }
    }
}

// ---- Text ----

void Screen::Print(int row, int col, std::string_view text, uint8_t fg, uint8_t bg) {
    ++m_generation;
    if (row < 1 || row > m_rows || col > Columns || Discarding()) return;
    ColourPair const screen = m_screen_colours[size_t(m_draw_page)];
    if (bg == Black) {
        bg = screen.bg;
        if (fg == White) fg = screen.fg;
    }
    uint8_t const f = Ink(fg), b = Ink(bg);
    size_t const first = col < 1 ? size_t(1 - int64_t(col)) : 0;
    if (first >= text.size()) return;
    size_t const last = std::min(text.size(), size_t(int64_t(Columns) + 1 - int64_t(col)));
    TextCell* const cells = m_cells[m_draw_page].data() + size_t(row - 1) * Columns;
    PendingText& pending = m_pending[size_t(m_draw_page)];
    PendingCell* const marked = pending.cells.data() + size_t(row - 1) * Columns;
    auto& columns = pending.columns[size_t(row - 1)];
    for (size_t i = first; i < last; ++i) {
        size_t const c = size_t(int64_t(col) + int64_t(i) - 1);
        unsigned char const ch = static_cast<unsigned char>(text[i]);
        cells[c] = TextCell{char(ch), f};
        marked[c] = PendingCell{ch, f, b};
        columns[c / 64] |= uint64_t(1) << (c % 64);
    }
    pending.any = true;
}

TextCell Screen::Cell(int row, int col) const {
    if (row < 1 || row > m_rows || col < 1 || col > Columns) return {};
    return m_cells[m_draw_page][size_t(row - 1) * Columns + size_t(col - 1)];
}

std::string Screen::TextRow(int row, int page) const {
    if (page == -1) page = m_shown_page;
    if (page < 0 || page >= Pages || row < 1 || row > m_rows) return {};
    std::string line(Columns, ' ');
    for (int col = 0; col < Columns; ++col) line[col] = m_cells[page][size_t(row - 1) * Columns + col].ch;
    return line;
}

// ---- Dumps ----

// Regions reach at most a screen's size from their first corner; outside the screen
// reads black.
std::string Screen::Dump(Point a, Point b) const {
    static constexpr char Digits[] = "0123456789ABCDEF";
    FlushDrawPage();
    auto [x0, y0, w, h] = region(a, b);
    std::string out;
    out.reserve(size_t((w + 1) * h));
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            uint8_t p = PointAt({clamp_coord(x0 + x), clamp_coord(y0 + y)});
            out += p ? Digits[p] : '.';
        }
        out += '\n';
    }
    return out;
}

// Every text row is written, blank ones too, so line numbers match row numbers.
std::string Screen::DumpText() const {
    std::string out;
    for (int row = 1; row <= m_rows; ++row) {
        std::string line = TextRow(row);
        line.erase(line.find_last_not_of(' ') + 1);
        out += line;
        out += '\n';
    }
    return out;
}

uint8_t const* Screen::Pixels(int page) const {
    if (page < 0 || page >= Pages) page = m_shown_page;
    FlushText(page);
    return m_pixels[page].data();
}

void Screen::FlushAll() const {
    for (int page = 0; page < Pages; ++page) FlushText(page);
}

void Screen::FlushText(int page) const {
    if (page < 0 || page >= Pages) return;
    PendingText& pending = m_pending[size_t(page)];
    if (!pending.any) return;
    pending.any = false;
    for (int row = 0; row < MaxRows; ++row) {
        for (int word = 0; word < 2; ++word) {
            uint64_t bits = pending.columns[size_t(row)][size_t(word)];
            pending.columns[size_t(row)][size_t(word)] = 0;
            while (bits) {
                int const col = word * 64 + std::countr_zero(bits);
                bits &= bits - 1;
                PaintCell(page, row, col);
            }
        }
    }
}

// Paints one cell (0-based) of a page from what Print recorded for it.
void Screen::PaintCell(int page, int row, int col) const {
    int const cell_h = CellHeight();
    Font const* font = cell_h == 14 ? m_font14.get() : m_font8.get();
    int const glyph_rows = font ? std::min(font->Height(), cell_h) : 0;
    PendingCell const cell = m_pending[size_t(page)].cells[size_t(row) * Columns + size_t(col)];
    static_assert(CellWidth == sizeof(uint64_t));
    uint64_t const fill_f = uint64_t(cell.fg) * 0x0101010101010101u, fill_b = uint64_t(cell.bg) * 0x0101010101010101u;
    uint8_t* const pixels = m_pixels[size_t(page)].data();
    size_t at = size_t(row) * size_t(cell_h) * Width + size_t(col) * CellWidth;
    uint8_t const* glyph = glyph_rows ? font->Glyph(cell.ch) : nullptr;
    int r = 0;
    for (; r < glyph_rows; ++r, at += Width) {
        uint64_t const mask = Glyphs.mask[glyph[r]];
        uint64_t const ink = (mask & fill_f) | (~mask & fill_b);
        std::memcpy(pixels + at, &ink, sizeof ink);
    }
    for (; r < cell_h; ++r, at += Width) std::memcpy(pixels + at, &fill_b, sizeof fill_b);
}

}  // namespace platform
