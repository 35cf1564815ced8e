/*
 * Polls the navigation receiver, a weather station and a DF unit from two passes that are meant to
 * be called again and again, each doing a small piece of work when its poll period has run out.
 * The receiver is read either on its own port, where whole lines go to the NMEA parser within one
 * call, or on the TNC's port, which is switched over and handed back across several passes. Screen
 * notes, storing and instrument readings go out through hooks, and those that are not set are
 * mostly skipped.
 */
#include "station/navigation/polling.h"

#include <algorithm>
#include <cmath>

#include "common/clock_idioms.h"
#include "platform/clock.h"
#include "platform/errors.h"

namespace station::navigation {

namespace {

constexpr char CtrlE = 5;
constexpr uint8_t Green = 10, Red = 12, Yellow = 14;

bool receiver_configured(Settings const& s) { return IsOn(s.gps); }
bool hsp(Settings const& s) { return IsOn(s.single_port_sharing); }

}  // namespace

// The device pointer is held by reference, so a port opened or closed elsewhere is seen here at
// once; that is why the passes test it for null each time.
DevicePolling::DevicePolling(Settings& settings, table::Tables& tables, Nmea& nmea, tnc::TncChannel& tnc,
                             std::unique_ptr<platform::SerialPort>& device, float& device_poll_s,
                             platform::Clock& clock)
    : m_settings(settings), m_tables(tables), m_nmea(nmea), m_tnc(tnc), m_device(device),
      m_device_poll_s(device_poll_s), m_clock(clock) {}

void DevicePolling::Note(std::string_view text, uint8_t colour) {
    if (hooks.corner_note) hooks.corner_note(text, colour);
}

bool DevicePolling::Due(float since_s) const {
    return common::Elapsed(m_clock.Now(), since_s, m_settings.device_poll_period_s);
}

// Hands over the table's record as it stands, so it has to follow the reading hook whose results
// it is to store.
void DevicePolling::StoreOwn() {
    if (hooks.store) hooks.store(0, m_tables.Station(0));
}

// ---------------------------------------------------------------- the receiver

void DevicePolling::NavigationPass() {
    if (!NavigationOn()) return;
    // A receiver port that is not due or holds too little falls through to the shared port, if
    // that is in use.
    if (receiver_configured(m_settings) && m_device && m_device->Waiting() > FixThreshold &&
        Due(m_device_poll_s)) {
        ReadOwnPort();
    } else if (hsp(m_settings) && m_tnc.IsOpen()) {
        if (!m_on_receiver && Due(m_device_poll_s)) SwitchToReceiver();
        // Tested on every pass while the receiver has the port, so a silent receiver cannot keep
        // the TNC cut off.
        if (m_on_receiver && common::Elapsed(m_clock.Now(), m_switch_s, SwitchTimeout_s)) {
            ReturnToTnc();
            Note(" HSP PORT TIME OUT...", Yellow);
        }
    }
}

void DevicePolling::DropBacklog() {
    while (m_device->Waiting() > BacklogLimit) m_device->Read(BacklogChunk);
}

// Gives one whole line without its end, or an empty string when none is complete. The part read so
// far stays in m_line for the next call: "$GPG" now and "GA,1" plus a carriage return later give
// "$GPGGA,1".
std::string DevicePolling::TakeDeviceLine() {
    // One character at a time, as a line input takes them: what follows the line end
    // stays waiting on the port, where the polling counts it.
    while (m_device && m_device->Waiting() > 0) {
        char const c = m_device->Read(1)[0];
        if (c != '\r' && c != '\n') {
            // A left-over line feed or other control character in front is dropped.
            if (m_line.empty() && static_cast<unsigned char>(c) < 32) continue;
            m_line += c;
            if (m_line.size() > LongestDeviceLine) m_line.clear();   // no receiver sends that
            continue;
        }
        // The second character of a CR LF pair, or a blank line, yields nothing.
        if (m_line.empty()) continue;
        std::string line = std::move(m_line);
        m_line.clear();
        return line;
    }
    return {};
}

void DevicePolling::ReadOwnPort() {
    Note(" Getting NMEA fix... ", Green);
    DropBacklog();
    // Clears a fix left pending, so that a VTG early in this cycle cannot complete a position from
    // the last one.
    m_nmea.StartCycle();
    double const until = m_clock.Uptime() + ReadWindow_s;
    while (m_clock.Uptime() < until && !(hooks.time_is_up && hooks.time_is_up())) {
        // Characters already moved into m_line count too; otherwise a half-read sentence would
        // look like a port run dry.
        if (static_cast<int>(m_line.size()) + m_device->Waiting() < FixThreshold) break;
        std::string const line = TakeDeviceLine();
        if (line.empty()) {
            m_clock.Wait(0.01);   // the rest of a line is on its way
            continue;
        }
        StationRecord& own = m_tables.Station(0);
        // The parser rebuilds a copy, which is stored only when it asks for that.
        StationRecord record = own;
        NmeaOutcome const out = m_nmea.Parse(line, 0, own.Get(station_field::Call), record);
        if (out.commit_now && hooks.store) hooks.store(0, record);
        // Here the finished record is the pending one, not the copy, so it goes through another
        // hook, before the cycle ends.
        if (out.course_patched && hooks.carry_out_pending) hooks.carry_out_pending();
        if (out.fix_complete) break;
    }
    if (hooks.housekeeping) hooks.housekeeping();
}

// ---------------------------------------------------------------- the shared port (HSP)

void DevicePolling::SwitchToReceiver() {
    platform::SerialPort* port = m_tnc.Port();
    if (!port) return;
    port->SetDtr(false);
    m_on_receiver = true;
    // Starts the timeout that NavigationPass checks.
    m_switch_s = m_clock.Now();
    Note(" Toggling for NMEA...", Green);
    if (m_settings.tnc_type == 9) m_tnc.SendRaw(std::string(1, CtrlE));
}

void DevicePolling::ReturnToTnc() {
    if (platform::SerialPort* port = m_tnc.Port()) {
        port->SetDtr(true);
        port->SetRts(true);
    }
    // Cleared even when the port is gone, so the state never sticks on the receiver.
    m_on_receiver = false;
    Note(" HSP returned to TNC...", Red);
    // Starts a full poll period after a timeout as well; without it the next pass could switch
    // straight back.
    m_device_poll_s = m_clock.Now();
}

// Ends the wait on the shared port early; type "RMC" shows " Got complete RMC fix...". Does
// nothing when the port is already with the TNC, such as after a timeout.
void DevicePolling::CompleteFix(std::string_view type) {
    if (!m_on_receiver) return;
    ReturnToTnc();
    std::string text = " Got complete ";
    text.append(type).append(" fix...");
    Note(text, Green);
    m_tnc.FlushTnc();
}

// ---------------------------------------------------------------- weather station and DF unit

void DevicePolling::DropItem() {
    // Drops one item with its separator: "12,34" leaves "34". The count bounds the loop when no
    // separator comes. The device must be open.
    for (size_t taken = 0; taken < LongestDeviceLine && m_device->Waiting() > 0; ++taken) {
        char const c = m_device->Read(1)[0];
        if (c == ',' || c == '\r' || c == '\n') return;
    }
}

void DevicePolling::WeatherDfPass() {
    if (ReadingOff()) return;
    bool const weather = IsOn(m_settings.weather_station) && IsOn(m_settings.weather_input);
    bool const df = m_settings.df_unit != 0 && IsOn(m_settings.df_input);
    // Taken before m_last_reading_s is renewed, or the DF hook would be given a gap of zero.
    float const since_s = std::fabs(m_clock.Now() - m_last_reading_s);
    if (weather || df) {
        int const waiting = m_device ? m_device->Waiting() : 0;
        if (waiting > 1 && Due(m_last_reading_s)) {
            m_last_reading_s = m_clock.Now();
            // With both instruments switched on, the weather station has the port and the DF unit
            // is not read.
            if (weather) {
                if (hooks.read_weather) hooks.read_weather(*m_device);
            } else if (hooks.read_df) {
                hooks.read_df(*m_device, 2, since_s);
            }
            StoreOwn();
            if (weather && hooks.after_weather) hooks.after_weather();
        } else if (waiting > DeviceItemBacklog) {
            // Between readings the backlog shrinks by one item a pass, so the next reading does
            // not start far behind.
            DropItem();
        }
    } else if (IsOn(m_settings.df_input) && IsOn(m_settings.df_signal) && m_tnc.IsOpen() && !m_tnc.Port()->Dsr()) {
        // A DF unit on the TNC port signals a bearing by clearing DSR.
        m_tnc.Pause(DfSignalPause_s);
        // Reached only with the weather input out of use and df_unit 0. The DSR line decides the
        // moment here, not the poll period, and the hook gets 1 instead of 2 for this port.
        if (hooks.read_df) hooks.read_df(*m_tnc.Port(), 1, since_s);
        StoreOwn();
    }
}

}  // namespace station::navigation
