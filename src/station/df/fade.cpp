#include "station/df/fade.h"

namespace station::df {

namespace {

constexpr Field FadeName{1, 10};
constexpr Field FadeLabel{45, 10};

}  // namespace

std::string FadeCallTag(std::string_view own_call) {
    size_t end = std::string_view::npos;
    for (size_t at : {4u, 5u, 6u})
        if (at < own_call.size() && own_call[at] == '-') {
            end = at;
            break;
        }
    if (end == std::string_view::npos) {
        end = own_call.find(' ', 3);
        if (end == std::string_view::npos) end = own_call.size();
    }
    size_t const start = end >= 3 ? end - 3 : 0;
    std::string tag(own_call.substr(start, end - start));
    tag.resize(3, ' ');
    return tag;
}

// A fade point, an own live object:
//   (ALL)A1   141200 +141200z4903.50N/07201.75WoFade point
//   name 1-10, receipt stamp 11-17, "+" 18, report stamp 19-25, position 26-43,
//   symbol 44, label 45-
StationRecord FadePointRecord(FadePoints& points, bool new_pass, std::string_view own_call, ClockTexts const& clock,
                              std::string_view position_text) {
    if (new_pass) {
        points.pass = (points.pass + 1) % 26;
        points.point = 0;
    }
    points.point = (points.point + 1) % 10;
    std::string name = "(";
    name += FadeCallTag(own_call);
    name += ')';
    name += static_cast<char>('A' + points.pass);
    name += static_cast<char>('0' + points.point);
    StationRecord r;
    r.Put(FadeName, name);
    r.Put(station_field::ReceiptStamp, clock.receipt_stamp);
    r.Put(station_field::Type, "+");
    r.Put({19, 7}, std::string_view(clock.report_stamp).substr(1));
    r.Put(station_field::Position, position_text);
    r.Put(station_field::SymbolCode, "o");
    r.Put(FadeLabel, "Fade point");
    return r;
}

}  // namespace station::df
