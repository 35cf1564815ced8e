/*
 * Turns the station's tables and messages into the text of a backup file and back, and makes the
 * names such files get; nothing here opens a file. Writing puts out one tagged line per record in
 * a fixed order. Reading has two passes: parse sorts the lines by tag and sets damaged ones aside
 * without touching a table, then LoadBackup moves the kept lines into the tables and counts those
 * that do not fit. LoadNotice puts the resulting report into words. The kept record lines are
 * views into the text handed in, so that text has to outlive the load.
 */
#include "station/backup/backup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/numbers.h"
#include "formats/track_history.h"

namespace station::backup {

namespace {

using common::PrintForm;

// Padded to ten characters, so that its comma falls at index 10, where parse_heard looks for it
// first.
constexpr std::string_view HoursName = "TIME      ";
// 999 is not below HeardEnd (990), so a reader takes it for the end of the row and not for a
// count.
constexpr std::string_view RowEnd = ", 999";
// A heard row with more values than this is refused as damaged. LoadBackup then uses at most
// HourLoadLimit (22) of those accepted.
constexpr int MostHeardValues = 25;

// Looks for a dot from index "from" (zero-based) on; a name too short to reach that index has
// none.
bool has_dot_from(std::string_view name, size_t from) {
    return name.size() > from && name.find('.', from) != std::string_view::npos;
}

// False for empty text, on which both callers depend: an exponent without digits is refused, and
// an empty answer is not taken for a frequency.
bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Refuses control characters and DEL. The cast matters: where char is signed, bytes from 0x80 up
// would compare as negative and be refused with the control characters.
bool printable(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7f'; });
}

// One number of the print form: "-12", " 45.5 ", "1E-07"; nothing for anything else.
std::optional<double> number_item(std::string_view item) {
    item = common::Trim(item);
    if (item.empty()) return std::nullopt;
    // Only a minus may lead; a plus falls through to the refusal in the loop.
    size_t i = item[0] == '-' ? 1 : 0;
    bool digit = false, dot = false;
    for (; i < item.size(); ++i) {
        char const c = item[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else if ((c == 'E' || c == 'D') && digit && i + 1 < item.size()) {
            // The exponent takes one sign and then digits to the end of the item: "1E-07" passes,
            // "1E-" leaves nothing after the sign and is refused. Nothing is left to scan after
            // it, hence the break.
            size_t j = i + 1;
            if (item[j] == '-' || item[j] == '+') ++j;
            if (!all_digits(item.substr(j))) return std::nullopt;
            break;
        } else {
            return std::nullopt;
        }
    }
    // "-", "." and "-." get through the loop without a digit and are refused here.
    if (!digit) return std::nullopt;
    double const value = common::ReadNumber(item);
    // The shape check does not bound the size, so a value that reads as infinite is refused here,
    // before a caller compares it or converts it to int.
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Tag at index 0, comma at index 1, text from index 2: parse takes lines apart at just these
// places.
void line(std::string& out, char tag, std::string_view text) {
    out += tag;
    out += ',';
    out.append(text);
    out += "\r\n";
}

// Writes slots 1 to "slots", leaving out element 0 of the row. The counts follow each other
// without commas, which parse_heard can read because it splits at blanks as well as commas.
std::string heard_line(std::string_view name, table::HeardRow const& row, int slots) {
    std::string text(name);
    text += ',';
    for (int s = 1; s <= slots; ++s) text += PrintForm(row[static_cast<size_t>(s)]);
    text += RowEnd;
    return text;
}

// A heard-log row: the name item, then the counts of hour slots 1.. ended by 990 or
// more. Nothing when the row is damaged or has no end (a line cut off).
struct HeardLine {
    // Kept with its padding, because LoadBackup compares it with the ten name columns of the
    // latest records.
    std::string name;
    // values[0] belongs to hour slot 1, so readers of this list go one index lower than the slot.
    std::vector<int> values;
};
std::optional<HeardLine> parse_heard(std::string_view rest) {
    // The name is the call column, 10 characters, which may itself hold a comma.
    size_t const comma = rest.size() > 10 && rest[10] == ',' ? 10 : rest.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    HeardLine row;
    row.name = std::string(rest.substr(0, comma));
    std::string_view numbers = rest.substr(comma + 1);
    bool ended = false;
    size_t i = 0;
    // Each turn skips blanks and commas, then takes one item. " 3  0  12 , 999" gives the values
    // 3, 0 and 12, and 999 ends the row.
    while (i < numbers.size() && !ended) {
        while (i < numbers.size() && (numbers[i] == ' ' || numbers[i] == ',')) ++i;
        size_t const start = i;
        while (i < numbers.size() && numbers[i] != ' ' && numbers[i] != ',') ++i;
        if (start == i) break;
        std::optional<double> const v = number_item(numbers.substr(start, i - start));
        // Counts are whole and not negative; one bad item refuses the whole row, as the values
        // after it could no longer be matched to their hours.
        if (!v || *v < 0 || std::floor(*v) != *v) return std::nullopt;
        if (*v >= HeardEnd) {
            ended = true;
        } else {
            // Tested only for values below the end mark, so a row of exactly 25 counts and its end
            // mark still passes.
            if (static_cast<int>(row.values.size()) >= MostHeardValues) return std::nullopt;
            row.values.push_back(static_cast<int>(*v));
        }
    }
    // A row cut inside its end mark is caught here: ", 99" reads as a count of 99, and then no end
    // follows.
    if (!ended) return std::nullopt;
    // Nothing may follow the end mark but blanks.
    if (numbers.find_first_not_of(' ', i) != std::string_view::npos) return std::nullopt;
    return row;
}

// A file cut into its lines; a last line without its line end is marked, since it
// may have been cut off in the middle.
struct FileLines {
    std::vector<std::string_view> lines;
    bool last_unended = false;
};
// Takes CR LF, a lone CR or a lone LF as a line end. The lines are views into text and leave out
// their line ends.
FileLines split_lines(std::string_view text) {
    FileLines out;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            // Ctrl-Z closes a DOS text file.
            std::string_view last = text.substr(i);
            // Only a Ctrl-Z standing alone after the last line end is dropped; with other
            // characters around it, it counts as part of an unended line.
            if (last != "\x1a") {
                out.lines.push_back(last);
                out.last_unended = true;
            }
            break;
        }
        out.lines.push_back(text.substr(i, end - i));
        i = end + 1;
        // Steps over the LF of a CR LF pair, which would otherwise give an empty line after each
        // line.
        if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
    return out;
}

// A line of the file, sorted by its tag and checked before it may change a table.
struct Parsed {
    std::optional<ViewLine> view;
    // Views into the file text, in file order, each already checked for its tag; LoadBackup relies
    // on that order, oldest first, when a table is full.
    std::vector<std::string_view> latest, outgoing, incoming, stations, beacons, ring;
    std::optional<std::vector<int>> hours;
    std::vector<HeardLine> heard;      // rows 1..
    // Compared with the number of "l" lines to tell whether the file was cut short, since
    // BackupText writes as many of the one as of the other.
    int heard_rows = 0;                // "h" lines, row 0 included
    int damaged = 0;
    // At least one line was sound; without it LoadBackup changes nothing.
    bool any = false;
};

// A station line has to fit its record, hold no control characters, have something in the ten name
// columns and carry valid position columns. Shorter lines can pass, as the writer trims them.
bool sound_station(std::string_view rest) {
    return rest.size() <= static_cast<size_t>(StationRecord::Size) && printable(rest) &&
           !common::TrimRight(rest.substr(0, 10)).empty() && formats::PositionColumnsValid(rest);
}

// As for a station but without the position check, so a latest record is taken whatever its
// position columns hold.
bool sound_latest(std::string_view rest) {
    return rest.size() <= static_cast<size_t>(LatestRecord::Size) && printable(rest) &&
           !common::TrimRight(rest.substr(0, 10)).empty();
}

// For free text a blank or empty line is sound; only its length and its characters are checked.
bool sound_text(std::string_view rest, size_t width) { return rest.size() <= width && printable(rest); }

std::optional<ViewLine> parse_view(std::string_view rest) {
    std::vector<std::string_view> items;
    size_t start = 0;
    // Runs one step past the last character, so that the item after the last comma is stored too.
    // "45,75,100" gives three items; an extra comma gives a fourth and the line is refused.
    for (size_t i = 0; i <= rest.size(); ++i)
        if (i == rest.size() || rest[i] == ',') {
            items.push_back(rest.substr(start, i - start));
            start = i + 1;
        }
    if (items.size() != 3) return std::nullopt;
    std::optional<double> const lat = number_item(items[0]), lon = number_item(items[1]),
                                range = number_item(items[2]);
    // Bounds are inclusive: 90 degrees of latitude, 180 of longitude, and a range from 0 to
    // 1,000,000 miles.
    if (!lat || !lon || !range || std::fabs(*lat) > 90 || std::fabs(*lon) > 180 || !(*range >= 0) || *range > 1e6)
        return std::nullopt;
    return ViewLine{common::Single(*lat), common::Single(*lon), common::Single(*range)};
}

// Sorts the whole file without touching a table. Each line that is not empty either goes to its
// list or adds one to damaged, so a bad line costs only itself.
Parsed parse(std::string_view text) {
    Parsed p;
    FileLines const file = split_lines(text);
    for (size_t n = 0; n < file.lines.size(); ++n) {
        std::string_view const l = file.lines[n];
        if (n + 1 == file.lines.size() && file.last_unended) {
            // A line without its end may be cut anywhere; only a heard-log row,
            // which carries its own end mark, can be trusted.
            if (!(l.size() > 2 && l[0] == 'h' && l[1] == ',')) {
                ++p.damaged;
                continue;
            }
        }
        // Empty lines are passed over and not counted as damage.
        if (l.empty()) continue;
        if (l.size() < 2 || l[1] != ',') {
            ++p.damaged;
            continue;
        }
        std::string_view const rest = l.substr(2);
        bool ok = true;
        switch (l[0]) {
        case 'c':
            if (auto v = parse_view(rest))
                p.view = v;
            else
                ok = false;
            break;
        case 'l':
            ok = sound_latest(rest);
            if (ok) p.latest.push_back(rest);
            break;
        case 's':
            // The widths in this switch come from the record types themselves, so a longer line is
            // refused here and not cut when it is stored.
            ok = sound_text(rest, decode::OutgoingLine{}.line.Size);
            if (ok) p.outgoing.push_back(rest);
            break;
        case 't':
            ok = sound_text(rest, decode::IncomingLine{}.line.Size);
            if (ok) p.incoming.push_back(rest);
            break;
        case 'p':
            ok = sound_station(rest);
            if (ok) p.stations.push_back(rest);
            break;
        case 'a':
            ok = sound_text(rest, LatestRecord::Size);
            if (ok) p.beacons.push_back(rest);
            break;
        case 'r':
            ok = sound_text(rest, decode::TrafficLine::Size);
            if (ok) p.ring.push_back(rest);
            break;
        case 'h':
            if (auto row = parse_heard(rest)) {
                if (p.heard_rows++ == 0)
                    p.hours = row->values;
                else
                    p.heard.push_back(std::move(*row));
            } else {
                ok = false;
            }
            break;
        default:
            ok = false;
        }
        if (ok)
            p.any = true;
        else
            ++p.damaged;
    }
    return p;
}

}  // namespace

// ---------------------------------------------------------------- names

std::string InDirectory(std::string_view name, std::string_view directory) {
    // A drive letter, a leading slash of either kind or a leading ".." keeps the name as typed.
    // Otherwise the directory goes in front, even when the name has one of its own: "SUB\X.BK"
    // becomes "BAKS\SUB\X.BK".
    bool const absolute = (name.size() > 1 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/')) ||
                          name.substr(0, 2) == "..";
    if (absolute) return std::string(name);
    std::string out(directory);
    out += '\\';
    out.append(name);
    return out;
}

// The steps build on each other: digits are tested before the suffix goes on, and the directory
// comes last. Loading "145" on VHF gives "FREQ145", then "FREQ145.BK", then "BAKS\FREQ145.BK"; on
// HF "14070" gives "BAKS\HF14070.BK".
std::string BackupName(std::string_view answer, Use use, bool hf) {
    std::string name(common::Trim(answer));
    // Leads to "BAKS\NONE.BK", the name for which Files::Save writes nothing.
    if (name == "N") name = "NONE";
    if (use == Use::Load && all_digits(name)) {
        if (!hf && name.size() < 5) name.insert(0, "FREQ");
        if (hf && name.size() < 7) name.insert(0, "HF");
    }
    // For a save the search starts after two characters, so the dots of "..\X" do not count as a
    // suffix and it becomes "..\X.BK".
    if (!has_dot_from(name, use == Use::Save ? 2 : 1)) name += ".BK";
    return InDirectory(name, BackupDirectory);
}

// Takes only the first six characters of the stamp: "151230" gives "BAKS\BK151230.BK".
std::string StampedBackupName(std::string_view stamp_ddhhmm) {
    std::string name = "BK";
    name.append(stamp_ddhhmm.substr(0, 6));
    name += ".BK";
    return InDirectory(name, BackupDirectory);
}

// The prefix keeps the two kinds of log apart for the same minute: "LOGS\DX151230.LOG" and
// "LOGS\BL151230.LOG".
std::string LogFileName(std::string_view stamp_ddhhmm, bool dx_cluster) {
    std::string name = dx_cluster ? "DX" : "BL";
    name.append(stamp_ddhhmm.substr(0, 6));
    name += ".LOG";
    return InDirectory(name, LogDirectory);
}

// ---------------------------------------------------------------- writing

std::string BackupText(table::Tables const& tables, decode::Messages const& messages, ViewLine const& view) {
    std::string out;
    std::string c = PrintForm(view.lat_deg);
    c += ',';
    c += PrintForm(view.lon_deg);
    c += ',';
    c += PrintForm(view.range_miles);
    line(out, 'c', c);
    // The counts are clamped to their tables before they are used as loop ends, so a count out of
    // range cannot lead past the last slot.
    int const latest = std::clamp(tables.latest_count, 0, tables.LatestSlots() - 1);
    // Starts at 0, the own beacon. LoadBackup looks at this first line to tell whose file it is,
    // so it has to stay in front of the other "l" lines.
    for (int i = 0; i <= latest; ++i) line(out, 'l', tables.Latest(i).Trimmed());
    for (int i = 1; i <= messages.OutgoingCount(); ++i) line(out, 's', messages.Outgoing(i).line.View());
    for (int i = 1; i <= messages.IncomingCount(); ++i) line(out, 't', messages.Incoming(i).line.View());
    int const stations = std::clamp(tables.station_count, 0, tables.StationSlots() - 1);
    for (int i = 1; i <= stations; ++i) line(out, 'p', tables.Station(i).Trimmed());
    int const beacons = std::clamp(tables.beacon_count, 0, table::BeaconLogMax);
    for (int i = 1; i <= beacons; ++i) line(out, 'a', tables.BeaconLine(i).Trimmed());
    // The index is the newest slot, so the oldest is the one after it. With 23 slots and index 5
    // the order is 6 to 23, then 1 to 5; with index 0 it is simply 1 to 23.
    int const ring = messages.TrafficIndex();
    for (int k = 1; k <= decode::TrafficLines; ++k)
        line(out, 'r', messages.Traffic((ring + k - 1) % decode::TrafficLines + 1).Trimmed());
    int const slots = std::clamp(tables.hour_slot, 0, table::HourSlots - 1);
    line(out, 'h', heard_line(HoursName, tables.Heard(0), slots));
    // One row per latest record, named by its first ten columns, since the loader finds the record
    // by name and not by place.
    for (int i = 1; i <= latest; ++i) line(out, 'h', heard_line(tables.Latest(i).Get({1, 10}), tables.Heard(i), slots));
    return out;
}

std::string BeaconLogText(table::Tables const& tables) {
    std::string out;
    int const beacons = std::clamp(tables.beacon_count, 0, table::BeaconLogMax);
    for (int i = 1; i <= beacons; ++i) {
        out.append(tables.BeaconLine(i).Trimmed());
        out += "\r\n";
    }
    return out;
}

// ---------------------------------------------------------------- reading

int LoadCapacity(table::Tables const& tables) { return tables.CountLimit() - 1; }

// The order of the steps matters: the text is parsed in full, a replacing load empties the tables,
// then latest records, stations and beacon lines go in. An appending load ends there. A replacing
// one goes on with the traffic ring, the messages of an own file and the heard log, which needs
// the latest records in place.
LoadReport LoadBackup(std::string_view text, Mode mode, table::Tables& tables, decode::Messages& messages) {
    Parsed const p = parse(text);
    LoadReport report;
    report.damaged = p.damaged;
    report.view = p.view;
    // Every file this program writes has the view line, one heard row per latest
    // record and the 23 ring lines; one that ends before them was cut short.
    report.incomplete = !p.view || p.ring.size() < static_cast<size_t>(decode::TrafficLines) ||
                        p.heard_rows < static_cast<int>(p.latest.size());
    report.usable = p.any;
    if (!p.any) return report;

    // An append turns into a replacing load if either the station or the latest table is empty,
    // not only when both are.
    bool const load = mode == Mode::Load || tables.station_count == 0 || tables.latest_count == 0;
    report.loaded_mode = load;
    int const capacity = LoadCapacity(tables);
    if (load) {
        // Has to run before the counts are zeroed, as latest_count tells how many digipeater
        // entries are to be cleared.
        for (int i = 1; i <= std::min(tables.latest_count, tables.LatestSlots() - 1); ++i) tables.Digipeater(i).Clear();
        tables.latest_count = tables.station_count = tables.beacon_count = 0;
        tables.hour_slot = 0;
        // These hold places in the tables being replaced; -1 keeps them from pointing at whatever
        // entry is loaded into the same slot.
        tables.station_index = tables.latest_index = -1;
        tables.tracked_station = tables.alarm_station = tables.pending_update_station = -1;
        // Both message lists are emptied on each replacing load but filled again only from the own
        // station's file, so another station's file leaves them empty.
        messages.SetOutgoingCount(0);
        messages.SetIncomingCount(0);
        messages.SetTrafficIndex(0);
    }

    // A list that is full keeps taking lines into its last slot when the whole file
    // is being loaded (the newest entries are last); appended lines that do not fit
    // are left out, so that they never replace an entry already there.
    auto next_slot = [&](int& count, int limit) -> int {
        // Gives the slot to fill, or 0 for a line to be left out; slots count from 1, so 0 is free
        // for that.
        if (count < limit) return ++count;
        ++report.not_fitted;
        if (!load || limit < 1) return 0;
        return count;
    };

    // Loading a file from a station with larger tables keeps its newest entries: the
    // file lists them oldest first, so the oldest loaded entry makes room.
    auto newest_slot = [&](int& count, auto drop_oldest) -> int {
        // Appending, or with room left, the plain rule applies. It also applies to a capacity
        // below 2, where the only slot is simply written over.
        if (!load || count < capacity || capacity < 2) return next_slot(count, capacity);
        ++report.not_fitted;
        ++report.oldest_dropped;
        drop_oldest();
        // Counts on drop_oldest having lowered this same count by one, so the new entry gets the
        // last slot. With room for 300, a file of 302 stations drops its first two and ends with
        // 300.
        return ++count;
    };

    int const latest_before = tables.latest_count;
    for (size_t k = 0; k < p.latest.size(); ++k) {
        std::string_view const rest = p.latest[k];
        // The own beacon is recognised by nine columns and not loaded, so slot 0 keeps the running
        // station's record. In another station's file this line goes on into the table as an
        // ordinary entry.
        if (k == 0 && rest.substr(0, 9) == tables.Latest(0).Get({1, 9})) {
            report.own_file = true;
            continue;
        }
        int const i = newest_slot(tables.latest_count, [&tables] { tables.DeleteLatest(1); });
        if (i == 0) continue;
        tables.Latest(i).Replace(rest);
        // The slot may still hold the path and the hour counts of an entry that was there before,
        // so both are cleared with the new record.
        tables.Digipeater(i).Clear();
        tables.Heard(i).fill(0);
    }
    for (std::string_view rest : p.stations) {
        int const i = newest_slot(tables.station_count, [&tables] { tables.DeleteStation(1); });
        if (i == 0) continue;
        StationRecord& r = tables.Station(i);
        r.Replace(rest);
        // An own object of the saving station is shown here but not sent.
        if (r.At(18) == '+') r.Put(station_field::Type, "*");
        // Mark, next time and interval are not in the file; they are reset so that nothing of the
        // slot's former station carries over.
        tables.Marked(i) = false;
        tables.ObjectNext(i) = tables.ObjectInterval(i) = 0;
    }
    for (std::string_view rest : p.beacons) {
        int const i = next_slot(tables.beacon_count, BeaconLoadLimit);
        if (i != 0) tables.BeaconLine(i).Replace(rest);
    }
    if (!load) return report;

    int ring = 0;
    for (std::string_view rest : p.ring) {
        // Stays at the last slot once the ring is full. A whole ring fills slots 1 to 23 with
        // index 23, so slot 1 is the oldest again, as BackupText reads it.
        if (ring < decode::TrafficLines) ++ring;
        messages.TrafficSlot(ring).Replace(rest);
    }
    messages.SetTrafficIndex(ring);

    if (report.own_file) {
        // Outgoing lines go first, because the number taken decides how many rows are left for
        // incoming ones.
        int out = 0;
        for (std::string_view rest : p.outgoing) {
            if (out >= OutgoingLoadLimit) {
                ++report.not_fitted;
                continue;
            }
            decode::OutgoingLine& o = messages.OutgoingSlot(++out);
            // The file holds only the text of a line, so the other fields start from their
            // defaults and not from what the slot held before.
            o = decode::OutgoingLine{};
            o.line.Assign(rest);
        }
        messages.SetOutgoingCount(out);
        // Incoming and outgoing lines share one screen of rows.
        int const in_limit = std::min(IncomingLoadLimit, decode::SharedRows - out);
        int in = 0;
        for (std::string_view rest : p.incoming) {
            if (in >= in_limit) {
                ++report.not_fitted;
                continue;
            }
            decode::IncomingLine& l = messages.IncomingSlot(++in);
            l = decode::IncomingLine{};
            l.line.Assign(rest);
        }
        messages.SetIncomingCount(in);
    }

    // The heard log: row 0 the hours; every other row goes to the latest entry of its
    // name, which in another station's file is one place further on.
    if (p.hours) {
        // The list counts from 0 and the slots from 1, so slot s takes value s - 1. The hours are
        // capped at 23, since parse_heard lets through anything below 990.
        int const slots = std::min(static_cast<int>(p.hours->size()), HourLoadLimit);
        tables.Heard(0).fill(0);
        for (int s = 1; s <= slots; ++s)
            tables.Heard(0)[static_cast<size_t>(s)] = static_cast<int16_t>(std::min((*p.hours)[s - 1], 23));
        tables.hour_slot = slots;
    }
    // The keys are views, so the latest records they point into must not move or change until the
    // rows below are placed.
    std::unordered_map<std::string_view, int> latest_of_name;   // the first entry of each name
    // Runs from the last entry down, so that for a name held twice the lower place is written last
    // and wins. In a replacing load latest_before is 0, so the whole table is covered.
    for (int i = tables.latest_count; i > latest_before; --i)
        latest_of_name[std::as_const(tables).Latest(i).Get({1, 10})] = i;
    for (HeardLine const& row : p.heard) {
        // Names are matched on ten columns, so a row with a shorter or longer name cannot match.
        // It is passed over, as is a row whose entry was dropped, and neither is counted in the
        // report.
        if (row.name.size() != 10) continue;
        auto const found = latest_of_name.find(std::string_view(row.name));
        if (found == latest_of_name.end()) continue;
        table::HeardRow& heard = tables.Heard(found->second);
        heard.fill(0);
        int const slots = std::min(static_cast<int>(row.values.size()), HourLoadLimit);
        for (int s = 1; s <= slots; ++s)
            heard[static_cast<size_t>(s)] = static_cast<int16_t>(std::min(row.values[s - 1], table::HeardMax));
    }
    return report;
}

// Each part is added only if it applies, with a comma only after an earlier part. Two damaged
// lines and a short file give " X.BK: 2 damaged lines left out, file ends early; the rest was
// loaded ".
std::string LoadNotice(std::string_view file_name, LoadReport const& report) {
    std::string text(" ");
    text.append(file_name);
    if (!report.usable) {
        text += ": not a backup file, nothing loaded ";
        return text;
    }
    if (report.damaged == 0 && report.not_fitted == 0 && !report.incomplete) return {};
    text += ':';
    if (report.damaged > 0) {
        text += ' ';
        text += std::to_string(report.damaged);
        text += " damaged lines left out";
    }
    if (report.not_fitted > 0) {
        if (report.damaged > 0) text += ',';
        text += ' ';
        text += std::to_string(report.not_fitted);
        text += " entries did not fit";
        if (report.oldest_dropped > 0) text += " (the oldest left out)";
    }
    if (report.incomplete) {
        if (report.damaged > 0 || report.not_fitted > 0) text += ',';
        text += " file ends early";
    }
    text += "; the rest was loaded ";
    return text;
}

}  // namespace station::backup
