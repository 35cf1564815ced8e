/*
 * Turns a Settings structure into the lines of a configuration file and back. One table,
 * write_lines, fixes the item order of the comma-separated lines and drives both ConfigLines and
 * ReadConfigLines; the records, paths, views and a few odd lines are coded by hand in both and
 * must be changed in pairs. Reading goes through an ItemReader, which fetches lines from a
 * callback on demand and keeps its position between calls, so the calls have to follow the file
 * order. Values are stored as they are read, so a file that ends early leaves a mix of new and old
 * settings, and the closing rules run on that mix too. The small functions before the reader only
 * work out the file's name from the command line or a typed answer.
 */
#include "station/core/config_file.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace station::core {

namespace {

using platform::ErrorNumber;
using platform::RunError;

constexpr std::string_view Prefix = "\\CFIG73c.";
constexpr std::string_view DefaultMapList = "MAPLIST.USA";
constexpr std::string_view PeriodNote = ", Maximum time period between packets";
constexpr size_t MaxTextItem = 64;      // longest text a setting keeps from the file
constexpr size_t PathWidth = 64;        // a saved digipeater path

// One item of a comma-separated line and the setting it stands for. Items that are
// written but not read back (the weather flag, the five input flags) are skipped on
// reading so that the items after them stay in step.
struct Item {
    // The alternative held here decides how the item is written and parsed. A further type would
    // need its own branch in read_items, where everything that is neither text nor int is handled
    // as float.
    std::variant<int Settings::*, float Settings::*, std::string Settings::*> member;
    bool read_back = true;
};
struct WriteLine {
    int number;                          // line of the file
    std::vector<Item> items;
};

// Entries must stand in file order, one for each number from 4 to 30 except 8, 9 and 27. Both
// loops step an iterator through the table while they count and do not look a line up by its
// number, so a missing or misplaced entry would shift the lines after it.
std::vector<WriteLine> const& write_lines() {
    static std::vector<WriteLine> const lines = {
        {4, {{&Settings::tnc_port}, {&Settings::tnc_device}}},
        {5, {{&Settings::tnc_type}, {&Settings::dual_band}}},
        {6, {{&Settings::tnc_port_on}, {&Settings::tnc_rate}, {&Settings::device_600_baud}}},
        {7, {{&Settings::map_lat_deg}, {&Settings::map_lon_deg}, {&Settings::map_range_miles}}},
        {10, {{&Settings::hf}}},
        {11, {{&Settings::gps}, {&Settings::device_port}}},
        {12, {{&Settings::nmea_on_tnc_port}, {&Settings::single_port_sharing}, {&Settings::device_rate}}},
        {13, {{&Settings::weather_station}, {&Settings::rain_units}, {&Settings::weather_flag, false}}},
        {14, {{&Settings::df_unit}, {&Settings::df_signal}}},
        {15, {{&Settings::street_output}, {&Settings::delorme_output}}},
        {16, {{&Settings::grid_square_mode}, {&Settings::space_mode}}},
        {17, {{&Settings::device_poll_period_s}, {&Settings::device_transmit_period_s}}},
        {18, {{&Settings::dgps}, {&Settings::arnav}}},
        {19, {{&Settings::navigation_input, false}, {&Settings::df_input, false}, {&Settings::weather_input, false},
              {&Settings::street_input, false}, {&Settings::arnav_input, false}}},
        {20, {{&Settings::time_zone_h}, {&Settings::pc_clock_utc}, {&Settings::other_packets_filter}}},
        {21, {{&Settings::quiet_sounds}, {&Settings::screen_saver}}},
        {22, {{&Settings::dx_cluster}, {&Settings::morse_wpm}, {&Settings::log_on}}},
        {23, {{&Settings::morse_frequency}, {&Settings::dx_spot_filter}}},
        {24, {{&Settings::amtor}, {&Settings::magnetic_variation_deg}, {&Settings::ground_level_ft}}},
        {25, {{&Settings::alarm_high_temp}, {&Settings::alarm_low_temp}, {&Settings::alarm_rain_tenths},
              {&Settings::alarm_wind}, {&Settings::alarms_armed}, {&Settings::alarm_range_miles}}},
        {26, {{&Settings::relay_word}, {&Settings::text_rows}}},
        {28, {{&Settings::operating_mode}, {&Settings::shared_save_period_s}, {&Settings::shared_dir}}},
        {29, {{&Settings::own_lat_deg}, {&Settings::own_lon_deg}}},
        {30, {{&Settings::alternate_path_name}, {&Settings::alternate_path_percent}, {&Settings::dead_reckoning},
              {&Settings::junk_filter}, {&Settings::dual_port}, {&Settings::hf_gate}}},
    };
    return lines;
}

// Texts are written in quotes so that a comma inside one does not split it on reading: A,B is
// written as "A,B" and comes back as one item.
std::string write_form(WriteLine const& line, Settings const& s) {
    std::string text;
    for (Item const& item : line.items) {
        // An empty text still adds its two quotes, so the comma after it is written and the items
        // behind it keep their places.
        if (!text.empty()) text += ',';
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, std::string>)
                    text += '"' + s.*member + '"';
                else
                    text += common::NumberText(s.*member);
            },
            item.member);
    }
    return text;
}

