#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../platform/program_run.h"

// A quit signal in the middle of a run: the program restores the TNC the way Q on
// the quit screen does, and ends with code 0.

extern char** environ;

namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;
using test_support::WriteFile;

// Starts the program in dir with its output in out.txt; the process id.
pid_t start(std::vector<std::string> args, fs::path const& dir) {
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
bool appears(fs::path const& file, std::string const& text, std::chrono::seconds limit) {
    auto const until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ReadFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(QuitSignal, SigtermRestoresTheTncAndEndsWithCodeZero) {
    fs::path const dir = test_support::TestDir("signal_");
    fs::copy(DEMO_HOME, dir / "home", fs::copy_options::recursive);
    WriteFile(dir / "quiet.cap", "# nothing is heard\n");
    pid_t const pid = start({"--headless", "--realtime", "--home", "home", "--port", "COM1=replay:quiet.cap",
                             "--transcript", "tnc.txt", "--run-for", "120"},
                            dir);
    ASSERT_GT(pid, 0);
    bool const initialized = appears(dir / "tnc.txt", "\tconv^M", std::chrono::seconds(30));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(initialized) << ReadFile(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "out.txt");
    std::string const transcript = ReadFile(dir / "tnc.txt");
    size_t const restore = transcript.find("\tB E 120^M\n");
    ASSERT_NE(restore, std::string::npos) << transcript;
    EXPECT_NE(transcript.find("\tAUTOLF ON^M\n", restore), std::string::npos) << transcript;
    fs::remove_all(dir);
}

}  // namespace
