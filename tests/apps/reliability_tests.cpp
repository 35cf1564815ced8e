#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../platform/demo_home_run.h"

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
// after a minute in any case. A silent one takes the peer and never says a word.
class TalkingTnc {
public:
    enum Mode { Talks, Silent };
    explicit TalkingTnc(Mode mode = Talks) : m_mode(mode) {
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
        auto const start = std::chrono::steady_clock::now();
        auto const give_up = start + std::chrono::minutes(1);
        // Each line says in which second of the flood it was sent.
        auto block_of = [](long second) {
            std::string block;
            for (int i = 0; i < 100; ++i) {
                block.append("K7TST-").append(std::to_string(i % 16)).append(">VORN,WIDE2-1:!4530.00N/12240.");
                block.append(std::to_string(10 + i % 80)).append("W-flood second ").append(std::to_string(second));
                block.append("\r\n");
            }
            return block;
        };
        long second = 0;
        std::string block = block_of(second);
        while (!m_stop && std::chrono::steady_clock::now() < give_up) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int const peer = ::accept(m_listen, nullptr, nullptr);
            if (peer < 0) continue;
            while (!m_stop && std::chrono::steady_clock::now() < give_up) {
                if (m_mode == Silent) {
                    pollfd r{peer, POLLIN, 0};
                    if (::poll(&r, 1, 50) <= 0) continue;
                    char ignored[512];
                    if (::recv(peer, ignored, sizeof ignored, MSG_DONTWAIT) == 0) break;
                    continue;
                }
                pollfd w{peer, POLLOUT, 0};
                if (::poll(&w, 1, 50) <= 0) continue;
                long const now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
                if (now != second) block = block_of(second = now);
                long const n = ::send(peer, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && errno != EAGAIN) break;
                if (n > 0) m_sent += n;
            }
            ::close(peer);
        }
    }

    Mode m_mode;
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
    // The virtual run may be over before the first characters cross the socket; the
    // receive step's own tests hold a link that never runs dry.
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(fs::exists(m_dir / "t.txt"));
}

// Peak memory of the largest program this test has waited for, in kilobytes.
long children_peak_kb() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// The programs started while this lives keep what they keep, not what a sanitizer holds
// back: AddressSanitizer quarantines up to 256 MB of freed blocks, which a flood of short
// lines fills and a memory bound would count as growth.
class SmallQuarantine {
public:
    SmallQuarantine() {
        char const* old = std::getenv("ASAN_OPTIONS");
        if (old != nullptr) m_old = old;
        m_had = old != nullptr;
        std::string const options = m_old + (m_old.empty() ? "" : ":") + "quarantine_size_mb=4";
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    }
    ~SmallQuarantine() {
        if (m_had) ::setenv("ASAN_OPTIONS", m_old.c_str(), 1);
        else ::unsetenv("ASAN_OPTIONS");
    }
    SmallQuarantine(SmallQuarantine const&) = delete;
    SmallQuarantine& operator=(SmallQuarantine const&) = delete;

private:
    std::string m_old;
    bool m_had = false;
};

// A TNC sending as fast as it can for the whole run: the excess is dropped, but lines
// are decoded in every second of it, and memory stays where a quiet run has it.
TEST_F(TalkingTncRun, AFloodIsDecodedThroughoutInBoundedMemory) {
    SmallQuarantine const small_quarantine;
    Outcome const quiet = RunVorn({"--home", "home", "--run-for", "1", "--trace", "q.txt"}, m_dir);
    ASSERT_EQ(quiet.exit_code, 0) << quiet.output;
    long const quiet_kb = children_peak_kb();
    TalkingTnc tnc;
    Outcome const r = RunVorn({"--home", "home", "--port", tnc.Target(), "--realtime", "--run-for", "10",
                               "--trace", "t.txt"},
                              m_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::string const trace = ReadFile(m_dir / "t.txt");
    // Start-up (the TNC's initialization) takes the first seconds.
    for (int second = 3; second <= 8; ++second) {
        std::string const mark = "flood second " + std::to_string(second) + "\n";
        size_t count = 0;
        for (size_t at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at + 1)) ++count;
        EXPECT_GT(count, 100u) << "second " << second;
    }
    EXPECT_LT(children_peak_kb() - quiet_kb, 64 * 1024);
}

