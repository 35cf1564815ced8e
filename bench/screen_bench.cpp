/*
 * Times whole page redraws on one Screen, built and given its fonts before the timed loop so that
 * neither cost is counted. The line ends come from a generator with a fixed seed, so each call of
 * the benchmark starts the same sequence, while successive iterations go on through it and draw
 * different lines.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/font.h"
#include "platform/screen.h"

namespace {

std::shared_ptr<platform::Font const> LoadIfPresent(char const* name) {
    std::string path = std::string(platform::DefaultFontDir) + "/" + name;
    if (!std::filesystem::exists(path)) return nullptr;
    return platform::Font::Load(path);
}

// One busy map redraw: clear the page, 3000 map lines of every length and slope, and
// 80 text rows of list text on top.
void BM_ClearLinesText(benchmark::State& state) {
    platform::Screen screen;
    screen.SetFonts(LoadIfPresent(platform::Font14Name), LoadIfPresent(platform::Font8Name));
    std::string const row_text(80, 'W');
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        // Unsigned wraparound is the modulus. Bit 0 merely alternates, so the low 8 bits are
        // dropped before the remainder is taken.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (auto _ : state) {
        screen.Clear(platform::Blue);
        for (int i = 0; i < 3000; ++i)
            screen.Line({next(800) - 80, next(450) - 50}, {next(800) - 80, next(450) - 50}, uint8_t(i & 15),
                        i % 3 ? 0xFFFF : 0xF0F0);
        // The row number wraps to stay within 1 to TextRows(): with 25 rows, row 25 prints on 1
        // again.
        for (int row = 0; row < 80; ++row)
            screen.Print(row % screen.TextRows() + 1, 1, row_text, platform::Yellow, platform::Black);
        benchmark::DoNotOptimize(screen.Pixels(0));
    }
}
BENCHMARK(BM_ClearLinesText)->Unit(benchmark::kMillisecond);

}  // namespace
