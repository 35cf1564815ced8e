/*
 * Times the redraw of a whole map screen from a synthetic map that fills its slot, together with a
 * list of 170 other maps. The map, the list, the view and the drawing object are made once before
 * the timed loop, so only Redraw is measured. The generator has a fixed seed, so each run draws
 * the same picture and the lit pixel count can be compared between runs.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/map_file.h"
#include "formats/map_list.h"
#include "platform/font.h"
#include "platform/screen.h"
#include "station/map/draw.h"

namespace {

using namespace station::map;

std::shared_ptr<platform::Font const> LoadIfPresent(char const* name) {
    std::string path = std::string(platform::DefaultFontDir) + "/" + name;
    if (!std::filesystem::exists(path)) return nullptr;
    return platform::Font::Load(path);
}

// A full station slot: 3000 entries in features of 20 points that run like roads and
// streams over a 1512 x 1024 map of 240 pixels per degree, every colour, and 199
// labels all at or above the detail range. The view shows the whole map.
std::unique_ptr<formats::SlotMap> BusyMap() {
    auto map = std::make_unique<formats::SlotMap>();
    map->origin_lat_deg = 41.6f;
    map->origin_lon_deg = 79.6f;
    map->scale_ppd = 240;
    uint32_t seed = 2024;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    int i = 0, x = 0, y = 0, dx = 0, dy = 0;
    // Entries are stored from index 1, and the loop stops one short of the slot's size to leave
    // room for the closing entry.
    while (i < formats::SlotPoints - 1) {
        // Heads fall on entries 1, 22, 43 and so on, each followed by 20 points. A head has x 0
        // and its colour, 1 to 15, in y.
        if (i % 21 == 0) {
            map->points[++i] = {0, int16_t(1 + next(15))};
            x = 1 + next(1500);
            y = next(1020);
            dx = next(31) - 15;
            dy = next(31) - 15;
            continue;
        }
        // x is kept at 1 or more because an x of 0 would turn the point into a head.
        x = std::clamp(x + dx + next(21) - 10, 1, 1511);
        y = std::clamp(y + dy + next(21) - 10, 0, 1023);
        map->points[++i] = {int16_t(x), int16_t(y)};
    }
    map->points[++i] = {0, 0};
    map->point_count = i;
    for (int k = 1; k <= formats::SlotLabels; ++k) {
        formats::SlotLabel& label = map->labels[k];
        label.name.Replace("Town" + std::to_string(k));
        // Labels stay within the map: 1023 / 240 puts the southernmost near 37.34 degrees.
        label.lat_deg = 41.6f - float(next(1024)) / 240;
        label.lon_deg = 79.6f - float(next(1512)) / 240;
        label.range_miles = 128;
    }
    map->label_count = formats::SlotLabels;
    return map;
}

void BM_FullRedraw(benchmark::State& state) {
    platform::Screen screen;
    screen.SetFonts(LoadIfPresent(platform::Font14Name), LoadIfPresent(platform::Font8Name));
    station::Settings settings;
    station::RunState run;
    View view;
    // The middle of the map: 41.6 - 512 / 240 is about 39.47, and 79.6 - 756 / 240 is 76.45.
    view.centre_lat_deg = 39.47f;
    view.centre_lon_deg = 76.45f;
    view.range_miles = 128;
    Projection projection;
    DrawState draw;
    draw.detail_range_miles = 128;
    MapDrawing drawing(screen, settings, run, view, projection, draw);
    auto map = BusyMap();
    std::vector<formats::MapListEntry> entries(170);
    for (size_t e = 0; e < entries.size(); ++e) {
        entries[e].name.Replace("MAP" + std::to_string(e) + ".MAP");
        // The steps of 13 and 17 repeat together only after 221 entries, so the 170 centres all
        // differ. Ranges run from 8 to 256 miles.
        entries[e].lat_deg = 38 + float(e % 13) * 0.25f;
        entries[e].lon_deg = 75 + float(e % 17) * 0.25f;
        entries[e].range_miles = float(8 << (e % 6));
    }
    MapSource source;
    // Only a pointer is lent here; map keeps the ownership and must live through the loop.
    source.map = map.get();
    source.name = "BUSY.MAP";
    source.entries = entries;
    source.list_name = "MAPLIST.USA";
    for (auto _ : state) {
        drawing.Redraw(source);
        benchmark::DoNotOptimize(screen.Pixels(1));
    }
    // Counted after the loop, outside the timing, on the page that was just drawn.
    int lit = 0;
    for (int p = 0; p < platform::Screen::Width * screen.Height(); ++p) lit += screen.Pixels(1)[p] != 0;
    state.counters["lit_pixels"] = lit;

}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
