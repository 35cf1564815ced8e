/*
 * Builds a program's clock, screen, ports and input devices from its command line, runs the
 * program on them and writes the requested output files. RunHarnessed is the way through: it
 * refuses left-out options, parses the rest, builds the devices, installs the signal handlers and
 * calls the program's run function. Headless and windowed runs differ only in which devices are
 * put in place. Start problems travel as StartError and end in exit code 2, other exceptions in 1.
 * Quit signals only set a process-wide flag, which the running program has to poll through
 * Devices.
 */
#include "platform/harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/errors.h"
#include "platform/font.h"
#include "platform/png.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The options that take a value, with where the value goes.
enum class Opt { Keys, Clock, RunFor, Screenshot, DumpScreen, DumpTones, DumpTables, Trace, Transcript, Home, FontDir, Scale, Port,
          Decode, TableSize };

// One row ties an option's spelling to the case in take_value that stores it.
struct ValueOption {
    std::string_view name;
    Opt opt;
};

// Options without a value are handled directly in ParseHarness. A new option with a value needs an
// Opt entry, a row here, a case in take_value and a line in the help.
constexpr ValueOption ValueOptions[] = {
    {"--keys", Opt::Keys},
    {"--clock", Opt::Clock},
    {"--run-for", Opt::RunFor},
    {"--screenshot", Opt::Screenshot},
    {"--dump-screen", Opt::DumpScreen},
    {"--dump-tones", Opt::DumpTones},
    {"--dump-tables", Opt::DumpTables},
    {"--trace", Opt::Trace},
    {"--transcript", Opt::Transcript},
    {"--home", Opt::Home},
    {"--font-dir", Opt::FontDir},
    {"--scale", Opt::Scale},
    {"--port", Opt::Port},
    {"--decode", Opt::Decode},
    {"--table-size", Opt::TableSize},
};

