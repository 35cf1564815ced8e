/*
 * Connects the keyboard and screen directly to the TNC or to the attached device until the
 * operator leaves or time is up. Both terminals poll: they take what waits on the port, show it
 * through a TextDisplay and pass keys on as they are typed. TextDisplay keeps its own copy of its
 * rows, so it can scroll by redrawing them. The TNC terminal may first send settings for terminal
 * use and normally sends another set when it ends, while the device terminal sends only what is
 * typed.
 */
#include "station/terminal/terminal.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/serial.h"
#include "station/core/station.h"

namespace station::terminal {

namespace {

constexpr char Esc = 27;
constexpr char Backspace = 8;
constexpr char CtrlC = 3;
constexpr double PollSeconds = 0.02;   // between looks at the channel and the keyboard
constexpr int AltX = 45;

// Extended keys arrive as two characters, a zero and the scan code. The cast keeps codes above 127
// from comparing as negative numbers.
bool extended(std::string const& key, int scan_code) {
    return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == scan_code;
}

// Single-port sharing: DTR high connects the TNC, low the device.
void switch_shared_port(core::Station& station, int state) {
    // State 0 is the TNC and 1 the device. Without port sharing the call does nothing, so callers
    // need not test the setting.
    if (!IsOn(station.settings.single_port_sharing)) return;
    if (auto* port = station.tnc.Port()) port->SetDtr(state == 0);
}

// Characters waiting on a port, as far as the port gives them; a receive-buffer
// overflow is cleared and the read skipped.
std::string take_waiting(platform::SerialPort* port) {
    if (!port) return {};
    try {
        int const waiting = port->Waiting();
        return waiting > 0 ? port->Read(waiting) : std::string();
    } catch (platform::RunError const& e) {
        // These two errors count as nothing received, and the caller's next poll tries again;
        // other errors go on to the caller.
        if (e.Number() != platform::ErrorNumber::CommBufferOverflow && e.Number() != platform::ErrorNumber::DeviceIo)
            throw;
        return {};
    }
}

void flow_settings(core::Station& station, std::string const& reason, TextDisplay& display) {
    tnc::TncChannel& tnc = station.tnc;
    // Ctrl-C brings the TNC from converse to command mode. It has to come before the settings,
    // which would otherwise go out as text.
    tnc.SendRaw(std::string(1, CtrlC));
    tnc.TncWait(0.1);
    station.console.WakeScreen();
    display.Clear();   // white on blue
    display.Put(reason);
    display.Put("\r\n\r\n");
    // Sets the row outright, so that it does not depend on how many rows the reason took.
    display.MoveTo(3, 1);
    for (auto text : FlowTexts) {
        tnc.Send(text);
        tnc.TncWait(0.02);
    }
    if (reason.starts_with(ConnectMark)) {
        tnc.TncWait(0.2);
        tnc.Send("K");   // converse with the connected station
    }
    int const bottom = station.console.BottomRow();
    station.console.ClearRow(bottom);
    station.console.Print(bottom, 1, SuspendedText);
}

}  // namespace

// Gives 240 seconds normally and 360 on HF.
double IdleLimitSeconds(bool hf) { return 120 + 120 * (hf ? 2 : 1); }

// ---- the text display

TextDisplay::TextDisplay(platform::Screen& screen, int first_row, int last_row, uint8_t fg, uint8_t bg)
    : m_screen(screen), m_first_row(first_row), m_last_row(std::max(first_row, last_row)), m_fg(fg), m_bg(bg),
      m_rows(static_cast<size_t>(m_last_row - m_first_row + 1), std::string(platform::Screen::Columns, ' ')) {}

// Blanks only the rows of this display; a hint on the bottom row outside it stays.
void TextDisplay::Clear() {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i].assign(platform::Screen::Columns, ' ');
        Draw(static_cast<int>(i));
    }
    m_row = m_col = 0;
}

void TextDisplay::Draw(int index) { m_screen.Print(m_first_row + index, 1, m_rows[size_t(index)], m_fg, m_bg); }

