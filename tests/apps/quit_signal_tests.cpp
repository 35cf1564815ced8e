/*
 * Runs the program as a child on a copy of the demo home, signals it once its transcript shows
 * initialization done, reaps it, then searches that transcript for the restore commands.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>

#include "../platform/program_run.h"
#include "spawned_run.h"

// A quit signal in the middle of a run: the program restores the TNC the way Q on
// the quit screen does, and ends with code 0.

namespace {

namespace fs = std::filesystem;

using test_support::Appears;
using test_support::ReadFile;
using test_support::StartVorn;
using test_support::WriteFile;

TEST(QuitSignal, SigtermRestoresTheTncAndEndsWithCodeZero) {
    fs::path const dir = test_support::TestDir("signal_");
    fs::copy(DEMO_HOME, dir / "home", fs::copy_options::recursive);
    WriteFile(dir / "quiet.cap", "# nothing is heard\n");
    // The 120-second run outlasts the 30-second wait below, so the signal lands mid-run.
    pid_t const pid = StartVorn({"--headless", "--realtime", "--home", "home", "--port", "COM1=replay:quiet.cap",
                             "--transcript", "tnc.txt", "--run-for", "120"},
                            dir);
    ASSERT_GT(pid, 0);
    // Checked only after waitpid: a failed ASSERT here would return and leave the child running.
    bool const initialized = Appears(dir / "tnc.txt", "\tconv^M", std::chrono::seconds(30));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(initialized) << ReadFile(dir / "out.txt");
    // Death by the signal itself would make WIFEXITED false.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "out.txt");
    std::string const transcript = ReadFile(dir / "tnc.txt");
    size_t const restore = transcript.find("\tB E 120^M\n");
    ASSERT_NE(restore, std::string::npos) << transcript;
    // Searching from restore accepts only an AUTOLF ON that follows B E 120.
    EXPECT_NE(transcript.find("\tAUTOLF ON^M\n", restore), std::string::npos) << transcript;
    fs::remove_all(dir);
}

}  // namespace
