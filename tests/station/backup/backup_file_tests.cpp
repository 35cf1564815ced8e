/*
 * Checks the text form in which a station's tables and message lists are backed up: writing it,
 * loading it in two modes, loading it cut or damaged, moving it between tables of different sizes,
 * and choosing file names. Most tests fill one StationData, turn it into text with BackupText,
 * hand that to LoadBackup on a second StationData and compare dumps, counts and the LoadReport.
 * The own beacon is what sets a station's own file apart from another's, and that decides whether
 * messages are restored.
 */
#include "station/backup/backup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup_fixture.h"

namespace {

using namespace station;
using backup::LoadBackup;
using backup::Mode;
using backup_test::StationData;

// Longitude is positive to the west, so Salem in Oregon is at 123.03 and not at a negative value.
constexpr backup::ViewLine SalemView{44.94f, 123.03f, 128};

// A small station whose every list holds something: two stations and an own object,
// their latest texts, a beacon-log line, one message each way, a traffic line and
// two hours of the heard log.
void FillSmall(StationData& s) {
    table::Tables& t = s.tables;
    // Puts one call into two tables with separate indexes: the station list with its position
    // record and the latest texts. The first ten characters of the record are the call field that
    // both entries are made with. The heard row belongs to the index in the latest table.
    auto add = [&t](std::string_view record, std::string_view latest, int heard_12, int heard_13) {
        int const i = t.AddStation(record.substr(0, 10));
        t.Station(i).Replace(record);
        int const l = t.AddLatest(record.substr(0, 10));
        t.Latest(l).Replace(latest);
        t.Heard(l)[1] = static_cast<int16_t>(heard_12);
        t.Heard(l)[2] = static_cast<int16_t>(heard_13);
    };
    // These ticks open hour slots 1 and 2 for the hours 12 and 13, the slots that add fills. Row 0
    // of the heard table holds the hours themselves.
    t.HourTick(12);
    t.HourTick(13);
    add("W7SLM     141210 !******/4456.41N/12304.23W-West Salem", "W7SLM     141210 !4456.41N/12304.23W-West Salem", 3, 12);
    add("KG7JPR-9  141255 !******/4529.94N/12225.86Wj145/044 Up to the mountain",
        "KG7JPR-9  141255 !4529.94N/12225.86Wj145/044 Up to the mountain", 0, 7);
    // The + in column 18 marks the object as the station's own. It gets no latest text, so this
    // fixture has three stations but two latest entries.
    int const o = t.AddStation("HAMFEST");
    t.Station(o).Replace("HAMFEST   141200 +141200z4456.00N/12302.00W/Swap meet");
    t.AppendBeaconLog(LatestRecord("W7SLM     141210 !4456.41N/12304.23W-West Salem"));
    // Slots count from 1, and the number of messages is set separately from the text in them.
    s.messages.OutgoingSlot(1).line.Assign("To W7SLM    :see you at the swap meet{1");
    s.messages.SetOutgoingCount(1);
    s.messages.IncomingSlot(1).line.Assign("W7SLM    :N0CALL   :bring the antenna{4");
    s.messages.SetIncomingCount(1);
    s.messages.RecordTraffic(":KE7BIK   :meet at noon", "KG7JPR-9", "KE7BIK");
}

TEST(BackupText, WritesEachSectionInItsOrderAndForm) {
    StationData s;
    FillSmall(s);
    std::string expected;
    // The first letter tells the section: c view, l latest, s outgoing, t incoming, p stations, a
    // beacon log, r traffic, h heard. The N0CALL line is the station's own beacon, which FillSmall
    // does not add, and it comes before the counted entries.
    for (std::string_view line : {
             "c, 44.94 , 123.03 , 128 ",
             "l,N0CALL    141200 @141200/VORN 7.4e on line. Demo station in Salem, Oregon",
             "l,W7SLM     141210 !4456.41N/12304.23W-West Salem",
             "l,KG7JPR-9  141255 !4529.94N/12225.86Wj145/044 Up to the mountain",
             "s,To W7SLM    :see you at the swap meet{1",
             "t,W7SLM    :N0CALL   :bring the antenna{4",
             "p,W7SLM     141210 !******/4456.41N/12304.23W-West Salem",
             "p,KG7JPR-9  141255 !******/4529.94N/12225.86Wj145/044 Up to the mountain",
             "p,HAMFEST   141200 +141200z4456.00N/12302.00W/Swap meet",
             "a,W7SLM     141210 !4456.41N/12304.23W-West Salem",
         })
        expected.append(line).append("\r\n");
    // The ring's 23 slots, oldest first: the one line heard is the newest, last.
    for (int i = 1; i < decode::TrafficLines; ++i) expected.append("r,\r\n");
    // The loop above wrote the 22 empty slots; Traffic(1) is the one line recorded. Its text is
    // taken from the message lists, because this test is about its place in the file and not its
    // wording.
    expected.append("r,").append(s.messages.Traffic(1).Trimmed()).append("\r\n");
    for (std::string_view line : {
             "h,TIME      , 12  13 , 999",
             "h,W7SLM     , 3  12 , 999",
             "h,KG7JPR-9  , 0  7 , 999",
         })
        expected.append(line).append("\r\n");
    EXPECT_EQ(backup::BackupText(s.tables, s.messages, SalemView), expected);
}

// The demo capture decoded, saved, and loaded into a fresh program: the same tables,
// the same lists.
TEST(BackupRoundTrip, AFreshProgramGetsTheSameTablesAndLists) {
    StationData first;
    first.DecodeCapture(400);
    first.messages.OutgoingSlot(1).line.Assign("To W7SLM    :see you at the swap meet{1");
    first.messages.SetOutgoingCount(1);
    // Without these the round trip could pass by comparing empty lists.
    ASSERT_GT(first.tables.station_count, 20);
    ASSERT_GT(first.messages.IncomingCount(), 0);
    std::string const text = backup::BackupText(first.tables, first.messages, SalemView);

    StationData second;
    backup::LoadReport const report = LoadBackup(text, Mode::Load, second.tables, second.messages);
    EXPECT_TRUE(report.usable);
    EXPECT_TRUE(report.own_file);
    EXPECT_EQ(report.damaged, 0);
    EXPECT_EQ(report.not_fitted, 0);
    EXPECT_FALSE(report.incomplete);
    EXPECT_EQ(backup::LoadNotice("BAKS\\BACKUP.BK", report), "");
    ASSERT_TRUE(report.view);
    EXPECT_FLOAT_EQ(report.view->lat_deg, SalemView.lat_deg);
    EXPECT_FLOAT_EQ(report.view->lon_deg, SalemView.lon_deg);
    EXPECT_FLOAT_EQ(report.view->range_miles, 128);
    // The digipeater list is not kept in the file.
    auto without_digis = [](std::string dump) {
        std::string out, line;
        std::istringstream in(dump);
        while (std::getline(in, line))
            if (line.rfind("G ", 0) != 0) out += line + "\n";
        return out;
    };
    EXPECT_EQ(without_digis(second.Dump()), without_digis(first.Dump()));
    EXPECT_EQ(second.MessageDump(), first.MessageDump());
    EXPECT_EQ(second.HeardDump(), first.HeardDump());
    // A load takes no more than BeaconLoadLimit lines of the beacon log, so a longer log comes
    // back shorter.
    EXPECT_EQ(second.tables.beacon_count, std::min(first.tables.beacon_count, backup::BeaconLoadLimit));
    // Saved again, the file is the same (while the beacon log is within what a load takes).
    if (first.tables.beacon_count <= backup::BeaconLoadLimit) {
        EXPECT_EQ(backup::BackupText(second.tables, second.messages, SalemView),
              backup::BackupText(first.tables, first.messages, SalemView));
    }
}

// Another station's file: its own beacon becomes latest record 1, so every heard row
// belongs one entry further on; its messages are not ours and stay out.
TEST(BackupLoad, AnotherStationsFileKeepsEachHeardRowWithItsStation) {
    StationData other("W7OTH     141200 @141200/4500.00N/12300.00W-other", "W7OTH     141200 @141200/other beacon");
    FillSmall(other);
    std::string const text = backup::BackupText(other.tables, other.messages, SalemView);

    StationData s;
    backup::LoadReport const report = LoadBackup(text, Mode::Load, s.tables, s.messages);
    EXPECT_FALSE(report.own_file);
    // W7OTH's beacon and the two stations. The file's heard rows belong to its entries 1 and 2,
    // which are now 2 and 3; loaded without that shift, W7SLM's 3 and 12 would stand beside W7OTH,
    // which has no row in the file and must show zeros.
    ASSERT_EQ(s.tables.latest_count, 3);
    EXPECT_EQ(s.tables.Latest(1).Get({1, 10}), "W7OTH     ");
    EXPECT_EQ(s.HeardDump(),
              "slot 2\n"
              "N0CALL     12 13\n"
              "W7OTH      0 0\n"
              "W7SLM      3 12\n"
              "KG7JPR-9   0 7\n");
    EXPECT_EQ(s.messages.OutgoingCount(), 0);
    EXPECT_EQ(s.messages.IncomingCount(), 0);
    // The object the other station sends is shown here, but not sent by us.
    int const o = s.tables.FindStation("HAMFEST");
    ASSERT_GT(o, 0);
    // The type column held + in the file.
    EXPECT_EQ(s.tables.Station(o).Get(station_field::Type), "*");
}

TEST(BackupLoad, TheOwnFileRestoresMessagesAndDropsTheOwnBeacon) {
    StationData first;
    FillSmall(first);
    std::string const text = backup::BackupText(first.tables, first.messages, SalemView);
    StationData s;
    EXPECT_TRUE(LoadBackup(text, Mode::Load, s.tables, s.messages).own_file);
    // W7SLM and KG7JPR-9 only: the beacon line in the file is the loading station's own and does
    // not become an entry.
    EXPECT_EQ(s.tables.latest_count, 2);
    EXPECT_EQ(s.MessageDump(), first.MessageDump());
}

TEST(BackupLoad, AppendAddsEntriesAfterTheCurrentOnesAndLeavesHeardAndRingAlone) {
    StationData other("W7OTH     141200 @141200/4500.00N/12300.00W-other", "W7OTH     141200 @141200/other beacon");
    FillSmall(other);
    std::string const text = backup::BackupText(other.tables, other.messages, SalemView);

    StationData s;
    // Makes K7ABC the first station and the first latest entry before the load, and the count that
    // follows gives it a heard row worth protecting.
    s.Decode("K7ABC>VORN:!4500.00N/12300.00W-here first");
    s.tables.CountHeard(1);
    std::string const heard_before = s.HeardDump();
    backup::LoadReport const report = LoadBackup(text, Mode::Append, s.tables, s.messages);
    EXPECT_FALSE(report.loaded_mode);
    // K7ABC and the file's three, W7SLM, KG7JPR-9 and HAMFEST. The latest table also reaches four,
    // since the file brings W7OTH's beacon, W7SLM and KG7JPR-9.
    EXPECT_EQ(s.tables.station_count, 4);
    EXPECT_EQ(s.tables.Station(1).Get(station_field::Call), "K7ABC     ");
    EXPECT_EQ(s.tables.Station(2).Get(station_field::Call), "W7SLM     ");
    EXPECT_EQ(s.tables.latest_count, 4);
    EXPECT_EQ(s.tables.beacon_count, 2);
    // The file holds a traffic line, but appending leaves the ring at its start.
    EXPECT_EQ(s.messages.TrafficIndex(), 0);
    // The appended entries start with empty heard rows; the first keeps its count.
    std::string const heard_after = s.HeardDump();
    // Only the beginning is compared, because the appended entries add rows of their own after it.
    EXPECT_EQ(heard_after.substr(0, heard_before.size()), heard_before);
}

// The row lists the hours 0 to 23. Hour 0 goes into slot 1, so slot 22 gets hour 21, and the hours
// 22 and 23 are left out without running past the end of the row.
TEST(BackupLoad, AHeardRowOf24HoursStopsAtHourSlot22) {
    std::string text = "h,TIME      ,";
    for (int i = 0; i < 24; ++i) text += " " + std::to_string(i) + " ";
    text += ", 999\r\n";
    StationData s;
    LoadBackup(text, Mode::Load, s.tables, s.messages);
    EXPECT_EQ(s.tables.hour_slot, 22);
    EXPECT_EQ(s.tables.Heard(0)[22], 21);
}

// A file that the table cannot hold (written by a station with a larger table): what
// fits is loaded, the rest is counted, the newest entry lands in the last slot.
TEST(BackupLoad, AFileLargerThanTheTableLoadsWhatFits) {
    std::string text = "c, 45 , 122 , 64 \r\n";
    int const extra = 10;
    int const capacity = backup::LoadCapacity(StationData().tables);
    for (int i = 1; i <= capacity + extra; ++i) {
        std::string call = "K" + std::to_string(1000 + i);
        // The call field is ten characters wide, and the time must start right after it.
        call.resize(10, ' ');
        text += "l," + call + "141200 >hi\r\n";
        text += "p," + call + "141200 !******/4500.00N/12200.00W-\r\n";
    }
    StationData s;
    backup::LoadReport const report = LoadBackup(text, Mode::Load, s.tables, s.messages);
    EXPECT_EQ(s.tables.station_count, capacity);
    EXPECT_EQ(s.tables.latest_count, capacity);
    // Each of the ten extra calls is counted twice, once for its l line and once for its p line,
    // which gives the 20 in the notice.
    EXPECT_EQ(report.not_fitted, 2 * extra);
    // The last slot holds the last call in the file. With a capacity of 78 that is K1088.
    EXPECT_EQ(s.tables.Station(capacity).Get({1, 5}), "K" + std::to_string(1000 + capacity + extra));
    EXPECT_NE(backup::LoadNotice("BAKS\\BIG.BK", report).find("20 entries did not fit"), std::string::npos);
}

// Tables of another size: a station with 10 000 entries saves and loads them all; its
// file loaded by a station with 78 gives the newest 78 with their heard rows; a file of
// 78 loads whole into the larger tables.
TEST(BackupLoad, FilesMoveBetweenTableSizes) {
    int const big = 10'000;
    // The third argument sets the size of the tables.
    StationData large(backup_test::OwnRecord, backup_test::OwnBeacon, big);
    large.tables.HourTick(12);
    for (int n = 1; n <= big; ++n) {
        // Counting from 100001 gives every call the same seven characters, so Get({1, 7}) below
        // reads it whole.
        std::string const call = "K" + std::to_string(100000 + n);
        int const s = large.tables.AddStation(call);
        // Writes from column 18 on and leaves the call in front of it alone.
        large.tables.Station(s).PatchAt(18, "!******/4500.00N/12200.00W-");
        int const l = large.tables.AddLatest(call);
        // Gives each entry n % 5 + 1 counts, 1 to 5 in turn, so a heard row loaded beside the
        // wrong neighbour would show.
        for (int k = 0; k <= n % 5; ++k) large.tables.CountHeard(l);
    }
    std::string const text = backup::BackupText(large.tables, large.messages, SalemView);

    StationData again(backup_test::OwnRecord, backup_test::OwnBeacon, big);
    backup::LoadReport const whole = LoadBackup(text, Mode::Load, again.tables, again.messages);
    EXPECT_EQ(whole.not_fitted, 0);
    EXPECT_EQ(backup::BackupText(again.tables, again.messages, SalemView), text);

    StationData small;
    backup::LoadReport const report = LoadBackup(text, Mode::Load, small.tables, small.messages);
    ASSERT_EQ(small.tables.station_count, 78);
    ASSERT_EQ(small.tables.latest_count, 78);
    // 10000 - 78 = 9922 entries do not fit in each of the two tables, 19844 in all.
    EXPECT_EQ(report.not_fitted, 2 * (big - 78));
    for (int i = 1; i <= 78; ++i) {
        // Entry 1 is K109923 and entry 78 is K110000, the newest. For entry 1 the heard count is
        // 9923 % 5 + 1 = 4.
        std::string const call = "K" + std::to_string(100000 + big - 78 + i);
        EXPECT_EQ(small.tables.Station(i).Get({1, 7}), call);
        EXPECT_EQ(small.tables.Latest(i).Get({1, 7}), call);
        EXPECT_EQ(small.tables.Heard(i)[1], (big - 78 + i) % 5 + 1) << i;
    }
    EXPECT_NE(backup::LoadNotice("BAKS\\BIG.BK", report).find("entries did not fit (the oldest left out)"),
              std::string::npos);

    // The other direction: what the small tables hold must come out of the large ones as the same
    // text.
    StationData grown(backup_test::OwnRecord, backup_test::OwnBeacon, big);
    LoadBackup(backup::BackupText(small.tables, small.messages, SalemView), Mode::Load, grown.tables, grown.messages);
    EXPECT_EQ(backup::BackupText(grown.tables, grown.messages, SalemView),
              backup::BackupText(small.tables, small.messages, SalemView));
}

// ---------------------------------------------------------------- damaged files

// Every record a damaged file gave the tables is one of the records the sound file
// had: nothing cut off or made up is ever loaded.
void ExpectOnlyOriginalRecords(StationData const& loaded, StationData const& original) {
    // Each loaded entry is looked for among all the original ones, so neither order nor number
    // matters here, only that it is whole.
    for (int i = 1; i <= loaded.tables.station_count; ++i) {
        bool found = false;
        for (int j = 1; j <= original.tables.station_count && !found; ++j) {
            StationRecord want = original.tables.Station(j);
            // An own object, + in column 18, is loaded as * even from the station's own file, so
            // the wanted record is changed in the same way before comparing.
            if (want.At(18) == '+') want.Put(station_field::Type, "*");
            found = loaded.tables.Station(i) == want;
        }
        EXPECT_TRUE(found) << "station " << i << ": " << loaded.tables.Station(i).Trimmed();
    }
    for (int i = 1; i <= loaded.tables.latest_count; ++i) {
        bool found = false;
        for (int j = 1; j <= original.tables.latest_count && !found; ++j)
            found = loaded.tables.Latest(i) == original.tables.Latest(j);
        EXPECT_TRUE(found) << "latest " << i << ": " << loaded.tables.Latest(i).Trimmed();
    }
}

TEST(BackupDamaged, ACutAtAnyPlaceLoadsOnlySoundRecordsAndSaysSo) {
    StationData original;
    FillSmall(original);
    std::string const text = backup::BackupText(original.tables, original.messages, SalemView);
    // Tries every byte position with a fresh station. That includes cuts right after a line end,
    // where each remaining line is sound and the missing rest must still be reported.
    for (size_t cut = 0; cut < text.size(); ++cut) {
        StationData s;
        backup::LoadReport const report = LoadBackup(text.substr(0, cut), Mode::Load, s.tables, s.messages);
        ExpectOnlyOriginalRecords(s, original);
        // Only the last line end missing: everything is there.
        if (cut + 2 >= text.size()) continue;
        std::string const notice = backup::LoadNotice("BAKS\\CUT.BK", report);
        EXPECT_FALSE(notice.empty()) << "cut at " << cut;
        EXPECT_TRUE(report.incomplete || !report.usable) << "cut at " << cut;
        // One bad cut tends to mean many; stopping at the first keeps the output readable.
        if (HasFailure()) break;
    }
}

// One damaged text and what a load should make of it. The number of damaged counts lines, not
// faults within a line.
struct DamagedCase {
    std::string_view name;
    std::string_view text;
    int stations;          // loaded
    int damaged;
    // False when the text holds no sound line at all.
    bool usable;
};
// Blank lines are not counted as damaged, so OnlyLineEnds has 0, while all three lines of MapFile
// count. Among the stations the bad lines have a letter in the latitude, 91 degrees, no call, a
// tab, and a text that is too long; the two sound ones include a position south and east. The last
// case has a view with two numbers, a latitude of 95, an hour "1e" and a heard row without its
// closing 999.
constexpr DamagedCase DamagedCases[] = {
    {"Empty", "", 0, 0, false},
    {"OnlyLineEnds", "\r\n\r\n", 0, 0, false},
    {"MapFile", "!VORN1<\r\n 1  2 \r\nsome map text\r\n", 0, 3, false},
    {"GarbageBytes", "\x01\x02\xff\xfe,,,\x1b[2J\r\np,\x07\x08\r\n", 0, 2, false},
    {"GoodAndBadStations",
     "p,W7SLM     141210 !******/4456.41N/12304.23W-West Salem\r\n"
     "p,W7BAD     141210 !******/44X6.41N/12304.23W-bad latitude\r\n"
     "p,W7FAR     141210 !******/9156.41N/12304.23W-off the globe\r\n"
     "p,          141210 !******/4456.41N/12304.23W-no call\r\n"
     "p,W7TAB     141210 !******/4456.41N/12304.23W-control\tcharacter\r\n"
     "p,W7LONG    141210 !******/4456.41N/12304.23W-" "0123456789012345678901234567890123456789\r\n"
     "p,K7OK      141210 !******/4456.41S/12304.23E-south and east\r\n",
     2, 5, true},
    {"BadViewAndHeard",
     "c, 45 , 122\r\n"
     "c, 95 , 122 , 64 \r\n"
     "h,TIME      , 12  1e , 999\r\n"
     "h,TIME      , 12  13\r\n"
     "p,W7SLM     141210 !******/4456.41N/12304.23W-West Salem\r\n",
     1, 4, true},
};
class DamagedBackups : public testing::TestWithParam<DamagedCase> {};
TEST_P(DamagedBackups, LoadWhatIsSoundAndCountTheRest) {
    StationData s;
    // Heard before the load, to see what becomes of it. An unusable file must leave it in place. A
    // usable one replaces the table, which is why GoodAndBadStations ends with 2 stations and not
    // 3.
    s.Decode("K7ABC>VORN:!4500.00N/12300.00W-here before");
    backup::LoadReport const report = LoadBackup(GetParam().text, Mode::Load, s.tables, s.messages);
    EXPECT_EQ(report.usable, GetParam().usable);
    EXPECT_EQ(report.damaged, GetParam().damaged);
    if (report.usable) {
        EXPECT_EQ(s.tables.station_count, GetParam().stations);
    } else {
        // Nothing changed: the station heard before is still there.
        EXPECT_EQ(s.tables.station_count, 1);
        EXPECT_EQ(s.tables.Station(1).Get({1, 5}), "K7ABC");
    }
    // Every row must give the user a notice, including Empty, where nothing was counted as
    // damaged.
    EXPECT_FALSE(backup::LoadNotice("BAKS\\X.BK", report).empty());
}
INSTANTIATE_TEST_SUITE_P(Backup, DamagedBackups, testing::ValuesIn(DamagedCases),
                         [](auto const& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- names

struct NameCase {
    std::string_view answer;
    backup::Use use;
    bool hf;
    std::string_view name;
};
// An answer with a backslash or a drive colon is not put under BAKS. On loading, .BK is added only
// where the answer has no dot at all, so ..\KEEP stays as typed because of the dots in its path.
// On saving, A.B does get .BK, but FREQ-145.79 does not. Four digits become FREQ1445 on loading
// but stay 1445 on saving, and N stands for NONE.
constexpr NameCase NameCases[] = {
    {"1445", backup::Use::Load, false, "BAKS\\FREQ1445.BK"},
    {"14450", backup::Use::Load, false, "BAKS\\14450.BK"},
    {"1445", backup::Use::Save, false, "BAKS\\1445.BK"},
    {"14100.5", backup::Use::Load, true, "BAKS\\14100.5"},
    {"141005", backup::Use::Load, true, "BAKS\\HF141005.BK"},
    {"N", backup::Use::Save, false, "BAKS\\NONE.BK"},
    {"NONE", backup::Use::Save, false, "BAKS\\NONE.BK"},
    {"FREQ-145.79", backup::Use::Save, false, "BAKS\\FREQ-145.79"},
    {"A.B", backup::Use::Save, false, "BAKS\\A.B.BK"},
    {"A.B", backup::Use::Load, false, "BAKS\\A.B"},
    {"\\NET\\VORN.DAT", backup::Use::Load, false, "\\NET\\VORN.DAT"},
    {"C:OLD", backup::Use::Load, false, "C:OLD.BK"},
    {"..\\KEEP", backup::Use::Load, false, "..\\KEEP"},
};
class BackupNames : public testing::TestWithParam<NameCase> {};
TEST_P(BackupNames, FollowTheNamingRules) {
    EXPECT_EQ(backup::BackupName(GetParam().answer, GetParam().use, GetParam().hf), GetParam().name);
}
// The rows have no names fit for a test, as answers repeat and hold dots and backslashes, so they
// are told apart by their index.
INSTANTIATE_TEST_SUITE_P(Backup, BackupNames, testing::ValuesIn(NameCases));

TEST(BackupNames, StampedNames) {
    EXPECT_EQ(backup::StampedBackupName("141205"), "BAKS\\BK141205.BK");
    EXPECT_EQ(backup::LogFileName("141205", false), "LOGS\\BL141205.LOG");
    // The second argument changes the prefix from BL to DX; folder and extension stay the same.
    EXPECT_EQ(backup::LogFileName("141205", true), "LOGS\\DX141205.LOG");
}

}  // namespace
