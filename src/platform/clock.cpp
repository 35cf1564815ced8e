/*
 * Keeps local time as one count of microseconds since 1970-01-01 00:00 local and derives date,
 * time of day and weekday from it by whole-day division. Setting the time of day moves an offset
 * and leaves the underlying source alone. SystemClock takes its base from the system's local time,
 * or from a given start carried on by the steady clock; VirtualClock starts at a given moment and
 * is moved by Advance. The calendar conversions at the top serve all of them.
 */
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/errors.h"

namespace platform {

namespace {

constexpr int64_t MicrosPerSecond = 1'000'000;
constexpr int64_t MicrosPerDay = 86'400 * MicrosPerSecond;

struct Civil {
    int year, month, day;
};

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t days_from_civil(int y, int m, int d) {
    // January and February count to the year before, so a year runs from March and the leap day
    // comes last, where it shifts no other month.
    y -= m <= 2;
    // Rounds down for negative years as well: -1 gives (-1 - 399) / 400 = -1, which keeps the year
    // of the era within 0 to 399.
    int64_t const era = (y >= 0 ? y : y - 399) / 400;
    int64_t const yoe = y - era * 400;
    int64_t const doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t const doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 Gregorian years, and 719468 the days from 0000-03-01 to
    // 1970-01-01.
    return era * 146097 + doe - 719468;
}

// The inverse of days_from_civil, with the same March-based years and 400-year eras.
Civil civil_from_days(int64_t z) {
    z += 719468;
    int64_t const era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t const doe = z - era * 146097;
    // The corrections take out leap days before dividing by 365. Day 1460, the leap day that ends
    // the first four years, gives (1460 - 1) / 365 = 3, still the fourth year.
    int64_t const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t const mp = (5 * doy + 2) / 153;
    int const d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int const m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int const y = static_cast<int>(yoe + era * 400 + (m <= 2));
    return {y, m, d};
}

// Plain division rounds toward zero, which would put the last moments of 1969 into day 0;
// floor_div(-1, MicrosPerDay) gives -1 instead.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int days_in_month(int year, int month) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool const leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12, since it indexes the table.
    return month == 2 && leap ? 29 : Days[month - 1];
}

// Two digits with a leading zero, the way the classic clock texts show them.
void put2(char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// The steady clock never steps back when the system time is changed, so differences between two
// readings are true elapsed time. Its value has no calendar meaning.
int64_t steady_micros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Ranges are not checked here; an hour of 24 simply carries into the next day. ParseClockText does
// its own checking first.
int64_t CivilMicros(int year, int month, int day, int hour, int minute, double second) {
    int64_t const days = days_from_civil(year, month, day);
    return days * MicrosPerDay + (int64_t{hour} * 3600 + int64_t{minute} * 60) * MicrosPerSecond +
           static_cast<int64_t>(std::llround(second * MicrosPerSecond));
}

// ---------------------------------------------------------------- Clock

double Clock::NowDouble() const {
    int64_t const local = LocalMicros();
    // Subtracting the floored day leaves 0 up to just under one day, for times before 1970 too.
    int64_t const in_day = local - floor_div(local, MicrosPerDay) * MicrosPerDay;
    return static_cast<double>(in_day) / MicrosPerSecond;
}

std::string Clock::DateText() const {
    // All three parts come from one reading, so they belong to the same day even around midnight.
    Civil const c = civil_from_days(floor_div(LocalMicros(), MicrosPerDay));
    char text[] = "mm-dd-yyyy";
    put2(text, c.month);
    put2(text + 3, c.day);
    put2(text + 6, c.year / 100);
    put2(text + 8, c.year % 100);
    return text;
}

std::string Clock::TimeText() const {
    int64_t const local = LocalMicros();
    int64_t const seconds = (local - floor_div(local, MicrosPerDay) * MicrosPerDay) / MicrosPerSecond;
    char text[] = "hh:mm:ss";
    put2(text, static_cast<int>(seconds / 3600));
    put2(text + 3, static_cast<int>(seconds / 60 % 60));
    put2(text + 6, static_cast<int>(seconds % 60));
    return text;
}

int Clock::Year() const { return civil_from_days(floor_div(LocalMicros(), MicrosPerDay)).year; }
int Clock::Month() const { return civil_from_days(floor_div(LocalMicros(), MicrosPerDay)).month; }
int Clock::Day() const { return civil_from_days(floor_div(LocalMicros(), MicrosPerDay)).day; }

int Clock::WeekDay() const {
    // 1970-01-01 was a Thursday.
    int64_t const days = floor_div(LocalMicros(), MicrosPerDay);
    // With Sunday as 0, day 0 gives 4. The second remainder serves days before 1970: day -5 gives
    // -1, then 6, a Saturday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

void Clock::SetTimeOfDay(double seconds_since_midnight) {
    // NaN would pass through the clamp and has no meaningful integer value.
    if (!std::isfinite(seconds_since_midnight)) return;
    // The upper limit is the day's last microsecond, so a set time cannot roll the date over.
    double const wanted = std::clamp(seconds_since_midnight, 0.0, 86'399.999'999);
    int64_t const local = LocalMicros();
    int64_t const midnight = floor_div(local, MicrosPerDay) * MicrosPerDay;
    int64_t const target = midnight + static_cast<int64_t>(std::llround(wanted * MicrosPerSecond));
    // The difference is added to the existing offset because local was read through the clock.
    // Setting 10 seconds at 23:59:30 changes it by 10 - 86370 = -86360 seconds, and the date
    // stays.
    m_offset_us += target - local;
}

// ---------------------------------------------------------------- SystemClock

SystemClock::SystemClock() : m_start_us(steady_micros()) {}

SystemClock::SystemClock(int64_t start_local_us) : m_start_us(steady_micros()), m_start_local_us(start_local_us) {}

double SystemClock::Uptime() const {
    return static_cast<double>(steady_micros() - m_start_us) / MicrosPerSecond;
}

void SystemClock::Wait(double seconds) {
    // NaN is turned away here along with zero and negative waits.
    if (!(seconds > 0)) return;
    // One call sleeps for a day at most, which also keeps huge or infinite values out of the
    // duration conversion.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 86'400.0)));
}

// A short sleep per pass keeps a polling loop from taking a whole processor while
// staying far below the timer resolution the program expects (about 55 ms).
void SystemClock::Tick() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

int64_t SystemClock::BaseLocalMicros() const {
    // With a given start, later changes to the system time or its zone have no effect.
    if (m_start_local_us) return *m_start_local_us + (steady_micros() - m_start_us);
    return LocalNowMicros();
}

int64_t LocalNowMicros() {
    using namespace std::chrono;
    int64_t const utc_us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // Floored so that the fraction below is never negative: one microsecond before 1970 is second
    // -1 plus 999999.
    std::time_t const secs = static_cast<std::time_t>(floor_div(utc_us, MicrosPerSecond));
    std::tm tm{};
    localtime_r(&secs, &tm);
    int64_t const fraction = utc_us - int64_t{secs} * MicrosPerSecond;
    // Treating the broken-down local fields as a plain date yields local time rather than UTC, so
    // the result jumps when daylight saving begins or ends.
    return CivilMicros(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec) + fraction;
}

// ---------------------------------------------------------------- VirtualClock

namespace {

bool read_digits(std::string const& text, size_t at, size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

int64_t ParseClockText(std::string const& start) {
    // "YYYY-MM-DD HH:MM:SS"; a 'T' between date and time is taken too.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test comes first; the fixed indices after it depend on it.
    bool ok = start.size() == 19 && read_digits(start, 0, 4, year) && start[4] == '-' &&
              read_digits(start, 5, 2, month) && start[7] == '-' && read_digits(start, 8, 2, day) &&
              (start[10] == ' ' || start[10] == 'T') && read_digits(start, 11, 2, hour) && start[13] == ':' &&
              read_digits(start, 14, 2, minute) && start[16] == ':' && read_digits(start, 17, 2, second);
    // The month is tested before days_in_month uses it. Values built from digits cannot be
    // negative, so hour, minute and second need upper limits only.
    ok = ok && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month) && hour <= 23 &&
         minute <= 59 && second <= 59;
    if (!ok) throw StartError("clock: \"" + start + "\" is not a date and time of the form YYYY-MM-DD HH:MM:SS");
    return CivilMicros(year, month, day, hour, minute, second);
}

// Members initialise in the order the class declares them, so m_now_us must be declared ahead of
// m_start_us, which copies it.
VirtualClock::VirtualClock(std::string const& start) : m_now_us(ParseClockText(start)), m_start_us(m_now_us) {}

VirtualClock::VirtualClock(int year, int month, int day, int hour, int minute, double second)
    : m_now_us(CivilMicros(year, month, day, hour, minute, second)), m_start_us(m_now_us) {}

void VirtualClock::Advance(double seconds) {
    if (!(seconds > 0)) return;
    // The cap of 1e9 seconds is 1e15 microseconds, well within 64 bits for a single step.
    m_now_us += static_cast<int64_t>(std::llround(std::min(seconds, 1e9) * MicrosPerSecond));
}

}  // namespace platform