TEST_F(TalkingTncRun, EndsOnTimeInRealTime) {
    // Wall-clock seconds of a two-second run against the TNC, and its outcome.
    auto timed_run = [this](TalkingTnc const& tnc, char const* clock, char const* trace) {
        auto const start = std::chrono::steady_clock::now();
        Outcome const r = RunVorn({"--home", "home", "--port", tnc.Target(), clock, "--run-for", "2", "--trace", trace},
                                  m_dir);
        return std::pair{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), r};
    };
    // Start-up and the outputs take as long as this machine (and a sanitizer) makes
    // them: a run on the virtual clock against a TNC that says nothing measures that.
    TalkingTnc const silent(TalkingTnc::Silent);
    auto const [overhead_s, quiet] = timed_run(silent, "--clock=2024-05-18 08:00:00", "q.txt");
    ASSERT_EQ(quiet.exit_code, 0) << quiet.output;
    TalkingTnc const tnc;
    auto const [took_s, r] = timed_run(tnc, "--realtime", "t.txt");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // A receive slice run to its end takes 3 s.
    EXPECT_LT(took_s, 2 + overhead_s + 1.5) << "start-up and outputs took " << overhead_s << " s";
    EXPECT_GT(tnc.Sent(), 0);
    EXPECT_TRUE(fs::exists(m_dir / "t.txt"));
}

// ---- refused at start ----

// Every file of a tree with its contents, to see that a refused run wrote nothing.
std::map<std::string, std::string> tree_of(fs::path const& root) {
    std::map<std::string, std::string> files;
    for (auto const& entry : fs::recursive_directory_iterator(root))
        files[fs::relative(entry.path(), root).string()] = entry.is_regular_file() ? ReadFile(entry.path()) : "";
    return files;
}

using RefusedRun = test_support::DemoHomeRun;

// One line on stderr, exit 2, nothing in the home or the work directory touched.
void expect_refused(fs::path const& dir, std::vector<std::string> const& args, std::string const& message) {
    auto const home_before = tree_of(dir / "home");
    auto const dir_before = tree_of(dir);
    std::vector<std::string> full = {"--home", "home", "--run-for", "5"};
    full.insert(full.end(), args.begin(), args.end());
    Outcome const r = RunVorn(full, dir);
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_EQ(r.output, message);
    EXPECT_EQ(tree_of(dir / "home"), home_before) << message;
    EXPECT_EQ(tree_of(dir), dir_before) << message;
}

TEST_F(RefusedRun, OutputsThatCannotBeWritten) {
    fs::create_directory(m_dir / "folder");
    WriteFile(m_dir / "plain", "a file\n");
    struct Case {
        std::vector<std::string> args;
        char const* message;
    };
    Case const cases[] = {
        {{"--trace", "folder"}, "vorn: --trace folder: is a directory\n"},
        {{"--dump-tables", "missing/t.txt"}, "vorn: --dump-tables missing/t.txt: no such file or directory\n"},
        {{"--dump-screen", "plain/s.txt"}, "vorn: --dump-screen plain/s.txt: not a directory\n"},
        {{"--screenshot", "folder/"}, "vorn: --screenshot folder/: is a directory\n"},
        // A good output named before a bad one is not left behind.
        {{"--dump-screen", "good.txt", "--trace", "folder"}, "vorn: --trace folder: is a directory\n"},
        {{"--trace", "missing/\x1b[2J"}, "vorn: --trace missing/^[[2J: no such file or directory\n"},
    };
    for (Case const& c : cases) expect_refused(m_dir, c.args, c.message);
    // Where permissions hold for this user, a file it may not write.
    if (::geteuid() != 0) {
        WriteFile(m_dir / "locked", "");
        fs::permissions(m_dir / "locked", fs::perms::owner_read);
        expect_refused(m_dir, {"--trace", "locked"}, "vorn: --trace locked: permission denied\n");
    }
}

