#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "station/map/projection.h"

#include "station/settings/settings.h"
#include "station/table/records.h"

namespace platform {
class Screen;
}
namespace station::table {
class Tables;
}

namespace station::df {

// ---------------------------------------------------------------- fade points
// Places where a signal faded, marked from the map cursor (F5) as live own objects
// named "(" + call tag (core::CallTag) + ")" + pass letter + point digit.
struct FadePoints {
    int pass = 0;     // 0 = A .. 25 = Z
    int point = 0;    // the digit of the last point, 1..9 then 0
};

constexpr std::string_view NewPassQuestion = "New pass configuration (Y/N)?  (N)";

// The next fade point's record; new_pass starts the next pass letter first.
StationRecord FadePointRecord(FadePoints& points, bool new_pass, std::string_view own_call, ClockTexts const& clock,
                              std::string_view position_text);

// The fading DF plot (PLOTS F), over the present picture: a white ring on every
// fade point, and for each pair of one pass the line between them, a ring on its
// midpoint and the dashed perpendicular bisector, 200 units each way.
using Projector = std::function<map::ScreenPoint(map::GeoPoint)>;
void FadingDfPlot(platform::Screen& screen, table::Tables const& tables, Projector const& place,
                  float centre_lat_deg);

}  // namespace station::df
