#include "station/decode/decode.h"

#include <cmath>

#include "common/numbers.h"
#include "station/decode/text_columns.h"

namespace station::decode {

using namespace columns;

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;

}  // namespace

// Area query, behind the header's colon:
//   ?VORN?40.123,-75.456,100
//   info chars: latitude 7-12, longitude 14-20 (east negative on the wire), range 22-25
void AnswerQuery(DecodeContext& ctx, std::string_view line, int colon, QueryKind kind) {
    table::Tables& tables = ctx.tables;
    float const pace = IsOn(ctx.settings.hf) ? 2.0f : 1.0f;
    float spread = kind == QueryKind::General ? 1.0f : 0.0f;

    // Only a general query may name an area; the station answers when the centre of
    // its map view lies inside it.
    if (kind == QueryKind::General && Len(line) > colon + 19) {
        std::string_view const info = Mid(line, colon + 1);
        double const lat = common::ReadNumber(Mid(info, 7, 6));
        double const lon = -common::ReadNumber(Mid(info, 14, 7));
        double const range = common::ReadNumber(Mid(info, 22, 4));
        if (std::pow(pace, 8) > range) spread = 0;
        MapCentre const centre = ctx.hooks.view_centre
                                     ? ctx.hooks.view_centre()
                                     : MapCentre{ctx.settings.map_lat_deg, ctx.settings.map_lon_deg};
        bool const inside = std::fabs(centre.lat_deg - lat) < range / 70 &&
                            std::fabs(centre.lon_deg - lon) < range * std::cos(centre.lat_deg / DegreesPerRadian) / 70;
        if (!inside) return;
    }

    float const r = ctx.hooks.random ? ctx.hooks.random() : 0.5f;
    float const delay_s = 4 * pace + std::floor(r * 60 * pace) * spread;
    float const now = ctx.clock.Now();
    table::OwnSchedule& own = tables.own_schedule;
    own.next_position_s = now + delay_s - 4;
    own.next_beacon_s = now + delay_s + 4;

    // Objects and message retries wait behind the answer, one after another.
    float const after_s = now + delay_s + 8;
    for (int i = 1; i <= tables.station_count && i < tables.StationSlots(); ++i)
        if (tables.ObjectNext(i) > after_s) tables.ObjectNext(i) = after_s + static_cast<float>(i);
    if (ctx.hooks.postpone_messages) ctx.hooks.postpone_messages(after_s, 2 * pace);
    if (ctx.hooks.view_mark) ctx.hooks.view_mark(ViewMark::Query);
}

}  // namespace station::decode
