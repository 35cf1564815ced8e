#include "station/backup/files.h"
#include "station/backup/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backup_fixture.h"
#include "platform/files.h"
#include "../../platform/program_run.h"

namespace {

using namespace station;
namespace fs = std::filesystem;
using backup_test::StationData;
using test_support::ReadFile;
using test_support::WriteFile;

// The files of one station home, written and read by the backup commands.
struct FilesRig : StationData {
    FilesRig() : dir(test_support::TestDir("backup")), home(dir), files(console, home, settings, run, tables, messages) {
        files.hooks.view = [] { return backup::ViewLine{45, 122.5f, 64}; };
        files.hooks.show_latest = [this] { ++latest_shown; };
        files.hooks.set_view = [this](backup::ViewLine const& v) { loaded_view = v; };
        tables.hooks.write_track_history = [this](std::span<StationRecord const> records, table::Forced forced) {
            files.WriteTrackHistory(records, forced);
        };
        DecodeCapture(120);
    }
    fs::path dir;
    platform::Home home;
    backup::Files files;
    int latest_shown = 0;
    backup::ViewLine loaded_view;
};

TEST(BackupFiles, QuitWritesTheFileThatTheStartSwitchLoads) {
    FilesRig rig;
    rig.settings.shared_dir = "NET\\";   // the start switch once looked here
    ASSERT_TRUE(rig.files.SaveAtQuit());
    EXPECT_TRUE(fs::exists(rig.dir / "BAKS" / "BACKUP.BK"));
    EXPECT_FALSE(fs::exists(rig.dir / "BAKS" / "BACKUP.BK~"));

    StationData fresh;
    platform::Home home(rig.dir);
    backup::Files files(fresh.console, home, fresh.settings, fresh.run, fresh.tables, fresh.messages);
    backup::LoadReport const report = files.LoadAtStart();
    EXPECT_TRUE(report.usable);
    EXPECT_EQ(fresh.Dump().substr(0, 200), rig.Dump().substr(0, 200));
    EXPECT_EQ(fresh.tables.station_count, rig.tables.station_count);
    EXPECT_EQ(files.LastLoaded(), "BAKS\\BACKUP.BK");
}

// A save that cannot be finished says so, names the file, and leaves the old backup
// as it was; the program goes on.
TEST(BackupFiles, AFailedSaveKeepsTheOldBackupAndSaysSo) {
    FilesRig rig;
    fs::create_directories(rig.dir / "BAKS");
    WriteFile(rig.dir / "BAKS" / "BACKUP.BK", "old backup\r\n");
    // The temporary file cannot be made: a directory stands in its place.
    fs::create_directories(rig.dir / "BAKS" / "BACKUP.BK~");
    EXPECT_FALSE(rig.files.SaveAtQuit());
    EXPECT_EQ(ReadFile(rig.dir / "BAKS" / "BACKUP.BK"), "old backup\r\n");
    EXPECT_EQ(rig.files.LastNotice(), " NOT SAVED: BAKS\\BACKUP.BK (write failed), the old file is kept ");
    EXPECT_NE(rig.screen.TextRow(rig.console.LineNoteRow(), 0).find("NOT SAVED: BAKS\\BACKUP.BK"), std::string::npos);
}

// While writing, the backup names itself in capitals, the track history and the log
// in plain words, each at its own column of the prompt row.
TEST(BackupFiles, EachFileNamesItselfWhileItIsWritten) {
    FilesRig rig;
    ASSERT_TRUE(rig.files.SaveAtQuit());
    int const row = rig.console.PromptRow();
    EXPECT_EQ(rig.screen.TextRow(row).substr(1, 23), " SAVING BAKS\\BACKUP.BK ");
    rig.files.WriteTrackHistory(std::span<StationRecord const>(&rig.tables.Station(1), 1), table::Forced::Yes);
    std::string const history = " Saving HSTS\\TK" + rig.tables.clock_texts.stamp_time + ".HST ";
    EXPECT_EQ(rig.screen.TextRow(row).substr(24, history.size()), history);
}

TEST(BackupFiles, AMissingDirectoryIsNamedInTheNotice) {
    FilesRig rig;
    EXPECT_FALSE(rig.files.Save("NET\\VORN.DAT"));
    EXPECT_EQ(rig.files.LastNotice(), " NOT SAVED: NET\\VORN.DAT (no such directory), the old file is kept ");
}

TEST(BackupFiles, SavingUnderNoneWritesNothing) {
    FilesRig rig;
    rig.Type("N\r");
    rig.files.SaveDialogue();
    EXPECT_FALSE(fs::exists(rig.dir / "BAKS"));
}

// A save under a name of its own also writes the track history and the beacon log,
// even with logging off; the quit backup does not.
TEST(BackupFiles, ANamedSaveWritesTrackHistoryAndLogEvenWithLoggingOff) {
    FilesRig rig;
    rig.settings.log_on = Off;
    ASSERT_GT(rig.tables.track_count, 0);
    ASSERT_GT(rig.tables.beacon_count, 0);
    ASSERT_TRUE(rig.files.SaveAtQuit());
    EXPECT_FALSE(fs::exists(rig.dir / "HSTS"));
    rig.Type("FREQ-145.79\r");
    rig.files.SaveDialogue();
    std::string const stamp = rig.tables.clock_texts.stamp_time;
    EXPECT_TRUE(fs::exists(rig.dir / "BAKS" / "FREQ-145.79"));
    std::string const history = ReadFile(rig.dir / "HSTS" / ("TK" + stamp + ".HST"));
    std::string const log = ReadFile(rig.dir / "LOGS" / ("BL" + stamp + ".LOG"));
    EXPECT_FALSE(history.empty());
    EXPECT_EQ(log, backup::BeaconLogText(rig.tables));
    // The buffer starts again with the whole table.
    EXPECT_EQ(rig.tables.track_count, rig.tables.station_count);
}

TEST(BackupFiles, AFullTrackBufferIsWrittenOnlyWhileLogging) {
    for (int logging : {On, Off}) {
        FilesRig rig;
        rig.settings.log_on = logging;
        StationRecord moving("K7MOV-9   141200 !******/4500.00N/12300.00W>090/030 test");
        int const i = rig.tables.AddStation("K7MOV-9");
        int moves = 0;
        while (fs::exists(rig.dir / "HSTS") == false && moves < 400) {
            moving.Put(station_field::Longitude, std::to_string(12300 - moves).substr(0, 5) + ".00W");
            rig.tables.StoreRecord(i, moving);
            ++moves;
        }
        EXPECT_EQ(fs::exists(rig.dir / "HSTS"), logging == On);
        EXPECT_LE(rig.tables.track_count, rig.tables.TrackSaveAt());
    }
}

// While writes are held (an unpaced decode), saves show their notice but touch no
// file; the release writes each name once with its last text, and a file that
// cannot be written is said as an ordinary failed save is.
TEST(BackupFiles, HeldWritesReachTheDiskOnceEachWhenReleased) {
    FilesRig rig;
    rig.files.HoldWrites();
    ASSERT_TRUE(rig.files.SaveAtQuit());
    EXPECT_NE(rig.screen.TextRow(rig.console.PromptRow(), 0).find("SAVING BAKS\\BACKUP.BK"), std::string::npos);
    rig.tables.AddStation("K7NEW");
    ASSERT_TRUE(rig.files.SaveAtQuit());
    EXPECT_FALSE(fs::exists(rig.dir / "BAKS" / "BACKUP.BK"));
    ASSERT_TRUE(rig.files.ReleaseWrites());
    std::string const held = ReadFile(rig.dir / "BAKS" / "BACKUP.BK");
    EXPECT_NE(held.find("K7NEW"), std::string::npos);

    // The hold has ended: the next save is written at once.
    rig.tables.AddStation("K7LAST");
    ASSERT_TRUE(rig.files.SaveAtQuit());
    EXPECT_NE(ReadFile(rig.dir / "BAKS" / "BACKUP.BK").find("K7LAST"), std::string::npos);

    rig.files.HoldWrites();
    fs::create_directories(rig.dir / "BAKS" / "BACKUP.BK~");
    rig.tables.AddStation("K7GONE");
    ASSERT_TRUE(rig.files.SaveAtQuit());
    EXPECT_FALSE(rig.files.ReleaseWrites());
    EXPECT_EQ(rig.files.LastNotice(), " NOT SAVED: BAKS\\BACKUP.BK (write failed), the old file is kept ");
    EXPECT_EQ(ReadFile(rig.dir / "BAKS" / "BACKUP.BK").find("K7GONE"), std::string::npos);
}

// A held track history keeps its records and is made into text at the release: the
// file is the one the last save would have written at once.
TEST(BackupFiles, AHeldTrackHistoryIsWrittenAsItsLastSave) {
    FilesRig rig;
    rig.settings.log_on = On;
    std::vector<StationRecord> const first = {StationRecord("K7ONE     141200 !4500.00N/12300.00W>first  ")};
    std::vector<StationRecord> const last = {StationRecord("K7TWO     141200 !4501.00N/12301.00W>second"),
                                             StationRecord("K7TWO     141205 !4502.00N/12302.00W>   ")};
    std::string const name = "TK" + rig.tables.clock_texts.stamp_time + ".HST";
    rig.files.WriteTrackHistory(last, table::Forced::No);
    std::string const at_once = ReadFile(rig.dir / "HSTS" / name);
    fs::remove(rig.dir / "HSTS" / name);

    rig.files.HoldWrites();
    rig.files.WriteTrackHistory(first, table::Forced::No);
    rig.files.WriteTrackHistory(last, table::Forced::No);
    EXPECT_NE(rig.screen.TextRow(rig.console.PromptRow(), 0).find("Saving HSTS\\" + name), std::string::npos);
    EXPECT_FALSE(fs::exists(rig.dir / "HSTS" / name));
    ASSERT_TRUE(rig.files.ReleaseWrites());
    EXPECT_EQ(ReadFile(rig.dir / "HSTS" / name), at_once);
    EXPECT_EQ(at_once.find("K7ONE"), std::string::npos);
    EXPECT_NE(at_once.find("second\r\n"), std::string::npos);
}

TEST(BackupFiles, TheLoadDialogueListsTheBackupsAndAnEmptyAnswerAborts) {
    FilesRig rig;
    fs::create_directories(rig.dir / "BAKS");
    WriteFile(rig.dir / "BAKS" / "FREQ1445.BK", backup::BackupText(rig.tables, rig.messages, {}));
    rig.Type("\r");
    int const before = rig.tables.station_count;
    rig.files.LoadDialogue(backup::Mode::Load);
    EXPECT_EQ(rig.screen.TextRow(1, 0).substr(0, backup::LoadHeading.size()), backup::LoadHeading);
    EXPECT_EQ(rig.screen.TextRow(3, 0).substr(0, 11), "FREQ1445.BK");
    EXPECT_NE(rig.screen.TextRow(rig.console.PromptRow(), 0).find(backup::LoadAborted), std::string::npos);
    EXPECT_EQ(rig.tables.station_count, before);

    // Four digits on VHF are a frequency name.
    rig.Type("1445\r");
    rig.files.LoadDialogue(backup::Mode::Load);
    EXPECT_EQ(rig.files.LastLoaded(), "BAKS\\FREQ1445.BK");
    EXPECT_EQ(rig.latest_shown, 1);
}

TEST(BackupFiles, AMissingOrForeignFileChangesNothing) {
    FilesRig rig;
    std::string const before = rig.Dump();
    rig.files.Load("BAKS\\GONE.BK", backup::Mode::Load);
    EXPECT_EQ(rig.files.LastNotice(), " BAKS\\GONE.BK not found, nothing loaded ");
    fs::create_directories(rig.dir / "BAKS");
    WriteFile(rig.dir / "BAKS" / "MAP.BK", ReadFile(std::string(SOURCE_ROOT) + "/demo/MAPS/SALEM.MAP"));
    rig.files.Load("BAKS\\MAP.BK", backup::Mode::Load);
    EXPECT_EQ(rig.files.LastNotice(), " BAKS\\MAP.BK: not a backup file, nothing loaded ");
    EXPECT_EQ(rig.Dump(), before);
}

TEST(BackupFiles, ADamagedFileLoadsWhatIsSoundWithOneNotice) {
    FilesRig rig;
    std::string text = backup::BackupText(rig.tables, rig.messages, {45, 122, 32});
    fs::create_directories(rig.dir / "BAKS");
    WriteFile(rig.dir / "BAKS" / "CUT.BK", text.substr(0, text.size() / 2));
    StationData fresh;
    backup::Files files(fresh.console, rig.home, fresh.settings, fresh.run, fresh.tables, fresh.messages);
    backup::LoadReport const report = files.Load("BAKS\\CUT.BK", backup::Mode::Load);
    EXPECT_TRUE(report.incomplete);
    EXPECT_GT(fresh.tables.station_count, 0);
    EXPECT_EQ(files.LastNotice().substr(0, 14), " BAKS\\CUT.BK: ");
    EXPECT_NE(files.LastNotice().find("file ends early; the rest was loaded"), std::string::npos);
}

}  // namespace

