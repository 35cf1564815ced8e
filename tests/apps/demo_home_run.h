#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/program_run.h"

namespace test_support {

// A fresh directory holding a copy of the demo home as "home", so that nothing a
// run writes lands in the source tree.
class DemoHomeRun : public testing::Test {
protected:
    void SetUp() override {
        m_dir = TestDir(Prefix());
        std::filesystem::copy(DEMO_HOME, m_dir / "home", std::filesystem::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    virtual std::string Prefix() const { return "run_"; }

    // The station program, headless, on a home in this directory ("home" or a copy of
    // it) with a key script, on the virtual clock from clock.
    Outcome VornKeys(std::string const& home, std::string const& clock, std::string const& keys,
                     std::string const& run_for, std::vector<std::string> const& extra = {}) {
        WriteFile(m_dir / "keys.txt", keys);
        std::vector<std::string> args{"--headless", "--home", home,    "--clock",   clock,
                                      "--keys",     "keys.txt", "--run-for", run_for};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgram(VORN_BINARY, args, m_dir);
    }
    // The lines of a file the run wrote.
    std::vector<std::string> Lines(std::string const& name) const {
        std::istringstream in(ReadFile(m_dir / name));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    std::filesystem::path m_dir;
};

}  // namespace test_support