std::optional<double> read_seconds(std::string const& text) {
    double value = 0;
    auto const [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so "1.5" passes and "1.5s" does not. from_chars also
    // accepts "inf" and "nan", hence the test for a finite value. Zero is allowed.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// Checks a value while its option name is still at hand and stores it. Output paths are stored
// unchecked here; MakeDevices tries several of them later. A repeated option overwrites the
// earlier value, except --port, which collects.
void take_value(HarnessOptions& options, Opt opt, std::string_view name, std::string const& value) {
    std::string const option(name);
    switch (opt) {
    case Opt::Keys: {
        std::error_code ec;
        if (!fs::is_regular_file(value, ec)) throw StartError("key script \"" + value + "\" not found");
        // Opened only to prove it readable; the script itself is read in MakeDevices.
        std::ifstream probe(value);
        if (!probe) throw StartError("key script \"" + value + "\" cannot be read");
        options.keys_file = value;
        break;
    }
    case Opt::Clock:
        // The result is dropped: the text is kept and parsed again when the clock is made.
        ParseClockText(value);   // throws a StartError naming the text
        options.clock_start = value;
        break;
    case Opt::RunFor:
        options.run_for_s = read_seconds(value);
        if (!options.run_for_s) throw StartError(option + " needs a number of seconds, not \"" + value + "\"");
        break;
    case Opt::Screenshot: options.screenshot = value; break;
    case Opt::DumpScreen: options.dump_screen = value; break;
    case Opt::DumpTones: options.dump_tones = value; break;
    case Opt::DumpTables: options.dump_tables = value; break;
    case Opt::Trace: options.trace = value; break;
    case Opt::Transcript: options.transcript = value; break;
    case Opt::Home: options.home = value; break;
    case Opt::FontDir: options.font_dir = value; break;
    case Opt::Scale: {
        int scale = 0;
        auto const [end, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
        // Comparing end with the end of the text refuses trailing characters, so "2x" is an error
        // and not 2.
        if (ec != std::errc{} || end != value.data() + value.size() || scale < 1 || scale > 16)
            throw StartError(option + " needs a whole number from 1 to 16, not \"" + value + "\"");
        options.scale = scale;
        break;
    }
    case Opt::TableSize: {
        std::optional<int> const size = ReadTableSize(value);
        if (!size) {
            std::string message = option;
            // The value is shortened on its own, so a very long one cannot push the rest out of
            // the message line.
            message.append(" ").append(TableSizeAdvice).append(", not \"").append(ForMessage(value)).append("\"");
            throw StartError(message);
        }
        options.table_size = *size;
        break;
    }
    case Opt::Decode: {
        std::error_code ec;
        if (!fs::is_regular_file(value, ec)) throw StartError("capture \"" + value + "\" not found");
        options.decode = value;
        break;
    }
    case Opt::Port: {
        // A throwaway map serves as the syntax check; the real one is filled in MakeDevices from
        // the stored texts.
        PortMap check;
        check.Add(value);   // throws a StartError on a malformed mapping
        options.ports.push_back(value);
        break;
    }
    }
}

std::string read_whole(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw StartError("key script \"" + path + "\" cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text_file(std::string const& path, std::string const& text, std::string_view what) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test brings out write errors that were still waiting in the buffer.
    out.close();
    if (!out) throw StartError(std::string(what) + " \"" + path + "\" cannot be written");
}

// An output named on the command line is tried before the run, so that a long run does
// not end in a file it cannot write. A file that was not there is not left behind.
void check_output(std::string_view option, std::string const& path) {
    if (path.empty()) return;
    std::string const quoted = std::string(option) + " " + ForMessage(path);
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw StartError(quoted + ": is a directory");
    // symlink_status looks at the link itself, so a link that leads nowhere counts as existing and
    // is not deleted below.
    bool const existed = fs::exists(fs::symlink_status(path, ec));
    // Without O_TRUNC an existing file keeps its contents through this trial. O_NONBLOCK makes a
    // pipe that has no reader fail at once, where a plain open would hang.
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::string reason = std::strerror(errno);
        // The system's text follows a colon, so "Permission denied" becomes "permission denied".
        if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        throw StartError(quoted + ": " + reason);
    }
    ::close(fd);
    if (!existed) ::unlink(path.c_str());
}

std::shared_ptr<Font const> load_font(HarnessOptions const& options, char const* name) {
    fs::path const dir = options.font_dir.empty() ? fs::path(DefaultFontDir) : fs::path(options.font_dir);
    return Font::Load((dir / name).string());
}

}  // namespace

// Reads the arguments from left to right and throws StartError at the first one it cannot use.
// Nothing is opened for writing and no device is made here.
HarnessOptions ParseHarness(int argc, char** argv) {
    HarnessOptions options;
    if (argc > 0 && argv[0] && *argv[0]) options.program = fs::path(argv[0]).filename().string();
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--realtime") {
            options.realtime = true;
            continue;
        }
        // Slash switches belong to the program and pass through unexamined, in order. An absolute
        // path is therefore taken as a switch unless it is the value of an option.
        if (!arg.empty() && arg[0] == '/') {
            options.program_args.push_back(arg);
            continue;
        }
        // "--name value" or "--name=value".
        std::string_view name = arg;
        // Kept optional so that "--home=" (an empty value) differs from "--home" (value in the
        // next argument).
        std::optional<std::string> value;
        // Only the first "=" splits: "--port=COM1=tcp:host:23" gives the name "--port" and the
        // value "COM1=tcp:host:23".
        if (size_t const eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = std::string_view(arg).substr(0, eq);
            value = arg.substr(eq + 1);
        }
        ValueOption const* found = nullptr;
        for (ValueOption const& o : ValueOptions)
            if (o.name == name) found = &o;
        if (!found) {
            if (arg.starts_with("-")) throw StartError("unknown option " + arg + " (see --help)");
            throw StartError("unexpected argument \"" + arg + "\" (see --help)");
        }
        if (!value) {
            if (i + 1 >= argc) throw StartError(std::string(name) + " needs a value (see --help)");
            // The next argument is taken whatever it looks like, even when it begins with dashes;
            // the increment keeps it from being read again as an option.
            value = argv[++i];
        }
        take_value(options, found->opt, name, *value);
    }
    // Decoding a capture shows nothing and reads no keys; a window would only wait.
    if (!options.decode.empty() && !options.headless && !options.help)
        throw StartError("--decode needs --headless (see --help)");
    return options;
}

