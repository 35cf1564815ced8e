#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "demo_home_run.h"

// Whole runs that must end: any run length, any capture, any talkative TNC.

namespace {

namespace fs = std::filesystem;

using test_support::Outcome;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::WriteFile;

// A run that hangs is ended by this many wall-clock seconds and fails with 124.
constexpr char const* HangLimit = "60";

Outcome RunVorn(std::vector<std::string> args, fs::path const& cwd) {
    std::vector<std::string> full = {"-k", "5", HangLimit, VORN_BINARY, "--headless"};
    full.insert(full.end(), args.begin(), args.end());
    return RunProgram("timeout", full, cwd);
}

// Bytes of every value, the same on every run.
std::string noise(size_t size) {
    std::string out;
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        out += static_cast<char>(state >> 23);
    }
    return out;
}

// A long text that is no capture at all: columns of names and numbers, no holds.
std::string service_list() {
    std::string out = "# Network services\n";
    for (int i = 1; i <= 400; ++i) {
        out.append("svc").append(std::to_string(i)).append("\t\t").append(std::to_string(1000 + i));
        out.append("/tcp\t\t\t# service number ").append(std::to_string(i)).append("\n");
    }
    return out;
}

struct Capture {
    char const* name;
    char const* target;        // the TNC's mapping; empty: the demo home's own
    std::string (*text)();     // the capture file's contents
};

Capture const Captures[] = {
    {"Demo", "", nullptr},
    {"OneShortLineLooped", "replay-loop:odd.cap", [] { return std::string("aaaaaaaaaa\n"); }},
    {"OneShortLineOnce", "replay:odd.cap", [] { return std::string("aaaaaaaaaa\n"); }},
    {"NoLineEndsLooped", "replay-loop:odd.cap", [] { return std::string("text that never ends a line, ") + "at all"; }},
    {"RandomBytesOnce", "replay:odd.cap", [] { return noise(20000); }},
    {"RandomBytesLooped", "replay-loop:odd.cap", [] { return noise(3000); }},
    {"ServiceListOnce", "replay:odd.cap", service_list},
};

std::vector<int> run_lengths() {
    std::vector<int> lengths;
    for (int s = 1; s <= 40; ++s) lengths.push_back(s);
    for (int s = 45; s <= 200; s += 5) lengths.push_back(s);
    return lengths;
}

void PrintTo(Capture const& c, std::ostream* out) { *out << c.name; }

