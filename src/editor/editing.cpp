/*
 * Changes the map's entry list, names and labels in place, and keeps the current point and feature
 * number in step. An entry with x = 0 is a separator whose y holds the colour of the feature that
 * follows, and the last entry closes the list. Features are numbered by counting separators, so an
 * operation that adds or removes one must do the same to the name at that number. Most edits
 * change the list first and then let SettleCurrent find a valid point and recount its feature.
 * Each edit that takes effect also raises the modification count.
 */
#include "editor/editing.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

using formats::MapPoint;

// Entries from `at` on move up one place and p goes into `at`.
void insert_entry(Editor& e, int at, MapPoint p) {
    // Runs from the top down so that no entry is overwritten before it has moved. The closing
    // entry moves to N + 1, so the caller has to make sure there is room.
    for (int i = e.N(); i >= at; --i) e.At(i + 1) = e.At(i);
    e.At(at) = p;
    ++e.map.point_count;
}

// `count` entries from `at` on go; the later ones move down.
void remove_entries(Editor& e, int at, int count) {
    int const n = e.N();
    // The closing entry moves along with the rest: with N = 9, removing 2 entries at 4 copies 6..9
    // to 4..7 and leaves N = 7. Old values stay behind beyond the new end.
    for (int i = at; i + count <= n; ++i) e.At(i) = e.At(i + count);
    e.map.point_count -= count;
}

void insert_name(Editor& e, int k, std::string_view name) {
    auto& names = e.map.names;
    // With k equal to the name count, the trailing text itself moves up and the new name takes its
    // place, which is how NewFeature appends. The caller checks for a free slot.
    for (int i = e.map.name_count; i >= k; --i) names[static_cast<size_t>(i + 1)] = std::move(names[static_cast<size_t>(i)]);
    names[static_cast<size_t>(k)] = std::string(name);
    ++e.map.name_count;
}

// Feature k's name goes and the later names move down; the trailing text stays last.
void remove_name(Editor& e, int k) {
    auto& names = e.map.names;
    // The last name is the trailing text and belongs to no feature, so k equal to the count is
    // refused as well.
    if (k < 1 || k >= e.map.name_count) return;
    for (int i = k; i < e.map.name_count; ++i) names[static_cast<size_t>(i)] = std::move(names[static_cast<size_t>(i + 1)]);
    names[static_cast<size_t>(e.map.name_count)].clear();
    --e.map.name_count;
}

// The entry after index that is a separator (N at the latest).
int separator_after(Editor const& e, int index) {
    // The search starts past index, so from a separator it finds the next one, not itself.
    int j = index + 1;
    while (j < e.N() && !e.IsSeparator(j)) ++j;
    // An index at or past the end would otherwise give a result beyond N.
    return std::min(j, e.N());
}

// Tolerances of the point search: 0 to 10, then 12 to 30 in steps of 2.
constexpr int Tolerances[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

}  // namespace

// ---------------------------------------------------------------- features and names

int FeatureOf(Editor const& e, int index) {
    // Walks the list from the start on each call, and a separator already belongs to the feature
    // it opens. Callers that need the number for remove_name must ask before they remove entries.
    int f = 0;
    int const last = std::min(index, e.N());
    for (int i = 1; i <= last; ++i)
        if (e.IsSeparator(i)) ++f;
    return std::max(f, 1);
}

int SeparatorBefore(Editor const& e, int index) {
    int j = std::min(index, e.N());
    while (j > 1 && !e.IsSeparator(j)) --j;
    // The result is 1 even if entry 1 is no separator, which is why KillFeature and ChangeColour
    // test the entry again.
    return std::max(j, 1);
}

std::string_view FeatureName(Editor const& e, int feature) {
    // The name at name_count is the trailing text, never a feature's. The returned view points
    // into the map's names and is good only until they change.
    if (feature < 1 || feature >= e.map.name_count) return {};
    return e.map.names[static_cast<size_t>(feature)];
}

int FeatureCount(Editor const& e) {
    int f = 0;
    for (int i = 1; i < e.N(); ++i)
        if (e.IsSeparator(i)) ++f;
    return f;
}

// ---------------------------------------------------------------- moving the current point

