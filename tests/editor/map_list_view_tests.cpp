/*
 * Checks the listing of a map list file: first the text of single table rows, then the whole
 * command run against a scratch home directory. The fixture writes a list file and supplies
 * callbacks that record the question put and a copy of the screen at each wait. Finished pages are
 * therefore found in pages, while the last one is still on the screen. The KeptMapList given to
 * ShowMapList carries what was read from one call to the next, so a test that needs a fresh read
 * has to reset it.
 */
#include "editor/map_list_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../platform/scratch_dir.h"
#include "common/fixed_record.h"

namespace {

namespace fs = std::filesystem;

// Coordinates are expected rounded down to hundredths: 45.999 gives 45.99 and -33.867 gives
// -33.87. A minus sign takes the blank before the digits. The 49-character remark is cut to 43,
// which ends the row at column 78, while a number too wide for its column pushes the rest of the
// row to the right.
TEST(MapListRow, ColumnsOfTheTable) {
    struct Case {
        std::string_view line, row;
    };
    constexpr Case Cases[] = {
        {"WILLAMET.MAP,45.2,122.85,64,  Portland to Corvallis",
         "WILLAMET.MAP  45.2   122.85  64    Portland to Corvallis"},
        {"*OLD.MAP,-33.867,-151.209,2048,Sydney", "*OLD.MAP     -33.87 -151.21  2048  Sydney"},
        {"S.MAP,45.999,122.001,0.5,", "S.MAP         45.99  122     .5"},
        {"LONG.MAP,1,2,3,0123456789012345678901234567890123456789012345678",
         "LONG.MAP      1      2       3     0123456789012345678901234567890123456789012"},
        {"WIDE.MAP,1234567,-1234567,99999999,x", "WIDE.MAP      1234567 -1234567  1E+08 x"},
    };
    for (Case const& c : Cases) EXPECT_EQ(editor::MapListRow(formats::ParseMapListEntry(c.line)), c.row) << c.line;
}

class ListView : public testing::Test {
protected:
    ListView() {
        root = test_support::ScratchDir() / testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted earlier run of the same test may have left.
        fs::remove_all(root);
        fs::create_directories(root / "VORN");
        home = std::make_unique<platform::Home>(root);
        io = std::make_unique<editor::ListViewIo>(editor::ListViewIo{
            screen, *home,
            [this](std::string_view question) {
                questions.emplace_back(question);
                return answer;
            },
            [this] {
                ++waits;
                // Copied at the wait, because the next page replaces this one on the screen.
                pages.push_back(screen.DumpText());
            }});
    }
    ~ListView() override { fs::remove_all(root); }

    // A list of `active` entries and `suppressed` switched-off ones, the latter first.
    void WriteList(std::string const& path, int active, int suppressed = 0) {
        // Binary mode keeps the \r\n endings as written on every platform, and the subdirectory in
        // path must already exist.
        std::ofstream out(root / path, std::ios::binary);
        out << " 45.2 ,default\r\n 122.85 ,\r\n 64 ,\r\n 0 ,\r\nnotes\r\n* BEGIN *\r\n";
        for (int i = 1; i <= suppressed; ++i) out << "*OFF" << i << ".MAP,45,122,16,off\r\n";
        for (int i = 1; i <= active; ++i) out << "M" << i << ".MAP,45,122,16,map " << i << "\r\n";
    }
    std::string Row(int row) const { return std::string(common::TrimRight(screen.TextRow(row))); }

