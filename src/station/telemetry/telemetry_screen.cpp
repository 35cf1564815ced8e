/*
 * Turns telemetry messages and beacon-log lines into a page of text rows and then draws that page.
 * DefinitionsOf gathers names, units, equations and bit senses from the messages, BuildPage
 * combines them with the log, and ShowTelemetry only prints the finished Page. Short or incomplete
 * input gives empty text or blank padding, because the small text helpers accept columns and
 * fields beyond the end. Heading rows and report rows are laid out separately from the same
 * widths, so a change to one has to be matched in the other.
 */
#include "station/telemetry/telemetry.h"

#include <algorithm>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "platform/screen.h"
#include "station/core/console.h"
#include "station/decode/messages.h"
#include "station/table/station_table.h"

namespace station::telemetry {

namespace {

// Widths of the 13 fields: 5 analog channels, then 8 bits.
constexpr std::array<int, 13> FieldWidths{9, 8, 6, 6, 6, 5, 5, 5, 4, 4, 4, 4, 4};
// Longer than any bit field; fit cuts it to 5 or 4 columns, which keeps the dots and at least one
// blank.
constexpr std::string_view BitOff = "...    ";

// Columns count from 1, and a negative n means up to the end. A column outside the text gives an
// empty view, so callers need no length check of their own.
std::string_view mid(std::string_view s, int col, int n = -1) {
    size_t const from = static_cast<size_t>(col - 1);
    if (col < 1 || from >= s.size()) return {};
    return n < 0 ? s.substr(from) : s.substr(from, static_cast<size_t>(n));
}

// A text cut or blank-padded to width.
std::string fit(std::string_view text, int width) {
    std::string out(text.substr(0, std::min(text.size(), static_cast<size_t>(width))));
    out.resize(static_cast<size_t>(width), ' ');
    return out;
}

// Without a trailing "{" and the character behind it (a message's line number).
std::string_view without_line_number(std::string_view text) {
    text = common::TrimRight(text);
    if (text.size() >= 2 && text[text.size() - 2] == '{') text.remove_suffix(2);
    return text;
}

// The 13 widths add up to 70; with the 9 characters that BuildPage puts in front, a heading row is
// 79 wide.
std::string fields_row(std::string_view text) {
    std::string row;
    for (int n = 1; n <= 13; ++n) row.append(fit(FieldOf(text, n), FieldWidths[static_cast<size_t>(n - 1)]));
    return row;
}

}  // namespace

std::string FieldOf(std::string_view text, int n) {
    text = without_line_number(text);
    // Each pass drops one field and its comma: "a,b,c" with n = 3 leaves "c". Too few commas give
    // an empty field.
    for (int i = 1; i < n; ++i) {
        size_t const comma = text.find(',');
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
    return std::string(text.substr(0, text.find(',')));
}

void TakeDefinition(Definitions& d, std::string_view line, int word_col) {
    std::string_view const word = mid(line, word_col, 4);
    std::string text(common::TrimRight(mid(line, word_col + 5)));
    // The first three may keep a trailing line number, since FieldOf drops it at each read. The
    // bits are also read by column, so theirs is removed here.
    if (word == "PARM") d.names = text;
    else if (word == "UNIT") d.units = text;
    else if (word == "EQNS") d.equations = text;
    else if (word == "BITS") d.bits = std::string(without_line_number(text));
}

Definitions DefinitionsOf(decode::Messages const& messages) {
    Definitions d;
    // Later finds replace earlier ones, so an outgoing line wins over the traffic lines.
    for (int i = 1; i <= decode::TrafficLines; ++i) TakeDefinition(d, messages.Traffic(i).Text(), 13);
    for (int i = 1; i <= messages.OutgoingCount(); ++i) TakeDefinition(d, messages.Outgoing(i).line.View(), 14);
    return d;
}

// Telemetry in a beacon-log line: "T#" at 18-19, the serial at 20-22, "," at 23, the
// five analog values at 24, 28, 32, 36 and 40, the bits at 44-51.
std::string ReportRow(std::string_view line, Definitions const& d) {
    if (mid(line, 18, 2) != "T#" || mid(line, 23, 1) != ",") return {};
    std::array<double, 15> eq{};
    for (int i = 0; i < 15; ++i) eq[static_cast<size_t>(i)] = common::ReadNumber(FieldOf(d.equations, i + 1));
    std::string row = fit(mid(line, 20, 3), 3);
    row.append(" ").append(fit(mid(line, 13, 4), 4));
    for (int k = 1; k <= 5; ++k) {
        // Channel k starts at column 20 + 4k and uses coefficients a, b, c of its own triple: with
        // 0,0.5,10 a raw 100 becomes 0 + 50 + 10 = 60.
        double const v = common::ReadNumber(mid(line, 20 + 4 * k));
        size_t const e = static_cast<size_t>(3 * (k - 1));
        double const value = eq[e] * v * v + eq[e + 1] * v + eq[e + 2];
        row.append(fit(std::string(" ").append(common::PrintForm(value)), FieldWidths[static_cast<size_t>(k - 1)]));
    }
    // 8 characters of serial and time, 35 of analog values and this blank make 44, the offset at
    // which the bit names start in the heading rows.
    row.append(" ");
    std::string const senses = fit(d.bits, 8);
    for (int k = 1; k <= 8; ++k) {
        char const bit = mid(line, 43 + k, 1).empty() ? ' ' : mid(line, 43 + k, 1)[0];
        // A bit equal to its sense shows the unit of its field, 6 to 13; with sense 0, a received
        // 0 is the one that shows it.
        std::string const shown = bit == senses[static_cast<size_t>(k - 1)] ? FieldOf(d.units, 5 + k) : std::string(BitOff);
        row.append(fit(shown, k <= 3 ? 5 : 4));
    }
    return row;
}

Page BuildPage(Definitions const& d, table::Tables const& tables) {
    Page page;
    // Eight senses and a comma come first in the bits text, so the title starts at column 10.
    page.title = std::string(" VORN TELEMETRY FOR ").append(mid(d.bits, 10));
    page.names = std::string("SER TIME ").append(fields_row(d.names));
    page.units = std::string(9, ' ').append(fields_row(d.units));
    // Walks back from the newest line. Lines that are not telemetry are skipped without using up
    // one of the 16 rows.
    for (int i = std::min(tables.beacon_count, table::BeaconLogSlots - 1);
         i >= 1 && static_cast<int>(page.reports.size()) < ShownReports; --i) {
        std::string row = ReportRow(tables.BeaconLine(i).Text(), d);
        if (!row.empty()) page.reports.push_back(std::move(row));
    }
    return page;
}

void ShowTelemetry(core::Console& console, std::string& screen_name, Page const& page, Refresh refresh) {
    platform::Screen& screen = console.Screen();
    if (refresh == Refresh::No) {
        console.WakeScreen();
        screen.Clear();
    }
    screen_name = "TLM";
    console.ClearRow(2);
    console.Print(2, 3, page.title);
    console.BoxCells(2, 2, 2, std::min(80, 3 + static_cast<int>(page.title.size())), platform::LightCyan);
    console.Print(4, 1, core::Fit(page.names, 80));
    console.Print(5, 1, core::Fit(page.units, 80));
    console.BoxCells(4, 5, 1, 80, platform::Cyan);
    console.Print(6, 1, Rule);
    for (int i = 0; i < ShownReports; ++i) {
        // Rows beyond the last report are cleared too, since a refresh has not cleared the screen
        // and old reports could remain there.
        console.ClearRow(7 + i);
        if (i < static_cast<int>(page.reports.size())) console.Print(7 + i, 1, core::Fit(page.reports[static_cast<size_t>(i)], 80));
    }
}

}  // namespace station::telemetry
