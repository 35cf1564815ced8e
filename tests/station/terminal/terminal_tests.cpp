/*
 * Runs the TNC and device terminals against fake serial ports, with a scripted keyboard in place
 * of a user. Each test queues steps, then calls the terminal, which blocks and polls the keyboard;
 * every poll runs one step, which may yield a key, feed text into the port or copy the screen. The
 * order of the queue is therefore the order of events while the terminal is open. Afterwards the
 * tests compare the bytes sent to the port and the screen's contents. The last test drives the
 * scrolling text area alone.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "../core/rig.h"
#include "platform/keyboard.h"
#include "station/terminal/terminal.h"

// The TNC terminal on a fake TNC: the keys come from a list of steps, so that a step
// can have the TNC print something, or look at the screen, while the terminal is open.

namespace station::terminal {
namespace {

using core::testing_support::Rig;

// Once the steps run out, each poll reports no key, so a terminal that was given no closing key
// runs on until its idle limit.
struct StepKeys final : platform::Keyboard {
    std::deque<std::function<std::string()>> steps;
    std::string Inkey() override {
        if (steps.empty()) return {};
        // The step is taken off the queue before it runs, so a step may itself queue further ones.
        auto step = std::move(steps.front());
        steps.pop_front();
        return step();
    }
    void Keys(std::string_view text) {
        // Each character is a key press of its own, copied into its step because the view may be
        // gone by the time the step runs.
        for (char c : text) steps.push_back([c] { return std::string(1, c); });
    }
};

// Builds a station on the base rig's screen, clock and other parts, but with the scripted keys.
// The port factory returns null, so the fake TNC port is attached by hand.
struct TerminalRig : Rig {
    TerminalRig() : Rig("terminal", 1000) {
        core::Machine m{screen, step_keys, clock, speaker, mouse, home,
                        [](std::string_view) -> std::unique_ptr<platform::SerialPort> { return nullptr; },
                        [this] { return clock.Uptime() >= run_for; }, {}};
        station = std::make_unique<core::Station>(std::move(m));
        auto port = std::make_unique<platform::FakeSerialPort>();
        // The raw pointer is taken before ownership moves to the station, and is valid only as
        // long as the station keeps that port.
        tnc = port.get();
        station->tnc.Attach(std::move(port), "4800");
        station->settings.tnc_port_on = On;
    }
    // A step that looks at the screen and sends nothing.
    void Look() {
        // The copy has to be made while the terminal is open, since closing it writes the resumed
        // text over the page. A later look replaces an earlier one.
        step_keys.steps.push_back([this] {
            seen = screen.DumpText();
            return std::string();
        });
    }
    void TncPrints(std::string text) {
        step_keys.steps.push_back([this, text] {
            tnc->Feed(text);
            return std::string();
        });
    }
    // The whole string is returned by one poll, as needed for extended keys that are longer than
    // one character.
    void Key(std::string key) {
        step_keys.steps.push_back([key] { return key; });
    }

    // Declared before the station, which uses it, so that it is destroyed after the station.
    StepKeys step_keys;
    std::unique_ptr<core::Station> station;
    platform::FakeSerialPort* tnc = nullptr;
    std::string seen;
};

// What the terminal sends on opening. The control character stands in a literal of its own because
// a hex escape takes in every hex digit that follows: "\x03F" would be read as one escape. The
// same goes for the E and F in Restore.
std::string const Flow = std::string("\x03") + "FLOW on\rBK off\rEcho ON\r";
std::string const Restore = "\x03" "Echo OFF\r\x03" "FLOW off\r\x03" "MCON off\rD\rCONV\r";

TEST(TncTerminal, TypedKeysGoToTheTncAndWhatItPrintsIsShown) {
    TerminalRig rig;
    std::string opened;
    // A separate step instead of Look, whose single copy is needed again later in this test. It
    // runs on the first poll, before a key is typed.
    rig.step_keys.steps.push_back([&] {
        opened = rig.screen.DumpText();
        return std::string();
    });
    rig.step_keys.Keys("MYCALL\r");
    rig.TncPrints("MYCALL\r\nMYCALL N0CALL\r\ncmd:");
    rig.Look();
    rig.Key("\x1b");
    TNCcomms(*rig.station, "T", "Entering CMD: mode...");
    // The Esc that closes the terminal is not passed on to the TNC; it only sets off the restore
    // commands.
    EXPECT_EQ(rig.tnc->Sent(), Flow + "MYCALL\r" + Restore);
    // The reason heads the page; the terminal then writes from row 1 over it.
    EXPECT_EQ(opened.substr(0, 21), "Entering CMD: mode...") << opened;
    EXPECT_NE(opened.find(SuspendedText), std::string::npos) << opened;
    EXPECT_NE(rig.seen.find("MYCALL N0CALL"), std::string::npos) << rig.seen;
    EXPECT_NE(rig.seen.find("cmd:"), std::string::npos) << rig.seen;
    EXPECT_NE(rig.seen.find(SuspendedText), std::string::npos) << rig.seen;
    EXPECT_EQ(rig.screen.TextRow(1, 0).substr(0, ResumedText.size()), ResumedText);
    EXPECT_EQ(rig.station->trace.procedure, "TNCcomms");
}

TEST(TncTerminal, AltXLeavesWithoutTheRestore) {
    TerminalRig rig;
    rig.step_keys.Keys("K\r");
    // Alt-X, scan code 45, closes the terminal and leaves the TNC as it is, so nothing follows the
    // typed text.
    rig.Key(platform::ExtendedKey(45));
    TNCcomms(*rig.station, "T", "Entering CMD: mode...");
    EXPECT_EQ(rig.tnc->Sent(), Flow + "K\r");
}

TEST(TncTerminal, BackspaceErasesAndHidesTheTncsBackslash) {
    TerminalRig rig;
    rig.step_keys.Keys("AB");
    rig.TncPrints("AB");
    // The backspace goes out to the TNC and wipes the B from the page. The backslash the TNC
    // prints in answer is swallowed, but only while the backspace is the latest key. Once C is
    // typed, "\C" is shown in full, so the page reads "A\C".
    rig.Key("\b");
    rig.TncPrints("\\");
    rig.Key("C");
    rig.TncPrints("\\C");   // after another key the backslash shows again
    rig.Look();
    rig.Key("\x1b");
    TNCcomms(*rig.station, "T", "Entering CMD: mode...");
    EXPECT_EQ(rig.tnc->Sent(), Flow + "AB\bC" + Restore);
    EXPECT_NE(rig.seen.find("A\\C"), std::string::npos) << rig.seen;
    EXPECT_EQ(rig.seen.find("AB"), std::string::npos) << rig.seen;
}

TEST(TncTerminal, AConnectionSoundsAndGoesToConverse) {
    TerminalRig rig;
    rig.Look();
    rig.Key("\x1b");
    TNCcomms(*rig.station, "T", "*** CONNECTED to W1XYZ");
    // The K command goes out right after the opening commands, without a key being typed; the
    // connection text passed as the reason is what triggers it.
    EXPECT_EQ(rig.tnc->Sent(), Flow + "K\r" + Restore);
    EXPECT_NE(rig.seen.find("*** CONNECTED to W1XYZ"), std::string::npos) << rig.seen;
    EXPECT_FALSE(rig.speaker.Played().empty());   // signal 9
}

TEST(TncTerminal, IdleLimitClosesItWithTheRestore) {
    // No step is queued, so the rig's clock alone ends the terminal: after 240 seconds, or 360
    // with hf on. Each round needs a fresh rig because Sent gathers everything written so far.
    for (bool hf : {false, true}) {
        TerminalRig rig;
        rig.station->settings.hf = hf ? On : Off;
        double const start = rig.clock.Uptime();
        TNCcomms(*rig.station, "T", "Entering CMD: mode...");
        double const idle = rig.clock.Uptime() - start;
        EXPECT_NEAR(idle, hf ? 360 : 240, 0.5) << hf;
        EXPECT_EQ(rig.tnc->Sent(), Flow + Restore);
    }
}

TEST(TncTerminal, NothingWithoutATncPort) {
    TerminalRig rig;
    rig.station->settings.tnc_port_on = Off;
    TNCcomms(*rig.station, "T", "Entering CMD: mode...");
    // Not even the opening commands go out while the port is switched off.
    EXPECT_EQ(rig.tnc->Sent(), "");
}

TEST(DeviceTerminal, ShowsWhatTheDeviceSendsAndSendsTypedLines) {
    TerminalRig rig;
    rig.station->settings.gps = On;
    auto device = std::make_unique<platform::FakeSerialPort>();
    platform::FakeSerialPort* gps = device.get();
    rig.station->device = std::move(device);
    rig.step_keys.steps.push_back([gps] {
        gps->Feed("$GPRMC,120000,A,4456.40,N,12301.80,W,0.0,0.0,140524,,*00\r\n");
        return std::string();
    });
    rig.step_keys.Keys("PG\r");
    rig.Look();
    rig.Key("\x1b");
    DeviceTerminal(*rig.station);
    // The exact match also shows that the device gets none of the TNC's opening or restore
    // commands.
    EXPECT_EQ(gps->Sent(), "PG\r\n");   // Enter also sends a line feed
    EXPECT_NE(rig.seen.find("$GPRMC,120000,A,4456.40,N"), std::string::npos) << rig.seen;
    EXPECT_EQ(rig.screen.TextRow(1, 0).substr(0, DeviceResumedText.size()), DeviceResumedText);
}

TEST(DeviceTerminal, WithoutADeviceItSaysSo) {
    TerminalRig rig;
    rig.Key("\x1b");
    DeviceTerminal(*rig.station);
    EXPECT_NE(rig.screen.DumpText().find("COMM port not activated for that device..."), std::string::npos);
}

TEST(TextDisplay, ScrollsAtTheLastRowAndWrapsLongLines) {
    platform::Screen screen;
    TextDisplay display(screen, 1, 3, platform::White, platform::Black);
    display.Clear();
    // Four lines in an area of three rows: the last one scrolls "one" out, leaving "two" on row 1
    // and "four" on row 3.
    display.Put("one\r\ntwo\r\nthree\r\nfour");
    EXPECT_EQ(screen.TextRow(1, 0).substr(0, 5), "two  ");
    EXPECT_EQ(screen.TextRow(3, 0).substr(0, 5), "four ");
    // These start behind "four", so they run over the end of the row. Without the wrap, row 3
    // would still begin with "fo".
    display.Put(std::string(80, 'x'));
    EXPECT_EQ(screen.TextRow(3, 0).substr(0, 2), "xx");   // the row was full: the x's wrapped
}

}  // namespace
}  // namespace station::terminal