namespace {

// The option lines of the help without the left-out options and their continuation
// lines (those indented past the option column).
std::string without_options(std::string const& text, OptionNames const& left_out) {
    std::string kept;
    // Carries the decision from an option line to its continuation lines. With "--port" left out,
    // its deeper-indented lines go too, until "  --font-dir" decides afresh.
    bool dropping = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Each slice includes its line feed, so the kept lines join up again without change.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view const line(text.data() + start, end - start);
        if (line.starts_with("  --")) {
            // On a last line without blank or line feed the search gives npos; the count is then
            // huge and substr cuts it to what is there.
            std::string_view const name = line.substr(2, line.find_first_of(" \n", 2) - 2);
            dropping = std::find(left_out.begin(), left_out.end(), name) != left_out.end();
        } else if (!line.starts_with("    ")) {
            dropping = false;
        }
        if (!dropping) kept += line;
        start = end;
    }
    return kept;
}

}  // namespace

// The program's own usage text passes through the same filter, so its option lines vanish as well
// when they are named in left_out.
std::string HarnessHelp(std::string const& program, std::string const& program_usage, OptionNames const& left_out) {
    std::string text = "Usage: " + program + " [options] [/switches]\n";
    if (!program_usage.empty()) text += program_usage + (program_usage.ends_with('\n') ? "" : "\n");
    text +=
        "\n"
        "Options:\n"
        "  --home DIR            station home directory standing for the DOS drive (default .)\n"
        "  --port COMn=TARGET    where a port leads: a device (/dev/ttyUSB0), tcp:HOST:PORT,\n"
        "                        replay:FILE or replay-loop:FILE; repeatable; the home's\n"
        "                        PORTS.CFG holds the same lines\n"
        "  --font-dir DIR        console fonts (default " + std::string(DefaultFontDir) + ")\n"
        "  --scale N             window scale factor (default: fit the display)\n"
        "  --headless            no window: keys from --keys, virtual clock\n"
        "  --keys FILE           key script: a character, <Enter> <Esc> <F1> <A-x> <C-x> ...,\n"
        "                        \"text\", <wait N>\n"
        "  --clock \"YYYY-MM-DD HH:MM:SS\"  start time of the headless clock (default now)\n"
        "  --realtime            headless clock follows the wall clock\n"
        "  --run-for SECONDS     leave after that much program time\n"
        "  --screenshot FILE.png the shown page at the end\n"
        "  --dump-screen FILE    the text cells at the end, one line per row\n"
        "  --dump-tones FILE     the speaker's tones (headless): seconds, Hz, ticks per line\n"
        "  --dump-tables FILE    the station tables at the end\n"
        "  --trace FILE          one line per decoded monitor line\n"
        "  --transcript FILE     everything written to the serial ports\n"
        "  --decode FILE         (with --headless) decode a capture as fast as it goes, write\n"
        "                        the outputs and end\n"
        "  --table-size N        station table and latest list entries, 1 to 10000 (default\n"
        "                        78); a line TABLE=N among the port mappings does the same\n"
        "  --help                this text\n";
    return without_options(text, left_out);
}