// A damaged home: one line on stderr naming the file (and line) and why, the exit code,
// and nothing written into the home.
TEST_F(RefusedRun, DamagedHomesSayWhatIsWrong) {
    struct Case {
        char const* name;
        void (*damage)(fs::path const& home);
        char const* message;
        int exit_code;
    };
    Case const cases[] = {
        {"NoMapList", [](fs::path const& h) { fs::remove(h / "MAPLIST.USA"); },
         "vorn: home/MAPLIST.USA: map list not found\n", 1},
        {"EmptyMapList", [](fs::path const& h) { WriteFile(h / "MAPLIST.USA", ""); },
         "vorn: home/MAPLIST.USA: not a map list (no \"* BEGIN *\" line)\n", 1},
        {"GarbageMapList", [](fs::path const& h) { WriteFile(h / "MAPLIST.USA", noise(3000)); },
         "vorn: home/MAPLIST.USA: not a map list (no \"* BEGIN *\" line)\n", 1},
        {"MapListOfNoMaps",
         [](fs::path const& h) {
             std::string const list = ReadFile(h / "MAPLIST.USA");
             WriteFile(h / "MAPLIST.USA", list.substr(0, list.find("* BEGIN *") + 11));
         },
         "vorn: home/MAPLIST.USA: map list names no maps\n", 1},
        {"MapListIsAFolder",
         [](fs::path const& h) {
             fs::remove(h / "MAPLIST.USA");
             fs::create_directory(h / "MAPLIST.USA");
         },
         "vorn: home/MAPLIST.USA: map list cannot be read\n", 1},
        {"NoMapFolder", [](fs::path const& h) { fs::remove_all(h / "MAPS"); },
         "vorn: home/MAPS: map folder not found\n", 1},
        {"UnreadableMaps",
         [](fs::path const& h) {
             for (auto const& map : std::vector<fs::directory_entry>(fs::directory_iterator(h / "MAPS"), {})) {
                 fs::remove(map.path());
                 fs::create_directory(map.path());
             }
         },
         "vorn: home/MAPS/PACNW.MAP: map cannot be read\n", 1},
        {"EmptyConfiguration", [](fs::path const& h) { WriteFile(h / "CFIG73c.VRN", ""); },
         "vorn: home/CFIG73c.VRN line 1: the file is empty\n", 0},
        {"ShortConfiguration",
         [](fs::path const& h) {
             std::string const text = ReadFile(h / "CFIG73c.VRN");
             size_t at = 0;
             for (int line = 0; line < 10; ++line) at = text.find('\n', at) + 1;
             WriteFile(h / "CFIG73c.VRN", text.substr(0, at));
         },
         "vorn: home/CFIG73c.VRN line 11: the file ends after line 10\n", 0},
        {"GarbageConfiguration", [](fs::path const& h) { WriteFile(h / "CFIG73c.VRN", noise(2000)); },
         "vorn: home/CFIG73c.VRN line 1: control characters\n", 0},
        {"NulConfiguration", [](fs::path const& h) { WriteFile(h / "CFIG73c.VRN", std::string(2000, '\0')); },
         "vorn: home/CFIG73c.VRN line 1: control characters\n", 0},
        {"WordsForNumbers",
         [](fs::path const& h) {
             std::string text = ReadFile(h / "CFIG73c.VRN");
             size_t const line5 = text.find("0,0");
             WriteFile(h / "CFIG73c.VRN", text.replace(line5, 3, "xyz,abc"));
         },
         "vorn: home/CFIG73c.VRN line 5: \"xyz\" is not a number\n", 0},
        {"ConfigurationIsAFolder",
         [](fs::path const& h) {
             fs::remove(h / "CFIG73c.VRN");
             fs::create_directory(h / "CFIG73c.VRN");
         },
         "vorn: home/CFIG73c.VRN: is a directory\n", 2},
        {"PortBeyondFour", [](fs::path const& h) { WriteFile(h / "PORTS.CFG", "# ports\nCOM5=/dev/ttyS4\n"); },
         "vorn: home/PORTS.CFG line 2: no port COM5 in \"COM5=/dev/ttyS4\" (COM1 to COM4)\n", 2},
        {"UnknownKindOfTarget",
         [](fs::path const& h) { WriteFile(h / "PORTS.CFG", "COM1=udp:127.0.0.1:8001\n"); },
         "vorn: home/PORTS.CFG line 1: unknown kind of target \"udp:\" in \"COM1=udp:127.0.0.1:8001\" (a device, "
         "tcp:, kiss:, kiss-tcp:, replay:, replay-loop:, play:, play-loop: or switch:)\n",
         2},
        {"HostileMapping", [](fs::path const& h) { WriteFile(h / "PORTS.CFG", "COM1\x1b[31m\n"); },
         "vorn: home/PORTS.CFG line 1: bad port mapping \"COM1^[[31m\" (use COM1=/dev/ttyS0)\n", 2},
        {"PortsFileIsAFolder",
         [](fs::path const& h) {
             fs::remove(h / "PORTS.CFG");
             fs::create_directory(h / "PORTS.CFG");
         },
         "vorn: home/PORTS.CFG: is a directory\n", 2},
    };
    for (Case const& c : cases) {
        fs::remove_all(m_dir / "home");
        fs::copy(DEMO_HOME, m_dir / "home", fs::copy_options::recursive);
        c.damage(m_dir / "home");
        auto const before = tree_of(m_dir / "home");
        Outcome const r = RunVorn({"--home", "home", "--run-for", "5", "--clock", "2024-05-18 08:00:00"}, m_dir);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name << ": " << r.output;
        EXPECT_EQ(r.output, c.message) << c.name;
        EXPECT_EQ(tree_of(m_dir / "home"), before) << c.name;
    }
}

