#include <cmath>
#include <string>

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "station/core/console.h"
#include "station/weather/weather.h"

namespace station::weather {

namespace {

constexpr std::string_view GettingData = "    Getting WX station data";
constexpr int PlentyWaiting = 19;          // more than this: whole lines are there to read
constexpr size_t LongestLine = 256;        // noise without line ends is dropped past this
constexpr double LineWait_s = 2;           // how long a reading waits for a line to finish
constexpr double WaitStep_s = 0.05;

}  // namespace

// Cuts the characters waiting into lines at each carriage return, keeping the last
// complete one; the characters of a line not yet finished stay for the next call.
std::optional<std::string> WeatherPort::take_line(platform::SerialPort& port) {
    std::optional<std::string> line;
    // Bounded so that a port that never stops talking cannot hold the loop.
    for (int reads = 0; reads < 64 && port.Waiting() > 0; ++reads) {
        for (char c : port.Read(port.Waiting())) {
            if (c == '\r') {
                line = std::move(m_partial);
                m_partial.clear();
            } else if (m_partial.size() < LongestLine) {
                m_partial += c;
            } else {
                m_partial.clear();
            }
        }
        if (port.Waiting() <= PlentyWaiting && line) break;
    }
    return line;
}

WeatherPort::Outcome WeatherPort::Read(platform::SerialPort& port, core::Console& console, Settings const& settings,
                                       ClockTexts const& clock, StationRecord& own, table::OwnSchedule& schedule,
                                       float now_s) {
    console.TopNote(GettingData, platform::LightMagenta);
    // What was begun at the last reading is stale: the backlog has been thinned since.
    m_partial.clear();
    std::optional<std::string> line = take_line(port);
    for (double waited = 0; !line && waited < LineWait_s && !console.TimeIsUp(); waited += WaitStep_s) {
        console.Sleep(WaitStep_s);
        line = take_line(port);
    }
    if (!line) return Outcome::Nothing;
    last_line = *line;

    std::optional<Reading> const reading =
        DecodeWeatherLine(*line, settings.rain_units, state, console.Clock().TimeText(), settings.alarm_wind);
    if (!reading) {
        std::string_view shown = *line;
        while (!shown.empty() && (shown.front() == '\n' || shown.front() == '\r')) shown.remove_prefix(1);
        if (shown.empty()) return Outcome::Nothing;
        console.TopNote(shown, platform::LightMagenta);
        return Outcome::Notice;
    }
    own.Put(station_field::Weather, reading->text);
    if (!IsOn(settings.grid_square_mode)) own.Put(station_field::ReportTime, clock.stamp_time);
    // A change goes out at once unless the next report is near anyway.
    if (reading->early && std::fabs(schedule.next_position_s - now_s) > settings.device_transmit_period_s)
        schedule.next_position_s = now_s - 1;
    return Outcome::Reading;
}

}  // namespace station::weather
