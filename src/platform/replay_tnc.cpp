// A stand-in TNC with the TNC-2 command set that plays a capture of monitor lines,
// so the station runs without a radio. It meets what the station needs of a TNC:
// Ctrl-C gives a "cmd:" prompt, command lines are taken (MYCALL and UNPROTO are
// kept and reported back), "conv" or "K" enters converse mode, each converse line
// is heard back about a second later as repeated by the first digipeater of the
// unproto path, and the capture arrives at the port's character rate.
//
// Capture file, one monitor line per line:
//   # comment, not sent
//   N0CALL>VORN,RELAY*:!4903.50N/07201.75W-     sent as soon as the line is free
//   [+30] W1XYZ>VORN:>on the air                held until 30 s after the start
//   [+60]                                       a pause only: nothing is sent
// Each line goes out with CR LF. In the looping form each pass starts where the
// previous one ended, and its [+S] times count from there. The capture starts only
// once the station has taken the TNC into converse mode for the first time, so
// that the flush at the end of its initialization cannot swallow the first lines;
// the first pass's [+S] times still count from the moment the port opened. A
// capture already printing, or one nobody talks to, just plays.
//
// In its KISS form the same capture plays as a KISS modem: each line goes out as one
// KISS data frame holding the AX.25 UI frame it shows (lines that are not valid
// AX.25 are left out), and each UI frame written to it is heard back about a second
// later with the H bit of its first digipeater set. It keeps no commands.
//
// The same playback stands in for a device that only talks (a GPS receiver, a
// weather station, a DF unit): its file's bytes go out as they are, line ends
// included, with no comments and no TNC behaviour; only the [+S] hold at the start
// of a line is taken out. Writes to it are dropped.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <fstream>
#include <limits>
#include <vector>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/kiss.h"
#include "platform/serial_backends.h"
#include "platform/tnc2_console.h"

namespace platform {

namespace {

constexpr double EchoDelaySeconds = 1.0;     // own frame heard back from the digipeater
constexpr size_t MaxResponses = 64;          // answers queued behind the capture
constexpr size_t MaxCaptureBytes = 64u << 20;
constexpr double Never = std::numeric_limits<double>::infinity();

struct Entry {
    bool held = false;
    double hold_s = 0;       // from the start of the pass
    std::string sent;        // with its CR LF; empty for a pause line
};

// A hold "[+S]" followed by a blank or by the line end; on a match sets hold_s and
// the length of the prefix (with its blank).
bool hold_prefix(std::string_view line, double& hold_s, size_t& length) {
    if (line.substr(0, 2) != "[+") return false;
    // Whole seconds, as nearly every capture holds them: the digits read in the one
    // pass that finds the bracket, to the value the general conversion gives.
    constexpr size_t MostWholeDigits = 15;
    size_t close = 2;
    int64_t whole = 0;
    while (close < line.size() && close - 2 < MostWholeDigits && line[close] >= '0' && line[close] <= '9')
        whole = whole * 10 + (line[close++] - '0');
    bool const whole_seconds = close > 2 && close < line.size() && line[close] == ']';
    if (!whole_seconds) close = line.find(']');
    if (close == std::string_view::npos) return false;
    auto after = line.substr(close + 1);
    if (!after.empty() && after.front() != ' ' && after.front() != '\r' && after.front() != '\n') return false;
    double hold = static_cast<double>(whole);
    if (!whole_seconds) {
        auto digits = line.substr(2, close - 2);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), hold);
        if (ec != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(hold) || hold < 0) return false;
    }
    hold_s = hold;
    length = close + 1 + (!after.empty() && after.front() == ' ' ? 1 : 0);
    return true;
}

// A capture that never sends a character plays as silence.
void silent_if_empty(std::vector<Entry>& entries) {
    if (std::all_of(entries.begin(), entries.end(), [](Entry const& e) { return e.sent.empty(); }))
        entries.clear();
}

// A device's file: every byte as it is, split after each line feed.
std::vector<Entry> load_play(std::string const& name, std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RunError{ErrorNumber::FileNotFound, name + " play file " + path + " not found"};
    std::string bytes;
    char buffer[65536];
    while (bytes.size() < MaxCaptureBytes && in.read(buffer, sizeof buffer).gcount() > 0)
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
    std::vector<Entry> entries;
    std::string_view rest(bytes);
    while (!rest.empty()) {
        auto end = rest.find('\n');
        auto line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        Entry entry;
        size_t prefix = 0;
        if (hold_prefix(line, entry.hold_s, prefix)) {
            entry.held = true;
            line.remove_prefix(prefix);
            if (line == "\n" || line == "\r\n") line = {};   // a pause only
        }
        entry.sent = std::string(line);
        if (!entry.held && !entries.empty() && !entries.back().sent.empty()) {
            entries.back().sent += entry.sent;   // one stream until the next hold
            continue;
        }
        entries.push_back(std::move(entry));
    }
    silent_if_empty(entries);
    return entries;
}

