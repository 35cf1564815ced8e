#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_record.h"
#include "formats/lines.h"

namespace formats {

// A map file: eight header lines, features (a separator, a colour-and-name line and
// point lines each), the terminator with its trailing text, then labels. Points are
// pixels right of and down from the map's origin at the map's scale in pixels per
// degree, written either as "X,Y" (ASCII) or as three characters (compressed).

// ---------------------------------------------------------------- capacities

constexpr int EditorPoints = 18000;
constexpr int EditorNames = 1900;
constexpr int EditorLabels = 398;
constexpr int SlotPoints = 3000;        // a station map slot; separators count as points
constexpr int SlotLabels = 199;
constexpr int SlotLabelWidth = 12;      // the station keeps this much of a label's name

// ---------------------------------------------------------------- points

// One entry of a point table. X = 0 marks a separator, whose Y is the colour of the
// feature that follows; the terminator is X = 0, Y = 0.
struct MapPoint {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(MapPoint, MapPoint) = default;
};

constexpr int CompressedMaxX = 2047;
constexpr int CompressedMaxY = 1023;
inline bool FitsCompressed(int x, int y) { return x >= 0 && x <= CompressedMaxX && y >= 0 && y <= CompressedMaxY; }
// The three characters of a compressed point; the point must fit.
std::array<char, 3> EncodePoint(int x, int y);
// Decodes a compressed point line from its first, second and last characters. A line
// shorter than two characters is not a point.
std::optional<MapPoint> DecodePoint(std::string_view line);

// The separator, terminator and trailer lines as the writer spells them.
constexpr std::string_view AsciiSeparator = "0,0";
constexpr std::string_view CompressedSeparator = " 0,0";
constexpr std::string_view TerminatorLine = " 0,-1";
constexpr std::string_view CompressedForm = "Compressed";
constexpr std::string_view LabelsBeginHere = "Labels begin here";

// ---------------------------------------------------------------- the editor's model

// Header lines 1 to 7: a number and the comment kept behind it.
struct HeaderLine {
    float value = 0;
    std::string comment;
    friend bool operator==(HeaderLine const&, HeaderLine const&) = default;
};
namespace header_line {
constexpr int OriginLat = 0;    // degrees, north positive
constexpr int OriginLon = 1;    // degrees, west positive
constexpr int Scale = 2;        // pixels per degree
constexpr int CentreLat = 3;
constexpr int CentreLon = 4;
constexpr int Range = 5;        // miles from the centre
constexpr int Reserved = 6;
}  // namespace header_line

struct EditorLabel {
    std::string name;
    float lat_deg = 0;
    float lon_deg = 0;
    float range_miles = 0;
    friend bool operator==(EditorLabel const&, EditorLabel const&) = default;
};

// The whole map as the editor holds it. Tables count from 1, as the map's entries do;
// entry 0 is unused. After reading, entry point_count is always the closing (0, 0)
// and the last name is the text behind the terminator.
struct EditorMap {
    std::array<HeaderLine, 7> header;
    std::string form_line;              // header line 8
    bool compressed = false;            // the form read; the save form starts as it

    int point_count = 0;
    std::array<MapPoint, EditorPoints + 1> points{};
    int name_count = 0;
    std::array<std::string, EditorNames + 1> names;
    int label_count = 0;
    std::array<EditorLabel, EditorLabels + 1> labels;

    // What a file held beyond the tables (the editor warns; nothing is stored).
    int points_left_out = 0;
    int names_left_out = 0;
    int labels_left_out = 0;
    // The file held its terminator; without it the editor closed the list itself.
    bool terminated = true;

