#pragma once

#include <fcntl.h>
#include <spawn.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../platform/program_run.h"

// Runs of the station program that a test watches while they go on (on the wall
// clock): started in the background, stopped by the test.

extern char** environ;

namespace test_support {

namespace fs = std::filesystem;

// Starts the program in dir with its output in out.txt; the process id.
inline pid_t StartVorn(std::vector<std::string> args, fs::path const& dir) {
    std::string program;
    program.append(VORN_BINARY);
    std::vector<char*> argv{program.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string const out = (dir / "out.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits (at most limit) until the file holds the text: the program runs on the wall
// clock, so the test watches for the moment it has got that far.
inline bool Appears(fs::path const& file, std::string const& text, std::chrono::seconds limit) {
    auto const until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ReadFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace test_support
