/*
 * Checks file access as a DOS program expects it on a host whose names may be case-sensitive. Home
 * turns DOS paths into host paths under one root and lists files by wildcard, while the line
 * reader and writer handle text files with DOS line ends. The home tests build a small directory
 * tree for each test and remove it afterwards; the line tests write single files to the scratch
 * directory. Failures are checked by exception type, error number and the name in the message.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/errors.h"
#include "scratch_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given, which the line end tests need. Parent directories are made
// first, since opening a stream doesn't create them.
void write_file(fs::path const& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A small station home with names stored in mixed case, as a copy from a DOS disk
// usually is.
class HomeFixture : public testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the directories of different tests apart, and the removal below
        // clears what an interrupted run left behind.
        m_root = test_support::ScratchDir() / ("home_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_root);
        write_file(m_root / "CFIG73c.VRN", "x\r\n");
        write_file(m_root / "system" / "Restore.tnc", "");
        write_file(m_root / "maps" / "Portland.map", "");
        write_file(m_root / "maps" / "OREGON.MAP", "");
        write_file(m_root / "maps" / "notes.txt", "");
        write_file(m_root / "maps" / "README", "");
        // A directory whose name fits *.MAP, there to show that List returns files only.
        fs::create_directories(m_root / "maps" / "old.map");
    }
    void TearDown() override { fs::remove_all(m_root); }
    fs::path m_root;
};

TEST_F(HomeFixture, DosNamesResolveUnderTheHome) {
    struct Case {
        char const* dos;
        char const* host;   // relative to the home
    };
    // Parts that exist take their stored spelling, and others keep the given one, as in
    // maps/x.MAP. A drive letter, a leading backslash, empty parts and single dots fall away.
    // Double dots are dropped too, not applied: MAPS\..\..\OREGON.MAP becomes maps/OREGON.MAP, so
    // no path climbs above the home.
    Case const cases[] = {
        {"\\CFIG73c.VRN", "CFIG73c.VRN"},
        {"\\cfig73C.vrn", "CFIG73c.VRN"},
        {"SYSTEM\\RESTORE.TNC", "system/Restore.tnc"},
        {"system/restore.TNC", "system/Restore.tnc"},
        {"C:MAPS\\x.MAP", "maps/x.MAP"},
        {"C:\\MAPS\\PORTLAND.MAP", "maps/Portland.map"},
        {"\\NEW\\DIR\\FILE.TXT", "NEW/DIR/FILE.TXT"},
        {"..\\..\\etc\\passwd", "etc/passwd"},
        {"MAPS\\..\\..\\OREGON.MAP", "maps/OREGON.MAP"},
        {".\\SYSTEM\\.\\Restore.TNC", "system/Restore.tnc"},
        {"SYSTEM\\\\RESTORE.TNC", "system/Restore.tnc"},
        {"", ""},
    };
    Home home(m_root);
    for (Case const& c : cases) {
        // Joining an empty path would add a trailing separator, and the result would no longer
        // compare equal to the root.
        fs::path const want = std::string(c.host).empty() ? m_root : m_root / c.host;
        EXPECT_EQ(home.Resolve(c.dos), want) << c.dos;
    }
}

TEST_F(HomeFixture, ExistsAndIsDirectoryIgnoreCase) {
    Home home(m_root);
    EXPECT_TRUE(home.Exists("\\SYSTEM\\RESTORE.TNC"));
    EXPECT_FALSE(home.Exists("\\SYSTEM\\INITAEA.TNC"));
    EXPECT_TRUE(home.IsDirectory("MAPS"));
    EXPECT_FALSE(home.IsDirectory("MAPS\\OREGON.MAP"));
}

TEST_F(HomeFixture, ListsMatchingFilesSorted) {
    Home home(m_root);
    EXPECT_EQ(home.List("MAPS\\*.MAP"), (std::vector<std::string>{"OREGON.MAP", "Portland.map"}));
    EXPECT_EQ(home.List("maps/p*.m?p"), (std::vector<std::string>{"Portland.map"}));
    // The order ignores case: by plain character codes notes.txt would come last. *.* also takes
    // README, which has no dot, while *. takes only names without one.
    EXPECT_EQ(home.List("MAPS\\*.*"), (std::vector<std::string>{"notes.txt", "OREGON.MAP", "Portland.map", "README"}));
    EXPECT_EQ(home.List("MAPS\\*."), (std::vector<std::string>{"README"}));
    EXPECT_EQ(home.List("CFIG*"), (std::vector<std::string>{"CFIG73c.VRN"}));
    EXPECT_TRUE(home.List("NOWHERE\\*.*").empty());
}

TEST(Home, MissingOrPlainFileHomeIsAStartErrorNamingIt) {
    fs::path const missing = test_support::ScratchDir() / "no_such_home";
    try {
        Home home(missing);
        // Reached only if the constructor didn't throw; without it a missing exception would pass
        // unnoticed.
        FAIL();
    } catch (StartError const& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    fs::path const file = test_support::ScratchDir() / "home_is_a_file";
    write_file(file, "");
    EXPECT_THROW(Home{file}, StartError);
    fs::remove(file);
}

TEST(WildcardMatch, DosPatterns) {
    struct Case {
        char const* pattern;
        char const* name;
        bool match;
    };
    // The pattern must cover the whole name, so *.MAP refuses portland.mapx. Each question mark
    // takes exactly one character: in TK1215.HST the six use up "1215.H", and "ST" can't match
    // ".HST".
    Case const cases[] = {
        {"*.MAP", "portland.map", true},  {"*.MAP", "portland.mapx", false}, {"BK*.BK", "BK121530.BK", true},
        {"BK*.BK", "BACKUP.BK", false},   {"TK??????.HST", "TK121530.HST", true}, {"TK??????.HST", "TK1215.HST", false},
        {"*", "anything", true},          {"*.*", "README", true},            {"*.", "README", true},
        {"*.", "A.B", false},             {"a*b*c", "aXXbYYc", true},         {"a*b*c", "aXXbYY", false},
    };
    for (Case const& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

class LineFiles : public testing::Test {
protected:
    fs::path Path(char const* name) const { return test_support::ScratchDir() / name; }
};

TEST_F(LineFiles, AnyLineEndEndsALine) {
    // CR LF counts as one end, so only the doubled pair gives an empty line. The last line needs
    // no end to be read.
    write_file(Path("ends.txt"), "one\r\ntwo\nthree\rfour\r\n\r\nlast");
    LineReader reader(Path("ends.txt"));
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
    EXPECT_TRUE(reader.AtEnd());
    try {
        // At the end of the file Line throws, where Next just returns false.
        reader.Line();
        FAIL();
    } catch (RunError const& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::InputPastEnd);
    }
}

TEST_F(LineFiles, CtrlZEndsTheFile) {
    write_file(Path("ctrlz.txt"), "one\r\n\x1a");
    LineReader reader(Path("ctrlz.txt"));
    EXPECT_EQ(reader.Line(), "one");
    EXPECT_TRUE(reader.AtEnd());
}

TEST_F(LineFiles, LongLinesKeepTheirStart) {
    std::string const long_line(MaxLineLength + 100, 'x');
    write_file(Path("long.txt"), long_line + "\r\nnext\r\n");
    LineReader reader(Path("long.txt"));
    EXPECT_EQ(reader.Line(), std::string(MaxLineLength, 'x'));
    // The 100 characters over the limit are skipped, not handed out as a line of their own.
    EXPECT_EQ(reader.Line(), "next");
}

TEST_F(LineFiles, MissingFileNamesItself) {
    try {
        LineReader reader(Path("missing.txt"));
        FAIL();
    } catch (RunError const& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::FileNotFound);
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos);
    }
}

TEST_F(LineFiles, WriterEndsLinesWithCrLf) {
    {
        LineWriter writer(Path("out.txt"));
        writer.Line("first");
        writer.Line("");
        // Closing comes before the file is read back, so that buffered text has reached it.
        writer.Close();
    }
    EXPECT_EQ(read_file(Path("out.txt")), "first\r\n\r\n");
}

TEST_F(LineFiles, WriterInAMissingDirectoryIsADeviceError) {
    try {
        // The writer doesn't create directories, so no_dir must not exist in the scratch directory
        // for this to fail.
        LineWriter writer(Path("no_dir/out.txt"));
        FAIL();
    } catch (RunError const& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::DeviceIo);
        EXPECT_NE(std::string(e.what()).find("out.txt"), std::string::npos);
    }
}

}  // namespace
}  // namespace platform
