#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"

namespace platform {

// The standard 16-colour palette numbers.
enum Colour : uint8_t {
    Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey,
    DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White,
};

struct Rgb {
    uint8_t r, g, b;
};
extern const std::array<Rgb, 16> Palette;

struct Point {
    int x;
    int y;
    friend bool operator==(Point, Point) = default;
};

enum class ScreenMode {
    Ega350,     // 640 x 350, 16 colours (the normal mode)
    Ega200,     // 640 x 200, 16 colours
    Mono200,    // 640 x 200, two colours (any non-zero colour shows white)
};

// A rectangle of pixels copied off the screen, put back by exclusive-or.
struct Block {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // row by row
};

// What is printed in one text cell, kept beside the pixels so tests and dumps can
// read the screen as text.
struct TextCell {
    char ch = ' ';
    uint8_t fg = 7;
};

// Whether the drawing primitives change the page. A screen nobody will look at (a
// headless decode that writes no screen output) discards them: the work of painting
// every heard line is saved, and the logic that draws runs as it always does.
enum class Drawing { Kept, Discarded };

// The 640-pixel-wide indexed screen with two pages. Every primitive draws on the
// draw page and clips at the screen's edges; drawing never fails.
class Screen {
public:
    static constexpr int Width = 640;
    static constexpr int MaxHeight = 350;
    static constexpr int Columns = 80;
    static constexpr int MaxRows = 43;
    static constexpr int Pages = 2;

    Screen();

    // Modes and text rows.
    void SetMode(ScreenMode mode);               // clears both pages, 25 rows, pages 0
    ScreenMode Mode() const { return m_mode; }
    int Height() const;                          // 350 or 200
    // 25 or 43 rows; 43 rows only on the 350-line mode. Returns false when refused;
    // an accepted change clears both pages.
    bool SetTextRows(int rows);
    int TextRows() const { return m_rows; }
    int CellHeight() const;                      // 14 for 25 rows on 350 lines, else 8
    // Fonts with 14- and 8-pixel cells; without them text still reaches the cell grid.
    void SetFonts(std::shared_ptr<Font const> cell14, std::shared_ptr<Font const> cell8);

    // Pages.
    // Pages outside 0..1 (outside 0 on the two-colour mode) refuse the whole call.
    void SetPages(int draw_page, int shown_page);
    int DrawPage() const { return m_draw_page; }
    int ShownPage() const { return m_shown_page; }
    void CopyPage(int from, int to);

    // While discarded, PSet, Line, Box, BoxCells, FilledBox, Circle, Paint, Draw,
    // PutXor and Print change no pixel and no text cell; the current point, colours,
    // pages, clears and modes go on as they would. Back to kept, drawing goes on over
    // whatever the page held.
    void SetDrawing(Drawing drawing) { m_drawing = drawing; }
    Drawing DrawingMode() const { return m_drawing; }

    // Pixels.
    // The draw page, pixels and text cells; the current point goes to the middle.
    void Clear(uint8_t colour = Black);
    void PSet(Point p, uint8_t colour);
    uint8_t PointAt(Point p) const;              // 0 outside the screen
    // A line whose pixels follow the 16-bit pattern, most significant bit first.
    void Line(Point a, Point b, uint8_t colour, uint16_t pattern = 0xFFFF);
    void Box(Point a, Point b, uint8_t colour, uint16_t pattern = 0xFFFF);   // corners inclusive
    void FilledBox(Point a, Point b, uint8_t colour);   // blanks the text cells it covers whole
    // A box round text cells (1-based rows and columns, inclusive), its lines in the
    // cells' blank pixel rows so they never touch a glyph. The 8-pixel font fills a
    // cell's first seven rows, so there the top line lies in the last row of the cell
    // above (shared with a box ending on that row; a box on row 1 has the screen's
    // edge for its top).
    void BoxCells(int first_row, int last_row, int first_col, int last_col, uint8_t colour);
    // The classic circle: angles in radians; a negative angle also draws the radius
    // line to that end; aspect is y radius over x radius (default 4/3 of the pixel
    // ratio); with aspect above 1 the radius is the vertical one.
    void Circle(Point centre, double radius, uint8_t colour,
                std::optional<double> start_rad = {}, std::optional<double> end_rad = {},
                std::optional<double> aspect = {});
    // Flood fill from a point, stopping at pixels of the border colour.
    void Paint(Point start, uint8_t fill, uint8_t border);

