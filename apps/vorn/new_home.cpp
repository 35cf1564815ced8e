/*
 * Builds a station home by copying a fixed set of entries from a demo home, and picks the request
 * for it out of the command line. TakeNewHomeOptions runs first and leaves the other arguments in
 * place; NewHome then finds its source through DataDir, refuses a folder that has a configuration,
 * and copies. File system errors are mostly taken as error codes, so that they become a message
 * and exit code 2.
 */
#include "new_home.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>

namespace vorn {

namespace fs = std::filesystem;

namespace {

// What a new home takes from the demo home: the maps, the map list, the help and
// TNC files, the notes for the user. The demo's configuration, capture and port
// mappings stay behind.
constexpr char const* Taken[] = {"MAPS", "MAPLIST.USA", "SYSTEM", "README"};

// The map list serves as the marker of a demo home; a folder that is missing or cannot be read
// counts as not holding one.
bool holds_demo(fs::path const& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "demo" / "MAPLIST.USA", ec);
}

// The link names the running executable itself, however it was started; an empty path means it
// could not be read.
fs::path own_program() {
    std::error_code ec;
    fs::path const self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

// A configuration file of any extension, in any case: "CFIG73c.VRN", "cfig73c.gps".
std::string configuration_in(fs::path const& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {};
    for (fs::directory_entry const& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        std::string upper = name;
        // The cast keeps bytes above 127 from reaching toupper as negative values, which is
        // undefined.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.starts_with("CFIG73C.")) return name;
    }
    return {};
}

// "--name value" or "--name=value" at argv[i]; the value, or nothing when absent.
bool take_option(std::string_view name, int& i, int argc, char** argv, std::string& value, std::string& error) {
    std::string_view const arg = argv[i];
    if (arg == name) {
        if (i + 1 >= argc) {
            // Still answers true, so the option is not kept as an ordinary argument; the error
            // text carries the failure.
            error = std::string(name) + " needs a value (see --help)";
            return true;
        }
        value = argv[++i];
        return true;
    }
    // The length test makes the index of '=' valid, and a longer name such as "--new-homes" is not
    // taken.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        return true;
    }
    return false;
}

}  // namespace

std::string DataDir(std::string const& option) {
    // The option and the environment variable are returned unchecked, which is why NewHome tests
    // the folder again.
    if (!option.empty()) return option;
    if (char const* env = std::getenv("VORN_DATA_DIR"); env && *env) return env;
    fs::path const self = own_program();
    if (!self.empty()) {
        // For example, /usr/local/bin/vorn leads to /usr/local/share/vorn.
        fs::path const installed = self.parent_path().parent_path() / "share" / "vorn";
        if (holds_demo(installed)) return installed.string();
    }
#ifdef VORN_SOURCE_DATA
    if (holds_demo(VORN_SOURCE_DATA)) return VORN_SOURCE_DATA;
#endif
    return {};
}

int NewHome(std::string const& dir, std::string const& data_dir_option) {
    std::string const data = DataDir(data_dir_option);
    if (data.empty() || !holds_demo(data)) {
        std::cerr << "vorn: no demo home found" << (data.empty() ? std::string() : " in " + data)
                  << " (give --data-dir DIR or set VORN_DATA_DIR)\n";
        return 2;
    }
    // Tested before anything is created or copied, so a refusal leaves the folder as it was.
    if (std::string const config = configuration_in(dir); !config.empty()) {
        std::cerr << "vorn: " << dir << " already holds a configuration (" << config
                  << "); start it with vorn --home " << dir << "\n";
        return 2;
    }
    fs::path const demo = fs::path(data) / "demo";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::cerr << "vorn: " << dir << ": " << ec.message() << "\n";
        return 2;
    }
    for (char const* name : Taken) {
        if (!fs::exists(demo / name, ec)) continue;
        // Files the user already keeps there stay as they are.
        fs::copy(demo / name, fs::path(dir) / name, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
        if (ec) {
            std::cerr << "vorn: " << dir << "/" << name << ": " << ec.message() << "\n";
            return 2;
        }
    }
    std::cout << "vorn: new station home in " << dir << "; start it with: vorn --home " << dir << "\n";
    return 0;
}

NewHomeRequest TakeNewHomeOptions(int& argc, char** argv) {
    NewHomeRequest request;
    // kept never passes i, so arguments move down in place without overwriting unread ones. With
    // "vorn --new-home d /B", "/B" moves from 3 to 1 and argc becomes 2.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (take_option("--new-home", i, argc, argv, value, request.error)) {
            request.wanted = true;
            request.dir = value;
        } else if (take_option("--data-dir", i, argc, argv, value, request.error)) {
            request.data_dir = value;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argv[kept] = nullptr;
    argc = kept;
    return request;
}

}  // namespace vorn