// The reader is not moved to a fresh line first. If a line holds fewer items than the table
// expects, the next line is drawn on to fill them; if it holds more, the surplus is left for the
// next read.
void read_items(WriteLine const& line, ItemReader& in, Settings& s) {
    for (Item const& item : line.items) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    std::string text = in.Text();
                    if (item.read_back) s.*member = text.substr(0, MaxTextItem);
                } else if constexpr (std::is_same_v<T, int>) {
                    int const value = in.Integer();
                    if (item.read_back) s.*member = value;
                } else {
                    float const value = common::Single(in.Number());
                    if (item.read_back) s.*member = value;
                }
            },
            item.member);
    }
}

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Values no display or timer can use are put back to what start-up would have.
void tidy(Settings& s) {
    if (s.text_rows != 25 && s.text_rows != 43) s.text_rows = 25;
    // The ceiling is applied last: 50 rows first become 25, while 43 rows pass the test above and
    // drop to 25 only where largest_text_rows is 25.
    if (s.text_rows > s.largest_text_rows) s.text_rows = s.largest_text_rows;
    // The five input flags are worked out afresh here, which is why their values in the file can
    // be passed over.
    ApplyInputRule(s);
}

}  // namespace

// ---------------------------------------------------------------- command line

CommandLine ParseCommandLine(std::vector<std::string> const& args) {
    // The arguments are joined with blanks and only the first slash counts; text before it is
    // ignored. "/abcd" gives the extension "ABC", and a lone "/" leaves the default in place.
    std::string line;
    for (std::string const& arg : args) line += (line.empty() ? "" : " ") + arg;
    line = common::Upper(line);
    CommandLine out;
    size_t const slash = line.find('/');
    if (slash == std::string::npos) return out;
    std::string t = line.substr(slash + 1, 3);
    // A switch ends at a blank, so "/B /GPS" is read as "/B".
    t = t.substr(0, t.find(' '));
    if (t == "B")
        out.load_backup = true;
    else if (!t.empty())
        out.extension = t;
    return out;
}

std::string ConfigName(std::string_view extension) {
    std::string ext(extension.substr(0, 3));
    // Short extensions are padded, so "AB" becomes "AB" and a blank and the name has a fixed
    // length. ConfigDosName takes the blanks off again.
    ext.resize(3, ' ');
    return std::string(Prefix) + ext;
}

std::string ExtensionFromAnswer(std::string_view answer) {
    // Trimming comes before the slash test, so " /abc" gives "ABC". The result may be longer than
    // three characters; ConfigName does the cutting.
    std::string ext = common::Upper(common::Trim(answer));
    if (!ext.empty() && ext[0] == '/') ext.erase(0, 1);
    if (ext.empty()) ext = "VRN";
    return ext;
}

std::string ConfigDosName(std::string_view config_name) { return std::string(common::TrimRight(config_name)); }

// ---------------------------------------------------------------- item reader

bool ItemReader::Take(std::string& line) {
    // A failed fetch leaves the count alone, so after the end LinesTaken still gives the number of
    // the last line that existed.
    if (!m_next(line)) return false;
    ++m_lines_taken;
    if (std::any_of(line.begin(), line.end(), [](char c) {
            // Where char is signed, bytes above 127 are negative and would pass for control
            // characters without this cast.
            auto const u = static_cast<unsigned char>(c);
            return (u < 32 && c != '\t') || u == 127;
        }))
        Unreadable("control characters");
    return true;
}

