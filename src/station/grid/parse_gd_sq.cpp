/*
 * Turns a Maidenhead square in a message line into a position text, a symbol with comment and a
 * resolution. ParseGdSq finds the square's south-west corner, adds an offset derived from the
 * call's first four characters, and takes the subsquare or whole-square branch by the closing
 * bracket or, for a destination, by the letters. Bad input is still computed and rejected only at
 * the end.
 */
#include "station/grid/grid.h"

#include <cctype>
#include <cmath>
#include <string>

#include "station/decode/reports.h"

namespace station::grid {

namespace {

constexpr std::string_view Template = "[JJ55ll]";
constexpr double EdgeMargin_deg = 1.0 / 60;

// 1-based character of the line, NUL past its end.
char at(std::string_view line, int pos) {
    return pos >= 1 && pos <= static_cast<int>(line.size()) ? line[static_cast<size_t>(pos - 1)] : '\0';
}
std::string_view from(std::string_view line, int pos) {
    return pos >= 1 && pos <= static_cast<int>(line.size()) ? line.substr(static_cast<size_t>(pos - 1)) : std::string_view{};
}
int code(std::string_view call, size_t i) { return i < call.size() ? static_cast<unsigned char>(call[i]) : ' '; }
bool in_range(char c, char first, char last) { return c >= first && c <= last; }

std::string three_digits(int value) {
    std::string text = std::to_string(value);
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    return text;
}

// The meteor-scatter report behind a subsquare: "^", a beam digit (tens of degrees;
// letters go on from 10) and a power digit (10 x 2^w watts).
std::string meteor_scatter_symbol(std::string_view line, int k) {
    int const length = static_cast<int>(line.size());
    size_t const caret = line.find('^');
    int const h = caret == std::string_view::npos ? 0 : static_cast<int>(caret) + 1;
    // The caret must stand at one of two fixed columns with exactly two characters behind it.
    // Otherwise the empty result makes the caller use the rest of the line as the comment.
    if (!((length == k + 11 && h == k + 9) || (h == k + 11 && length == k + 13))) return {};
    if (at(line, k + 8) == '/') k += 2;
    int beam_digit = at(line, k + 10) - 48;
    // 'A' lies 17 above '0' and becomes 10, so "^A4" gives "100/160". Values out of range give
    // 000.
    if (beam_digit > 16) beam_digit -= 7;
    int const power_digit = at(line, k + 11) - 48;
    int const beam = beam_digit >= 1 && beam_digit <= 36 ? 10 * beam_digit : 0;
    int const power = power_digit >= 1 && power_digit <= 9 ? 10 * (1 << power_digit) : 0;
    return std::string("?").append(three_digits(beam)).append("/").append(three_digits(power)).append(
        " watts Meteor Scatter!");
}

}  // namespace

double FoldIntoSquare(double offset_deg, double size_deg) {
    if (offset_deg >= EdgeMargin_deg && offset_deg <= size_deg - EdgeMargin_deg) return offset_deg;
    double const room = size_deg - 2 * EdgeMargin_deg;
    // For a 2-degree square the room is about 1.9667, so an offset of 3.03125 folds to about
    // 1.0646. std::fmod keeps the sign, so a negative remainder needs the room added.
    double folded = std::fmod(offset_deg - EdgeMargin_deg, room);
    if (folded < 0) folded += room;
    return EdgeMargin_deg + folded;
}

GridResult ParseGdSq(std::string_view line, int start, std::string_view call, bool destination_mode) {
    // Columns past the line's end keep the template. Its lower-case "ll" fails the A-X test, so a
    // destination that ends after four characters counts as a whole square.
    std::string field(Template);
    for (int i = 0; i < 8; ++i) {
        char const c = at(line, start + 1 + i);
        if (c != '\0') field[static_cast<size_t>(i)] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // FN20 gives 180 - 100 - 4 = 76 west and 130 - 90 + 0 = 40 north.
    char const lon_letter = field[1], lat_letter = field[2];
    double lon = 180 - 20.0 * (lon_letter - 'A');   // west positive: the square's west edge
    double lat = 10.0 * (lat_letter - 'A') - 90;    // its south edge
    bool valid = in_range(lon_letter, 'A', 'R') && in_range(lat_letter, 'A', 'R');
    if (std::isdigit(static_cast<unsigned char>(field[3])) && std::isdigit(static_cast<unsigned char>(field[4]))) {
        lon -= 2.0 * (field[3] - '0');
        lat += field[4] - '0';
    } else {
        valid = false;
    }

    int const c1 = code(call, 0), c2 = code(call, 1), c3 = code(call, 2), c4 = code(call, 3);
    GridResult out;
    // A destination is a subsquare only when it has the subsquare's letters.
    bool const subsquare_letters = in_range(field[5], 'A', 'X') && in_range(field[6], 'A', 'X');
    bool const six = at(line, start + 8) == ']' || (destination_mode && subsquare_letters);
    if (six) {
        // A bracketed subsquare with letters outside A-X is rejected, not read as a four-character
        // square.
        valid = valid && subsquare_letters;
        lon -= 5.0 * (field[5] - 'A') / 60 + 0.02;
        lat += 2.5 * (field[6] - 'A') / 60 + 0.01;
        lon -= (c4 + c3 - 110) / 1200.0;
        lat += (c1 + c2 - 110) / 2400.0;
        out.symbol = meteor_scatter_symbol(line, start);
        if (out.symbol.empty()) out.symbol = std::string("?").append(from(line, start + 9));
        out.resolution = SixCharacterResolution;
    } else {
        // Calls spread stations over the square; the spread is folded back so none leaves it.
        lon -= FoldIntoSquare(0.5 + (c4 + c3 - 96) / 32.0, 2);
        lat += FoldIntoSquare((c1 + c2 - 110) / 96.0, 1);
        out.symbol = std::string("q").append(from(line, start + 7));
        out.resolution = FourCharacterResolution;
    }

    if (!valid || std::fabs(lat) > 90 || std::fabs(lon) > 180) return GridResult{{}, "c", 0};
    out.lat_deg = lat;
    out.lon_deg = lon;
    out.position = decode::FormatPosition(lat, lon);
    // The blanks show how coarse the place is: a subsquare loses the last digit of the hundredths,
    // a square both.
    if (six) {
        out.position[6] = out.position[16] = ' ';
    } else {
        out.position.replace(4, 3, ".  ");
        out.position.replace(14, 3, ".  ");
    }
    return out;
}

}  // namespace station::grid
