// The demo station home's map list and maps are made here, with the map writer, from
// hand-placed (approximate) coordinates of the Willamette Valley around Salem and
// Portland, Oregon. The test checks that the committed files are what the writer
// makes of them; UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/map_file.h"
#include "formats/map_list.h"

namespace {

struct LatLon {
    double lat, lon;   // degrees, west positive
};
struct Feature {
    int colour;
    char const* name;
    std::vector<LatLon> points;
};
struct Label {
    char const* name;
    double lat, lon;
    int range;
};
struct DemoMap {
    char const* file;
    double origin_lat, origin_lon, scale, centre_lat, centre_lon, range;
    bool compressed;
    char const* form_line;   // for the ASCII form
    std::vector<Feature> features;
    std::vector<Label> labels;
};

// Colours as the map drawing reads them: 3 stream, 4 and 12 roads, 7 streets, 8 railway,
// 10 interstate, 11 water.
DemoMap const Valley{
    "VALLEY.MAP", 45.9, 123.6, 600, 45.2, 122.85, 64, true, "",
    {
        {11, "Columbia River", {{45.88, 122.80}, {45.78, 122.77}, {45.65, 122.76}, {45.61, 122.67}, {45.60, 122.55},
                                {45.57, 122.40}, {45.55, 122.20}}},
        {11, "Willamette River", {{45.65, 122.76}, {45.57, 122.72}, {45.52, 122.67}, {45.45, 122.64}, {45.37, 122.62},
                                  {45.33, 122.66}, {45.30, 122.76}, {45.28, 122.88}, {45.25, 122.97}, {45.18, 123.05},
                                  {45.10, 123.06}, {45.00, 123.03}, {44.94, 123.05}, {44.85, 123.19}, {44.72, 123.14},
                                  {44.64, 123.11}, {44.56, 123.25}, {44.50, 123.28}}},
        {3, "Clackamas River", {{45.37, 122.61}, {45.33, 122.50}, {45.30, 122.35}, {45.25, 122.20}}},
        {3, "Tualatin River", {{45.35, 122.66}, {45.38, 122.76}, {45.40, 122.90}, {45.45, 123.00}, {45.50, 123.10}}},
        {3, "Yamhill River", {{45.23, 122.98}, {45.22, 123.10}, {45.20, 123.20}, {45.15, 123.35}}},
        {3, "Santiam River", {{44.70, 123.12}, {44.72, 122.95}, {44.75, 122.80}, {44.78, 122.60}}},
        {10, "I-5", {{45.65, 122.66}, {45.60, 122.68}, {45.53, 122.67}, {45.50, 122.68}, {45.45, 122.72},
                     {45.40, 122.75}, {45.33, 122.77}, {45.30, 122.77}, {45.22, 122.80}, {45.14, 122.84},
                     {45.05, 122.92}, {44.99, 123.00}, {44.93, 122.99}, {44.85, 123.03}, {44.75, 123.05},
                     {44.63, 123.06}, {44.50, 123.10}}},
        {10, "I-205", {{45.65, 122.57}, {45.56, 122.57}, {45.45, 122.56}, {45.40, 122.58}, {45.36, 122.60},
                       {45.36, 122.66}, {45.34, 122.72}, {45.33, 122.77}}},
        {10, "I-84", {{45.53, 122.67}, {45.53, 122.60}, {45.54, 122.50}, {45.54, 122.40}, {45.56, 122.25},
                      {45.58, 122.15}}},
        {12, "US 26 west", {{45.52, 122.68}, {45.51, 122.75}, {45.51, 122.80}, {45.53, 122.90}, {45.55, 123.00},
                            {45.60, 123.20}, {45.65, 123.40}}},
        {12, "US 26 east", {{45.50, 122.56}, {45.48, 122.42}, {45.40, 122.30}, {45.35, 122.15}}},
        {12, "OR 99W", {{45.44, 122.74}, {45.36, 122.85}, {45.30, 122.97}, {45.23, 123.10}, {45.21, 123.19},
                        {45.10, 123.21}, {44.95, 123.22}, {44.85, 123.23}, {44.56, 123.26}}},
        {4, "OR 22 west", {{44.94, 123.04}, {44.93, 123.20}, {44.92, 123.32}, {44.95, 123.50}}},
        {4, "OR 22 east", {{44.93, 122.99}, {44.85, 122.85}, {44.80, 122.79}, {44.75, 122.55}, {44.72, 122.30}}},
        {4, "OR 18", {{45.21, 123.19}, {45.10, 123.40}, {45.05, 123.55}}},
        {7, "OR 217", {{45.49, 122.80}, {45.45, 122.77}, {45.42, 122.75}}},
        {8, "Railway", {{45.52, 122.67}, {45.36, 122.60}, {45.15, 122.85}, {44.94, 123.02}, {44.64, 123.10}}},
    },
    {
        {"Portland", 45.523, 122.676, 128},    {"Salem", 44.943, 123.035, 128},
        {"Vancouver WA", 45.639, 122.661, 128}, {"Gresham", 45.498, 122.431, 64},
        {"Beaverton", 45.487, 122.804, 64},    {"Hillsboro", 45.523, 122.990, 64},
        {"Oregon City", 45.357, 122.607, 64},  {"McMinnville", 45.210, 123.199, 64},
        {"Woodburn", 45.144, 122.855, 64},     {"Albany", 44.636, 123.106, 64},
        {"Corvallis", 44.565, 123.262, 64},    {"Tigard", 45.431, 122.771, 32},
        {"Wilsonville", 45.300, 122.773, 32},  {"Newberg", 45.300, 122.973, 32},
        {"Keizer", 44.990, 123.026, 32},       {"Lake Oswego", 45.421, 122.671, 32},
        {"Troutdale", 45.539, 122.387, 32},    {"Forest Grove", 45.520, 123.110, 32},
        {"Canby", 45.263, 122.692, 16},        {"Silverton", 45.005, 122.783, 16},
        {"Dallas", 44.919, 123.317, 16},       {"Monmouth", 44.849, 123.234, 16},
        {"Stayton", 44.800, 122.794, 16},      {"Molalla", 45.147, 122.577, 16},
        {"Sandy", 45.397, 122.261, 16},
    },
};

DemoMap const Salem{
    "SALEM.MAP", 45.1, 123.25, 2400, 44.95, 123.02, 16, false, "Hand-made demo map of Salem, Oregon (approximate)",
    {
        {11, "Willamette River", {{45.10, 123.06}, {45.05, 123.05}, {45.00, 123.03}, {44.97, 123.04}, {44.94, 123.05},
                                  {44.92, 123.08}, {44.88, 123.14}, {44.85, 123.19}, {44.82, 123.20}}},
        {3, "Mill Creek", {{44.94, 123.04}, {44.93, 122.99}, {44.91, 122.95}, {44.90, 122.90}}},
        {10, "I-5", {{45.10, 122.88}, {45.05, 122.92}, {45.00, 122.98}, {44.97, 123.00}, {44.93, 122.99},
                     {44.88, 123.01}, {44.85, 123.03}, {44.80, 123.04}}},
        {12, "OR 99E", {{45.10, 122.87}, {45.03, 122.95}, {44.98, 123.01}, {44.94, 123.03}, {44.90, 123.04},
                        {44.83, 123.05}}},
        {4, "OR 22 west", {{44.94, 123.04}, {44.935, 123.10}, {44.93, 123.20}, {44.925, 123.24}}},
        {4, "OR 22 east", {{44.93, 122.99}, {44.89, 122.90}, {44.85, 122.85}, {44.81, 122.80}}},
        {7, "Commercial St", {{44.96, 123.04}, {44.92, 123.045}, {44.88, 123.05}}},
        {7, "Lancaster Dr", {{44.97, 122.98}, {44.93, 122.98}, {44.90, 122.98}}},
        {7, "Center St", {{44.945, 123.04}, {44.945, 123.00}, {44.945, 122.96}}},
        {7, "Market St", {{44.955, 123.03}, {44.955, 122.99}, {44.955, 122.95}}},
        {8, "Railway", {{45.10, 122.88}, {45.00, 122.99}, {44.94, 123.02}, {44.85, 123.03}}},
    },
    {
        {"Salem", 44.943, 123.035, 16},         {"Keizer", 44.990, 123.026, 8},
        {"West Salem", 44.950, 123.070, 4},     {"Capitol", 44.938, 123.030, 2},
        {"Airport", 44.909, 123.003, 4},        {"Four Corners", 44.928, 122.968, 4},
        {"Turner", 44.843, 122.953, 8},         {"Brooks", 45.050, 122.959, 8},
        {"Independence", 44.851, 123.187, 8},   {"Aumsville", 44.841, 122.871, 8},
    },
};

// Lines of the demo map list.
std::vector<std::string> const ListLines = {
    " 45.2 ,Default LATitude  VORN DEFAULT demo list",
    " 122.85 ,Default LONgitude (west positive)",
    " 64 ,Default RANGE in miles",
    " 0 ,Reserved",
    "Demo map list for the Willamette Valley, Oregon: hand-made, approximate maps.",
    "Entries from the largest map to the smallest: name,lat,lon,range,comment",
    std::string(formats::BeginLine),
    "VALLEY.MAP,45.2,122.85,64,Willamette Valley: Portland to Corvallis",
    "SALEM.MAP,44.95,123.02,16,Salem and Keizer",
};

std::unique_ptr<formats::EditorMap> Model(DemoMap const& demo) {
    auto map = std::make_unique<formats::EditorMap>();
    float const values[7] = {static_cast<float>(demo.origin_lat), static_cast<float>(demo.origin_lon),
                             static_cast<float>(demo.scale),      static_cast<float>(demo.centre_lat),
                             static_cast<float>(demo.centre_lon), static_cast<float>(demo.range), 1};
    char const* const comments[7] = {"", "", "Pixels per degree", "LAT of CENTER", "LON of CENTER",
                                     "Map range from center", "Reserved"};
    for (int i = 0; i < 7; ++i) map->header[i] = {values[i], comments[i]};
    map->compressed = demo.compressed;
    map->form_line = demo.compressed ? std::string(formats::CompressedForm) : demo.form_line;
    for (Feature const& f : demo.features) {
        map->points[++map->point_count] = {0, static_cast<int16_t>(f.colour)};
        map->names[++map->name_count] = f.name;
        for (LatLon p : f.points) {
            auto const x = static_cast<int16_t>(std::lround((demo.origin_lon - p.lon) * demo.scale));
            auto const y = static_cast<int16_t>(std::lround((demo.origin_lat - p.lat) * demo.scale));
            map->points[++map->point_count] = {x, y};
        }
    }
    map->points[++map->point_count] = {0, 0};
    map->names[++map->name_count] = std::string(formats::LabelsBeginHere);
    for (Label const& l : demo.labels)
        map->labels[++map->label_count] = {l.name, static_cast<float>(l.lat), static_cast<float>(l.lon),
                                           static_cast<float>(l.range)};
    return map;
}

std::string Text(std::vector<std::string> const& lines) {
    formats::TextSink out;
    for (auto const& line : lines) out.Line(line);
    return out.Text();
}

std::string FileText(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Compares a demo file with what it should hold, or writes it when asked to.
void Golden(std::string const& relative, std::string const& text) {
    std::string const path = std::string(SOURCE_ROOT) + "/demo/" + relative;
    if (std::getenv("UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(FileText(path), text) << path << " differs from what the generator makes; UPDATE_GOLDEN=1 rewrites it";
}

TEST(DemoMaps, FilesAreWhatTheWriterMakes) {
    for (DemoMap const* demo : {&Valley, &Salem}) {
        auto const model = Model(*demo);
        formats::TextSink out;
        ASSERT_EQ(formats::WriteMap(*model, demo->compressed ? formats::Form::Compressed : formats::Form::Ascii, out),
                  demo->compressed ? formats::Form::Compressed : formats::Form::Ascii);
        Golden(std::string("MAPS/") + demo->file, out.Text());
    }
    Golden("MAPLIST.USA", Text(ListLines));
}

TEST(DemoMaps, EveryMapFitsAStationSlot) {
    for (DemoMap const* demo : {&Valley, &Salem}) {
        formats::FileLines in(std::string(SOURCE_ROOT) + "/demo/MAPS/" + demo->file);
        auto slot = std::make_unique<formats::SlotMap>();
        formats::ReadSlotMap(in, 1, *slot);
        EXPECT_EQ(slot->points_left_out, 0) << demo->file;
        EXPECT_EQ(slot->labels_left_out, 0) << demo->file;
        EXPECT_EQ(slot->label_count, static_cast<int>(demo->labels.size())) << demo->file;
        EXPECT_EQ(slot->compressed, demo->compressed) << demo->file;
        for (int i = 1; i <= slot->point_count; ++i) {
            formats::MapPoint const p = slot->points[i];
            EXPECT_TRUE(p.x == 0 || formats::FitsCompressed(p.x, p.y)) << demo->file << " entry " << i;
        }
    }
    formats::FileLines in(std::string(SOURCE_ROOT) + "/demo/MAPLIST.USA");
    formats::MapListHeader const head = formats::ReadMapListHead(in);
    EXPECT_TRUE(head.has_begin);
    EXPECT_TRUE(head.is_default);
    EXPECT_EQ(formats::PowerOfTwoRange(head.range_miles), 64);
}

}  // namespace
