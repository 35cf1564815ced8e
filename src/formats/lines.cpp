/*
 * Cuts text into lines and lines into items for the map readers. TextLines walks its text by
 * m_pos, and the Take functions shorten the caller's view as they go, so items must be taken in
 * the order they stand on the line.
 */
#include "formats/lines.h"

#include <cmath>

#include "common/numbers.h"

namespace formats {

namespace {
constexpr char CtrlZ = 26;   // DOS end-of-file mark in text files
}

bool TextLines::Next(std::string& line) {
    line.clear();
    if (m_pos >= m_text.size() || m_text[m_pos] == CtrlZ) return false;
    size_t const start = m_pos;
    size_t end = start;
    while (end < m_text.size() && m_text[end] != '\r' && m_text[end] != '\n' && m_text[end] != CtrlZ) ++end;
    line.assign(m_text.substr(start, std::min(end - start, platform::MaxLineLength)));
    // Moves past the whole line even when just its start was kept. A Ctrl-Z stays unread, so later
    // calls keep returning false.
    m_pos = end;
    if (m_pos < m_text.size() && m_text[m_pos] == '\r') {
        ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
    } else if (m_pos < m_text.size() && m_text[m_pos] == '\n') {
        ++m_pos;
    }
    return true;
}

double TakeNumber(std::string_view& rest) {
    size_t i = 0;
    while (i < rest.size() && rest[i] == ' ') ++i;
    size_t const start = i;
    while (i < rest.size() && rest[i] != ' ' && rest[i] != ',') ++i;
    double const value = common::ReadNumber(rest.substr(start, i - start));
    while (i < rest.size() && rest[i] == ' ') ++i;
    if (i < rest.size() && rest[i] == ',') ++i;
    rest.remove_prefix(i);
    return value;
}

std::string_view TakeText(std::string_view& rest) {
    size_t i = 0;
    while (i < rest.size() && rest[i] == ' ') ++i;
    size_t const comma = rest.find(',', i);
    size_t const end = comma == std::string_view::npos ? rest.size() : comma;
    std::string_view const item = rest.substr(i, end - i);
    rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    return item;
}

int16_t ToInt16(double value) {
    if (!std::isfinite(value)) return 0;
    double const rounded = std::nearbyint(value);
    // The limits are tested before the cast, which is undefined for a value out of range: 40000
    // gives 32767.
    if (rounded > 32767) return 32767;
    if (rounded < -32768) return -32768;
    return static_cast<int16_t>(rounded);
}

}  // namespace formats
