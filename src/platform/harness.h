#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/speaker.h"

namespace platform {

// Command-line options shared by both programs: the headless harness, the station
// home, port mappings, fonts. What is left over (the classic "/XXX" switches) stays in
// program_args for the program itself.
struct HarnessOptions {
    std::string program = "vorn";   // from argv[0]: names the window and the messages
    bool headless = false;
    std::string keys_file;          // --keys FILE
    std::string clock_start;        // --clock "YYYY-MM-DD HH:MM:SS"; empty: now
    std::optional<double> run_for_s;
    bool realtime = false;
    std::string screenshot;         // --screenshot FILE.png
    std::string dump_screen;        // --dump-screen FILE
    std::string dump_tones;         // --dump-tones FILE: what the recording speaker played
    std::string dump_tables;        // --dump-tables FILE
    std::string trace;              // --trace FILE
    std::string transcript;         // --transcript FILE
    std::string decode;             // --decode FILE: a capture decoded unpaced, then the end
    int table_size = 0;             // --table-size N, else TABLE=N of PORTS.CFG; 0: the default
    std::string home = ".";         // --home DIR
    std::string font_dir;           // --font-dir DIR; empty: the default
    int scale = 0;                  // --scale N for the window; 0: fit the display
    std::vector<std::string> ports; // --port COM1=target
    std::vector<std::string> program_args;
    bool help = false;
};

// Parses argv. Throws StartError with a one-line message for a bad option or a
// missing value or file.
HarnessOptions ParseHarness(int argc, char** argv);
// Options of the harness a program does without ("--trace" in the map editor): left
// out of its --help and refused like unknown ones.
using OptionNames = std::vector<std::string_view>;
// The --help text for a program ("vorn" or "zorlin") with its own extra lines.
std::string HarnessHelp(std::string const& program, std::string const& program_usage,
                        OptionNames const& left_out = {});

// A window or no window: presents the shown page and collects input.
class Backend {
public:
    virtual ~Backend() = default;
    // Shows the screen if it changed and handles pending window events; called from
    // keyboard reads, so every wait of the program keeps the window alive.
    virtual void Pump() = 0;
    // The user closed the window.
    virtual bool CloseRequested() const = 0;
};

// No window: nothing to present, never closed.
std::unique_ptr<Backend> MakeHeadlessBackend();

// What a window backend brings: the window and the input and sound devices that
// belong to it. A program built with the window backend hands MakeDevices a factory
// for it, so that this library never depends on SDL.
struct WindowDevices {
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<Mouse> mouse;
    std::unique_ptr<Speaker> speaker;
};
// Opens the window showing screen; throws StartError (one line) when it cannot.
using WindowFactory = WindowDevices (*)(HarnessOptions const& options, Screen const& screen, Clock const& clock);

// Everything the programs' logic is allowed to touch of the machine.
struct Devices {
    HarnessOptions options;
    std::unique_ptr<Clock> clock;
    Screen screen;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<Mouse> mouse;
    std::unique_ptr<Speaker> speaker;
    std::unique_ptr<Home> home;
    PortMap ports;
    std::unique_ptr<Transcript> transcript;   // when --transcript was given
    std::unique_ptr<Backend> backend;         // the window, or a headless stand-in

    // Opens a configured port through the map, wrapped for the transcript.
    std::unique_ptr<SerialPort> OpenPort(std::string_view description);
    // Program time is up (--run-for).
    bool TimeIsUp() const;
    // The user asked the program to end: the window was closed or a quit signal came.
    bool QuitRequested() const;
    // Writes --screenshot, --dump-screen and --dump-tones; safe to call more than once.
    void WriteScreenOutputs() const;
};

// Builds the devices from the options: headless, or a window through the factory when
// one is given and --headless is not; fonts loaded, home opened, ports mapped. Throws
// StartError.
std::unique_ptr<Devices> MakeDevices(HarnessOptions options, WindowFactory window = nullptr);

// SIGTERM, SIGINT and SIGHUP ask the program to quit (QuitSignalled turns true, so
// that it can restore the TNC and save before it ends); a second one ends the
// process at once with 128 + the signal's number.
void CatchQuitSignals();
bool QuitSignalled();

// The whole life of a program under the harness: options, --help, devices, the
// program itself, and the screen outputs at the end however it ends. A start error is
// one line on stderr, "program: message", and exit code 2; a run-time error that
// reaches here is reported the same way with exit code 1.
int RunHarnessed(int argc, char** argv, std::string const& program_usage, int (*run)(Devices&),
                 WindowFactory window = nullptr, OptionNames const& left_out = {});

}  // namespace platform
