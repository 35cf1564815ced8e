/*
 * Checks the message lists end to end: received frames go in through the fixture's Decode, typed
 * lines go in through scripted prompt answers, and the results are read back from the lists and
 * from what the hooks recorded. Time moves only when a test advances the fixture's clock, so
 * retries happen in the SendStep pass that follows and can be checked to the half second. The
 * early tests cover received lines, traffic and bulletins, and the later ones cover outgoing
 * lines, hostile or oversized input, a replayed TNC port and the addressee check. List positions
 * count from 1 throughout.
 */
#include "station/decode/messages.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "decode_fixture.h"
#include "platform/serial.h"

namespace {

using station::decode::EntryKey;
using station::decode::Messages;
using station::decode::Room;
using station::decode::Selector;

// Decoding with the message lists attached; what they send, sound and say is kept.
struct MessageFixture : decode_test::DecodeFixture {
    // Attach connects the lists to the decoder, so a later Decode call reaches them. The hooks
    // capture this, so a fixture must stay where it was built; a copy would still record into the
    // original.
    MessageFixture() : messages(ctx) {
        messages.Attach();
        // Kind and text are joined into one string so a single comparison checks both. In these
        // tests acks and rejections arrive as kind 3 and the station's own lines as kind 2.
        messages.hooks.send = [this](int kind, std::string_view text) {
            sent.push_back(std::to_string(kind) + " " + std::string(text));
        };
        messages.hooks.use_path = [this](std::string_view selector) { paths.emplace_back(selector); };
        messages.hooks.line_note = [this](std::string_view text, int colour) {
            notes.push_back(std::to_string(colour) + std::string(text));
        };
        // Answers are used up in order, and once they run out each further question gets an empty
        // answer. A test can therefore count the questions to see whether a prompt was repeated.
        messages.hooks.ask = [this](std::string_view question) {
            questions.emplace_back(question);
            if (answers.empty()) return std::string();
            std::string a = answers.front();
            answers.pop_front();
            return a;
        };
        messages.hooks.command_key = [this] { return key; };
        messages.hooks.screen_name = [this] { return screen; };
        messages.hooks.init_tnc = [this] { ++tnc_inits; };
        ctx.hooks.beep = [this](int signal) { beeps.push_back(signal); };
    }

    // Enters one message as typed at the two prompts.
    void Enter(std::string to, std::string text, EntryKey k = EntryKey::Send) {
        // Assigning replaces the whole queue, so an answer left unused by an entry that ended
        // early cannot slip into the next one.
        answers = {std::move(to), std::move(text)};
        // The command key is set only while the entry runs. It is cleared afterwards because
        // SendStep reads the same hook, and a key left standing could change a later pass.
        key = k == EntryKey::Send ? "S" : "";
        messages.Enter(k);
        key.clear();
    }
    std::string Out(int i) const { return std::string(messages.Outgoing(i).line.View()); }
    std::string In(int i) const { return std::string(messages.Incoming(i).line.View()); }
    // The clock moves first and the pass runs second, so a line falling due within the step can go
    // out in this same call.
    void Pass(double seconds) {
        clock.Advance(seconds);
        messages.SendStep(Selector::All);
    }

