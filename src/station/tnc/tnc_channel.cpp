#include "station/tnc/tnc.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace station::tnc {

double RateFactor(std::string_view rate_text) {
    if (rate_text == "4800") return 2;
    if (rate_text == "2400") return 4;
    // The classic comparison of texts, not numbers: "300" sorts above "1200".
    if (rate_text <= std::string_view("1200")) return 8;
    return 1;
}

TncChannel::TncChannel(platform::Clock& clock, std::function<bool()> time_is_up)
    : m_clock(clock), m_time_is_up(std::move(time_is_up)) {}

void TncChannel::Attach(std::unique_ptr<platform::SerialPort> port, std::string rate_text) {
    m_port = std::move(port);
    m_rate = rate_text.empty() ? std::string(DefaultRate) : std::move(rate_text);
}

void TncChannel::Detach() { m_port.reset(); }

int TncChannel::Waiting() { return m_port ? m_port->Waiting() : 0; }

void TncChannel::Send(std::string_view text) {
    if (!m_port) return;
    std::string line(text);
    line += '\r';
    m_port->Write(line);
}

void TncChannel::SendRaw(std::string_view text) {
    if (m_port) m_port->Write(text);
}

void TncChannel::Wait(double seconds) {
    if (!(seconds > 0)) return;
    double start = m_clock.NowDouble();
    for (;;) {
        if (Over()) return;
        double const now = m_clock.NowDouble();
        // The clock fell back at midnight: the pause starts again rather than
        // ending early or never.
        if (now < start) start = now;
        double const left = seconds - (now - start);
        if (left <= 1e-6) return;
        m_clock.Wait(std::min(left, 0.25));
    }
}

void TncChannel::TncWait(double seconds) { Wait(seconds < 0.1 ? seconds * RateFactor(m_rate) : seconds); }

void TncChannel::Pause(double seconds) { Wait(seconds); }

void TncChannel::FlushTnc() {
    TncWait(0.02);
    if (!m_port) return;
    // Bounded so that a port that never stops talking cannot hold start-up.
    for (int round = 0; round < 64; ++round) {
        int const waiting = m_port->Waiting();
        if (waiting <= 0) break;
        m_port->Read(waiting);
    }
}

bool TncChannel::HoldsLine() const { return m_assembly.find('\r') != std::string::npos; }

bool TncChannel::StalePartial() const {
    bool const begun = std::any_of(m_assembly.begin(), m_assembly.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 32 || c == Stx; });
    return begun && !HoldsLine() && m_clock.Uptime() - m_last_arrival_s >= ReadTimeout_s;
}

std::string TncChannel::GetTncLine() {
    double const start = m_clock.NowDouble();
    std::string line;
    for (;;) {
        if (std::fabs(m_clock.NowDouble() - start) >= ReadTimeout_s || StalePartial()) {
            line.swap(m_assembly);
            m_assembly.clear();
            break;
        }
        size_t const cr = m_assembly.find('\r');
        if (cr != std::string::npos) {
            line = m_assembly.substr(0, cr);
            m_assembly.erase(0, cr + 1);
            break;
        }
        // A line can be no longer than the channel's block; noise without carriage
        // returns is cut there instead of piling up.
        if (m_assembly.size() >= TncBlockLength) {
            line = m_assembly.substr(0, TncBlockLength);
            m_assembly.erase(0, TncBlockLength);
            break;
        }
        if (Over()) {
            line.swap(m_assembly);
            m_assembly.clear();
            break;
        }
        int const waiting = Waiting();
        if (waiting > 0) {
            m_assembly += m_port->Read(waiting);
            m_last_arrival_s = m_clock.Uptime();
        } else
            m_clock.Tick();
    }
    // The line feed after the previous carriage return and other leading control
    // characters go; an STX that starts a line is data.
    size_t skip = 0;
    while (skip < line.size() && static_cast<unsigned char>(line[skip]) < 32 && line[skip] != Stx) ++skip;
    line.erase(0, skip);
    return line;
}

}  // namespace station::tnc