// Takes 1-based positions within the display and stores them 0-based, clamped so that the row copy
// is never indexed outside its range.
void TextDisplay::MoveTo(int row, int col) {
    m_row = std::clamp(row - 1, 0, static_cast<int>(m_rows.size()) - 1);
    m_col = std::clamp(col - 1, 0, platform::Screen::Columns - 1);
}

void TextDisplay::NewLine() {
    m_col = 0;
    if (m_row + 1 < static_cast<int>(m_rows.size())) {
        ++m_row;
        return;
    }
    // At the last row the text scrolls: the top row moves to the end and is blanked, and the
    // cursor row stays the same. All rows are redrawn because each now shows other text.
    std::rotate(m_rows.begin(), m_rows.begin() + 1, m_rows.end());
    m_rows.back().assign(platform::Screen::Columns, ' ');
    for (size_t i = 0; i < m_rows.size(); ++i) Draw(static_cast<int>(i));
}

void TextDisplay::Put(char c) {
    auto const u = static_cast<unsigned char>(c);
    if (c == '\r') {
        m_col = 0;
    } else if (c == '\n') {
        int const col = m_col;
        NewLine();
        m_col = col;   // a line feed keeps the column; the TNC sends CR LF
    } else if (c == Backspace) {
        EraseBack();
    } else if (u >= 32 && u != 127) {
        // The wrap waits for the next character. After column 80 m_col is 80, and a CR LF that
        // follows moves down one row only; wrapping at once would leave an empty row.
        if (m_col >= platform::Screen::Columns) NewLine();
        m_rows[size_t(m_row)][size_t(m_col)] = c;
        m_screen.Print(m_first_row + m_row, m_col + 1, std::string(1, c), m_fg, m_bg);
        ++m_col;
    }
    // Other control characters (bells, form feeds) show nothing.
}

void TextDisplay::EraseBack() {
    // Erasing stops at the left edge and does not go back to the row above.
    if (m_col == 0) return;
    --m_col;
    m_rows[size_t(m_row)][size_t(m_col)] = ' ';
    m_screen.Print(m_first_row + m_row, m_col + 1, " ", m_fg, m_bg);
}

// ---- the TNC terminal

void TNCcomms(core::Station& station, std::string_view answer, std::string reason) {
    // Without an open TNC port the call returns before it touches the screen or the port.
    if (!IsOn(station.settings.tnc_port_on) || !station.tnc.IsOpen()) return;
    core::Console& console = station.console;
    platform::Clock& clock = console.Clock();
    tnc::TncChannel& tnc = station.tnc;
    station.trace.procedure = "TNCcomms";
    bool const device_side = answer == "G";
    int port_state = device_side ? 1 : 0;
    switch_shared_port(station, port_state);

    platform::Screen& screen = console.Screen();
    // The display ends one row above the bottom, which keeps the line that flow_settings prints
    // there out of the scrolling.
    TextDisplay display(screen, 1, console.BottomRow() - 1, platform::White, platform::Blue);
    if (reason.starts_with(ConnectMark)) {
        console.Beep(9);
        flow_settings(station, reason, display);
    } else if (reason.starts_with("Entering")) {
        flow_settings(station, reason, display);
    } else {
        display.Clear();
    }
    tnc.TncWait(0.01);
    tnc.ClearAssembly();
    // The result is dropped on purpose: characters that came in before the terminal starts are not
    // shown.
    take_waiting(tnc.Port());

    reason.clear();
    // New text starts at the top and overwrites the reason shown there.
    display.MoveTo(1, 1);
    double const idle_s = IdleLimitSeconds(IsOn(station.settings.hf));
    double deadline_s = clock.Uptime() + idle_s;
    bool backspace_mode = false;
    bool leave_without_restore = false;
    for (;;) {
        std::string const printed = take_waiting(tnc.Port());
        if (!printed.empty()) {
            for (char c : printed) {
                // The TNC echoes a backspace as "\"; the screen has erased it already.
                if (backspace_mode && c == '\\') continue;
                display.Put(c);
            }
            // Looks at the port again before the keyboard, so keys and the time limits wait until
            // no characters are left.
            continue;
        }
        std::string const key = console.Keyboard().Inkey();
        if (key.empty()) {
            if (clock.Uptime() > deadline_s || console.TimeIsUp()) break;
            clock.Wait(PollSeconds);
            continue;
        }
        // Any key restarts the idle time, even one that is not sent; received text does not. With
        // a limit of 240 seconds, a key at uptime 1000 moves the deadline to 1240.
        deadline_s = clock.Uptime() + idle_s;
        // Alt-X leaves the TNC with its present settings and connection. Escape, the idle limit
        // and the end of time go through the restore below.
        if (extended(key, AltX)) {
            leave_without_restore = true;
            break;
        }
        if (key.size() == 1 && key[0] == Esc) break;
        if (extended(key, platform::scan::F8)) {
            port_state = 1 - port_state;
            switch_shared_port(station, port_state);
            backspace_mode = false;
            continue;
        }
        // Other extended keys mean nothing to a TNC and are not sent.
        if (key.size() != 1) continue;
        // Typed characters are not drawn here; they appear when the TNC echoes them. Only a
        // backspace acts on the display at once.
        tnc.SendRaw(key);
        if (key[0] == Backspace) {
            display.EraseBack();
            backspace_mode = true;
        } else {
            backspace_mode = false;
        }
    }

    if (!leave_without_restore) {
        for (auto text : RestoreTexts) {
            // Ctrl-C goes before each text, so that each is taken as a command even if the TNC is
            // in converse mode.
            tnc.SendRaw(std::string(1, CtrlC));
            tnc.TncWait(0.02);
            tnc.Send(text);
        }
        tnc.TncWait(0.02);
        // Disconnect has to come before CONV, since after CONV the TNC takes what it gets as text
        // to send.
        tnc.Send("D");
        tnc.Send("CONV");
    }
    screen.Clear();
    console.Print(1, 1, ResumedText);
    if (device_side) switch_shared_port(station, 0);
}

