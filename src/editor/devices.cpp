/*
 * Turns raw serial input from two pointing devices into values the editor can use. Each has a
 * collector whose Poll stores whatever has arrived and whose Take hands out one complete item, so
 * input split between polls is joined again. Tablet lines are then parsed and converted to
 * degrees, which needs a Calibration that Calibrate has accepted; mouse packets come out already
 * decoded.
 */
#include "editor/devices.h"

#include "common/numbers.h"
#include "formats/lines.h"
#include "platform/keyboard.h"

namespace editor {

// ---------------------------------------------------------------- the tablet

//   01234,05678,AP0     X = 5000 - 1234 = 3766, Y = 5678, button 0
std::optional<TabletReport> ParseTabletLine(std::string_view line) {
    size_t const first = line.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    TabletReport r{};
    r.x = 5000 - static_cast<int>(formats::ToInt16(common::ReadNumber(line.substr(0, first))));
    std::string_view const rest = line.substr(first + 1);
    size_t const second = rest.find(',');
    // Without a second comma this takes the whole remainder as Y.
    r.y = formats::ToInt16(common::ReadNumber(rest.substr(0, second)));
    if (second != std::string_view::npos) {
        char const last = line.back();
        r.button = last >= '0' && last <= '9' ? last - '0' : 0;
    }
    return r;
}

TabletReport ParseReferenceLine(std::string_view line) {
    // substr throws when it starts past the end, so a missing part becomes empty and reads as 0.
    auto part = [&](size_t at, size_t n) { return at < line.size() ? line.substr(at, n) : std::string_view{}; };
    return {5000 - static_cast<int>(formats::ToInt16(common::ReadNumber(part(0, 5)))),
            formats::ToInt16(common::ReadNumber(part(6, 5))), 0};
}

bool Calibrate(Calibration& c) {
    // Both differences are divisors below; on false the scales keep their earlier values.
    if (c.upper.x == c.lower.x || c.upper.y == c.lower.y) return false;
    c.scale_x = (c.upper.lon - c.lower.lon) / (c.upper.x - c.lower.x);
    c.scale_y = (c.upper.lat - c.lower.lat) / (c.upper.y - c.lower.y);
    return true;
}

// Linear from the lower reference: with lower X 1000 at longitude 94 and upper X 4000 at 100, the
// scale is 0.002, and X 2500 gives 97.
void TabletToDegrees(Calibration const& c, TabletReport const& r, float& lat_deg, float& lon_deg) {
    lat_deg = static_cast<float>((r.y - c.lower.y) * c.scale_y + c.lower.lat);
    lon_deg = static_cast<float>((r.x - c.lower.x) * c.scale_x + c.lower.lon);
}

void PortLines::Poll(platform::SerialPort& port) {
    int const waiting = port.Waiting();
    if (waiting <= 0) return;
    for (char const ch : port.Read(waiting)) {
        if (ch == '\r' || ch == '\n') {
            // The LF of a CR LF pair finds nothing collected and adds no line.
            if (!m_partial.empty()) m_lines.push_back(std::move(m_partial));
            m_partial.clear();
        } else if (m_partial.size() < LongestTabletLine) {
            // Characters past the limit are dropped but the line is still delivered, so input
            // without line ends cannot grow the buffer.
            m_partial += ch;
        }
    }
}

std::string PortLines::Take() {
    if (m_lines.empty()) return {};
    std::string line = std::move(m_lines.front());
    m_lines.pop_front();
    return line;
}

void PortLines::Clear() {
    m_partial.clear();
    m_lines.clear();
}

// ---------------------------------------------------------------- the serial mouse

int MouseStep(unsigned char code) {
    // For example 133 gives 5, 160 gives -32 and 191 gives -1.
    int step = code > 127 ? code - 128 : 0;
    if (step > 31) step -= 64;
    return step;
}

void MouseBytes::Poll(platform::SerialPort& port) {
    int const waiting = port.Waiting();
    if (waiting > 0) m_bytes += port.Read(waiting);
    // Bounds the backlog if packets are not taken; Take finds the next packet start in what
    // remains.
    if (m_bytes.size() > 4096) m_bytes.erase(0, m_bytes.size() - 3);
}

std::optional<MousePacket> MouseBytes::Take() {
    size_t start = 0;
    while (start < m_bytes.size() && static_cast<unsigned char>(m_bytes[start]) <= 191) ++start;
    m_bytes.erase(0, start);
    // An incomplete packet stays stored for the next Poll to finish.
    if (m_bytes.size() < 3) return std::nullopt;
    MousePacket p{static_cast<unsigned char>(m_bytes[0]) - 192, MouseStep(static_cast<unsigned char>(m_bytes[1])),
                  MouseStep(static_cast<unsigned char>(m_bytes[2]))};
    m_bytes.erase(0, 3);
    return p;
}

std::string MouseKey(int buttons) {
    std::string key;
    // 32 is removed first so that the rest can be tested for 16: 48 leaves 16, and F replaces
    // Alt-A. Values below 16 give no key.
    if (buttons > 31) {
        key = platform::ExtendedKey(platform::scan::AltLetter('A'));
        buttons -= 32;
    }
    if (buttons > 15) key.assign(1, 'F');
    return key;
}

}  // namespace editor
