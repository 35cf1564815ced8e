// The whole program against reading the file: `vorn --headless --decode` of a capture
// of a million lines (the demo capture's lines over and over) with --dump-tables, and
// `grep -c ':'` of the same file with its output in a file. Each iteration runs both,
// on a fresh copy of the demo home; the time is the program's, and grep_ratio says how
// many times grep's it took (the goal: at most 5).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr long CaptureLines = 1'000'000;

// The capture, written once for the run and removed at its end.
struct WorkDir {
    fs::path dir = fs::temp_directory_path() / ("vorn_whole_decode_" + std::to_string(getpid()));
    WorkDir() {
        fs::create_directories(dir);
        std::ifstream demo(fs::path(SOURCE_ROOT) / "demo" / "CAPTURE" / "demo.cap");
        std::vector<std::string> lines;
        for (std::string line; std::getline(demo, line);)
            if (!line.empty() && line[0] != '#') lines.push_back(line);
        if (lines.empty()) throw std::runtime_error("the demo capture has no lines");
        std::ofstream capture(dir / "big.cap", std::ios::binary);
        for (long n = 0; n < CaptureLines; ++n) capture << lines[size_t(n) % lines.size()] << '\n';
    }
    ~WorkDir() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

fs::path work_dir() {
    static WorkDir const work;
    return work.dir;
}

// Runs the program with its output in `out`; the seconds it took.
double run(std::vector<std::string> args, fs::path const& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto const start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    bool const ok = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                    waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) throw std::runtime_error(args[0] + " failed");
    return seconds;
}

void WholeDecodeAgainstGrep(benchmark::State& state) {
    fs::path const dir = work_dir();
    fs::path const capture = dir / "big.cap", home = dir / "home";
    double decode_s = 0, grep_s = 0;
    for (auto _ : state) {
        fs::remove_all(home);
        fs::copy(fs::path(SOURCE_ROOT) / "demo", home, fs::copy_options::recursive);
        grep_s += run({"grep", "-c", ":", capture}, dir / "grep.out");
        double const s = run({VORN_BINARY, "--headless", "--home", home, "--clock", "2024-05-18 08:00:00", "--decode",
                              capture, "--dump-tables", dir / "dump.txt"},
                             dir / "vorn.out");
        decode_s += s;
        state.SetIterationTime(s);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * CaptureLines);
    state.counters["grep_ratio"] = grep_s > 0 ? decode_s / grep_s : 0;
}
BENCHMARK(WholeDecodeAgainstGrep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
