#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Clock;

// Scan codes of extended keys, delivered as code 0 followed by the scan-code character.
namespace scan {
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81;
constexpr int Ins = 82, Del = 83;
constexpr int ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104;         // + 0..9 for F1..F10
constexpr int CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118, CtrlHome = 119;
constexpr int CtrlPgUp = 132;
constexpr int AltDigit1 = 120;                                 // Alt-1 .. Alt-9, Alt-0 = 129
// Alt-letter scan code for 'A'..'Z', 0 for anything else.
int AltLetter(char letter);
}  // namespace scan

// An extended key as the keyboard delivers it.
inline std::string ExtendedKey(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// One key typed into an answer line, as both programs' prompts take it: Backspace
// takes back a character, Esc clears the answer, a printable character is added while
// the answer is shorter than longest; any other key changes nothing.
void EditAnswer(std::string& answer, char key, size_t longest);

// Read without waiting: one key per call, "" when none waits; an ordinary key is one
// character, an extended key two (code 0 and the scan code).
class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual std::string Inkey() = 0;
};

// Keys pushed by a window backend or a test.
class QueueKeyboard : public Keyboard {
public:
    void Push(std::string key) { m_keys.push_back(std::move(key)); }
    std::string Inkey() override;
    bool Empty() const { return m_keys.empty(); }

private:
    std::deque<std::string> m_keys;
};

// Keys from a script: whitespace-separated tokens; a printable character is that key;
// <Enter> <Esc> <Tab> <Bksp> <Space> <Up> <Down> <Left> <Right> <PgUp> <PgDn> <Home>
// <End> <Ins> <Del> <F1>..<F10> <C-PgUp> <C-PgDn> <A-x> <C-x> name the others; "text"
// types its characters; <wait N> lets N seconds of program time pass first; <shot NAME>
// hands NAME to the shot taker when the program next reads a key there.
class ScriptKeyboard : public Keyboard {
public:
    // Throws StartError naming the token when the script has one it does not know.
    ScriptKeyboard(std::string_view script, Clock const& clock);
    std::string Inkey() override;
    bool Finished() const { return m_next >= m_entries.size(); }
    // Called with the NAME of each <shot NAME> as the script reaches it.
    void SetShotTaker(std::function<void(std::string const& name)> take) { m_take_shot = std::move(take); }
    // Bytes the kept script holds.
    size_t Footprint() const { return m_bytes.capacity() + m_entries.capacity() * sizeof(Entry); }

    // The script as kept: one entry per key, per quoted text and per shot, their bytes
    // in one text, so that a script costs about its own size.
    enum class Kind : unsigned char { Key, Text, Shot, Wait };
    struct Entry {
        double wait_s;        // program time to let pass before this entry
        uint32_t at;          // its bytes in the kept text
        uint32_t size;
        Kind kind;
    };

private:
    void Advance();

    std::string m_bytes;
    std::vector<Entry> m_entries;
    size_t m_next = 0;
    uint32_t m_in_text = 0;   // characters of the current quoted text delivered
    double m_ready_at = -1;   // uptime at which the next key may be delivered
    Clock const& m_clock;
    std::function<void(std::string const& name)> m_take_shot;
};

// Parses a script into keys and waits; exposed for tests. Throws StartError. A quoted
// text gives one step per character; a shot gives a step whose key is its NAME.
struct ScriptStep {
    double wait_s;
    std::string key;
    bool shot = false;
};
std::vector<ScriptStep> ParseKeyScript(std::string_view script);

// A shot's NAME: letters, digits, '-' and '_'.
bool IsShotName(std::string_view name);

}  // namespace platform
