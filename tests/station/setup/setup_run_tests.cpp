#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/demo_home_run.h"
#include "../tnc/transcript_reader.h"
#include "station/core/config_file.h"
#include "station/settings/settings.h"

// Whole runs of the station program on the demo home with the replay TNC: the
// dialogues typed through key scripts, what went to the TNC read from the transcript
// and the tones from the speaker's record.

namespace {

namespace fs = std::filesystem;
using station::tnc::testing_support::ReadTranscript;
using test_support::Outcome;
using test_support::ReadFile;

class SetupRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "setup_run_"; }
    std::string HomeName() const override { return "demo"; }
    void SetUp() override {
        DemoHomeRun::SetUp();
        std::ofstream(m_dir / "quiet.cap") << "# nothing else on the channel\n";
    }

    Outcome Run(std::string const& keys, std::string const& run_for, std::string const& capture = "quiet.cap") {
        std::ofstream(m_dir / "keys.txt") << keys << "\n";
        return test_support::RunProgram(VORN_BINARY,
                                        {"--headless", "--home", "demo", "--clock", "2024-05-14 12:00:00", "--port",
                                         "COM1=replay:" + capture, "--run-for", run_for, "--keys", "keys.txt",
                                         "--transcript", "tnc.txt", "--dump-tones", "tones.txt", "--dump-screen",
                                         "screen.txt"},
                                        m_dir);
    }
};

struct Tone {
    double at_s, freq_hz, ticks;
};
std::vector<Tone> tones_of(fs::path const& path) {
    std::vector<Tone> out;
    std::istringstream in(ReadFile(path));
    for (Tone t{}; in >> t.at_s >> t.freq_hz >> t.ticks;) out.push_back(t);
    return out;
}

// CONTROLS, cW, Test: "test de N0CALL" at the configured speed, dot = 1200 / wpm ms.
TEST_F(SetupRun, CwTestSendsTheOwnCallInParisTiming) {
    for (int wpm : {15, 25}) {
        Outcome const r = Run("<wait 3> C W S \"" + std::to_string(wpm) + "\" <Enter> <wait 1> C W T <wait 20>", "40");
        ASSERT_EQ(r.exit_code, 0) << r.output;
        auto const tones = tones_of(m_dir / "tones.txt");
        double const dot_ticks = 1.2 / wpm * 18.2;
        std::string elements;
        for (auto const& t : tones) {
            if (t.freq_hz != 800 && t.freq_hz != 20000) continue;
            double const dots = t.ticks / dot_ticks;
            EXPECT_NEAR(t.ticks, std::round(dots) * dot_ticks, 1.0) << wpm;   // within one tick
            if (t.freq_hz == 800) elements += std::lround(dots) == 1 ? '.' : '-';
            else if (std::lround(dots) >= 3) elements += std::lround(dots) >= 7 ? " / " : " ";
        }
        // t e s t / d e / N 0 C A L L
        EXPECT_EQ(elements, "- . ... - / -.. . / -. ----- -.-. .- .-.. .-.. ") << wpm;
    }
}

// The tones heard back as text: letters from the PARIS element lengths.
std::string heard_text(std::vector<Tone> const& tones, double dot_ticks) {
    static std::pair<char const*, char> const codes[] = {
        {".-", 'A'},   {"-...", 'B'}, {"-.-.", 'C'}, {"-..", 'D'},  {".", 'E'},    {"..-.", 'F'},  {"--.", 'G'},
        {"....", 'H'}, {"..", 'I'},   {".---", 'J'}, {"-.-", 'K'},  {".-..", 'L'}, {"--", 'M'},    {"-.", 'N'},
        {"---", 'O'},  {".--.", 'P'}, {"--.-", 'Q'}, {".-.", 'R'},  {"...", 'S'},  {"-", 'T'},     {"..-", 'U'},
        {"...-", 'V'}, {".--", 'W'},  {"-..-", 'X'}, {"-.--", 'Y'}, {"--..", 'Z'}, {"-----", '0'}, {".----", '1'},
        {"..---", '2'}, {"...--", '3'}, {"....-", '4'}, {".....", '5'}, {"-....", '6'}, {"--...", '7'},
        {"---..", '8'}, {"----.", '9'},
    };
    std::string text, letter;
    auto flush = [&] {
        for (auto const& [code, c] : codes)
            if (letter == code) text += c;
        letter.clear();
    };
    for (auto const& t : tones) {
        long const dots = std::lround(t.ticks / dot_ticks);
        if (t.freq_hz == 800) letter += dots == 1 ? '.' : '-';
        if (t.freq_hz != 20000 || dots < 3) continue;
        flush();
        if (dots >= 7) text += ' ';
    }
    flush();
    return text;
}

