#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "station/map/view.h"
#include "station/settings/settings.h"

namespace platform {
class SerialPort;
class Clock;
}  // namespace platform

namespace station::table {
class Tables;
}

namespace station::df {

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;
constexpr int DopplerSystems = 99;          // settings.df_unit
constexpr int Zetadf = -1;
constexpr int FloodLimit = 254;             // more waiting: whole lines are thrown away first
constexpr int FewWaiting = 8;               // fewer: the unit is given a second to send more
constexpr int DopplerFieldMinimum = 6;
constexpr size_t LongestItem = 80;          // a longer run without a delimiter is junk

// The angle of a sample, as the readers sum them: 90 degrees less the bearing, in
// radians, so that sin and cos give the bearing's east and north parts.
double SampleAngle(double bearing_deg);

// The sums of one reading.
struct Samples {
    int n = 0;
    double sum_sin = 0;
    double sum_cos = 0;
    void Add(double angle) {
        ++n;
        sum_sin += std::sin(angle);
        sum_cos += std::cos(angle);
    }
};

// A ZETADF sample character: "@".."O" clockwise and "`".."o" the other way round,
// 22.5 degrees apart from the vehicle's nose. False for any other character.
bool AddZetadfSample(char c, Samples& samples);
// One Doppler Systems item (a relative bearing in degrees): taken when it is a plain
// number below 361.
bool AddDopplerSample(std::string_view item, Samples& samples);

// A reading's result: "bbb/h0q" (bearing, hits, 0, quality).
struct Reading {
    int bearing = 0;     // true, 1..360
    int hits = 0;        // 0..8
    int quality = 0;     // 0..8, 8 when all samples agree
    std::string text;
};
// Nothing when there are no samples. vehicle_heading_deg turns the relative bearing
// into a true one.
std::optional<Reading> Combine(Samples const& samples, int hits, int vehicle_heading_deg);
int DopplerHits(int n, float refresh_period_s);
int ZetadfHits(int n, float refresh_period_s);

// ---------------------------------------------------------------- the unit on a port

struct ReaderHooks {
    std::function<void(int signal)> beep;
    std::function<void(std::string_view text)> prompt_note;           // in the prompt box
    std::function<void(std::string_view text, uint8_t colour)> top_note;
    std::function<void(double seconds)> pause;
    std::function<void()> report_due;                                 // the next own report now
};

constexpr std::string_view NoHeading = "No Vehicle Heading. DF fix IGNORED.";
constexpr std::string_view DopplerTag = "/DSInc DF";
constexpr std::string_view ZetadfTag = "/ZETADF DF";

// Reads the DF unit into the own record (table entry 0). Items cut off at the end of
// what waits stay for the next reading, so that a number is never read in halves.
class Reader {
public:
    Reader(Settings const& settings, table::Tables& tables, int const& vehicle_heading_deg);
    // mode 2: the second channel; 1: the TNC port. since_s: since the last reading.
    // Returns the DF text ("none" when no sample was valid).
    std::string Read(platform::SerialPort& port, int mode, float since_s);

    ReaderHooks hooks;

private:
    void Take(platform::SerialPort& port);
    void DropFlood(platform::SerialPort& port);

    Settings const& m_settings;
    table::Tables& m_tables;
    int const& m_heading;
    std::string m_pending;     // the start of an item whose end has not come yet
};

// Writes a DF result into a record: "\" at column 44, "/" + text + tag from column 52.
void PutDf(StationRecord& record, std::string_view text, std::string_view tag);

// ---------------------------------------------------------------- headings

// An entered bearing, for the hand DF bearing and for the vehicle heading (INPUTS H):
// "45" true, "45M" magnetic (the variation added), "45R" relative to the vehicle.
// Three digits of whole degrees, taken round the circle both ways; "000" for an
// unreadable answer and for a relative one without a vehicle heading (heading_missing
// then set).
std::string HeadingConversion(std::string_view answer, int vehicle_heading_deg, float magnetic_variation_deg,
                              bool& heading_missing);

// ---------------------------------------------------------------- bearings on the map

// A station's bearing as its record carries it: "\" at column 44, "/bbb/nrq" from
// column 52. Nothing for another record or a bearing of 000.
struct Bearing {
    map::GeoPoint from;
    float bearing_deg = 0;
    int quality = 0;
};
std::optional<Bearing> BearingOf(StationRecord const& record);

// Where two lines of bearing cross, ahead of both stations and within reach_nm of
// each (nautical miles, on the flat map around the stations). Nothing for parallel
// or diverging bearings.
constexpr float FixReach_nm = 200;
std::optional<map::GeoPoint> CrossingFix(Bearing const& a, Bearing const& b, float reach_nm = FixReach_nm);
// Every crossing of the bearings in the station table (entries 0..count).
std::vector<map::GeoPoint> Fixes(table::Tables const& tables);

}  // namespace station::df
