/*
 * Checks how bytes from a serial port become tablet reports and mouse packets for the editor.
 * Tablet text is gathered into lines, each line is parsed into a position and button, and two
 * reference clicks give the scale that turns later positions into degrees. Mouse bytes are grouped
 * into packets of buttons and two steps, and the buttons are then mapped to editor keys. A fake
 * port feeds the bytes, so input can stop in the middle of a line or packet.
 */
#include "editor/devices.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "platform/serial.h"

namespace {

struct TabletCase {
    std::string_view name, line;
    bool report;
    int x, y, button;
};
// The first field is counted from the other side, x = 5000 - field, so 01234 gives 3766. Empty
// fields count as 0, and huge ones are held to the 16-bit range before the subtraction. A line
// without a comma is no report.
constexpr TabletCase TabletCases[] = {
    {"Button0", "01234,05678,AP0", true, 3766, 5678, 0},
    {"Button3", "01234,05678,AP3", true, 3766, 5678, 3},
    {"NoButtonField", "1234,5678", true, 3766, 5678, 0},
    {"FourDigits", "4999,0001,AP2", true, 1, 1, 2},
    {"LetterAtTheEnd", "01234,05678,APx", true, 3766, 5678, 0},
    {"Garbage", "%$#@!garbage", false, 0, 0, 0},
    {"Empty", "", false, 0, 0, 0},
    {"CommasOnly", ",,", true, 5000, 0, 0},
    {"HugeNumbers", "99999999,-99999999,AP1", true, 5000 - 32767, -32768, 1},
};
class TabletLines : public testing::TestWithParam<TabletCase> {};
TEST_P(TabletLines, Parse) {
    auto const r = editor::ParseTabletLine(GetParam().line);
    ASSERT_EQ(r.has_value(), GetParam().report);
    if (!r) return;
    EXPECT_EQ(r->x, GetParam().x);
    EXPECT_EQ(r->y, GetParam().y);
    EXPECT_EQ(r->button, GetParam().button);
}
INSTANTIATE_TEST_SUITE_P(Tablet, TabletLines, testing::ValuesIn(TabletCases),
                         [](auto const& info) { return std::string(info.param.name); });

// The references become x 4000, y 2000 and x 1000, y 5000, so 3000 steps span one degree each way.
// The report at x 3000, y 3000 lies 1000 steps from the upper one on both axes: 45.5 - 1/3 and 123
// - 1/3.
TEST(Tablet, ReferencesGiveTheScaleAndReportsTheirDegrees) {
    editor::Calibration c;
    c.upper = {45.5, 123, 0, 0};
    c.lower = {44.5, 122, 0, 0};
    editor::TabletReport const up = editor::ParseReferenceLine("01000,02000,AP0");
    editor::TabletReport const low = editor::ParseReferenceLine("04000,05000,AP0");
    c.upper.x = up.x, c.upper.y = up.y, c.lower.x = low.x, c.lower.y = low.y;
    EXPECT_EQ(c.upper.x, 4000);
    EXPECT_EQ(c.lower.y, 5000);
    ASSERT_TRUE(editor::Calibrate(c));
    float lat = 0, lon = 0;
    editor::TabletToDegrees(c, *editor::ParseTabletLine("02000,03000,AP0"), lat, lon);
    EXPECT_NEAR(lat, 45.1667, 1e-4);
    EXPECT_NEAR(lon, 122.6667, 1e-4);
    c.lower.x = c.upper.x;
    EXPECT_FALSE(editor::Calibrate(c));   // the same X: no scale
}

TEST(Tablet, PortLinesWaitForTheirEnd) {
    platform::FakeSerialPort port;
    editor::PortLines lines;
    port.Feed("01234,056");
    lines.Poll(port);
    EXPECT_FALSE(lines.Ready());
    // A carriage return ends a line; the line feeds and the empty line between the two reports
    // must not come out as lines of their own.
    port.Feed("78,AP0\r\n\r\n0,1\r");
    lines.Poll(port);
    ASSERT_TRUE(lines.Ready());
    EXPECT_EQ(lines.Take(), "01234,05678,AP0");
    EXPECT_EQ(lines.Take(), "0,1");
    EXPECT_FALSE(lines.Ready());
    std::string long_line(1000, 'x');
    long_line += '\r';
    port.Feed(long_line);   // held to a line's length
    lines.Poll(port);
    EXPECT_EQ(lines.Take().size(), editor::LongestTabletLine);
}

// A step byte from 128 to 191 carries a signed six-bit number: 133 - 128 = 5, while 160 and above
// count down from 192, so 160 gives -32. With both button bits set (48) the 16 bit decides.
TEST(Mouse, StepsAndButtons) {
    EXPECT_EQ(editor::MouseStep(160), -32);
    EXPECT_EQ(editor::MouseStep(133), 5);
    EXPECT_EQ(editor::MouseStep(191), -1);
    EXPECT_EQ(editor::MouseStep(100), 0);
    EXPECT_EQ(editor::MouseKey(32), platform::ExtendedKey(platform::scan::AltLetter('A')));
    EXPECT_EQ(editor::MouseKey(16), "F");
    EXPECT_EQ(editor::MouseKey(48), "F");
    EXPECT_EQ(editor::MouseKey(0), "");
}

TEST(Mouse, PacketsStartAtAByteAbove191) {
    platform::FakeSerialPort port;
    editor::MouseBytes bytes;
    // The first two bytes are below 192 and are skipped. 0xE0 then opens a packet with buttons 224
    // - 192 = 32, but nothing may be taken until its second step arrives.
    port.Feed("\x10\x41\xE0\x85");
    bytes.Poll(port);
    EXPECT_FALSE(bytes.Take());
    port.Feed("\xA0\xD0");
    bytes.Poll(port);
    auto const p = bytes.Take();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->buttons, 32);
    EXPECT_EQ(p->dx, 5);
    EXPECT_EQ(p->dy, -32);
    EXPECT_FALSE(bytes.Take());   // 0xD0 waits for its two steps
}

}  // namespace