    float Scale() const { return header[header_line::Scale].value; }
};
bool SameMap(EditorMap const& a, EditorMap const& b);

// ---------------------------------------------------------------- a station map slot

struct SlotLabel {
    common::FixedRecord<SlotLabelWidth> name;
    float lat_deg = 0;
    float lon_deg = 0;
    float range_miles = 0;   // shown while the detail range is at most this
};

// A map as a station slot holds it: header lines 1 to 3 and the tables, with every Y
// already multiplied by the screen's vertical factor. Tables count from 1.
struct SlotMap {
    float origin_lat_deg = 0;
    float origin_lon_deg = 0;
    float scale_ppd = 0;
    bool compressed = false;
    int point_count = 0;
    std::array<MapPoint, SlotPoints + 1> points{};
    int label_count = 0;
    std::array<SlotLabel, SlotLabels + 1> labels;
    int points_left_out = 0;
    int labels_left_out = 0;
};

// ---------------------------------------------------------------- header sense

// The scales a map's points can be placed and drawn at: positive and finite, not so
// coarse that no view (8192 miles at the most) ever draws its lines, and not so fine
// that its whole 16-bit point range falls within one screen pixel at the closest view
// (1/32 mile). Both programs leave a map's lines undrawn outside them.
constexpr float CoarsestScale_ppd = 320.0f / 8192.0f;
constexpr float FinestScale_ppd = 1e10f;
bool ScaleUsable(float scale_ppd);
// A latitude and a longitude (west positive) on the globe.
bool OnTheGlobe(float lat_deg, float lon_deg);

// What makes header lines 1 to 3 unusable for placing the map's points, upper case
// for the notices ("SCALE NOT USABLE", "ORIGIN OFF THE GLOBE"); empty when they are
// sound. The scale is named first: without it nothing can be placed at all.
std::string_view PlacementFault(float origin_lat_deg, float origin_lon_deg, float scale_ppd);
// Everything wrong with an editor map's header, lines 1 to 6, as a list for the load
// notice ("scale not usable, centre off the globe"); empty when it is sound.
std::string HeaderFaults(EditorMap const& map);

// ---------------------------------------------------------------- reading

// Fills the editor's model from a map file. A file without a terminator, or one cut
// short behind it, is closed with (0, 0) and "Labels begin here" so the model always
// ends the way the editing commands expect.
void ReadEditorMap(LineSource& in, EditorMap& map);
// Fills a station slot; vertical_factor is 1 on 350-line screens, 200/350 on 200-line
// ones. Points and labels beyond the slot's tables are counted, not stored.
void ReadSlotMap(LineSource& in, float vertical_factor, SlotMap& map);

// ---------------------------------------------------------------- writing

// Every entry fits the compressed form (0 <= X <= 2047, 0 <= Y <= 1023).
bool CanCompress(EditorMap const& map);
constexpr std::string_view CannotCompress = "POINTS OUT OF RANGE.  CANNOT COMPRESS";   // row 20, column 10

// The shortest lengths the label writer keeps of latitude and longitude texts.
int LabelPrecision(float scale_ppd);

// Writes the map in the compressed or the ASCII form. A map that no longer fits the
// compressed form is written in ASCII, so that a save never writes unreadable points;
// the result tells which form was written.
enum class Form { Ascii, Compressed };
Form WriteMap(EditorMap const& map, Form form, LineSink& out);

// The CAUTION screen after saving a map too big for a station slot: the texts and
// where they go. Empty when the map fits.
struct ScreenText {
    int row;
    int col;
    std::string text;
};
std::vector<ScreenText> CautionTexts(EditorMap const& map);
constexpr std::string_view CautionEnter = "HIT Enter to continue...";

// ---------------------------------------------------------------- editor file names

// An answer to the editor's open prompt as a file name: ".MAP" is added when no "."
// stands at or after its third character.
std::string EditorOpenName(std::string_view answer);
// An answer to the save prompt: empty keeps the current name, ".map" is added to a
// name without any ".".
std::string EditorSaveName(std::string_view answer, std::string_view current);
// The editor's display range for a header range: the largest power of two not above it.
float EditorDisplayRange(float header_range_miles);
// A form line that starts "Map generated " marks a machine-made map (redraw after
// edit goes off).
bool IsGeneratedMap(std::string_view form_line);

}  // namespace formats
