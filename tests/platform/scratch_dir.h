#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

// A directory of this test process's own, gone when it ends: test runs side by side
// never share files.
inline std::filesystem::path ScratchDir() {
    static struct Scratch {
        std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("vorn_tests_" + std::to_string(getpid()));
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } const scratch;
    std::filesystem::create_directories(scratch.dir);
    return scratch.dir;
}

}  // namespace test_support
