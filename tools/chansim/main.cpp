// chansim: one simulated radio channel that several station programs share over TCP.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "tools/chansim/server.h"

namespace {

// Printed as it stands by --help. The defaults quoted in it are written out by hand, while the
// program takes them from ServerOptions and ChannelOptions, so a default changed there has to be
// changed here as well; the same goes for the event words, which come from event_word in
// server.cpp.
constexpr char const* Usage = R"(Usage: chansim [OPTIONS]

A practice net on one machine: a TCP server on which every connection is the TNC
of one station, and all of them share one radio channel. Point each station
program at it, for example

    chansim --port 8001
    vorn --home station1 --port COM1=tcp:127.0.0.1:8001
    vorn --home station2 --port COM1=tcp:127.0.0.1:8001

Each connection behaves as a TNC with the TNC-2 command set: Ctrl-C gives the
"cmd:" prompt; MYCALL, UNPROTO (UN dest VIA digi,...) and MONITOR ON/OFF are
kept and read back when given without a value; CONV or K enters converse mode,
where every line ending in a carriage return goes out as one frame; other
commands are answered with a prompt. Every station hears the frames of the
others as monitor lines SRC>DEST,PATH:text ending in CR LF, in command and in
converse mode alike. A station does not hear its own frames, except when the
channel's digipeater repeats them.

With --kiss every connection is a KISS modem instead, as a software modem serves
KISS over TCP: it takes KISS data frames holding AX.25 UI frames and sends each
station the frames it hears as KISS data frames; parameter frames are taken
silently. Point the stations at it with kiss-tcp:

    chansim --kiss --port 8001 --digi RELAY,WIDE
    vorn --home station1 --port COM1=kiss-tcp:127.0.0.1:8001

Options:
  --port N            TCP port to listen on (default 8001; 0 picks a free one)
  --kiss              every connection speaks KISS instead of the TNC-2 commands
  --bind ADDRESS      IPv4 address to listen on (default 127.0.0.1, this machine only)
  --delay S           seconds from sending a frame to its being heard (default 0.1)
  --digi CALL[,CALL]  a digipeater that repeats frames whose first hop is one of
                      these calls, heard by every station, the sender too
  --digi-delay S      seconds from sending to the repeat (default 1)
  --digi-only         stations hear each other only through the digipeater
  --loss PERCENT      lose that share of the frames on their way to each station
  --seed N            seed of the losses (default 1): the same seed loses the same frames
  --stations N        most connections at once (default 32)
  --log FILE          append every channel event to FILE
  --quiet             do not print the frames, only connections
  --run-for S         stop after S seconds (default: until Ctrl-C)
  --help              this text

Standard output shows "chansim: listening on ADDRESS:PORT", then one line per
event: time, station number, and "connected", "left", "sent" with the frame,
"digi" with the repeat, "lost" with a frame a station did not get, or "overrun"
when a station stopped reading and its TNC dropped what it printed.
)";

// The text must be a number from its first character to its last: for "1.5s" parsing stops at the
// "s", end falls short and the result is false. Empty text fails through ec, and the range test
// turns away negatives, infinity and NaN. Use value only after true, since it may be overwritten
// before a test fails.
bool number(std::string_view text, double& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= 0 && value < 1e9;
}

// Both limits are themselves allowed. "80.5" fails because parsing stops at the point, and a
// number too large for long fails through ec, so it cannot wrap into the range.
bool whole(std::string_view text, long min, long max, long& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= min && value <= max;
}

// Splits at commas, drops empty pieces and cuts a call to CallLength characters: "RELAY,,WIDE"
// gives RELAY and WIDE, and "," gives an empty list, which main refuses.
std::vector<std::string> calls_of(std::string_view list) {
    std::vector<std::string> calls;
    while (!list.empty()) {
        auto comma = list.find(',');
        auto call = list.substr(0, comma);
        if (!call.empty()) calls.emplace_back(call.substr(0, chansim::CallLength));
        // Without a comma, substr has already taken the rest. The break is needed because npos + 1
        // wraps to 0, so remove_prefix would remove nothing and the loop would not end.
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return calls;
}

// Hands back exit code 2 so that main can report and return in one statement; Serve uses 1 for a
// start failure. The lengths are passed along because a string_view need not end in a null.
int bad(std::string_view option, std::string_view why) {
    std::fprintf(stderr, "chansim: %.*s: %.*s (see --help)\n", static_cast<int>(option.size()), option.data(),
                 static_cast<int>(why.size()), why.data());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    chansim::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (arg == "--kiss") {
            options.channel.kiss = true;
            continue;
        }
        if (arg == "--digi-only") {
            options.channel.digi_only = true;
            continue;
        }
        // Options without a value are dealt with above, so whatever gets here takes the next
        // argument as its value, and ++i keeps the loop from reading that argument as an option.
        if (i + 1 >= argc) return bad(arg, arg.substr(0, 2) == "--" ? "needs a value" : "unknown option");
        std::string_view const value = argv[++i];
        long n = 0;
        double s = 0;
        if (arg == "--port") {
            // Port 0 is let through: the system then picks a port, and Listen reads back which.
            if (!whole(value, 0, 65535, n)) return bad(arg, "a port number 0 to 65535");
            options.port = static_cast<int>(n);
        } else if (arg == "--bind") {
            options.bind_address = value;
        } else if (arg == "--delay") {
            if (!number(value, s)) return bad(arg, "a number of seconds");
            options.channel.delay_s = s;
        } else if (arg == "--digi") {
            options.channel.digi_aliases = calls_of(value);
            if (options.channel.digi_aliases.empty()) return bad(arg, "one or more calls, separated by commas");
        } else if (arg == "--digi-delay") {
            if (!number(value, s)) return bad(arg, "a number of seconds");
            options.channel.digi_delay_s = s;
        } else if (arg == "--loss") {
            if (!whole(value, 0, 100, n)) return bad(arg, "a percentage 0 to 100");
            options.channel.loss_percent = static_cast<int>(n);
        } else if (arg == "--seed") {
            // The upper limit is the largest value of a 32-bit long, so the same seeds are
            // accepted where long is that narrow.
            if (!whole(value, 0, 2147483647, n)) return bad(arg, "a whole number");
            options.channel.seed = static_cast<uint64_t>(n);
        } else if (arg == "--stations") {
            if (!whole(value, 1, 1000, n)) return bad(arg, "a number 1 to 1000");
            options.max_stations = static_cast<int>(n);
        } else if (arg == "--log") {
            options.log_path = value;
        } else if (arg == "--run-for") {
            // 0 is accepted and means no time limit, because Run tests the time only when
            // run_for_s is above 0.
            if (!number(value, s)) return bad(arg, "a number of seconds");
            options.run_for_s = s;
        } else {
            return bad(arg, "unknown option");
        }
    }
    // Tested after the loop so that --digi-only and --digi may come in either order.
    if (options.channel.digi_only && options.channel.digi_aliases.empty())
        return bad("--digi-only", "needs --digi");
    return chansim::Serve(options);
}