    // Stroke commands (U D L R E F G H n, M x,y and M +x,-y, B and N prefixes, C n,
    // TA n) drawn from the current point; colour and rotation persist between calls.
    void Draw(std::string_view commands);
    Point Current() const { return m_current; }
    void MoveTo(Point p) { m_current = p; }
    uint8_t DrawColour() const { return m_draw_colour; }
    void SetDrawColour(uint8_t colour) { m_draw_colour = colour & 15; }

    Block GetBlock(Point a, Point b) const;      // corners inclusive
    void PutXor(Point top_left, Block const& block);

    // Text over the graphics, 1-based row and column; cut at column 80. Each cell is
    // painted in fg on bg.
    void Print(int row, int col, std::string_view text, uint8_t fg = White, uint8_t bg = Black);
    // The draw page's screen colours, the pair its text normally stands in: text on
    // black takes their background instead, and white text their foreground. A clear of
    // the page brings back white on black.
    void SetScreenColours(uint8_t fg, uint8_t bg);
    TextCell Cell(int row, int col) const;       // of the draw page
    std::string TextRow(int row, int page = -1) const;   // trailing blanks kept; page -1: shown page

    // Dumps: a region of the draw page as hex digits ('.' for black), one line per
    // pixel row; and the shown page's text grid, one line per text row (blank rows
    // too, so line numbers are row numbers), trailing blanks removed.
    std::string Dump(Point a, Point b) const;
    std::string DumpText() const;

    uint8_t const* Pixels(int page) const;       // Width * Height() indices
    // Paints the text printed on a page since its pixels were last read or drawn on.
    // Every pixel access does this itself; tests use it to compare with eager text.
    void FlushText(int page) const;
    // Counts changes so a window backend presents only when something changed.
    uint64_t Generation() const { return m_generation; }
    // Counts the clears of one page (mode and row changes clear both), so that an
    // image put there by exclusive-or is not "taken back" from a fresh picture.
    uint64_t Clears(int page) const { return page >= 0 && page < Pages ? m_clears[size_t(page)] : 0; }

private:
    uint8_t* Row(int y);
    void Plot(int x, int y, uint8_t colour);
    uint8_t Ink(uint8_t colour) const;           // what the mode can show of a colour
    // One straight run of pixels, clipped exactly; returns the pattern steps it took.
    int64_t Segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t ink,
                    uint16_t pattern, int64_t phase, bool skip_last);
    void ClearPage(int page, uint8_t ink);
    void CenterCurrent();
    void FlushDrawPage() const { FlushText(m_draw_page); }
    void FlushAll() const;
    void PaintCell(int page, int row, int col) const;

    bool Discarding() const { return m_drawing == Drawing::Discarded; }

    ScreenMode m_mode = ScreenMode::Ega350;
    Drawing m_drawing = Drawing::Kept;
    int m_rows = 25;
    int m_draw_page = 0;
    int m_shown_page = 0;
    Point m_current{320, 175};
    uint8_t m_draw_colour = White;
    double m_draw_angle_deg = 0;
    // Print only records its cells; their pixels are painted before anything else
    // reads or draws on the page (the last Print of a cell paints all its pixels, so
    // the order of paints is what it would have been). Pixels and the pending marks
    // are mutable because reading pixels paints them.
    mutable std::array<std::vector<uint8_t>, Pages> m_pixels;
    struct PendingCell {
        uint8_t ch = ' ', fg = White, bg = Black;
    };
    struct PendingText {
        bool any = false;
        std::array<std::array<uint64_t, 2>, MaxRows> columns{};   // bit per column
        std::array<PendingCell, size_t(MaxRows) * Columns> cells{};
    };
    mutable std::array<PendingText, Pages> m_pending{};
    std::array<std::vector<TextCell>, Pages> m_cells;    // MaxRows x Columns
    std::shared_ptr<Font const> m_font14, m_font8;
    uint64_t m_generation = 0;
    std::array<uint64_t, Pages> m_clears{};
    struct ColourPair {
        uint8_t fg = White, bg = Black;
    };
    std::array<ColourPair, Pages> m_screen_colours{};
    // Flood-fill scratch: a pixel is taken when its mark equals the fill's serial, so
    // the marks need clearing only when the serial wraps.
    std::vector<uint16_t> m_fill_mark;
    uint16_t m_fill_serial = 0;
    std::vector<Point> m_fill_stack;
};

}  // namespace platform
