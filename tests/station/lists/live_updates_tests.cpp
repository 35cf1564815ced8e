/*
 * Checks what the screens do while packets arrive: a list line rewritten in place, a notice on row
 * 24, the packet row at 25, the scrolling VIEW screen and the reaction to new messages. The tests
 * change a table or call an update method, then compare text rows and single pixels. The outcome
 * depends on run.screen_name, run.hooked_index and run.text_screen, so these are set first,
 * directly or by a Show call. Text row n starts at pixel line (n - 1) * 14.
 */
#include "station/lists/lists.h"

#include <gtest/gtest.h>

#include <string>

#include "list_fixture.h"

namespace {

using lists_test::ListFixture;
namespace lists = station::lists;

std::string const Blank80(80, ' ');

// Latest and station entries 1..n named N0S1.., each with a position.
void Stations(ListFixture& f, int n) {
    for (int i = 1; i <= n; ++i) {
        // Station takes the first 10 characters of the record as the call, so the call has to be
        // filled up before the stamp is joined to it.
        std::string const call = station::core::Fit("N0S" + std::to_string(i), 10);
        f.Station(call + "141200 @141200z4456.40N/12301.80W>entry " + std::to_string(i),
                  call + "141200 >beacon " + std::to_string(i), "*" + call + ">VORN:");
    }
}

// ---------------------------------------------------------------- one line

TEST(RefreshLine, AVisibleLatestLineIsRewrittenAlone) {
    ListFixture f;
    Stations(f, 20);
    f.lists.ShowLatest();
    std::string const row7 = f.Row(7);
    // Changing the table draws nothing; the row follows only with RefreshLine. Entry 2 is on row 6
    // + 2 = 8.
    f.tables.Latest(2).Replace("N0S2      141301 >a new text");
    f.lists.RefreshLine(lists::BeaconKind, 2);
    EXPECT_EQ(f.Row(8), station::core::Fit("N0S2      141301 >a new text", 80));
    EXPECT_EQ(f.Row(7), row7);
    // On another page nothing is written, neither the row nor a notice.
    std::string const before = f.screen.DumpText();
    // Entry 18 belongs to the second page, which starts at 16.
    f.lists.RefreshLine(lists::BeaconKind, 18);
    EXPECT_EQ(f.screen.DumpText(), before);
    // A position does not concern the L-List: it is only noted.
    f.lists.RefreshLine(lists::PositionKind, 3);
    EXPECT_EQ(f.At(24, 1, 9), " Pos:N0S3");
    EXPECT_EQ(f.Row(9), station::core::Fit(f.tables.Latest(3).Text().substr(0, 80), 80));
}

TEST(RefreshLine, PositionsFollowTheirOwnPage) {
    ListFixture f;
    Stations(f, 30);
    f.lists.ShowPositions();
    // The page now starts at entry 16, which puts entry 17 on row 7.
    f.lists.Page(16);
    f.tables.Station(17).Replace("N0S17     141302 @141302z4456.41N/12301.80W>moved");
    f.lists.RefreshLine(lists::PositionKind, 17);
    EXPECT_EQ(f.Row(7), station::core::Fit("N0S17     141302 @141302z4456.41N/12301.80W>moved", 80));
}

TEST(RefreshLine, RowsUnderTheMessageAreaStayAsTheyAre) {
    ListFixture f;
    Stations(f, 12);
    // Ten message lines take rows 14 to 23, so a refresh may write list rows only above row 14.
    for (int i = 1; i <= 10; ++i) f.messages.OutgoingSlot(i).line.Assign("To N0X      :text{1");
    f.messages.SetOutgoingCount(10);
    f.lists.ShowLatest();
    f.tables.Latest(7).Replace("N0S7      141303 >seventh");
    f.tables.Latest(8).Replace("N0S8      141303 >eighth");
    f.lists.RefreshLine(lists::BeaconKind, 7);   // row 13: above 24 - 10
    f.lists.RefreshLine(lists::BeaconKind, 8);   // row 14: not
    EXPECT_EQ(f.At(13, 1, 25), "N0S7      141303 >seventh");
    EXPECT_EQ(f.At(14, 1, 26), "N0S8      141200 >beacon 8");
}

TEST(RefreshLine, OtherScreensGetALineNoticeAndViewAMark) {
    ListFixture f;
    Stations(f, 3);
    f.run.screen_name = "MAP";
    f.lists.RefreshLine(lists::BeaconKind, 2);
    // Five characters of tag, 74 of text and a closing blank fill the 80 columns.
    std::string const latest(f.tables.Latest(2).Text().substr(0, 74));
    EXPECT_EQ(f.Row(24), " Bcn:" + latest + " ");
    // 23 * 14 is the top line of row 24. Its colour tells the kind: green for a beacon, cyan for a
    // position.
    EXPECT_EQ(f.screen.PointAt({0, 23 * 14}), platform::LightGreen);
    f.lists.RefreshLine(lists::PositionKind, 1);
    EXPECT_EQ(f.At(24, 1, 15), " Pos:N0S1      ");
    EXPECT_EQ(f.screen.PointAt({0, 23 * 14}), platform::LightCyan);

    f.lists.ShowView();
    f.lists.ViewLine("N0S1>VORN:!4456.40N/12301.80W>");
    f.lists.RefreshLine(lists::PositionKind, 1);
    EXPECT_EQ(f.screen.PointAt({0, 22 * 14 - 2}), platform::LightCyan);   // two pixels above row 23
    EXPECT_EQ(f.screen.PointAt({0, 23 * 14}), platform::LightCyan);       // one below it
    EXPECT_EQ(f.Row(24), Blank80);

    // Bad indexes and the text screen change nothing.
    std::string const before = f.screen.DumpText();
    f.lists.RefreshLine(lists::BeaconKind, -1);
    f.lists.RefreshLine(lists::BeaconKind, 200);
    f.lists.RefreshLine(" Xyz", 1);
    // The call after this has a valid kind and index, so text_screen alone must stop it.
    f.run.text_screen = true;
    f.lists.RefreshLine(lists::BeaconKind, 1);
    EXPECT_EQ(f.screen.DumpText(), before);
}

// ---------------------------------------------------------------- packet row

struct PacketCase {
    std::string_view name;
    std::string_view screen;
    // -1 when nothing is hooked; a hooked entry keeps the packet row from being written.
    int hooked;
    bool busy;
    bool junk;
    int column;
    std::string_view text;
    std::string_view row;     // the packet row afterwards, trimmed
};

// Text at column 6 replaces the whole row, with five blanks in front. At column 2 the tag covers
// just its own four places: the "ld r" of "old row text" goes and "oMsg:ow text" is left.
PacketCase const PacketCases[] = {
    {"RawLineFromColumnSix", "MAP", -1, false, false, 6, "N0AAA>VORN:>hello", "     N0AAA>VORN:>hello"},
    {"TagAtColumnTwoKeepsTheRest", "MAP", -1, false, false, 2, "Msg:", "oMsg:ow text"},
    {"JunkReplaced", "LSL", -1, false, true, 6, "N0AAA>VORN:\x01\x02", "     Embedded Ctrl-Chars.  Packet not displayed"},
    {"JunkFilterOff", "LSL", -1, false, false, 6, "N0AAA>VORN:\x01", "     N0AAA>VORN:\x01"},
    {"NotOnView", "VIEW", -1, false, false, 6, "N0AAA>VORN:x", "old row text"},
    {"NotWhileHooked", "MAP", 3, false, false, 6, "N0AAA>VORN:x", "old row text"},
    {"NotWhileBusy", "MAP", -1, true, false, 6, "N0AAA>VORN:x", "old row text"},
};

class PacketRow : public testing::TestWithParam<PacketCase> {};

TEST_P(PacketRow, Rules) {
    ListFixture f;
    auto const& c = GetParam();
    f.run.screen_name = std::string(c.screen);
    f.run.hooked_index = c.hooked;
    f.settings.junk_filter = c.junk ? station::On : station::Off;
    f.lists.hooks.display_busy = [&] { return c.busy; };
    f.screen.Print(25, 1, "old row text");
    f.lists.PacketRow(c.column, c.text);
    std::string row = f.Row(25);
    // On an all-blank row the search gives npos, and npos + 1 is 0, so the whole string is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, c.row);
}

INSTANTIATE_TEST_SUITE_P(Lists, PacketRow, testing::ValuesIn(PacketCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(PacketRowText, NeverPastColumnSeventyNine) {
    ListFixture f;
    f.run.screen_name = "MAP";
    f.lists.PacketRow(6, std::string(200, 'x'));
    // Five blanks and 74 letters reach column 79; column 80 stays blank.
    EXPECT_EQ(f.Row(25), "     " + std::string(74, 'x') + " ");
}

// ---------------------------------------------------------------- VIEW

TEST(ViewScreen, BufferThenScrollingLinesWithTheirMarks) {
    ListFixture f;
    f.view.Store("N0AAA>VORN:first heard");
    f.view.Store("N0BBB>VORN:second heard");
    f.lists.ShowView();
    EXPECT_EQ(f.run.screen_name, "VIEW");
    EXPECT_EQ(f.Row(25), station::core::Fit(lists::ViewTitle, 80));
    EXPECT_EQ(f.At(10, 1, 36), " *** LAST 12 packets in VIEW BUFFER:");
    EXPECT_EQ(f.At(22, 1, 23), " N0AAA>VORN:first heard");
    EXPECT_EQ(f.At(23, 1, 24), " N0BBB>VORN:second heard");
    EXPECT_EQ(f.Row(24), Blank80);
    EXPECT_EQ(f.screen.DumpText(), f.Golden("view"));

    // A live line enters at row 23 and pushes the others up. The mark goes to the line now at row
    // 23, so ViewLine comes before ViewMark.
    f.lists.ViewLine("N0CCC>VORN:third heard");
    f.lists.ViewMark(platform::LightMagenta);
    EXPECT_EQ(f.At(22, 1, 24), " N0BBB>VORN:second heard");
    EXPECT_EQ(f.At(23, 1, 23), " N0CCC>VORN:third heard");
    int const top23 = 22 * 14;
    EXPECT_EQ(f.screen.PointAt({0, top23}), platform::LightMagenta);
    // The mark moves up with its line.
    f.lists.ViewLine("N0DDD>VORN:fourth");
    f.lists.ViewMark(platform::LightRed);   // the left part only
    EXPECT_EQ(f.screen.PointAt({0, top23 - 14}), platform::LightMagenta);
    // Red reaches x 4 but not x 300, while the green mark below runs on to x 635.
    EXPECT_EQ(f.screen.PointAt({4, top23}), platform::LightRed);
    EXPECT_EQ(f.screen.PointAt({300, top23}), platform::Black);
    f.lists.ViewMark(platform::LightGreen);
    EXPECT_EQ(f.screen.PointAt({635, top23}), platform::LightGreen);
    EXPECT_EQ(f.screen.PointAt({635, top23 + 13}), platform::Black);   // one short at the bottom
    // Elsewhere the lines and marks of the VIEW screen are not drawn.
    f.run.screen_name = "MAP";
    std::string const before = f.screen.DumpText();
    f.lists.ViewLine("N0EEE>VORN:unseen");
    f.lists.ViewMark(platform::LightGreen);
    EXPECT_EQ(f.screen.DumpText(), before);
}

// ---------------------------------------------------------------- the own lists

TEST(MessagesChanged, ShowsTheMessagesScreenOrMarksTheView) {
    ListFixture f;
    f.run.screen_name = "MAP";
    // From MAP the call switches to the messages screen; on VIEW it stays there and marks the line
    // at row 23 instead.
    f.lists.MessagesChanged();
    EXPECT_EQ(f.run.screen_name, "MSGS");
    f.lists.ShowView();
    f.lists.ViewLine("N0AAA>VORN:N0VORN   :hello");
    f.lists.MessagesChanged();
    EXPECT_EQ(f.run.screen_name, "VIEW");
    EXPECT_EQ(f.screen.PointAt({0, 22 * 14}), platform::LightMagenta);
    // With text_screen set the call must not switch screens, so the name DOZ stays.
    f.run.text_screen = true;
    f.run.screen_name = "DOZ";
    f.lists.MessagesChanged();
    EXPECT_EQ(f.run.screen_name, "DOZ");
}

}  // namespace
