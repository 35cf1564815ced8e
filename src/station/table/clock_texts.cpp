#include "station/table/clock_texts.h"

#include <cmath>
#include <string>

namespace station::table {

namespace {

// Two digits with a leading zero. The day is not wrapped at month ends, so it may
// be 0 or 32; anything outside 0-99 keeps its last two digits so the width holds.
void put2(std::string& out, int value) {
    value = ((value % 100) + 100) % 100;
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

int digits2(std::string_view text, size_t at) {
    if (text.size() < at + 2) return 0;
    char const a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

ClockTexts MakeClockTexts(int day, int hour, int minute, Settings const& settings) {
    bool const local = !IsOn(settings.pc_clock_utc);
    bool const hf = IsOn(settings.hf);
    // On HF every station works in UTC, so a local PC clock is corrected by the
    // configured zone (-5 for EST). Only the hour moves; the minutes stay.
    if (local && hf) {
        float zone = settings.time_zone_h;
        if (!(zone >= -24 && zone <= 24)) zone = 0;   // an absurd zone is no zone
        hour -= static_cast<int>(std::lround(zone));
        while (hour < 0) {
            hour += 24;
            day -= 1;
        }
        while (hour >= 24) {
            hour -= 24;
            day += 1;
        }
    }
    ClockTexts out;
    out.stamp_time.clear();
    put2(out.stamp_time, day);
    put2(out.stamp_time, hour);
    put2(out.stamp_time, minute);
    out.receipt_stamp = out.stamp_time + ' ';
    out.report_stamp = '@' + out.stamp_time + ((!local || hf) ? 'z' : '/');
    return out;
}

ClockTexts MakeClockTexts(std::string_view date_text, std::string_view time_text, Settings const& settings) {
    return MakeClockTexts(digits2(date_text, 3), digits2(time_text, 0), digits2(time_text, 3), settings);
}

ClockTexts MakeClockTexts(platform::Clock const& clock, Settings const& settings) {
    return MakeClockTexts(clock.DateText(), clock.TimeText(), settings);
}

}  // namespace station::table
