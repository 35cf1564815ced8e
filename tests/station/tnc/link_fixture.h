#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/scratch_dir.h"
#include "transcript_reader.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "station/tnc/paths.h"
#include "station/tnc/tnc.h"
#include "station/tnc/tnc_init.h"

namespace station::tnc::testing_support {

namespace fs = std::filesystem;

// A screen that keeps what it was told as lines of text and answers prompts from a
// queue, so that tests read the notices and warnings in order.
class RecordingUi final : public TncUi {
public:
    void CornerNote(std::string_view text, uint8_t colour) override { Log("corner", text, colour); }
    void TopNote(std::string_view text, uint8_t colour) override { Log("top", text, colour); }
    void LineNote(std::string_view text, uint8_t colour) override { Log("line", text, colour); }
    void PromptNote(std::string_view text) override { Log("prompt", text, 14); }
    std::string AskLine(std::string_view question) override {
        Log("ask", question, 14);
        return Next();
    }
    std::string ReadAnswer(int row, int col) override {
        Log("read", std::to_string(row) + "," + std::to_string(col), 14);
        return Next();
    }
    void Print(int row, int col, std::string_view text, uint8_t fg, uint8_t) override {
        Log("print " + std::to_string(row) + "," + std::to_string(col), text, fg);
    }
    void FilledBox(int first_row, int last_row, int first_col, int last_col, uint8_t colour) override {
        Log("fill", std::to_string(first_row) + "-" + std::to_string(last_row) + "," + std::to_string(first_col) +
                        "-" + std::to_string(last_col), colour);
    }
    void ClearScreen() override { Log("clear", "", 0); }
    void SetScreenName(std::string_view name) override { Log("screen", name, 0); }
    bool TextScreen() const override { return text_screen; }
    void Beep(int signal) override { Log("beep", std::to_string(signal), 0); }
    void RedrawStatusLine() override { ++status_redraws; }
    void FileFailure(std::string_view file, platform::RunError const& error) override {
        Log("failure", std::string(file) + " " + std::to_string(static_cast<int>(error.Number())), 0);
    }

    void Answer(std::string text) { answers.push_back(std::move(text)); }
    // Entries "kind|text|colour".
    bool Has(std::string_view kind, std::string_view text) const {
        for (auto const& e : events)
            if (e.kind == kind && e.text.find(text) != std::string::npos) return true;
        return false;
    }
    int Count(std::string_view kind) const {
        int n = 0;
        for (auto const& e : events) n += e.kind == kind;
        return n;
    }

    struct Event {
        std::string kind, text;
        int colour;
    };
    std::vector<Event> events;
    std::deque<std::string> answers;
    bool text_screen = false;
    int status_redraws = 0;

private:
    void Log(std::string kind, std::string_view text, int colour) {
        events.push_back({std::move(kind), std::string(text), colour});
    }
    std::string Next() {
        if (answers.empty()) return {};
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A station home of the running test's own in the scratch directory, with the capture
// the replay TNC plays and the transcript of every write to the TNC.
struct ReplayHome {
    ReplayHome(std::string const& prefix, std::string const& capture) {
        auto const* info = testing::UnitTest::GetInstance()->current_test_info();
        root = test_support::ScratchDir() / (prefix + info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "SYSTEM");
        home = std::make_unique<platform::Home>(root);
        WriteFile("capture.cap", capture);
    }

    // The replay TNC on COM1 at rate in the channel; the transcript takes its times from
    // the clock.
    void AttachReplayTnc(TncChannel& channel, platform::Clock& clock, std::string const& rate) {
        transcript = std::make_unique<platform::Transcript>((root / "transcript.txt").string(), clock);
        platform::PortMap map;
        map.Add("COM1=replay:" + (root / "capture.cap").string());
        auto port = platform::OpenPort(map, "COM1:" + rate + ",N,8,1,CS0,DS0,CD0", clock, home.get());
        channel.Attach(platform::WithTranscript(std::move(port), *transcript), rate);
    }
    // Any port instead of the replay TNC (silent, garbage), still transcribed.
    void AttachPort(TncChannel& channel, std::unique_ptr<platform::SerialPort> port) {
        port->SetNames("COM1:", "COM1:4800,N,8,1,CS0,DS0,CD0");
        channel.Attach(platform::WithTranscript(std::move(port), *transcript), "4800");
    }

    void WriteFile(std::string const& name, std::string const& text) const {
        std::ofstream out(root / name, std::ios::binary);
        out << text;
    }
    std::vector<SentWrite> Writes() const { return ReadTranscript(root / "transcript.txt"); }

    fs::path root;
    std::unique_ptr<platform::Home> home;
    std::unique_ptr<platform::Transcript> transcript;
};

// The replay TNC on COM1 in a home of its own, and the link over it. Time is virtual
// and starts at noon.
struct LinkRig : ReplayHome {
    explicit LinkRig(std::string const& capture = "# nothing heard\n", std::string rate = "4800")
        : ReplayHome("tnc_", capture) {
        AttachReplayTnc(channel, clock, rate);
        link.home = home.get();
        link.own_record = &own;
        own.Replace("N0CALL    141200 @141200z4456.40N/12301.80W-Salem");
        settings.unproto_path = " VIA RELAY";
    }

    void UsePort(std::unique_ptr<platform::SerialPort> port) { AttachPort(channel, std::move(port)); }
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (auto const& w : Writes()) out.push_back(w.bytes);
        return out;
    }
    std::string SentText() const {
        std::string out;
        for (auto const& w : Writes()) out += w.bytes;
        return out;
    }
    // Reads everything the TNC printed so far.
    std::string Heard() {
        std::string out;
        while (channel.Waiting() > 0) out += channel.Port()->Read(channel.Waiting());
        return out;
    }

    platform::VirtualClock clock{2024, 5, 14, 12, 0, 0};
    TncChannel channel{clock};
    Settings settings;
    RecordingUi ui;
    StationRecord own;
    TncLink link{channel, settings, clock, ui};
};

}  // namespace station::tnc::testing_support
