#pragma once

#include <string>
#include <string_view>

#include "editor/state.h"
#include "formats/map_file.h"

namespace editor {

// The editing operations on the map model. None of them draws or sounds; each says
// what happened so the command can show it. They keep the list's shape: entry 1 a
// separator, entry N the closing (0, 0), one name per feature and the trailing text
// last among the names.

// ---------------------------------------------------------------- features and names

// The feature an entry belongs to: the separators from entry 1 up to it.
int FeatureOf(Editor const& e, int index);
// The separator that opens the feature holding entry index (1 at the least).
int SeparatorBefore(Editor const& e, int index);
// Name of feature k, or "" when there is none.
std::string_view FeatureName(Editor const& e, int feature);
// Features in the list (separators before the closing entry).
int FeatureCount(Editor const& e);

// ---------------------------------------------------------------- moving the current point

enum class Step { Forward, Back };
// Keeps the current point on a point between 2 and N - 1, stepping over separators
// in the direction of travel; true when it had to be held at an end (tone 1).
bool SettleCurrent(Editor& e, Step direction);
// + and -.
bool StepPoint(Editor& e, Step direction);
// N: the first point of the next feature; true (tone 1) at the end of the list.
bool NextFeature(Editor& e);
// P: the last point of the previous feature.
bool PreviousFeature(Editor& e);
// R.
void ResetPosition(Editor& e);

// ---------------------------------------------------------------- points

enum class Added { Yes, XZero, Full, NoFeature };
// Alt-A: a point after the current point; it becomes the current point.
Added AddPoint(Editor& e, formats::MapPoint p);
// Alt-M: the current point moved; false for X = 0 or no point there.
bool MovePoint(Editor& e, formats::MapPoint p);
enum class Deleted { Point, Feature, Nothing };
// Alt-D: the current point removed; a point left alone in its feature takes the
// feature and its name with it.
Deleted DeletePoint(Editor& e);

// ---------------------------------------------------------------- features

constexpr std::string_view RefPointName = "Ref Point";
constexpr int RefPointColour = 14;

enum class Begun { Yes, XZero, Full };
// Alt-N and the preset lines: a feature appended at the end of the list with its
// first point; it becomes the current feature and point.
Begun NewFeature(Editor& e, std::string_view name, int colour, formats::MapPoint first);
// Alt-K: the current feature with its name; false when there is none.
bool KillFeature(Editor& e);
// Ctrl-C: the current feature's colour; false when there is no feature.
bool ChangeColour(Editor& e, int colour);
// C: features with no point or one point are removed with their names, colour 0
// becomes 15; returns the number removed.
int ClearDegenerate(Editor& e);

// ---------------------------------------------------------------- find

// F (from the start) and Ctrl-F (after the current point, then once more from the
// start): the first point near (cx, cy) at the smallest tolerance becomes current.
// `tried`, when given, counts the tolerances tried (one progress dot each).
bool FindPoint(Editor& e, int cx, int cy, bool again, int* tried = nullptr);

// ---------------------------------------------------------------- labels

constexpr float DefaultLabelRange = 2048;
// Alt-L; false when the table is full. A display range of 0 means 2048.
bool AddLabel(Editor& e, std::string_view name, float lat_deg, float lon_deg, float range_miles);
// K: the first label within radius degrees of (lat, lon) in both directions.
bool KillLabel(Editor& e, float lat_deg, float lon_deg, float radius_deg);

// ---------------------------------------------------------------- the model after a load

// The model's editing position and view after a map was read or made: current point
// 2, feature 1, cursor and view at the map centre, display range from the header,
// nothing modified.
void AfterLoad(Editor& e);
// An empty map: the closing entry alone, no labels, the sentinel as the only name.
void EmptyMap(formats::EditorMap& map);
// A new empty map of scale ppd with its origin at the upper-left corner: the centre
// 500/ppd degrees south and 756/ppd east of it, the range 30000/ppd miles, the
// header's comments and form line as a new map gets them; cursor and view at the
// centre. The origin comments differ between a map from nothing and a USGS load.
void StartNewMap(Editor& e, double origin_lat, double origin_lon, float ppd, std::string_view origin_lat_comment,
                 std::string_view origin_lon_comment, std::string_view form_line);

}  // namespace editor
