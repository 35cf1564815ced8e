#include "vorn_app.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

#include "platform/errors.h"
#include "platform/harness.h"

// A first start screen: the title and warning, the TNC port's lines as they come, a
// status row and the prompt banner. Ends on Esc, a closed window or --run-for.

namespace {

using platform::Devices;
using platform::Screen;

constexpr char const* Version = "7.4e";
constexpr char const* Warning = "*** WARNING!   NOT TO BE USED AS AN AID TO NAVIGATION! ***";
constexpr char const* Suspended = " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**";
constexpr char const* TncOpening = "COM1:4800,N,8,1,CS0,DS0,CD0";
constexpr int FirstLineRow = 7;

void print_centred(Screen& screen, int row, std::string const& text, uint8_t colour) {
    int const col = std::max(1, (Screen::Columns - static_cast<int>(text.size())) / 2 + 1);
    screen.Print(row, col, text, colour);
}

// A box around one text row, as every notice line has.
void box_row(Screen& screen, int row, uint8_t colour) {
    int const h = screen.CellHeight();
    screen.Box({0, (row - 1) * h}, {Screen::Width - 1, row * h - 1}, colour);
}

class StartScreen {
public:
    explicit StartScreen(Devices& devices) : m_d(devices), m_screen(devices.screen) {}

    int Run() {
        m_screen.SetMode(platform::ScreenMode::Ega350);
        m_screen.SetTextRows(25);
        DrawTitle();
        OpenTnc();
        double last_status = -1;
        while (!m_d.TimeIsUp() && !m_d.backend->CloseRequested()) {
            m_d.clock->Tick();
            if (m_d.keyboard->Inkey() == "\x1b") break;
            ReadTnc();
            if (m_d.clock->Uptime() - last_status >= 1) {
                last_status = m_d.clock->Uptime();
                DrawStatus();
            }
        }
        DrawStatus();
        return 0;
    }

private:
    int LastLineRow() const { return m_screen.TextRows() - 2; }

    void DrawTitle() {
        m_screen.Clear();
        print_centred(m_screen, 2, "V O R N", platform::Yellow);
        print_centred(m_screen, 3, std::string("Version ") + Version, platform::White);
        print_centred(m_screen, 5, Warning, platform::LightRed);
        int const bottom = m_screen.TextRows();
        m_screen.Print(bottom, 1, Suspended);
        box_row(m_screen, bottom, platform::LightRed);
    }

    void OpenTnc() {
        if (m_d.ports.TargetOf("COM1").empty()) {
            m_note = "COM1: not mapped (see PORTS.CFG)";
            return;
        }
        try {
            m_port = m_d.OpenPort(TncOpening);
            m_note = "COM1: " + m_d.ports.TargetOf("COM1");
        } catch (platform::RunError const& e) {
            m_note = e.what();
        }
    }

    void ReadTnc() {
        if (!m_port) return;
        try {
            int const waiting = m_port->Waiting();
            if (waiting <= 0) return;
            for (char c : m_port->Read(waiting)) {
                if (c == '\r') {
                    AddLine(m_partial);
                    m_partial.clear();
                } else if (c != '\n' && m_partial.size() < 512) {
                    m_partial.push_back(static_cast<unsigned char>(c) < 32 ? '.' : c);
                }
            }
        } catch (platform::RunError const& e) {
            m_note = e.what();
        }
    }

    void AddLine(std::string const& line) {
        ++m_count;
        m_lines.push_back(line.substr(0, Screen::Columns));
        size_t const room = static_cast<size_t>(LastLineRow() - FirstLineRow + 1);
        while (m_lines.size() > room) m_lines.pop_front();
        for (size_t i = 0; i < room; ++i) {
            std::string text = i < m_lines.size() ? m_lines[i] : std::string();
            text.resize(Screen::Columns, ' ');
            m_screen.Print(FirstLineRow + static_cast<int>(i), 1, text, platform::LightGrey);
        }
    }

    void DrawStatus() {
        std::string text = " " + m_d.clock->DateText() + " " + m_d.clock->TimeText() + " | " +
                           std::to_string(m_count) + " lines | " + m_note;
        text.resize(Screen::Columns, ' ');
        m_screen.Print(m_screen.TextRows() - 1, 1, text, platform::LightCyan);
    }

    Devices& m_d;
    Screen& m_screen;
    std::unique_ptr<platform::SerialPort> m_port;
    std::string m_partial;
    std::deque<std::string> m_lines;
    long m_count = 0;
    std::string m_note;
};

}  // namespace

int RunVorn(Devices& devices) { return StartScreen(devices).Run(); }
