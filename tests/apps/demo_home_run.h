#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    std::filesystem::path m_dir;
};

}  // namespace test_support