    fs::path root;
    platform::Screen screen;
    std::unique_ptr<platform::Home> home;
    std::unique_ptr<editor::ListViewIo> io;
    std::string answer;
    std::vector<std::string> questions;
    int waits = 0;
    std::vector<std::string> pages;
    editor::KeptMapList list;
};

TEST_F(ListView, ReadsTheDefaultFileOnceAndShowsItPageByPage) {
    WriteList("VORN/MAPLIST.VRN", 38, 2);
    ASSERT_TRUE(editor::ShowMapList(*io, list));
    EXPECT_EQ(questions, (std::vector<std::string>{"FileSpec for MAPLIST.vrn if not \\VORN\\MAPLIST.VRN"}));
    EXPECT_EQ(list.count, 40);
    EXPECT_EQ(list.active, 38);
    EXPECT_EQ(waits, 2);   // before entries 19 and 38
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].substr(0, pages[0].find('\n')), "MAPS in MAPLIST.map (*MAPS are suppressed)     [For now, use EDITOR to modify]");
    EXPECT_NE(pages[0].find("\n\nMAP NAME      LATcen LONcen  RANGE COmments\n------------  ------ -------"), std::string::npos);
    EXPECT_NE(pages[0].find("\n*OFF1.MAP     45     122     16    off\n"), std::string::npos);
    EXPECT_NE(pages[0].find("M16.MAP"), std::string::npos);    // entry 18, the last of the first page
    EXPECT_EQ(pages[0].find("M17.MAP"), std::string::npos);
    EXPECT_NE(pages[0].find("\nHIT RETURN to continue"), std::string::npos);
    // Entries 38 to 40 make the last page, which no wait follows. Two suppressed entries come
    // first, so entry 38 is M36.
    EXPECT_EQ(Row(5), "M36.MAP       45     122     16    map 36");
    EXPECT_EQ(Row(7), "M38.MAP       45     122     16    map 38");
    EXPECT_EQ(Row(screen.TextRows()), "LIST COMPLETE. CONTINUE WITH NEXT ZORLIN COMMAND...");

    ASSERT_TRUE(editor::ShowMapList(*io, list));   // kept: no second question
    EXPECT_EQ(questions.size(), 1u);
}

// Suppressed entries do not count: 148 active and 10 suppressed give no warning, 149 active alone
// do. The warning is a page of its own, shown before the table.
TEST_F(ListView, WarnsFromOneHundredFortyNineActiveMaps) {
    struct Case {
        int active, suppressed;
        bool warned;
    };
    for (Case c : {Case{148, 10, false}, Case{149, 0, true}}) {
        WriteList("LIST.VRN", c.active, c.suppressed);
        answer = "LIST.VRN";
        // A list kept from the first case would be shown again without reading the new file.
        list = {};
        pages.clear();
        ASSERT_TRUE(editor::ShowMapList(*io, list));
        bool const warned = pages[0].find("WARNING") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << c.active;
        if (warned) {
            EXPECT_EQ(common::TrimRight(pages[0].substr(0, pages[0].find_last_not_of('\n') + 1)),
                      "\n    WARNING: Too many ACTIVE MAPS (more than 150 ) in MAPLIST.map file for VORN\n\n"
                      "         Use EDITOR to suppress mapnames with an (*) that you don't need.\n\n\n\n"
                      "HIT RETURN to continue");
        }
    }
}

// The file has 310 entries and the table keeps the first 300. The 20 suppressed ones lead, so 280
// active ones fit and the count leaves out the 10 dropped.
TEST_F(ListView, TableTakesThreeHundredEntries) {
    WriteList("LIST.VRN", 290, 20);
    answer = "LIST.VRN";
    ASSERT_TRUE(editor::ShowMapList(*io, list));
    EXPECT_EQ(list.count, editor::KeptListEntries);
    EXPECT_EQ(list.active, 280);
}

// A failed read leaves list.read false, which is why the second call asks again instead of showing
// an empty list.
TEST_F(ListView, MissingFileEndsTheCommandAndAsksAgainNextTime) {
    answer = "NONE.VRN";
    EXPECT_FALSE(editor::ShowMapList(*io, list));
    EXPECT_FALSE(list.read);
    EXPECT_EQ(waits, 0);
    WriteList("NONE.VRN", 3);
    EXPECT_TRUE(editor::ShowMapList(*io, list));
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(list.count, 3);
}

}  // namespace