// ---------------------------------------------------------------- replay

namespace {

struct ReplayName {
    std::string_view answer;
    station::backup::ReplaySource source;
    std::string_view name;
};
constexpr ReplayName ReplayNames[] = {
    {"TK141205", station::backup::ReplaySource::History, "HSTS\\TK141205.HST"},
    {"JOINED.TRK", station::backup::ReplaySource::History, "HSTS\\JOINED.TRK"},
    {"FREQ1.BK", station::backup::ReplaySource::Backup, "BAKS\\FREQ1.BK"},
    {"C:\\LOGS\\DRIVE.DOS", station::backup::ReplaySource::Nmea, "C:\\LOGS\\DRIVE.DOS"},
    {"", station::backup::ReplaySource::Memory, ""},
};
class ReplayFiles : public testing::TestWithParam<ReplayName> {};
TEST_P(ReplayFiles, TakeTheSourceFromTheName) {
    station::backup::ReplayFile const f = station::backup::ReplayFileFor(GetParam().answer);
    EXPECT_EQ(f.source, GetParam().source);
    EXPECT_EQ(f.name, GetParam().name);
}
INSTANTIATE_TEST_SUITE_P(Replay, ReplayFiles, testing::ValuesIn(ReplayNames));

// Replaying draws each record of the source that the call filter matches; a backup
// file gives only its station records; a call without SSID matches every SSID.
TEST(Replay, DrawsTheMatchingRecordsOfTheSource) {
    FilesRig rig;
    std::vector<std::string> drawn;
    station::backup::Replay replay(rig.console, rig.home, rig.settings, rig.run, rig.tables);
    // While it draws, the replay says so (the scheduler then draws no object over it).
    bool playing_seen = true;
    replay.hooks.draw = [&drawn, &replay, &playing_seen](station::StationRecord const& r, bool) {
        drawn.emplace_back(r.Get({1, 10}));
        playing_seen = playing_seen && replay.Playing();
    };
    EXPECT_FALSE(replay.Playing());
    fs::create_directories(rig.dir / "BAKS");
    std::string const text = station::backup::BackupText(rig.tables, rig.messages, {});
    WriteFile(rig.dir / "BAKS" / "FREQ1.BK", text);
    EXPECT_EQ(replay.Play(station::backup::ReplayFileFor("FREQ1.BK"), ""), rig.tables.station_count);
    drawn.clear();
    rig.Decode("KG7JPR-2>VORN:!4500.00N/12300.00W-another SSID");
    int const memory = replay.Play({}, "KG7JPR");
    EXPECT_GT(memory, 1);
    for (std::string const& call : drawn) EXPECT_EQ(call.substr(0, 6), "KG7JPR");
    // The dead reckoning switch is put back.
    EXPECT_EQ(rig.settings.dead_reckoning, On);
    EXPECT_TRUE(playing_seen);
    EXPECT_FALSE(replay.Playing());
}

}  // namespace
