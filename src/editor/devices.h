#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial.h"

namespace editor {

// The pointing devices on serial channel 1: a digitizer tablet that sends one text
// line per click ("XXXXX,YYYYY,APn"), and a serial mouse that sends three-byte
// packets. Both end up as cursor positions and the keyboard's commands.

// ---------------------------------------------------------------- the tablet

struct TabletReport {
    int x;          // 5000 minus what the tablet sends, so that X grows westward
    int y;
    int button;     // the last character's digit when the line has a second comma, else 0
};
// One report line; nullopt for a line without a comma.
std::optional<TabletReport> ParseTabletLine(std::string_view line);
// A reference point as the set-up reads it: X from the first five characters, Y from
// characters 7 to 11.
TabletReport ParseReferenceLine(std::string_view line);

struct Reference {
    double lat = 0, lon = 0;
    int x = 0, y = 0;
};
struct Calibration {
    Reference upper, lower;
    double scale_x = 0;   // degrees of longitude per tablet X
    double scale_y = 0;   // degrees of latitude per tablet Y
};
// Scales from the two references; false when they share an X or a Y.
bool Calibrate(Calibration& c);
// A report's position in degrees.
void TabletToDegrees(Calibration const& c, TabletReport const& r, float& lat_deg, float& lon_deg);

// Cuts a port's characters into lines (CR or LF ends one; empty lines are dropped).
// A line cut short waits for its end; lines already complete wait their turn.
class PortLines {
public:
    // Takes what waits on the port.
    void Poll(platform::SerialPort& port);
    bool Ready() const { return !m_lines.empty(); }
    std::string Take();
    void Clear();

private:
    std::string m_partial;
    std::deque<std::string> m_lines;
};
constexpr size_t LongestTabletLine = 128;

// ---------------------------------------------------------------- the serial mouse

struct MousePacket {
    int buttons;    // first byte - 192
    int dx;         // -32..31
    int dy;
};
// A step byte: code - 128 above 127, else 0; above 31 it counts from -64.
int MouseStep(unsigned char code);
// Takes packets off a byte stream: bytes before a first byte above 191 are dropped;
// nullopt until a whole packet is there.
class MouseBytes {
public:
    void Poll(platform::SerialPort& port);
    std::optional<MousePacket> Take();

private:
    std::string m_bytes;
};
// The keys a packet's buttons stand for: left Alt-A, right F (right wins when both).
std::string MouseKey(int buttons);

}  // namespace editor
