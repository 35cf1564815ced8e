#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "station/settings/settings.h"
#include "station/table/station_table.h"
#include "station/tnc/tnc.h"

namespace platform {
class Clock;
class Home;
class LineWriter;
}  // namespace platform

namespace station::navigation {

// ---------------------------------------------------------------- sentences

// One NMEA 0183 sentence taken apart by its commas. A sentence whose checksum does
// not match, or that has a "*" without two hex digits after it, is refused; one
// without a checksum is taken as it is (some timing receivers send none). The parts
// are views into the line read, valid while it is: taking a sentence apart allocates
// nothing.
class Sentence {
public:
    std::string_view name;             // "GPGGA", "PGRMZ"
    std::string_view type;             // "GGA", "RMZ", "GLB"
    std::string_view talker;           // "GP", "GN", "LC"
    // The number of fields after the name ("GPRMC," has one, empty).
    size_t FieldCount() const { return m_count; }
    // The field at i (fields[0] is the first after the name), or "" when the
    // sentence is shorter.
    std::string_view Field(size_t i) const;

private:
    friend std::optional<Sentence> ReadSentence(std::string_view line, size_t from);
    // Fields past these are found in m_more when asked for; no sentence in use has
    // that many.
    static constexpr size_t Kept = 24;
    std::string_view m_fields[Kept];
    std::string_view m_more;           // the text of the fields from Kept on
    size_t m_count = 0;
};
// The sentence from the "$" at or after from (0-based) on; the last "$" wins, so
// that junk or a cut-off sentence in front of it is left out.
std::optional<Sentence> ReadSentence(std::string_view line, size_t from = 0);
// The parts would point into a string about to go.
std::optional<Sentence> ReadSentence(std::string&& line, size_t from = 0) = delete;

// "4903.5", "N", "07201.75", "W" -> "4903.50N/07201.75W"; minutes are cut, not
// rounded, to hundredths. Empty when a field is missing or out of range.
std::string PositionText(std::string_view lat, std::string_view ns, std::string_view lon, std::string_view ew);
// "/A=000305": an altitude in feet; below zero "/A=-00012". Empty for an empty or
// unreadable value; unit "M" is metres.
std::string AltitudeText(std::string_view value, std::string_view unit);
// Course "221.5" and speed "3.94" -> "221/003"; empty when either is missing or
// unreadable. course_deg and speed_kn take the numbers.
std::string CourseSpeedText(std::string_view course, std::string_view speed, int& course_deg, double& speed_kn);
// Seconds of the day of an "hhmmss[.ss]" time field; empty when unreadable.
std::optional<int> TimeOfDay(std::string_view field);

// "@" + day + hhmm + "z" from a receiver's "hhmmss" time, on the UTC date nearest to
// the clock's; "*******/" for an unreadable time.
std::string GpsTimeStamp(std::string_view time_field, platform::Clock const& clock, Settings const& settings);

// Logged own-receiver lines ("$GPGGA", "$GPVTG", "$GPRMC") turned back into station
// records for the track replay. A VTG line takes the position of the GGA or RMC
// before it; a line without a usable position gives none.
class ReplayConversion {
public:
    ReplayConversion(platform::Clock const& clock, Settings const& settings) : m_clock(clock), m_settings(settings) {}
    // The record text: 10 blanks (the call), receipt stamp, report stamp, position,
    // "/", course/speed (7 columns), any altitude, then the line itself.
    std::optional<std::string> Convert(std::string_view line, std::string_view receipt_stamp);

private:
    platform::Clock const& m_clock;
    Settings const& m_settings;
    std::string m_stamp;
    std::string m_position;
};

// ---------------------------------------------------------------- the parser

constexpr float CourseMatch_s = 2.2f;      // a VTG later than this belongs to no fix
constexpr double FixPause_s = 0.2;
constexpr double MetresToFeet = 3.2804;

// ---------------------------------------------------------------- reference-station correction

// With the correction on, the own receiver's fixes are compared with the own position
// entered by hand (the reference position), and the running error moves the fixes that
// other stations send in raw NMEA. Estimates are degrees, latitude north and longitude
// west positive, as the records' positions read.
constexpr float PdcWarn_deg = 0.0008f;     // about 100 yards of latitude
constexpr float PdcReset_deg = 0.002f;     // an estimate beyond this is thrown away
constexpr float PdcUnit_deg = 0.00016f;    // the read-out's unit
constexpr int PdcShownUnits = 10;          // estimates beyond this are shown as numbers
constexpr std::string_view PdcWarning = " WARNING!  GPS err > 100 YDS";
constexpr std::string_view PdcMark = "PDC ";

struct PdcEstimate {
    float lat_deg = 0;
    float lon_deg = 0;
};

// What the parser tells the screen, the sounds and the ports.
struct NmeaHooks {
    std::function<void(std::string_view text, uint8_t colour)> corner_note;
    std::function<void(std::string_view text, uint8_t colour)> top_note;
    std::function<void(int signal)> beep;
    std::function<void(std::string_view procedure)> set_trace;
    std::function<void(double seconds)> wait;
    // Stores and draws a record at once (a displaced pending fix).
    std::function<void(int index, StationRecord const& record)> store;
    // " GGA DATA:  " line of GGA mode, already 80 columns.
    std::function<void(std::string_view text)> gga_line;
    // A complete fix arrived while the shared port is on the receiver (type "RMC").
    std::function<void(std::string_view type)> complete_on_shared_port;
    // The navigation source shown on the status line changed ("LOR:").
    std::function<void(std::string_view source)> navigation_source;
    // Reference-station correction: the latitude of the map centre (its longitude
    // scale); the warning text, for row 21 underlined in colour 14; the estimates in
    // read-out units for the map screen; the position of another station's fix before
    // it was moved, to be marked on the map.
    std::function<float()> centre_lat_deg;
    std::function<void(std::string_view text)> pdc_warning;
    std::function<void(int lat_units, int lon_units)> pdc_readout;
    std::function<void(std::string_view position)> uncorrected_mark;
};

// What one call leaves for its caller.
struct NmeaOutcome {
    int index = -1;               // the station the sentence was for
    bool new_station = false;     // it was added to the table
    bool commit_now = false;      // store the rebuilt record at index now (RMC)
    bool course_patched = false;  // the pending record took its course: commit it now
    bool fix_complete = false;    // RMC or a VTG for a pending fix: a polling cycle ends
    bool good_fix = false;        // a position was taken
};

// The NMEA sentence parser with its state between sentences. A GGA or GLL fix waits
// as the pending station update (the core's, shared with the receive step) for a VTG
// to complete it; RMC is complete in itself.
class Nmea {
public:
    // device_poll_s: the main loop's device poll time, set to the clock of each good fix.
    Nmea(Settings& settings, table::Tables& tables, tnc::PendingUpdate& pending, float& device_poll_s,
         platform::Clock& clock, platform::Home const* home = nullptr);
    ~Nmea();

