// The converter run on the real data twice: the same bytes both times, and the same
// bytes as the demo home ships. Built only with the converter (VORN_TOOLS).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string FileText(fs::path const& path) {
    // Binary mode keeps the comparison byte for byte. A file that is missing gives an empty text,
    // which then differs from any file with content.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

fs::path Convert(std::string const& name) {
    // The process id keeps runs at the same time apart, and remove_all clears what an earlier run
    // with the same id left behind.
    fs::path const home = fs::temp_directory_path() / ("mapconv_run_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(home);
    std::string const command = std::string(MAPCONV) + " --plan " + SOURCE_ROOT + "/tools/mapconv/oregon.plan --home " +
                                home.string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return home;
}

TEST(MapconvRun, TwiceGivesTheSameBytesAndTheDemoHomesFiles) {
    if (!fs::exists("/usr/share/magics/10m/ne_10m_land.shp") || !fs::exists("/usr/share/libgweather-4/Locations.xml"))
        GTEST_SKIP() << "needs libmagics++-data and libgweather-4-common (scripts/make-demo.sh installs them)";
    fs::path const first = Convert("first");
    fs::path const second = Convert("second");
    fs::path const demo = fs::path(SOURCE_ROOT) / "demo";
    int maps = 0;
    for (auto const& entry : fs::directory_iterator(first / "MAPS")) {
        fs::path const name = entry.path().filename();
        EXPECT_EQ(FileText(entry.path()), FileText(second / "MAPS" / name)) << name;
        // EXPECT_TRUE on the comparison, unlike the EXPECT_EQ above, keeps the bytes of two maps
        // out of the failure message, where the advice is what matters.
        EXPECT_TRUE(FileText(entry.path()) == FileText(demo / "MAPS" / name))
            << "demo/MAPS/" << name.string() << " is stale: run scripts/make-demo.sh";
        ++maps;
    }
    // The loop passes on an empty folder, so this is what shows that maps were made.
    EXPECT_GE(maps, 3);
    EXPECT_EQ(FileText(first / "MAPLIST.USA"), FileText(second / "MAPLIST.USA"));
    EXPECT_EQ(FileText(first / "MAPLIST.USA"), FileText(demo / "MAPLIST.USA"));
    fs::remove_all(first);
    fs::remove_all(second);
}

}  // namespace
