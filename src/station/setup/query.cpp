/*
 * Turns the operator's answer to one question into the text of a query. QueryDialogue asks and
 * trims, QueryText decides between radius and callsign, and the result goes into the settings
 * while the caller's repeat counter is set for sending.
 */
#include <string>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "station/core/station.h"
#include "station/setup/setup.h"

namespace station::setup {

namespace {

constexpr double HfRadiusMiles = 4096;
constexpr double VhfRadiusMiles = 64;

std::string first(std::string const& text, size_t count) { return text.substr(0, count); }

}  // namespace

// "?VORN? 39.12,-76.456, 64 ": latitude, longitude east positive, radius, each in the
// print form and the first two cut to 6 and 7 characters; or "NOCALL   :?VORN?".
std::string QueryText(std::string_view answer, bool hf, double cursor_lat_deg, double cursor_lon_west_deg) {
    double const value = common::ReadNumber(answer);
    // The longer the answer, the larger the number must be: "64" has 2 characters and needs at
    // least 10, so it is a radius. A 6-character call would have to read as 50 or more.
    bool const radius = answer.empty() || value >= 10.0 * static_cast<double>(answer.size()) - 10;
    if (!radius) {
        std::string text(answer.substr(0, 9));
        text.resize(9, ' ');
        return text.append(":").append(QueryBase);
    }
    double const miles = answer.empty() ? (hf ? HfRadiusMiles : VhfRadiusMiles) : value;
    std::string text(QueryBase);
    text += first(common::PrintForm(common::Single(cursor_lat_deg)), 6);
    text += ',';
    // The sign turns because the cursor is kept west positive and the query is east positive; the
    // blanks fill up short numbers.
    std::string lon = common::PrintForm(common::Single(-cursor_lon_west_deg));
    lon += "  ";
    text += first(lon, 7);
    text += ',';
    text += common::PrintForm(common::Single(miles));
    return text;
}

void QueryDialogue(core::Station& station, double cursor_lat_deg, double cursor_lon_west_deg, int& query_repeats) {
    bool const hf = IsOn(station.settings.hf);
    std::string question = "Enter Query radius in miles (";
    question += common::PrintForm(hf ? HfRadiusMiles : VhfRadiusMiles);
    question += ") or Callsign";
    std::string const answer(common::Trim(station.console.AskLine(question)));
    station.settings.query_text = QueryText(answer, hf, cursor_lat_deg, cursor_lon_west_deg);
    query_repeats = 2;
}

}  // namespace station::setup
