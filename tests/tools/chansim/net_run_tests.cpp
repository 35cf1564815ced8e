// Two stations on one simulated channel: the built programs, run in real time.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/program_run.h"

namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;

// Starts a program in dir with its output in a file; returns its process id.
pid_t spawn(std::vector<std::string> const& args, fs::path const& dir, fs::path const& output) {
    pid_t const pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    int const out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int const in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> argv;
    for (auto const& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Waits for a process at most timeout_s; one that runs over is stopped. The exit code,
// or -1 when it had to be stopped or died of a signal.
int finish(pid_t pid, double timeout_s) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int count_lines(std::string const& text, std::vector<std::string> const& parts) {
    int n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        bool all = true;
        for (auto const& p : parts) all = all && line.find(p) != std::string::npos;
        n += all;
    }
    return n;
}

// A copy of the demo home under another call.
void make_home(fs::path const& dir, std::string const& call) {
    fs::copy(DEMO_HOME, dir, fs::copy_options::recursive);
    std::string config = ReadFile(dir / "CFIG73c.VRN");
    std::string const from = "N0CALL    ", to = (call + "          ").substr(0, 10);
    for (auto at = config.find(from); at != std::string::npos; at = config.find(from, at + to.size()))
        config.replace(at, from.size(), to);
    test_support::WriteFile(dir / "CFIG73c.VRN", config);
}

TEST(ChannelSimulatorRun, HelpNamesTheOptions) {
    fs::path const dir = test_support::ScratchDir() / "help";
    fs::create_directories(dir);
    pid_t const pid = spawn({CHANSIM_BINARY, "--help"}, dir, dir / "help.txt");
    EXPECT_EQ(finish(pid, 10), 0);
    std::string const help = ReadFile(dir / "help.txt");
    for (char const* option : {"--port", "--digi", "--loss", "--log", "--kiss", "kiss-tcp:", "MYCALL", "UNPROTO", "cmd:"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    pid_t const bad = spawn({CHANSIM_BINARY, "--port", "70000"}, dir, dir / "bad.txt");
    EXPECT_EQ(finish(bad, 10), 2);
    EXPECT_NE(ReadFile(dir / "bad.txt").find("chansim: --port"), std::string::npos);
}

// The channel as TNCs with the TNC-2 command set, and as KISS modems behind the
// station's stand-in for such a TNC: the station must not notice the difference.
struct Net {
    char const* name;
    char const* channel_option;   // empty: none
    char const* target;           // before HOST:PORT
};
constexpr Net Nets[] = {
    {"Tnc2", "", "tcp:"},
    {"Kiss", "--kiss", "kiss-tcp:"},
};

// N0AAA sends N0BBB one message six seconds into the run. N0BBB acknowledges it at
// once and N0AAA stops repeating it: the channel carries the message once and the ack
// once, although the first retry would have come 14 seconds after the message.
class ChannelSimulatorNet : public testing::TestWithParam<Net> {};
TEST_P(ChannelSimulatorNet, TwoStationsExchangeAMessageAndItsAck) {
    fs::path const dir = test_support::ScratchDir() / (std::string("net") + GetParam().name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    make_home(dir / "homeA", "N0AAA");
    make_home(dir / "homeB", "N0BBB");
    std::ofstream(dir / "keysA.txt") << "<wait 6> S \"N0BBB\" <Enter> \"hello from aaa\" <Enter>\n";

    std::vector<std::string> channel_args{CHANSIM_BINARY, "--port", "0", "--quiet", "--log", "channel.log"};
    if (*GetParam().channel_option) channel_args.push_back(GetParam().channel_option);
    pid_t const channel = spawn(channel_args, dir, dir / "chansim.out");
    std::string port;
    // A loaded machine may take a while to start it; the wait ends when it says its port.
    auto const started_by = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (port.empty() && std::chrono::steady_clock::now() < started_by) {
        std::string const out = ReadFile(dir / "chansim.out");
        std::string const mark = "listening on 127.0.0.1:";
        if (auto at = out.find(mark); at != std::string::npos) {
            auto digits = out.substr(at + mark.size());
            port = digits.substr(0, digits.find_first_not_of("0123456789"));
        }
        if (port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(port.empty()) << ReadFile(dir / "chansim.out");

    auto station = [&](std::string const& name, std::vector<std::string> extra) {
        std::vector<std::string> args{VORN_BINARY,
                                      "--headless",
                                      "--realtime",
                                      "--home",
                                      "home" + name,
                                      "--port",
                                      std::string("COM1=") + GetParam().target + "127.0.0.1:" + port,
                                      "--run-for",
                                      "28",
                                      "--transcript",
                                      "transcript" + name + ".txt",
                                      "--dump-screen",
                                      "screen" + name + ".txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        return spawn(args, dir, dir / ("vorn" + name + ".out"));
    };
    pid_t const a = station("A", {"--keys", "keysA.txt"});
    pid_t const b = station("B", {});
    int const code_a = finish(a, 50);
    int const code_b = finish(b, 10);
    ::kill(channel, SIGTERM);
    EXPECT_EQ(finish(channel, 10), 0);
    EXPECT_EQ(code_a, 0) << ReadFile(dir / "vornA.out");
    EXPECT_EQ(code_b, 0) << ReadFile(dir / "vornB.out");

    std::string const log = ReadFile(dir / "channel.log");
    EXPECT_EQ(count_lines(log, {" sent N0AAA>VORN", ":N0BBB    :hello from aaa{1"}), 1) << log;
    EXPECT_EQ(count_lines(log, {"hello from aaa"}), 1) << log;
    EXPECT_EQ(count_lines(log, {" sent N0BBB>VORN", ":N0AAA    :ack1"}), 1) << log;
    EXPECT_EQ(count_lines(log, {":ack"}), 1) << log;

    std::string const sent_a = ReadFile(dir / "transcriptA.txt");
    std::string const sent_b = ReadFile(dir / "transcriptB.txt");
    EXPECT_EQ(count_lines(sent_a, {"\tCOM1:\tN0BBB    :hello from aaa{1^M"}), 1) << sent_a;
    EXPECT_EQ(count_lines(sent_b, {"\tCOM1:\tN0AAA    :ack1^M"}), 1) << sent_b;
    EXPECT_EQ(count_lines(sent_a, {":ack"}), 0) << sent_a;

    // Each station's screen ends on its messages: the acknowledged line and the received one.
    EXPECT_NE(ReadFile(dir / "screenA.txt").find("To N0BBB    *ACK*  from aaa"), std::string::npos)
        << ReadFile(dir / "screenA.txt");
    EXPECT_NE(ReadFile(dir / "screenB.txt").find("Fm N0AAA    :hello from aaa"), std::string::npos)
        << ReadFile(dir / "screenB.txt");
}
INSTANTIATE_TEST_SUITE_P(Net, ChannelSimulatorNet, testing::ValuesIn(Nets),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
