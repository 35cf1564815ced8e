#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/png.h"
#include "platform/screen.h"
#include "../platform/demo_home_run.h"

// <shot NAME> in a key script: the screen as it stands while a menu waits.

namespace {

namespace fs = std::filesystem;

using test_support::Outcome;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::WriteFile;

using ShotRun = test_support::DemoHomeRun;

// How many pixels of one colour a row of cells holds along its top pixel line.
int top_edge_pixels(std::string const& indices, int row, int colour) {
    int const y = (row - 1) * 14;
    int count = 0;
    for (int x = 0; x < platform::Screen::Width; ++x)
        count += indices[static_cast<size_t>(y * platform::Screen::Width + x)] == colour;
    return count;
}

// How many pixels of text rows 3 to 22 two shots of the 25-row screen differ in.
int pixels_changed_in_rows_3_to_22(std::string const& a, std::string const& b) {
    size_t const from = size_t(2 * 14 * platform::Screen::Width), to = size_t(22 * 14 * platform::Screen::Width);
    int changed = 0;
    for (size_t i = from; i < to && i < a.size() && i < b.size(); ++i) changed += a[i] != b[i];
    return changed;
}

TEST_F(ShotRun, EachMenuIsSeenWhileItWaits) {
    struct Menu {
        char const* key;
        char const* name;
        char const* line;
    };
    Menu const menus[] = {
        {"I", "inputs", "INPUTS:  AddOBJ, DF, Heading, My-pos, PwrHtGain, Save-my, Up-my"},
        {"O", "ops", "OPERATIONS:  COMM, Digipath, Find, Ping, Query, ReplayTrks, UnprotoVIA"},
        {"C", "controls", "CONTROLS:  Bands>,  DR,  Filters>,  K/m,  Log,  Xmt,  Uplnks,  cW"},
    };
    std::string script = "<wait 2>";
    for (Menu const& m : menus) script.append(" ").append(m.key).append(" <shot ").append(m.name).append("> <Esc> <wait 1>");
    WriteFile(m_dir / "keys.txt", script + "\n");
    Outcome const r = RunProgram(VORN_BINARY,
                                 {"--headless", "--home", "home", "--keys", "keys.txt", "--clock",
                                  "2024-05-18 08:00:00", "--run-for", "8", "--screenshot", "end.png",
                                  "--dump-screen", "end.txt"},
                                 m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    int width = 0, height = 0;
    std::string end;
    ASSERT_TRUE(platform::ReadPngIndices((m_dir / "end.png").string(), width, height, end));
    for (Menu const& m : menus) {
        std::string const text = ReadFile(m_dir / (std::string(m.name) + ".txt"));
        EXPECT_NE(text.find(m.line), std::string::npos) << m.name << ":\n" << text;
        EXPECT_EQ(ReadFile(m_dir / "end.txt").find(m.line), std::string::npos) << m.name;
        std::string shot;
        ASSERT_TRUE(platform::ReadPngIndices((m_dir / (std::string(m.name) + ".png")).string(), width, height, shot));
        ASSERT_EQ(width, platform::Screen::Width);
        // The menu's box: a yellow frame around the bottom row, gone once it closed.
        EXPECT_GT(top_edge_pixels(shot, 25, platform::Yellow), 600) << m.name;
        EXPECT_EQ(top_edge_pixels(end, 25, platform::Yellow), 0) << m.name;
    }
}

TEST_F(ShotRun, ABadNameIsRefused) {
    for (char const* name : {"a.b", "../up", ""}) {
        WriteFile(m_dir / "keys.txt", std::string("I <shot ") + name + ">\n");
        Outcome const r = RunProgram(ZORLIN_BINARY, {"--headless", "--home", "home", "--keys", "keys.txt", "--run-for", "1"},
                                     m_dir);
        EXPECT_EQ(r.exit_code, 2) << name;
        EXPECT_EQ(r.output.rfind("zorlin: key script: bad shot <shot", 0), 0u) << r.output;
    }
    EXPECT_FALSE(fs::exists(m_dir / "a.b.png"));
}

TEST_F(ShotRun, TheEditorTakesShotsToo) {
    WriteFile(m_dir / "keys.txt", "<wait 1> <shot editor>\n");
    Outcome const r =
        RunProgram(ZORLIN_BINARY, {"--headless", "--home", "home", "--keys", "keys.txt", "--run-for", "2"}, m_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(ReadFile(m_dir / "editor.txt").find("ZORLIN"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_dir / "editor.png"));
}

// The help pages: heard reports coming in meanwhile draw nothing over them (rows 3 to
// 22 the same after 20 seconds; the packet rows and the corner notice change), and
// Space brings the map back. HELPs S is the symbol chart (its title, the symbols in
// yellow in a white frame), HELPs L the title screen, HELPs F the documentation list,
// left with END.
struct HelpPage {
    char const* name;
    char const* keys;     // after F1
    char const* starts;   // the page's first text
    char const* text;     // on the page
    bool chart;           // the symbol chart: yellow symbols in a white frame
};
class HelpPageRun : public test_support::DemoHomeRun, public testing::WithParamInterface<HelpPage> {};
TEST_P(HelpPageRun, HeardStationsAreNotDrawnOverIt) {
    HelpPage const& p = GetParam();
    WriteFile(m_dir / "keys.txt",
              std::string("<wait 2> <F1> ") + p.keys + " <wait 1> <shot page> <wait 20> <shot later> <Space> <wait 2>\n");
    Outcome const r = RunProgram(VORN_BINARY,
                                 {"--headless", "--home", "home", "--keys", "keys.txt", "--clock",
                                  "2024-05-18 08:00:00", "--run-for", "28", "--dump-screen", "end.txt"},
                                 m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const page = ReadFile(m_dir / "page.txt");
    EXPECT_EQ(page.rfind(p.starts, 0), 0u) << page;
    EXPECT_NE(page.find(p.text), std::string::npos) << page;
    int width = 0, height = 0;
    std::string shot, later;
    ASSERT_TRUE(platform::ReadPngIndices((m_dir / "page.png").string(), width, height, shot));
    ASSERT_TRUE(platform::ReadPngIndices((m_dir / "later.png").string(), width, height, later));
    if (p.chart) {
        int yellow = 0;
        for (unsigned char c : shot) yellow += c == platform::Yellow;
        EXPECT_GT(yellow, 3000);
        int frame = 0;   // its left side
        for (int y = 0; y < height; ++y) frame += shot[static_cast<size_t>(y * width)] == platform::White;
        EXPECT_GT(frame, 300);
    }
    EXPECT_EQ(pixels_changed_in_rows_3_to_22(shot, later), 0) << "pixels drawn over the page";
    EXPECT_EQ(ReadFile(m_dir / "end.txt").rfind(" Rng", 0), 0u) << ReadFile(m_dir / "end.txt");
}
HelpPage const HelpPages[] = {
    {"Symbols", "S", "ASCII ORDER OF", "\nVORN  SYMBOLS:", true},
    {"Logo", "L", "", "V O R N", false},
    {"Files", "F <wait 1> \"END\" <Enter>", "", "The following TXT files are available", false},
};
INSTANTIATE_TEST_SUITE_P(Helps, HelpPageRun, testing::ValuesIn(HelpPages),
                         [](auto const& info) { return std::string(info.param.name); });

// Under FEATURES Tint the texts over the map stand in the tinted screen colours, dark
// grey on white like the map's own names: the cursor read-out (rows 1 to 3 inside its
// box) and the status, station and packet rows at the bottom hold no black cell.
TEST_F(ShotRun, TintedMapTextsStandOnWhite) {
    WriteFile(m_dir / "keys.txt", "<wait 3> M F T <wait 20> <shot tinted> <wait 1>\n");
    Outcome const r = RunProgram(VORN_BINARY,
                                 {"--headless", "--home", "home", "--keys", "keys.txt", "--clock",
                                  "2024-05-18 08:00:00", "--run-for", "26"},
                                 m_dir);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string const text = ReadFile(m_dir / "tinted.txt");
    ASSERT_EQ(text.rfind(" Rng", 0), 0u) << text;
    ASSERT_NE(text.find("\n New:"), std::string::npos) << text;
    int width = 0, height = 0;
    std::string shot;
    ASSERT_TRUE(platform::ReadPngIndices((m_dir / "tinted.png").string(), width, height, shot));
    auto count = [&](int x0, int y0, int x1, int y1, int colour) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += shot[static_cast<size_t>(y * width + x)] == colour;
        return n;
    };
    EXPECT_EQ(count(1, 1, 122, 3 * 14 - 2, platform::Black), 0) << "read-out";
    EXPECT_GT(count(1, 1, 122, 3 * 14 - 2, platform::DarkGrey), 300) << "read-out";
    EXPECT_EQ(count(0, 22 * 14, width - 1, height - 1, platform::Black), 0) << "bottom rows";
    EXPECT_GT(count(0, 22 * 14, width - 1, height - 1, platform::DarkGrey), 2000) << "bottom rows";
}

}  // namespace
