#pragma once

#include <vector>

namespace platform {

class Clock;

constexpr double TicksPerSecond = 18.2;

struct Tone {
    double at_s;             // clock uptime when it was played
    double freq_hz;
    double duration_ticks;   // 1/18.2 s each
};

// The PC speaker. Sound queues the tone and returns; the caller waits if it must.
class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void Sound(double freq_hz, double duration_ticks) = 0;
};

// Silent, but keeps every tone so tests can read what was played.
class RecordingSpeaker final : public Speaker {
public:
    explicit RecordingSpeaker(Clock const& clock) : m_clock(clock) {}
    void Sound(double freq_hz, double duration_ticks) override;
    std::vector<Tone> const& Played() const { return m_played; }
    void Forget() { m_played.clear(); }

private:
    Clock const& m_clock;
    std::vector<Tone> m_played;
};

}  // namespace platform