class EveryRunEnds : public testing::TestWithParam<Capture> {
protected:
    void SetUp() override {
        m_dir = test_support::TestDir("reliability_");
        fs::copy(DEMO_HOME, m_dir / "home", fs::copy_options::recursive);
        Capture const& c = GetParam();
        if (c.text) {
            WriteFile(m_dir / "odd.cap", c.text());
            WriteFile(m_dir / "home" / "PORTS.CFG", std::string("COM1=") + c.target + "\n");
        }
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // One run of the given length; every output it was asked for is there afterwards.
    void ExpectEndsWithOutputs(int seconds) {
        for (char const* out : {"t.txt", "d.txt", "s.txt", "s.png"}) fs::remove(m_dir / out);
        Outcome const r = RunVorn({"--home", "home", "--clock", "2024-05-18 08:00:00", "--run-for",
                                   std::to_string(seconds), "--trace", "t.txt", "--dump-tables", "d.txt",
                                   "--dump-screen", "s.txt", "--screenshot", "s.png"},
                                  m_dir);
        ASSERT_EQ(r.exit_code, 0) << GetParam().name << " --run-for " << seconds << ": " << r.output;
        for (char const* out : {"t.txt", "d.txt", "s.txt", "s.png"})
            EXPECT_TRUE(fs::exists(m_dir / out)) << GetParam().name << " --run-for " << seconds << ": " << out;
        EXPECT_FALSE(ReadFile(m_dir / "s.txt").empty());
    }

    fs::path m_dir;
};

TEST_P(EveryRunEnds, AtEachRunLength) {
    for (int seconds : run_lengths()) {
        ExpectEndsWithOutputs(seconds);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Captures, EveryRunEnds, testing::ValuesIn(Captures),
                         [](testing::TestParamInfo<Capture> const& info) { return std::string(info.param.name); });

// The runs that were found spinning for ever, by name.
TEST(RunEnds, ReportedReproductions) {
    struct Case {
        char const* target;
        std::string capture;
        int seconds;
    };
    Case const cases[] = {
        {"", "", 7},   // the demo as it ships
        {"", "", 18},
        {"", "", 38},
        {"replay-loop:odd.cap", "aaaaaaaaaa\n", 3},
        {"replay-loop:odd.cap", "aaaaaaaaaa\n", 5},
        {"replay-loop:odd.cap", "aaaaaaaaaa\n", 20},
        {"replay:odd.cap", service_list(), 3},
        {"replay:odd.cap", service_list(), 17},
    };
    fs::path const dir = test_support::TestDir("reliability_");
    for (Case const& c : cases) {
        fs::remove_all(dir / "home");
        fs::copy(DEMO_HOME, dir / "home", fs::copy_options::recursive);
        if (*c.target) {
            WriteFile(dir / "odd.cap", c.capture);
            WriteFile(dir / "home" / "PORTS.CFG", std::string("COM1=") + c.target + "\n");
        }
        fs::remove(dir / "d.txt");
        Outcome const r = RunVorn({"--home", "home", "--clock", "2024-05-18 08:00:00", "--run-for",
                                   std::to_string(c.seconds), "--dump-tables", "d.txt"},
                                  dir);
        EXPECT_EQ(r.exit_code, 0) << c.target << " " << c.seconds << ": " << r.output;
        EXPECT_TRUE(fs::exists(dir / "d.txt")) << c.target << " " << c.seconds;
    }
    fs::remove_all(dir);
}

// ---- a TNC on a socket that never stops sending ----

// Listens on a free loopback port; one peer at a time is sent monitor lines as fast as
// the socket takes them until it hangs up or the server is stopped. Stops by itself
// after a minute in any case.
class TalkingTnc {
public:
    TalkingTnc() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 4);
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~TalkingTnc() {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    std::string Target() const { return "COM1=tcp:127.0.0.1:" + std::to_string(m_port); }
    long Sent() const { return m_sent; }

private:
    void Serve() {
        auto const give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::string block;
        for (int i = 0; i < 100; ++i) {
            block.append("K7TST-").append(std::to_string(i % 16)).append(">VORN,WIDE2-1:!4530.00N/12240.");
            block.append(std::to_string(10 + i % 80)).append("W-flood line\r\n");
        }
        while (!m_stop && std::chrono::steady_clock::now() < give_up) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int const peer = ::accept(m_listen, nullptr, nullptr);
            if (peer < 0) continue;
            while (!m_stop && std::chrono::steady_clock::now() < give_up) {
                pollfd w{peer, POLLOUT, 0};
                if (::poll(&w, 1, 50) <= 0) continue;
                long const n = ::send(peer, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && errno != EAGAIN) break;
                if (n > 0) m_sent += n;
            }
            ::close(peer);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_sent{0};
    std::thread m_thread;
};

using TalkingTncRun = test_support::DemoHomeRun;

TEST_F(TalkingTncRun, EndsOnTheVirtualClock) {
    TalkingTnc tnc;
    Outcome const r = RunVorn({"--home", "home", "--port", tnc.Target(), "--clock", "2024-05-18 08:00:00",
                               "--run-for", "3", "--trace", "t.txt"},
                              m_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_GT(tnc.Sent(), 0);
    EXPECT_TRUE(fs::exists(m_dir / "t.txt"));
}

TEST_F(TalkingTncRun, EndsOnTimeInRealTime) {
    TalkingTnc tnc;
    auto const start = std::chrono::steady_clock::now();
    Outcome const r = RunVorn({"--home", "home", "--port", tnc.Target(), "--realtime", "--run-for", "2",
                               "--trace", "t.txt"},
                              m_dir);
    double const took_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // Start-up and the outputs take a moment; a receive slice run to its end takes 3 s.
    EXPECT_LT(took_s, 2 + 1.5);
    EXPECT_GT(tnc.Sent(), 0);
    EXPECT_TRUE(fs::exists(m_dir / "t.txt"));
}

}  // namespace
