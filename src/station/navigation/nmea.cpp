#include "station/navigation/nmea.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "common/fixed_record.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "station/decode/reports.h"

namespace station::navigation {

namespace {

namespace field = station_field;
using platform::Clock;

constexpr int AltitudeColumn = 70;
constexpr float SecondsPerDay = 86400;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A plain decimal number: an optional sign, digits, an optional point and digits.
// Exponents, "inf" and hex forms are not numbers here.
std::optional<double> number_of(std::string_view text, bool sign_allowed = true) {
    size_t i = 0;
    if (sign_allowed && i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    bool point = false;
    for (size_t j = i; j < text.size(); ++j) {
        if (is_digit(text[j])) {
            ++digits;
        } else if (text[j] == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || digits > 15) return std::nullopt;
    if (text[0] == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The decimal value zero-filled in front to width ("-5" with 3 gives "0-5", as the
// text form always did; no caller passes a negative value).
// Written at out (at most max(width, 20) characters); returns the end.
char* put_digits(char* out, long value, int width) {
    char text[24];
    auto const n = static_cast<int>(std::to_chars(text, text + sizeof text, value).ptr - text);
    for (int i = n; i < width; ++i) *out++ = '0';
    return std::copy_n(text, n, out);
}

// "4903.5" with 2 degree digits -> "4903.50", written to out (degree_digits + 5
// characters); false when out of range or not in the fixed ddmm / dddmm form. The
// whole part has exactly its digits, so it is the text's own.
bool coordinate(std::string_view text, int degree_digits, int max_degrees, char* out) {
    auto point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto const width = static_cast<size_t>(degree_digits + 2);
    if (whole.size() != width) return false;
    if (!std::all_of(whole.begin(), whole.end(), is_digit) || !std::all_of(fraction.begin(), fraction.end(), is_digit))
        return false;
    int degrees = 0;
    for (size_t i = 0; i + 2 < width; ++i) degrees = degrees * 10 + (whole[i] - '0');
    int const minutes = (whole[width - 2] - '0') * 10 + (whole[width - 1] - '0');
    char const tenths = fraction.size() > 0 ? fraction[0] : '0';
    char const hundredths = fraction.size() > 1 ? fraction[1] : '0';
    if (minutes >= 60 || degrees > max_degrees) return false;
    if (degrees == max_degrees && (minutes != 0 || tenths != '0' || hundredths != '0')) return false;
    std::copy(whole.begin(), whole.end(), out);
    out[width] = '.';
    out[width + 1] = tenths;
    out[width + 2] = hundredths;
    return true;
}

// Text put together in place without allocating, cut at its capacity.
template <size_t Capacity>
struct Chars {
    char text[Capacity];
    size_t size = 0;
    Chars& operator<<(std::string_view part) {
        size_t const n = std::min(part.size(), Capacity - size);
        std::copy_n(part.data(), n, text + size);
        size += n;
        return *this;
    }
    std::string_view View() const { return {text, size}; }
};

constexpr size_t PositionSize = 18;   // "4903.50N/07201.75W"

// PositionText into out; false when it would be empty.
bool position_text(std::string_view lat, std::string_view ns, std::string_view lon, std::string_view ew,
                   char (&out)[PositionSize]);

std::string_view upper_letter(std::string_view text) {
    if (text == "n" || text == "N") return "N";
    if (text == "s" || text == "S") return "S";
    if (text == "e" || text == "E") return "E";
    if (text == "w" || text == "W") return "W";
    return {};
}

// The symbol a rebuilt record carries: the own one for the own station, else the one
// a beacon text names between braces, else the one of the call's SSID.
char symbol_for(table::Tables const& tables, Settings const& settings, int index, std::string_view call,
                StationRecord const& record) {
    if (index == 0) return record.At(field::SymbolCode.col);
    int const latest = tables.FindLatest(call);
    if (latest >= 0) {
        LatestRecord const& beacon = tables.Latest(latest);
        if (beacon.At(18) == '{' && beacon.At(20) == '}') return beacon.At(19);
    }
    return decode::SsidSymbol(call, settings.ssid_symbols);
}

float since(float now, float then) {
    float held = now - then;
    if (held < 0) held += SecondsPerDay;
    return held;
}

// Degrees of a position text "DDMM.hhN/DDDMM.hhW", south and east negative; false
// when the text is not in that form.
bool position_degrees(std::string_view p, double& lat_deg, double& lon_deg) {
    if (p.size() != 18) return false;
    auto number = [&p](size_t from, size_t count) { return number_of(p.substr(from, count), false); };
    auto const lat_d = number(0, 2), lat_m = number(2, 5), lon_d = number(9, 3), lon_m = number(12, 5);
    char const ns = p[7], ew = p[17];
    if (!lat_d || !lat_m || !lon_d || !lon_m || (ns != 'N' && ns != 'S') || (ew != 'W' && ew != 'E')) return false;
    lat_deg = (*lat_d + *lat_m / 60) * (ns == 'S' ? -1 : 1);
    lon_deg = (*lon_d + *lon_m / 60) * (ew == 'E' ? -1 : 1);
    return true;
}

// Void placeholders: GLL and RMC status "V", and the mode letter "N" of NMEA 2.3.
bool void_status(std::string_view status, std::string_view mode) {
    return status == "V" || status == "v" || mode == "N";
}

}  // namespace

// ---------------------------------------------------------------- sentences

std::string_view Sentence::Field(size_t i) const {
    if (i >= m_count) return {};
    if (i < Kept) return m_fields[i];
    std::string_view rest = m_more;
    for (size_t skip = i - Kept; skip > 0; --skip) rest.remove_prefix(rest.find(',') + 1);
    return rest.substr(0, rest.find(','));
}

std::optional<Sentence> ReadSentence(std::string_view line, size_t from) {
    if (from >= line.size()) return std::nullopt;
    // The last "$" of the line, found forwards from `from` (none there: none that counts).
    size_t dollar = line.find('$', from);
    if (dollar == std::string_view::npos) return std::nullopt;
    for (size_t next; (next = line.find('$', dollar + 1)) != std::string_view::npos;) dollar = next;
    std::string_view body = line.substr(dollar + 1);
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n' || body.back() == ' ')) body.remove_suffix(1);
    auto star = body.find('*');
    int sum = -1;
    if (star != std::string_view::npos) {
        std::string_view digits = body.substr(star + 1);
        if (digits.size() != 2 || hex_value(digits[0]) < 0 || hex_value(digits[1]) < 0) return std::nullopt;
        sum = hex_value(digits[0]) * 16 + hex_value(digits[1]);
        body = body.substr(0, star);
    }
    // Checksum and characters in one pass without early exit (it vectorizes).
    unsigned check = 0;
    unsigned unprintable = 0;
    for (char ch : body) {
        auto const c = static_cast<unsigned char>(ch);
        check ^= c;
        unprintable |= static_cast<unsigned>(c - 32u > 94u);
    }
    if (sum >= 0 && check != static_cast<unsigned>(sum)) return std::nullopt;
    if (unprintable) return std::nullopt;
    Sentence s;
    auto comma = body.find(',');
    s.name = body.substr(0, comma);
    if (s.name.size() != 5 && s.name.size() != 8) return std::nullopt;
    if (!std::all_of(s.name.begin(), s.name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || is_digit(c); }))
        return std::nullopt;
    s.talker = s.name.substr(0, 2);
    s.type = s.name.substr(2, 3);
    if (s.name.size() == 8 && s.type != "GLB") return std::nullopt;
    if (s.type == "RMZ" && s.name != "PGRMZ") return std::nullopt;
    if (comma == std::string_view::npos) return s;
    std::string_view rest = body.substr(comma + 1);
    for (;;) {
        if (s.m_count == Sentence::Kept) s.m_more = rest;
        auto next = rest.find(',');
        if (s.m_count < Sentence::Kept) s.m_fields[s.m_count] = rest.substr(0, next);
        ++s.m_count;
        if (next == std::string_view::npos) break;
        rest.remove_prefix(next + 1);
    }
    return s;
}

namespace {

bool position_text(std::string_view lat, std::string_view ns, std::string_view lon, std::string_view ew,
                   char (&out)[PositionSize]) {
    std::string_view const n = upper_letter(ns), e = upper_letter(ew);
    if (!(n == "N" || n == "S") || !(e == "E" || e == "W")) return false;
    if (!coordinate(lat, 2, 90, out) || !coordinate(lon, 3, 180, out + 9)) return false;
    out[7] = n[0];
    out[8] = '/';
    out[17] = e[0];
    return true;
}

}  // namespace

std::string PositionText(std::string_view lat, std::string_view ns, std::string_view lon, std::string_view ew) {
    char text[PositionSize];
    if (!position_text(lat, ns, lon, ew, text)) return {};
    return std::string(text, PositionSize);
}

std::string AltitudeText(std::string_view value, std::string_view unit) {
    auto number = number_of(value);
    if (!number) return {};
    double feet = *number;
    if (unit == "M" || unit == "m") feet *= MetresToFeet;
    // Absurd heights stay within the six columns the form has.
    feet = std::clamp(std::trunc(feet), -99999.0, 999999.0);
    auto const whole = static_cast<long>(feet);
    char text[32] = "/A=";
    char* end = text + 3;
    if (whole < 0) {
        *end++ = '-';
        end = put_digits(end, -whole, 5);
    } else {
        end = put_digits(end, whole, 6);
    }
    return std::string(text, end);
}

std::string CourseSpeedText(std::string_view course, std::string_view speed, int& course_deg, double& speed_kn) {
    auto c = number_of(course, false);
    auto v = number_of(speed, false);
    if (!c || !v) return {};
    course_deg = static_cast<int>(std::fmod(std::trunc(*c), 360.0));
    speed_kn = *v;
    auto const knots = static_cast<long>(std::min(999.0, std::trunc(*v)));
    char text[48];
    char* end = put_digits(text, course_deg, 3);
    *end++ = '/';
    end = put_digits(end, knots, 3);
    return std::string(text, end);
}

std::optional<int> TimeOfDay(std::string_view text) {
    if (text.size() < 6 || !std::all_of(text.begin(), text.begin() + 6, is_digit)) return std::nullopt;
    if (text.size() > 6 && (text[6] != '.' || !std::all_of(text.begin() + 7, text.end(), is_digit))) return std::nullopt;
    int const h = (text[0] - '0') * 10 + (text[1] - '0');
    int const m = (text[2] - '0') * 10 + (text[3] - '0');
    int const s = (text[4] - '0') * 10 + (text[5] - '0');
    if (h > 23 || m > 59 || s > 60) return std::nullopt;
    return h * 3600 + m * 60 + s;
}

// ---------------------------------------------------------------- the parser

struct Nmea::Fix {
    std::string_view type;      // of the sentence, in the line
    int index = -1;
    bool own = false;
    bool heard = false;
    bool good = false;          // the good-fix mark
    bool error = false;
    std::string stamp;          // report stamp
    std::string_view position;  // in position_chars once read
    char position_chars[PositionSize];
    std::string course_speed;
    std::string fix_text;
    std::string altitude;
    std::string_view call;
    std::string_view line;
    char symbol = '/';

    void ReadPosition(std::string_view lat, std::string_view ns, std::string_view lon, std::string_view ew) {
        position = position_text(lat, ns, lon, ew, position_chars) ? std::string_view(position_chars, PositionSize)
                                                                    : std::string_view();
    }
};

Nmea::Nmea(Settings& settings, table::Tables& tables, tnc::PendingUpdate& pending, float& device_poll_s,
           Clock& clock, platform::Home const* home)
    : m_settings(settings), m_tables(tables), m_pending(pending), m_device_poll_s(device_poll_s), m_clock(clock),
      m_home(home) {}

Nmea::~Nmea() = default;

void Nmea::Note(std::string_view text, uint8_t colour, bool top) {
    auto const& note = top ? hooks.top_note : hooks.corner_note;
    if (note) note(text, colour);
}

NmeaOutcome Nmea::Parse(std::string_view line, int start, std::string_view call, StationRecord& record) {
    if (hooks.set_trace) hooks.set_trace("In NMEA");
    NmeaOutcome out;
    auto sentence = ReadSentence(line, static_cast<size_t>(std::max(start, 0)));
    if (!sentence) {
        if (hooks.set_trace) hooks.set_trace("Finished NMEA");
        return out;
    }
    Sentence const& s = *sentence;
    std::string const padded(common::FixedRecord<10>(call).Text());
    int index = m_tables.FindStation(padded);
    if (index < 0 && start == 0) index = 0;
    if (index < 0) {
        index = m_tables.AddStation(padded);
        out.new_station = index >= 0;
        if (index < 0) return out;
    }
    out.index = index;

    Fix fix;
    fix.type = s.type;
    fix.index = index;
    fix.own = index == 0;
    fix.heard = start > 4;
    fix.call = padded;
    fix.line = line;
    fix.symbol = symbol_for(m_tables, m_settings, index, padded, record);
    bool const gga_mode = IsOn(m_settings.gga_mode);
    bool const pending = m_pending.fix_pending;
    fix_complete = false;

    if (s.type == "RMZ" || s.type == "GLB") {
        Altitude(s, index, record);
    } else if (s.type == "GGA" && (gga_mode || !pending)) {
        Gga(s, fix);
    } else if (s.type == "GLL" && !pending && !gga_mode) {
        Gll(s, fix);
    } else if (s.type == "VTG" && pending) {
        Vtg(s, fix);
        out.course_patched = fix.good;
    } else if (s.type == "RMC" && !gga_mode) {
        Rmc(s, fix);
    }
    if (fix.good && !fix.error && !fix.position.empty()) {
        Commit(fix, out, record);
        out.good_fix = true;
    }
    out.fix_complete = fix_complete;
    if (fix_complete && hooks.complete_on_shared_port) hooks.complete_on_shared_port(s.type);
    if (hooks.set_trace) hooks.set_trace("Finished NMEA");
    return out;
}

// PGRMZ and the GLB sentence: an altitude for the fix being built, or else for the
// station's stored record.
void Nmea::Altitude(Sentence const& s, int index, StationRecord& record) {
    std::string const text = AltitudeText(s.Field(0), s.Field(1));
    if (text.empty()) return;
    if (m_pending.time_s != 0 && m_pending.station_index == index) {
        m_pending.record.PatchAt(AltitudeColumn, text);
        return;
    }
    record.PatchAt(AltitudeColumn, text);
    m_tables.Station(index).PatchAt(AltitudeColumn, text);
}

// The own receiver's position that could not be read, as far as it goes. A void
// placeholder is no fault of the receiver's and is not shown.
void Nmea::BadPosition(Sentence const& s, size_t first) {
    std::string shown = "BAD NMEA L/L: ";
    shown.append(s.Field(first)).append(s.Field(first + 1)).append("/");
    shown.append(s.Field(first + 2)).append(s.Field(first + 3));
    shown.resize(14 + 19, ' ');
    Note(shown, 11, true);
}

void Nmea::Gga(Sentence const& s, Fix& fix) {
    if (fix.own) own_course_deg = 0;
    m_pending.fix_pending = true;
    fix.good = true;
    if (hooks.wait) hooks.wait(FixPause_s);
    fix.course_speed = "GGA/NUL";
    if (IsOn(m_settings.gga_mode) && hooks.gga_line) {
        auto const from = fix.line.find(',', fix.line.rfind('$'));
        std::string text = " GGA DATA:  ";
        if (from != std::string_view::npos) text += fix.line.substr(from + 1);
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        text.resize(80, ' ');
        hooks.gga_line(text);
    }
    fix.stamp = ReportStamp(s.Field(0));
    fix.ReadPosition(s.Field(1), s.Field(2), s.Field(3), s.Field(4));
    std::string_view const quality = s.Field(5);
    if (fix.position.empty()) {
        if (fix.own && !quality.empty() && quality != "0") BadPosition(s, 1);
        fix.error = true;
    }
    // A receiver without a fix sends quality 0 and its last or placeholder position.
    if (quality.empty() || quality == "0" || !std::all_of(quality.begin(), quality.end(), is_digit)) fix.error = true;
    if (fix.error) {
        m_pending.fix_pending = false;
        return;
    }
    fix.fix_text = quality == "1" ? "/good GGA FIX" : "/Last gps fix";
    if (s.FieldCount() <= 7) {
        fix.fix_text = "/PACCOMM  3.1";
    } else {
        fix.altitude = AltitudeText(s.Field(8), s.Field(9));
    }
    Log(fix.call, fix.line);
}

void Nmea::Gll(Sentence const& s, Fix& fix) {
    if (fix.own) own_course_deg = 0;
    m_pending.fix_pending = true;
    fix.good = true;
    if (hooks.wait) hooks.wait(FixPause_s);
    fix.fix_text = "/Last GLL fix";
    fix.stamp = m_tables.clock_texts.report_stamp;
    fix.course_speed = "GLL/NUL";
    fix.ReadPosition(s.Field(0), s.Field(1), s.Field(2), s.Field(3));
    if (s.talker == "LC") {
        fix.fix_text = "/Last LOR fix";
        if (hooks.navigation_source) hooks.navigation_source("LOR:");
    }
    if (fix.position.empty() && fix.own && !void_status(s.Field(5), s.Field(6))) BadPosition(s, 0);
    if (fix.position.empty() || void_status(s.Field(5), s.Field(6))) {
        fix.error = true;
        m_pending.fix_pending = false;
    }
}

void Nmea::Vtg(Sentence const& s, Fix& fix) {
    fix_complete = true;
    if (m_pending.station_index != fix.index || m_pending.time_s == 0 ||
        since(m_clock.Now(), m_pending.time_s) >= CourseMatch_s)
        return;
    // NMEA 2 marks each value with its unit letter; the older form has four values.
    bool const lettered = s.Field(1) == "T";
    std::string_view const speed = lettered ? s.Field(4) : s.Field(2);
    int course = 0;
    double knots = 0;
    std::string text = CourseSpeedText(s.Field(0), speed, course, knots);
    if (text.empty()) {
        text = "VTG/ERR";
    } else {
        if (fix.own && knots >= 4) own_course_deg = course;
        if (IsOn(m_settings.qrt) && fix.own) text = text.substr(0, 4) + "QRT";
    }
    m_pending.record.Put(field::CourseSpeed, text);
    fix.good = true;   // course patched; the record is committed by the caller
}

void Nmea::Rmc(Sentence const& s, Fix& fix) {
    fix.good = true;
    fix_complete = true;
    fix.stamp = ReportStamp(s.Field(0));
    bool const void_fix = void_status(s.Field(1), s.Field(11));
    fix.ReadPosition(s.Field(2), s.Field(3), s.Field(4), s.Field(5));
    if (fix.position.empty() && fix.own && !void_fix) BadPosition(s, 2);
    if (void_fix || fix.position.empty()) {
        fix.error = true;
        return;
    }
    fix.fix_text = "/good RMC Fix";
    int course = 0;
    double knots = 0;
    fix.course_speed = CourseSpeedText(s.Field(7), s.Field(6), course, knots);
    if (fix.course_speed.empty()) {
        fix.course_speed = "NUL/NUL";
    } else if (fix.own && knots >= 4) {
        own_course_deg = course;
    }
    Log(fix.call, fix.line);
}

// "@" + day + hhmm + "z" from the receiver's time, on the UTC date nearest to the PC
// clock's; a requested clock lock takes the receiver's minutes and seconds.
namespace {

// GpsTimeStamp with the receiver's time of day already read from time_field.
std::string gps_time_stamp(std::optional<int> receiver, std::string_view time_field, platform::Clock const& clock,
                           Settings const& settings) {
    if (!receiver) return "*******/";
    double const now = clock.NowDouble();
    double const utc = now - (IsOn(settings.pc_clock_utc) ? 0.0 : settings.time_zone_h * 3600.0);
    int shift = static_cast<int>(std::floor(utc / SecondsPerDay));
    double const diff = *receiver - (utc - shift * SecondsPerDay);
    if (diff > SecondsPerDay / 2) --shift;
    if (diff < -SecondsPerDay / 2) ++shift;
    using namespace std::chrono;
    year_month_day const date{sys_days{year{clock.Year()} / clock.Month() / clock.Day()} + days{shift}};
    char day[24];
    char* const day_end = put_digits(day, static_cast<unsigned>(date.day()), 2);
    std::string stamp = "@";
    stamp.append(day, day_end).append(time_field.substr(0, 4)).append("z");
    return stamp;
}

}  // namespace

std::string GpsTimeStamp(std::string_view time_field, platform::Clock const& clock, Settings const& settings) {
    return gps_time_stamp(TimeOfDay(time_field), time_field, clock, settings);
}

std::optional<std::string> ReplayConversion::Convert(std::string_view line, std::string_view receipt_stamp) {
    auto starts = [&](std::string_view head) { return line.substr(0, head.size()) == head; };
    bool const gga = starts("$GPGGA"), vtg = starts("$GPVTG"), rmc = starts("$GPRMC");
    if (!gga && !vtg && !rmc) return std::nullopt;
    auto const s = ReadSentence(line);
    if (!s) return std::nullopt;
    std::string course_speed, altitude;
    int course = 0;
    double knots = 0;
    if (gga) {
        m_stamp = GpsTimeStamp(s->Field(0), m_clock, m_settings);
        m_position = PositionText(s->Field(1), s->Field(2), s->Field(3), s->Field(4));
        altitude = AltitudeText(s->Field(8), s->Field(9));
    } else if (vtg) {
        bool const lettered = s->Field(1) == "T";
        course_speed = CourseSpeedText(s->Field(0), lettered ? s->Field(4) : s->Field(2), course, knots);
        if (course_speed.empty()) course_speed = "VTG/ERR";
    } else {
        m_stamp = GpsTimeStamp(s->Field(0), m_clock, m_settings);
        m_position = void_status(s->Field(1), s->Field(11))
                         ? std::string()
                         : PositionText(s->Field(2), s->Field(3), s->Field(4), s->Field(5));
        course_speed = CourseSpeedText(s->Field(7), s->Field(6), course, knots);
        if (course_speed.empty()) course_speed = "NUL/NUL";
    }
    // A line without a position of its own (VTG) is drawn at the last fix's; none known
    // or a bad fix gives no record, so nothing is drawn at 0/0.
    if (m_position.empty()) return std::nullopt;
    std::string text(10, ' ');
    text.append(common::FixedRecord<7>(receipt_stamp).Text());
    text.append(common::FixedRecord<8>(m_stamp).Text());
    text.append(m_position).append("/");
    text.append(common::FixedRecord<7>(course_speed).Text());
    text.append(altitude).append(line);
    return text;
}

std::string Nmea::ReportStamp(std::string_view time_field) {
    auto const receiver = TimeOfDay(time_field);
    std::string stamp = gps_time_stamp(receiver, time_field, m_clock, m_settings);
    if (!receiver) return stamp;
    double const now = m_clock.NowDouble();

    if (IsOn(m_settings.timesync_request)) {
        m_settings.timesync_request = Off;
        // The PC keeps its hour; of the hours around it, the one nearest to now, so
        // that a lock across the turn of an hour does not move the clock by an hour.
        int const minute_second = *receiver % 3600;
        int const hour = static_cast<int>(now / 3600);
        double best = hour * 3600.0 + minute_second;
        for (int h : {hour - 1, hour + 1}) {
            double const t = h * 3600.0 + minute_second;
            if (t >= 0 && t < SecondsPerDay && std::abs(t - now) < std::abs(best - now)) best = t;
        }
        m_clock.SetTimeOfDay(best);
        Note("* PC now locked to GPS mins *", 14, true);
        if (hooks.beep) hooks.beep(1);
    }
    return stamp;
}

void Nmea::Commit(Fix& fix, NmeaOutcome& out, StationRecord& record) {
    if (IsOn(m_settings.qrt) && fix.own && fix.course_speed.size() >= 4)
        fix.course_speed = fix.course_speed.substr(0, 4) + "QRT";
    // The record keeps no more than its width of the text.
    Chars<StationRecord::Size> text;
    text << fix.call << std::string_view(m_tables.clock_texts.receipt_stamp).substr(0, 7)
         << common::FixedRecord<8>(fix.stamp).Text() << fix.position << std::string_view(&fix.symbol, 1)
         << common::FixedRecord<7>(fix.course_speed).Text() << (fix.heard ? "/raw*" : "/VORN") << fix.fix_text
         << fix.altitude;
    record.Replace(text.View());
    if (IsOn(m_settings.pdc)) PdcCorrect(fix.index, record);

    float const now = m_clock.Now();
    if (fix.type == "RMC") {
        out.commit_now = true;
    } else {
        if (m_pending.time_s != 0 && m_pending.station_index >= 0 && hooks.store)
            hooks.store(m_pending.station_index, m_pending.record);
        m_pending.record = record;
        m_pending.station_index = fix.index;
        m_pending.time_s = now == 0 ? 0.01f : now;
        m_pending.fix_pending = true;
        m_tables.pending_update_station = fix.index;
    }
    own_position_defaulted = false;
    m_device_poll_s = now;
    Chars<32> note;   // the type has three letters
    note << " Got good " << fix.type << " fix...";
    Note(note.View(), 10);
}

void Nmea::PdcCorrect(int index, StationRecord& record) {
    double lat = 0, lon = 0;
    if (!position_degrees(record.Get(field::Position), lat, lon)) return;
    if (index != 0) {
        if (pdc.lat_deg == 0 && pdc.lon_deg == 0) return;
        if (hooks.uncorrected_mark) hooks.uncorrected_mark(record.Get(field::Position));
        record.Put(field::Position, decode::FormatPosition(lat + pdc.lat_deg, lon + pdc.lon_deg));
        return;
    }
    if (m_settings.own_lat_deg == 0 && m_settings.own_lon_deg == 0) return;
    // Each fix weighs one half, so the estimate follows a drifting receiver within a
    // few fixes and a single wild one counts for little.
    pdc.lat_deg = static_cast<float>(pdc.lat_deg / 2 + (m_settings.own_lat_deg - lat) / 2);
    pdc.lon_deg = static_cast<float>(pdc.lon_deg / 2 + (m_settings.own_lon_deg - lon) / 2);
    float const centre_lat = hooks.centre_lat_deg ? hooks.centre_lat_deg() : m_settings.map_lat_deg;
    // A degree of longitude is shorter away from the equator; at a pole it is no
    // distance at all and the longitude is not tested.
    double const scale = std::cos(centre_lat * std::numbers::pi / 180);
    bool const far = std::fabs(pdc.lat_deg) > PdcWarn_deg || (scale > 1e-6 && std::fabs(pdc.lon_deg) > PdcWarn_deg / scale);
    if (far) {
        if (hooks.pdc_warning) hooks.pdc_warning(PdcWarning);
        if (hooks.beep) hooks.beep(11);
    }
    // Near the poles the warning allows more than the reset; the reset still holds, so
    // one wild fix cannot stay in the estimates.
    if (std::fabs(pdc.lat_deg) > PdcReset_deg) pdc.lat_deg = 0;
    if (std::fabs(pdc.lon_deg) > PdcReset_deg) pdc.lon_deg = 0;
    if (hooks.pdc_readout)
        hooks.pdc_readout(static_cast<int>(pdc.lat_deg / PdcUnit_deg), static_cast<int>(pdc.lon_deg / PdcUnit_deg));
}

void Nmea::Log(std::string_view call, std::string_view line) {
    if (!m_log) return;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    std::string text(call);
    text.append(line);
    m_log->Line(text);
}

void Nmea::CloseLog() {
    if (!m_log) return;
    auto log = std::move(m_log);
    log->Close();
}

void Nmea::ToggleLog() {
    if (m_log) {
        Note("CLOSING FILE " + m_log_name, 14, true);
        if (hooks.beep) hooks.beep(2);
        auto log = std::move(m_log);
        log->Close();
        return;
    }
    std::string const& stamp = m_tables.clock_texts.receipt_stamp;
    m_log_name = "logs\\NMEA" + stamp.substr(2, 4) + "." + stamp.substr(0, 2);
    Note("OPENING NMEA FILE: " + m_log_name, 14, true);
    if (hooks.beep) hooks.beep(2);
    std::filesystem::path const path = m_home ? m_home->Resolve(m_log_name) : std::filesystem::path("logs") / m_log_name.substr(5);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    m_log = std::make_unique<platform::LineWriter>(path);
}

}  // namespace station::navigation
