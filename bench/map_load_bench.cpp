// Loading maps: a full station slot from a compressed file, and the editor's largest
// map from an ASCII file, both through the file reader as the programs load them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "formats/lines.h"
#include "formats/map_file.h"

namespace {

namespace fs = std::filesystem;

// A map of `entries` table entries: features of 30 points wandering over the compressed
// range, with names, and `labels` labels.
std::unique_ptr<formats::EditorMap> MakeMap(int entries, int labels) {
    // Fills the arrays from index 1, raising each count just before its entry is stored; the
    // header alone starts at 0.
    auto map = std::make_unique<formats::EditorMap>();
    char const* const comments[7] = {"", "", "Pixels per degree", "LAT of CENTER", "LON of CENTER",
                                     "Map range from center", "Reserved"};
    float const values[7] = {45.9f, 123.6f, 600, 45.2f, 122.85f, 64, 1};
    for (int i = 0; i < 7; ++i) map->header[i] = {values[i], comments[i]};
    map->form_line = "Benchmark map";
    // The seed is fixed and plain remainders are taken, since the standard sets mt19937's numbers
    // but not those of its distributions. Each run and library thus makes the same map.
    std::mt19937 random(42);
    int x = 1000, y = 500;
    // Stops one short so that the closing entry brings the count to exactly `entries`.
    while (map->point_count < entries - 1) {
        // Heads fall on entries 1, 32, 63 and so on, with 30 points after each.
        if (map->point_count % 31 == 0) {
            map->points[++map->point_count] = {0, static_cast<int16_t>(1 + random() % 15)};
            // The right side is worked out before the count is raised, so names[1] holds "Feature
            // 0".
            map->names[++map->name_count] = "Feature " + std::to_string(map->name_count);
            continue;
        }
        // The lower bound of 1 keeps points apart from heads and the closing entry, which have x
        // 0.
        x = std::clamp(x + static_cast<int>(random() % 21) - 10, 1, formats::CompressedMaxX);
        y = std::clamp(y + static_cast<int>(random() % 21) - 10, 0, formats::CompressedMaxY);
        map->points[++map->point_count] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    }
    map->points[++map->point_count] = {0, 0};
    // The closing entry gets a name as the heads do, so names and entries with x 0 stay paired one
    // to one.
    map->names[++map->name_count] = std::string(formats::LabelsBeginHere);
    for (int k = 1; k <= labels; ++k)
        map->labels[++map->label_count] = {"Town " + std::to_string(k), 45.0f + k * 0.001f, 122.5f + k * 0.001f, 16};
    return map;
}

// Writes a made map to a directory named after the process, so that runs side by side do not share
// files. The caller removes the directory.
fs::path WriteFile(std::string const& name, int entries, int labels, formats::Form form) {
    fs::path const dir = fs::temp_directory_path() / ("vorn_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path const path = dir / name;
    auto const map = MakeMap(entries, labels);
    formats::FileSink out(path);
    formats::WriteMap(*map, form, out);
    // Closed before the path is handed back, so that the reader finds the whole file.
    out.Close();
    return path;
}

// Opening the file is part of the timing. The slot is made once and read into again each round, so
// its allocation is not.
void BM_SlotFromCompressedFile3000(benchmark::State& state) {
    fs::path const path = WriteFile("SLOT.MAP", formats::SlotPoints, formats::SlotLabels, formats::Form::Compressed);
    auto slot = std::make_unique<formats::SlotMap>();
    for (auto _ : state) {
        // A new reader each round, since the last one has been read through.
        formats::FileLines in(path);
        formats::ReadSlotMap(in, 1, *slot);
        benchmark::DoNotOptimize(slot->point_count);
    }
    // The written map has exactly SlotPoints entries, the closing one included, so another count
    // or a left-out point means the timing was of the wrong work.
    if (slot->point_count != formats::SlotPoints || slot->points_left_out != 0) state.SkipWithError("wrong map");
    // Takes the directory too; the next file benchmark makes it again in WriteFile.
    fs::remove_all(path.parent_path());
}
BENCHMARK(BM_SlotFromCompressedFile3000)->Unit(benchmark::kMicrosecond);

// Works as the slot benchmark does, with the ASCII form and the editor's larger limits.
void BM_EditorFromAsciiFile18000(benchmark::State& state) {
    fs::path const path = WriteFile("EDIT.MAP", formats::EditorPoints, formats::EditorLabels, formats::Form::Ascii);
    auto map = std::make_unique<formats::EditorMap>();
    for (auto _ : state) {
        formats::FileLines in(path);
        formats::ReadEditorMap(in, *map);
        benchmark::DoNotOptimize(map->point_count);
    }
    if (map->point_count != formats::EditorPoints || map->points_left_out != 0) state.SkipWithError("wrong map");
    fs::remove_all(path.parent_path());
}
BENCHMARK(BM_EditorFromAsciiFile18000)->Unit(benchmark::kMicrosecond);

// The same two without the file: the reading alone.
void BM_SlotFromCompressedText3000(benchmark::State& state) {
    // The text is written once before the timing and must outlive the readers made over it.
    formats::TextSink text;
    formats::WriteMap(*MakeMap(formats::SlotPoints, formats::SlotLabels), formats::Form::Compressed, text);
    auto slot = std::make_unique<formats::SlotMap>();
    for (auto _ : state) {
        formats::TextLines in(text.Text());
        formats::ReadSlotMap(in, 1, *slot);
        benchmark::DoNotOptimize(slot->point_count);
    }
}
BENCHMARK(BM_SlotFromCompressedText3000)->Unit(benchmark::kMicrosecond);

// Set against the file version above, this shows what opening and reading the file adds.
void BM_EditorFromAsciiText18000(benchmark::State& state) {
    formats::TextSink text;
    formats::WriteMap(*MakeMap(formats::EditorPoints, formats::EditorLabels), formats::Form::Ascii, text);
    auto map = std::make_unique<formats::EditorMap>();
    for (auto _ : state) {
        formats::TextLines in(text.Text());
        formats::ReadEditorMap(in, *map);
        benchmark::DoNotOptimize(map->point_count);
    }
}
BENCHMARK(BM_EditorFromAsciiText18000)->Unit(benchmark::kMicrosecond);

}  // namespace
