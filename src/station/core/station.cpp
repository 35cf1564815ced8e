/*
 * Runs the station from power-up to exit: it starts the devices and settings, then repeats one
 * pass over the receiver, mouse, keyboard and devices until the time is up or the operator quits.
 * Outside parts join in through hooks, which are skipped when unset. Settings, run state, timers
 * and pending packets are members that the steps share, so the order within start-up and within a
 * pass matters. Quitting throws ProgramEnd, which Run turns into the exit code. A TNC that is
 * absent or lost doesn't stop the program; its link is watched and reopened as the passes go on.
 */
#include "station/core/station.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "common/clock_idioms.h"
#include "common/fixed_record.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/harness.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "station/core/config_file.h"
#include "station/core/first_setup.h"
#include "station/core/status_text.h"

namespace station::core {

namespace {

using platform::Colour;

constexpr int TypeAheadKeys = 20;
constexpr char const* RestoreFile = "SYSTEM\\RESTORE.TNC";
constexpr double LinkRetry_s = 5;           // between tries to open an absent TNC
constexpr double LinkNoticeAgain_s = 10;    // the notice comes back after a redraw hid it
constexpr int LinkNoticeWidth = 58;         // row 1 left of the time-to-go box
constexpr double ConfigNoticeSeconds = 3;   // a damaged configuration's notice on the title screen
constexpr char const* FirstRunMap = "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.USA file **";
constexpr char const* FirstRunHint = "** Non-US stations should use text editor to center this map on your country **";

constexpr char const* QuitLines[] = {
    "",
    " All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD",
    " command.  To also save a Track History and Beacon log, you must give a name",
    " other than BACKUP or do a FILE-SAVE before you Quit, so that unique BK, LOG",
    " and HST files are saved.   Default filenames include  date/time as follows:",
    "",
    "       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST",
};

// An empty std::function throws when it is called, so hooks go through here and may be left unset.
void call(std::function<void()> const& hook) {
    if (hook) hook();
}

std::string centred(std::string_view text) {
    // For a screen of 80 columns: "V O R N" has 7 characters and gets (80 - 7) / 2 = 36 blanks.
    // The test keeps the unsigned difference from wrapping when the text is longer.
    size_t const pad = text.size() < 80 ? (80 - text.size()) / 2 : 0;
    return std::string(pad, ' ') + std::string(text);
}

}  // namespace

// The result refers to the devices and its functions capture them by reference, so they must
// outlive the machine and the station built on it. The pointers are dereferenced here and must be
// set beforehand.
Machine MachineOf(platform::Devices& d) {
    return Machine{
        d.screen,
        *d.keyboard,
        *d.clock,
        *d.speaker,
        *d.mouse,
        *d.home,
        [&d](std::string_view description) { return d.OpenPort(description); },
        [&d] { return d.TimeIsUp(); },
        d.options.program_args,
        [&d] { return d.QuitRequested(); },
        [&d](std::string const& line) {
            std::cerr << d.options.program << ": " << platform::ForMessage(line, platform::MessageLineLimit) << "\n";
        },
    };
}

platform::Block DrawCursorImage(platform::Screen& screen) {
    // Drawn on the real screen at the top left corner and copied from there, so the caller has to
    // clear the screen afterwards.
    screen.Circle({4, 3}, 4, platform::Yellow);
    return screen.GetBlock({0, 0}, {8, 6});
}

Station::Station(Machine m)
    : machine(std::move(m)),
      // After a quit request no wait for a key is kept, but the TNC's pacing waits
      // still hold while the quit sequence restores it.
      console(machine.screen, machine.keyboard, machine.clock, machine.speaker, settings, run,
              [this] { return RunOver() || QuitAsked(); }),
      errors(console, settings, trace),
      tnc(machine.clock, [this] { return RunOver() || (QuitAsked() && !m_quitting); }) {
    // The hook is looked up when it is needed, so it may be filled in after construction. Both
    // functions capture this, which ties them to the address of this station.
    errors.SetCloseFiles([this] { call(hooks.close_files); });
    errors.SetLinkTrouble([this](std::string const& message) { LinkTrouble(message); });
}

// Seconds of the day, which start again at midnight. Waits measured with it go through Elapsed or
// a correction; the TNC link uses the clock's uptime instead.
float Station::Now() const { return machine.clock.Now(); }

// True for an open port even when its link is down; TncDown answers that question.
bool Station::TncInUse() const { return IsOn(settings.tnc_port_on) && tnc.IsOpen() && settings.tnc_device == "TNC"; }

// The description is filled in when the channels are planned, so before that, or without a planned
// TNC, nothing is reported as down.
bool Station::TncDown() { return !m_tnc_description.empty() && settings.tnc_device == "TNC" && !tnc.LinkUp(); }

// ---------------------------------------------------------------- the run

int Station::Run() {
    try {
        StartUp();
        while (!console.TimeIsUp()) Pass();
        // A quit request gets the full sequence, which ends by throwing. When the time is over,
        // the run returns 0 without restoring the TNC or saving a backup.
        if (QuitAsked() && !RunOver()) QuitSequence();
        return 0;
    } catch (ProgramEnd const& end) {
        return end.exit_code;
    }
}

void Station::SetGraphicsMode() {
    platform::Screen& screen = machine.screen;
    struct Mode {
        platform::ScreenMode mode;
        int centre_y;
        float vertical_scale;
    };
    // Tried from top to bottom until one is accepted. The centre is half the height, and the scale
    // relates it to 350 lines: 200 / 350 = 0.5714286.
    static constexpr Mode Modes[] = {
        {platform::ScreenMode::Ega350, 175, 1.0f},
        {platform::ScreenMode::Ega200, 100, 0.5714286f},
        {platform::ScreenMode::Mono200, 100, 0.5714286f},
    };
    for (Mode const& m : Modes) {
        try {
            screen.SetMode(m.mode);
            // Reached only if SetMode didn't throw, so the geometry fits the mode really in use.
            // If all modes fail, the old values stay and the errors are merely recorded.
            run.map_centre_y = m.centre_y;
            run.vertical_scale = m.vertical_scale;
            return;
        } catch (platform::RunError const& e) {
            errors.Record(static_cast<int>(e.Number()));
        }
    }
}

void Station::SetTextRowMode(int rows) {
    platform::Screen& screen = machine.screen;
    // A refused count falls back to 25, and the message below goes by the count the screen
    // reports, not the one asked for.
    if (!screen.SetTextRows(rows)) screen.SetTextRows(25);
    screen.Print(15, 10,
                 screen.TextRows() == 43 ? "HIGH RESOLUTION 43 LINE MODE.  Hit any VORN command to continue..."
                                         : "LOW res 25 line mode.  Hit any VORN command to continue...");
}

void Station::TitleScreen() {
    platform::Screen& screen = machine.screen;
    screen.Clear();
    screen.Print(2, 1, centred("V O R N"), platform::Yellow);
    screen.Print(3, 1, centred(std::string("Packet radio station   Version ") + VersionText), platform::White);
    screen.Print(5, 1, centred(WarningLine), platform::LightRed);
    call(hooks.title_help_box);
    // Asked for at this point because the bottom row depends on the text rows in use.
    int const bottom = console.BottomRow();
    screen.Print(bottom, 1, SuspendedLine);
    console.BoxCells(bottom, bottom, 1, 80, platform::LightRed);
}

void Station::RefreshClockTexts() {
    clock_texts = MakeClockTexts(machine.clock.DateText(), machine.clock.TimeText(), settings);
    call(hooks.clock_stamps);
}

void Station::ReadConfiguration() {
    std::string const name = ConfigDosName(settings.config_name);
    std::filesystem::path const path = machine.home.Resolve(name);
    std::string const shown = platform::ForMessage(path.string());
    trace.file_name = name;
    // A file that is there but cannot be opened is not a first run: the setup would
    // write a fresh file over it.
    std::error_code ec;
    // The overloads with an error code don't throw. A path that doesn't exist passes through to
    // the read below, whose FileNotFound starts the first-time setup.
    if (std::filesystem::exists(path, ec)) {
        std::ifstream probe(path, std::ios::binary);
        // Tested separately because some systems let a directory be opened for reading.
        bool const folder = std::filesystem::is_directory(path, ec);
        if (folder || !probe) {
            std::string const line = shown + (folder ? ": is a directory" : ": cannot be read");
            if (machine.report) machine.report(line);
            throw ProgramEnd{2};
        }
    }
    // Without this an earlier error number could be taken for the outcome of the read.
    errors.ClearNumber();
    ConfigTrouble trouble;
    Guard([&] { ReadConfig(path, settings, clock_texts.stamp_time, &trouble); });
    // A bad line is reported and shown for a few seconds, and the start goes on with the settings
    // as the read left them. A missing file is left to the setup below.
    if (trouble.line != 0 && errors.Number() != static_cast<int>(platform::ErrorNumber::FileNotFound)) {
        std::string line = shown;
        line.append(" line ").append(std::to_string(trouble.line)).append(": ").append(trouble.why);
        if (machine.report) machine.report(line);
        console.Print(7, 1, line.substr(0, platform::Screen::Columns), platform::LightRed);
        console.Sleep(ConfigNoticeSeconds);
    }
    if (errors.Number() == static_cast<int>(platform::ErrorNumber::FileNotFound)) {
        FirstTimeSetup(console, settings, run, clock_texts);
        run.first_run = true;
    }
}

void Station::OpenChannels() {
    tnc::ChannelPlan const plan = tnc::PlanChannels(settings);
    if (plan.open_tnc && machine.open_port) {
        // Kept as a member because later attempts to reopen the port use it, and because an empty
        // one means that no TNC is wanted.
        m_tnc_description = plan.tnc_description;
        OpenTnc();
    }
    if (plan.open_device && machine.open_port) {
        // The device is tried just once here; the watch on each pass looks after the TNC alone.
        Guard([&] {
            trace.file_name = plan.device_description;
            device = machine.open_port(plan.device_description);
        });
    }
}

void Station::OpenTnc() {
    trace.file_name = m_tnc_description;
    // Set before the attempt, so a failed one also waits the full 5 s. Uptime isn't disturbed by
    // midnight or a changed clock.
    m_tnc_retry_at_s = machine.clock.Uptime() + LinkRetry_s;
    try {
        tnc.Attach(machine.open_port(m_tnc_description), settings.tnc_rate);
    } catch (platform::RunError const& e) {
        // These two numbers mean that the TNC isn't there for now and can be waited for. Other
        // errors go to the caller.
        if (e.Number() != platform::ErrorNumber::DeviceIo && e.Number() != platform::ErrorNumber::FileNotFound) throw;
        LinkTrouble(e.what());
    }
    if (tnc.LinkUp()) TncLinkUp();
}

void Station::TncLinkUp() {
    // Read before m_reported is cleared. A link that comes up without earlier trouble is
    // initialized in silence; one that had been reported is announced.
    bool const again = !m_reported.empty();
    m_tnc_link_up = true;
    m_link_notice.clear();
    m_reported.clear();
    Guard([&] { call(hooks.init_tnc); });
    if (again) {
        // Keeps the port name with its colon: "COM1:9600" gives "COM1:".
        std::string const name = m_tnc_description.substr(0, m_tnc_description.find(':') + 1);
        std::string const text = name + " TNC connected; initialized again";
        if (machine.report) machine.report(text);
        ShowLinkNotice(text, platform::LightGreen);
        RedrawStatusLine();
    }
}

// Watched on every pass: a lost link is said once, an absent TNC is tried again every
// few seconds, and a TNC that answers again is initialized again, since it may have
// been switched off and forgotten its settings.
void Station::WatchTncLink() {
    if (m_tnc_description.empty()) return;
    double const uptime = machine.clock.Uptime();
    if (!tnc.IsOpen()) {
        if (uptime >= m_tnc_retry_at_s) OpenTnc();
    } else {
        // An open port can lose its link and find it again, so both edges are looked for; in
        // between nothing is done. The loss changes just the flag and the status line here, as the
        // notice text is set by LinkTrouble.
        bool const up = tnc.LinkUp();
        if (up && !m_tnc_link_up) {
            TncLinkUp();
        } else if (!up && m_tnc_link_up) {
            m_tnc_link_up = false;
            RedrawStatusLine();
        }
    }
    // Draws the stored notice again when its time has come, but not over a doze screen or a page.
    // TncLinkUp empties the text, which ends the repeats.
    if (!m_tnc_link_up && !m_link_notice.empty() && uptime >= m_notice_again_at_s && !run.text_screen &&
        !run.page_shown)
        ShowLinkNotice(m_link_notice, platform::LightRed);
}

void Station::LinkTrouble(std::string const& message) {
    m_tnc_link_up = false;
    m_link_notice = message;
    // A failed reopening every 5 s brings the same message each time; comparing it keeps the
    // report to one line until the text changes or the link comes up.
    if (message != m_reported) {
        m_reported = message;
        if (machine.report) machine.report(message);
        RedrawStatusLine();
    }
    // After the status redraw and outside the test, so a repeated message still freshens the
    // notice.
    ShowLinkNotice(message, platform::LightRed);
}

void Station::ShowLinkNotice(std::string const& text, uint8_t colour) {
    console.Print(1, 1, Fit(text, LinkNoticeWidth), colour);
    // Counted from each drawing, so the notice isn't drawn again on the very next pass.
    m_notice_again_at_s = machine.clock.Uptime() + LinkNoticeAgain_s;
}

void Station::FirstRunNotice() {
    int const row = console.PromptRow();
    console.ClearRow(row);
    console.ClearRow(row + 1);
    console.Print(row, 1, FirstRunMap);
    console.Print(row + 1, 1, FirstRunHint);
    console.BoxCells(row, row + 1, 1, 80, platform::LightRed);
    // The first keyboard step takes this as if L had been typed, ahead of anything in the
    // keyboard.
    run.pushed_key = 'L';
}

void Station::StartUp() {
    platform::Screen& screen = machine.screen;
    // 1-7: tables, screen, text rows, pages, mouse, cursor shape.
    Guard([&] { call(hooks.create_tables); });
    screen.Clear();
    run.screen_name = "OTHR";
    SetGraphicsMode();
    int largest = 25;
    try {
        // A trial to learn the largest count; the next step goes back to 25, and the result waits
        // in a local because the settings are replaced further down.
        largest = screen.SetTextRows(43) ? 43 : 25;
    } catch (platform::RunError const& e) {
        errors.Record(static_cast<int>(e.Number()));
    }
    screen.SetTextRows(25);
    screen.SetPages(1, 1);
    // Page 1 is selected and read back: switching counts as working only if both pages really
    // moved. The return to page 0 must come after the test.
    run.page_switching = screen.DrawPage() == 1 && screen.ShownPage() == 1;
    screen.SetPages(0, 0);
    run.mouse_present = machine.mouse.Reset();
    cursor_image = DrawCursorImage(screen);
    screen.Clear();

    // 8: start-up settings.
    for (int i = 0; i < TypeAheadKeys && !machine.keyboard.Inkey().empty(); ++i) {
    }
    CommandLine const command = ParseCommandLine(machine.program_args);
    // Assigned in place, so the console's and the error handler's references to the settings stay
    // valid. What was learned before, such as the row count, has to be stored after this line.
    settings = Settings{};
    settings.largest_text_rows = largest;
    settings.text_rows = largest;
    settings.config_extension = command.extension;
    settings.config_name = ConfigName(command.extension);
    settings.load_backup = command.load_backup ? On : Off;
    SetTextRowMode(25);
    RefreshClockTexts();
    TitleScreen();

    // 10-13: the configuration file or the first-time setup, the map list, the backup,
    // the first map or the positions list.
    ReadConfiguration();
    // Zero latitude and longitude together count as no view. The test must follow the reading of
    // the configuration.
    run.view_unset = settings.map_lat_deg == 0 && settings.map_lon_deg == 0;
    Guard([&] { call(hooks.load_map_list); });
    if (settings.load_backup) {
        // The trace names the file in hand, so it is set before the step that may fail.
        trace.file_name = "BAKS\\BACKUP.BK";
        Guard([&] { call(hooks.load_backup); });
    }
    if (IsOn(settings.gps) || IsOn(settings.nmea_on_tnc_port)) {
        // The text is exactly 17 characters, the width of the field, so a GPS station starts from
        // a zero position. With a backup and no GPS, neither the list nor the map is asked for
        // here.
        settings.own_record.Put({26, 17}, "0000.00N/00000.00");
        Guard([&] { call(hooks.show_positions_list); });
    } else if (!settings.load_backup) {
        Guard([&] { call(hooks.select_and_load_map); });
    }

    // 14: the channels, the TNC, the first notice.
    run.hooked_index = -1;
    OpenChannels();
    // The first-run notice and the status lines use the same rows, so only one of them is drawn.
    if (run.first_run)
        FirstRunNotice();
    else
        RedrawStatusLine();
    Guard([&] { tnc.FlushTnc(); });

    float const now = Now();
    // Back-dated so that a full period is over 5 s from now: with a period of 60 s at time 1000 it
    // becomes 945, and 60 s after that is 1005.
    timers.device_poll_s = now - settings.device_poll_period_s + 5;
    // The timers start from the present; left at zero, they would look long overdue on the first
    // pass.
    timers.last_key_s = now;
    timers.channel_load_start_s = now;
    timers.shared_save_s = now;
    timers.fading_off_s = now;
    book.last_receive_s = now;
}

// ---------------------------------------------------------------- the main loop

void Station::Pass() {
    errors.ClearNumber();
    float const now = Now();
    // Each step has its own Guard, so a run-time error in one doesn't keep the later steps of the
    // pass from running.
    if (common::Elapsed(now, timers.housekeeping_base_s, HousekeepingPeriod_s)) Guard([&] { HousekeepingPass(); });
    // Zero marks that nothing is held, so the time doubles as the flag.
    if (pending.time_s != 0) {
        // A hold taken just before midnight would never come due by the plain
        // difference; it is counted on across midnight.
        float held = now - pending.time_s;
        // Taken at 86399.5 and looked at 0.5 s after midnight, the difference is -86399; adding
        // 86400 gives the true 1 s.
        if (held < 0) held += common::SecondsPerDay;
        if (held > PendingHold_s) Guard([&] { tnc::CarryOutPending(pending, book, hooks.receive); });
    }
    // Before the receive step, so a port reopened here can be read in the same pass.
    Guard([&] { WatchTncLink(); });
    if (TncInUse()) {
        Guard([&] {
            if (tnc::ReceiveReady(tnc)) tnc::ReceiveStep(tnc, book, pending, hooks.receive, trace, machine.clock);
        });
    }
    // Emptied before the mouse step, since the keyboard is read only when this is still empty: a
    // key placed here in between takes precedence.
    scratch_key.clear();
    if (run.mouse_present) Guard([&] { MouseStep(); });
    Guard([&] { KeyboardStep(); });
    Guard([&] { call(hooks.navigation_device); });
    Guard([&] { call(hooks.weather_df_device); });
    Guard([&] { call(hooks.street_output); });
    machine.clock.Tick();
}

void Station::MouseStep() {
    if (!hooks.cursor_handler) return;
    platform::MouseState const state = machine.mouse.State();
    // The answer "c" puts the mouse back on the map centre, whose row depends on the graphics mode
    // chosen at start-up.
    if (hooks.cursor_handler(state) == "c") machine.mouse.SetPosition(320, run.map_centre_y);
}

void Station::HousekeepingPass() {
    float const now = Now();
    std::uniform_real_distribution<float> below_one(0.0f, 1.0f);
    // The base lies up to a second ahead, so the gap to the next pass is the period plus a random
    // part below 1 s.
    timers.housekeeping_base_s = now + below_one(m_random);
    RefreshClockTexts();
    m_random.seed(static_cast<unsigned>(machine.clock.NowDouble() * 1000));

    call(hooks.net_minimize_hold);
    // After more than 9 s without reception, a fix still awaited is given up, and the quiet is
    // used for the DX summary.
    if (now - book.last_receive_s > 9) {
        pending.fix_pending = false;
        if (IsOn(settings.dx_cluster)) call(hooks.dx_summary);
    }
    if (!settings.shared_dir.empty() &&
        common::Elapsed(now, timers.shared_save_s, static_cast<float>(settings.shared_save_period_s))) {
        // The timer starts again in any operating mode, though only mode 1 saves. The file name is
        // appended directly below, so the directory must end with its separator.
        timers.shared_save_s = now;
        if (settings.operating_mode == 1) {
            trace.file_name = settings.shared_dir + "VORN.DAT";
            call(hooks.shared_data_save);
        }
    }
    call(hooks.net_control);
    call(hooks.hourly_tick);
    call(hooks.station_alarm);
    // Repeated on each housekeeping pass until a key renews last_key_s, so whatever was drawn
    // meanwhile is cleared again.
    if (IsOn(settings.screen_saver) && common::Elapsed(now, timers.last_key_s, ScreenSaverDelay_s)) {
        machine.screen.Clear();
        machine.screen.Print(1, 1, "ScrnSaved...");
    }
    call(hooks.transmit_pass);
    call(hooks.status_refresh);
    run.object_pacing = IsOn(settings.hf) ? 2 : 1;
    call(hooks.log_save);
    if (common::Elapsed(now, timers.channel_load_start_s, 15)) {
        call(hooks.channel_load);
        timers.channel_load_start_s = now;
    }
    // Fading that was switched off comes back by itself after 9999 s, a little under 2 hours 47
    // minutes.
    if (!IsOn(settings.fading) && common::Elapsed(now, timers.fading_off_s, 9999)) settings.fading = On;
    call(hooks.space_mode);
    call(hooks.meteor_slot);
}

void Station::KeyboardStep() {
    // A pushed-back key is taken before the keyboard is read: reading first would
    // lose the key typed after it (a redraw that saw a key waiting pushes it back).
    if (!run.pushed_key.empty()) {
        scratch_key = run.pushed_key;
        run.pushed_key.clear();
    } else if (scratch_key.empty()) {
        scratch_key = machine.keyboard.Inkey();
    }
    call(hooks.idle_cursor);
    if (scratch_key.empty()) return;
    trace.scratch_line = scratch_key;
    run.page_shown = false;   // the command draws its own screen
    // Upper-casing treats the scan code of an extended key like a letter, so the key tables must
    // hold the changed value.
    run.command_key = common::Upper(scratch_key);
    // A copy, so the key stays the same for the tests below whatever the command does to the run
    // state.
    std::string const key = run.command_key;
    bool const handled = hooks.dispatch_key && hooks.dispatch_key(key);
    // Q is tried only after the dispatcher has declined it, or when there is no dispatcher. A
    // confirmed quit throws, and nothing below is run.
    if (!handled && key == "Q") Quit();
    scratch_key.clear();
    run.command_key.clear();
    // Taken after the command, so the time spent in a long command or menu doesn't count as
    // idleness.
    timers.last_key_s = Now();
    // A command may have drawn and named its own screen; during a doze the note and the name are
    // put back.
    if (run.text_screen) {
        machine.screen.Print(1, 60, " SCREEN is DOZing...");
        run.screen_name = "DOZ";
    }
    // Done before after_key, so the rules after the key see the final screen name and hook.
    if (run.screen_name != "MAP") run.hooked_index = -1;
    call(hooks.after_key);
}

void Station::Quit() {
    platform::Screen& screen = machine.screen;
    trace.file_name = RestoreFile;
    screen.Clear();
    int row = 1;
    for (char const* line : QuitLines) screen.Print(row++, 1, line);
    // 0.4 of the rows is row 10 of 25 or row 17 of 43, below the seven lines above in both cases.
    screen.Print(static_cast<int>(0.4 * screen.TextRows()), 1, " Hit RETURN to go back to program.  Hit Q to quit..");
    // Shown on the quit screen itself so that the missing file is seen.
    if (!machine.home.Exists(RestoreFile))
        screen.Print(console.BottomRow() - 4, 1, std::string("File ") + RestoreFile + " not found!...");
    std::string const key = common::Upper(console.WaitKey());
    // Any other key goes back to the program, not just RETURN. The quit screen stays until a
    // command draws over it.
    if (key != "Q") {
        console.ClearRow(console.PromptRow());
        screen.Print(console.PromptRow(), 2, ResumedLine);
        return;
    }
    QuitSequence();
}

void Station::QuitSequence() {
    // Set first: a quit request otherwise cuts the TNC's pacing waits short, and the restore needs
    // them.
    m_quitting = true;
    // Without a TNC port there is nothing to restore, and no beacon question to ask.
    if (IsOn(settings.tnc_port_on)) {
        trace.file_name = RestoreFile;
        Guard([&] { call(hooks.restore_tnc); });
    }
    trace.file_name = "BAKS\\BACKUP.BK";
    // Guarded apart from the restore, so a TNC that can't be restored doesn't cost the backup.
    Guard([&] { call(hooks.save_backup); });
    console.Beep(2);
    throw ProgramEnd{0};
}

void Station::WriteOwnRecords(std::string const& path) const {
    platform::LineWriter out(path);
    out.Line("station 0: " + std::string(settings.own_record.Trimmed()));
    out.Line("latest 0: " + std::string(settings.beacon_record.Trimmed()));
    out.Close();
}

// ---------------------------------------------------------------- status and saving

void Station::RedrawStatusLine() {
    // A full page isn't drawn over. The keyboard step clears the flag before the next command.
    if (run.page_shown) return;
    if (hooks.redraw_status_line)
        hooks.redraw_status_line();
    else
        DrawStatusLines();
}

void Station::DrawStatusLines() {
    StatusInputs inputs;
    inputs.tnc_in_use = TncInUse();
    inputs.tnc_down = TncDown();
    inputs.device_port_off = IsOn(settings.device_port_off);
    std::string const status = StatusLineText(settings, inputs);
    std::string const line = DeviceLineText(settings, inputs);

    int const status_row = console.LineNoteRow();
    int const device_row = console.PromptRow();
    // This is also the prompt row, so a message printed there before a redraw is lost; callers
    // print theirs afterwards.
    console.ClearRow(device_row);
    console.Print(device_row, 1, Fit(line, 80));
    console.ClearRow(status_row);
    console.Print(status_row, 1, Fit(status, 80));
    console.BoxCells(device_row, status_row, 1, 80, platform::LightRed);
}

void Station::SaveConfigDialogue() {
    int const bottom = console.BottomRow();
    console.ClearRow(bottom - 1);
    console.ClearRow(bottom);
    console.Print(bottom - 1, 1, " You may specify a 3 char extension to your CFIG filename so that when you");
    console.Print(bottom, 1, " invoke VORN from DOS, you can use a /XXX switch to choose your CFIG file.");
    console.BoxCells(bottom - 1, bottom, 1, 80, platform::Yellow);
    std::string const answer = console.AskLine("Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (VRN)");
    settings.config_extension = ExtensionFromAnswer(answer);
    // The new name stays in force for the running program, even if the write below fails.
    settings.config_name = ConfigName(settings.config_extension);
    console.ClearRow(console.PromptRow());
    console.Print(console.PromptRow(), 1, " Saving Config to " + settings.config_name + "...");
    std::string const name = ConfigDosName(settings.config_name);
    trace.file_name = name;
    Guard([&] {
        try {
            WriteConfig(machine.home.Resolve(name), settings);
        } catch (platform::RunError const& e) {
            // A file that cannot be written is reported by its name.
            if (e.Number() != platform::ErrorNumber::DeviceIo) throw;
            // The number is changed but the text kept.
            throw platform::RunError{platform::ErrorNumber::BadFileName, e.what()};
        }
    });
    RedrawStatusLine();
}

}  // namespace station::core
