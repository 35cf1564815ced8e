#include "platform/keyboard.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>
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

void EditAnswer(std::string& answer, char key, size_t longest) {
    constexpr char Backspace = 8;
    constexpr char Escape = 27;
    if (key == Backspace) {
        if (!answer.empty()) answer.pop_back();
    } else if (key == Escape) {
        answer.clear();
    } else if (static_cast<unsigned char>(key) >= 32 && key != 127 && answer.size() < longest) {
        answer += key;
    }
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

using Kind = ScriptKeyboard::Kind;
using Entry = ScriptKeyboard::Entry;

// What the parser keeps: the bytes of every key, text and shot name in one text, and
// one entry for each.
struct KeptScript {
    std::string bytes;
    std::vector<Entry> entries;
};

class ScriptParser {
public:
    explicit ScriptParser(std::string_view script) : m_text(script) {}

    KeptScript Parse() {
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
                std::string_view const text = m_text.substr(m_at + 1, close - m_at - 1);
                if (!text.empty()) Keep(Kind::Text, text);
                m_at = close + 1;
            } else {
                size_t end = m_at;
                while (end < m_text.size() && !IsBlank(m_text[end])) ++end;
                std::string_view const token = m_text.substr(m_at, end - m_at);
                if (token.size() != 1 || static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                    Fail("unknown token", token, start);
                Keep(Kind::Key, token);
                m_at = end;
            }
        }
        if (m_wait_s > 0) Keep(Kind::Wait, {});
        m_kept.bytes.shrink_to_fit();
        m_kept.entries.shrink_to_fit();
        return std::move(m_kept);
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

    bool SkipBlanks() {
        while (m_at < m_text.size() && IsBlank(m_text[m_at])) ++m_at;
        return m_at < m_text.size();
    }

    // The word after a bracketed token's keyword ("wait 2" gives "2"), or nullopt when
    // the keyword is another.
    static std::optional<std::string_view> argument_of(std::string_view inner, std::string_view keyword) {
        if (inner.size() <= keyword.size() || !same_name(inner.substr(0, keyword.size()), keyword) ||
            !IsBlank(inner[keyword.size()]))
            return std::nullopt;
        std::string_view word = inner.substr(keyword.size());
        while (!word.empty() && IsBlank(word.front())) word.remove_prefix(1);
        while (!word.empty() && IsBlank(word.back())) word.remove_suffix(1);
        return word;
    }

    void Bracketed(std::string_view inner, size_t start) {
        std::string_view const token = m_text.substr(start, inner.size() + 2);
        if (std::optional<std::string_view> number = argument_of(inner, "wait")) {
            double seconds = 0;
            auto const [end, ec] = std::from_chars(number->data(), number->data() + number->size(), seconds);
            if (ec != std::errc{} || end != number->data() + number->size() || !std::isfinite(seconds) ||
                seconds < 0)
                Fail("bad wait", token, start);
            m_wait_s += seconds;
            return;
        }
        if (std::optional<std::string_view> name = argument_of(inner, "shot")) {
            if (!IsShotName(*name)) Fail("bad shot", token, start);
            Keep(Kind::Shot, *name);
            return;
        }
        if (same_name(inner, "shot")) Fail("bad shot", token, start);
        std::optional<std::string> key = named_key(inner);
        if (!key) Fail("unknown token", token, start);
        Keep(Kind::Key, *key);
    }

    void Keep(Kind kind, std::string_view bytes) {
        if (m_kept.bytes.size() + bytes.size() > UINT32_MAX) Fail("script too long", {}, m_at);
        m_kept.entries.push_back(
            {m_wait_s, static_cast<uint32_t>(m_kept.bytes.size()), static_cast<uint32_t>(bytes.size()), kind});
        m_kept.bytes += bytes;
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
        std::string message = "key script: ";
        message.append(what).append(" ").append(ForMessage(token));
        message.append(" at line ").append(std::to_string(line)).append(" column ").append(std::to_string(column));
        throw StartError(message);
    }

    std::string_view m_text;
    size_t m_at = 0;
    double m_wait_s = 0;
    KeptScript m_kept;
};

}  // namespace

bool IsShotName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

std::vector<ScriptStep> ParseKeyScript(std::string_view script) {
    KeptScript const kept = ScriptParser(script).Parse();
    std::vector<ScriptStep> steps;
    for (Entry const& e : kept.entries) {
        std::string_view const bytes = std::string_view(kept.bytes).substr(e.at, e.size);
        if (e.kind == Kind::Text) {
            for (size_t i = 0; i < bytes.size(); ++i) steps.push_back({i == 0 ? e.wait_s : 0, std::string(1, bytes[i])});
        } else {
            steps.push_back({e.wait_s, std::string(bytes), e.kind == Kind::Shot});
        }
    }
    return steps;
}

ScriptKeyboard::ScriptKeyboard(std::string_view script, Clock const& clock) : m_clock(clock) {
    KeptScript kept = ScriptParser(script).Parse();
    m_bytes = std::move(kept.bytes);
    m_entries = std::move(kept.entries);
    if (!m_entries.empty()) m_ready_at = m_clock.Uptime() + m_entries.front().wait_s;
}

void ScriptKeyboard::Advance() {
    m_in_text = 0;
    ++m_next;
    if (!Finished()) m_ready_at = m_clock.Uptime() + m_entries[m_next].wait_s;
}

// A wait runs from the delivery of the key before it (or from the start), so a key
// that the program does not read at once still leaves the following pause intact. A
// shot is taken at a read, when the program shows what it waits on; the key after it
// comes in the same read unless a wait stands between.
std::string ScriptKeyboard::Inkey() {
    for (;;) {
        if (Finished() || m_clock.Uptime() + 1e-9 < m_ready_at) return {};
        Entry const& e = m_entries[m_next];
        std::string_view const bytes = std::string_view(m_bytes).substr(e.at, e.size);
        switch (e.kind) {
        case Kind::Text: {
            std::string key(1, bytes[m_in_text]);
            if (++m_in_text == e.size) Advance();
            return key;
        }
        case Kind::Key: {
            std::string key(bytes);
            Advance();
            return key;
        }
        case Kind::Shot: {
            std::string const name(bytes);
            Advance();
            if (m_take_shot) m_take_shot(name);
            break;
        }
        case Kind::Wait:
            Advance();
            break;
        }
    }
}

}  // namespace platform
