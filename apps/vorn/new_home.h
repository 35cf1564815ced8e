#pragma once

#include <string>

// --new-home DIR: a station home of the user's own, made from the installed demo home's
// maps, map list, SYSTEM files and user notes, without its configuration, capture or
// port mappings, so that the first start runs the first-time setup.
namespace vorn {

// The folder holding the shipped data ("demo/"): --data-dir, else $VORN_DATA_DIR,
// else share/vorn beside the installed program, else the source tree's copy.
std::string DataDir(std::string const& option);

// Makes the home; returns the exit code after one line on stdout or stderr
// (2 when the folder already holds a configuration or cannot be filled).
int NewHome(std::string const& dir, std::string const& data_dir_option);

// Takes "--new-home DIR" and "--data-dir DIR" (or "--x=DIR") out of argv before the
// shared options are read; true when --new-home was given.
struct NewHomeRequest {
    bool wanted = false;
    std::string dir;
    std::string data_dir;
    std::string error;   // a missing value
};
NewHomeRequest TakeNewHomeOptions(int& argc, char** argv);

}  // namespace vorn
