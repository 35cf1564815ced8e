/*
 * Changes the editor's map as a whole, in place, on a 1-based list where an entry with x = 0 opens
 * a feature and holds its colour in y, and a (0, 0) entry at N() closes the list. The names follow
 * the separators in order with the trailing text last, so adding or removing a separator means
 * shifting names too. MapBorder supplies the rectangle that TrimPoints and ImportMap test against.
 * Trimming points, joining and scrunching settle the current point once entries have moved.
 */
#include "editor/whole_map.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "editor/editing.h"

namespace editor {

namespace {

using formats::MapPoint;

constexpr double DegToRad = 3.14159265358979 / 180;

// Rounds halves away from zero, so 2.5 gives 3 where ToInt16 alone gives 2. A value that is not
// finite becomes 1 rather than 0, because x = 0 would turn a point into a separator.
int16_t round16(double v) { return std::isfinite(v) ? formats::ToInt16(std::round(v)) : int16_t{1}; }

// The feature list ends in (0, 0); these add to it in place of the closing entry.
bool append_separator(Editor& e, int colour, std::string_view name) {
    // Both limits are tested before anything changes, so a refusal leaves the map as it was. N() +
    // 1 must fit because a new closing entry follows the separator.
    if (e.N() + 1 > formats::EditorPoints || e.map.name_count >= formats::EditorNames) return false;
    e.At(e.N()) = {0, static_cast<int16_t>(colour)};
    e.At(e.N() + 1) = {0, 0};
    ++e.map.point_count;
    auto& names = e.map.names;
    // The trailing text moves up before its slot is reused: Road, TEXT with River added becomes
    // Road, River, TEXT.
    names[static_cast<size_t>(e.map.name_count + 1)] = std::move(names[static_cast<size_t>(e.map.name_count)]);
    names[static_cast<size_t>(e.map.name_count)] = std::string(name);
    ++e.map.name_count;
    return true;
}

bool append_point(Editor& e, MapPoint p) {
    if (e.N() + 1 > formats::EditorPoints) return false;
    e.At(e.N()) = p;
    e.At(e.N() + 1) = {0, 0};
    ++e.map.point_count;
    return true;
}

// The feature that opens at entry sep and runs to the end goes again, with its name.
void drop_last_feature(Editor& e, int sep) {
    e.map.point_count = sep;
    e.At(sep) = {0, 0};
    auto& names = e.map.names;
    int const k = e.map.name_count - 1;   // the name just before the trailing text
    if (k >= 1) {
        names[static_cast<size_t>(k)] = std::move(names[static_cast<size_t>(e.map.name_count)]);
        names[static_cast<size_t>(e.map.name_count)].clear();
        --e.map.name_count;
    }
}

}  // namespace

// ---------------------------------------------------------------- the border

Border MapBorder(Editor const& e) {
    // x and y grow as longitude and latitude decrease, hence origin minus centre. With 100 pixels
    // per degree, origin latitude 40, centre 39 and range 60, cy and hh are both 100; at view
    // latitude 60, hw is 200.
    double const p = e.Ppd();
    double const hh = p * e.MapRange() / 60;
    double const c = std::cos(e.view_lat * DegToRad);
    return {(static_cast<double>(e.OriginLon()) - e.CentreLon()) * p, (static_cast<double>(e.OriginLat()) - e.CentreLat()) * p,
            c != 0 ? hh / c : hh, hh};
}

// ---------------------------------------------------------------- trim

int TrimPoints(Editor& e, Border const& border) {
    int removed = 0;
    int i = 1;
    while (i < e.N()) {
        if (e.IsSeparator(i)) {
            ++i;
            if (i < e.N() && !e.IsSeparator(i)) ++i;   // the first point is kept
            continue;
        }
        if (!border.Outside(e.At(i))) {
            ++i;
            continue;
        }
        // Looked up before DeletePoint, since a deletion that takes the feature takes its
        // separator too. When just the point goes, i stays and the next entry is tested there.
        int const sep = SeparatorBefore(e, i);
        e.current = i;
        Deleted const d = DeletePoint(e);
        ++removed;
        // The entry at i is now the one after the deleted point; after a removed
        // feature its separator stood where the next feature's now stands.
        if (d == Deleted::Feature) i = sep;
    }
    SettleCurrent(e, Step::Forward);
    return removed;
}

int TrimLabels(Editor& e) {
    double const lat_span = e.MapRange() / 60.0;
    double const c = std::cos(e.CentreLat() * DegToRad);
    double const lon_span = c != 0 ? e.MapRange() / (60.0 * c) : lat_span;
    auto& labels = e.map.labels;
    int removed = 0;
    int k = 1;
    while (k <= e.map.label_count) {
        formats::EditorLabel const& l = labels[static_cast<size_t>(k)];
        // The negated <= makes a NaN coordinate count as outside. With range 60 and centre
        // latitude 60, labels stay within 1 degree of latitude and 2 of longitude.
        bool const outside = !(std::fabs(l.lat_deg - e.CentreLat()) <= lat_span) ||
                             !(std::fabs(l.lon_deg - e.CentreLon()) <= lon_span);
        if (!outside) {
            ++k;
            continue;
        }
        for (int j = k; j < e.map.label_count; ++j) labels[static_cast<size_t>(j)] = labels[static_cast<size_t>(j + 1)];
        --e.map.label_count;
        ++e.modifications;
        ++removed;
    }
    return removed;
}

// ---------------------------------------------------------------- join

int JoinLines(Editor& e) {
    int joined = 0;
    int i = 2;
    while (i + 2 <= e.N()) {
        if (!e.IsSeparator(i) && e.IsSeparator(i + 1) && e.At(i + 2) == e.At(i) &&
            e.At(i + 1).y == e.At(SeparatorBefore(e, i)).y) {
            int const f = FeatureOf(e, i);
            int const n = e.N();
            // Closes the gap over the separator and the repeated point, moving the closing entry
            // too: sep A B sep B C becomes sep A B C.
            for (int j = i + 1; j + 2 <= n; ++j) e.At(j) = e.At(j + 2);
            e.map.point_count -= 2;
            auto& names = e.map.names;
            if (f < e.map.name_count) {
                // Shifting down from f overwrites the first line's name with the second's and
                // brings the trailing text along.
                for (int k = f; k < e.map.name_count; ++k) names[static_cast<size_t>(k)] = std::move(names[static_cast<size_t>(k + 1)]);
                names[static_cast<size_t>(e.map.name_count)].clear();
                --e.map.name_count;
            }
            ++e.modifications;
            ++joined;
            continue;   // the joined line may meet another
        }
        ++i;
    }
    SettleCurrent(e, Step::Forward);
    return joined;
}

// ---------------------------------------------------------------- scrunch

ScrunchCount Scrunch(Editor& e, double ratio, bool remove,
                     std::function<void(ScrunchMark, MapPoint)> const& mark) {
    ScrunchCount count;
    std::vector<char> drop(static_cast<size_t>(e.N()) + 1, 0);
    auto show = [&](ScrunchMark m, MapPoint p) {
        if (mark) mark(m, p);
    };
    // The slope of a segment in screen pixels, held between 0.2 and 5 in magnitude.
    auto slope = [&](MapPoint a, MapPoint b) {
        double dx = (b.x - a.x) * static_cast<double>(e.scale) * e.aspect;
        double const dy = (b.y - a.y) * static_cast<double>(e.scale);
        // Avoids a division by zero for a vertical segment. A level one ends up as 0.2, so the
        // result can serve as a divisor in previous / s.
        if (dx == 0) dx = 0.01;
        double s = dy / dx;
        if (s == 0) s = 0.05;
        double const m = std::clamp(std::fabs(s), 0.2, 5.0);
        return s < 0 ? -m : m;
    };
    int i = 1;
    while (i < e.N()) {
        if (!e.IsSeparator(i)) {
            ++i;
            continue;
        }
        int const first = i + 1;
        int last = first;
        while (last < e.N() && !e.IsSeparator(last)) ++last;
        --last;   // the feature's points are first..last
        i = last + 1;
        int const points = last - first + 1;
        if (points <= 0) continue;
        count.examined += points;
        for (int k = first; k <= std::min(first + 1, last); ++k) show(ScrunchMark::Start, e.At(k));
        ++count.kept;   // the first point
        if (points < 2) continue;
        double previous = slope(e.At(first), e.At(first + 1));
        int run = 0;
        // Each pass judges the point before k by the segments on its two sides. Because
        // neighbouring segments are compared even after a drop, a gentle curve could lose point
        // after point; the run limit keeps the sixth after five drops.
        for (int k = first + 2; k <= last; ++k) {
            MapPoint const mid = e.At(k - 1), cur = e.At(k);
            double q;
            if (mid == cur) {
                // A repeated point has no slope. With a ratio of at least 1 this value triggers
                // neither ratio test, so the point goes unless k is last or the run limit holds
                // it.
                q = ratio;
                show(ScrunchMark::Duplicate, mid);
            } else {
                double const s = slope(mid, cur);
                bool const flat = std::fabs(s) <= 0.2 && std::fabs(previous) <= 0.2;
                bool const steep = std::fabs(s) >= 5 && std::fabs(previous) >= 5;
                // Two flat or two steep segments count as equal even with opposite signs; 0.2 and
                // -0.2 would otherwise give -1 and keep the point.
                q = flat || steep ? 1 : previous / s;
                if (std::abs(cur.x - mid.x) > 50 || std::abs(cur.y - mid.y) > 30) q = 0;
                previous = s;
            }
            // With ratio 1.2, slopes 1.0 then 0.9 give q = 1.11, between 0.83 and 1.2, and the
            // point is dropped; 1.0 then 0.5 gives 2 and it is kept. The 0 set for a long segment
            // also keeps it.
            bool const keep = q > ratio || q < 1 / ratio || k == last || run > 4;
            if (keep) {
                show(ScrunchMark::Kept, mid);
                ++count.kept;
                run = 0;
            } else {
                show(ScrunchMark::Dropped, mid);
                drop[static_cast<size_t>(k - 1)] = 1;
                ++count.dropped;
                ++e.modifications;
                ++run;
            }
        }
        ++count.kept;   // the last point
    }
    if (remove && count.dropped > 0) {
        // Entries move down in place. Separators, the closing entry and the end points of features
        // are never marked, so the names still match.
        int out = 0;
        for (int k = 1; k <= e.N(); ++k)
            if (!drop[static_cast<size_t>(k)]) e.At(++out) = e.At(k);
        e.map.point_count = out;
        SettleCurrent(e, Step::Forward);
    }
    return count;
}

// ---------------------------------------------------------------- convert

int ConvertMap(Editor& e, float new_ppd, float new_lat, float new_lon) {
    double const old_ppd = e.Ppd();
    double const f = new_ppd / old_ppd;
    // The shifts are the new origin's place in old map pixels. Going from 100 to 200 pixels per
    // degree and origin longitude 75 to 76, shift_x is -100 and f is 2, so x = 50 becomes 300.
    double const shift_x = old_ppd * (static_cast<double>(e.OriginLon()) - new_lon);
    double const shift_y = old_ppd * (static_cast<double>(e.OriginLat()) - new_lat);
    int zeros = 0;
    for (int i = 1; i < e.N(); ++i) {
        MapPoint& p = e.At(i);
        // A separator's y is a colour, not a position, and must not be converted.
        if (p.x == 0) continue;
        p.x = round16((p.x - shift_x) * f);
        p.y = round16((p.y - shift_y) * f);
        if (p.x == 0) {
            p.x = 1;
            ++zeros;
        }
    }
    namespace hl = formats::header_line;
    e.map.header[hl::Scale].value = new_ppd;
    e.map.header[hl::OriginLat].value = new_lat;
    e.map.header[hl::OriginLon].value = new_lon;
    ++e.modifications;
    return zeros;
}

// ---------------------------------------------------------------- import

//   45.5 ,origin latitude       seven header lines, the form line, then features:
//   0,0 / 4 ,Road / 100,100 ... ASCII points only; " 0,-1" ends them
ImportResult ImportMap(Editor& e, formats::LineSource& in, int colour, bool overlay, Border const& border,
                       std::function<void(ImportMark, MapPoint, int)> const& mark) {
    ImportResult result;
    std::string line;
    float values[3] = {0, 0, 0};
    for (int n = 0; n < 7 && in.Next(line); ++n) {
        std::string_view rest = line;
        if (n < 3) values[n] = common::Single(formats::TakeNumber(rest));
    }
    std::string form;
    in.Next(form);
    if (form == formats::CompressedForm) {
        result.compressed = true;
        return result;
    }
    double const other_ppd = values[2];
    // A scale of 0, which a missing header line also leaves, gives f = 0 instead of a division by
    // zero.
    double const f = other_ppd != 0 ? e.Ppd() / other_ppd : 0;
    double const shift_x = other_ppd * (static_cast<double>(values[1]) - e.OriginLon());
    double const shift_y = other_ppd * (static_cast<double>(values[0]) - e.OriginLat());

    bool wanted = false;
    int feature_colour = 0;
    int sep = 0;               // where the feature being stored opens
    int kept = 0;              // its points so far
    bool last_outside = false;
    auto close_feature = [&] {
        if (!wanted) return;
        // From the third point on, just those inside are stored, so with one or two stored
        // last_outside describes the latest of them. If that one is outside, or none was stored,
        // the feature is taken back.
        if (!overlay && (kept == 0 || (kept <= 2 && last_outside))) {
            drop_last_feature(e, sep);
            --result.features;
        } else if (kept > 0 && mark) {
            mark(ImportMark::End, {}, feature_colour);
        }
        wanted = false;
    };
    while (!result.full && in.Next(line)) {
        std::string_view rest = line;
        double const x = formats::TakeNumber(rest);
        double const y = formats::TakeNumber(rest);
        if (x == 0 && (y == 0 || y == -1)) {
            close_feature();
            if (y == -1) break;   // the labels behind are this map's own business
            if (!in.Next(line)) break;
            std::string_view cl = line;
            feature_colour = formats::ToInt16(formats::TakeNumber(cl));
            wanted = colour == AllColours || feature_colour == colour;
            if (!wanted) continue;
            if (!overlay && !append_separator(e, feature_colour, cl)) {
                result.full = true;
                // No separator was stored and sep may still belong to an earlier feature, so
                // close_feature must not take anything back.
                wanted = false;
                break;
            }
            sep = e.N() - 1;
            kept = 0;
            ++result.features;
            continue;
        }
        if (!wanted) continue;
        MapPoint p{round16((x - shift_x) * f), round16((y - shift_y) * f)};
        if (p.x == 0) {
            p.x = 1;
            ++result.zeros;
        }
        bool const outside = border.Outside(p);
        if (kept >= 2 && outside) continue;
        if (!overlay && !append_point(e, p)) {
            result.full = true;
            break;
        }
        if (mark) mark(kept == 0 ? ImportMark::First : ImportMark::Line, p, feature_colour);
        last_outside = outside;
        ++kept;
        ++result.points;
    }
    // Needed when the input ends without a terminator or the table fills partway through a
    // feature; after 0,-1 it does nothing, as wanted is already false.
    close_feature();
    if (!overlay && result.features > 0) ++e.modifications;
    return result;
}

}  // namespace editor
