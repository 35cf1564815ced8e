/*
 * Starts the program by one of two routes: a request for a new home is carried out and ends the
 * run, while otherwise the remaining arguments go to the harness together with RunVorn.
 */
#include <iostream>

#include "new_home.h"
#include "platform/harness.h"
#include "platform/sdl/built_window.h"
#include "vorn_app.h"

namespace {

constexpr char const* Usage =
    "The packet-radio station program.\n"
    "  /XXX                  read the configuration \\CFIG73c.XXX instead of \\CFIG73c.VRN\n"
    "  /B                    load the backup file BACKUP.BK at start\n"
    "  --new-home DIR        make a station home of your own in DIR from the demo's maps\n"
    "                        and SYSTEM files (no configuration: the first start asks)\n"
    "  --data-dir DIR        where the shipped demo home is (default: share/vorn beside\n"
    "                        the program, or $VORN_DATA_DIR)";

}  // namespace

int main(int argc, char** argv) {
    vorn::NewHomeRequest const request = vorn::TakeNewHomeOptions(argc, argv);
    // Checked before wanted, because a --new-home without its value still sets wanted and leaves
    // dir empty.
    if (!request.error.empty()) {
        std::cerr << "vorn: " << request.error << "\n";
        return 2;
    }
    if (request.wanted) return vorn::NewHome(request.dir, request.data_dir);
    // argc and argv no longer contain the options taken above.
    return platform::RunHarnessed(argc, argv, Usage, RunVorn, platform::BuiltWindow);
}
