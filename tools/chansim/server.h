#pragma once

#include <cstdio>
#include <string>

#include "tools/chansim/channel.h"

namespace chansim {

struct ServerOptions {
    std::string bind_address = "127.0.0.1";
    int port = 8001;                 // 0: any free port, printed at start
    int max_stations = 32;
    bool quiet = false;              // no frame lines on standard output
    std::string log_path;            // every channel event, also when quiet
    double run_for_s = 0;            // 0: until interrupted
    ChannelOptions channel;
};

// Listens, prints "chansim: listening on ADDRESS:PORT" on standard output, and runs
// the channel until SIGINT or SIGTERM (or run_for_s). Returns the exit code; a
// start failure is one line on standard error and code 1.
int Serve(ServerOptions const& options);

}  // namespace chansim
