/*
 * Fills small fixed station tables, opens the list screens over them and compares the text that
 * lands on the screen with literal rows. The usual path is to build a ListFixture, let Populate
 * fill its tables, set settings or hooks, call a Show method and read rows back through At and
 * Row. Settings, hooks and tables must be ready before the Show call, because that call draws the
 * rows. Literal rows pin the layout a test is about, and golden files hold whole screens.
 */
#include "station/lists/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_fixture.h"

namespace {

using lists_test::ListFixture;
using lists_test::Record;
namespace lists = station::lists;

// The call is filled up to 10 characters, so the stamp starts at column 11, the report at 18, the
// latitude at 26, the longitude at 35, and the symbol stands at 44, the column of the $ in the
// P-List heading. A report of another width than 8 would shift everything after it.
std::string const Aaa = Record("N0AAA", "141250", "@141250z", "4456.40N", '/', "12301.80W", '>', "090/035 on the road");
std::string const Xyz = Record("W7XYZ-9", "141255", "@141255z", "4500.00N", '/', "12302.00W", 'k', "000/000 pickup");
std::string const Wx = Record("K7ABC", "141258", "!******/", "4449.00N", '/', "12303.00W", '_', "180/005g010t062");
std::string const Fest = Record("HAMFEST", "141200", "*141200z", "4455.00N", '/', "12300.00W", '/', "swapmeet");

// Three stations, an object and two hours of the heard log.
void Populate(ListFixture& f) {
    // An hour has to be opened before its receptions are counted: the three counts in the loop
    // fall to hour 12, the later ones to hour 13.
    f.tables.HourTick(12);
    // The own station already holds entry 0, so these become 1, 2 and 3 and the object 4. The
    // tests use the numbers directly, so the order of the calls matters.
    int const a = f.Station(Aaa, "N0AAA     141250 @141250z4456.40N/12301.80W>090/035 on the road", "*N0AAA>VORN:");
    int const x = f.Station(Xyz, "W7XYZ-9   141255 >pickup truck, 146.52", " W7XYZ-9>VORN,WIDE*:");
    int const w = f.Station(Wx, "K7ABC     141258 !4449.00N/12303.00W_180/005g010t062", "*K7ABC>VORN:");
    f.Station(Fest, "HAMFEST   141200 *141200z4455.00N/12300.00W/swapmeet", " N0AAA>VORN:");
    for (int n = 0; n < 3; ++n) f.tables.CountHeard(a);
    f.tables.HourTick(13);
    f.tables.CountHeard(a);
    f.tables.CountHeard(x);
    f.tables.CountHeard(x);
    f.tables.tracked_station = x;
    f.tables.Marked(x) = true;   // tracking wins over the mark
    f.tables.alarm_station = w;
    f.tables.Marked(a) = true;
    for (int i = 1; i <= 3; ++i) f.tables.AppendBeaconLog(f.tables.Latest(i));
}

// A text that stands at a column of a row.
struct Placed {
    int row;
    int col;
    std::string_view text;
};

// Compares only as many characters as the expected text has; the rest of the row is left to the
// golden file or to a check through Row.
void ExpectPlaced(ListFixture const& f, std::vector<Placed> const& items) {
    for (Placed const& p : items) EXPECT_EQ(f.At(p.row, p.col, p.text.size()), p.text) << "row " << p.row;
}

std::string const Blank80(80, ' ');

// ---------------------------------------------------------------- L-List

TEST(LatestList, TitleHeaderEntriesAndTheClosingBlankRow) {
    ListFixture f;
    Populate(f);
    f.lists.ShowLatest();
    EXPECT_EQ(f.run.screen_name, "LSL");
    ExpectPlaced(f, {
        {2, 5, " LATEST BCNS time of latest receipt "},
        {2, 54, " Hook with cursr & Enter "},
        {4, 1, "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)"},
        {5, 1, "--------  ------ ---------------------------------------------------------------"},
        {6, 1, "N0VORN    141300 @141300z own beacon text"},
        {7, 1, "N0AAA     141250 @141250z4456.40N/12301.80W>090/035 on the road"},
        {8, 1, "W7XYZ-9   141255 >pickup truck, 146.52"},
    });
    // Entry n stands on row 6 + n, so the object, entry 4, comes last. The record itself has 52
    // characters, so this holds only if the table gives its text back with blanks up to 80.
    EXPECT_EQ(f.Row(10), f.tables.Latest(4).Text().substr(0, 80));
    EXPECT_EQ(f.Row(11), Blank80);
    EXPECT_EQ(f.screen.DumpText(), f.Golden("latest"));
}

TEST(LatestList, DxClusterTitleAndWholeRecordsAfterTheGreaterKey) {
    ListFixture f;
    f.settings.dx_cluster = station::On;
    // 17 characters of prefix, 90 letters and END make 110, so the record needs two rows: 80
    // characters on the first, then 27 letters and END.
    std::string const long_text = "N0AAA     141250 " + std::string(90, 'a') + "END";
    f.Station(Aaa, long_text, "*N0AAA>VORN:");
    f.run.command_key = ">";
    f.lists.ShowLatest();
    EXPECT_EQ(f.At(2, 5, 38), " LATEST  packet  from  each  station  ");
    EXPECT_EQ(f.Row(7), long_text.substr(0, 80));
    // The padding comes to 30 - (110 - 80) = 0 blanks. The count is unsigned and would wrap if
    // long_text grew past 110, so the 30s have to grow with it.
    EXPECT_EQ(f.Row(8).substr(0, 30), long_text.substr(80) + std::string(30 - (long_text.size() - 80), ' '));
    EXPECT_EQ(f.Row(9), Blank80);
}

// ---------------------------------------------------------------- paging

struct Paging {
    std::string_view name;
    int count;                 // latest entries besides the own one
    std::vector<int> keys;     // PgDn +16, PgUp -16, in turn
    std::string_view mark;     // at row 5, column 71
    int first;                 // entry at row 6
    int blank_row;             // the row after the last entry, 0 when the page is full or the
                               // status lines stand there
};

// A page key moves the top by 16 entries, and in the marked cases there are count / 16 + 1 pages:
// 17 gives 2, and 32 gives 3, the last with entry 32 alone. A top beyond the last entry goes back
// to 0, as 32 does with 17 entries, and a step above the top stays at 0. With 16 entries the
// ruler's dashes stay in place of a mark.
Paging const PagingCases[] = {
    {"SixteenEntriesNoMark", 16, {}, "----------", 0, 0},
    {"SeventeenPageOneOfTwo", 17, {}, "Pg 1 of 2 ", 0, 0},
    {"PgDnPageTwo", 17, {16}, "Pg 2 of 2 ", 16, 8},
    {"PgDnBeyondTheEndIsPageOne", 17, {16, 16}, "Pg 1 of 2 ", 0, 0},
    {"PgUpAtTheTopStays", 17, {-16}, "Pg 1 of 2 ", 0, 0},
    {"ThirtyTwoEntriesThreePages", 32, {16, 16}, "Pg 3 of 3 ", 32, 7},
};

class LatestPaging : public testing::TestWithParam<Paging> {};

TEST_P(LatestPaging, PageMarkAndRows) {
    ListFixture f;
    for (int i = 1; i <= GetParam().count; ++i) {
        std::string const call = "N0S" + std::to_string(i);
        int const li = f.tables.AddLatest(call);
        f.tables.Latest(li).Replace(station::core::Fit(call, 10) + "141200 >entry " + std::to_string(i));
    }
    f.lists.ShowLatest();
    for (int k : GetParam().keys) f.lists.Page(k);
    EXPECT_EQ(f.At(5, 71, 10), GetParam().mark);
    EXPECT_EQ(f.Row(6), f.tables.Latest(GetParam().first).Text().substr(0, 80));
    if (GetParam().blank_row) {
        EXPECT_EQ(f.Row(GetParam().blank_row), Blank80);
        EXPECT_EQ(f.lists.EntryAtRow(GetParam().blank_row), -1);
    }
    // Row 7 holds the entry after the first, if there is one: top 16 of 17 gives 17, while top 32
    // of 32 would need entry 33 and gives -1.
    int const second = GetParam().first + 1;
    EXPECT_EQ(f.lists.EntryAtRow(7), second <= GetParam().count ? second : -1);
}

INSTANTIATE_TEST_SUITE_P(Lists, LatestPaging, testing::ValuesIn(PagingCases),
                         [](auto const& info) { return std::string(info.param.name); });

// A table of 10 000 pages through as one of 78 does; the page mark keeps to the row.
TEST(LatestList, ALargeTablePagesThroughEveryEntry) {
    // The mark ends at column 80 and grows to the left: 12 characters start at 69, 14 at 67. With
    // 10 000 entries there are 10 000 / 16 + 1 = 626 pages.
    struct Case {
        int pages_down;
        std::string_view mark;
        int column;
    } const cases[] = {{0, "Pg 1 of 626 ", 69}, {3, "Pg 4 of 626 ", 69}, {624, "Pg 625 of 626 ", 67}, {626, "Pg 1 of 626 ", 69}};
    ListFixture f(station::table::MaxTableSize);
    for (int i = 1; i <= station::table::MaxTableSize; ++i) {
        std::string const call = "N" + std::to_string(i);
        int const li = f.tables.AddLatest(call);
        f.tables.Latest(li).Replace(station::core::Fit(call, 10) + "141200 >entry " + std::to_string(i));
    }
    for (Case const& c : cases) {
        f.lists.ShowLatest();
        for (int k = 0; k < c.pages_down; ++k) f.lists.Page(16);
        // 624 pages down give top 9984, which is page 625. 626 pages give 10 016, past the last
        // entry, so the list is back at 0.
        int const top = c.pages_down * 16 > station::table::MaxTableSize ? 0 : c.pages_down * 16;
        EXPECT_EQ(f.At(5, c.column, c.mark.size()), c.mark) << c.pages_down;
        EXPECT_EQ(f.Row(6), f.tables.Latest(top).Text().substr(0, 80)) << c.pages_down;
        EXPECT_EQ(f.lists.EntryAtRow(7), top + 1) << c.pages_down;
        // Goes back in one step, because the next case counts its pages from entry 0: 9984 - 16 *
        // 624 = 0. After the wrap the list is at 0 already and stays there.
        f.lists.Page(-16 * c.pages_down);
    }
}

TEST(LatestList, HomeTakesTheLineUnderTheCursor) {
    ListFixture f;
    Populate(f);
    f.lists.ShowLatest();
    int row = 8;
    // The hook holds row by reference, so changing row later moves the cursor. Row 8 is entry 8 -
    // 6 = 2.
    f.lists.hooks.cursor_row = [&] { return row; };
    f.lists.TakeLine();
    EXPECT_EQ(f.tables.latest_index, 2);
    row = 20;   // below the list: nothing changes
    f.lists.TakeLine();
    EXPECT_EQ(f.tables.latest_index, 2);
}

// ---------------------------------------------------------------- P-List

TEST(PositionsList, FlagsTrackMemoryAndLegend) {
    ListFixture f;
    Populate(f);
    f.tables.track_count = 51;
    // Column 10, the last place of the call field, carries the flag: # for station 1, T for
    // station 2, A for station 3, blank for the other two. Station 2 is marked as well and must
    // still show T.
    f.lists.ShowPositions();
    EXPECT_EQ(f.run.screen_name, "POSITS");
    ExpectPlaced(f, {
        {2, 3, " POSITIONS  (80 yard Pos filter is on)  "},
        {2, 54, " Hook with cursr & Enter "},
        {4, 1, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments "},
        {5, 1, "--------- ------ ------- ------------------$--- --- ----------------------------"},
        {6, 1, "N0VORN    141300 @141300z4456.40N/12301.80W-own station at home"},
        {7, 1, "N0AAA    #141250 @141250z4456.40N/12301.80W>090/035 on the road"},
        {8, 1, "W7XYZ-9  T141255 @141255z4500.00N/12302.00Wk000/000 pickup"},
        {9, 1, "K7ABC    A141258 !******/4449.00N/12303.00W_180/005g010t062"},
        {10, 1, "HAMFEST   141200 *141200z4455.00N/12300.00W/swapmeet"},
        {23, 1, " ! fixed site,   @/z Local/Zulu time,    # Markd for spcl dsply  |  T Tracking "},
        {24, 1, " * objs(violet), +   Your UPLINKs(yel),  / TNC only    - Killed  |  A Alarm set"},
        {25, 54, "Track Memory is 25 % full."},
    });
    EXPECT_EQ(f.Row(11), Blank80);
    EXPECT_EQ(f.screen.Cell(10, 1).fg, platform::LightMagenta);   // an object
    EXPECT_EQ(f.screen.DumpText(), f.Golden("positions"));
}

TEST(PositionsList, FilterTitleGridSquareTitleAndTheJustList) {
    ListFixture f;
    Populate(f);
    f.settings.position_filter = station::On;
    f.settings.grid_square_mode = station::On;
    f.lists.ShowPositions();
    EXPECT_EQ(f.At(2, 3, 49), " P-Filter=30 ft and all WX/DF data will be saved ");
    EXPECT_EQ(f.At(3, 2, 25), "  POSIT VIA GRIDSQUARE  (");
    // The symbol is the one at column 44: _ and / keep the weather station and the object, while
    // -, > and k drop out. All five records have / as their table character, so a test of that
    // column by mistake would list five rows instead of two.
    f.lists.hooks.in_symbol_group = [](char symbol) { return symbol == '_' || symbol == '/'; };
    f.lists.ShowPositionsJust();
    EXPECT_EQ(f.run.screen_name, "POSITS-J");
    EXPECT_EQ(f.At(6, 1, 10), "K7ABC    A");
    EXPECT_EQ(f.At(7, 1, 10), "HAMFEST   ");
    EXPECT_EQ(f.Row(8), Blank80);
    EXPECT_EQ(f.At(24, 1, lists::JustNotice.size()), lists::JustNotice);
}

// ---------------------------------------------------------------- heard log

TEST(HeardLog, HourColumnsAndCounts) {
    ListFixture f;
    Populate(f);
    f.lists.ShowHeard();
    // The newest hour comes first, in columns three characters wide. N0AAA was counted once after
    // the tick to 13 and three times before it; a count of zero is drawn as a dot.
    ExpectPlaced(f, {
        {2, 5, " HEARD LOG (per hour for last 24 hrs) "},
        {2, 60, " Use F1 for HELP "},
        {4, 1, "Time(Hrs) 13 12 "},
        {5, 1, "--------- ----------------------------------------------------------------------"},
        {9, 1, "N0AAA      1  3 "},
        {10, 1, "W7XYZ-9    2  . "},
        {11, 1, "K7ABC      .  . "},
    });
    // Entry n stands on row 8 + n here, so row 8 falls to the own station and stays blank. Row 12,
    // the object's, is left to the golden file.
    for (int row : {6, 7, 8, 13}) EXPECT_EQ(f.Row(row), Blank80) << row;
    EXPECT_EQ(f.lists.EntryAtRow(9), 1);
    EXPECT_EQ(f.screen.DumpText(), f.Golden("heard"));
}

TEST(HeardLog, AtMostTwentyThreeHours) {
    ListFixture f;
    for (int h = 0; h < 30; ++h) f.tables.HourTick((h + 1) % 24);
    f.lists.ShowHeard();
    std::string header = "Time(Hrs) ";
    // The thirty ticks end at hour 30 % 24 = 6. Counting h from 30 down to 8 gives 23 columns: 6
    // to 0, then 23 to 8. With the 10 characters of heading they end at column 79; a 24th would
    // need column 82.
    for (int h = 30; h > 7; --h) header.append(h % 24 < 10 ? " " : "").append(std::to_string(h % 24)).append(" ");
    EXPECT_EQ(f.At(4, 1, header.size()), header);
}

// ---------------------------------------------------------------- digipeaters

TEST(DigipeaterList, HeadersSplitAtTheFirstGreaterSign) {
    ListFixture f;
    Populate(f);
    f.lists.ShowDigipeaters();
    EXPECT_EQ(f.run.screen_name, "LSD");
    // The first character, * or blank, keeps its place and the call is filled up, so that > comes
    // to column 11 as in the heading. A * inside the path, as in WIDE*, stays.
    ExpectPlaced(f, {
        {2, 5, " DIGIPEATERS USED (raw packet headers) "},
        {4, 1, "*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)"},
        {5, 1, std::string(80, '-')},
        {7, 1, "*N0AAA    >VORN:"},
        {8, 1, " W7XYZ-9  >VORN,WIDE*:"},
    });
    EXPECT_EQ(f.Row(6), Blank80);   // the own entry holds no header
    EXPECT_EQ(f.screen.DumpText(), f.Golden("digipeaters"));
}

TEST(DigipeaterList, DxClusterModeShowsTheDxMailList) {
    ListFixture f;
    f.settings.dx_cluster = station::On;
    f.lists.hooks.dx_mail_count = [] { return 2; };
    f.lists.hooks.dx_mail_line = [](int i) { return "  " + std::to_string(i) + "  1234  ALL  W1AW  14-May 1200Z Contest"; };
    f.lists.ShowDigipeaters();
    EXPECT_EQ(f.run.screen_name, "DXmsgs");
    EXPECT_EQ(f.At(2, 5, 38), " DX Active MAIL MESSAGES accumulated  ");
    EXPECT_EQ(f.At(4, 1, 58), "MSG     SIZE      TO        FROM  DATE   TIME  SUBJECT    ");
    EXPECT_EQ(f.At(7, 1, 42), "  1  1234  ALL  W1AW  14-May 1200Z Contest");
    EXPECT_EQ(f.At(8, 1, 5), "  2  ");
}

// ---------------------------------------------------------------- beacon log

TEST(AllBeacons, LogOffNoticeAndLinesFromOne) {
    ListFixture f;
    Populate(f);
    f.settings.log_on = station::Off;
    f.lists.ShowAllBeacons();
    EXPECT_EQ(f.run.screen_name, "ALL");
    ExpectPlaced(f, {
        {2, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT "},
        {4, 1, "STATION   RECVED BEACON TEXT    [ LOG is off.  This will NOT be saved to disk ]"},
        {5, 1, "--------  ------ ---------------------------------------------------------------"},
        {7, 1, "N0AAA     141250 @141250z4456.40N/12301.80W>090/035 on the road"},
        {9, 1, "K7ABC     141258 !4449.00N/12303.00W_180/005g010t062"},
    });
    EXPECT_EQ(f.Row(6), Blank80);
    EXPECT_EQ(f.Row(10), Blank80);
    ASSERT_FALSE(f.speaker.Played().empty());
    // Log lines count from 1 and line n is on row 6 + n, so row 6 is blank and belongs to no
    // entry.
    EXPECT_EQ(f.lists.EntryAtRow(6), -1);
    EXPECT_EQ(f.lists.EntryAtRow(8), 2);
    EXPECT_EQ(f.screen.DumpText(), f.Golden("all_beacons"));
}

TEST(AllBeacons, DxSpotsAndOneStation) {
    ListFixture f;
    Populate(f);
    f.settings.dx_cluster = station::On;
    f.settings.dx_spot_filter = 2;
    f.lists.ShowAllBeacons();
    ExpectPlaced(f, {
        {2, 3, " ALL DX SPOTS, ANNOUNCEMENTS & WEATHER  "},
        {2, 60, " VHF spots only! "},
        // Both lines are 81 characters long; the screen shows 80 of them.
        {4, 1, "DX de SPOTTER    FREQ     DX STATION   COMMENTS                       TIME      "},
        {5, 1, "---------------  -------  ------------ ------------------------------ -----     "},
    });
    f.settings.dx_cluster = station::Off;
    f.tables.AppendBeaconLog(f.tables.Latest(1));
    f.tables.latest_index = 1;
    f.lists.ShowStationBeacons();
    EXPECT_EQ(f.At(2, 18, 31), "ONLY FROM THE STATION N0AAA    ");
    EXPECT_EQ(f.At(6, 1, 10), "N0AAA     ");
    EXPECT_EQ(f.At(7, 1, 10), "N0AAA     ");
    EXPECT_EQ(f.Row(8), Blank80);
}

// ---------------------------------------------------------------- bulletins

// Twenty bulletins from five senders: the separators fit only on the tall screen.
TEST(BulletinScreen, SeparatorsOnlyWhereTheyFit) {
    // Bulletins start at row 4, so twenty end at row 23. Four blank rows between the five senders
    // push the end to row 27: too far for 25 rows, but not for 43.
    for (int rows : {25, 43}) {
        ListFixture f;
        f.screen.SetTextRows(rows);
        f.messages.new_bulletin = true;
        for (char sender = 'A'; sender < 'F'; ++sender)
            for (int n = 1; n <= 4; ++n)
                f.messages.StoreBulletin(std::string("N0") + sender + "AA>VORN:BLN" + std::to_string(n) + "     :text",
                                         11, std::string("N0") + sender + "AA", "BLN" + std::to_string(n));
        // The row numbers below hold for exactly 20 bulletins, so the test stops here on another
        // count.
        ASSERT_EQ(f.messages.BulletinCount(), 20);
        f.lists.ShowBulletins();
        EXPECT_EQ(f.run.screen_name, "BLTNS");
        EXPECT_FALSE(f.messages.new_bulletin);
        EXPECT_EQ(f.At(2, 3, 32), " BULLETINS OF GENERAL INTEREST  ");
        EXPECT_EQ(f.At(2, 52, 22), " alt-E to ERASE Bltns ");
        EXPECT_EQ(f.At(4, 1, 18), "N0AAA> BLN1 :text ");
        if (rows == 25) {
            EXPECT_EQ(f.At(8, 1, 12), "N0BAA> BLN1 ");
            EXPECT_EQ(f.screen.DumpText(), f.Golden("bulletins"));
        } else {
            EXPECT_EQ(f.Row(8), Blank80);
            EXPECT_EQ(f.At(9, 1, 12), "N0BAA> BLN1 ");
            EXPECT_EQ(f.At(27, 1, 12), "N0EAA> BLN4 ");
        }
    }
}

// ---------------------------------------------------------------- messages and mail

TEST(MessagesScreen, HelpAndTheMessageAreaAboveTheStatusLine) {
    ListFixture f;
    // Slots count from 1, and the number in use is set apart from the lines. The { and the number
    // after it belong to the line but are not shown.
    f.messages.OutgoingSlot(1).line.Assign("To N0AAA    :see you at the net{1");
    f.messages.OutgoingSlot(2).line.Assign("To W7XYZ-9  *ACK* n your way{2");
    f.messages.SetOutgoingCount(2);
    std::string tag;
    f.messages.StoreIncoming("N0AAA>VORN:N0VORN   :hello there{3", "N0AAA    :hello there{3", tag);
    // The message area ends at row 23 and grows upward: three lines start at 24 - 3 = 21, outgoing
    // ones before incoming.
    f.lists.ShowMessages();
    EXPECT_EQ(f.run.screen_name, "MSGS");
    ExpectPlaced(f, {
        {2, 4, " ALL MESSAGES TO/FROM YOU "},
        {4, 1, " You may have a max of 10 outgoing  or 23 incoming lines until the screen fills."},
        {5, 1, " Then msgs will be REJected.   Use S to send, E to erase your lines or K to kill"},
        {6, 1, " old msgs.  Use F2 to reply to last message.   Use /XX after TO call to indicate"},
        {7, 1, " which of your OPS-DIGI paths to use. To copy a msg, enter a single digit line#."},
        {8, 1, " Send temporary Bulletins to BLN# and permanent ones to BLNx."},
        {10, 1, " To reduce QRM, please use the minimum UNPROTO/OPS-DIGI path for realtime chats."},
        {21, 1, station::core::Fit("To N0AAA    :see you at the net", 80)},
        {22, 1, station::core::Fit("To W7XYZ-9  *ACK* n your way", 80)},
        {23, 1, station::core::Fit("Fm N0AAA    :hello there", 80)},
    });
    EXPECT_EQ(f.Row(9), Blank80);
    EXPECT_EQ(f.Row(20), Blank80);
    EXPECT_EQ(f.At(24, 1, 5), " xmt ");   // the status line stays
    EXPECT_EQ(f.screen.DumpText(), f.Golden("messages"));
    // A later redraw of the status lines leaves the newest message where it stands.
    f.lists.DrawStatusLines();
    EXPECT_EQ(f.Row(23), station::core::Fit("Fm N0AAA    :hello there", 80));
}

TEST(MailScreen, RingOldestFirstAndTheNotice) {
    ListFixture f;
    f.messages.RecordTraffic("N0BBB    :first", "N0AAA", "N0BBB");
    f.messages.RecordTraffic("N0AAA    :second", "N0BBB", "N0AAA");
    f.lists.ShowMail();
    EXPECT_EQ(f.run.screen_name, "MAIL");
    // The newest line stands at row 23, so two lines leave rows 1 to 21 blank; this screen has no
    // title above them.
    for (int row = 1; row <= 21; ++row) EXPECT_EQ(f.Row(row), Blank80) << row;
    EXPECT_EQ(f.At(22, 1, 17), "N0AAA>N0BBB:first");
    EXPECT_EQ(f.At(23, 1, 18), "N0BBB>N0AAA:second");
    EXPECT_EQ(f.Row(24), station::core::Fit(station::decode::ReadingMail, 80));
    EXPECT_EQ(f.screen.DumpText(), f.Golden("mail"));
    // Heard while the screen is shown, a line enters at the bottom.
    f.messages.hooks.traffic_heard = [&](auto const&) { f.lists.TrafficHeard(); };
    f.messages.RecordTraffic("N0BBB    :third", "N0AAA", "N0BBB");
    EXPECT_EQ(f.At(21, 1, 17), "N0AAA>N0BBB:first");
    EXPECT_EQ(f.At(23, 1, 17), "N0AAA>N0BBB:third");
}

TEST(ListScreens, EveryScreenShowsAgainUnderItsName) {
    ListFixture f;
    Populate(f);
    for (std::string_view name : {"LSL", "POSITS", "LSH", "LSD", "ALL", "BLTNS", "MSGS", "MAIL", "VIEW"}) {
        // Only the name is set and no Show method is called, so ShowCurrent has to find the screen
        // by its name and leave that name as it was.
        f.run.screen_name = std::string(name);
        EXPECT_TRUE(f.lists.ShowCurrent()) << name;
        EXPECT_EQ(f.run.screen_name, name);
    }
    f.run.screen_name = "MAP";
    EXPECT_FALSE(f.lists.ShowCurrent());
}

TEST(ListScreens, TallScreenClosesTheListArea) {
    ListFixture f;
    Populate(f);
    f.screen.SetTextRows(43);
    f.lists.ShowLatest();
    // Pixel lines count from 0, so text row r covers (r - 1) * h to r * h - 1. Thus 3 * h - 1 is
    // the last line of row 3 and 40 * h - 1 the last of row 40.
    int const h = f.screen.CellHeight();
    EXPECT_EQ(f.screen.PointAt({4, 3 * h - 1}), platform::LightGreen);    // top edge of row 4, in row 3's blank last row
    EXPECT_EQ(f.screen.PointAt({0, 40 * h - 2}), platform::LightGreen);   // the frame's side reaches row 40
    EXPECT_EQ(f.screen.PointAt({4, 40 * h - 1}), platform::LightRed);     // its bottom, shared with the status box
    EXPECT_EQ(f.At(42, 1, 5), " xmt ");
}

}  // namespace
