#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "editor/state.h"
#include "formats/map_file.h"

namespace editor {

// Line data of the USGS 1:2,000,000 CD-ROM: category files of 20-character records.
// A line header record (name 1-7, rank 8-9, the number of point records that follow
// 10-15, a suffix 16-20) is followed by its point records (latitude DDMMSS in 1-6,
// longitude DDDMMSS in 8-14). Lines are thinned by a slope test as they are read.

constexpr std::string_view UsgsCategories = "AB,CF,PB,RD,RR,ST,WB";

// The records of a file: its lines when it has line ends, else 20-byte pieces.
std::vector<std::string> UsgsRecords(std::string_view data);

// The rank filter of a category (two letters, upper case).
bool UsgsRankKept(std::string_view category, int rank);
// The colour of a line of a rank in a category.
int UsgsColour(std::string_view category, int rank);

struct UsgsLine {
    std::string name;       // trimmed name, "-", rank, "-", suffix
    int rank = 0;
    int points = 0;         // point records announced
};
UsgsLine ParseUsgsHeader(std::string_view record);
// Degrees of a point record, west positive.
struct UsgsPoint {
    double lat;
    double lon;
};
UsgsPoint ParseUsgsPoint(std::string_view record);

enum class UsgsMark { Start, Discarded, Kept, LineEnd };

struct UsgsRead {
    std::string category;    // two letters
    bool load = false;       // Alt-U: points are stored; U: only drawn
    float ppd = 0;
    // Alt-U: the kept window in map pixels of the new map.
    double x_min = 1, x_max = 1512, y_min = 1, y_max = 1000;
    // U: the view (degrees and miles) whose points count.
    float view_lat = 0, view_lon = 0, range = 1, aspect = 1;
};
struct UsgsCount {
    int points = 0;     // PTS: point records read
    int used = 0;       // USED: kept
    int lines = 0;      // LINE: line headers read
    int rank = 0;       // RNK: of the last line
    bool full = false;  // stopped: the feature table is nearly full
    bool stopped = false;   // stopped by a key
};
// Reads the records into the map (load) or only through the marks (overlay).
UsgsCount ReadUsgs(Editor& e, std::vector<std::string> const& records, UsgsRead const& how,
                   std::function<bool()> const& stop,
                   std::function<void(UsgsMark, UsgsPoint, formats::MapPoint)> const& mark);

}  // namespace editor