bool SettleCurrent(Editor& e, Step direction) {
    int const last = e.N() - 1;
    bool held = false;
    // No entry lies between the first and the closing one. Position 2 is then only a placeholder
    // that may be past the list, so the editing calls compare current with N before they use it.
    if (last < 2) {
        e.current = 2;
        e.feature = 1;
        return true;
    }
    auto hold = [&] {
        if (e.current < 2) {
            e.current = 2;
            held = true;
            // At an end the walk has to turn inward, or it would press against the same end for
            // good when a separator stands there.
            direction = Step::Forward;
        } else if (e.current > last) {
            e.current = last;
            held = true;
            direction = Step::Back;
        }
    };
    hold();
    // A list of nothing but separators has no point to land on: the walk is bounded.
    for (int guard = 0; guard <= e.N() && e.IsSeparator(e.current); ++guard) {
        e.current += direction == Step::Forward ? 1 : -1;
        hold();
    }
    e.feature = FeatureOf(e, e.current);
    return held;
}

bool StepPoint(Editor& e, Step direction) {
    e.current += direction == Step::Forward ? 1 : -1;
    return SettleCurrent(e, direction);
}

bool NextFeature(Editor& e) {
    int const j = separator_after(e, e.current);
    if (j >= e.N()) {
        // There is no further feature, so the position goes to the last point of the list.
        e.current = e.N() - 1;
        SettleCurrent(e, Step::Back);
        return true;
    }
    e.current = j + 1;
    return SettleCurrent(e, Step::Forward);
}

bool PreviousFeature(Editor& e) {
    int const j = SeparatorBefore(e, e.current);
    // The current feature is the first one. Position 1 is out of range on purpose: SettleCurrent
    // holds it at 2 and reports true.
    if (j <= 2) {
        e.current = 1;
        return SettleCurrent(e, Step::Forward);
    }
    e.current = j - 1;
    return SettleCurrent(e, Step::Back);
}

void ResetPosition(Editor& e) {
    e.current = 2;
    SettleCurrent(e, Step::Forward);
}

// ---------------------------------------------------------------- points

Added AddPoint(Editor& e, MapPoint p) {
    // A point with x = 0 would read as a separator and split the feature in two.
    if (p.x == 0) return Added::XZero;
    if (e.N() < 2) return Added::NoFeature;
    if (e.N() >= formats::EditorPoints) return Added::Full;
    // The clamp needs at least two entries, which the test above ensures. The new point goes to N
    // at the latest, so the closing entry still ends up behind it: N = 6 and current = 3 puts it
    // at 4, and N becomes 7.
    int const after = std::clamp(e.current, 1, e.N() - 1);
    insert_entry(e, after + 1, p);
    e.current = after + 1;
    e.feature = FeatureOf(e, e.current);
    ++e.modifications;
    return Added::Yes;
}

bool MovePoint(Editor& e, MapPoint p) {
    if (p.x == 0 || e.current < 2 || e.current >= e.N() || e.IsSeparator(e.current)) return false;
    e.At(e.current) = p;
    ++e.modifications;
    return true;
}

Deleted DeletePoint(Editor& e) {
    if (e.current < 2 || e.current >= e.N() || e.IsSeparator(e.current)) return Deleted::Nothing;
    remove_entries(e, e.current, 1);
    ++e.modifications;
    // The following entry has moved into the gap. If it is a separator, the feature's last point
    // was deleted and the one before it becomes current.
    if (e.IsSeparator(e.current)) --e.current;
    int const c = e.current;
    // A lone point between two separators goes with its feature. With separators at 1 and 4,
    // points 5 and 6 and the closing entry at 7, deleting 6 leaves 5 alone; entries 4 and 5 go,
    // the list closes at 4 and point 3 becomes current.
    if (c > 1 && c < e.N() && !e.IsSeparator(c) && e.IsSeparator(c - 1) && e.IsSeparator(c + 1)) {
        // Taken before the removal, because afterwards the same index belongs to something else.
        int const f = FeatureOf(e, c);
        remove_entries(e, c - 1, 2);
        remove_name(e, f);
        e.At(e.N()).y = 0;
        e.current = c - 2;
        SettleCurrent(e, Step::Back);
        return Deleted::Feature;
    }
    SettleCurrent(e, Step::Back);
    return Deleted::Point;
}

// ---------------------------------------------------------------- features

