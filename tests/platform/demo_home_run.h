#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace test_support {

// A fresh directory holding a copy of the demo home as "home" (or HomeName()), so
// that nothing a run writes lands in the source tree.
class DemoHomeRun : public testing::Test {
protected:
    void SetUp() override {
        m_dir = TestDir(Prefix());
        std::filesystem::copy(DEMO_HOME, m_dir / HomeName(), std::filesystem::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    virtual std::string Prefix() const { return "run_"; }
    virtual std::string HomeName() const { return "home"; }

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
    // The demo configuration with whole lines replaced, by their 1-based number; each
    // keeps the file's CR LF.
    void ReplaceConfigLines(std::map<int, std::string> const& lines) {
        std::filesystem::path const cfig = m_dir / HomeName() / "CFIG73c.VRN";
        std::istringstream in(ReadFile(cfig));
        std::string text, line;
        for (int number = 1; std::getline(in, line); ++number) {
            auto const replaced = lines.find(number);
            if (replaced != lines.end()) line = replaced->second + "\r";
            text += line + "\n";
        }
        WriteFile(cfig, text);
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
