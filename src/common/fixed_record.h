#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace common {

// A field of a fixed-width text record; col counts from 1.
struct Field {
    int col;
    int width;
};

// Fixed-width text record, always blank-filled to its width. Fields are read and
// patched by column; nothing ever writes past the record's end.
template <int Width>
class FixedRecord {
public:
    static constexpr int Size = Width;

    FixedRecord() { m_text.fill(' '); }
    explicit FixedRecord(std::string_view text) { Replace(text); }

    std::string_view Get(Field f) const {
        assert(f.col >= 1 && f.width >= 0 && f.col - 1 + f.width <= Width);
        return Text().substr(f.col - 1, f.width);
    }
    // Blank-pads or cuts the text to the field's width.
    void Put(Field f, std::string_view text) {
        assert(f.col >= 1 && f.width >= 0 && f.col - 1 + f.width <= Width);
        char* const to = m_text.data() + f.col - 1;
        size_t const width = static_cast<size_t>(f.width);
        size_t const n = std::min(text.size(), width);
        if (smears(to, text.substr(0, n))) {
            for (size_t i = 0; i < width; ++i) to[i] = i < n ? text[i] : ' ';
            return;
        }
        move_text(to, text.data(), n);
        std::memset(to + n, ' ', width - n);
    }
    // Writes text from column col on, as far as it goes, cut at the record's end
    // (the classic MID$ statement: the rest of the record stays).
    void PatchAt(int col, std::string_view text) {
        assert(col >= 1);
        if (col > Width) return;
        char* const to = m_text.data() + col - 1;
        size_t const n = std::min(text.size(), static_cast<size_t>(Width - col + 1));
        if (smears(to, text.substr(0, n))) {
            for (size_t i = 0; i < n; ++i) to[i] = text[i];
            return;
        }
        move_text(to, text.data(), n);
    }
    // Replaces the whole record, blank-padded or cut to the width.
    void Replace(std::string_view text) { Put({1, Width}, text); }
    void Clear() { m_text.fill(' '); }

    char At(int col) const {
        assert(col >= 1 && col <= Width);
        return m_text[col - 1];
    }
    std::string_view Text() const { return {m_text.data(), Width}; }
    // The record as written to files and dumps: trailing blanks removed.
    std::string_view Trimmed() const {
        auto t = Text();
        auto end = t.find_last_not_of(' ');
        return end == std::string_view::npos ? std::string_view{} : t.substr(0, end + 1);
    }
    bool IsBlank() const { return Trimmed().empty(); }

    friend bool operator==(FixedRecord const& a, FixedRecord const& b) { return a.m_text == b.m_text; }

private:
    // A text taken from this record just before the place it goes to is copied front
    // to back, as it always was, repeating its start; any other text is copied whole.
    // memmove for the short texts of fields: up to 16 characters with two loads and two
    // stores each, as both loads are done before either store. An empty text may hold
    // no pointer and is never read.
    static void move_text(char* to, char const* from, size_t n) {
        if constexpr (Width >= 8) {
            if (n >= 8 && n <= 16) return move_ends<uint64_t>(to, from, n);
        }
        if constexpr (Width >= 4) {
            if (n >= 4 && n < 8) return move_ends<uint32_t>(to, from, n);
        }
        if (n > 16) {
            std::memmove(to, from, n);
        } else if (n > 0 && n < 4) {
            char const first = from[0], middle = from[n / 2], last = from[n - 1];
            to[0] = first;
            to[n / 2] = middle;
            to[n - 1] = last;
        }
    }
    // n characters (one to two words) as the word at the start and the word at the end,
    // both loaded before either is stored.
    template <class Word>
    static void move_ends(char* to, char const* from, size_t n) {
        Word head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
    }
    static bool smears(char const* to, std::string_view text) {
        auto const from = reinterpret_cast<uintptr_t>(text.data());
        auto const dest = reinterpret_cast<uintptr_t>(to);
        return from < dest && from + text.size() > dest;
    }

    std::array<char, Width> m_text;
};

// Trailing blanks removed from any text.
std::string_view TrimRight(std::string_view text);
// Leading and trailing blanks removed.
std::string_view Trim(std::string_view text);
// The classic upper-casing of answers and commands (ASCII letters only).
std::string Upper(std::string_view text);

}  // namespace common
