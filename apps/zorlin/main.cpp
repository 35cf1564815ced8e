#include "platform/harness.h"
#include "platform/sdl/built_window.h"
#include "zorlin_app.h"

namespace {

constexpr char const* Usage = "The map editor for the station program's vector maps.";

}  // namespace

int main(int argc, char** argv) {
    // The editor decodes no monitor lines and keeps no station tables.
    return platform::RunHarnessed(argc, argv, Usage, RunZorlin, platform::BuiltWindow, {"--trace", "--dump-tables", "--decode", "--table-size"});
}