// ---- the device terminal

void DeviceTerminal(core::Station& station) {
    Settings const& s = station.settings;
    core::Console& console = station.console;
    // Needs a device that is switched on in the settings as well as an open port object; otherwise
    // only the prompt row changes.
    if (!(IsOn(s.gps) || IsOn(s.weather_station) || s.df_unit != 0) || !station.device) {
        int const row = console.PromptRow();
        console.ClearRow(row);
        console.Print(row, 2, "COMM port not activated for that device...");
        return;
    }
    platform::Clock& clock = console.Clock();
    platform::Screen& screen = console.Screen();
    console.WakeScreen();
    int const bottom = console.BottomRow();
    TextDisplay display(screen, 1, bottom - 1, platform::White, platform::Black);
    display.Clear();
    console.ClearRow(bottom);
    console.Print(bottom, 41, DeviceHint);
    int typed = 0;   // columns of the line being typed on the bottom row
    for (;;) {
        std::string const key = console.Keyboard().Inkey();
        if (key.size() == 1 && key[0] == Esc) break;
        if (key.size() == 1) {
            // The first key of a line clears the hint or the previous line, which stays readable
            // until then.
            if (typed == 0) console.ClearRow(bottom);
            station.device->Write(key);
            if (key[0] == '\r') {
                // The device gets CR LF for Enter. Its reply then starts on the last display row,
                // just above the typed line.
                station.device->Write("\n");
                typed = 0;
                // Keys beyond column 80 are still sent to the device but no longer shown.
                display.MoveTo(bottom - 1, 1);
            } else if (typed < platform::Screen::Columns) {
                console.Print(bottom, ++typed, key);
            }
            continue;   // while a line is typed only keys are read
        }
        // With a line begun and no key waiting, the loop pauses without reading the port, so the
        // device's text is shown only after Enter.
        if (typed > 0 && key.empty()) {
            if (console.TimeIsUp()) break;
            clock.Wait(PollSeconds);
            continue;
        }
        std::string const printed = take_waiting(station.device.get());
        if (!printed.empty()) display.Put(printed);
        if (key.empty()) {
            if (console.TimeIsUp()) break;
            clock.Wait(PollSeconds);
        }
    }
    screen.Clear();
    console.Print(1, 1, DeviceResumedText);
}

}  // namespace station::terminal
