/*
 * Covers the help screens: the names of help files, the pager that shows them, the HELPs menu, the
 * command summary and the on-screen help table. A test writes its files below the rig's home
 * directory, starts the station, queues keys and then calls a help function or presses the key
 * that leads to it. What remains on screen is read after the call. A page that exists only while
 * the pager waits is caught by a Watched callback instead. Waits run on the rig's clock, so idle
 * times are measured by its uptime.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keys_rig.h"
#include "platform/keyboard.h"
#include "station/core/console.h"
#include "station/core/help.h"

namespace station::core {
namespace {

using platform::ExtendedKey;
using testing_support::KeysRig;
using testing_support::Watched;
using test_support::WriteFile;
namespace scan = platform::scan;

// A text file of numbered lines "line 1" .. "line n", CR LF ended.
std::string numbered(int n, std::string const& prefix = "line ") {
    // Each line carries its own number, so a row on the screen tells exactly how far the pager has
    // scrolled.
    std::string text;
    for (int i = 1; i <= n; ++i) text += prefix + std::to_string(i) + "\r\n";
    return text;
}

void put(KeysRig& k, std::string const& relative, std::string const& text) {
    // The parent directory is made as needed, so a test that leaves this out also tests a missing
    // directory.
    auto const path = k.rig.home_dir / relative;
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, text);
}

// Only trailing blanks go; indentation still counts in the comparisons.
std::string trimmed_row(KeysRig& k, int row) { return std::string(common::TrimRight(k.Row(row))); }


// ---------------------------------------------------------------- file names

struct NameCase {
    char const* name;
    int kind;
    char const* dos_name;
};
// ".TXT" is added unless one of the last four characters is a dot: "LONG.X" ends in "NG.X" and
// stays, "FILE.TEXT" ends in "TEXT" and gets it. A NamedFile gets no directory, a SystemFile gets
// SYSTEM, and a kind with no name, such as 7, is treated like ReadmeFile.
NameCase const NameCases[] = {
    {"AEA", ReadmeFile, "README\\AEA.TXT"},
    {"\\NOTES.DOC", NamedFile, "\\NOTES.DOC"},
    {"UNPROTO.sys", SystemFile, "SYSTEM\\UNPROTO.sys"},
    {"NOTES", NamedFile, "NOTES.TXT"},
    {"A.B", 7, "README\\A.B"},
    {"LONG.X", ReadmeFile, "README\\LONG.X"},
    {"FILE.TEXT", ReadmeFile, "README\\FILE.TEXT.TXT"},   // no "." in the last four
    {"", ReadmeFile, "README\\.TXT"},
};

TEST(HelpFileName, AddsTxtAndTheDirectoryOfTheKind) {
    for (NameCase const& c : NameCases) EXPECT_EQ(HelpFileName(c.name, c.kind), c.dos_name) << c.name;
}

// ---------------------------------------------------------------- the pager

TEST(ShowFile, AeaIsReadFromReadmeAndPagedWithDownAndPgDn) {
    KeysRig k("show_aea");
    // The file is written in lower case but looked up as README\AEA.TXT, so this also needs a
    // lookup that ignores case.
    put(k, "readme/aea.txt", numbered(30));
    k.station->StartUp();
    // The first page, then Down adds one line, then PgDn the rest of the file.
    k.rig.keys.Push(ExtendedKey(scan::Down));
    std::vector<std::string> first_rows;
    k.rig.keys.Push(ExtendedKey(scan::PgDn));
    ShowFile(*k.station, "AEA", ReadmeFile);
    EXPECT_EQ(k.station->trace.file_name, "README\\AEA.TXT");
    // 30 lines on a scrolling page of 23: lines 8 to 30 remain.
    for (int row = 1; row <= PageLines; ++row) EXPECT_EQ(trimmed_row(k, row), "line " + std::to_string(row + 7));
    EXPECT_EQ(k.Row(25), std::string(80, ' '));   // the footer went with the pager
    // The trace keeps the last line read, which an error dump can then show.
    EXPECT_EQ(k.station->trace.procedure, "Last line read:line 30");
}

TEST(ShowFile, DownShowsOneMoreLineAndTheFooterStaysWhilePaging) {
    KeysRig k("show_down");
    put(k, "README/LONG.TXT", numbered(100));
    k.station->StartUp();
    k.rig.keys.Push(ExtendedKey(scan::Down));
    k.rig.keys.Push(ExtendedKey(scan::Down));
    k.rig.keys.Push("q");
    ShowFile(*k.station, "LONG", ReadmeFile);
    EXPECT_EQ(trimmed_row(k, 1), "line 3");
    EXPECT_EQ(trimmed_row(k, 23), "line 25");
    // Text fills rows 1 to 23 and the footer is in row 25, so row 24 has to stay blank.
    EXPECT_EQ(k.Row(24), std::string(80, ' '));
}

TEST(ShowFile, FirstPageWithItsFooterWhileWaiting) {
    Watched w("show_footer");
    std::filesystem::create_directories(w.rig.home_dir / "README");
    WriteFile(w.rig.home_dir / "README" / "LONG.TXT", numbered(100));
    std::vector<std::string> rows;
    // The full page with its footer exists only while the pager waits for a key, and ShowFile
    // clears the footer before it returns. So the rows are copied at the first key read.
    w.AtFirstRead([&] {
        for (int row = 1; row <= 25; ++row) rows.push_back(w.rig.Row(row));
    });
    ShowFile(*w.station, "LONG", ReadmeFile);
    // ASSERT, because the rows are indexed below and the list stays empty if the pager never asks
    // for a key.
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(common::TrimRight(rows[0]), "line 1");
    EXPECT_EQ(common::TrimRight(rows[22]), "line 23");
    EXPECT_EQ(rows[23], std::string(80, ' '));
    EXPECT_EQ(rows[24], Fit(PagerFooter, 80));
    EXPECT_EQ(w.rig.Row(25), std::string(80, ' '));   // cleared when the pager gave up
}

TEST(ShowFile, LeavesAfterSeventyFiveSecondsWithoutAKey) {
    KeysRig k("show_idle", {}, 600);
    put(k, "SYSTEM/SUMMARY.sys", numbered(100));
    k.station->StartUp();
    double const start = k.rig.clock.Uptime();
    ShowFile(*k.station, "SUMMARY.sys", SystemFile);
    EXPECT_NEAR(k.rig.clock.Uptime() - start, PagerTimeout_s, 0.1);
}

TEST(ShowFile, AKeyRenewsTheIdleTime) {
    // Each wait is shorter than the 75 seconds of the pager, but together they make 130. The
    // second Down therefore counts only if the first renewed the time. The pager leaves 75 seconds
    // after the last key, at about 205.
    KeysRig k("show_renew", "<wait 60> <Down> <wait 70> <Down>", 600);
    put(k, "SYSTEM/SUMMARY.sys", numbered(100));
    k.station->StartUp();
    ShowFile(*k.station, "SUMMARY.sys", SystemFile);
    EXPECT_NEAR(k.rig.clock.Uptime(), 60 + 70 + PagerTimeout_s, 0.5);
    EXPECT_EQ(trimmed_row(k, 1), "line 3");
}

TEST(ShowFile, AMissingFileIsReportedOverAnEmptyPage) {
    KeysRig k("show_missing");
    k.station->StartUp();
    // Drops what start-up played, so that the two tones counted below belong to the missing file.
    k.rig.speaker.Forget();
    ShowFile(*k.station, "NOPE", ReadmeFile);
    EXPECT_EQ(k.Row(1).substr(0, 26), "Loading README\\NOPE.TXT...");
    // The notice is written into row 1 beside the loading line, from column 52 on, and does not
    // replace it.
    EXPECT_EQ(k.Row(1).substr(51, 24), "README\\NOPE.TXT-NotFound");
    ASSERT_EQ(k.rig.speaker.Played().size(), 2u);   // sound 3
    EXPECT_EQ(k.rig.speaker.Played()[0].freq_hz, 800);
    EXPECT_EQ(k.Row(25), std::string(80, ' '));
}

TEST(ShowFile, LongLinesTabsAndControlCharacters) {
    KeysRig k("show_odd");
    // The string is split after \x01 because B is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    put(k, "README/ODD.TXT", std::string(100, 'x').append("\r\n\tA\x01" "B\x1b\r\nend\r\n"));
    // At 80 columns this one line takes 500 screen rows, many times the page.
    put(k, "README/HUGE.TXT", std::string(40000, 'y').append("\r\nafter\r\n"));
    k.station->StartUp();
    ShowFile(*k.station, "ODD", ReadmeFile);
    // A line longer than the screen goes on in the next row.
    EXPECT_EQ(k.Row(1), std::string(80, 'x'));
    EXPECT_EQ(trimmed_row(k, 2), std::string(20, 'x'));
    // The tab moves the text to column 9, and the control character between A and B shows as a
    // blank.
    EXPECT_EQ(trimmed_row(k, 3), "        A B");
    EXPECT_EQ(trimmed_row(k, 4), "end");
    // Queued only now, so that the call for ODD.TXT cannot take it.
    k.rig.keys.Push(ExtendedKey(scan::PgDn));
    ShowFile(*k.station, "HUGE", ReadmeFile);
    // The page scrolls under the long line, and the line after it still ends on the last row of
    // the page.
    EXPECT_EQ(trimmed_row(k, 23), "after");
}

TEST(ShowFile, TheMapKeptOnPageOneStaysThere) {
    KeysRig k("show_pages");
    put(k, "README/SHORT.TXT", "short\r\n");
    k.station->StartUp();
    // Without page switching there is no second page to protect, and the checks below would mean
    // nothing.
    ASSERT_TRUE(k.station->run.page_switching);
    // Page 1 is both drawn on and shown before the call, so the pager has to switch both to page 0
    // before it clears or prints anything.
    k.rig.screen.SetPages(1, 1);
    k.rig.screen.Print(10, 10, "the kept map");
    ShowFile(*k.station, "SHORT", ReadmeFile);
    EXPECT_EQ(k.rig.screen.ShownPage(), 0);
    EXPECT_EQ(k.rig.screen.DrawPage(), 0);
    EXPECT_EQ(common::TrimRight(k.rig.screen.TextRow(1, 0)), "short");
    EXPECT_EQ(k.rig.screen.TextRow(10, 1).substr(9, 12), "the kept map");
}

TEST(ShowFile, AnEmptyFileLeavesTheLoadingLine) {
    KeysRig k("show_empty");
    put(k, "README/EMPTY.TXT", "");
    k.station->StartUp();
    ShowFile(*k.station, "EMPTY", ReadmeFile);
    // No line of text arrives to replace the loading line.
    EXPECT_EQ(trimmed_row(k, 1), "Loading README\\EMPTY.TXT...");
}

// ---------------------------------------------------------------- the HELPs menu

TEST(HelpsMenu, DocumentationListShowsTheReadmeFilesAndANamedFile) {
    KeysRig k("doc_list");
    put(k, "README/GETSTART.TXT", "start\r\n");
    put(k, "README/KEYS.TXT", "keys\r\n");
    put(k, "notes.doc", numbered(5, "note "));
    k.station->StartUp();
    // The run ends one second from now, while the list waits for a file name, so the list itself
    // stays on the screen. The limit is counted in uptime, part of which start-up has already
    // used.
    k.rig.run_for = k.rig.clock.Uptime() + 1;   // stop at the question
    DocumentationList(*k.station);
    EXPECT_EQ(trimmed_row(k, 1),
              "The following TXT files are available in the VORN\\README directory.  You may");
    EXPECT_EQ(trimmed_row(k, 4), "cannot scan backward but one full page.");
    // Names are set in columns of 20: "GETSTART.TXT" takes 12 and eight blanks follow.
    EXPECT_EQ(trimmed_row(k, 6), "GETSTART.TXT        KEYS.TXT");
    EXPECT_EQ(k.Row(23).substr(1, 23), "Enter filename (or END)");

    // The run has to go on again, or the next question would end before it reads its answer.
    k.rig.run_for = 600;
    // A leading backslash makes this a named file, looked up from the home directory instead of
    // README. The answer comes back in upper case, hence the name in the trace, while the file on
    // disk is in lower case.
    k.Type("\\notes.doc\r");
    DocumentationList(*k.station);
    EXPECT_EQ(k.station->trace.file_name, "\\NOTES.DOC");
    EXPECT_EQ(trimmed_row(k, 1), "note 1");
    EXPECT_EQ(trimmed_row(k, 5), "note 5");

    // A bare name takes the other way: README is put before it and ".TXT" after it.
    k.Type("keys\r");
    DocumentationList(*k.station);
    EXPECT_EQ(trimmed_row(k, 1), "keys");

    k.Type("end\r");
    DocumentationList(*k.station);
    // END opens no file, so the trace still holds the pattern that was used to list the directory.
    EXPECT_EQ(k.station->trace.file_name, "README\\*.*");
}

TEST(HelpsMenu, DocumentationListWithoutAReadmeDirectory) {
    KeysRig k("doc_none");
    k.station->StartUp();
    k.Type("\r");
    DocumentationList(*k.station);
    // The listing reports its own pattern as not found, and the question still comes; Enter leaves
    // it.
    EXPECT_EQ(k.Row(1).substr(51, 19), "README\\*.*-NotFound");
}

TEST(HelpsMenu, DigiShowsUnprotoSysAsTheViaScreen) {
    KeysRig k("helps_digi");
    put(k, "SYSTEM/UNPROTO.sys", "about paths\r\n");
    k.station->StartUp();
    // Queued before F1 is pressed, because the menu that F1 opens reads its entry within the same
    // Press.
    k.Type("d");
    k.Press(ExtendedKey(scan::F1));
    EXPECT_EQ(k.station->run.screen_name, "VIA");
    EXPECT_EQ(trimmed_row(k, 1), "about paths");
    EXPECT_EQ(k.Row(24).substr(0, 5), " xmt ");   // the controls line again
}

TEST(HelpsMenu, UKeyShowsUnprotoSysThenAsksForThePath) {
    KeysRig k("u_key");
    put(k, "SYSTEM/UNPROTO.sys", "about paths\r\n");
    k.station->StartUp();
    // The command is replaced by one that notes row 1 at the moment of the call, which proves that
    // the file was on the screen before the path was asked for.
    k.commands.change_unproto_path = [&] { k.calls.push_back(trimmed_row(k, 1)); };
    k.Press("u");
    EXPECT_EQ(k.calls, std::vector<std::string>{"about paths"});
}

TEST(HelpsMenu, OtherEntries) {
    KeysRig k("helps_other");
    k.station->StartUp();
    k.commands.toggle_onscreen_help = k.Note("on-screen");
    k.commands.symbol_screen = k.Note("symbols");
    // The "x" is no entry of the menu and must call nothing, so only two notes are expected from
    // three keys.
    for (char const* key : {"o", "s", "x"}) {
        k.Type(key);
        k.Press("?");
    }
    EXPECT_EQ(k.calls, (std::vector<std::string>{"on-screen", "symbols"}));
    k.Type("l");
    k.Press("?");
    EXPECT_NE(k.rig.screen.DumpText().find("*** WARNING!   NOT TO BE USED AS AN AID TO NAVIGATION! ***"),
              std::string::npos);
    EXPECT_EQ(k.Row(7).substr(3, 16), " ON SCREEN HELP ");
}

TEST(HelpsMenu, SimplifiedHelpFramesHelpnewThenShowsTheSummaryFile) {
    Watched w("helps_new");
    std::filesystem::create_directories(w.rig.home_dir / "SYSTEM");
    // The file starts with three empty lines, which leave room for the title in row 2; its first
    // text comes in row 4.
    WriteFile(w.rig.home_dir / "SYSTEM" / "HELPNEW.sys", "\r\n\r\n\r\n  first steps\r\n");
    WriteFile(w.rig.home_dir / "SYSTEM" / "SUMMARY.sys", "summary of keys\r\n");
    std::vector<std::string> rows;
    uint8_t header = 0;
    std::string screen_name;
    // Screen, header colour and screen name are taken while the first page waits, since the
    // summary file has replaced that page by the time SimplifiedHelp returns.
    w.AtFirstRead([&] {
        for (int row = 1; row <= 25; ++row) rows.push_back(std::string(common::TrimRight(w.rig.Row(row))));
        header = w.rig.screen.PointAt({320, 1});
        screen_name = w.station->run.screen_name;
    });
    double const start = w.rig.clock.Uptime();
    SimplifiedHelp(*w.station);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(screen_name, "HELPNEW");
    EXPECT_EQ(rows[1], "   SIMPLIFIED HELP FOR NEW USERS");
    EXPECT_EQ(rows[3], "  first steps");
    EXPECT_EQ(rows[24], " Hit any key to continue...");
    EXPECT_EQ(header, platform::Yellow);
    // No key: after 20 s the summary file follows.
    EXPECT_NEAR(w.rig.clock.Uptime() - start, SimplifiedHelpWait_s, 0.5);
    EXPECT_EQ(common::TrimRight(w.rig.Row(1)), "summary of keys");
}

// ---------------------------------------------------------------- the command summary

// Rows 3 to 23 of the command summary, trailing blanks removed.
std::vector<std::string> summary_expected() {
    std::vector<std::string> rows;
    // If the file cannot be opened the result is empty, and the size check in the test fails
    // before anything is indexed.
    std::ifstream in(std::string(TEST_DATA_DIR) + "/command_summary.txt");
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
}

TEST(CommandSummary, RowsCharacterForCharacter) {
    KeysRig k("summary");
    k.station->StartUp();
    k.Type("h");
    k.Press(ExtendedKey(scan::F1));
    EXPECT_EQ(k.station->run.screen_name, "HELP");
    EXPECT_EQ(k.Row(1).substr(0, 15), "   HELP vr 7.4e");
    EXPECT_EQ(k.Row(1).substr(51, 8), " Memory:");
    EXPECT_EQ(trimmed_row(k, 2), "");
    auto const expected = summary_expected();
    ASSERT_EQ(expected.size(), static_cast<size_t>(SummaryRows));
    // The expected lines count from 0 and the screen rows from SummaryFirstRow, so line i belongs
    // to row SummaryFirstRow + i.
    for (int i = 0; i < SummaryRows; ++i) EXPECT_EQ(trimmed_row(k, SummaryFirstRow + i), expected[i]);
    // With cells 14 pixels high this is y = 41, the lowest pixel line of the third text row.
    EXPECT_EQ(k.rig.screen.PointAt({320, 3 * 14 - 1}), platform::White);   // the header's underline
    EXPECT_EQ(k.rig.screen.PointAt({164, 100}), platform::White);          // the first column rule
    EXPECT_EQ(k.rig.screen.PointAt({0, 200}), platform::White);            // the frame
}

TEST(CommandSummary, DxClusterModeAndANavigationReceiver) {
    Settings s;
    s.dx_cluster = On;
    s.nmea_on_tnc_port = On;
    auto const rows = CommandSummaryRows(s);
    // The index is written as screen row minus SummaryFirstRow, so 4, 6 and 16 are the rows as
    // seen on the screen.
    EXPECT_EQ(rows[4 - SummaryFirstRow], " A - ALL DX spots    G - Goto TRACK        F1  - HELP menu (or ?)");
    EXPECT_EQ(rows[6 - SummaryFirstRow], " D - DX Message List N - Next WX stn       F6  - Speed=0 for mobile");
    EXPECT_EQ(rows[16 - SummaryFirstRow], " O - OPERATIONS      T - Traffic           alt-F Filter DX spots");
    Settings plain;
    // With neither setting on, the same row names the digis instead of the DX list and leaves the
    // F6 column blank.
    EXPECT_EQ(CommandSummaryRows(plain)[6 - SummaryFirstRow], " D - Digi's used     N - Next WX stn       ");
}

// ---------------------------------------------------------------- on-screen help

TEST(OnScreenHelp, ThirtySixEntriesOfSixteen) {
    EXPECT_EQ(OnScreenHelp.size(), 36u);
    // Entries may be stored shorter than 16 characters; OnScreenHelpEntry pads them, as " X XMT
    // now      " shows.
    for (std::string_view entry : OnScreenHelp) EXPECT_LE(entry.size(), 16u) << entry;
    EXPECT_EQ(OnScreenHelpEntry(0), " ON SCREEN HELP ");
    EXPECT_EQ(OnScreenHelpEntry(26), " X XMT now      ");
    EXPECT_EQ(OnScreenHelpEntry(35), "+- selects next ");
    // The last index is 35. An index past either end gives 16 blanks, as wide as a real entry, so
    // a caller can print the result without checking the index.
    EXPECT_EQ(OnScreenHelpEntry(36), std::string(16, ' '));
    EXPECT_EQ(OnScreenHelpEntry(-1), std::string(16, ' '));
}

}  // namespace
}  // namespace station::core