Begun NewFeature(Editor& e, std::string_view name, int colour, MapPoint first) {
    if (first.x == 0) return Begun::XZero;
    // A new feature adds two entries net, the point and a new closing entry, plus one name. Both
    // tables are checked before anything is written, so a refusal leaves the map unchanged.
    if (e.N() + 2 > formats::EditorPoints || e.map.name_count >= formats::EditorNames) return Begun::Full;
    // The closing entry becomes the new feature's separator.
    int const sep = std::max(e.N(), 1);
    e.At(sep) = {0, static_cast<int16_t>(colour)};
    e.At(sep + 1) = first;
    e.At(sep + 2) = {0, 0};
    e.map.point_count = sep + 2;
    // The name goes in front of the trailing text, which matches the feature's number: with two
    // features and three names, the new name becomes number 3 and the trailing text number 4.
    int const feature = std::max(e.map.name_count, 1);
    insert_name(e, feature, name);
    e.current = sep + 1;
    e.feature = FeatureOf(e, e.current);
    e.colour = colour;
    ++e.modifications;
    return Begun::Yes;
}

bool KillFeature(Editor& e) {
    int const s = SeparatorBefore(e, e.current);
    if (s >= e.N() || !e.IsSeparator(s)) return false;
    int const f = FeatureOf(e, s);
    int const next = separator_after(e, s);
    // Takes the separator and its points but stops short of the next separator, so the closing
    // entry is never removed.
    remove_entries(e, s, next - s);
    e.At(e.N()).y = 0;
    remove_name(e, f);
    // The next feature's separator now stands at s and SettleCurrent steps to its first point. If
    // the last feature was removed, s is the closing entry and the position is held at the last
    // point before it.
    e.current = s;
    ++e.modifications;
    SettleCurrent(e, Step::Forward);
    return true;
}

bool ChangeColour(Editor& e, int colour) {
    int const s = SeparatorBefore(e, e.current);
    if (s >= e.N() || !e.IsSeparator(s)) return false;
    e.At(s).y = static_cast<int16_t>(colour);
    e.colour = colour;
    ++e.modifications;
    return true;
}

// The scan ends at the list's present end: entries beyond it are no longer the map's.
int ClearDegenerate(Editor& e) {
    int removed = 0;
    int f = 0;
    int j = 1;
    while (j < e.N()) {
        if (!e.IsSeparator(j)) {
            ++j;
            continue;
        }
        ++f;
        if (e.At(j).y == 0) {
            e.At(j).y = 15;
            ++e.modifications;
        }
        int points = 0;
        // Counting stops at two, which is enough to know that the feature stays.
        for (int k = j + 1; k < e.N() && !e.IsSeparator(k) && points < 2; ++k) ++points;
        if (points <= 1) {
            remove_entries(e, j, points + 1);
            remove_name(e, f);
            // The next feature has moved to j and its name to f, so both are visited again. With
            // separators at 1 and 3 and one point at 2, entries 1 and 2 go and the second feature
            // is then examined at j = 1 as number 1.
            --f;
            ++removed;
            ++e.modifications;
            continue;
        }
        ++j;
    }
    e.At(e.N()).y = 0;
    SettleCurrent(e, Step::Forward);
    return removed;
}

// ---------------------------------------------------------------- find

bool FindPoint(Editor& e, int cx, int cy, bool again, int* tried) {
    auto search = [&](int start, int feature0) {
        // The whole list is walked for each tolerance before the next is tried, so a closer point
        // late in the list wins over a looser match early on. The current point changes only on a
        // hit.
        for (int t : Tolerances) {
            if (tried) ++*tried;
            int f = feature0;
            for (int j = start; j < e.N(); ++j) {
                MapPoint const p = e.At(j);
                if (p.x == 0) {
                    ++f;
                    continue;
                }
                // Both bounds are strict: tolerance 1 accepts only the exact point, and tolerance
                // 3 accepts a difference of up to 2 in each direction.
                if (cx - t < p.x && p.x < cx + t && cy - t < p.y && p.y < cy + t) {
                    e.current = j;
                    e.feature = std::max(f, 1);
                    return true;
                }
            }
        }
        return false;
    };
    // The count continues from e.feature, so that has to match the current point. If nothing lies
    // behind it, the search from the start follows, and tried keeps adding up over both.
    if (again && search(e.current + 1, e.feature)) return true;
    return search(1, 0);
}

