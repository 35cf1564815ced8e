#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial.h"
#include "station/navigation/nmea.h"
#include "station/settings/settings.h"
#include "station/tnc/tnc.h"

namespace platform {
class Clock;
}

namespace station::navigation {

constexpr int FixThreshold = 40;          // characters that make a receiver worth reading
constexpr int BacklogLimit = 500;         // more than this waiting: the oldest are thrown away
constexpr int BacklogChunk = 250;
constexpr double ReadWindow_s = 3.0;      // longest read of the receiver on its own port
constexpr float SwitchTimeout_s = 2.2f;   // the shared port goes back to the TNC after this
constexpr int DeviceItemBacklog = 80;     // a weather or DF port not due: items dropped above this
constexpr double DfSignalPause_s = 4.0;
constexpr size_t LongestDeviceLine = 1024;   // a longer run without a line end is junk

// What the polling tells the screen and asks of the readers built elsewhere.
struct PollingHooks {
    std::function<void(std::string_view text, uint8_t colour)> corner_note;
    // Stores and draws a station's record (the own one after a reading).
    std::function<void(int index, StationRecord const& record)> store;
    // The pending fix is due now (its course arrived).
    std::function<void()> carry_out_pending;
    // The readers of a weather station and a DF unit on a port; after them the own
    // record (entry 0 of the table) is stored and drawn.
    std::function<void(platform::SerialPort& port)> read_weather;
    // mode 2: the second channel; mode 1: the TNC port. since_s: since the last reading.
    std::function<void(platform::SerialPort& port, int mode, float since_s)> read_df;
    std::function<void()> after_weather;     // the own weather read-out and alarm check
    std::function<void()> housekeeping;      // once after a read of the receiver
    std::function<bool()> time_is_up;
};

// When each device is read: the receiver on its own port, the receiver behind the
// DTR switch of a shared TNC port (HSP), and the weather station or DF unit on the
// second port or, for DF, on the TNC port (DFSP). Sentences mixed into the TNC's
// lines (SPM, and HSP while switched) reach the parser through frame decoding.
class DevicePolling {
public:
    DevicePolling(Settings& settings, table::Tables& tables, Nmea& nmea, tnc::TncChannel& tnc,
                  std::unique_ptr<platform::SerialPort>& device, float& device_poll_s, platform::Clock& clock);

    // The main loop's checks, all skipped while device reading is off (Off-GPS).
    void NavigationPass();       // the receiver: own port or HSP
    void WeatherDfPass();        // weather station or DF unit

    // HSP: the switch turns to the receiver, or back to the TNC.
    void SwitchToReceiver();
    void ReturnToTnc();
    bool OnReceiver() const { return m_on_receiver; }
    // The parser saw a complete fix: a switched port goes back to the TNC.
    void CompleteFix(std::string_view type);

    // The device's line assembly: one line from channel 2 when one is complete, else
    // empty. Leading control characters are dropped; an endless line is cut off.
    std::string TakeDeviceLine();

    PollingHooks hooks;

private:
    bool ReadingOff() const { return IsOn(m_settings.device_port_off); }
    bool NavigationOn() const { return IsOn(m_settings.navigation_input) && !ReadingOff(); }
    bool Due(float since_s) const;
    void ReadOwnPort();
    void DropBacklog();
    void DropItem();
    void Note(std::string_view text, uint8_t colour);
    void StoreOwn();

    Settings& m_settings;
    table::Tables& m_tables;
    Nmea& m_nmea;
    tnc::TncChannel& m_tnc;
    std::unique_ptr<platform::SerialPort>& m_device;
    float& m_device_poll_s;
    platform::Clock& m_clock;
    bool m_on_receiver = false;
    float m_switch_s = 0;
    float m_last_reading_s = -1e9f;
    std::string m_line;          // the device's line in assembly
};

}  // namespace station::navigation
