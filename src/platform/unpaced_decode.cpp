#include "platform/unpaced_decode.h"

#include <cstring>
#include <utility>

namespace platform {

CaptureLines::CaptureLines(std::istream& in) : m_in(in), m_block(BlockBytes) {}

bool CaptureLines::Next(std::string_view& line) {
    m_joined.clear();
    bool joining = false;
    for (;;) {
        if (m_at < m_end) {
            char const* const begin = m_block.data() + m_at;
            size_t const left = m_end - m_at;
            auto const* const feed = static_cast<char const*>(std::memchr(begin, '\n', left));
            if (feed) {
                size_t const length = size_t(feed - begin);
                m_at += length + 1;
                if (!joining) {
                    line = std::string_view(begin, length);
                    return true;
                }
                m_joined.append(begin, length);
                line = m_joined;
                return true;
            }
            m_joined.append(begin, left);
            joining = true;
            m_at = m_end;
        }
        if (m_read_all) {
            line = m_joined;
            return joining;              // only a line with characters in it
        }
        m_in.read(m_block.data(), std::streamsize(m_block.size()));
        m_end = size_t(m_in.gcount());
        m_at = 0;
        if (!m_in) m_read_all = true;    // the end, or a read that failed: nothing more comes
    }
}

ProgressLine::ProgressLine(std::ostream& out, std::string_view program, std::function<double()> now_s)
    : m_out(out), m_program(program), m_now_s(std::move(now_s)), m_start_s(m_now_s()), m_next_s(m_start_s + Period_s) {}

void ProgressLine::Count() {
    if (++m_lines % LookEvery != 0) return;
    double const now_s = m_now_s();
    if (now_s < m_next_s) return;
    show(now_s, '\r');
    // From now, not from the missed mark: a decode held up for a while (a slow disk)
    // does not make up for it with a burst of lines.
    m_next_s = now_s + Period_s;
}

void ProgressLine::Finish() {
    if (m_shown) show(m_now_s(), '\n');
}

void ProgressLine::show(double now_s, char end) {
    double const seconds = now_s - m_start_s;
    long const rate = seconds > 0 ? static_cast<long>(static_cast<double>(m_lines) / seconds) : 0;
    m_out << m_program << ": decoded " << m_lines << " lines, " << rate << " lines/s" << end << std::flush;
    m_shown = true;
}

}  // namespace platform
