#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/serial.h"

namespace station::tnc::testing_support {

// A test TNC's modem lines: DTR and RTS always up, DSR off, changes ignored.
class LinesUpPort : public platform::SerialPort {
public:
    void SetDtr(bool) override {}
    void SetRts(bool) override {}
    bool Dtr() const override { return true; }
    bool Rts() const override { return true; }
    bool Dsr() override { return false; }
};

// A TNC whose output arrives at given moments of program time, so that tests can
// split a line across reads or keep a line from ever ending.
class TimedPort final : public LinesUpPort {
public:
    explicit TimedPort(platform::Clock const& clock) : m_clock(clock) {}
    void At(double uptime_s, std::string text) { m_script.push_back({uptime_s, std::move(text)}); }
    // From now on, n characters of text per second of program time, repeating the text.
    void Stream(std::string text, double chars_per_s) {
        m_stream = std::move(text);
        m_rate = chars_per_s;
        m_stream_from = m_clock.Uptime();
    }
    std::string const& Sent() const { return m_sent; }

    int Waiting() override {
        Arrive();
        return static_cast<int>(m_rx.size());
    }
    std::string Read(int count) override {
        Arrive();
        std::string out = m_rx.substr(0, static_cast<size_t>(count));
        m_rx.erase(0, out.size());
        return out;
    }
    void Write(std::string_view text) override { m_sent += text; }

private:
    struct Chunk {
        double at_s;
        std::string text;
    };
    void Arrive() {
        double const now = m_clock.Uptime();
        while (!m_script.empty() && m_script.front().at_s <= now) {
            m_rx += m_script.front().text;
            m_script.pop_front();
        }
        if (!m_stream.empty()) {
            auto const due = static_cast<long>((now - m_stream_from) * m_rate);
            for (; m_streamed < due; ++m_streamed) m_rx += m_stream[static_cast<size_t>(m_streamed) % m_stream.size()];
        }
    }

    platform::Clock const& m_clock;
    std::deque<Chunk> m_script;
    std::string m_rx, m_sent;
    std::string m_stream;
    double m_rate = 0, m_stream_from = 0;
    long m_streamed = 0;
};

}  // namespace station::tnc::testing_support
