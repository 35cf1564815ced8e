/*
 * Turns the fixed-column records of a USGS line file into features of the editor's map, or only
 * reports them through a callback as an overlay. ReadUsgs walks a record list such as UsgsRecords
 * makes, header by header: the header gives the rank, which decides filter and colour, and the
 * number of point records to consume after it. Points are projected to map pixels, cut to a window
 * and thinned by comparing successive slopes. While loading, the point list and the name list grow
 * together, and each keeps its closing entry last.
 */
#include "editor/usgs.h"

#include <cmath>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "formats/lines.h"

namespace editor {

namespace {

using formats::MapPoint;

// A field of a record by 1-based column and width; missing characters read as blanks.
std::string_view field(std::string_view record, int col, int width) {
    // substr throws when it starts past the end of the text, so a short record gives an empty
    // field here.
    if (static_cast<int>(record.size()) < col) return {};
    return record.substr(static_cast<size_t>(col - 1), static_cast<size_t>(width));
}

double number(std::string_view text) { return common::ReadNumber(text); }

std::string trimmed(std::string_view text) {
    size_t const a = text.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return std::string(common::TrimRight(text.substr(a)));
}

// A feature table that is nearly full stops the reading: room for one more line.
bool nearly_full(Editor const& e) {
    return e.map.name_count >= formats::EditorNames - 2 || e.N() >= formats::EditorPoints - 2;
}

}  // namespace

std::vector<std::string> UsgsRecords(std::string_view data) {
    std::vector<std::string> records;
    if (data.find('\n') != std::string_view::npos || data.find('\r') != std::string_view::npos) {
        size_t at = 0;
        while (at < data.size()) {
            size_t end = data.find_first_of("\r\n", at);
            if (end == std::string_view::npos) end = data.size();
            // Blank lines, and the empty stretch between CR and LF, make no record.
            if (end > at) records.emplace_back(data.substr(at, end - at));
            at = end + 1;
        }
    } else {
        for (size_t at = 0; at < data.size(); at += 20) records.emplace_back(data.substr(at, 20));
    }
    return records;
}

// WB keeps 0 and 5 to 20; ST keeps ranks up to 2, 5 to 16 and 43 to 50; other categories keep
// every rank.
bool UsgsRankKept(std::string_view category, int rank) {
    if (category == "WB") return rank >= 0 && rank <= 20 && !(rank >= 1 && rank <= 4);
    if (category == "ST") return (rank >= 5 && rank <= 50 && !(rank >= 17 && rank <= 42)) || rank <= 2;
    return true;
}

// By rank: below 14 gives 10, 14 to 19 gives 12, 20 to 23 gives 4, and 24 up gives 7. A category
// in the table ignores its rank, so of UsgsCategories only RD is coloured by it.
int UsgsColour(std::string_view category, int rank) {
    int colour = rank >= 24 ? 7 : 4;
    if (rank < 20) colour = 12;
    if (rank < 14) colour = 10;
    struct Override {
        std::string_view category;
        int colour;
    };
    static constexpr Override Overrides[] = {{"WB", 11}, {"ST", 3}, {"CF", 14}, {"RR", 8}, {"PB", 6}, {"AB", 14}};
    for (Override const& o : Overrides)
        if (o.category == category) colour = o.colour;
    return colour;
}

//   ROUTE  0500012SUFFX    name ROUTE, rank 05, 12 point records, suffix SUFFX
UsgsLine ParseUsgsHeader(std::string_view record) {
    UsgsLine line;
    line.rank = static_cast<int>(number(field(record, 8, 2)));
    double const count = number(field(record, 10, 6));
    // The range test comes before the cast, because converting a double that does not fit an int
    // is undefined. A count outside it announces no points.
    line.points = count > 0 && count < 1e6 ? static_cast<int>(count) : 0;
    line.name = trimmed(field(record, 1, 7));
    line.name += '-';
    line.name += trimmed(field(record, 8, 2));
    line.name += '-';
    line.name += trimmed(field(record, 16, 5));
    return line;
}

//   443012 1230145     44 30' 12" N, 123 01' 45" W
UsgsPoint ParseUsgsPoint(std::string_view record) {
    // The minutes and seconds follow the degree digits directly: 443012 gives 44 + 30/60 +
    // 12/3600, about 44.5033.
    auto dms = [&](int col, int degree_digits) {
        double const d = number(field(record, col, degree_digits));
        double const m = number(field(record, col + degree_digits, 2));
        double const s = number(field(record, col + degree_digits + 2, 2));
        return d + m / 60 + s / 3600;
    };
    return {dms(1, 2), dms(8, 3)};
}

UsgsCount ReadUsgs(Editor& e, std::vector<std::string> const& records, UsgsRead const& how,
                   std::function<bool()> const& stop,
                   std::function<void(UsgsMark, UsgsPoint, MapPoint)> const& mark) {
    UsgsCount count;
    double const p = how.ppd;
    // Shortest step in degrees that the slope test looks at: 2.4 map pixels on finer maps, a fixed
    // 0.004 below 610 pixels per degree.
    double const shortest = p >= 610 ? 2.4 / p : 0.004;
    auto show = [&](UsgsMark m, UsgsPoint g, MapPoint x) {
        if (mark) mark(m, g, x);
    };
    size_t r = 0;
    while (r < records.size()) {
        // Asked only between lines, so a stop never leaves a line half read.
        if (stop && stop()) {
            count.stopped = true;
            break;
        }
        if (how.load && nearly_full(e)) {
            count.full = true;
            break;
        }
        UsgsLine const line = ParseUsgsHeader(records[r++]);
        ++count.lines;
        count.rank = line.rank;
        bool const ranked = UsgsRankKept(how.category, line.rank);
        int sep = 0;
        if (how.load && ranked) {
            // The closing entry becomes the line's separator; its name goes before the
            // trailing text.
            sep = e.N();
            e.At(sep) = {0, static_cast<int16_t>(UsgsColour(how.category, line.rank))};
            e.At(sep + 1) = {0, 0};
            ++e.map.point_count;
            auto& names = e.map.names;
            // The trailing text must move up before its old slot takes the new name, or it would
            // be overwritten.
            names[static_cast<size_t>(e.map.name_count + 1)] = std::move(names[static_cast<size_t>(e.map.name_count)]);
            names[static_cast<size_t>(e.map.name_count)] = line.name;
            ++e.map.name_count;
        }
        int taken = 0;        // points of this record that passed the window
        int stored = 0;
        UsgsPoint previous{};
        double previous_slope = 0;
        MapPoint last_kept{};
        for (int k = 1; k <= line.points && r < records.size(); ++k) {
            UsgsPoint const g = ParseUsgsPoint(records[r++]);
            ++count.points;
            // The points of a filtered line are still consumed and counted; otherwise the next one
            // would be parsed as a header.
            if (!ranked) continue;
            // Longitude is west positive, so x grows eastward and y southward from the origin: at
            // 600 pixels per degree, half a degree east of it is x 300.
            MapPoint pt{formats::ToInt16(std::round(p * (e.OriginLon() - g.lon))),
                        formats::ToInt16(std::round(p * (e.OriginLat() - g.lat)))};
            // An x of 0 marks a separator in the point list, so a real point may not have it.
            if (pt.x == 0) pt.x = -1;
            bool inside;
            if (how.load) {
                inside = pt.x >= how.x_min && pt.x <= how.x_max && pt.y >= how.y_min && pt.y <= how.y_max;
            } else {
                // Roughly the visible screen: with range 60 and aspect 1 it reaches 1.2 degrees
                // south, 1 degree north and about 1.71 to either side.
                double const lon_span = how.aspect != 0 ? how.range / (how.aspect * 35) : 0;
                inside = g.lat >= how.view_lat - how.range / 50.0 && g.lat <= how.view_lat + how.range / 60.0 &&
                         std::fabs(g.lon - how.view_lon) <= lon_span;
            }
            if (!inside) continue;
            bool keep = true;
            ++taken;
            double const dlat = g.lat - previous.lat;
            double dlon = g.lon - previous.lon;
            // A step along a meridian gets a tiny divisor instead of zero, so its slope is huge
            // and counts as steep.
            if (dlon == 0) dlon = 1e-7;
            double const slope = dlat / dlon;
            if (taken <= 2) {
                show(UsgsMark::Start, g, pt);
            } else {
                double q;
                // Ratios of nearly level or nearly upright slopes swing widely although the line
                // hardly bends, so both cases count as unchanged direction.
                bool const flat = std::fabs(slope) < 0.1 && std::fabs(previous_slope) < 0.1;
                bool const steep = std::fabs(slope) > 10 && std::fabs(previous_slope) > 10;
                bool const short_step = std::fabs(dlat) < shortest && std::fabs(g.lon - previous.lon) < shortest;
                if (flat || steep || short_step)
                    q = 1;
                else
                    q = slope == 0 ? 0 : previous_slope / slope;
                // Drops a point when the slope ratio is within about 0.83 to 1.2: 0.5 then 0.55
                // gives 0.91 and goes, 0.5 then 1.0 gives 0.5 and stays. The last announced point
                // stays regardless.
                keep = !(q >= 1 / 1.2 && q <= 1.2) || k == line.points;
            }
            // The first point inside has no predecessor, so its slope means nothing and is not
            // stored. Dropped points still become previous, so slopes are always between
            // neighbouring points inside the window.
            if (taken >= 2) previous_slope = slope;
            previous = g;
            if (!keep) {
                show(UsgsMark::Discarded, g, pt);
                continue;
            }
            if (taken > 2) show(UsgsMark::Kept, g, pt);
            ++count.used;
            last_kept = pt;
            if (how.load) {
                // The new closing entry needs the slot after the point. This break leaves only the
                // point loop; the full flag then ends the outer one.
                if (e.N() + 1 > formats::EditorPoints) {
                    count.full = true;
                    break;
                }
                e.At(e.N()) = pt;
                e.At(e.N() + 1) = {0, 0};
                ++e.map.point_count;
                ++stored;
            }
        }
        if (how.load && ranked) {
            if (stored == 0) {
                // Nothing of the line fell inside: it goes again with its name.
                e.map.point_count = sep;
                e.At(sep) = {0, 0};
                auto& names = e.map.names;
                // Undoes the insertion above: the trailing text moves back over the line's name.
                names[static_cast<size_t>(e.map.name_count - 1)] = std::move(names[static_cast<size_t>(e.map.name_count)]);
                names[static_cast<size_t>(e.map.name_count)].clear();
                --e.map.name_count;
            } else {
                // Counts once per stored line, not per point.
                ++e.modifications;
            }
        }
        // The degrees are those of the last point inside, even if it was dropped, while the map
        // pixels are those of the last one kept.
        if (taken > 0) show(UsgsMark::LineEnd, previous, last_kept);
        if (count.full) break;
    }
    e.At(e.N()) = {0, 0};
    return count;
}

}  // namespace editor
