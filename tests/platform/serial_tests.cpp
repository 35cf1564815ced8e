/*
 * Exercises the serial port code from the inside out: an in-memory pair and a fake port first,
 * then the parsing of descriptions and port maps, then OpenPort against unusable targets, a replay
 * file, a pseudo-terminal and a loopback TCP listener. Time for the ports comes from a
 * VirtualClock that the tests move by hand, while data passing through the kernel is awaited in
 * real time by polling helpers. Port errors arrive as RunError exceptions with a number and a
 * message, and two small helpers turn them into values that can be compared.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/serial.h"

namespace platform {
namespace {

std::string const Data = TEST_DATA_DIR;
std::string const Description = "COM1:4800,N,8,1,CS0,DS0,CD0";

// Zero stands for "no RunError was thrown". An exception of another type is not caught here and
// fails the calling test.
ErrorNumber error_of(std::function<void()> const& step) {
    try {
        step();
    } catch (RunError const& e) {
        return e.Number();
    }
    return ErrorNumber{0};
}

// Catches every std::exception, so it also serves the errors of PortMap, which are not RunErrors.
// An empty result means that step returned normally.
std::string message_of(std::function<void()> const& step) {
    try {
        step();
    } catch (std::exception const& e) {
        return e.what();
    }
    return "";
}

// A fresh directory under the system's temporary one, removed afterwards.
struct TempDir {
    TempDir() {
        // mkdtemp writes the final name over the X's in place, so it needs a writable named string
        // and not a temporary.
        std::string pattern = (std::filesystem::temp_directory_path() / "serial_tests_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

std::string read_text(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The kernel hands pseudo-terminal and socket data on asynchronously; this waits for
// it, bounded, instead of for a fixed time.
bool eventually(std::function<bool()> const& done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < limit) {
        // Stops at the first true answer. The hang-up tests rely on this: their condition uses up
        // an error that is reported once and must not be asked for again.
        if (done()) return true;
        std::this_thread::yield();
    }
    // One last try after the deadline, for a condition that became true while this thread was not
    // running.
    return done();
}

// Collects what arrives on a plain descriptor until count bytes are there, the stream ends or five
// seconds pass. A read takes up to 256 bytes, so the result can be longer than count; after a
// failure it is shorter, and the caller's comparison fails instead of the test hanging.
std::string receive_on(int fd, size_t count) {
    std::string got;
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < count && std::chrono::steady_clock::now() < limit) {
        pollfd p{fd, POLLIN, 100};
        // A wait of at most 100 ms brings the loop back to its deadline even when nothing arrives.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        long n = ::read(fd, buffer, sizeof buffer);
        // Zero is the end of the stream and a negative number an error; either way no more data
        // will come.
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// ---- Memory pair and fake port ----

TEST(MemoryPair, EachEndReadsWhatTheOtherWrote) {
    auto pair = MakeMemoryPair();
    pair.a->Write("to b\r");
    pair.b->Write("to a\r");
    pair.b->Write("more");
    // Four characters and the CR make five bytes.
    EXPECT_EQ(pair.b->Waiting(), 5);
    EXPECT_EQ(pair.b->Read(100), "to b\r");
    // A short read leaves the rest in place, and the boundary between two writes is not kept:
    // "a\r" and "more" come out together.
    EXPECT_EQ(pair.a->Read(3), "to ");
    EXPECT_EQ(pair.a->Read(100), "a\rmore");
    EXPECT_EQ(pair.a->Waiting(), 0);
}

// With room for 8 of the 10 bytes, the first eight stay and "89" is lost. The first Read throws
// without taking anything, so the second one still gets the eight; Waiting neither throws nor uses
// up the report.
TEST(MemoryPair, OverflowReportedOnceAndContentKept) {
    auto pair = MakeMemoryPair(8);
    pair.a->Write("0123456789");
    EXPECT_EQ(pair.b->Waiting(), 8);
    EXPECT_EQ(error_of([&] { pair.b->Read(8); }), ErrorNumber::CommBufferOverflow);
    EXPECT_EQ(pair.b->Read(8), "01234567");
    pair.a->Write("ab");
    EXPECT_EQ(pair.b->Read(8), "ab");
}

// Rounds 0, 2 and 4 throw; rounds 1, 3 and 5 each deliver "01234567", which makes 3 reports and 24
// characters. The write in round 1 overflows the full buffer again. If that alone made the next
// Read throw, a steady flood would keep the reader from ever getting data.
TEST(MemoryPair, AFloodBeforeEveryReadStillLetsEveryOtherReadDeliver) {
    auto pair = MakeMemoryPair(8);
    std::string delivered;
    int reports = 0;
    for (int round = 0; round < 6; ++round) {
        pair.a->Write("0123456789");   // more than fits, before every read
        try {
            delivered += pair.b->Read(8);
        } catch (RunError const& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::CommBufferOverflow);
            ++reports;
        }
    }
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(delivered, "012345670123456701234567");
}

// The same overflow rule as for the memory pair: of "def" only the "d" fits after "abc" in four
// bytes. Read(10) returns what is there and does not wait for ten.
TEST(FakeSerialPort, OverflowOnceThenReadable) {
    FakeSerialPort port(4);
    port.Feed("abc");
    port.Feed("def");
    EXPECT_EQ(port.Waiting(), 4);
    EXPECT_EQ(error_of([&] { port.Read(4); }), ErrorNumber::CommBufferOverflow);
    EXPECT_EQ(port.Read(10), "abcd");
    port.Feed("xy");
    EXPECT_EQ(port.Read(10), "xy");
}

// Fail arms a single error. The bytes fed before it survive and are delivered by the next Read.
TEST(FakeSerialPort, FailThrowsDeviceIoOnce) {
    FakeSerialPort port;
    port.Feed("data");
    port.Fail();
    EXPECT_EQ(error_of([&] { port.Read(4); }), ErrorNumber::DeviceIo);
    EXPECT_EQ(port.Read(4), "data");
    port.Write("sent\r");
    EXPECT_EQ(port.Sent(), "sent\r");
}

// ---- Descriptions, port map, opening ----

TEST(RateOfDescription, ReadsTheRateField) {
    EXPECT_EQ(RateOfDescription("COM1:4800,N,8,1,CS0,DS0,CD0"), 4800);
    EXPECT_EQ(RateOfDescription("COM2:600,N,8,1,CS0,DS0,CD0"), 600);
    EXPECT_EQ(RateOfDescription("COM1:9600"), 9600);
    // Zero is the answer wherever no rate can be read: nothing after the colon, a word, a number
    // too large to hold, or no port name with a colon in front.
    EXPECT_EQ(RateOfDescription("COM1:"), 0);
    EXPECT_EQ(RateOfDescription("COM1:fast,N,8,1"), 0);
    EXPECT_EQ(RateOfDescription("COM1:99999999999999,N,8,1"), 0);
    EXPECT_EQ(RateOfDescription("4800"), 0);
}

TEST(PortMap, MappingsAndTheirNames) {
    PortMap map;
    map.Add("COM1=/dev/ttyUSB0");
    map.Add(" com2: = tcp:127.0.0.1:8001 ");
    EXPECT_EQ(map.TargetOf("COM1:"), "/dev/ttyUSB0");
    EXPECT_EQ(map.TargetOf("com1"), "/dev/ttyUSB0");
    EXPECT_EQ(map.TargetOf("COM2:"), "tcp:127.0.0.1:8001");
    EXPECT_EQ(map.TargetOf("COM3:"), "");
    map.Add("COM1=/dev/ttyS0");   // a later option replaces an earlier one
    EXPECT_EQ(map.TargetOf("COM1:"), "/dev/ttyS0");
}

TEST(PortMap, MalformedMappingsRefused) {
    // In turn: no equals sign, no port name, no target, a blank inside the name, nothing at all.
    for (char const* bad : {"COM1", "=/dev/ttyS0", "COM1=", "COM 1=/dev/ttyS0", ""}) {
        PortMap map;
        EXPECT_THROW(map.Add(bad), StartError) << bad;
    }
}

// The option for COM2 is added before the file is loaded and wins over the file's line; COM1,
// still open, is taken from the file. CR LF line ends, empty lines and indented comments are
// accepted.
TEST(PortMap, FileFillsWhatOptionsLeftOpen) {
    TempDir dir;
    auto file = dir.path / "PORTS.CFG";
    std::ofstream(file) << "# station ports\r\nCOM1=/dev/ttyUSB0\r\n\r\n  # the GPS\r\nCOM2=/dev/ttyUSB1\r\n";
    PortMap map;
    map.Add("COM2=replay:gps.cap");
    map.LoadFile(file.string());
    EXPECT_EQ(map.TargetOf("COM1:"), "/dev/ttyUSB0");
    EXPECT_EQ(map.TargetOf("COM2:"), "replay:gps.cap");

    // A file that does not exist is no error and leaves the map empty.
    PortMap none;
    none.LoadFile((dir.path / "missing.cfg").string());
    EXPECT_EQ(none.TargetOf("COM1:"), "");

    // A line that is neither a mapping nor a comment stops the load, and the message names it,
    // counting from 1.
    std::ofstream(file) << "COM1=/dev/ttyUSB0\nnonsense\n";
    PortMap broken;
    EXPECT_NE(message_of([&] { broken.LoadFile(file.string()); }).find("line 2"), std::string::npos);
}

// The TABLE line shares the file with the mappings but does not become one. A size of 0 means that
// none was given.
TEST(PortMap, TableLineSetsTheTableSize) {
    TempDir dir;
    auto file = dir.path / "PORTS.CFG";
    std::ofstream(file) << "COM1=/dev/ttyUSB0\r\nTABLE = 2500\r\n";
    PortMap map;
    map.LoadFile(file.string());
    EXPECT_EQ(map.TableSize(), 2500);
    EXPECT_EQ(map.TargetOf("COM1:"), "/dev/ttyUSB0");
    EXPECT_EQ(PortMap().TableSize(), 0);

    std::ofstream(file) << "# ports\nTABLE=78000\n";
    PortMap broken;
    EXPECT_EQ(message_of([&] { broken.LoadFile(file.string()); }),
              file.string() + " line 2: TABLE needs a whole number from 1 to 10000, not \"78000\"");
}

// An empty optional means refused. Blanks around the number are allowed; a sign, an exponent,
// trailing letters or a value beyond 10000, however long, are not.
TEST(TableSize, WholeNumbersFromOneToTheMost) {
    struct Case {
        char const* text;
        std::optional<int> size;
    } const cases[] = {{"1", 1}, {"78", 78}, {" 200 ", 200}, {"10000", 10000}, {"0", {}}, {"-1", {}},
                       {"10001", {}}, {"1e3", {}}, {"", {}}, {"12abc", {}}, {"99999999999999999999", {}}};
    for (Case const& c : cases) EXPECT_EQ(ReadTableSize(c.text), c.size) << c.text;
}

// One row of the failure table: the mapping to add, the description to open, and the error
// expected from OpenPort. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores and must be unique.
struct OpenFailure {
    char const* name;
    char const* mapping;       // empty: none
    char const* description;
    ErrorNumber number;
    // Compared whole with what(). Some rows, such as NotATerminal, end in the system's own error
    // text.
    char const* message;
};
// A missing replay or play file gives FileNotFound, every other row DeviceIo, and each message
// begins with the port. Wrapped targets are reported by their inner part: "switch:switch:a|b" is
// split at the bar into "switch:a" and "b", and the first side then fails for having no bar of its
// own. In the same way kiss-tcp:localhost is reported as tcp:localhost.
constexpr OpenFailure OpenFailures[] = {
    {"Unmapped", "", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: no device mapped (use --port COM1=/dev/ttyS0)"},
    {"UnmappedSecond", "COM1=/dev/null", "COM2:2400,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM2: no device mapped (use --port COM2=/dev/ttyS1)"},
    {"NoReplayFile", "COM1=replay:nothere.cap", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::FileNotFound,
     "COM1: replay file nothere.cap not found"},
    {"NoLoopFile", "COM1=replay-loop:nothere.cap", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::FileNotFound,
     "COM1: replay file nothere.cap not found"},
    {"NoPlayFile", "COM2=play:nothere.nmea", "COM2:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::FileNotFound,
     "COM2: play file nothere.nmea not found"},
    {"NoPlayLoopFile", "COM2=play-loop:nothere.nmea", "COM2:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::FileNotFound,
     "COM2: play file nothere.nmea not found"},
    {"SwitchWithOneSide", "COM1=switch:tcp:127.0.0.1:1", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: switch:tcp:127.0.0.1:1: expected switch:TNCTARGET|DEVICETARGET"},
    {"SwitchWithEmptySide", "COM1=switch:|play:x", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: switch:|play:x: expected switch:TNCTARGET|DEVICETARGET"},
    {"SwitchWithThreeSides", "COM1=switch:a|b|c", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: switch:a|b|c: expected switch:TNCTARGET|DEVICETARGET"},
    {"SwitchInsideSwitch", "COM1=switch:switch:a|b", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: switch:a: expected switch:TNCTARGET|DEVICETARGET"},
    {"SwitchSideMissing", "COM1=switch:replay:nothere.cap|play:x", "COM1:4800,N,8,1,CS0,DS0,CD0",
     ErrorNumber::FileNotFound, "COM1: replay file nothere.cap not found"},
    {"NoDevice", "COM1=/dev/no-such-tty", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: /dev/no-such-tty: No such file or directory"},
    {"NotATerminal", "COM1=/dev/null", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: /dev/null: Inappropriate ioctl for device"},
    {"TcpWithoutPort", "COM1=tcp:localhost", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: tcp:localhost: expected tcp:HOST:PORT"},
    {"KissTcpWithoutPort", "COM1=kiss-tcp:localhost", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: tcp:localhost: expected tcp:HOST:PORT"},
    {"KissNoDevice", "COM1=kiss:/dev/no-such-tty", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: /dev/no-such-tty: No such file or directory"},
    {"KissNoReplayFile", "COM1=kiss:replay:nothere.cap", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::FileNotFound,
     "COM1: replay file nothere.cap not found"},
    {"KissInsideKiss", "COM1=kiss:kiss-tcp:localhost:8001", "COM1:4800,N,8,1,CS0,DS0,CD0", ErrorNumber::DeviceIo,
     "COM1: kiss-tcp:localhost:8001: KISS inside KISS"},
};
class OpenPortFailure : public testing::TestWithParam<OpenFailure> {};
TEST_P(OpenPortFailure, NamesPortAndTarget) {
    VirtualClock clock(2024, 5, 1, 12, 0, 0);
    PortMap map;
    // Add refuses an empty string, so a row without a mapping leaves the map as it is.
    if (*GetParam().mapping) map.Add(GetParam().mapping);
    try {
        OpenPort(map, GetParam().description, clock);
        FAIL() << "opened";
    } catch (RunError const& e) {
        EXPECT_EQ(e.Number(), GetParam().number);
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}
INSTANTIATE_TEST_SUITE_P(Open, OpenPortFailure, testing::ValuesIn(OpenFailures),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(OpenPort, ReplayFileFoundInTheHome) {
    TempDir dir;
    std::ofstream(dir.path / "local.cap") << "N0ABC>VORN:>hi\n";
    Home home(dir.path);
    VirtualClock clock(2024, 5, 1, 12, 0, 0);
    PortMap map;
    map.Add("COM1=replay:local.cap");
    // The bare file name is looked up in the Home passed as the last argument.
    auto port = OpenPort(map, Description, clock, &home);
    EXPECT_EQ(port->Name(), "COM1:");
    EXPECT_EQ(port->Description(), Description);
    clock.Advance(1);
    // The file ends its line with LF alone, while the port delivers CR LF.
    EXPECT_EQ(port->Read(100), "N0ABC>VORN:>hi\r\n");
}

// ---- Transcript ----

TEST(CaretForm, ControlCharactersShownWithCaret) {
    // A control byte is shown as a caret and the character 64 above it: 3 becomes C (67), 13
    // becomes M (77), 27 becomes [ (91). DEL, 127, goes the other way to ? (63). The NUL needs the
    // counted constructor, because a plain "\0" literal would convert to an empty string.
    struct Case {
        std::string bytes, shown;
    };
    Case const cases[] = {
        {"\x03", "^C"}, {"conv\r", "conv^M"}, {"\r\n", "^M^J"}, {std::string(1, '\0'), "^@"},
        {"\x7f", "^?"}, {"\x1b", "^["},       {"plain text", "plain text"},
    };
    for (auto const& c : cases) EXPECT_EQ(CaretForm(c.bytes), c.shown);
}

TEST(Transcript, OneLinePerWriteWithTimeAndPort) {
    TempDir dir;
    VirtualClock clock(2024, 5, 1, 12, 0, 0);
    auto path = dir.path / "transcript.txt";
    {
        // Declared before the port that writes to it, so it is destroyed after that port.
        Transcript transcript(path.string(), clock);
        auto pair = MakeMemoryPair();
        // Named before the move, since afterwards pair.a no longer holds the port.
        pair.a->SetNames("COM1:", Description);
        auto port = WithTranscript(std::move(pair.a), transcript);
        EXPECT_EQ(port->Name(), "COM1:");
        // One Write call makes one line, whatever it holds. The time is in seconds since midnight:
        // noon is 12 * 3600 = 43200.00, and 1.25 s later it is 43201.25.
        port->Write("\x03\x03\x03");
        clock.Advance(1.25);
        port->Write("MYCALL N0CALL\r");
        EXPECT_EQ(pair.b->Read(100), "\x03\x03\x03MYCALL N0CALL\r");
        // Each line is on disk as soon as it is written.
        EXPECT_EQ(read_text(path), "43200.00\tCOM1:\t^C^C^C\n43201.25\tCOM1:\tMYCALL N0CALL^M\n");
    }
}

TEST(Transcript, UncreatableFileIsAStartError) {
    VirtualClock clock(2024, 5, 1, 12, 0, 0);
    EXPECT_THROW(Transcript("/nonexistent-dir/transcript.txt", clock), StartError);
}

// ---- Serial device on a pseudo-terminal ----

TEST(TermiosPort, ReadsWritesAndSurvivesHangUp) {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    // grantpt and unlockpt must both come before the other side can be opened by name.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string slave = ::ptsname(master);

    VirtualClock clock(2024, 5, 1, 12, 0, 0);
    PortMap map;
    map.Add("COM1=" + slave);
    auto port = OpenPort(map, Description, clock);
    EXPECT_EQ(port->Waiting(), 0);

    ASSERT_EQ(::write(master, "N0ABC>VORN:>hi\r", 15), 15);
    EXPECT_TRUE(eventually([&] { return port->Waiting() == 15; }));
    EXPECT_EQ(port->Read(100), "N0ABC>VORN:>hi\r");   // raw: the CR stays a CR

    port->Write("\x03MYCALL N0CALL\r");
    EXPECT_EQ(receive_on(master, 15), "\x03MYCALL N0CALL\r");

    // A pseudo-terminal has no modem lines behind it. Setting DTR still does not throw, Dtr gives
    // back the value set, and Dsr reads false.
    port->SetDtr(false);
    EXPECT_FALSE(port->Dtr());
    EXPECT_FALSE(port->Dsr());

    ::close(master);
    std::string failure;
    // Closing the master is the hang-up. It may take a moment to be noticed, so Waiting is called
    // until it throws, and the text of that one error is kept for the check below.
    EXPECT_TRUE(eventually([&] {
        try {
            port->Waiting();
        } catch (RunError const& e) {
            failure = e.what();
            return e.Number() == ErrorNumber::DeviceIo;
        }
        return false;
    }));
    // Searching backwards from position 0 tests whether the message starts with the port and
    // device; the system's text after that is left open.
    EXPECT_EQ(failure.rfind("COM1: " + slave + ": ", 0), 0u) << failure;
    // Lost: silent, writes dropped, reopening tried quietly every few seconds.
    EXPECT_EQ(port->Waiting(), 0);
    port->Write("dropped\r");
    clock.Advance(6);
    EXPECT_EQ(port->Waiting(), 0);
    EXPECT_EQ(port->Read(10), "");
}

// ---- TCP ----

struct Listener {
    // A TCP server on the loopback address. The port number stays 0 in the address, so bind lets
    // the kernel choose a free one, and getsockname reads back which it was.
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 4);
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    // Waits up to five seconds for a connection and returns -1 if none comes. The caller owns the
    // descriptor and closes it.
    int Accept() const {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return -1;
        return ::accept(fd, nullptr, nullptr);
    }
    std::string Target() const { return "tcp:127.0.0.1:" + std::to_string(port); }
    int fd;
    int port;
};

TEST(TcpPort, TalksAndReconnectsAfterLoss) {
    Listener server;
    VirtualClock clock(2024, 5, 1, 12, 0, 0);
    PortMap map;
    map.Add("COM1=" + server.Target());
    // The kernel completes the connection into the listener's queue, so OpenPort can return before
    // Accept is called and one thread is enough for both sides.
    auto port = OpenPort(map, Description, clock);
    int peer = server.Accept();
    ASSERT_GE(peer, 0);

    ASSERT_EQ(::send(peer, "hello\r\n", 7, 0), 7);
    EXPECT_TRUE(eventually([&] { return port->Waiting() == 7; }));
    EXPECT_EQ(port->Read(7), "hello\r\n");
    port->Write("conv\r");
    EXPECT_EQ(receive_on(peer, 5), "conv\r");

    ::close(peer);
    // While the loss has not been noticed error_of gives 0 and the question is repeated. The first
    // DeviceIo ends the wait, and the ten calls after it must all be silent: the loss is reported
    // once.
    EXPECT_TRUE(eventually([&] { return error_of([&] { port->Waiting(); }) == ErrorNumber::DeviceIo; }));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(error_of([&] { port->Waiting(); }), ErrorNumber{0});
    port->Write("dropped\r");

    clock.Advance(4);   // too early for another attempt
    port->Waiting();
    pollfd none{server.fd, POLLIN, 0};
    // A poll without waiting finds no connection in the listener's queue, so no attempt was made 4
    // s after the loss.
    EXPECT_EQ(::poll(&none, 1, 0), 0);

    // Now 5.5 s of virtual time after the loss, which is late enough for the next attempt.
    clock.Advance(1.5);
    port->Waiting();   // starts reconnecting
    peer = server.Accept();
    ASSERT_GE(peer, 0);
    ASSERT_EQ(::send(peer, "again", 5, 0), 5);
    EXPECT_TRUE(eventually([&] { return port->Waiting() == 5; }));
    EXPECT_EQ(port->Read(5), "again");
    ::close(peer);
}

TEST(TcpPort, RefusedConnectionAtOpen) {
    int target_port = 0;
    {
        Listener gone;   // a port that was free a moment ago and now has no listener
        target_port = gone.port;
    }
    VirtualClock clock(2024, 5, 1, 12, 0, 0);
    PortMap map;
    map.Add("COM1=tcp:127.0.0.1:" + std::to_string(target_port));
    try {
        OpenPort(map, Description, clock);
        FAIL() << "connected";
    } catch (RunError const& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::DeviceIo);
        // A refusal is reported at opening, not left to the later reconnecting, and the message
        // names the port, the target and the system's reason.
        EXPECT_EQ(std::string(e.what()), "COM1: tcp:127.0.0.1:" + std::to_string(target_port) + ": Connection refused");
    }
}

}  // namespace
}  // namespace platform
