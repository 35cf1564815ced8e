#pragma once

#include <functional>
#include <string_view>

namespace station::core {
class Station;
}
namespace station::table {
class Tables;
}

namespace station::df {

constexpr std::string_view BearingQuestion = "DF Bearing (0=OMNI, 360=N. End with R if Relative, M if Mag)";
constexpr std::string_view QualityQuestion = "Enter Quality (1 to 8) [8]? _";
constexpr std::string_view KeepQuestion = "(P)ermanent  or  (T)emporary (canceled after 3 hrs)(T)? _";
constexpr std::string_view FrequencyQuestion = "What frequency";
constexpr std::string_view HeadingZero = "Current Vehicle HEADING is ZERO!  Use INPUT-HEADING command first!";
constexpr std::string_view WeatherOff =
    "Your WX reporting is NOW OFF.  You must ReSTART VORN to resume WX reporting...";
constexpr std::string_view BeamCanceled = "Beam heading canceled after 3 hours";
constexpr float BeamLife_s = 10800;

// What the hand entry asks of other parts.
struct EntryHooks {
    std::function<void()> signal_dialogue;   // the power-height-gain questions with the strength
    std::function<void()> report_now;        // the next own report now, the interval from 5 s
};

// INPUTS D: a bearing with its quality, or an omnidirectional strength report, into
// the own record (table entry 0). beam_time_s: set for a temporary bearing.
void HandEntry(core::Station& station, table::Tables& tables, int vehicle_heading_deg, float& beam_time_s,
               EntryHooks const& hooks);
// The hourly tick: a temporary bearing older than three hours is canceled.
void BeamExpiry(table::Tables& tables, float& beam_time_s, float now_s);

}  // namespace station::df