// "[+12.5] text" -> held 12.5 s, text; anything else is an ordinary line.
Entry parse_line(std::string_view line) {
    Entry entry;
    size_t prefix = 0;
    if (hold_prefix(line, entry.hold_s, prefix)) {
        entry.held = true;
        line.remove_prefix(prefix);
    }
    if (!line.empty()) entry.sent = std::string(line) + "\r\n";
    return entry;
}

// The capture line as the KISS modem sends it; empty when it is no AX.25 frame.
std::string kiss_form(std::string const& sent) {
    auto frame = Ax25FromMonitorLine(std::string_view(sent).substr(0, sent.size() - 2));
    return frame ? KissEncode(0, KissCommand::Data, Ax25Encode(*frame)) : std::string();
}

}  // namespace

std::string_view CaptureLineText(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return {};
    double hold_s = 0;
    size_t prefix = 0;
    if (hold_prefix(line, hold_s, prefix)) line.remove_prefix(prefix);
    return line;
}

namespace {

std::vector<Entry> load_capture(std::string const& name, std::string const& path, ReplayFraming framing) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RunError{ErrorNumber::FileNotFound, name + " replay file " + path + " not found"};
    std::vector<Entry> entries;
    std::string line;
    size_t total = 0;
    while (total < MaxCaptureBytes && std::getline(in, line)) {
        total += line.size() + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        Entry entry = parse_line(line);
        if (framing == ReplayFraming::Kiss && !entry.sent.empty()) entry.sent = kiss_form(entry.sent);
        if (entry.sent.empty() && !entry.held) continue;
        entries.push_back(std::move(entry));
    }
    silent_if_empty(entries);
    return entries;
}

class ReplayTnc final : public KeptLinesPort, Tnc2Console::Events {
public:
    // tnc false: a device that only plays its entries and takes no commands.
    ReplayTnc(std::vector<Entry> entries, bool tnc, Replay mode, ReplayFraming framing, int rate, Clock& clock,
              int receive_buffer)
        : m_clock(clock), m_rx(receive_buffer), m_entries(std::move(entries)), m_tnc(tnc), m_mode(mode),
          m_framing(framing), m_chars_per_s(std::max(rate, 1) / 10.0) {
        m_pass_start_s = m_clock.Uptime();
        m_line_free_s = m_pass_start_s;
        double t = 0;
        for (auto const& e : m_entries) t = std::max(t, e.held ? e.hold_s : 0.0) + Duration(e.sent);
        m_pass_length_s = t;
    }

    int Waiting() override {
        Advance(m_clock.Uptime());
        return m_rx.Size();
    }

    std::string Read(int count) override {
        Advance(m_clock.Uptime());
        return m_rx.Take(count);
    }

    void Write(std::string_view text) override {
        if (!m_tnc) return;
        double now = m_clock.Uptime();
        Advance(now);
        if (m_framing == ReplayFraming::Kiss) return TakeKiss(text, now);
        if (!m_talked && !text.empty()) {
            m_talked = true;
            // Not a character of the capture printed yet: it starts over after the
            // first converse command instead.
            if (!m_capture_printed) {
                if (m_sending && m_send_is_capture) m_sending = false;
                m_next = 0;
                m_line_free_s = std::max(m_line_free_s, now);
                m_capture_from_s = Never;
            }
        }
        for (char c : text) m_console.Take(c, now);
        if (m_capture_from_s == Never && m_console.Converse()) m_capture_from_s = now + ReplayFirstLineDelaySeconds;
    }

private:
    struct Output {
        double ready_s;
        std::string text;
    };

    double Duration(std::string const& text) const { return static_cast<double>(text.size()) / m_chars_per_s; }

    // ---- What the TNC prints ----

    // Moves everything that would have arrived by now into the receive buffer. The
    // TNC prints one line at a time: a capture line or an answer, whichever may start
    // first; an answer waits for the line in progress.
    void Advance(double now) {
        for (;;) {
            if (m_sending) {
                double elapsed = std::max(0.0, now - m_send_start_s);
                auto due = static_cast<size_t>(std::min(
                    static_cast<double>(m_send.size()), std::floor(elapsed * m_chars_per_s + 1e-6)));
                if (due > m_sent) {
                    if (m_send_is_capture) m_capture_printed = true;
                    m_rx.Put(std::string_view(m_send).substr(m_sent, due - m_sent));
                    m_sent = due;
                }
                if (m_sent < m_send.size()) return;
                m_sending = false;
                m_line_free_s = m_send_start_s + Duration(m_send);
            }
            double answer_at = m_answers.empty() ? Never : std::max(m_line_free_s, m_answers.front().ready_s);
            double capture_at = Never;
            if (m_next < m_entries.size()) {
                SkipPassesWhileFull(now);
                Entry const& e = m_entries[m_next];
                capture_at = std::max({m_line_free_s, m_capture_from_s, e.held ? m_pass_start_s + e.hold_s : 0.0});
            }
            double start = std::min(answer_at, capture_at);
            if (start > now) return;
            if (answer_at <= capture_at) {
                Begin(std::move(m_answers.front().text), start, false);
                m_answers.pop_front();
            } else {
                Begin(m_entries[m_next].sent, start, true);
                if (++m_next == m_entries.size() && m_mode == Replay::Loop) {
                    m_next = 0;
                    m_pass_start_s = start + Duration(m_entries.back().sent);
                }
            }
        }
    }

