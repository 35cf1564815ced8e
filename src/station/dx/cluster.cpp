/*
 * Reads what a DX cluster sends over packet radio and turns it into station records, log lines and
 * a mail list. TakePacket drops the packet header and sorts the rest by its opening words: talk
 * goes to a hook, a spot to spot(), and a user's location to location(). Both of these end in
 * store(), which finds or adds the station and fills the decoder's result. A "User" line has to
 * come before its "Location" line, because the call is held in m_pending_call between them.
 * PrefixTable gives spot() a rough position when the comment holds no grid square.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "platform/files.h"
#include "station/decode/reports.h"
#include "station/dx/dx.h"
#include "station/grid/grid.h"
#include "station/table/station_table.h"

namespace station::dx {

namespace {

constexpr size_t LongestSpot = 75;
constexpr int BeaconLogRoom = 79;

// 1-based pieces of a text; empty past its end.
std::string_view mid(std::string_view s, int pos, int n = -1) {
    // A length that runs past the end is cut by substr, so short lines give short pieces and no
    // exception.
    if (pos < 1 || static_cast<size_t>(pos) > s.size()) return {};
    return n < 0 ? s.substr(static_cast<size_t>(pos - 1)) : s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(n));
}
// The zero character past the end equals none of the characters tested for, so a short line simply
// fails those tests.
char at(std::string_view s, int pos) { return pos >= 1 && static_cast<size_t>(pos) <= s.size() ? s[static_cast<size_t>(pos - 1)] : '\0'; }
// Position of what at or after from, 0 when absent.
int find_from(std::string_view s, int from, std::string_view what) {
    if (from < 1) from = 1;
    if (static_cast<size_t>(from) > s.size()) return 0;
    size_t const p = s.find(what, static_cast<size_t>(from - 1));
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}
// Cuts as well as fills, so that what is appended behind it always starts in the same column.
std::string padded(std::string_view text, size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}
// The cast matters: isdigit is undefined for the negative values a plain char can have.
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A position text with the digits it does not know blanked: the three characters
// after the minutes of latitude and of longitude.
std::string rough_position(double lat_deg, double lon_deg) {
    // "4903.50N/07201.75W" becomes "4903   N/07201   W"; the length stays, so the columns behind
    // it do not move.
    std::string text = decode::FormatPosition(lat_deg, lon_deg);
    text.replace(4, 3, "   ");
    text.replace(14, 3, "   ");
    return text;
}

}  // namespace

// ---------------------------------------------------------------- prefixes

std::string PrefixKey(std::string_view call) {
    // Makes the key for PrefixTable::Lookup. "VE3ABC" gives "*3"; "W1AW" has no digit in third
    // place, so the second is taken and gives "#1", as does "KA1ABC". The bounds are exclusive:
    // "KH6AB" falls outside "K/" to "KH" and stays a whole call.
    std::string const c = common::Upper(call);
    std::string const two(mid(c, 1, 2));
    char const area = digit(at(c, 3)) ? at(c, 3) : at(c, 2);
    if (two == "VE" || two == "VA") return std::string("*") + area;
    auto between = [&](std::string_view low, std::string_view high) { return two > low && two < high; };
    if (between("A9", "AH") || between("K/", "KH") || between("N/", "NH") || between("W/", "WH"))
        return std::string("#") + area;
    return std::string(common::TrimRight(mid(c, 1, 9)));
}

void PrefixTable::load() {
    // Set before the file is read, so a missing or empty file is not tried again at every lookup.
    m_loaded = true;
    if (before_open) before_open(PrefixFile);
    platform::LineReader reader(m_home.Resolve(PrefixFile));
    std::string line;
    // The count is tested first, which keeps a longer file from writing past the end of m_records.
    while (m_count < PrefixRecords && reader.Next(line)) {
        size_t const first = line.find(',');
        if (first == std::string::npos) continue;
        size_t const second = line.find(',', first + 1);
        std::string prefix(common::Trim(std::string_view(line).substr(0, first)));
        if (!prefix.empty() && prefix.front() == '"') prefix.erase(0, 1);
        if (!prefix.empty() && prefix.back() == '"') prefix.pop_back();
        if (prefix == "END") break;
        PrefixRecord& r = m_records[static_cast<size_t>(m_count++)];
        r.prefix = prefix.substr(0, 3);
        r.lat_deg = common::Single(common::ReadNumber(std::string_view(line).substr(first + 1)));
        // A missing longitude becomes 0, which Lookup treats as no position.
        r.lon_deg = second == std::string::npos ? 0 : common::Single(common::ReadNumber(std::string_view(line).substr(second + 1)));
    }
}

int PrefixTable::Count() {
    if (!m_loaded) load();
    return m_count;
}

std::array<PrefixRecord, PrefixRecords> const& PrefixTable::Records() {
    if (!m_loaded) load();
    return m_records;
}

// Needs the records in ascending order, since the first prefix greater than the key's start ends
// the search. The last one before it wins, even without a true match: with "F", "G" and "I" in the
// table, "GM3" finds "G", and so does "HB9".
std::optional<PrefixRecord> PrefixTable::Lookup(std::string_view key) {
    if (!m_loaded) load();
    std::string const wanted = common::Upper(key);
    std::optional<PrefixRecord> found;
    for (int i = 0; i < m_count; ++i) {
        PrefixRecord const& r = m_records[static_cast<size_t>(i)];
        std::string_view const p = std::string_view(r.prefix).substr(0, r.prefix.find(' '));
        if (p.empty()) continue;
        if (p > std::string_view(wanted).substr(0, std::min(p.size(), wanted.size()))) break;
        found = r;
    }
    // A zero in either coordinate counts as position unknown.
    if (!found || found->lat_deg == 0 || found->lon_deg == 0) return std::nullopt;
    return found;
}

int BandFilterOf(std::string_view answer) {
    // Only the first letter counts, in either case: "vhf" gives 2, and an empty answer 0.
    std::string_view const a = common::Trim(answer);
    if (!a.empty() && (a[0] == 'H' || a[0] == 'h')) return 1;
    if (!a.empty() && (a[0] == 'V' || a[0] == 'v')) return 2;
    return 0;
}

// ---------------------------------------------------------------- the cluster

Cluster::Cluster(Settings const& settings, table::Tables& tables, platform::Home const& home)
    : prefixes(home), m_settings(settings), m_tables(tables) {}

std::string Cluster::MailLine(int i) const {
    if (i < 1 || i > m_mail_count) return {};
    return std::string(m_tables.DigipeaterSlot(i).Text());
}

bool Cluster::TakeMailLine(std::string_view line) {
    // A mail line is known by its columns alone: a dash at 37, blanks at 23-24 and "Z " at 46-47.
    if (!IsOn(m_settings.dx_cluster) || mid(line, 46, 2) != "Z " || at(line, 37) != '-' || mid(line, 23, 2) != "  ")
        return false;
    DigiEntry const entry(line);
    // A line already in the list is reported as taken, so the caller does not handle it as
    // something else.
    for (int i = 1; i <= m_mail_count; ++i)
        if (m_tables.DigipeaterSlot(i) == entry) return true;
    // The mail list lives in the digipeater slots: a smaller table holds fewer lines.
    int const slots = std::min(MailSlots, m_tables.LatestSlots() - 1);
    // When full, the lines move down one slot and the one in slot 1 is lost. With 10 slots, 2-10
    // go to 1-9 and the new line lands in 10. Slot 0 is not used for mail.
    if (m_mail_count >= slots) {
        for (int i = 1; i < slots; ++i) m_tables.DigipeaterSlot(i) = m_tables.DigipeaterSlot(i + 1);
        m_mail_count = slots - 1;
    }
    m_tables.DigipeaterSlot(++m_mail_count) = entry;
    return true;
}

// Sorts by text in place. Slot 1 then holds the lowest text instead of the oldest line, and that
// is the one TakeMailLine drops next when the list is full.
void Cluster::SortMail() {
    for (int i = 1; i < m_mail_count; ++i)
        for (int j = i + 1; j <= m_mail_count; ++j)
            if (m_tables.DigipeaterSlot(j).Text() < m_tables.DigipeaterSlot(i).Text())
                std::swap(m_tables.DigipeaterSlot(i), m_tables.DigipeaterSlot(j));
}

// The tail has to fit the record's columns: after the 10 of the name and 7 of the receipt stamp it
// starts at 18. Both callers give 8 characters of type, such as "*ByCall/", then the position in
// 26-43, the symbol in 44 and the comment from 45.
void Cluster::store(std::string_view call, std::string_view tail, decode::Received& out) {
    std::string const name = padded(call, 10);
    int index = m_tables.FindStation(name);
    if (index < 0) {
        index = m_tables.AddStation(name);
        out.new_station = true;
    }
    std::string text(name);
    text.append(m_tables.clock_texts.receipt_stamp).append(tail);
    out.record = StationRecord(text);
    // The table's current index and the result's are set together, so both point at the same
    // station.
    out.station_index = m_tables.station_index = index;
    out.position_updated = true;
}

void Cluster::TakePacket(std::string_view line, decode::Received& out) {
    size_t const colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view info = line.substr(colon + 1);

    // Cluster talk: "N0CALL de W1AW: text".
    int const de = find_from(info, 1, " de ");
    // In "N0CALL de W1AW: text" de is 7 and end is 15, which leaves four characters of sender from
    // 11. The lower limit keeps spots out, as "DX de " has its " de " at 3; the upper one allows
    // an addressee of nine characters.
    if (de >= 5 && de <= 10) {
        int const end = find_from(info, de + 4, ": ");
        if (end > 0 && end - de <= 12) {
            std::string_view const addressee = mid(info, 1, de - 1);
            std::string const sender = padded(mid(info, de + 4, end - de - 4), 10);
            std::string_view text = mid(info, end + 2);
            while (!text.empty() && text.back() == '\x07') text.remove_suffix(1);
            // Addressee filled to nine columns, then a colon and the text.
            std::string message = padded(addressee, 9);
            message.append(":").append(text);
            if (hooks.talk) hooks.talk(message, sender, addressee);
            return;
        }
    }

    std::string_view const kind = mid(info, 1, 6);
    if (kind == "DX de ") {
        spot(line, info, out);
    } else if (kind == "User  ") {
        std::string_view const rest = mid(info, 16);
        std::string_view const call = rest.substr(0, rest.find(' '));
        // Kept until a location line uses it or another "User" line replaces it.
        if (!call.empty()) m_pending_call = std::string(call.substr(0, 10));
    } else if (kind == "Locati") {
        location(info, out);
    }
}

// A spot: "DX de SPOTTER:   14025.0  DXCALL       comment                 1234Z"
//   info chars: MHz 17-19, the frequency's point at 20, 22 or 23, DX call 27-36,
//   comment 40-75 (a grid square or "IOTA" as its first word at 40-43).
void Cluster::spot(std::string_view line, std::string_view raw_info, decode::Received& out) {
    // Trimmed at the end because the duplicate test below compares it with a logged line trimmed
    // the same way.
    std::string const info(common::TrimRight(common::Trim(raw_info.substr(0, std::min(raw_info.size(), LongestSpot)))));

    // The cluster user the spot went to.
    size_t const gt = line.find('>');
    std::string_view path = gt == std::string_view::npos ? std::string_view{} : line.substr(gt + 1);
    // From "N0AAA>N0BBB,RELAY:DX de ..." this leaves "N0BBB".
    path = path.substr(0, path.find_first_of(",:"));
    std::string const user = padded(path, 10);
    if (m_tables.FindLatest(user) < 0) m_tables.AddLatest(user, table::LatestStart::DxUser);

    // Each spot once.
    int const lines = std::min(m_tables.beacon_count, table::BeaconLogSlots - 1);
    // A repeated spot ends here, before it is shown, logged or stored; the user above has been
    // noted all the same.
    for (int i = 1; i <= lines; ++i)
        if (common::TrimRight(m_tables.BeaconLine(i).Get(latest_field::Info)) == info) return;

    int const mhz = static_cast<int>(common::ReadNumber(mid(info, 17, 3)));
    int const filter = m_settings.dx_spot_filter;
    // The two bands overlap: 27 to 29 MHz pass under either filter. A spot that fails is still
    // logged below, but gives no station.
    bool const passes = filter == 0 || (filter == 1 && mhz < 30) || (filter == 2 && mhz > 26);

    std::optional<std::string> tail;
    std::string dx_call;
    if (passes) {
        if (m_tables.beacon_count < BeaconLogRoom && hooks.show_spot) hooks.show_spot(info);
        dx_call = padded(mid(info, 27, 10), 10);
        std::string const word = common::Upper(mid(info, 40, 4));
        bool const iota = word == "IOTA";
        char symbol = iota ? 'i' : 'c';
        std::string type, position;
        // The first blank from column 40 must be at 44, so the word has exactly four characters:
        // "FN42 " qualifies, "TNX " does not. Whether it really is a square is left to ParseGdSq,
        // which gives an empty position if not.
        if (!iota && word.size() == 4 && find_from(info, 40, " ") == 44) {
            grid::GridResult const g = grid::ParseGdSq(std::string("[").append(word).append("] /"), 0, dx_call, false);
            if (!g.position.empty()) {
                type = std::string("[").append(word).append("] /");
                position = g.position;
                symbol = g.symbol[0];   // the grid square's symbol
            }
        }
        if (position.empty()) {
            if (std::optional<PrefixRecord> const p = prefixes.Lookup(PrefixKey(mid(info, 27, 9)))) {
                float const r1 = hooks.random ? hooks.random() : 0.5f;
                float const r2 = hooks.random ? hooks.random() : 0.5f;
                // Spreads stations of one prefix by whole degrees, -2 to 2 in latitude and -3 to 3
                // in longitude for random numbers from 0 up to 1. The stand-by value 0.5 gives
                // floor(0.5) = 0, the table's own position.
                double const lat = p->lat_deg + std::floor(r1 * 5 - 2);
                double const lon = p->lon_deg + std::floor(r2 * 7 - 3);
                position = rough_position(lat, lon);
                type = "*ByCall/";
                if (IsOn(m_settings.morse_enabled) && hooks.morse) {
                    std::string text(common::TrimRight(mid(info, 27, 6)));
                    if (IsOn(m_settings.morse_frequency)) {
                        text.append(" AT");
                        // The place of the point tells how the frequency is written: at 23 or 22
                        // the digits before it are sent, and at 20 "146.520" goes out as
                        // "146R520".
                        if (at(info, 23) == '.') text.append(mid(info, 17, 6));
                        else if (at(info, 22) == '.') text.append(mid(info, 17, 5));
                        else if (at(info, 20) == '.')
                            text.append(mid(info, 17, 3)).append("R").append(mid(info, 21, 3));
                    }
                    hooks.morse(text);
                }
            }
        }
        if (!position.empty()) {
            std::string t = type;
            // Columns 40-75 of the spot, the whole comment, become the label behind the symbol.
            t.append(position).append(1, symbol).append(mid(info, 40, 36));
            tail = std::move(t);
        }
    }

    std::string logged(padded(line.substr(0, std::min(line.find('>'), line.size())), 10));
    logged.append(m_tables.clock_texts.receipt_stamp).append(info);
    m_tables.AppendBeaconLog(LatestRecord(logged));
    // Without a position there is no tail, and the spot lives in the log alone.
    if (tail) store(dx_call, *tail, out);
    if (hooks.all_changed) hooks.all_changed();
}

// A location from the cluster's user database, for the call of the last "User" line:
//   "Location     : 42 22 N 071 03 W"   info chars: latitude 16-17 and 19-20, the
//   hemisphere behind the next blank, then longitude 3-5 and 7-8 after that blank.
void Cluster::location(std::string_view info, decode::Received& out) {
    if (m_pending_call == NoPendingCall) return;
    int const blank = find_from(info, 19, " ");
    if (blank == 0) return;
    // For "42 22 N 071 03 W" the blank is at 21, so N is read at 22, the degrees of longitude at
    // 24-26 and the minutes at 28-29. The results are "4222.  N" and "07103.  W", with the unknown
    // hundredths left blank.
    std::string lat(mid(info, 16, 2));
    lat.append(mid(info, 19, 2)).append(".  ").append(1, at(info, blank + 1));
    std::string lon(mid(info, blank + 3, 3));
    lon.append(mid(info, blank + 7, 2)).append(".  ");
    int const next = find_from(info, blank + 9, " ");
    lon.append(1, next > 0 ? at(info, next + 1) : ' ');
    std::string const call = m_pending_call;
    // Cleared before the checks, so a damaged line uses up the call too and a later location
    // cannot be given to the wrong station.
    m_pending_call = std::string(NoPendingCall);
    // A damaged line gives no position rather than a wrong one.
    if (lat.size() != 8 || lon.size() != 9 || !digit(lat[0]) || !digit(lon[0]) ||
        (lat[7] != 'N' && lat[7] != 'S') || (lon[8] != 'W' && lon[8] != 'E'))
        return;
    store(call, std::string("*DXbase/").append(lat).append("/").append(lon).append("? From Cluster Database"), out);
}

}  // namespace station::dx