// ---------------------------------------------------------------- labels

bool AddLabel(Editor& e, std::string_view name, float lat_deg, float lon_deg, float range_miles) {
    if (e.map.label_count >= formats::EditorLabels) return false;
    e.map.labels[static_cast<size_t>(++e.map.label_count)] = {std::string(name), lat_deg, lon_deg,
                                                              range_miles == 0 ? DefaultLabelRange : range_miles};
    ++e.modifications;
    return true;
}

bool KillLabel(Editor& e, float lat_deg, float lon_deg, float radius_deg) {
    auto& labels = e.map.labels;
    for (int k = 1; k <= e.map.label_count; ++k) {
        auto const& l = labels[static_cast<size_t>(k)];
        if (std::fabs(l.lat_deg - lat_deg) < radius_deg && std::fabs(l.lon_deg - lon_deg) < radius_deg) {
            // The later labels close the gap in their order, since entries 1 to label_count are
            // read without a test for empty ones.
            for (int i = k; i < e.map.label_count; ++i) labels[static_cast<size_t>(i)] = labels[static_cast<size_t>(i + 1)];
            --e.map.label_count;
            ++e.modifications;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- the model after a load

void AfterLoad(Editor& e) {
    e.current = 2;
    SettleCurrent(e, Step::Forward);
    e.colour = 0;
    e.modifications = 0;
    e.cursor_lat = e.view_lat = e.CentreLat();
    e.cursor_lon = e.view_lon = e.CentreLon();
    // A centre off the globe would turn the view over (the cosine of its latitude goes
    // negative); the view starts at the origin then, and the header keeps its value.
    if (!formats::OnTheGlobe(e.CentreLat(), e.CentreLon())) {
        // If the origin is off the globe too, the view falls back to latitude and longitude 0.
        bool const origin = formats::OnTheGlobe(e.OriginLat(), e.OriginLon());
        e.cursor_lat = e.view_lat = origin ? e.OriginLat() : 0;
        e.cursor_lon = e.view_lon = origin ? e.OriginLon() : 0;
    }
    e.range = formats::EditorDisplayRange(e.MapRange());
}

void EmptyMap(formats::EditorMap& map) {
    // With the closing entry alone there is no feature, so AddPoint refuses until NewFeature has
    // turned entry 1 into a separator.
    map.point_count = 1;
    map.points[1] = {0, 0};
    map.name_count = 1;
    map.names[1] = formats::LabelsBeginHere;
    map.label_count = 0;
    map.points_left_out = map.names_left_out = map.labels_left_out = 0;
    map.terminated = true;
}

void StartNewMap(Editor& e, double origin_lat, double origin_lon, float ppd, std::string_view origin_lat_comment,
                 std::string_view origin_lon_comment, std::string_view form_line) {
    EmptyMap(e.map);
    auto& h = e.map.header;
    namespace hl = formats::header_line;
    auto single = [](double v) { return static_cast<float>(v); };
    h[hl::OriginLat] = {single(origin_lat), std::string(origin_lat_comment)};
    h[hl::OriginLon] = {single(origin_lon), std::string(origin_lon_comment)};
    h[hl::Scale] = {ppd, "Pixels per degree"};
    // The centre is worked out in double and narrowed once. At 100 pixels per degree it lies 5
    // degrees south and 7.56 east of the origin, with a range of 300 miles, which is those 5
    // degrees at 60 miles each. Longitude falls towards the east, hence the minus. The scale must
    // not be 0.
    h[hl::CentreLat] = {single(origin_lat - 500.0 / ppd), "LAT of CENTER"};
    h[hl::CentreLon] = {single(origin_lon - 756.0 / ppd), "LON of CENTER"};
    h[hl::Range] = {single(30000.0 / ppd), "Map range from center"};
    h[hl::Reserved] = {1, "Reserved"};
    e.map.form_line = std::string(form_line);
    e.map.compressed = false;
    e.file_name = "NEW";
    e.save_form = formats::Form::Ascii;
    // Comes last, because it reads the centre and the range from the header lines just filled in.
    AfterLoad(e);
}

}  // namespace editor
