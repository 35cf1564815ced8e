#pragma once

#include <string_view>

#include "common/fixed_record.h"
#include "station/settings/settings.h"

namespace station {

using common::Field;

// Station record: one per station or object with a position.
namespace station_field {
constexpr Field Call{1, 10};               // call sign or object name
constexpr Field Stamp{11, 6};              // receipt stamp digits DDHHMM of the last update
constexpr Field ReceiptStamp{11, 7};       // the digits and their blank
constexpr Field Type{18, 1};               // ! @ / * - + _ [
constexpr Field ReportTime{19, 6};         // the report's own time, "******" when none
constexpr Field TimeKind{25, 1};           // z / h
constexpr Field ReportStamp{18, 8};        // type, report time and kind
constexpr Field Latitude{26, 8};           // DDMM.hhN
constexpr Field LatitudeNumber{26, 7};
constexpr Field SymbolTable{34, 1};
constexpr Field Longitude{35, 9};          // DDDMM.hhW
constexpr Field LongitudeNumber{35, 8};
constexpr Field Position{26, 18};          // latitude, symbol table, longitude
constexpr Field TypeToPosition{18, 26};    // where "%" and "&" make a record unstorable
constexpr Field SymbolCode{44, 1};
constexpr Field CourseSpeed{45, 7};        // ccc/sss
constexpr Field Comment{45, 36};
constexpr Field Weather{44, 37};           // weather text replaces symbol and course
constexpr Field MovementTail{52, 29};      // compared by the movement test
constexpr Field Originator{76, 5};         // "<" + last 3 of the sender's call + ">"
}  // namespace station_field

// Latest record: the latest information field of every heard station.
namespace latest_field {
constexpr Field Call{1, 10};
constexpr Field Stamp{11, 6};
constexpr Field ReceiptStamp{11, 7};
constexpr Field Info{18, 103};
constexpr Field TelemetryMark{18, 2};      // "T#"
}  // namespace latest_field

// Digipeater entry, parallel to the latest list.
namespace digi_field {
constexpr Field Direct{1, 1};              // "*" once heard without a digipeater
constexpr Field Header{2, 79};             // source call up to and including the colon
}  // namespace digi_field

using DigiEntry = common::FixedRecord<80>;

// The text of a new latest record.
constexpr std::string_view NewText = "NEW";
constexpr std::string_view DxUserText = "DXcluster user";
// Columns 18 on of a new station record.
constexpr std::string_view NewStationTail = "@******/0000.00N/00000.00W/000/000";

}  // namespace station
