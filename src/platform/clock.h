#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The program's clock: local time of day as seconds since midnight, and the date.
// Setting the time of day moves the program's own offset, never the system clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since midnight, 0 to 86 399.99, as the single-precision timer gives it.
    float Now() const { return static_cast<float>(NowDouble()); }
    double NowDouble() const;
    std::string DateText() const;     // "mm-dd-yyyy"
    std::string TimeText() const;     // "hh:mm:ss"
    int Year() const;
    int Month() const;                // 1-12
    int Day() const;                  // 1-31
    int WeekDay() const;              // 0 = Sunday
    // Seconds of program time since the clock was made; never jumps at midnight.
    virtual double Uptime() const = 0;
    // Moves the program's time of day to seconds_since_midnight on the same date.
    void SetTimeOfDay(double seconds_since_midnight);

    // Lets time pass: a real clock sleeps, a virtual one advances.
    virtual void Wait(double seconds) = 0;
    // One main-loop pass' worth of time: a real clock yields the processor briefly,
    // a virtual one advances by a fixed step.
    virtual void Tick() = 0;
    virtual bool IsVirtual() const = 0;

protected:
    // Local date and time as microseconds since 1970-01-01 00:00 (no time zone applied).
    virtual int64_t BaseLocalMicros() const = 0;

private:
    int64_t LocalMicros() const { return BaseLocalMicros() + m_offset_us; }
    int64_t m_offset_us = 0;
};

// Follows the wall clock in local time, or, given a start, runs at the wall clock's
// pace from that local date and time (a headless run that talks to another program).
class SystemClock final : public Clock {
public:
    SystemClock();
    explicit SystemClock(int64_t start_local_us);
    double Uptime() const override;
    void Wait(double seconds) override;
    void Tick() override;
    bool IsVirtual() const override { return false; }

protected:
    int64_t BaseLocalMicros() const override;

private:
    int64_t m_start_us;                 // steady clock at construction
    std::optional<int64_t> m_start_local_us;
};

// Headless time: starts at a given local date and time and moves only when told,
// so time-dependent behaviour runs deterministically and fast.
class VirtualClock final : public Clock {
public:
    static constexpr double TickSeconds = 0.01;
    // start: "YYYY-MM-DD HH:MM:SS"; throws StartError when unreadable.
    explicit VirtualClock(std::string const& start);
    VirtualClock(int year, int month, int day, int hour, int minute, double second);
    explicit VirtualClock(int64_t start_local_us) : m_now_us(start_local_us), m_start_us(start_local_us) {}
    double Uptime() const override { return static_cast<double>(m_now_us - m_start_us) / 1e6; }
    void Wait(double seconds) override { Advance(seconds); }
    void Tick() override { Advance(TickSeconds); }
    bool IsVirtual() const override { return true; }
    void Advance(double seconds);

protected:
    int64_t BaseLocalMicros() const override { return m_now_us; }

private:
    int64_t m_now_us;
    int64_t m_start_us;
};

// Microseconds since 1970 for a civil local date and time.
int64_t CivilMicros(int year, int month, int day, int hour, int minute, double second);
// The wall clock's local date and time as CivilMicros.
int64_t LocalNowMicros();
// Reads "YYYY-MM-DD HH:MM:SS" as CivilMicros; throws StartError naming the text.
int64_t ParseClockText(std::string const& text);

}  // namespace platform
