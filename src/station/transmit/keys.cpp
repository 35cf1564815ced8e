/*
 * Carries out the operator's keys: sends reports at once, takes a new beacon text, and asks for
 * the figures of the signal field. Manual sending uses the same Pass and step methods as the
 * schedule, with Send::Now. The two entry methods write into record 0 of the tables, and a new
 * beacon text also resets the beacon schedule so that a later pass sends it. Xmt keeps a quiet
 * time between manual sends, measured from state.last_manual_s.
 */
#include "station/transmit/transmit.h"

#include <cmath>

#include "common/clock_idioms.h"
#include "common/fixed_record.h"
#include "platform/screen.h"
#include "station/core/console.h"

namespace station::transmit {

namespace {

constexpr int BeaconShown = 63;          // characters of the beacon record from column 18
// Goes on where the first row stops: 18 + 63 = 81. The label's 17 characters and the 63 after it
// fill that row's 80 columns.
constexpr common::Field BeaconTail{81, 40};

// A cleared row takes its box with it.
void erase_row(core::Console& console, int row) {
    console.ClearRow(row);
    platform::Screen& screen = console.Screen();
    int const h = screen.CellHeight();
    screen.Box({0, (row - 1) * h}, {platform::Screen::Width - 1, row * h - 1}, platform::Black);
}

}  // namespace

// ---------------------------------------------------------------- XMT

void Transmitter::Xmt() {
    std::string const key = m_console.MenuKey(XmtMenu);
    if (key.empty()) return;
    // Times are of the day, so past midnight the difference is negative; fabs turns it into a long
    // wait gone by instead of a refusal. The cap keeps the cast to int in range.
    float const elapsed = std::fabs(now() - state.last_manual_s);
    int const e = static_cast<int>(std::min(elapsed, 1e6f));
    int const row = m_console.LineNoteRow();
    if (e <= ManualQuiet_s) {
        m_console.LineNote(TooRapidly(e), platform::Yellow);
        return;
    }
    bool const grid_or_space = IsOn(m_settings.grid_square_mode) || IsOn(m_settings.space_mode);
    m_run.command_key = 'X';
    bool sent = true;
    // In grid-square or space mode A matches no branch, so it ends below without a note and
    // without starting the quiet time.
    if (key == "A" && !grid_or_space)
        Pass(Send::Now);
    else if (key == "B")
        BeaconStep(Send::Now);
    else if ((key == "M" || key == "U") && hooks.message_step)
        hooks.message_step(key);
    else if (key == "P")
        PositionStep(Send::Now);
    else if (key == "O")
        ObjectsStep(Send::Now);
    else
        sent = false;
    if (!sent) return;
    m_console.LineNote(TransmittingNote, platform::Yellow);
    m_link.tnc.TncWait(1);
    erase_row(m_console, row);
    // Taken after the sending and the wait, so the quiet time counts from the end of the send.
    state.last_manual_s = now();
}

// ---------------------------------------------------------------- beacon text

void Transmitter::ShowBeaconText() {
    LatestRecord const& beacon = m_tables.Latest(0);
    int const bottom = m_console.BottomRow();
    std::string shown(beacon.Text().substr(17, BeaconShown));
    m_console.ClearRow(bottom - 1);
    m_console.Print(bottom - 1, 1, " Beacon Text is: " + shown);
    m_console.ClearRow(bottom);
    m_console.Print(bottom, 1, std::string(beacon.Get(BeaconTail)) + std::string(26, ' '));
    m_console.BoxCells(bottom - 1, bottom, 1, 80, platform::LightGreen);
}

void Transmitter::EnterBeaconText() {
    ShowBeaconText();
    m_console.PromptBox();
    int const row = m_console.PromptRow();
    m_console.Print(row, 2, BeaconQuestion);
    // The text keeps its letter case; only NONE is read in any case.
    std::string const answer = m_console.ReadAnswer(row, 2 + static_cast<int>(BeaconQuestion.size()));
    erase_row(m_console, row);
    if (common::Trim(answer).empty()) return;
    PutBeaconText(m_tables.Latest(0), m_tables.Station(0), answer, m_settings, m_tables.clock_texts);
    ShowBeaconText();
    table::OwnSchedule& own = m_tables.own_schedule;
    own.beacon_interval_s = NewBeaconInterval_s;
    // Due from now on: a pass with transmitting on sends it as soon as the clock has moved past
    // this time.
    own.next_beacon_s = now();
    if (hooks.refresh_line) hooks.refresh_line(" Bcn", 0);
    if (!IsOn(m_settings.dx_cluster)) m_tables.AppendBeaconLog(m_tables.Latest(0));
}

// ---------------------------------------------------------------- power, height, gain

void Transmitter::PowerHeightGain(SignalField field) {
    PhgAnswers a;
    a.watts = m_console.AskLine(field == SignalField::Dfs ? "Enter relative signal strength 0-9 (0 means not heard)"
                                                          : "Enter your transmitter power in watts (10)");
    a.feet = m_console.AskLine("Enter your antenna Height-Above-Average-Terrain in feet (20)");
    a.gain = m_console.AskLine("Enter your antenna GAIN in dB (3)");
    a.direction = m_console.AskLine("Enter the direction of your best horizon (0=omni, 360=north, etc)");
    erase_row(m_console, m_console.PromptRow());
    // Blank answers are filled in by PhgDigits; for PHG four blanks give 3130, the figures shown
    // in the questions.
    PutSignalField(m_tables.Station(0), PhgDigits(a, field), field);
}

}  // namespace station::transmit
