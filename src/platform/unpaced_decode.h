#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---- The lines of a capture, read in large blocks

// Splits as std::getline does (a last line without its line feed still counts), but
// reads a block at a time and hands out views into it, so that a capture of millions
// of lines costs little more than reading its bytes.
class CaptureLines {
public:
    static constexpr size_t BlockBytes = size_t(1) << 20;

    explicit CaptureLines(std::istream& in);
    // The next line without its line feed; false at the end. The view holds until the
    // next call.
    bool Next(std::string_view& line);

private:
    std::istream& m_in;
    std::vector<char> m_block;
    size_t m_at = 0, m_end = 0;
    bool m_read_all = false;
    std::string m_joined;            // a line that runs across two blocks
};

// ---- The progress line of a long decode

// Once a second after the first: "vorn: decoded N lines, R lines/s" on out, ending in
// a carriage return so that each overwrites the one before; the rate counts from the
// start. A decode that showed any ends with the same line and a line feed; a short one
// shows nothing. The clock (seconds from any origin) is looked at only every
// LookEvery lines, and is handed in so that the reports can be checked without waiting.
class ProgressLine {
public:
    static constexpr long LookEvery = 4096;
    static constexpr double Period_s = 1;

    ProgressLine(std::ostream& out, std::string_view program, std::function<double()> now_s);
    void Count();                    // one more line decoded
    void Finish();
    long Lines() const { return m_lines; }

private:
    void show(double now_s, char end);

    std::ostream& m_out;
    std::string m_program;
    std::function<double()> m_now_s;
    double m_start_s;
    double m_next_s;
    long m_lines = 0;
    bool m_shown = false;
};

}  // namespace platform
