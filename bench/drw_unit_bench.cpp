/*
 * Times the drawing of eighty made-up stations through the station painter, and the clearing of
 * the screen alone as a baseline. Both benchmarks build the same screen, view and painter before
 * their timed loop, so the difference between them is the cost of the symbols, vectors and labels.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/font.h"
#include "platform/screen.h"
#include "station/map/projection.h"
#include "station/symbols/drw_unit.h"

namespace {

using station::StationRecord;

// A missing font file gives null, which the caller hands to SetFonts as it is.
std::shared_ptr<platform::Font const> LoadIfPresent(char const* name) {
    std::string path = std::string(platform::DefaultFontDir) + "/" + name;
    if (!std::filesystem::exists(path)) return nullptr;
    return platform::Font::Load(path);
}

// Eighty stations spread over a map at range 32 around 39 N, 76.5 W: a mix of
// mobiles with course and speed, fixed stations, weather stations and objects, all
// labelled.
std::array<StationRecord, 80> Stations() {
    // The 25 symbols are an odd number, so a symbol that falls on an even entry comes round on an
    // odd one: '>' is used at 0 and again at 25, with different fields.
    constexpr std::string_view Symbols = ">-_#kv'^YsbUR[&x;/@OX\\$Ll";
    std::array<StationRecord, 80> out;
    for (int i = 0; i < 80; ++i) {
        int const row = i / 10, col = i % 10;
        char position[40];
        std::snprintf(position, sizeof position, "39%02d.%02dN/07%02d.%02dW", 25 - row * 6, (i * 7) % 100,
                      6 + 40 - col * 8, (i * 13) % 100);
        char call[24];
        // The two remainders repeat together only after 80 entries, so all the calls differ. The
        // longest, such as N5CALL-15, has nine characters.
        std::snprintf(call, sizeof call, "N%dCALL-%d", i % 10, i % 16);
        StationRecord& r = out[size_t(i)];
        // Pads the call to ten characters so that the time text starts at the same column in each
        // record.
        r.Replace(std::string(call) + std::string(10 - std::string_view(call).size(), ' ') + "201200 @201150z");
        r.Put(station::station_field::Position, position);
        char const symbol = Symbols[size_t(i) % Symbols.size()];
        r.Put(station::station_field::SymbolCode, std::string_view(&symbol, 1));
        // Odd entries become movers: entry 1 gets 103/011 and entry 79 gets 337/089, so the text
        // stays seven characters wide.
        if (i % 2) r.Put(station::station_field::CourseSpeed, std::to_string(100 + i * 3) + "/0" + std::to_string(10 + i));
        else r.Put(station::station_field::Comment, "PHG5132/a fixed station");
    }
    return out;
}

struct MapScreen {
    MapScreen() {
        screen.SetFonts(LoadIfPresent(platform::Font14Name), LoadIfPresent(platform::Font8Name));
        view.centre_lat_deg = 39;
        view.centre_lon_deg = 76.5f;
        view.range_miles = 32;
        // The projection is worked out from the view, so the view's fields must be set first.
        projection.Update(view);
        painter.switches.stamp_time = "201200";
    }
    platform::Screen screen;
    station::Settings settings;
    station::map::View view;
    station::map::Projection projection;
    // Declared last because it is built from the screen, projection and settings, which must exist
    // before it.
    station::symbols::StationPainter painter{screen, projection, settings};
};

// Every entry with its symbol, vector and label, on a cleared screen each time as in
// a map redraw; BM_ClearOnly gives the clearing's share.
void BM_DrawAllStations(benchmark::State& state) {
    MapScreen m;
    auto const stations = Stations();
    for (auto _ : state) {
        // Without this, later rounds would draw over the stations of the round before.
        m.screen.Clear();
        for (int i = 0; i < 80; ++i)
            m.painter.DrwUnit(i, station::symbols::Erase::No, stations[size_t(i)], false, {}, 0,
                              station::symbols::Pass::Redraw);
        benchmark::DoNotOptimize(m.screen.Pixels(0));
    }
}
BENCHMARK(BM_DrawAllStations)->Unit(benchmark::kMicrosecond);

void BM_ClearOnly(benchmark::State& state) {
    MapScreen m;
    for (auto _ : state) {
        m.screen.Clear();
        benchmark::DoNotOptimize(m.screen.Pixels(0));
    }
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
