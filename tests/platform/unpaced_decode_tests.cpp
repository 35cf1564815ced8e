#include "platform/unpaced_decode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/serial_backends.h"

namespace platform {
namespace {

std::vector<std::string> getline_lines(std::string const& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<std::string> capture_lines(std::string const& text) {
    std::istringstream in(text);
    CaptureLines lines(in);
    std::vector<std::string> out;
    for (std::string_view line; lines.Next(line);) out.emplace_back(line);
    return out;
}

// ---- CaptureLines splits as std::getline does

TEST(CaptureLines, SplitsAsGetlineDoes) {
    std::string const block_end(CaptureLines::BlockBytes - 3, 'x');
    std::string const longer_than_a_block(CaptureLines::BlockBytes * 2 + 5, 'y');
    struct Case {
        char const* name;
        std::string text;
    } const cases[] = {
        {"empty", ""},
        {"one line", "abc\n"},
        {"no last line feed", "abc\ndef"},
        {"empty lines kept", "\n\nabc\n\n"},
        {"carriage returns kept", "a\r\nb\r\n"},
        {"only a line feed", "\n"},
        {"a line across two blocks", block_end + "\n" + "across the end\nafter\n"},
        {"a line feed last in a block", block_end + "ab\nnext"},
        {"a line longer than a block", "before\n" + longer_than_a_block + "\nafter"},
        {"a block of line feeds", std::string(CaptureLines::BlockBytes + 2, '\n')},
    };
    for (Case const& c : cases) EXPECT_EQ(capture_lines(c.text), getline_lines(c.text)) << c.name;
}

// ---- What a decode takes of a capture line: the hold prefix and its blank cut off

TEST(CaptureLineText, TakesOffAHoldOfAnyNumberAndNothingElse) {
    struct Case {
        std::string_view line, text;
    } const cases[] = {
        {"[+5] W1AW>VORN:hi", "W1AW>VORN:hi"},
        {"[+007] A", "A"},
        {"[+3599]", ""},
        {"[+5]\r", ""},
        {"A\r", "A"},
        {"# a comment", ""},
        {"[+1.5] A", "A"},
        {"[+1e3] A", "A"},
        {"[+1234567890123456] A", "A"},          // more digits than the quick reading takes
        {"[+5] [+6] A", "[+6] A"},               // one hold only
        {"[+5]A", "[+5]A"},                      // no blank after it: part of the text
        {"[+5]] A", "[+5]] A"},
        {"[+-1] A", "[+-1] A"},
        {"[+] A", "[+] A"},
        {"[+x] A", "[+x] A"},
        {"[+5 A", "[+5 A"},
        {"[+inf] A", "[+inf] A"},
    };
    for (Case const& c : cases) EXPECT_EQ(CaptureLineText(c.line), c.text) << c.line;
}

// ---- ProgressLine against a clock the test moves

struct Progress {
    std::ostringstream out;
    double now_s = 100;
    ProgressLine line{out, "vorn", [this] { return now_s; }};

    // Counts up to `lines` in all with the clock at `at_s` from the start.
    std::string CountTo(long lines, double at_s) {
        now_s = 100 + at_s;
        out.str("");
        while (line.Lines() < lines) line.Count();
        return out.str();
    }
};

TEST(ProgressLine, AShortDecodeShowsNothing) {
    Progress p;
    EXPECT_EQ(p.CountTo(100000, 0.9), "");
    p.line.Finish();
    EXPECT_EQ(p.out.str(), "");
}

TEST(ProgressLine, OnceASecondThenALastLine) {
    Progress p;
    EXPECT_EQ(p.CountTo(8191, 1.5), "vorn: decoded 4096 lines, 2730 lines/s\r");
    EXPECT_EQ(p.CountTo(12288, 2.0), "");          // the next one is due at 2.5 s
    EXPECT_EQ(p.CountTo(16384, 2.5), "vorn: decoded 16384 lines, 6553 lines/s\r");
    p.now_s = 104;
    p.out.str("");
    p.line.Finish();
    EXPECT_EQ(p.out.str(), "vorn: decoded 16384 lines, 4096 lines/s\n");
}

// A decode held up for a while shows one line for it, not a burst of catching up.
TEST(ProgressLine, AStallIsNotMadeUpFor) {
    Progress p;
    EXPECT_EQ(p.CountTo(4096, 10), "vorn: decoded 4096 lines, 409 lines/s\r");
    EXPECT_EQ(p.CountTo(40960, 10.5), "");
    EXPECT_EQ(p.CountTo(45056, 11), "vorn: decoded 45056 lines, 4096 lines/s\r");
}

}  // namespace
}  // namespace platform
