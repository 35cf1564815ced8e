// The demo station home's map list and maps, as shipped (made by tools/mapconv; see
// scripts/make-demo.sh): every map the list names loads into a station slot whole,
// and every file is exactly what the map writer makes of its own contents.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/lines.h"
#include "formats/map_file.h"
#include "formats/map_list.h"

namespace {

// SOURCE_ROOT comes from the build as a string. The trailing slash lets file names be appended
// directly.
std::string const Demo = std::string(SOURCE_ROOT) + "/demo/";

// Opened in binary so that CR LF arrives unchanged; the comparison with the writer's output is
// byte for byte. A file that cannot be opened gives an empty string, which then fails that
// comparison.
std::string FileText(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct DemoList {
    formats::MapListHeader head;
    std::vector<formats::MapListEntry> entries;
};

DemoList ReadList() {
    formats::FileLines in(Demo + "MAPLIST.USA");
    DemoList list;
    // The head has to be read first: the same reader then stands at the first entry, and the loop
    // below takes the rest. Empty lines are passed over.
    list.head = formats::ReadMapListHead(in);
    std::string line;
    while (in.Next(line))
        if (!line.empty()) list.entries.push_back(formats::ParseMapListEntry(line));
    return list;
}

std::string Name(formats::MapListEntry const& e) { return std::string(e.name.Trimmed()); }

TEST(DemoMaps, ListGoesFromTheLargestMapToTheSmallest) {
    DemoList const list = ReadList();
    EXPECT_TRUE(list.head.has_begin);
    EXPECT_TRUE(list.head.is_default);
    // Rounding to a power of two must give the range back unchanged, so the list has to start at a
    // range such as 64 and not 100.
    EXPECT_EQ(formats::PowerOfTwoRange(list.head.range_miles), list.head.range_miles);
    ASSERT_FALSE(list.entries.empty());
    std::set<float> ranges;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        EXPECT_FALSE(list.entries[i].Suppressed()) << Name(list.entries[i]);
        if (i > 0) {
            // Neighbours may have equal ranges; only a larger map after a smaller one fails.
            EXPECT_LE(list.entries[i].range_miles, list.entries[i - 1].range_miles) << Name(list.entries[i]);
        }
        ranges.insert(list.entries[i].range_miles);
    }
    EXPECT_GE(ranges.size(), 3u);   // at least three zoom levels
}

TEST(DemoMaps, EveryListedMapFitsAStationSlot) {
    for (formats::MapListEntry const& entry : ReadList().entries) {
        std::string const name = Name(entry);
        formats::FileLines in(Demo + "MAPS/" + name);
        auto slot = std::make_unique<formats::SlotMap>();
        // A vertical factor of 1 leaves Y as the file has it, which the checks against the
        // compressed limits below depend on.
        formats::ReadSlotMap(in, 1, *slot);
        // A header entry and the terminator make two, so more than two means there is at least one
        // point.
        EXPECT_GT(slot->point_count, 2) << name;
        EXPECT_LE(slot->point_count, formats::SlotPoints) << name;
        EXPECT_LE(slot->label_count, formats::SlotLabels) << name;
        EXPECT_EQ(slot->points_left_out, 0) << name;
        EXPECT_EQ(slot->labels_left_out, 0) << name;
        EXPECT_EQ(slot->points[slot->point_count], (formats::MapPoint{0, 0})) << name << " ends without its terminator";
        // Every point could be saved compressed, and every label lies on the map.
        for (int i = 1; i <= slot->point_count; ++i) {
            formats::MapPoint const p = slot->points[i];
            // Entries with X = 0 are feature headers or the terminator and carry a colour in Y, so
            // the limits for points do not apply to them.
            EXPECT_TRUE(p.x == 0 || formats::FitsCompressed(p.x, p.y)) << name << " entry " << i;
        }
        // Y grows southward from the origin and west longitudes are positive, so the far corner is
        // found by subtracting from both origin values.
        float const south = slot->origin_lat_deg - formats::CompressedMaxY / slot->scale_ppd;
        float const east = slot->origin_lon_deg - formats::CompressedMaxX / slot->scale_ppd;
        for (int k = 1; k <= slot->label_count; ++k) {
            formats::SlotLabel const& label = slot->labels[k];
            EXPECT_FALSE(label.name.IsBlank()) << name << " label " << k;
            EXPECT_TRUE(label.lat_deg <= slot->origin_lat_deg && label.lat_deg >= south &&
                        label.lon_deg <= slot->origin_lon_deg && label.lon_deg >= east)
                << name << " label " << label.name.Trimmed();
            EXPECT_GT(label.range_miles, 0) << name << " label " << label.name.Trimmed();
        }
        // The list's centre lies on the map it names.
        EXPECT_TRUE(entry.lat_deg < slot->origin_lat_deg && entry.lat_deg > south && entry.lon_deg < slot->origin_lon_deg &&
                    entry.lon_deg > east)
            << name;
    }
}

TEST(DemoMaps, FilesAreWhatTheWriterMakesOfThem) {
    for (formats::MapListEntry const& entry : ReadList().entries) {
        std::string const path = Demo + "MAPS/" + Name(entry);
        formats::FileLines in(path);
        auto map = std::make_unique<formats::EditorMap>();
        formats::ReadEditorMap(in, *map);
        // The file has to be in the ASCII form, since the model is written back in that form and
        // compared with it.
        EXPECT_FALSE(map->compressed) << path;
        formats::TextSink out;
        formats::WriteMap(*map, formats::Form::Ascii, out);
        EXPECT_EQ(out.Text(), FileText(path)) << path;
    }
}

}  // namespace
