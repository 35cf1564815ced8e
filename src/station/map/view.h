#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/screen.h"
#include "station/settings/settings.h"

namespace station::map {

// ---------------------------------------------------------------- ranges

// View ranges are statute miles and powers of two between these.
constexpr float SmallestRange = 0.03125f;
constexpr float FineRange = 0.125f;          // smallest range for maps below FineScale
constexpr float FineScale_ppd = 2400;        // maps this detailed may go below FineRange
constexpr float LargestRange = 8192;

// A position in degrees, latitude north and longitude WEST positive.
struct GeoPoint {
    float lat_deg = 0;
    float lon_deg = 0;
    friend bool operator==(GeoPoint, GeoPoint) = default;
};

// ---------------------------------------------------------------- view state

// What the map screen shows: a centre and a range, the perspective flag, and the
// cursor the zoom keys centre on.
struct View {
    float centre_lat_deg = 0;
    float centre_lon_deg = 0;
    float range_miles = LargestRange;
    bool perspective = false;
    GeoPoint cursor;
    // Where the cursor image was last drawn (it is taken off by drawing it again);
    // a redraw that clears the screen forgets it.
    std::optional<platform::Point> cursor_drawn;

    GeoPoint Centre() const { return {centre_lat_deg, centre_lon_deg}; }
};

// The range a view may have on a map of this scale: at most LargestRange, at least
// FineRange (SmallestRange on maps of FineScale_ppd or more). A range that is not a
// positive number, as a damaged configuration may give, becomes the smallest one.
float ClampRange(float range_miles, float map_scale_ppd);

// A centre and a range; the range is rounded down to a power of two, and a range that
// cannot be one (0, negative, not a number) is left as it was.
void SetView(View& view, float lat_deg, float lon_deg, float range_miles);

// The view at start-up: the configured one, or the map list's default view when the
// configuration names no centre (0, 0). A configured range that is not a positive
// number takes the list's default range, so a damaged file still shows a map.
View StartView(Settings const& settings, SavedView const& list_default);

// ---------------------------------------------------------------- saved views

// Views 1, 3, 5, 7 and 9. View 1 is the map list's default view; 3 to 9 are kept in
// the settings, where the configuration file saves them. A view whose latitude is 0
// is empty.
bool IsViewKey(char key);
std::optional<SavedView> RecallView(char key, Settings const& settings, SavedView const& list_default);
// Stores the current centre and range under key 3, 5, 7 or 9; any other key stores
// nothing and gives false.
bool SaveView(char key, View const& view, Settings& settings);
constexpr std::string_view SaveViewPrompt = "(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9";

// ---------------------------------------------------------------- moving the view

// The zoom keys: the cursor becomes the centre and the range is multiplied by factor
// (Home is factor 1). ShowMap clamps the range afterwards.
void ZoomAtCursor(View& view, float factor);
// End: back to the configured centre and range, chosen as at start-up.
void ConfiguredView(View& view, Settings const& settings, SavedView const& list_default);

// The view that covers every position given (records 1 to count of the station
// table; positions with a latitude or longitude of 0 are left out). Nothing when no
// position is left.
std::optional<SavedView> CoverPositions(std::span<GeoPoint const> positions);

}  // namespace station::map