// Outside text quoted in a message can neither drive the terminal nor run on.
TEST_F(RefusedRun, HostileTextIsEscapedAndCut) {
    WriteFile(m_dir / "escape.keys", "a <\x1b]0;owned\x07" + std::string(5u << 20, 'A') + ">\n");
    struct Case {
        std::vector<std::string> args;
        char const* start;
    };
    Case const cases[] = {
        {{"--keys", "escape.keys"}, "vorn: key script: unknown token <^[]0;owned^GAAA"},
        {{"--keys", "missing\x1b[2J.keys"}, "vorn: key script \"missing^[[2J.keys\" not found"},
        {{"--run-for", "\x1b[31m" + std::string(5000, '9')}, "vorn: --run-for needs a number of seconds, not \"^[[31m99"},
    };
    for (Case const& c : cases) {
        std::vector<std::string> args = {"--home", "home"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome const r = RunVorn(args, m_dir);
        EXPECT_EQ(r.exit_code, 2) << c.start;
        EXPECT_EQ(r.output.rfind(c.start, 0), 0u) << r.output.substr(0, 300);
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos);
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1);
        EXPECT_LT(r.output.size(), 450u);
    }
}

// A key script costs about its own size: ten megabytes of typed text.
TEST_F(RefusedRun, ALongKeyScriptKeepsMemoryNearItsSize) {
    SmallQuarantine const small_quarantine;
    WriteFile(m_dir / "short.keys", "\"abc\"\n");
    ASSERT_EQ(RunVorn({"--home", "home", "--run-for", "1", "--keys", "short.keys"}, m_dir).exit_code, 0);
    long const small_kb = children_peak_kb();
    WriteFile(m_dir / "long.keys", "\"" + std::string(10u << 20, 'x') + "\"\n");
    Outcome const r = RunVorn({"--home", "home", "--run-for", "1", "--keys", "long.keys"}, m_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output.substr(0, 300);
    // The file read whole, the script kept: a few times ten megabytes at most.
    EXPECT_LT(children_peak_kb() - small_kb, 64 * 1024);
}

}  // namespace