// Builds everything in dependency order and throws StartError when a part cannot be had. Headless
// runs get a virtual clock unless --realtime is given; without --clock it starts at the current
// time cut to a whole second, so 12:00:00.7 becomes 12:00:00.
std::unique_ptr<Devices> MakeDevices(HarnessOptions options, WindowFactory window) {
    auto devices = std::make_unique<Devices>();
    Devices& d = *devices;
    d.options = std::move(options);
    // Refers to the stored options, since the parameter has just been moved from.
    HarnessOptions const& o = d.options;
    bool const windowed = !o.headless;
    if (windowed && !window)
        throw StartError("built without the window backend; run with --headless --run-for 60 --screenshot shot.png");
    // Tried before any device exists, so a bad path costs no window and no run.
    check_output("--screenshot", o.screenshot);
    check_output("--dump-screen", o.dump_screen);
    check_output("--dump-tones", o.dump_tones);
    check_output("--dump-tables", o.dump_tables);
    check_output("--trace", o.trace);

    // The clock first: everything else may stamp with it.
    if (o.headless && !o.realtime)
        d.clock = std::make_unique<VirtualClock>(o.clock_start.empty() ? LocalNowMicros() / 1'000'000 * 1'000'000
                                                                       : ParseClockText(o.clock_start));
    else if (!o.clock_start.empty())
        d.clock = std::make_unique<SystemClock>(ParseClockText(o.clock_start));
    else
        d.clock = std::make_unique<SystemClock>();

    // Headless runs load the fonts too, so a missing font stops them as well.
    d.screen.SetFonts(load_font(o, Font14Name), load_font(o, Font8Name));
    d.home = std::make_unique<Home>(o.home);
    for (std::string const& mapping : o.ports) d.ports.Add(mapping);
    if (d.home->Exists("PORTS.CFG")) d.ports.LoadFile(d.home->Resolve("PORTS.CFG").string());
    // Zero means that no option was given. This has to follow the loading of the port lines,
    // because a TABLE=N among them supplies the value.
    if (d.options.table_size == 0) d.options.table_size = d.ports.TableSize();   // the option wins
    if (!o.transcript.empty()) d.transcript = std::make_unique<Transcript>(o.transcript, *d.clock);

    if (windowed) {
        // The factory may leave devices empty; the fallbacks further down fill the gaps.
        WindowDevices w = window(o, d.screen, *d.clock);
        d.backend = std::move(w.backend);
        d.keyboard = std::move(w.keyboard);
        d.mouse = std::move(w.mouse);
        d.speaker = std::move(w.speaker);
    } else {
        d.backend = MakeHeadlessBackend();
        if (!o.keys_file.empty()) {
            auto keys = std::make_unique<ScriptKeyboard>(read_whole(o.keys_file), *d.clock);
            // <shot NAME>: the shown page and the text cells as they stand, into the
            // current directory. A shot that cannot be written is said and the run goes on.
            keys->SetShotTaker([&screen = d.screen, program = o.program](std::string const& name) {
                // The screen is captured by reference and sits in the heap-allocated Devices, so
                // it stays in place when the owning pointer is handed to the caller. The program
                // name is copied. Errors stop here so that they do not unwind through the key
                // script.
                try {
                    WritePng(screen, name + ".png");
                    write_text_file(name + ".txt", screen.DumpText(), "shot");
                } catch (std::exception const& e) {
                    std::cerr << program << ": " << e.what() << "\n";
                }
            });
            d.keyboard = std::move(keys);
        }
        d.mouse = std::make_unique<NoMouse>();
    }
    // From here on backend, keyboard, mouse and speaker are never null, whichever branch ran.
    if (!d.backend) d.backend = MakeHeadlessBackend();
    if (!d.keyboard) d.keyboard = std::make_unique<QueueKeyboard>();   // never has a key
    if (!d.mouse) d.mouse = std::make_unique<NoMouse>();
    // Headless runs get this speaker, and WriteScreenOutputs takes the --dump-tones lines from it.
    if (!d.speaker) d.speaker = std::make_unique<RecordingSpeaker>(*d.clock);
    return devices;
}

std::unique_ptr<SerialPort> Devices::OpenPort(std::string_view description) {
    // The namespace is spelled out because the member of the same name hides the free function.
    // Home and transcript go in as plain pointers and stay owned by Devices; the transcript is
    // null when none was asked for.
    std::unique_ptr<SerialPort> port = platform::OpenPort(ports, description, *clock, home.get(), transcript.get());
    if (transcript) port = WithTranscript(std::move(port), *transcript);
    return port;
}

namespace {

// A volatile sig_atomic_t can be written by a signal handler and read by normal code without a
// torn value. Zero means no signal yet.
volatile std::sig_atomic_t quit_signal = 0;

extern "C" void on_quit_signal(int number) {
    // A second signal ends the process at once, for a program that no longer polls the flag:
    // SIGINT, number 2, gives exit code 130. _exit may be called in a handler; it runs no
    // destructors, so no outputs are written.
    if (quit_signal != 0) _exit(128 + number);
    quit_signal = number;
}

}  // namespace

