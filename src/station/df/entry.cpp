/*
 * Turns the operator's answers at the console into a bearing or signal report in the own record,
 * table entry 0, written by fixed columns. HandEntry asks its questions one after another and
 * patches the record as it goes. It shares beam_time_s with BeamExpiry: the one stamps a temporary
 * bearing with the clock, the other cancels it when the stamp is too old, and 0 means there is
 * nothing to cancel.
 */
#include "station/df/entry.h"

#include <algorithm>

#include "common/clock_idioms.h"
#include "common/fixed_record.h"
#include "station/core/station.h"
#include "station/df/df.h"
#include "station/table/station_table.h"

namespace station::df {

namespace {

constexpr std::string_view HandTag = "/BRG/QAL/";

void warn(core::Station& station, std::string_view text) {
    station.console.Beep(1);
    station.console.PromptBox();
    station.console.Print(station.console.PromptRow(), 2, text);
}

}  // namespace

void HandEntry(core::Station& station, table::Tables& tables, int vehicle_heading_deg, float& beam_time_s,
               EntryHooks const& hooks) {
    core::Console& console = station.console;
    std::string const answer(common::Trim(console.AskLine(BearingQuestion)));
    if (answer.empty()) return;
    StationRecord& own = tables.Station(0);
    if (answer == "0") {
        if (hooks.signal_dialogue) hooks.signal_dialogue();
        // Blanks columns 53-59, where a bearing report has "bbb/nrq", and keeps the slashes on
        // both sides.
        own.PatchAt(52, "/       /");
    } else {
        bool missing = false;
        std::string const bearing =
            HeadingConversion(answer, vehicle_heading_deg, station.settings.magnetic_variation_deg, missing);
        if (missing) warn(station, HeadingZero);
        // Leaves before the record or beam_time_s is touched, so an earlier bearing stays in
        // force.
        if (bearing == "000") return;
        std::string const quality(common::Trim(console.AskLine(QualityQuestion)));
        std::string nrq = "000";
        // Empty gives "908" and "5" gives "905"; anything else, such as "9" or "12", leaves "000".
        if (quality.empty()) nrq = "908";
        else if (quality.size() == 1 && quality[0] >= '1' && quality[0] <= '8') nrq = "90" + quality;
        PutDf(own, bearing + "/" + nrq, HandTag);
        std::string const keep(common::Trim(console.AskLine(KeepQuestion)));
        // 0 means no temporary bearing, so one set at midnight itself counts from 0.01.
        beam_time_s = common::Upper(keep) == "P" ? 0 : std::max(station.machine.clock.Now(), 0.01f);
    }
    if (hooks.report_now) hooks.report_now();
    std::string const frequency(common::Trim(console.AskLine(FrequencyQuestion)));
    if (!frequency.empty()) own.PatchAt(70, " on " + frequency);
    // A bearing report replaces the weather report of a weather station.
    if (IsOn(station.settings.weather_station) && IsOn(station.settings.weather_input)) {
        station.settings.weather_input = Off;
        warn(station, WeatherOff);
        console.Beep(1);
    }
    console.ClearRow(console.PromptRow());
}

void BeamExpiry(table::Tables& tables, float& beam_time_s, float now_s) {
    if (beam_time_s == 0) return;
    float age = now_s - beam_time_s;
    // The clock starts again at midnight: set at 82800 and now 3600 gives -79200, plus 86400 makes
    // 7200, so the bearing stays.
    if (age < 0) age += common::SecondsPerDay;
    if (age <= BeamLife_s) return;
    tables.Station(0).PatchAt(45, BeamCanceled);
    beam_time_s = 0;
}

}  // namespace station::df
