/*
 * Holds the rules for the view's centre and range: where a view starts, how it is saved and
 * recalled, how far it may zoom, and how it is fitted around positions. SetView rounds the range
 * to a power of two, while ZoomAtCursor and ClampRange do not round. Longitude counts positive to
 * the west.
 */
#include "station/map/view.h"

#include <algorithm>
#include <cmath>

#include "formats/map_list.h"

namespace station::map {

namespace {

constexpr char ViewKeys[] = {'3', '5', '7', '9'};   // settings.saved_views in this order

// Key '1' is not in the table and gives -1, so it can be recalled as the list's default but not
// saved.
int saved_slot(char key) {
    for (int i = 0; i < 4; ++i)
        if (ViewKeys[i] == key) return i;
    return -1;
}

bool usable_range(float range_miles) { return std::isfinite(range_miles) && range_miles > 0; }

}  // namespace

float ClampRange(float range_miles, float map_scale_ppd) {
    // An unusable range becomes the smallest one the map's scale allows; a coarse map stops at
    // FineRange.
    if (!usable_range(range_miles)) return map_scale_ppd >= FineScale_ppd ? SmallestRange : FineRange;
    if (range_miles > LargestRange) return LargestRange;
    if (range_miles < FineRange && map_scale_ppd < FineScale_ppd) return FineRange;
    if (range_miles < SmallestRange) return SmallestRange;
    return range_miles;
}

void SetView(View& view, float lat_deg, float lon_deg, float range_miles) {
    view.centre_lat_deg = lat_deg;
    view.centre_lon_deg = lon_deg;
    // The centre is always taken, but a range that does not round to a positive number leaves the
    // old one in place.
    if (float rounded = formats::PowerOfTwoRange(range_miles); rounded > 0) view.range_miles = rounded;
}

View StartView(Settings const& settings, SavedView const& list_default) {
    View view;
    bool const unset = settings.map_lat_deg == 0 && settings.map_lon_deg == 0;
    SavedView const& from = unset ? list_default
                                  : SavedView{settings.map_lat_deg, settings.map_lon_deg, settings.map_range_miles};
    float range = from.range_miles;
    // The centre and the range fall back separately: settings with a good centre but no usable
    // range keep that centre and borrow the list's range, then the largest.
    if (!usable_range(range)) range = list_default.range_miles;
    if (!usable_range(range)) range = LargestRange;
    SetView(view, from.lat_deg, from.lon_deg, range);
    view.cursor = view.Centre();
    return view;
}

bool IsViewKey(char key) { return key == '1' || saved_slot(key) >= 0; }

std::optional<SavedView> RecallView(char key, Settings const& settings, SavedView const& list_default) {
    SavedView const* view = nullptr;
    if (key == '1') {
        view = &list_default;
    } else if (int slot = saved_slot(key); slot >= 0) {
        view = &settings.saved_views[slot];
    }
    // A latitude of exactly 0 marks an empty entry, whatever its longitude.
    if (!view || view->lat_deg == 0) return std::nullopt;
    return *view;
}

bool SaveView(char key, View const& view, Settings& settings) {
    int slot = saved_slot(key);
    if (slot < 0) return false;
    settings.saved_views[slot] = {view.centre_lat_deg, view.centre_lon_deg, view.range_miles};
    return true;
}

void ZoomAtCursor(View& view, float factor) {
    view.centre_lat_deg = view.cursor.lat_deg;
    view.centre_lon_deg = view.cursor.lon_deg;
    // The product is not limited here; ShowMap clamps it against the map's scale before drawing.
    view.range_miles *= factor;
}

void ConfiguredView(View& view, Settings const& settings, SavedView const& list_default) {
    // Copies the centre and range alone, so the cursor and the perspective flag stay as they are.
    View configured = StartView(settings, list_default);
    view.centre_lat_deg = configured.centre_lat_deg;
    view.centre_lon_deg = configured.centre_lon_deg;
    view.range_miles = configured.range_miles;
}

// The range is the power of two above the larger half-spread: minutes of latitude,
// or 36 per degree of longitude (about 60 x cos 53), with one mile added so that a
// single station still gets a range of 2.
std::optional<SavedView> CoverPositions(std::span<GeoPoint const> positions) {
    // Each bound starts at the opposite extreme, so the first usable position replaces all four.
    float north = -90, west = -180, south = 90, east = 180;
    bool any = false;
    for (GeoPoint p : positions) {
        // A zero in either coordinate is taken as no position.
        if (p.lat_deg == 0 || p.lon_deg == 0) continue;
        if (!std::isfinite(p.lat_deg) || !std::isfinite(p.lon_deg)) continue;
        north = std::max(north, p.lat_deg);
        south = std::min(south, p.lat_deg);
        west = std::max(west, p.lon_deg);
        east = std::min(east, p.lon_deg);
        any = true;
    }
    if (!any) return std::nullopt;
    float const a = std::fabs(north - south) / 2;
    float const o = std::fabs(west - east) / 2;
    float const b = a * 1.3f >= o ? a * 60 + 1 : o * 36 + 1;
    // Latitudes 30 and 32 with longitudes 90 and 92 give a = o = 1 and b = 61, hence range 64
    // around 31, 91. An exact power moves up: b = 64 gives 128.
    float const range = std::exp2(std::floor(std::log2(b)) + 1);
    return SavedView{south + a, east + o, std::min(range, LargestRange)};
}

}  // namespace station::map