void ItemReader::Unreadable(std::string why) {
    // The first trouble wins, since one damaged line can put the items after it out of step and
    // cause more complaints.
    if (m_unreadable_line != 0) return;
    m_unreadable_line = m_lines_taken;
    m_why = std::move(why);
}

void ItemReader::NeedLine() {
    // A line is fetched only when an item is asked for, not when the previous one ends. Reading
    // the last item of a file therefore does not run into its end.
    if (m_have_line) return;
    if (!Take(m_line)) throw RunError{ErrorNumber::InputPastEnd};
    m_pos = 0;
    m_have_line = true;
}

std::string ItemReader::RawItem() {
    NeedLine();
    while (m_pos < m_line.size() && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t')) ++m_pos;
    std::string item;
    if (m_pos < m_line.size() && m_line[m_pos] == '"') {
        size_t const close = m_line.find('"', m_pos + 1);
        // A text whose closing quote is missing takes the rest of the line, commas included.
        if (close == std::string::npos) {
            item = m_line.substr(m_pos + 1);
            m_have_line = false;
            return item;
        }
        // For "A,B" x,7 the item is A,B, the x is dropped and the next item is 7.
        item = m_line.substr(m_pos + 1, close - m_pos - 1);
        m_pos = close + 1;
        // Whatever stands between the closing quote and the delimiter is dropped.
        size_t const comma = m_line.find(',', m_pos);
        if (comma == std::string::npos)
            m_have_line = false;
        else
            m_pos = comma + 1;
        return item;
    }
    size_t const comma = m_line.find(',', m_pos);
    if (comma == std::string::npos) {
        item = m_line.substr(m_pos);
        m_have_line = false;
    } else {
        item = m_line.substr(m_pos, comma - m_pos);
        // The line stays current even when the comma was its last character, so "5," yields 5 and
        // then an empty item.
        m_pos = comma + 1;
    }
    // Trailing blanks go only from unquoted items; a quoted text keeps its own.
    return std::string(common::TrimRight(item));
}

std::string ItemReader::Text() { return RawItem(); }

double ItemReader::Number() {
    std::string const item = RawItem();
    // Read leniently as the classic input does, but a text where a number belongs is
    // noted: the file is damaged or belongs to something else.
    std::string_view const t = common::Trim(item);
    // Only the start is checked: an optional sign, an optional point, then a digit. "-.5" and
    // "12abc" pass, "-" and "abc" are noted, and an empty item passes without a note. The note
    // does not stop the reading, as the value is still returned.
    size_t digit = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (digit < t.size() && t[digit] == '.') ++digit;
    if (!t.empty() && (digit >= t.size() || t[digit] < '0' || t[digit] > '9'))
        Unreadable("\"" + platform::ForMessage(t, 40) + "\" is not a number");
    return common::ReadNumber(item);
}

int ItemReader::Integer() {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    double const value = std::nearbyint(Number());
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. NaN fails the comparison and gives 0 as well.
    return std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : 0;
}

std::string ItemReader::WholeLine() {
    // Commas and quotes have no meaning here. With "a,b" and one item read, the result is "b";
    // after a trailing comma it is an empty text, not the next line.
    if (m_have_line) {
        m_have_line = false;
        return m_line.substr(m_pos);
    }
    std::string line;
    if (!Take(line)) throw RunError{ErrorNumber::InputPastEnd};
    return line;
}

// ---------------------------------------------------------------- the file

void ApplyInputRule(Settings& s) {
    // These flags are derived from other settings and do not follow them by themselves, so code
    // that changes one of the settings tested here has to call this again.
    s.navigation_input = IsOn(s.gps) || IsOn(s.nmea_on_tnc_port) ? On : Off;
    s.df_input = s.df_unit != 0 || s.df_signal != 0 ? On : Off;
    s.weather_input = IsOn(s.weather_station) ? On : Off;
    s.street_input = IsOn(s.street_output) || IsOn(s.delorme_output) ? On : Off;
    s.arnav_input = IsOn(s.arnav) ? On : Off;
}

void ReadConfigLines(std::function<bool(std::string&)> next_line, Settings& s, std::string_view stamp_time,
                     ConfigTrouble* trouble) {
    ItemReader in(std::move(next_line));
    // Becomes true only once the own record has been replaced, so an empty file leaves the old
    // record, its stamp and the own call untouched.
    bool line_one = false;
    // Runs on the normal exit and before the rethrow, so a short file also ends with a usable map
    // list name, row count and input flags.
    auto finish = [&] {
        if (trouble && in.FirstUnreadable() != 0) *trouble = {in.FirstUnreadable(), in.Why()};
        if (line_one) {
            s.own_record.Put({11, 6}, stamp_time);
            s.own_call = std::string(s.own_record.Text().substr(0, 9));
        }
        // The comparison is case-sensitive and looks at the start only: "MAPLIST.XYZ" stays, while
        // an empty or different name becomes the default.
        if (!starts_with(s.map_list_name, "MAPLIST")) s.map_list_name = DefaultMapList;
        tidy(s);
    };
    try {
        // The records are taken as whole lines because a comma in them is ordinary text, not the
        // end of an item.
        s.own_record.Replace(in.WholeLine());
        line_one = true;
        s.beacon_record.Replace(in.WholeLine());
        s.map_list_name = in.Text().substr(0, MaxTextItem);
        auto const& lines = write_lines();
        auto next = lines.begin();
        for (int number = 4; number <= 30; ++number) {
            if (number == 8) {
                s.max_period_s = common::Single(in.Number());
                in.Text();   // the note after the comma
            } else if (number == 9) {
                s.unproto_path = in.WholeLine().substr(0, MaxTextItem);
            } else if (number == 27) {
                // No setting keeps this number. It is read only to stay in step with ConfigLines,
                // which writes a 0 there.
                in.Number();
            } else {
                read_items(*next++, in, s);
            }
        }
        for (std::string& path : s.saved_paths) path = in.WholeLine().substr(0, PathWidth);
        for (SavedView& view : s.saved_views) {
            view.lat_deg = common::Single(in.Number());
            view.lon_deg = common::Single(in.Number());
            view.range_miles = common::Single(in.Number());
        }
    } catch (RunError const& e) {
        finish();
        if (trouble && trouble->line == 0 && e.Number() == ErrorNumber::InputPastEnd)
            *trouble = {in.LinesTaken() + 1, in.LinesTaken() == 0 ? std::string("the file is empty")
                                                                    : "the file ends after line " +
                                                                          std::to_string(in.LinesTaken())};
        throw;
    }
    finish();
}

void ReadConfig(std::filesystem::path const& path, Settings& s, std::string_view stamp_time, ConfigTrouble* trouble) {
    platform::LineReader reader(path);
    // The callback refers to the local reader, which works because ReadConfigLines has finished
    // with it before returning.
    ReadConfigLines([&](std::string& line) { return reader.Next(line); }, s, stamp_time, trouble);
}

std::vector<std::string> ConfigLines(Settings const& s) {
    std::vector<std::string> out;
    out.emplace_back(s.own_record.Trimmed());
    out.emplace_back(s.beacon_record.Trimmed());
    out.push_back(s.map_list_name);
    auto const& lines = write_lines();
    auto next = lines.begin();
    for (int number = 4; number <= 30; ++number) {
        if (number == 8)
            out.push_back(common::PrintForm(s.max_period_s) + std::string(PeriodNote));
        else if (number == 9)
            out.push_back(s.unproto_path);
        else if (number == 27)
            out.push_back(common::PrintForm(0));
        else
            out.push_back(write_form(*next++, s));
    }
    // Cut to the same width as on reading, so an over-long path is shortened here and not at the
    // next load.
    for (std::string const& path : s.saved_paths) out.emplace_back(common::TrimRight(path.substr(0, PathWidth)));
    for (SavedView const& view : s.saved_views)
        out.push_back(common::NumberText(view.lat_deg) + "," + common::NumberText(view.lon_deg) + "," +
                      common::NumberText(view.range_miles));
    return out;
}

void WriteConfig(std::filesystem::path const& path, Settings const& s) {
    platform::LineWriter out(path);
    for (std::string const& line : ConfigLines(s)) out.Line(line);
    out.Close();
}

}  // namespace station::core