    void Begin(std::string text, double start_s, bool capture) {
        m_send_is_capture = capture;
        m_send = std::move(text);
        m_sent = 0;
        m_send_start_s = start_s;
        m_sending = true;
    }

    // A looping capture left unread for a long time: whole passes that would only
    // have been dropped are skipped, so that catching up costs at most one pass.
    void SkipPassesWhileFull(double now) {
        if (m_mode != Replay::Loop || m_next != 0 || !m_rx.Full() || m_pass_length_s <= 0) return;
        double behind = now - m_pass_start_s;
        if (behind < 2 * m_pass_length_s) return;
        double passes = std::floor(behind / m_pass_length_s) - 1;
        m_pass_start_s += passes * m_pass_length_s;
        m_line_free_s = std::max(m_line_free_s, m_pass_start_s);
        m_rx.NoteLoss();
    }

    void Answer(std::string text, double ready_s) override {
        if (m_answers.size() >= MaxResponses) return;
        auto at = std::upper_bound(m_answers.begin(), m_answers.end(), ready_s,
                                   [](double t, Output const& o) { return t < o.ready_s; });
        m_answers.insert(at, Output{ready_s, std::move(text)});
    }

    // ---- What the TNC is told ----

    // A converse line goes out as a frame; it comes back as the first digipeater
    // repeated it: N0CALL>VORN,RELAY*,WIDE:text
    void Transmit(std::string const& text, double now) override {
        std::string heard = m_console.MyCall() + ">" + m_console.Destination();
        auto const& path = m_console.Path();
        for (size_t i = 0; i < path.size(); ++i) heard.append(",").append(path[i]).append(i == 0 ? "*" : "");
        Answer(heard + ":" + text + "\r\n", now + EchoDelaySeconds);
    }

    // The KISS modem hears its own UI frames back from the first digipeater.
    void TakeKiss(std::string_view bytes, double now) {
        std::vector<KissFrame> frames;
        m_kiss.Feed(bytes, frames);
        for (auto const& k : frames) {
            if (k.command != static_cast<int>(KissCommand::Data)) continue;
            auto frame = Ax25Decode(k.payload);
            if (!frame || !frame->IsUi()) continue;
            if (!frame->digipeaters.empty()) frame->digipeaters.front().flag = true;
            Answer(KissEncode(k.port, KissCommand::Data, Ax25Encode(*frame)), now + EchoDelaySeconds);
        }
    }

    Clock& m_clock;
    ReceiveBuffer m_rx;
    std::vector<Entry> m_entries;
    bool m_tnc;
    Replay m_mode;
    ReplayFraming m_framing;
    double m_chars_per_s;

    // Playback
    size_t m_next = 0;                 // next capture entry
    double m_pass_start_s = 0;         // uptime the current pass began
    double m_pass_length_s = 0;        // one pass with nothing else printed
    double m_line_free_s = 0;          // when the line in progress ends
    bool m_sending = false;
    std::string m_send;                // the line or answer in progress
    size_t m_sent = 0;
    double m_send_start_s = 0;
    std::deque<Output> m_answers;      // by ready time
    // A capture that has not begun when the station first talks to the TNC waits for
    // its first converse command; a port nobody talks to plays at once.
    double m_capture_from_s = 0;
    bool m_capture_printed = false;    // a character of the capture reached the port
    bool m_send_is_capture = false;
    bool m_talked = false;

    // The TNC's own state
    Tnc2Console m_console{*this, Tnc2Console::Calls::Text};
    KissDecoder m_kiss;
};

}  // namespace

std::unique_ptr<SerialPort> OpenReplayTnc(std::string const& name, std::string const& path, Replay mode,
                                          ReplayFraming framing, int rate, Clock& clock, int receive_buffer) {
    return std::make_unique<ReplayTnc>(load_capture(name, path, framing), true, mode, framing, rate, clock,
                                       receive_buffer);
}

std::unique_ptr<SerialPort> OpenPlayDevice(std::string const& name, std::string const& path, Replay mode, int rate,
                                           Clock& clock, int receive_buffer) {
    return std::make_unique<ReplayTnc>(load_play(name, path), false, mode, ReplayFraming::Text, rate, clock,
                                       receive_buffer);
}

}  // namespace platform
