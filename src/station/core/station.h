#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "platform/serial.h"
#include "station/core/console.h"
#include "station/core/error_handler.h"
#include "station/core/hooks.h"
#include "station/settings/settings.h"
#include "station/tnc/tnc.h"

namespace platform {
class Clock;
class Home;
class Keyboard;
class Mouse;
class Speaker;
struct Devices;
}  // namespace platform

namespace station::core {

// The machine as the station sees it. Tests fill it with fakes; the program takes it
// from the harness's devices.
struct Machine {
    platform::Screen& screen;
    platform::Keyboard& keyboard;
    platform::Clock& clock;
    platform::Speaker& speaker;
    platform::Mouse& mouse;
    platform::Home const& home;
    // Opens a port from its classic description ("COM1:4800,N,8,1,CS0,DS0,CD0").
    std::function<std::unique_ptr<platform::SerialPort>(std::string_view description)> open_port;
    // The run is over (--run-for, a closed window): every wait gives up.
    std::function<bool()> time_is_up;
    std::vector<std::string> program_args;    // "/XXX", "/B"
    // The user asked to end (window closed, SIGTERM, SIGINT, SIGHUP): the loop stops
    // and the quit sequence runs without its prompts.
    std::function<bool()> quit_requested = {};
    // One line for the user's terminal (stderr), for trouble the screen may not show
    // long enough: a port that cannot be opened or was lost.
    std::function<void(std::string const&)> report = {};
};
Machine MachineOf(platform::Devices& devices);

// The map cursor as start-up makes it: a yellow ring drawn in the screen's top-left
// corner and taken as a 9 x 7 block; the caller clears the screen after.
platform::Block DrawCursorImage(platform::Screen& screen);

// Timers of the loop, all seconds since midnight.
struct LoopTimers {
    float housekeeping_base_s = 0;
    float last_key_s = 0;
    float channel_load_start_s = 0;
    float device_poll_s = 0;
    float shared_save_s = 0;
    float fading_off_s = 0;
};

constexpr float HousekeepingPeriod_s = 4.5f;     // plus a random part below one second
constexpr float PendingHold_s = 2.3f;
constexpr float ScreenSaverDelay_s = 300;

constexpr char const* WarningLine = "*** WARNING!   NOT TO BE USED AS AN AID TO NAVIGATION! ***";
constexpr char const* SuspendedLine =
    " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**";
constexpr char const* ResumedLine = "VORN HAS RESUMED PROCESSING... Enter next VORN command...";

// The station program's state and its one thread of control: start-up, the main loop
// with its housekeeping pass, quitting, and the error handler around every step.
class Station {
public:
    explicit Station(Machine machine);

    // ---- the run
    // Start-up and the loop until quit, a fatal error or the end of the run; the exit code.
    int Run();
    void StartUp();
    // One pass of the main loop, in its fixed order.
    void Pass();
    void HousekeepingPass();
    void KeyboardStep();
    // The quit screen: Q ends the program (ProgramEnd{0}), any other key goes back.
    void Quit();
    // What Q on the quit screen and a quit request both do: the TNC restored (when
    // there is one), the backup saved, then ProgramEnd{0}.
    [[noreturn]] void QuitSequence();

    // ---- pieces other subsystems call
    void RedrawStatusLine();
    void TitleScreen();                      // also the HELPs menu's Logo
    void DrawStatusLines();                  // the core's own status and device lines
    void RefreshClockTexts();
    void SetTextRowMode(int rows);
    // The SAVE dialogue: asks for the extension and writes the configuration file.
    void SaveConfigDialogue();
    bool TncInUse() const;
    // A TNC port is configured but its link is not there (absent, refused or lost).
    bool TncDown();
    // The own station record and the beacon record, for --dump-tables while no
    // station table is connected.
    void WriteOwnRecords(std::string const& path) const;
    float Now() const;

    Machine machine;
    StationHooks hooks;
    Settings settings;
    RunState run;
    RunTrace trace;
    ClockTexts clock_texts;
    Console console;
    ErrorHandler errors;
    tnc::TncChannel tnc;
    std::unique_ptr<platform::SerialPort> device;   // the second channel
    tnc::ReceiveBook book;
    tnc::PendingUpdate pending;
    LoopTimers timers;
    platform::Block cursor_image;            // the map cursor, 9 x 7 pixels
    std::string scratch_key;                 // a key or a command the mouse left

private:
    void SetGraphicsMode();
    void ReadConfiguration();
    void OpenChannels();
    void FirstRunNotice();
    void MouseStep();
    void Guard(std::function<void()> const& step) { errors.Run(step); }
    // The TNC's link: opened at start, watched every pass, opened again every few
    // seconds while absent, initialized again when it comes back.
    void OpenTnc();
    void WatchTncLink();
    void TncLinkUp();
    void LinkTrouble(std::string const& message);
    void ShowLinkNotice(std::string const& text, uint8_t colour);
    bool QuitAsked() const { return machine.quit_requested && machine.quit_requested(); }
    bool RunOver() const { return machine.time_is_up && machine.time_is_up(); }

    std::minstd_rand m_random;
    bool m_quitting = false;                 // the quit sequence has begun
    std::string m_tnc_description;           // the TNC channel's opening text; empty: no TNC
    bool m_tnc_link_up = false;
    double m_tnc_retry_at_s = 0;             // uptime of the next try to open an absent TNC
    double m_notice_again_at_s = 0;          // the link notice is shown again while it is down
    std::string m_link_notice;               // what the notice says while the link is down
    std::string m_reported;                  // the last trouble written to stderr
};

}  // namespace station::core