// With Morse on (CONTROLS cW Enable), a new station's first beacon text is announced:
// "de", the call, and the beacon-log line from column 25 (the information field from
// its eighth character; the log line's field begins at column 18).
TEST_F(SetupRun, NewStationsTextIsAnnouncedInMorse) {
    std::ofstream(m_dir / "heard.cap") << "[+10] W1XYZ>VORN:>hello from the hill\n";
    Outcome const r = Run("<wait 3> C W E <wait 40>", "50", "heard.cap");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(heard_text(tones_of(m_dir / "tones.txt"), 1.2 / 15 * 18.2), "DE W1XYZ FROM THE HILL");
}

// OPERATIONS, Query: an empty answer on VHF asks for 64 miles around the cursor; a
// call is asked directly. Each goes out twice, about five seconds apart.
TEST_F(SetupRun, QueriesGoOutTwiceInTheirForm) {
    Outcome const r = Run("<wait 3> O Q <Enter> <wait 20> O Q \"w1xyz\" <Enter> <wait 20>", "60");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<double> radius, call;
    for (auto const& w : ReadTranscript(m_dir / "tnc.txt")) {
        if (w.bytes.rfind("?VORN?", 0) == 0) {
            EXPECT_NE(w.bytes.find("?VORN? 44.94,-123.03, 64^M"), std::string::npos) << w.bytes;   // the cursor at Salem
            radius.push_back(w.at_s);
        }
        if (w.bytes == "W1XYZ    :?VORN?^M") call.push_back(w.at_s);
    }
    ASSERT_EQ(radius.size(), 2u) << ReadFile(m_dir / "tnc.txt");
    ASSERT_EQ(call.size(), 2u) << ReadFile(m_dir / "tnc.txt");
    EXPECT_NEAR(radius[1] - radius[0], 5, 1.5);
    EXPECT_LT(radius[1], call[0]);
}

// Meteor scatter empties the path and sets the TNC to it: from then on the unproto
// command carries no digipeaters, the initialization that follows included. The
// first reports have gone out by then, so the path last chosen is the old one.
TEST_F(SetupRun, MeteorScatterSendsThePathlessUnprotoCommand) {
    Outcome const r = Run("<wait 15> <A-S> M T \"120\" <Enter> \"50\" <Enter> <Enter> <Enter> <wait 10>", "40");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<std::string> unproto;
    for (auto const& w : ReadTranscript(m_dir / "tnc.txt"))
        if (w.at_s > 12 * 3600 + 15 && w.bytes.rfind("UN ", 0) == 0) unproto.push_back(w.bytes);
    ASSERT_FALSE(unproto.empty()) << ReadFile(m_dir / "tnc.txt");
    for (std::string const& u : unproto) EXPECT_EQ(u.find("VIA"), std::string::npos) << u;
}

// A heard query is answered with the own position and beacon: a general query after
// a random delay of up to a minute, one addressed to this station at once. Without
// it the schedule would send the next position only at about 620 s and the beacon
// at about 730 s.
TEST_F(SetupRun, HeardQueriesAreAnsweredWithTheOwnReports) {
    struct Case {
        char const* line;
        double within_s;
    };
    for (Case const c : {Case{"W1XYZ>VORN:?VORN?", 70}, Case{"W1XYZ>VORN:N0CALL   :?VORN?", 10}}) {
        std::ofstream(m_dir / "query.cap") << "[+400] " << c.line << "\n";
        Outcome const r = Run("<wait 1>", "500", "query.cap");
        ASSERT_EQ(r.exit_code, 0) << r.output;
        double position = -1, beacon = -1;
        for (auto const& w : ReadTranscript(m_dir / "tnc.txt")) {
            double const t = w.at_s - 12 * 3600;
            if (t < 400) continue;
            if (position < 0 && w.bytes.find("/4456.40N/12301.80W-") != std::string::npos) position = t;
            if (beacon < 0 && w.bytes.find("VORN 7.4e on line.") != std::string::npos) beacon = t;
        }
        EXPECT_GT(position, 400) << c.line;
        EXPECT_LT(position, 400 + c.within_s) << c.line;
        EXPECT_GT(beacon, position) << c.line;
        EXPECT_LT(beacon, 400 + c.within_s + 8) << c.line;
    }
}