    Messages messages;
    std::vector<std::string> sent, paths, notes, questions;
    std::vector<int> beeps;
    std::deque<std::string> answers;
    std::string key, screen = "MAP";
    int tnc_inits = 0;
};

// ---------------------------------------------------------------- received lines

struct Received {
    // Used as the suffix of the generated test name, so it must be unique and hold only letters
    // and digits.
    std::string_view name;
    std::vector<std::string_view> lines;
    std::vector<std::string_view> sent;   // every frame sent, "kind text"
    int incoming;                         // lines in the incoming list afterwards
    // Compared with starts_with, so an empty value matches whatever tag was left and checks
    // nothing.
    std::string_view last_tag;            // start of the trace tag of the last line
    std::string_view bulletin;            // bulletin line 1, trimmed
    std::string_view traffic;             // traffic line 1, trimmed
};

// Addressees are padded to nine characters before the colon. Bulletin keys come to 13 characters
// whatever the call: "N0AAA> BLN1 :" has room for the full name, while the nine-character call in
// "N0AAAA-12>B3:" forces BLN3 down to B3. A repeated message is acked again but not stored again,
// since the sender repeats until an ack gets through.
Received const ReceivedCases[] = {
    {"NewMessageAckedAtOnce", {"N0AAA>VORN:N0VORN   :hello there{3"}, {"3 N0AAA    :ack3"}, 1, "Msg:", "", ""},
    {"NoLineNumberAckedBare", {"N0AAA>VORN:N0VORN   :hello"}, {"3 N0AAA    :ack"}, 1, "Msg:", "", ""},
    {"LowerCaseAddressee", {"N0AAA>VORN:n0vorn   :hi{1"}, {"3 N0AAA    :ack1"}, 1, "Msg:", "", ""},
    {"DuplicateAckedAgainAndTagged",
     {"N0AAA>VORN:N0VORN   :hello{3", "N0AAA>VORN:N0VORN   :hello{3"},
     {"3 N0AAA    :ack3", "3 N0AAA    :ack3"},
     1,
     "DUPE[1] N0AAA>VORN:N0VORN   :hello{3",
     "",
     ""},
    {"RejectionOnlySounds", {"N0AAA>VORN:N0VORN   :rej1"}, {}, 0, "Msg:", "", ""},
    {"BulletinStored", {"N0AAA>VORN:BLN1     :net tonight at 8{5"}, {}, 0, "Msg:", "N0AAA> BLN1 :net tonight at 8", ""},
    {"LongCallBulletinKey", {"N0AAAA-12>VORN:BLN3     :swapmeet"}, {}, 0, "Msg:", "N0AAAA-12>B3:swapmeet", ""},
    {"OtherStationsTraffic", {"N0AAA>VORN:N0BBB    :hi bob{2"}, {}, 0, "Msg:", "", "N0AAA>N0BBB:hi bob{2"},
    {"OtherStationsAckNotKept", {"N0AAA>VORN:N0BBB    :ACK2"}, {}, 0, "Msg:", "", ""},
    {"OldStyleByDestinationNotAcked", {"N0AAA>N0VORN:hello old style"}, {}, 1, "", "", ""},
};

class ReceivedLines : public testing::TestWithParam<Received> {};

TEST_P(ReceivedLines, StoreAndAnswer) {
    MessageFixture f;
    for (auto line : GetParam().lines) f.Decode(std::string(line));
    // The table holds string views while the fixture keeps strings, so the expected list is
    // converted before the two vectors can be compared.
    std::vector<std::string> const want(GetParam().sent.begin(), GetParam().sent.end());
    EXPECT_EQ(f.sent, want);
    EXPECT_EQ(f.messages.IncomingCount(), GetParam().incoming);
    EXPECT_TRUE(f.tag.starts_with(GetParam().last_tag)) << f.tag;
    EXPECT_EQ(f.messages.Bulletin(1).Trimmed(), GetParam().bulletin);
    // The flag must be raised exactly when a bulletin was stored, so the expected value follows
    // from the bulletin column.
    EXPECT_EQ(f.messages.new_bulletin, !GetParam().bulletin.empty());
    EXPECT_EQ(f.messages.Traffic(1).Trimmed(), GetParam().traffic);
}

INSTANTIATE_TEST_SUITE_P(Messages, ReceivedLines, testing::ValuesIn(ReceivedCases),
                         [](auto const& info) { return std::string(info.param.name); });

// The incoming list keeps the line number "{3", but the log copy drops it. The old style line has
// no colon after the nine-character sender field, which is how the two forms differ in the list.
TEST(MessageReceive, NewLineGoesToTheBeaconLogAndTheOldStyleLineKeepsItsText) {
    MessageFixture f;
    f.Decode("N0AAA>VORN:N0VORN   :hello there{3");
    EXPECT_EQ(f.In(1), "N0AAA    :hello there{3");
    ASSERT_EQ(f.tables.beacon_count, 1);
    EXPECT_EQ(f.tables.BeaconLine(1).Trimmed(), "N0AAA     :hello there");
    EXPECT_EQ(f.beeps, std::vector<int>{7});
    f.Decode("N0AAA>N0VORN:hello old style");
    EXPECT_EQ(f.In(2), "N0AAA    hello old style");
}

// Three copies give three acks and one stored line without a warning; the note appears with the
// fourth. Of the four copies only three sound, 7 for the new line and 4 for two of the repeats.
TEST(MessageReceive, FourthCopyWarnsThatAcksGetLost) {
    MessageFixture f;
    for (int i = 0; i < 3; ++i) f.Decode("N0AAA>VORN:N0VORN   :hello{3");
    EXPECT_EQ(f.sent.size(), 3u);
    EXPECT_EQ(f.messages.IncomingCount(), 1);
    EXPECT_TRUE(f.notes.empty());
    f.Decode("N0AAA>VORN:N0VORN   :hello{3");
    ASSERT_EQ(f.notes.size(), 1u);
    EXPECT_EQ(f.notes[0], "12 Your ACKS to N0AAAmay not be routed correctly.  Check your digipeater path");
    EXPECT_EQ(f.beeps, (std::vector<int>{7, 4, 4}));
}

// Operating mode -1 is the slave mode. Storing and answering are separate decisions, so the line
// must be in the list although nothing was sent.
TEST(MessageReceive, SlaveModeStoresButNeverAcks) {
    MessageFixture f;
    f.settings.operating_mode = -1;
    f.Decode("N0AAA>VORN:N0VORN   :hello{3");
    EXPECT_EQ(f.messages.IncomingCount(), 1);
    EXPECT_TRUE(f.sent.empty());
}

TEST(MessageReceive, FullScreenRejectsAtTheSharedLimit) {
    MessageFixture f;
    for (int i = 1; i <= 9; ++i) f.Enter("N0X" + std::to_string(i), "line " + std::to_string(i));
    ASSERT_EQ(f.messages.OutgoingCount(), 9);
    // The line number is cut to one digit, so message 11 carries "{1" like message 1. The
    // differing text keeps it from counting as a duplicate.
    for (int i = 1; i <= 12; ++i) f.Decode("N0AAA>VORN:N0VORN   :number " + std::to_string(i) + "{" + std::to_string(i % 10));
    EXPECT_EQ(f.messages.IncomingCount(), 12);   // 12 + 9 < 22: the twelfth is stored
    EXPECT_EQ(f.sent.back(), "3 N0AAA    :ack2");
    f.Decode("N0AAA>VORN:N0VORN   :number 13{3");
    EXPECT_EQ(f.messages.IncomingCount(), 13);
    f.Decode("N0AAA>VORN:N0VORN   :number 14{4");
    EXPECT_EQ(f.messages.IncomingCount(), 13);   // 13 + 9 fill the screen
    EXPECT_EQ(f.sent.back(), "3 N0AAA    :rej4");
}

// The ring has 23 slots. "first" takes slot 1, rounds 0 to 21 fill slots 2 to 23, and round 22
// wraps and overwrites slot 1. The digipeated copy has another path but the same sender, addressee
// and text, so the index stays at 1.
TEST(MessageReceive, TrafficRingKeepsOneCopyAndGoesRound) {
    MessageFixture f;
    f.Decode("N0AAA>VORN:N0BBB    :first");
    f.Decode("N0AAA>VORN,RELAY*:N0BBB    :first");   // heard again through a digipeater
    EXPECT_EQ(f.messages.TrafficIndex(), 1);
    for (int i = 0; i < 23; ++i) f.Decode("N0AAA>VORN:N0BBB    :round " + std::to_string(i));
    EXPECT_EQ(f.messages.TrafficIndex(), 1);
    EXPECT_EQ(f.messages.Traffic(1).Trimmed(), "N0AAA>N0BBB:round 22");
    EXPECT_EQ(f.messages.Traffic(2).Trimmed(), "N0AAA>N0BBB:round 0");
}

// The third tick overwrites the second instead of taking a new slot, so a quiet spell shows its
// first and its latest time. Traffic in slot 3 breaks the run, and the next tick takes slot 4.
TEST(MessageReceive, TickLinesStandAtMostTwoInARow) {
    MessageFixture f;
    f.messages.TickLine("05-14-2024", "13:00:00");
    f.messages.TickLine("05-14-2024", "14:00:00");
    f.messages.TickLine("05-14-2024", "15:00:00");
    EXPECT_EQ(f.messages.TrafficIndex(), 2);
    EXPECT_EQ(f.messages.Traffic(1).Trimmed(), "TIME * TICK:05-14-2024 13:00:00");
    EXPECT_EQ(f.messages.Traffic(2).Trimmed(), "TIME * TICK:05-14-2024 15:00:00");
    f.Decode("N0AAA>VORN:N0BBB    :between");
    f.messages.TickLine("05-14-2024", "16:00:00");
    EXPECT_EQ(f.messages.TrafficIndex(), 4);
}

// ---------------------------------------------------------------- bulletins

TEST(Bulletins, DuplicatesReplacementAndOrder) {
    MessageFixture f;
    f.Decode("N0CCC>VORN:BLN2     :second from ccc");
    f.Decode("N0AAA>VORN:BLN2     :second from aaa");
    f.Decode("N0AAA>VORN:BLN1     :first from aaa{7");
    // The flag stays raised until someone clears it, so it is reset here to show what the next
    // line alone does.
    f.messages.new_bulletin = false;
    // Only the line number differs, 8 instead of 7. It is removed before the comparison, so the
    // text counts as unchanged.
    f.Decode("N0AAA>VORN:BLN1     :first from aaa{8");   // the same text: nothing changes
    EXPECT_FALSE(f.messages.new_bulletin);
    f.Decode("N0CCC>VORN:BLN2     :second, new text");   // same key: replaced
    EXPECT_TRUE(f.messages.new_bulletin);
    ASSERT_EQ(f.messages.BulletinCount(), 3);
    // The list is kept sorted by sender and then by bulletin name, not by arrival: the N0CCC line
    // came first and stands last.
    EXPECT_EQ(f.messages.Bulletin(1).Trimmed(), "N0AAA> BLN1 :first from aaa");
    EXPECT_EQ(f.messages.Bulletin(2).Trimmed(), "N0AAA> BLN2 :second from aaa");
    EXPECT_EQ(f.messages.Bulletin(3).Trimmed(), "N0CCC> BLN2 :second, new text");
}

TEST(Bulletins, AFullListLosesItsLastLine) {
    MessageFixture f;
    // Calls run from N0BAA to N0XAA, 23 in all, which fills the list and leaves N0AAA free to sort
    // ahead of them.
    for (char c = 'B'; c < 'B' + 23; ++c) f.Decode(std::string("N0").append(1, c).append("AA>VORN:BLN1     :from ").append(1, c));
    ASSERT_EQ(f.messages.BulletinCount(), 23);
    f.Decode("N0AAA>VORN:BLN1     :sorts first");
    EXPECT_EQ(f.messages.BulletinCount(), 23);
    EXPECT_EQ(f.messages.Bulletin(1).Trimmed(), "N0AAA> BLN1 :sorts first");
    // Inserting N0AAA at the top moves the others down one place and pushes N0XAA off the end, so
    // N0WAA is now last.
    EXPECT_EQ(f.messages.Bulletin(23).Trimmed(), "N0WAA> BLN1 :from W");
    f.messages.new_bulletin = false;
    f.Decode("N0ZZZ>VORN:BLN1     :sorts last");        // would be the line that is lost
    EXPECT_EQ(f.messages.Bulletin(23).Trimmed(), "N0WAA> BLN1 :from W");
    // A bulletin that sorts behind a full list is not stored, and so must not be announced as new.
    EXPECT_FALSE(f.messages.new_bulletin);
}

// ---------------------------------------------------------------- outgoing lines

TEST(OutgoingLines, EnteredLineIsSentAtOnceAndLogged) {
    MessageFixture f;
    f.Enter("n0bbb", "hi");
    ASSERT_EQ(f.messages.OutgoingCount(), 1);
    // The call is put in upper case and padded to nine characters, and the short text gets four
    // blanks before its number. The path selector "To " is part of the stored line but not of the
    // frame, and goes to use_path instead.
    EXPECT_EQ(f.Out(1), "To N0BBB    :hi    {1");
    EXPECT_EQ(f.sent, std::vector<std::string>{"2 N0BBB    :hi    {1"});
    EXPECT_EQ(f.paths, std::vector<std::string>{"To "});
    EXPECT_EQ(f.questions, (std::vector<std::string>{"To:         ", "Entr MsgText:           "}));
    EXPECT_EQ(f.tables.BeaconLine(f.tables.beacon_count).Trimmed(), ">N0BBB    :hi    {1");
}

TEST(OutgoingLines, RetrySequenceUntilTheAck) {
    MessageFixture f;
    f.Enter("N0BBB", "are you there");
    // Sent at 0, then after 14, 23, 36.5 and 56.75 seconds, each once the pass after the
    // time came (the passes come every half second).
    std::vector<double> sends{0};
    for (int i = 1; i <= 300; ++i) {
        size_t before = f.sent.size();
        f.Pass(0.5);
        if (f.sent.size() > before) sends.push_back(i * 0.5);
    }
    ASSERT_GE(sends.size(), 5u);
    // A pass sends only when the due time lies behind it, so the line due at 14 goes out at 14.5.
    // The next wait counts from that send: 14.5 + 23 = 37.5 gives 38, then 38 + 36.5 = 74.5 gives
    // 75, and 75 + 56.75 = 131.75 gives 132. Each wait is one and a half times the last plus 2.
    EXPECT_EQ(std::vector<double>(sends.begin(), sends.begin() + 5), (std::vector<double>{0, 14.5, 38, 75, 132}));
    f.Decode("N0BBB>VORN:N0VORN   :ack1");
    // The mark "*ACK* " overwrites six characters starting at the colon, here ":are y", so the
    // line keeps its length and its number.
    EXPECT_EQ(f.Out(1), "To N0BBB    *ACK* ou there{1");
    size_t const after_ack = f.sent.size();
    for (int i = 0; i < 2000; ++i) f.Pass(1);
    EXPECT_EQ(f.sent.size(), after_ack);
    // With the only line acknowledged, no send is pending and there is no time to wake for.
    EXPECT_EQ(f.messages.NextWake(), std::nullopt);
}

// Lines to one station go out one at a time. The ack itself releases the next line: no pass runs
// between the Decode call and the second send.
TEST(OutgoingLines, SecondLineWaitsForTheFirstAck) {
    MessageFixture f;
    f.Enter("N0BBB", "first line");
    f.Enter("N0BBB", "second line");
    EXPECT_EQ(f.sent, std::vector<std::string>{"2 N0BBB    :first line{1"});
    f.Decode("N0BBB>VORN:N0VORN   :ack7");   // no such line: nothing changes
    EXPECT_FALSE(f.messages.Acknowledged(1));
    f.Decode("N0BBB>VORN:N0VORN   :ack1");
    EXPECT_TRUE(f.messages.Acknowledged(1));
    EXPECT_EQ(f.sent.back(), "2 N0BBB    :second line{2");
    EXPECT_EQ(f.beeps.back(), 4);
}

TEST(OutgoingLines, LineNumbersWrapAndDefaultsFollowTheKey) {
    MessageFixture f;
    for (int i = 1; i <= 10; ++i) {
        f.Enter("N0BBB", "text " + std::to_string(i));
        // Nine lines fill the outgoing list, so without this the tenth entry would be refused. The
        // line number is kept separately and goes on counting.
        f.messages.SetOutgoingCount(0);   // keep room
    }
    // Numbers run from 1 to 9 and then start at 1 again without using 0, so the tenth entry got 1
    // and the next gets 2.
    EXPECT_EQ(f.messages.LineNumber(), 1);
    f.Enter("N0BBB/ne", "via the north path");
    EXPECT_EQ(f.Out(1), "NE N0BBB    :via the north path{2");
    EXPECT_EQ(f.paths.back(), "NE ");
    f.Enter("", "again");                     // S: the previous addressee and path
    EXPECT_EQ(f.Out(2), "NE N0BBB    :again    {3");
    // Each entry asks for the addressee and then for the text, so the second question from the end
    // is the last "To:" prompt. It shows the default that an empty answer accepts.
    EXPECT_EQ(f.questions[f.questions.size() - 2], "To:N0BBB    ");
    f.Decode("N0CCC>VORN:N0VORN   :question{4");
    f.Enter("", "answer", EntryKey::Reply);   // F2: the last sender
    EXPECT_EQ(f.Out(3), "To N0CCC    :answer{4");
}

// After BLN9 the default name goes on to BLN0. Own bulletins also enter the received list under
// the station's call, where sorting puts BLN0 ahead of BLN9.
TEST(OutgoingLines, BulletinDefaultAdvancesAndOwnBulletinsAreListed) {
    MessageFixture f;
    f.Enter("BLN9", "temporary one");
    f.Enter("", "the next one");
    EXPECT_EQ(f.Out(2), "To BLN0     :the next one{2");
    EXPECT_EQ(f.messages.BulletinCount(), 2);
    EXPECT_EQ(f.messages.Bulletin(1).Trimmed(), "N0VORN> BLN0:the next one");
    EXPECT_EQ(f.messages.Bulletin(2).Trimmed(), "N0VORN> BLN9:temporary one");
}

TEST(OutgoingLines, TemporaryBulletinRetriesStopAtTheMaximumPeriod) {
    MessageFixture f;
    f.settings.max_period_s = 600;
    f.Enter("BLN1", "temporary");
    f.Enter("BLNA", "permanent");
    // The clock starts at 43200 seconds, noon, so 40000 passes end at 83200, short of midnight at
    // 86400. The day change plays no part in the result.
    for (int i = 0; i < 40000; ++i) f.Pass(1);
    // A name ending in a digit is temporary and its interval is held at max_period_s. One ending
    // in a letter is permanent and its interval grows past that limit.
    EXPECT_FLOAT_EQ(f.messages.Outgoing(1).retry_interval_s, 600);
    EXPECT_GT(f.messages.Outgoing(2).retry_interval_s, 5000);
}

TEST(OutgoingLines, SingleDigitCopiesAnOpenLine) {
    MessageFixture f;
    f.Enter("N0BBB", "copy me please");
    // The digit 1 is both the slot and the line number of the line to be copied, and only its text
    // is taken over. The copy gets its own addressee and number.
    f.Enter("N0CCC", "1");
    EXPECT_EQ(f.Out(2), "To N0CCC    :copy me please{2");
    f.Decode("N0BBB>VORN:N0VORN   :ack1");
    f.Enter("N0DDD", "1");                    // acknowledged: the digit is the text
    EXPECT_EQ(f.Out(3), "To N0DDD    :1    {3");
}

TEST(OutgoingLines, LogNotesEmptyTextsAndSlaveMode) {
    MessageFixture f;
    // The addressee LOG makes the entry a note for the log, so it takes no outgoing slot.
    f.Enter("LOG", "met N0BBB at the hamfest");
    EXPECT_EQ(f.messages.OutgoingCount(), 0);
    EXPECT_EQ(f.tables.BeaconLine(f.tables.beacon_count).Trimmed(), "LOG NOTE: met N0BBB at the hamfest");
    f.Enter("N0BBB", "");
    EXPECT_EQ(f.messages.OutgoingCount(), 0);
    f.settings.operating_mode = -1;
    f.Enter("N0BBB", "not in slave mode");
    EXPECT_EQ(f.messages.OutgoingCount(), 0);
    f.Enter("BLN1", "bulletins still go");
    EXPECT_EQ(f.messages.OutgoingCount(), 1);
    EXPECT_TRUE(f.sent.size() == 1);
}

TEST(OutgoingLines, MakeRoomAndTheFullBuffer) {
    MessageFixture f;
    // Every line goes to a different station, so none is held back waiting for the ack of another.
    for (int i = 1; i <= 9; ++i) f.Enter("N0X" + std::to_string(i), "line " + std::to_string(i));
    // S makes room only from acknowledged lines.
    f.Enter("N0Y", "no room");
    EXPECT_EQ(f.messages.OutgoingCount(), 9);
    EXPECT_EQ(f.notes.back(), "12 *** Outgoing MSG buffer full!   ");
    EXPECT_EQ(f.beeps.back(), 1);
    f.Decode("N0X3>VORN:N0VORN   :ack3");
    f.Enter("N0Y", "now there is");
    EXPECT_EQ(f.messages.OutgoingCount(), 9);
    // Removing the acknowledged third line moves the later ones up, so N0X4 takes slot 3 and the
    // new line goes in at slot 9.
    EXPECT_EQ(f.Out(3), "To N0X4     :line 4{4");
    EXPECT_EQ(f.Out(9), "To N0Y      :now there is{1");
    // F2 on the messages screen removes the first message line.
    f.screen = "MSGS";
    f.Decode("N0Z>VORN:N0VORN   :hi{1");
    f.Enter("", "reply", EntryKey::Reply);
    // N0X1 was never acknowledged and is still removed: on this screen F2 gives up the first
    // message line, where S would have refused.
    EXPECT_EQ(f.Out(1), "To N0X2     :line 2{2");
    EXPECT_EQ(f.Out(9), "To N0Z      :reply    {2");
    // Off the messages screen F2 never removes a line.
    f.screen = "MAP";
    f.Enter("", "refused", EntryKey::Reply);
    EXPECT_EQ(f.messages.OutgoingCount(), 9);
}

TEST(OutgoingLines, MakeRoomOfBulletinsOnlyFreesTheFirstSlotForTheNextEntry) {
    MessageFixture f;
    f.screen = "MSGS";
    for (int i = 1; i <= 9; ++i) f.Enter("BLN" + std::to_string(i), "bulletin " + std::to_string(i));
    // With no message line to give up, the first bulletin goes, and the result tells the caller
    // that the first slot was the one freed.
    EXPECT_EQ(f.messages.MakeRoom(EntryKey::Reply), Room::FirstLine);
    EXPECT_EQ(f.messages.OutgoingCount(), 8);
    EXPECT_EQ(f.Out(1), "To BLN2     :bulletin 2{2");
}

TEST(OutgoingLines, MeteorScatterKeepsTheNewestLineOnly) {
    MessageFixture f;
    f.settings.meteor_scatter = station::On;
    f.Enter("N0BBB", "old line");
    f.Enter("N0CCC", "new line");
    EXPECT_EQ(f.messages.OutgoingCount(), 1);
    // The old line is dropped although it was not acknowledged, but the numbering goes on, so the
    // survivor carries 2.
    EXPECT_EQ(f.Out(1), "To N0CCC    :new line{2");
    EXPECT_EQ(f.tnc_inits, 1);
}

TEST(OutgoingLines, ManualSendKeepsTheIntervalsAndMidnightRepairs) {
    MessageFixture f;
    f.Enter("N0BBB", "hello bob");
    float const interval = f.messages.Outgoing(1).retry_interval_s;
    // With X held, the pass sends at once although the clock has not moved, and leaves the retry
    // interval as it was.
    f.key = "X";
    f.messages.SendStep(Selector::All);
    EXPECT_EQ(f.sent.size(), 2u);
    EXPECT_FLOAT_EQ(f.messages.Outgoing(1).retry_interval_s, interval);
    f.key.clear();
    f.messages.SendStep(Selector::Bulletins);   // not a bulletin
    f.settings.transmitting = station::Off;
    f.clock.Advance(100);
    f.messages.SendStep(Selector::All);         // transmitting off
    EXPECT_EQ(f.sent.size(), 2u);
    f.messages.AfterMidnight();
    // Send times are seconds of the day, so one set before midnight could lie far ahead of the
    // restarted clock. The repair puts the next send one interval after zero.
    EXPECT_FLOAT_EQ(f.messages.Outgoing(1).next_send_s, interval);
}

TEST(OutgoingLines, KillAndErase) {
    MessageFixture f;
    f.Decode("N0AAA>VORN:N0VORN   :one");
    f.Decode("N0AAA>VORN:N0VORN   :two");
    f.messages.KillOldestIncoming();
    EXPECT_EQ(f.messages.IncomingCount(), 1);
    EXPECT_EQ(f.In(1), "N0AAA    :two");
    f.Enter("N0BBB", "gone soon");
    f.messages.EraseOutgoing();
    EXPECT_EQ(f.messages.OutgoingCount(), 0);
    f.Decode("N0AAA>VORN:BLN1     :bulletin");
    f.messages.EraseBulletins();
    EXPECT_EQ(f.messages.BulletinCount(), 0);
}

// ---------------------------------------------------------------- bad input

TEST(MessageBadInput, LongTextsOddNumbersAndControlCharacters) {
    MessageFixture f;
    std::string const long_text(100, 'x');   // the longest that a monitor line still carries
    f.Decode("N0AAA>VORN:N0VORN   :" + long_text + "{5");
    // The stored line is cut to 76 characters, yet the ack below still carries 5, so the line
    // number survives the cut.
    EXPECT_EQ(f.messages.Incoming(1).line.Length(), 76);
    EXPECT_EQ(f.sent.back(), "3 N0AAA    :ack5");
    f.Decode("N0AAA>VORN:N0VORN   :odd number{\x01");
    EXPECT_EQ(f.sent.back(), "3 N0AAA    :ack\x01");
    f.Decode("N0AAA>VORN:N0VORN   :brace at the end{");
    EXPECT_EQ(f.sent.back(), "3 N0AAA    :ack");
    // The literal is split after \x1b because B is a hex digit and would otherwise be read as part
    // of the escape.
    f.Decode("N0AAA>VORN:N0\x02\x1b""B    :control addressee");
    EXPECT_EQ(f.messages.TrafficIndex(), 1);
    f.Decode("N0AAA>VORN:BLN\x07     :" + long_text);
    EXPECT_EQ(f.messages.Bulletin(1).Text().size(), 80u);
    // Typed at the prompt, only printable characters reach the addressee.
    f.Enter("N0\x01""BBB", "hi there");
    EXPECT_EQ(f.Out(1), "To N0BBB    :hi there{1");
    f.Enter("N0CCC", long_text);
    // The path selector takes 3 characters, the addressee 9, the colon 1 and the line number with
    // its brace 2. That leaves 67 of the 100 typed characters and 82 in all.
    EXPECT_EQ(f.Out(2).size(), 3u + 9 + 1 + 67 + 2);
}

TEST(MessageBadInput, ThousandMessagesInAMinute) {
    MessageFixture f;
    for (int i = 0; i < 1000; ++i) {
        // A thousand steps of 0.06 seconds make up the minute.
        f.clock.Advance(0.06);
        std::string const n = std::to_string(i);
        std::string const from = "N" + std::to_string(i % 37) + "AB";
        f.Decode(from + ">VORN:N0VORN   :message " + n + "{" + std::to_string(i % 10));
        f.Decode(from + ">VORN:N0BBB    :traffic " + n);
        f.Decode(from + ">VORN:BLN" + std::to_string(i % 10) + "     :bulletin " + n);
    }
    // With no outgoing lines, received messages may use all 22 lines of the shared limit. Later
    // ones are rejected and not logged, which is why the beacon count below is also 22.
    EXPECT_EQ(f.messages.IncomingCount(), 22);
    // Two characters of kind and blank plus the nine of the addressee put the colon at offset 11.
    EXPECT_EQ(f.sent.back().substr(11, 4), ":rej");
    EXPECT_GE(f.messages.TrafficIndex(), 1);
    EXPECT_LE(f.messages.TrafficIndex(), 23);
    EXPECT_NE(f.messages.Traffic(f.messages.TrafficIndex()).Text().find("traffic 999"), std::string::npos);
    EXPECT_EQ(f.messages.BulletinCount(), 23);
    EXPECT_EQ(f.tables.beacon_count, 22);   // each stored line once
}

// ---------------------------------------------------------------- through a TNC

// The retry schedule as the replay TNC's transcript shows it: the station writes each
// line to the TNC, and the transcript keeps the time of every write.
TEST(MessagesOnTheTnc, TranscriptShowsTheRetriesAndNothingAfterTheAck) {
    MessageFixture f;
    namespace fs = std::filesystem;
    // The process number keeps the directories of test runs going on at the same time apart.
    fs::path const dir = fs::temp_directory_path() / ("vorn_messages_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "quiet.cap") << "# nothing heard\n";
    platform::PortMap map;
    map.Add("COM1=replay:" + (dir / "quiet.cap").string());
    std::string const transcript_path = (dir / "transcript.txt").string();
    {
        // Declared before the port that writes into it, so it is destroyed after it. The block
        // ends before the transcript is read back, when both are gone.
        platform::Transcript transcript(transcript_path, f.clock);
        auto tnc = platform::WithTranscript(platform::OpenPort(map, "COM1:4800,N,8,1,CS0,DS0,CD0", f.clock),
                                            transcript);
        // Replaces the recording hook, so f.sent stays empty here. The lambda refers to tnc, which
        // dies with the block, so nothing may be sent after it.
        f.messages.hooks.send = [&](int, std::string_view text) { tnc->Write(std::string(text) + "\r"); };
        f.Enter("N0BBB", "net check");
        for (int i = 0; i < 16; ++i) {   // housekeeping passes every five seconds
            f.clock.Advance(5);
            f.messages.SendStep(Selector::All);
        }
        f.Decode("N0BBB>VORN:N0VORN   :ack1");
        // The next retry would have been due 56.75 seconds after 12:01:20. Another 2000 seconds of
        // passes would show it if the ack had not stopped the schedule.
        for (int i = 0; i < 400; ++i) {
            f.clock.Advance(5);
            f.messages.SendStep(Selector::All);
        }
    }
    std::ifstream in(transcript_path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Entered at 12:00:00; then due after 14, 23 and 36.5 seconds, each sent by the first
    // pass after its time: 12:00:15, 12:00:40, 12:01:20. The ack came at 12:01:20.
    ASSERT_EQ(lines.size(), 4u);
    std::vector<std::string> const times{"43200", "43215", "43240", "43280"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with(times[i])) << lines[i];
        // The carriage return that ends each write shows up as ^M in the transcript.
        EXPECT_NE(lines[i].find("COM1:\tN0BBB    :net check{1^M"), std::string::npos) << lines[i];
    }
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- the addressee

struct AddresseeCase {
    std::string_view text;
    bool valid;
};
// Trailing blanks are allowed because the field is padded. "GOT IT, T" is what a typed sentence
// leaves when cut to nine characters. "N0CALL/9" fails because a path suffix such as "/ne" has to
// be split off before this check.
constexpr AddresseeCase AddresseeCases[] = {
    {"N0CALL", true},   {"N0CALL-9", true},  {"KG7JPR-15", true}, {"BLN1", true},      {"BLNA     ", true},
    {"QST", true},      {"LOG      ", true}, {"GOT IT, T", false}, {"T", false},        {"AB", false},
    {"N0CALL-", false}, {"-N0CALL", false},  {"A-B-C", false},     {"N0CALL-123", false}, {"", false},
    {"N0 CALL", false}, {"N0CALL/9", false},
};

TEST(Addressee, CallsBulletinsAndGroupNamesOnly) {
    for (AddresseeCase const& c : AddresseeCases)
        EXPECT_EQ(station::decode::IsAddressee(c.text), c.valid) << "\"" << c.text << "\"";
}

// A sentence typed at "To:" (the reply meant for the text prompt) is said and asked
// again; the call typed next gets the message.
TEST(OutgoingLines, AnAddresseeThatIsNoCallIsAskedAgain) {
    MessageFixture f;
    f.answers = {"GOT IT, THANKS", "KG7JPR-9", "see you there"};
    f.key = "S";
    f.messages.Enter(EntryKey::Send);
    ASSERT_EQ(f.messages.OutgoingCount(), 1);
    EXPECT_EQ(f.Out(1).substr(0, 13), "To KG7JPR-9 :");
    // Two "To:" prompts and one for the text: the refused answer costs one extra question, and the
    // sentence is not taken as the message.
    ASSERT_EQ(f.questions.size(), 3u);
    EXPECT_EQ(f.questions[1], f.questions[0]);   // the same To: prompt again
    ASSERT_FALSE(f.notes.empty());
    EXPECT_EQ(f.notes.back(), "12" + std::string(station::decode::NotAnAddressee) + "GOT IT, THANKS");
}

// With no default and nothing usable typed, the entry ends instead of asking forever.
TEST(OutgoingLines, NoAddresseeAtAllEndsTheEntry) {
    MessageFixture f;
    // The first answer is refused as an addressee and the second is empty. A new fixture has no
    // earlier addressee to fall back on.
    f.answers = {"!!", ""};
    f.messages.Enter(EntryKey::Send);
    EXPECT_EQ(f.messages.OutgoingCount(), 0);
    EXPECT_TRUE(f.sent.empty());
}

}  // namespace

