#include "platform/keyboard.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/clock.h"
#include "platform/errors.h"

namespace platform {

int scan::AltLetter(char letter) {
    // Scan codes of the letter keys, by keyboard row: Q..P, A..L, Z..M.
    static constexpr int Codes[26] = {
        30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,   // A..M
        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,   // N..Z
    };
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? Codes[letter - 'A'] : 0;
}

std::string QueueKeyboard::Inkey() {
    if (m_keys.empty()) return {};
    std::string key = std::move(m_keys.front());
    m_keys.pop_front();
    return key;
}

namespace {

struct NamedKey {
    std::string_view name;
    std::string_view key;   // as delivered
};

std::string ext(int scan_code) { return ExtendedKey(scan_code); }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The key a bracketed name stands for, or nullopt.
std::optional<std::string> named_key(std::string_view name) {
    struct Plain {
        std::string_view name;
        char ch;
    };
    static constexpr Plain Plains[] = {
        {"Enter", '\r'}, {"Esc", 27}, {"Tab", '\t'}, {"Bksp", 8}, {"Space", ' '},
    };
    struct Extended {
        std::string_view name;
        int scan_code;
    };
    static constexpr Extended Extendeds[] = {
        {"Up", scan::Up},           {"Down", scan::Down},         {"Left", scan::Left},
        {"Right", scan::Right},     {"PgUp", scan::PgUp},         {"PgDn", scan::PgDn},
        {"Home", scan::Home},       {"End", scan::End},           {"Ins", scan::Ins},
        {"Del", scan::Del},         {"C-PgUp", scan::CtrlPgUp},   {"C-PgDn", scan::CtrlPgDn},
        {"C-Home", scan::CtrlHome}, {"C-End", scan::CtrlEnd},     {"C-Left", scan::CtrlLeft},
        {"C-Right", scan::CtrlRight},
    };
    for (Plain const& p : Plains)
        if (same_name(name, p.name)) return std::string(1, p.ch);
    for (Extended const& e : Extendeds)
        if (same_name(name, e.name)) return ext(e.scan_code);

    // Function keys, plain and with a shift key: F1..F10, S-F1, C-F1, A-F1.
    std::string_view f = name;
    int base = scan::F1;
    if (f.size() > 2 && f[1] == '-') {
        switch (std::toupper(static_cast<unsigned char>(f[0]))) {
        case 'S': base = scan::ShiftF1; break;
        case 'C': base = scan::CtrlF1; break;
        case 'A': base = scan::AltF1; break;
        default: base = 0;
        }
        f.remove_prefix(2);
    }
    if (base != 0 && f.size() >= 2 && (f[0] == 'F' || f[0] == 'f')) {
        int n = 0;
        auto const [end, ec] = std::from_chars(f.data() + 1, f.data() + f.size(), n);
        if (ec == std::errc{} && end == f.data() + f.size() && n >= 1 && n <= 10) return ext(base + n - 1);
    }

    // Alt and Ctrl with a letter, Alt with a digit.
    if (name.size() == 3 && name[1] == '-') {
        char const c = name[2];
        char const mod = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (mod == 'A' && scan::AltLetter(c) != 0) return ext(scan::AltLetter(c));
        if (mod == 'A' && c >= '1' && c <= '9') return ext(scan::AltDigit1 + (c - '1'));
        if (mod == 'A' && c == '0') return ext(scan::AltDigit1 + 9);
        if (mod == 'C' && std::isalpha(static_cast<unsigned char>(c))) return std::string(1, static_cast<char>(std::toupper(c) & 31));
    }
    return std::nullopt;
}

class ScriptParser {
public:
    explicit ScriptParser(std::string_view script) : m_text(script) {}

    std::vector<ScriptStep> Parse() {
        while (SkipBlanks()) {
            size_t const start = m_at;
            char const c = m_text[m_at];
            bool const alone = m_at + 1 >= m_text.size() || IsBlank(m_text[m_at + 1]);
            if (c == '<' && !alone) {
                size_t const close = m_text.find('>', m_at);
                if (close == std::string_view::npos) Fail("unclosed token", m_text.substr(start, 12), start);
                Bracketed(m_text.substr(m_at + 1, close - m_at - 1), start);
                m_at = close + 1;
            } else if (c == '"' && !alone) {
                size_t const close = m_text.find('"', m_at + 1);
                if (close == std::string_view::npos) Fail("unclosed text", m_text.substr(start, 12), start);
                for (char ch : m_text.substr(m_at + 1, close - m_at - 1)) Key(std::string(1, ch));
                m_at = close + 1;
            } else {
                size_t end = m_at;
                while (end < m_text.size() && !IsBlank(m_text[end])) ++end;
                std::string_view const token = m_text.substr(m_at, end - m_at);
                if (token.size() != 1 || static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                    Fail("unknown token", token, start);
                Key(std::string(1, c));
                m_at = end;
            }
        }
        if (m_wait_s > 0) m_steps.push_back({m_wait_s, {}});
        return std::move(m_steps);
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

    bool SkipBlanks() {
        while (m_at < m_text.size() && IsBlank(m_text[m_at])) ++m_at;
        return m_at < m_text.size();
    }

    void Bracketed(std::string_view inner, size_t start) {
        std::string_view const token = m_text.substr(start, inner.size() + 2);
        if (inner.size() > 5 && same_name(inner.substr(0, 5), "wait ")) {
            std::string_view number = inner.substr(5);
            while (!number.empty() && IsBlank(number.front())) number.remove_prefix(1);
            while (!number.empty() && IsBlank(number.back())) number.remove_suffix(1);
            double seconds = 0;
            auto const [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds);
            if (ec != std::errc{} || end != number.data() + number.size() || !std::isfinite(seconds) || seconds < 0)
                Fail("bad wait", token, start);
            m_wait_s += seconds;
            return;
        }
        std::optional<std::string> key = named_key(inner);
        if (!key) Fail("unknown token", token, start);
        Key(std::move(*key));
    }

    void Key(std::string key) {
        m_steps.push_back({m_wait_s, std::move(key)});
        m_wait_s = 0;
    }

    [[noreturn]] void Fail(std::string_view what, std::string_view token, size_t at) const {
        int line = 1, column = 1;
        for (size_t i = 0; i < at && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw StartError("key script: " + std::string(what) + " " + std::string(token) + " at line " +
                         std::to_string(line) + " column " + std::to_string(column));
    }

    std::string_view m_text;
    size_t m_at = 0;
    double m_wait_s = 0;
    std::vector<ScriptStep> m_steps;
};

}  // namespace

std::vector<ScriptStep> ParseKeyScript(std::string_view script) { return ScriptParser(script).Parse(); }

ScriptKeyboard::ScriptKeyboard(std::string_view script, Clock const& clock) : m_clock(clock) {
    for (ScriptStep& step : ParseKeyScript(script)) m_keys.push_back({step.wait_s, std::move(step.key)});
    if (!m_keys.empty()) m_ready_at = m_clock.Uptime() + m_keys.front().wait_s;
}

// A wait runs from the delivery of the key before it (or from the start), so a key
// that the program does not read at once still leaves the following pause intact.
std::string ScriptKeyboard::Inkey() {
    if (Finished() || m_clock.Uptime() + 1e-9 < m_ready_at) return {};
    std::string key = std::move(m_keys[m_next].key);
    ++m_next;
    if (!Finished()) m_ready_at = m_clock.Uptime() + m_keys[m_next].wait_s;
    return key;
}

}  // namespace platform