// ---- SETUP: each menu path changes its setting, SAVE writes it, the file reads back.

using station::Settings;
struct SetupCase {
    char const* name;
    char const* keys;                        // after "<A-s>"
    double (*setting)(Settings const&);
    double expected;
};
double quiet(Settings const& s) { return s.quiet_sounds; }
double saver(Settings const& s) { return s.screen_saver; }
double zone(Settings const& s) { return s.time_zone_h; }
double magvar(Settings const& s) { return s.magnetic_variation_deg; }
double ground(Settings const& s) { return s.ground_level_ft; }
double poll(Settings const& s) { return s.device_poll_period_s; }
double transmit(Settings const& s) { return s.device_transmit_period_s; }
double amtor(Settings const& s) { return s.amtor; }
double dx(Settings const& s) { return s.dx_cluster; }
double grid(Settings const& s) { return s.grid_square_mode; }
double space(Settings const& s) { return s.space_mode; }
double mode(Settings const& s) { return s.operating_mode; }
double df_signal(Settings const& s) { return s.df_signal; }
double relay_wide(Settings const& s) { return s.relay_word == "WIDE"; }

// The demo home: zone -8, poll 30 s, transmit 540 s, ground 0, VHF with RELAY.
SetupCase const SetupCases[] = {
    {"OtherBeeps", "O B", quiet, -1},
    {"OtherScreenSaver", "O S", saver, -1},
    {"OtherDfSignal", "O D", df_signal, -1},
    {"OtherZone", "O Z \"-5\" <Enter>", zone, -5},
    {"OtherZoneOutOfRange", "O Z \"15\" <Enter>", zone, -8},
    {"OtherZoneLetters", "O Z \"EST\" <Enter>", zone, -8},
    {"OtherMagVar", "O M \"-17\" <Enter>", magvar, -17},
    {"OtherGround", "O A \"450\" <Enter>", ground, 450},
    {"OtherGroundLetters", "O A \"high\" <Enter>", ground, 0},
    {"OtherGroundLongText", "O A \"99999999999999999999999999999999999999999999999999999999999999999999999999"
                            "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                            "999999999999999999999999999999999999999\" <Enter>", ground, 0},
    {"PosRatePoll", "P \"12\" <Enter> <Enter>", poll, 12},
    {"PosRateTransmit", "P <Enter> \"300\" <Enter>", transmit, 300},
    {"PosRateNegativePoll", "P \"-5\" <Enter> <Enter>", poll, 1},
    {"PosRateShortTransmit", "P <Enter> \"3\" <Enter>", transmit, 10},
    {"PosRateLetters", "P \"abc\" <Enter> \"x\" <Enter>", transmit, 540},
    {"ModesAmtor", "M A", amtor, -1},
    {"ModesDxCluster", "M D", dx, -1},
    {"ModesGridSquare", "M G", grid, -1},
    {"ModesSpace", "M S", space, -1},
    {"ModesMaster", "M M", mode, 1},
    {"ModesSlave", "M V", mode, -1},
    {"WideAfterTheNotes", "W <wait 1> W", relay_wide, 1},
};

class SetupMenus : public SetupRun, public testing::WithParamInterface<SetupCase> {};
TEST_P(SetupMenus, SavedAndReadBack) {
    std::string keys = "<wait 3> <A-s> ";
    keys += GetParam().keys;
    keys += " <wait 1> <A-s> S <Enter> <wait 2>";
    Outcome const r = Run(keys, "20");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Settings read;
    station::core::ReadConfig(m_dir / "demo" / "CFIG73c.VRN", read, "141200");
    EXPECT_EQ(GetParam().setting(read), GetParam().expected) << ReadFile(m_dir / "screen.txt");
}
INSTANTIATE_TEST_SUITE_P(Setup, SetupMenus, testing::ValuesIn(SetupCases),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