    // line: the whole received line; start: the column (1-based) before the "$", 0 for
    // the own receiver; call: the sender's call; record: the station's record, rebuilt
    // on a good fix.
    NmeaOutcome Parse(std::string_view line, int start, std::string_view call, StationRecord& record);

    // A polling cycle of the receiver begins: no fix pending, none complete.
    void StartCycle() {
        m_pending.fix_pending = false;
        fix_complete = false;
    }

    // The NMEA log of GPS OPTNS N: opens "logs\NMEAhhmm.dd" or closes the open one.
    void ToggleLog();
    // Reference-station correction of a rebuilt record (index 0: the own receiver).
    // The own fix renews the error estimates when a reference position is known;
    // another station's fix is moved by them.
    void PdcCorrect(int index, StationRecord& record);

    // Closes an open log without a notice (a data save does so).
    void CloseLog();
    bool LogOpen() const { return m_log != nullptr; }
    std::string const& LogName() const { return m_log_name; }

    NmeaHooks hooks;
    int own_course_deg = 0;         // the vehicle heading DF bearings refer to
    bool fix_complete = false;
    bool own_position_defaulted = false;
    PdcEstimate pdc;                // the own receiver's running error

private:
    struct Fix;
    void Altitude(Sentence const& s, int index, StationRecord& record);
    void BadPosition(Sentence const& s, size_t first_field);
    void Gga(Sentence const& s, Fix& fix);
    void Gll(Sentence const& s, Fix& fix);
    void Vtg(Sentence const& s, Fix& fix);
    void Rmc(Sentence const& s, Fix& fix);
    std::string ReportStamp(std::string_view time_field);
    void Commit(Fix& fix, NmeaOutcome& out, StationRecord& record);
    void Log(std::string_view call, std::string_view line);
    void Note(std::string_view text, uint8_t colour, bool top = false);

    Settings& m_settings;
    table::Tables& m_tables;
    tnc::PendingUpdate& m_pending;
    float& m_device_poll_s;
    platform::Clock& m_clock;
    platform::Home const* m_home;
    std::unique_ptr<platform::LineWriter> m_log;
    std::string m_log_name;
};

}  // namespace station::navigation
