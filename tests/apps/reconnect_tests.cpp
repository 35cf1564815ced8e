#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../platform/program_run.h"
#include "spawned_run.h"

// A TCP TNC that is not there when the program starts, comes up later, drops its
// connection and comes back: each time it answers, the program initializes it again.

namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;
using test_support::StartVorn;
using test_support::WriteFile;

// A port on the loopback address, bound but not yet listening, so that connections
// are refused until Listen.
class TestTnc {
public:
    TestTnc() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~TestTnc() { close(m_fd); }
    int Port() const { return m_port; }
    void Listen() { listen(m_fd, 1); }

    // Takes one connection and reads what the program sends until its initialization
    // ends in converse mode ("conv" and CR); then prints the line, as a TNC's monitor
    // does, and hangs up once the program has heard it (or the limit passed). What was
    // read, or "" when nobody came within the limit.
    std::string ServeOnce(std::string const& line, std::chrono::seconds limit, fs::path const& trace,
                          std::string const& heard) {
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(limit.count() * 1000)) != 1) return {};
        int const peer = accept(m_fd, nullptr, nullptr);
        std::string got;
        auto const until = std::chrono::steady_clock::now() + limit;
        while (got.find("conv\r") == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{peer, POLLIN, 0};
            if (poll(&p, 1, 100) != 1) continue;
            char buffer[512];
            long const n = read(peer, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        (void)!write(peer, line.data(), line.size());
        // A loaded machine may take a while to read it; the hang-up must come after. The
        // trace is written as the run goes, so it tells when the line was heard.
        test_support::Appears(trace, heard, limit);
        close(peer);
        return got;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

TEST(Reconnect, ATcpTncThatComesLateAndReturnsIsInitializedEachTime) {
    fs::path const dir = test_support::TestDir("reconnect_");
    fs::copy(DEMO_HOME, dir / "home", fs::copy_options::recursive);
    fs::remove(dir / "home" / "PORTS.CFG");
    TestTnc tnc;
    std::string const target = "tcp:127.0.0.1:" + std::to_string(tnc.Port());
    pid_t const pid = StartVorn({"--headless", "--realtime", "--home", "home", "--port", "COM1=" + target, "--trace",
                                 "trace.txt", "--run-for", "300"},
                                dir);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::seconds(10));   // the TNC is switched on late
    tnc.Listen();
    std::string const first = tnc.ServeOnce("N7TST>VORN,RELAY*:>first hello\r\n", std::chrono::seconds(60),
                                            dir / "trace.txt", "first hello");
    std::string const second = tnc.ServeOnce("N7TST>VORN,RELAY*:>second hello\r\n", std::chrono::seconds(60),
                                             dir / "trace.txt", "second hello");
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string const out = ReadFile(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    for (std::string const* init : {&first, &second}) {
        EXPECT_NE(init->find("MYCALL N0CALL\r"), std::string::npos) << *init;
        EXPECT_NE(init->find("conv\r"), std::string::npos) << *init;
    }
    EXPECT_EQ(out.find("vorn: COM1: " + target + ": Connection refused\n"), 0u) << out;
    EXPECT_NE(out.find("vorn: COM1: TNC connected; initialized again\n"), std::string::npos) << out;
    std::string const trace = ReadFile(dir / "trace.txt");
    EXPECT_NE(trace.find("first hello"), std::string::npos) << trace;
    EXPECT_NE(trace.find("second hello"), std::string::npos) << trace;
    fs::remove_all(dir);
}

}  // namespace
