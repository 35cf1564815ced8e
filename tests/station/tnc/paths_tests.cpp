/*
 * Exercises the digipeater path from both ends: reading it out of the TNC's answer to "UN", and
 * sending a new one chosen by the operator, by the settings or from the saved slots. Most tests
 * build a LinkRig, queue the operator's answers, call one function, and then compare three places
 * that should agree: the settings, the path the link believes is in the TNC, and the transcript of
 * writes. Time is virtual, so the waits are measured exactly and cost nothing.
 */
#include "station/tnc/paths.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "link_fixture.h"
#include "timed_port.h"

namespace station::tnc {
namespace {

using testing_support::LinkRig;

// ---------------------------------------------------------------- the TNC's answer

struct AnswerCase {
    char const* name;
    std::string line;
    char const* path;
    bool garbage;
};
// The blank before VIA has to stand where a normal answer puts it. Counting from 0 it is at 12 in
// "UNPROTO VORN VIA RELAY"; at 7 (ViaTooEarly) or 20 (LongDestination) the line gives no path, yet
// is not garbage. Garbage is kept for overlong lines, here 17 + 483 = 500 characters, and for
// control characters inside the text.
AnswerCase const AnswerCases[] = {
    {"OneDigi", "UNPROTO VORN VIA RELAY", " VIA RELAY", false},
    {"TwoDigis", "UNPROTO VORN VIA RELAY,WIDE", " VIA RELAY,WIDE", false},
    {"LowerCase", "Unproto vorn via relay", " via relay", false},
    {"TrailingBlanks", "UNPROTO VORN VIA RELAY   ", " VIA RELAY", false},
    {"NoPath", "UNPROTO VORN", "", false},
    {"Prompt", "cmd:", "", false},
    {"Empty", "", "", false},
    {"LongDestination", "UNPROTO VORNVORNVORN VIA RELAY", "", false},
    {"ViaTooEarly", "UN VORN VIA RELAY", "", false},
    {"FiveHundredCharacters", "UNPROTO VORN VIA " + std::string(483, 'W'), "", true},
    {"ControlCharacters", std::string("UNPROTO VORN VIA RE\x07LAY"), "", true},
};

class PathAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(PathAnswers, GiveThePathFromTheBlankBeforeVia) {
    PathAnswer const a = PathFromAnswer(GetParam().line);
    EXPECT_EQ(a.path, GetParam().path);
    EXPECT_EQ(a.garbage, GetParam().garbage);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathAnswers, testing::ValuesIn(AnswerCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(ReadPath, TakesWhatTheReplayTncHolds) {
    LinkRig rig;
    rig.channel.Send("UN VORN VIA RELAY,WIDE");
    rig.clock.Advance(0.5);
    // A different path is put in the settings first, so the match below can come only from the
    // TNC's answer.
    rig.settings.unproto_path = " VIA SOMETHING";
    ReadPath(rig.link);
    EXPECT_EQ(rig.settings.unproto_path, " VIA RELAY,WIDE");
    EXPECT_EQ(rig.link.PathInTnc(), " VIA RELAY,WIDE");
    EXPECT_EQ(rig.Sent().back(), "UN ^M");
}

// A TNC that answers every "UN" with the text it was given.
class AnsweringPort final : public testing_support::LinesUpPort {
public:
    explicit AnsweringPort(std::string answer) : m_answer(std::move(answer)) {}
    int Waiting() override { return static_cast<int>(m_rx.size()); }
    // Hands out at most count characters and removes just those, so a long answer can be read in
    // pieces. A negative count is raised to 0, because the cast to size_t would otherwise turn it
    // into a huge number and empty the buffer.
    std::string Read(int count) override {
        std::string out = m_rx.substr(0, static_cast<size_t>(std::max(0, count)));
        m_rx.erase(0, out.size());
        return out;
    }
    void Write(std::string_view text) override {
        // The match is exact, blank and carriage return included; any other write leaves the port
        // silent. The answer is framed like a real one, on its own line with the prompt after it.
        if (text == "UN \r") m_rx += "\r\n" + m_answer + "\r\ncmd:";
    }

private:
    std::string m_answer, m_rx;
};

TEST(ReadPath, ALongGarbageAnswerEmptiesThePathWithANotice) {
    LinkRig rig;
    // Again 500 characters, the length the answer table marks as garbage. The time limit below
    // shows that a bad answer is given up at once, without the two seconds a silent TNC costs.
    rig.UsePort(std::make_unique<AnsweringPort>("UNPROTO VORN VIA " + std::string(483, 'X')));
    rig.settings.unproto_path = " VIA RELAY";
    double const start = rig.clock.Uptime();
    ReadPath(rig.link);
    EXPECT_EQ(rig.settings.unproto_path, "");
    EXPECT_TRUE(rig.ui.Has("line", BadPathAnswer));
    EXPECT_LT(rig.clock.Uptime() - start, 1.0);
}

TEST(ReadPath, AnswersOfEveryKindNeverHang) {
    // The second answer needs its explicit length, 3 + 7 + 1 + 14 = 25, since a plain C string
    // would end at the first zero byte.
    std::string const answers[] = {
        std::string(3000, 'V'), std::string("\0\0\0UNPROTO\0VORN VIA RELAY", 25), "VIA VIA VIA VIA VIA VIA",
        std::string(600, '\xff'), "UNPROTO VORN VIA ,,,,,,",
    };
    for (std::string const& answer : answers) {
        LinkRig rig;
        rig.UsePort(std::make_unique<AnsweringPort>(answer));
        double const start = rig.clock.Uptime();
        ReadPath(rig.link);
        // Same upper bound as for a silent TNC: no answer, however odd, may cost more than the
        // full wait.
        EXPECT_LT(rig.clock.Uptime() - start, 2.5);
        EXPECT_LE(rig.settings.unproto_path.size(), MaxPathLength);
    }
}

TEST(ReadPath, ASilentTncGivesAnEmptyPathAfterTheWaits) {
    LinkRig rig;
    rig.UsePort(std::make_unique<platform::FakeSerialPort>());
    double const start = rig.clock.Uptime();
    ReadPath(rig.link);
    EXPECT_EQ(rig.settings.unproto_path, "");
    double const took = rig.clock.Uptime() - start;
    EXPECT_GE(took, 2.0);
    EXPECT_LT(took, 2.5);
}

// ---------------------------------------------------------------- the U command

TEST(ChangePath, TheTncsAnswerBecomesThePath) {
    LinkRig rig;
    rig.link.path.unproto_command = "UN VORN";
    // The operator types only the stations; ChangePath puts " VIA " in front before it sends the
    // command.
    rig.ui.Answer("RELAY,WIDE2-2");
    ChangePath(rig.link);
    auto const sent = rig.Sent();
    EXPECT_EQ(sent.front(), "^C");
    // Searched for rather than indexed, so that further commands between the ^C and the closing
    // conv do not break the test.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "UN VORN VIA RELAY,WIDE2-2^M"), sent.end());
    EXPECT_EQ(sent.back(), "conv^M");
    EXPECT_EQ(rig.settings.unproto_path, " VIA RELAY,WIDE2-2");
    EXPECT_TRUE(rig.ui.Has("ask", "Enter a new path, or NONE? "));
    EXPECT_TRUE(rig.ui.Has("line", " Current digipeater path is"));
}

TEST(ChangePath, NoneSendsTheBareUnprotoCommandAndEmptiesThePath) {
    LinkRig rig;
    rig.channel.Send("UN VORN VIA RELAY");
    rig.ui.Answer("NONE");
    ChangePath(rig.link);
    auto const sent = rig.Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "UN VORN^M"), sent.end());
    EXPECT_EQ(rig.settings.unproto_path, "");
    EXPECT_EQ(rig.link.PathInTnc(), "");
}

TEST(ChangePath, AnEmptyAnswerChangesNothing) {
    LinkRig rig;
    rig.channel.Send("UN VORN VIA RELAY");
    rig.ui.Answer("");
    ChangePath(rig.link);
    EXPECT_EQ(rig.settings.unproto_path, " VIA RELAY");
    auto const sent = rig.Sent();
    // The one match is the test's own Send above, which the transcript records too. A second would
    // mean that ChangePath had sent a path although the operator just pressed Enter.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](auto const& s) { return s.rfind("UN VORN", 0) == 0; }), 1);
}

// ---------------------------------------------------------------- switching

TEST(UsePath, SwitchesOnlyWhenThePathDiffersAndWaitsForTheLastFrame) {
    LinkRig rig;
    rig.settings.unproto_path = " VIA RELAY";
    UsePath(rig.link, PathChoice::Choose);
    EXPECT_TRUE(rig.Sent().empty());

    // Marks a frame as sent this very moment, so the switch has to sit out the full pause of about
    // five seconds before its first write.
    rig.link.path.last_transmission_s = rig.clock.Now();
    double const sent_at = rig.clock.Now();
    rig.settings.unproto_path = " VIA WIDE";
    UsePath(rig.link, PathChoice::Choose);
    auto const writes = rig.Writes();
    // An assertion, not an expectation: the lines below index the writes and must not run on a
    // shorter list.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].bytes, "^C");
    EXPECT_GT(writes[0].at_s - sent_at, 4.99);
    EXPECT_EQ(writes[1].bytes, "UN VORN VIA WIDE^M");
    EXPECT_EQ(writes[2].bytes, "conv^M");
    EXPECT_TRUE(rig.ui.Has("corner", "Pause, changing DIGI "));
    EXPECT_EQ(rig.link.PathInTnc(), " VIA WIDE");
}

TEST(UseSavedPath, TheLastMatchingSlotWins) {
    LinkRig rig;
    rig.settings.saved_paths[2] = "NE VIA WIDE";
    // Two slots share the name NE, and the higher one is used. Its trailing blanks must not reach
    // the TNC.
    rig.settings.saved_paths[7] = "NE VIA RELAY,N2   ";
    EXPECT_TRUE(UseSavedPath(rig.link, "NE"));
    EXPECT_EQ(rig.link.PathInTnc(), " VIA RELAY,N2");
    EXPECT_FALSE(UseSavedPath(rig.link, "XY"));
    // "*" marks a free slot, so it must be refused as a name; otherwise it would match the unused
    // entries.
    EXPECT_FALSE(UseSavedPath(rig.link, "*"));
}

// ---------------------------------------------------------------- saved slots

struct SaveCase {
    char const* name;
    // Slots left out here hold "*" when the test starts.
    std::vector<std::pair<int, std::string>> before;   // slot (0-based), text
    char const* entry;
    int slot;
};
// The order of choice is: a slot with the same name, then the highest free slot, then slot 11
// whatever it holds. With 10 and 11 taken, a new name lands in 9; in the full table "B3 V" is
// overwritten.
SaveCase const SaveCases[] = {
    {"IntoExistingName", {{0, "AB VIA X"}, {2, "NE VIA WIDE"}}, "NE VIA RELAY", 2},
    {"IntoLastEmptySlot", {{0, "AB VIA X"}, {2, "NE VIA WIDE"}}, "SW VIA RELAY", 11},
    {"LastEmptyBelowUsed", {{11, "ZZ VIA X"}, {10, "YY VIA X"}}, "SW VIA RELAY", 9},
    {"FullTableTakesSlot12",
     {{0, "A1 V"}, {1, "A2 V"}, {2, "A3 V"}, {3, "A4 V"}, {4, "A5 V"}, {5, "A6 V"}, {6, "A7 V"}, {7, "A8 V"},
      {8, "A9 V"}, {9, "B1 V"}, {10, "B2 V"}, {11, "B3 V"}},
     "NE VIA RELAY", 11},
};

class SavedPaths : public testing::TestWithParam<SaveCase> {};

TEST_P(SavedPaths, GoWhereTheNameOrRoomIs) {
    std::array<std::string, SavedPathSlots> slots;
    slots.fill("*");
    for (auto const& [i, text] : GetParam().before) slots[static_cast<size_t>(i)] = text;
    EXPECT_EQ(SavePath(slots, GetParam().entry), GetParam().slot);
    EXPECT_EQ(slots[static_cast<size_t>(GetParam().slot)], GetParam().entry);
}

INSTANTIATE_TEST_SUITE_P(Paths, SavedPaths, testing::ValuesIn(SaveCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(SavedPaths, AreCutToTheirWidth) {
    std::array<std::string, SavedPathSlots> slots;
    slots.fill("*");
    // 7 + 100 = 107 characters go in, and what is stored is cut to the slot width.
    int const slot = SavePath(slots, "NE VIA " + std::string(100, 'W'));
    EXPECT_EQ(slots[static_cast<size_t>(slot)].size(), SavedPathWidth);
}

TEST(SavedPathMenu, SaveThenUseMakesTheSavedPathCurrent) {
    LinkRig rig;
    // Answers are queued before the call and taken in order: first the menu choice, then its
    // details. An empty queue answers with an empty string, so a forgotten one shows up as the
    // operator pressing Enter.
    rig.ui.Answer("S");
    rig.ui.Answer("ne via relay,wide,n2");
    SavedPathMenu(rig.link);
    EXPECT_EQ(rig.settings.saved_paths[11], "NE VIA RELAY,WIDE,N2");
    EXPECT_TRUE(rig.ui.Has("print 2,3", " DIGIPEATER PATHS SAVED "));
    EXPECT_TRUE(rig.ui.Has("print 15,3", "NE VIA RELAY,WIDE,N2"));
    EXPECT_TRUE(rig.ui.Has("screen", "DIGipath"));

    rig.ui.Answer("NE");
    SavedPathMenu(rig.link);
    EXPECT_EQ(rig.settings.unproto_path, " VIA RELAY,WIDE,N2");
    // Events pile up over the menu calls in this test and Has searches them all, so this text may
    // come from either call so far.
    EXPECT_TRUE(rig.ui.Has("ask", "SELECT:  [Lst/Sav/Del/Alt], *, *, *"));
    auto const sent = rig.Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "UN VORN VIA RELAY,WIDE,N2^M"), sent.end());

    rig.ui.Answer("XY");
    SavedPathMenu(rig.link);
    EXPECT_TRUE(rig.ui.Has("prompt", NoSavedPath));
    EXPECT_EQ(rig.settings.unproto_path, " VIA RELAY,WIDE,N2");

    rig.ui.Answer("D");
    rig.ui.Answer("NE");
    SavedPathMenu(rig.link);
    // Deleting writes the free mark back, which makes the slot available to the next save.
    EXPECT_EQ(rig.settings.saved_paths[11], "*");
}

TEST(SavedPathMenu, AlternatePathNameAndPercentage) {
    LinkRig rig;
    rig.ui.Answer("A");
    rig.ui.Answer("nex");
    // Out of range on purpose: 250 is limited to 100, just as "nex" is cut to two letters and put
    // in capitals.
    rig.ui.Answer("250");
    SavedPathMenu(rig.link);
    EXPECT_EQ(rig.settings.alternate_path_name, "NE");
    EXPECT_EQ(rig.settings.alternate_path_percent, 100);
}

// ---------------------------------------------------------------- warnings

struct WarningCase {
    char const* name;
    int hf;
    int dual_band;
    char const* path;
    char const* shown;     // kind of warning: "echo", "hfgate", "gate" or ""
};
// GATE is judged by band and place. On HF it raises a question; on VHF it is accepted as the first
// station but warned about as the second. With DualKam the second place is accepted and the fourth
// is not.
WarningCase const WarningCases[] = {
    {"EchoOnHf", On, 0, " VIA ECHO", "echo"},
    {"EchoOnVhf", Off, 0, " VIA ECHO", ""},
    {"GateOnHf", On, 0, " VIA RELAY,GATE", "hfgate"},
    {"GateOnVhf", Off, 0, " VIA RELAY,GATE", "gate"},
    {"GateFirstOnVhf", Off, 0, " VIA GATE", ""},
    {"GateOnDualBandVhf", Off, DualKam, " VIA RELAY,GATE", ""},
    {"GateFarOnDualBandVhf", Off, DualKam, " VIA RELAY,WIDE,WIDE2,GATE", "gate"},
    {"PlainPath", On, 0, " VIA RELAY", ""},
};

class PathWarningCases : public testing::TestWithParam<WarningCase> {};

TEST_P(PathWarningCases, ShowTheirTextButStopNothing) {
    WarningCase const& c = GetParam();
    LinkRig rig;
    rig.settings.hf = c.hf;
    rig.settings.dual_band = c.dual_band;
    rig.settings.unproto_path = c.path;
    PathWarnings(rig.link);
    std::string const shown = c.shown;
    EXPECT_TRUE(rig.ui.Has("corner", " Sending to TNC "));
    EXPECT_TRUE(rig.ui.Has("beep", "13"));
    EXPECT_EQ(rig.ui.Has("print 7,17", " You have  ECHO  included in your HF path!"), shown == "echo");
    EXPECT_EQ(rig.ui.Has("print 11,17", " FOR EVERYONE ELSE!"), shown == "echo");
    EXPECT_EQ(rig.ui.Has("prompt", "Do you really need to digipeat on HF?"), shown == "hfgate");
    EXPECT_EQ(rig.ui.Has("print 13,17", " onto VHF.  The net will choke"), shown == "gate");
    // The echo and gate warnings are drawn in one box each, while the HF gate question uses the
    // prompt line and draws none. The corner note and the beep above come for every row.
    EXPECT_EQ(rig.ui.Count("fill"), shown == "echo" || shown == "gate" ? 1 : 0);
    ASSERT_TRUE(rig.link.path.report_sent_s.has_value());
    // The stamp is taken 0.2 s before the function returns, so it lies that far behind the clock.
    EXPECT_NEAR(*rig.link.path.report_sent_s, rig.clock.Now() - 0.2, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathWarningCases, testing::ValuesIn(WarningCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(PathWarnings, NothingShowsOnTheTextScreen) {
    LinkRig rig;
    rig.settings.hf = On;
    rig.settings.unproto_path = " VIA ECHO";
    rig.ui.text_screen = true;
    PathWarnings(rig.link);
    EXPECT_TRUE(rig.ui.events.empty());
    // The text screen suppresses output, not bookkeeping: the time of the report is still
    // recorded.
    EXPECT_TRUE(rig.link.path.report_sent_s.has_value());
}

}  // namespace
}  // namespace station::tnc
