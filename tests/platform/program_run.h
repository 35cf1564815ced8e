#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_dir.h"

// Whole runs of the built programs: each starts through the shell in a directory of
// the test's own, with no input, and leaves its output and exit code behind.

namespace test_support {

struct Outcome {
    int exit_code;        // -1 when no shell started or the program died of a signal
    std::string output;   // stdout and stderr together
};

// One shell word: single quotes, with a quote inside closed, escaped and reopened.
inline std::string Quote(std::string const& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline Outcome RunProgram(std::string const& binary, std::vector<std::string> const& args,
                          std::filesystem::path const& cwd) {
    std::string command = "cd " + Quote(cwd.string()) + " && " + Quote(binary);
    for (std::string const& a : args) command.append(" ").append(Quote(a));
    command += " 2>&1 </dev/null";
    Outcome result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int const status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The whole file, or nothing when it is missing.
inline std::string ReadFile(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(std::filesystem::path const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// An empty directory for the running test, named by prefix and test, inside the
// process's scratch directory.
inline std::filesystem::path TestDir(std::string const& prefix) {
    std::filesystem::path const dir =
        ScratchDir() / (prefix + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace test_support
