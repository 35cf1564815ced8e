#include "station/decode/reports.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/fixed_record.h"
#include "station/decode/text_columns.h"
#include "station/settings/settings.h"

namespace station::decode {

using namespace columns;

namespace {

// Digits are written into a character buffer, so that a report is built without
// temporary strings.
char* put_digits(char* out, long value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// Degrees and minutes with hundredths: DDMM.hh (or DDDMM.hh).
char* put_angle(char* out, double degrees, int degree_digits, double limit) {
    if (!std::isfinite(degrees)) degrees = 0;
    degrees = std::min(std::fabs(degrees), limit);
    long const hundredths = std::lround(degrees * 6000.0);
    out = put_digits(out, hundredths / 6000, degree_digits);
    out = put_digits(out, hundredths % 6000 / 100, 2);
    *out++ = '.';
    return put_digits(out, hundredths % 100, 2);
}

// A three-digit field, held within its width.
char* put3(char* out, long value) { return put_digits(out, std::clamp(value, 0L, 999L), 3); }

constexpr size_t PositionLength = 18;

// An empty view may hold no pointer, which memcpy must not be given.
void copy_to(char* out, std::string_view text) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
}

// The position text of FormatPosition into out[0..17].
void put_position(char* out, double lat_deg, double lon_deg) {
    out = put_angle(out, lat_deg, 2, 90.0);
    *out++ = lat_deg < 0 ? 'S' : 'N';
    *out++ = '/';
    out = put_angle(out, lon_deg, 3, 180.0);
    *out = lon_deg < 0 ? 'E' : 'W';
}

}  // namespace

// ---------------------------------------------------------------- positions

std::string FormatPosition(double lat_deg, double lon_deg) {
    std::string out(PositionLength, ' ');
    put_position(out.data(), lat_deg, lon_deg);
    return out;
}

bool IsStandardPosition(std::string_view line, int anchor) {
    char const kind = At(line, anchor + 8);
    char const table = At(line, anchor + 17);
    char const hemisphere = At(line, anchor + 26);
    return (kind == '/' || kind == 'z' || kind == '!' || kind == 'h') && (table == '/' || table == '\\') &&
           (hemisphere == 'W' || hemisphere == 'E' || hemisphere == 'w' || hemisphere == 'e');
}

int FindBangPosition(std::string_view line) {
    for (int p = InStr(line, 7, '!'); p > 0; p = InStr(line, p + 1, '!'))
        if (At(line, p + 5) == '.') return p;
    return 0;
}

char SsidSymbol(std::string_view call, std::string_view ssid_symbols) {
    call = common::TrimRight(call);
    auto dash = call.find('-');
    if (dash == std::string_view::npos) return '/';
    int ssid = 0;
    for (size_t i = dash + 1; i < call.size() && call[i] >= '0' && call[i] <= '9' && ssid < 100; ++i)
        ssid = ssid * 10 + (call[i] - '0');
    return SsidSymbolFor(ssid_symbols, ssid);
}

// ---------------------------------------------------------------- "VORN DE" lines

// The plain-text beacon of AMTOR stations:
//   VORN DE N0CALL9/092345/4903.50'07201.75(>comment
//   columns: call 9-15, "!" or "/" 16, time 17-22, latitude from 24 with "'" north or
//   "," south behind it, longitude 8 characters with "(" west or ")" east behind it,
//   then symbol code and comment.
bool RewriteVornDe(std::string& line) {
    if (Left(line, 7) != "VORN DE") return false;
    std::string out(common::Trim(Mid(line, 9, 6)));
    out += '-';
    out += Mid(line, 15, 1);
    out += ">VORN:";

    std::string prefix;
    int start = 0;
    int fallback = 17;
    if (At(line, 16) == '!') start = 17;
    if (At(line, 16) == '/') {
        start = fallback = 24;
        std::string_view const time = Mid(line, 17, 6);
        if (std::none_of(time.begin(), time.end(), [](char c) { return c > '9'; })) {
            prefix = "@";
            prefix += time;
            prefix += 'z';
        }
    }

    char north = 0, west = 0;
    if (start > 0) {
        char const lat_mark = At(line, start + 7), lon_mark = At(line, start + 16);
        north = lat_mark == '\'' ? 'N' : lat_mark == ',' ? 'S' : 0;
        west = lon_mark == '(' ? 'W' : lon_mark == ')' ? 'E' : 0;
    }
    if (north && west) {
        std::string text(Mid(line, start, 7));
        text += north;
        text += '/';
        text += Mid(line, start + 8);
        text[17] = west;   // over the ")" or "(" behind the longitude
        out += prefix.empty() ? "!" : prefix;
        out += text;
    } else {
        out += prefix;
        out += Mid(line, fallback);
    }
    line = std::move(out);
    return true;
}

// ---------------------------------------------------------------- compressed reports

// The compressed report, info character 1 is code 28:
//   N0CALL>S2UT9Q:<28>A`UD@*comment
//   destination 1-6: flags, degrees and whole minutes; info 2-7: flags and
//   hundredths, course and speed; info 8 "*" when a comment follows.
bool Cvorn(std::string_view destination, std::string& line, int colon, std::string_view report_stamp, char symbol) {
    std::string_view const info = Mid(line, colon + 1);
    int d[7] = {}, e[7] = {};
    for (int i = 1; i <= 6; ++i) {
        int v = static_cast<int>(Code(destination, i)) - 48;
        if (v > 8) v -= 8;
        d[i] = std::max(v, 0);
        e[i] = std::max(static_cast<int>(Code(info, i + 1)) - 64, 0);
    }

    int k = d[1] / 16;
    int const lat_sign = k != 0 ? 1 : -1;
    d[1] -= 16 * k;
    k = d[1] / 8;
    int const lon_sign = k != 0 ? 1 : -1;
    d[1] -= 8 * k;
    int const hundreds = d[1] / 4;
    d[2] += 32 * (d[1] - 4 * hundreds);

    int const u3 = d[3] / 16;
    int const lat_deg = 10 * (d[2] / 10) + (d[3] - 16 * u3);
    int const lat_min = d[4] + 32 * u3;
    int const u5 = d[5] / 16;
    int const lon_deg = 100 * hundreds + 10 * (d[2] - 10 * (d[2] / 10)) + (d[5] - 16 * u5);
    int const lon_min = d[6] + 32 * u5;

    int const fresh = e[1] / 32;   // 0: the sender's fix is old
    e[1] -= 32 * fresh;
    e[1] -= 4 * (e[1] / 4);
    int const a = e[1] / 2;
    int const b = e[1] - 2 * a;
    int const lat_hundredths = e[2] + 64 * a;
    int const lon_hundredths = e[3] + 64 * b;

    int const c8 = e[4] / 8;
    e[4] -= 8 * c8;
    int const c4 = e[4] / 4;
    e[4] -= 4 * c4;
    int const tenfold = e[4] / 2;
    int const s1 = e[4] - 2 * tenfold;
    long const course = e[5] + 100 * c8 + 64 * c4;
    long speed = e[6] + 64 * s1;
    if (tenfold == 1) speed *= 10;

    double const lat = lat_sign * (lat_deg + (lat_min + lat_hundredths / 100.0) / 60.0);
    double const lon = lon_sign * (lon_deg + (lon_min + lon_hundredths / 100.0) / 60.0);
    if (std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) return false;

    // The line is rewritten in place: info characters 1-7 give way to the report,
    // the rest of the info stays as its tail.
    char report[PositionLength + 15];
    put_position(report, lat, lon);
    char* p = report + PositionLength;
    *p++ = symbol;
    p = put3(p, course);
    *p++ = '/';
    p = put3(p, speed);
    std::memcpy(p, "/VORNc ", 7);
    size_t const at = static_cast<size_t>(std::clamp(colon, 0, Len(line)));
    size_t const tail_at = at + report_stamp.size() + sizeof report;
    line.replace(at, 7, report_stamp.size() + sizeof report, ' ');
    std::copy(report_stamp.begin(), report_stamp.end(), line.begin() + static_cast<std::ptrdiff_t>(at));
    std::memcpy(line.data() + at + report_stamp.size(), report, sizeof report);
    if (fresh == 0) {
        line.resize(tail_at + 10, ' ');
        line += " (old fix)";
    } else {
        line.append(21, ' ');
    }
    return true;
}

// ---------------------------------------------------------------- objects

// Object report, behind the header's colon:
//   LEADER   *092345z4903.50N/07201.75W>comment
//   info chars: name 1-9, "*" live or "_" killed 10, time 11-16, kind 17, latitude
//   18-25, symbol table 26 (must be "/"), longitude 27-35, symbol code 36, comment 37-
int RewriteObject(std::string& line, int gt, int colon, std::string_view source_call) {
    if (At(line, colon + 26) != '/') return 0;
    std::string_view const name = Mid(line, colon + 1, 9);
    std::string_view const header = Mid(line, gt, colon - gt + 1);
    std::string_view const rest = Mid(line, colon + 10);
    constexpr size_t Padding = 80;
    size_t const new_colon = 10 + header.size();
    size_t const length = new_colon + rest.size() + Padding;
    // Put together beside the line (the pieces are views into it), on the stack when
    // it fits, and copied back into the line's own buffer.
    char small[256];
    std::string large;
    char* const out = length <= sizeof small ? small : (large.resize(length), large.data());
    std::memset(out, ' ', 10);
    copy_to(out, name);
    copy_to(out + 10, header);
    copy_to(out + new_colon, rest);
    std::memset(out + new_colon + rest.size(), ' ', Padding);
    // The originator mark lands in record columns 76-80.
    if (length > new_colon + 64) {
        std::string_view const sender = common::Trim(source_call);
        std::string_view const last = sender.substr(sender.size() > 3 ? sender.size() - 3 : 0);
        char* const mark = out + new_colon + 58;
        std::memcpy(mark, "<   >", 5);
        copy_to(mark + 1, last);
    }
    line.assign(out, length);
    return static_cast<int>(new_colon);
}

}  // namespace station::decode
