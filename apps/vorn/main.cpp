#include "platform/harness.h"
#include "platform/sdl/built_window.h"
#include "vorn_app.h"

namespace {

constexpr char const* Usage =
    "The packet-radio station program.\n"
    "  /XXX                  read the configuration \\CFIG73c.XXX instead of \\CFIG73c.VRN\n"
    "  /B                    load the backup file BACKUP.BK at start";

}  // namespace

int main(int argc, char** argv) { return platform::RunHarnessed(argc, argv, Usage, RunVorn, platform::BuiltWindow); }
