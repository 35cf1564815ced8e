/*
 * Plays the command side of a TNC-2, fed one character at a time. Take collects characters into a
 * line and either runs it as a command or, in converse mode, hands it on as a packet; CONVERSE or
 * K enters that mode and Ctrl-C leaves it. Results leave through m_events: prompts and replies as
 * Answer, packets as Transmit, accepted settings as ParameterSet. How strictly calls are checked
 * depends on m_calls.
 */
#include "platform/tnc2_console.h"

#include <cctype>
#include <charconv>

#include "platform/kiss.h"

namespace platform {

namespace {

constexpr size_t CallLength = 9;
constexpr size_t MaxDigipeaters = 8;
constexpr char CtrlC = 3;

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char may
// hold.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Words of a command line; blanks, tabs and commas separate them.
std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == ',' || c == '\t') {
            // Empty words are skipped, so "RELAY, WIDE" gives two words. The clear puts the
            // moved-from string back into a known state.
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// TNC-2 commands may be shortened to any prefix of at least `shortest` letters.
bool is_command(std::string const& word, std::string_view full, size_t shortest) {
    // The comparison is case-sensitive, so callers pass the word in capitals. With shortest 4,
    // "CONV" matches "CONVERSE" while "CON" and "CONVERSES" do not.
    return word.size() >= shortest && word.size() <= full.size() && full.substr(0, word.size()) == word;
}

struct ParameterName {
    Tnc2Console::Parameter which;
    std::string_view name;
    size_t shortest;
};
constexpr ParameterName ParameterNames[] = {
    {Tnc2Console::Parameter::TxDelay, "TXDELAY", 2},
    {Tnc2Console::Parameter::Persist, "PERSIST", 2},
    {Tnc2Console::Parameter::SlotTime, "SLOTTIME", 2},
    {Tnc2Console::Parameter::FullDuplex, "FULLDUP", 2},
};

}  // namespace

void Tnc2Console::Take(char c, double now_s) {
    if (c == CtrlC) {
        // The station program sends three in a row to be sure; one prompt answers them.
        if (!m_in_burst || now_s - m_last_ctrl_c_s >= Tnc2CtrlCBurstSeconds) m_events.Answer("\r\ncmd:", now_s);
        m_in_burst = true;
        m_last_ctrl_c_s = now_s;
        m_converse = false;
        // A half-typed line or packet is discarded, not sent.
        m_input.clear();
        return;
    }
    m_in_burst = false;
    if (c == '\r') {
        std::string line = std::move(m_input);
        m_input.clear();
        if (m_converse) {
            if (!line.empty()) m_events.Transmit(line, now_s);
        } else {
            Command(line, now_s);
        }
        return;
    }
    // Line feeds are dropped, so CR LF ends a line just once.
    if (c == '\n') return;
    if (m_converse) {
        m_input += c;
        // A full packet goes out without waiting for a carriage return. One arriving right
        // afterwards finds the input empty and sends nothing.
        if (m_input.size() == Tnc2PacketLength) {
            std::string line = std::move(m_input);
            m_input.clear();
            m_events.Transmit(line, now_s);
        }
    } else if (m_input.size() < Tnc2CommandLength) {
        m_input += c;
    }
}

bool Tnc2Console::TakeCall(std::string_view word, std::string& call) const {
    // The text form never refuses a word. It cuts to nine characters first and filters afterwards,
    // so "ab*1" becomes "AB1" and a word with nothing usable becomes "NOCALL".
    if (m_calls == Calls::Text) {
        call.clear();
        for (char c : word.substr(0, CallLength)) {
            auto u = static_cast<unsigned char>(c);
            if (u > ' ' && u < 127 && c != '>' && c != ':' && c != '*') call += static_cast<char>(std::toupper(u));
        }
        if (call.empty()) call = "NOCALL";
        return true;
    }
    auto address = ParseAx25Call(word);
    if (!address) return false;
    call = Ax25CallText(*address);
    return true;
}

// Every command line is answered by a fresh prompt, as a TNC-2 does, except the ones
// that enter converse mode. Commands without an effect here are taken silently.
void Tnc2Console::Command(std::string const& line, double now_s) {
    auto words = words_of(line);
    std::string verb = words.empty() ? std::string() : upper(words[0]);
    std::string reply;
    // K must stand alone as typed, while CONVERSE may be shortened to "CONV". The early return is
    // what leaves out the prompt.
    if (verb == "K" || is_command(verb, "CONVERSE", 4)) {
        m_converse = true;
        return;
    }
    if (is_command(verb, "MYCALL", 2)) {
        if (words.size() == 1) {
            reply = "MYCALL " + m_mycall;
        } else if (std::string call; TakeCall(words[1], call)) {
            m_mycall = call;
        } else {
            reply = "?bad";
        }
    } else if (is_command(verb, "UNPROTO", 2)) {
        if (words.size() == 1) {
            reply = "UNPROTO " + m_destination;
            for (size_t i = 0; i < m_path.size(); ++i) reply.append(i == 0 ? " VIA " : ",").append(m_path[i]);
        } else if (!SetUnproto(words)) {
            reply = "?bad";
        }
    } else if (is_command(verb, "MONITOR", 1)) {
        // Any argument other than OFF switches monitoring on.
        if (words.size() == 1)
            reply = std::string("MONITOR ") + (m_monitor ? "ON" : "OFF");
        else
            m_monitor = upper(words[1]) != "OFF";
    } else {
        // The names differ in their first two letters, so at most one matches. An unknown verb or
        // an empty line leaves reply empty and gets just the prompt.
        for (auto const& p : ParameterNames)
            if (is_command(verb, p.name, p.shortest)) reply = ParameterCommand(p.which, words, now_s);
    }
    std::string answer = "\r\n";
    if (!reply.empty()) answer.append(reply).append("\r\n");
    m_events.Answer(answer + "cmd:", now_s);
}

// "UN VORN VIA RELAY,WIDE": destination, then an optional VIA and up to eight calls.
bool Tnc2Console::SetUnproto(std::vector<std::string> const& words) {
    // Everything is parsed into locals and stored at the end, so a refused call leaves the
    // previous destination and path in force.
    std::string destination;
    std::vector<std::string> path;
    if (!TakeCall(words[1], destination)) return false;
    // Without VIA, further words are ignored and the path becomes empty. The size check also keeps
    // the unsigned subtraction below from wrapping: twelve words mean nine calls, one too many.
    if (words.size() > 2 && (upper(words[2]) == "VIA" || upper(words[2]) == "V")) {
        // A text TNC keeps the first eight; an AX.25 frame cannot carry more, so the
        // strict form refuses them.
        if (words.size() - 3 > MaxDigipeaters && m_calls == Calls::Ax25) return false;
        for (size_t i = 3; i < words.size() && path.size() < MaxDigipeaters; ++i) {
            std::string call;
            if (!TakeCall(words[i], call)) return false;
            path.push_back(std::move(call));
        }
    }
    m_destination = std::move(destination);
    m_path = std::move(path);
    return true;
}

// "TXD 33" sets, "TXD" reads back; numbers 0-255, FULLDUP ON or OFF.
std::string Tnc2Console::ParameterCommand(Parameter which, std::vector<std::string> const& words, double now_s) {
    // A reference, so the assignment below changes the stored parameter itself.
    int& value = m_parameters[static_cast<int>(which)];
    std::string_view name;
    for (auto const& p : ParameterNames)
        if (p.which == which) name = p.name;
    bool const on_off = which == Parameter::FullDuplex;
    if (words.size() == 1) {
        std::string reply(name);
        reply += ' ';
        return reply + (on_off ? (value ? "ON" : "OFF") : std::to_string(value));
    }
    std::string const word = upper(words[1]);
    int wanted = -1;
    if (on_off) {
        wanted = word == "ON" ? 1 : word == "OFF" ? 0 : -1;
    } else {
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), wanted);
        // The whole word must be a number: "33" passes, while "33x" and "256" are turned into the
        // -1 that marks a bad value.
        if (ec != std::errc{} || end != word.data() + word.size() || wanted > 255) wanted = -1;
    }
    if (wanted < 0) return "?bad";
    // Reached only with a valid value, so a "?bad" neither changes the setting nor raises the
    // event. The empty return makes Command answer with a bare prompt.
    value = wanted;
    m_events.ParameterSet(which, value, now_s);
    return {};
}

}  // namespace platform