void CatchQuitSignals() {
    struct sigaction action {};
    // The flags stay zero, without SA_RESTART, so a blocking call can return early with EINTR and
    // the loop gets to see the flag.
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
}

bool QuitSignalled() { return quit_signal != 0; }

// Only reports the wish to stop; the run function has to ask regularly and return by itself.
bool Devices::QuitRequested() const { return QuitSignalled() || (backend && backend->CloseRequested()); }

// Measured in uptime, so neither midnight nor a changed time of day disturbs it. On a virtual
// clock 60 seconds pass as fast as the program advances them. Without --run-for the answer is
// always false.
bool Devices::TimeIsUp() const { return options.run_for_s && clock->Uptime() >= *options.run_for_s; }

// Writes in a fixed order and throws at the first failure, so the outputs after it are not
// attempted.
void Devices::WriteScreenOutputs() const {
    if (!options.screenshot.empty()) WritePng(screen, options.screenshot);
    if (!options.dump_screen.empty()) write_text_file(options.dump_screen, screen.DumpText(), "screen dump");
    if (!options.dump_tones.empty()) {
        std::string text;
        // A speaker of another kind has no record, and the dump is then an empty file.
        if (auto const* recorded = dynamic_cast<RecordingSpeaker const*>(speaker.get()))
            for (Tone const& t : recorded->Played())
                text += std::to_string(t.at_s) + " " + std::to_string(t.freq_hz) + " " +
                        std::to_string(t.duration_ticks) + "\n";
        write_text_file(options.dump_tones, text, "tone dump");
    }
}

int RunHarnessed(int argc, char** argv, std::string const& program_usage, int (*run)(Devices&), WindowFactory window,
                 OptionNames const& left_out) {
    // Worked out before parsing, because a parse error has to be reported under some name too.
    std::string program = argc > 0 && argv[0] && *argv[0] ? fs::path(argv[0]).filename().string() : "vorn";
    std::unique_ptr<Devices> devices;
    // Also called from the catch blocks, so a run that fails still leaves its last screen behind.
    // It swallows its own exceptions for that reason, and has nothing to do when the devices were
    // never made.
    auto write_outputs = [&]() -> bool {
        if (!devices) return true;
        try {
            devices->WriteScreenOutputs();
            return true;
        } catch (std::exception const& e) {
            std::cerr << program << ": " << ForMessage(e.what(), MessageLineLimit) << "\n";
            return false;
        }
    };
    try {
        for (int i = 1; i < argc; ++i) {
            std::string_view const arg = argv[i];
            // With "--port" left out, both "--port" and "--port=COM1" are refused, while a longer
            // name such as "--portable" is not caught here. Running before ParseHarness makes the
            // option look unknown although the table still holds it.
            for (std::string_view name : left_out)
                if (arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '='))
                    throw StartError("unknown option " + std::string(name) + " (see --help)");
        }
        HarnessOptions options = ParseHarness(argc, argv);
        program = options.program;
        if (options.help) {
            std::cout << HarnessHelp(program, program_usage, left_out);
            return 0;
        }
        devices = MakeDevices(std::move(options), window);
        // Installed only once the devices stand, so an interrupt during start-up still ends the
        // program in the default way.
        CatchQuitSignals();
        int const code = run(*devices);
        // A failed output turns even a successful run into exit code 1; otherwise the program's
        // own code is passed on.
        return write_outputs() ? code : 1;
    } catch (StartError const& e) {
        // This handler must precede the general one, which would also catch a StartError. The
        // result is ignored because the exit code is 2 either way.
        write_outputs();
        std::cerr << program << ": " << ForMessage(e.what(), MessageLineLimit) << "\n";
        return 2;
    } catch (std::exception const& e) {
        // A RunError that the program did not handle ends up here.
        write_outputs();
        std::cerr << program << ": " << ForMessage(e.what(), MessageLineLimit) << "\n";
        return 1;
    }
}

}  // namespace platform
