/*
 * Builds the plain-text lines in which beacon and position go out in AMTOR mode, and writes them
 * to the TNC. The two builders cut fixed columns out of a record and return the writes as a list;
 * SendAmtor passes that list on in order.
 */
#include "station/special/amtor.h"

#include "common/fixed_record.h"
#include "station/tnc/tnc.h"

namespace station::special {

namespace {

using common::Field;

constexpr char Cr = 13;
constexpr char CtrlC = 3;
constexpr std::string_view Heading = "VORN DE ";

namespace own {
// Each field is its first column, counted from 1, and its width.
constexpr Field Call{1, 9};
constexpr Field StampDigits{19, 6};
constexpr Field LatitudeNumber{26, 7};
constexpr Field LatitudeHemisphere{33, 1};
constexpr Field LongitudeNumber{35, 8};
constexpr Field LongitudeHemisphere{43, 1};
constexpr int SymbolOn = 44;
}  // namespace own

namespace beacon {
constexpr Field Call{1, 9};
constexpr Field StampDigits{19, 6};
constexpr int TextOn = 26;
}  // namespace beacon

template <int Width>
std::string_view from_column(common::FixedRecord<Width> const& record, int col) {
    // Columns count from 1 and text positions from 0, hence the minus 1.
    return common::TrimRight(record.Text().substr(static_cast<size_t>(col - 1)));
}

}  // namespace

std::string AmtorCall(std::string_view call_columns) {
    std::string padded(call_columns.substr(0, 9));
    padded.resize(9, ' ');
    // The padding makes position 7 exist even for a short call, so the result is 7 characters
    // long, with blanks where the call has none.
    return padded.substr(0, 6) + padded[7];
}

// Beacon, e.g. for NOCALL-9 at 14 15:20:
//   CR | VORN DE NOCALL9 | /141520 Listening on 146.84 CR | ^C T | ^C E
std::vector<std::string> AmtorBeacon(LatestRecord const& b) {
    std::string const text(from_column(b, beacon::TextOn));
    return {
        std::string(1, Cr),
        std::string(Heading) + AmtorCall(b.Get(beacon::Call)),
        std::string("/").append(b.Get(beacon::StampDigits)).append(" ").append(text) + Cr,
        std::string{CtrlC, 'T'},
        std::string{CtrlC, 'E'},
    };
}

// Position, from the own record
//   NOCALL-9  141520 @141520z3859.50N/07629.75W>mobile
// gives CR | VORN DE NOCALL9/ | 141520/3859.50 | '07629.75 | (>mobile | ^C T ^C E
std::vector<std::string> AmtorPosition(StationRecord const& r) {
    // Any letter but N counts as south and, below, any but W as east, so a blank hemisphere is not
    // noticed.
    char const north = r.Get(own::LatitudeHemisphere) == "N" ? '\'' : ',';
    char const west = r.Get(own::LongitudeHemisphere) == "W" ? '(' : ')';
    // Unlike the beacon, the position sends both closing commands in a single write.
    return {
        std::string(1, Cr),
        std::string(Heading) + AmtorCall(r.Get(own::Call)) + "/",
        std::string(r.Get(own::StampDigits)) + "/" + std::string(r.Get(own::LatitudeNumber)),
        north + std::string(r.Get(own::LongitudeNumber)),
        west + std::string(from_column(r, own::SymbolOn)),
        std::string{CtrlC, 'T', CtrlC, 'E'},
    };
}

// The order matters: the text must be with the TNC before the closing commands follow it.
void SendAmtor(tnc::TncChannel& tnc, std::vector<std::string> const& sequence) {
    for (std::string const& piece : sequence) tnc.SendRaw(piece);
}

}  // namespace station::special
