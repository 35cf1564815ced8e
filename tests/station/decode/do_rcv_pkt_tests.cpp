/*
 * Feeds monitor lines to the receive decoder and checks the tag, the table records and the hook
 * calls that result. Most tests build a fresh DecodeFixture, adjust settings or hooks, call
 * Decode() and read the tables, while the header tests call MyCall directly. Three tables drive
 * parameterised suites: lines to records, headers to acceptance, and lines to the decoder hook
 * they should reach. Stamps, counts and logs build up within one fixture, so where a test decodes
 * several lines their order matters.
 */
#include "station/decode/decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode_fixture.h"

namespace {

using namespace station;
using namespace station::decode;
using decode_test::DecodeFixture;

// n must not be negative, since the cast would turn it into a huge length.
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// ---------------------------------------------------------------- one table of lines

using Setup = void (*)(DecodeFixture&);

// One row of the table below: setup prepares the fixture, line is decoded once, and then the tag
// and both records of call are compared. An empty record text also stands for a call that was not
// found.
struct Case {
    std::string_view name;
    std::string line;
    std::string tag;
    std::string call;        // whose records are checked
    std::string station;     // trimmed station record, empty: not in the table
    std::string latest;      // trimmed latest record, empty: not in the list
    Setup setup = nullptr;
};

void filter_off(DecodeFixture& f) { f.settings.other_packets_filter = Off; }
void direct_only(DecodeFixture& f) { f.settings.direct_only_filter = On; }
void hf_gate(DecodeFixture& f) { f.settings.hf_gate = On; }
// Decodes an earlier line so that W1AW is already listed. The clock does not move in between, so
// both lines carry the stamp 091200.
void known_w1aw(DecodeFixture& f) { f.Decode("W1AW>VORN:status"); }
// Puts the object into the station table as live, marked by the star, so that the tested line has
// something to kill.
void live_object(DecodeFixture& f) { f.Decode("W1AW>VORN:OBJ      *091155z4903.50N/07201.75W>comment"); }

// A record starts with the call padded to ten characters, the day, hour and minute of reception,
// and a blank: 17 characters in all. A position sent without a time gets six stars where the time
// would stand.
std::string const Bang = "W1AW      091200 !******/4903.50N/07201.75W-Test";
std::string const Compressed =
    "W1AW      091200 @091200/4903.50N/07201.75W.088/120/VORNc" + blanks(12) + "(old fix)";

// Neighbouring rows often mark the two sides of a rule: sources of two and ten characters are
// refused while nine pass, and a destination outside the net is dropped until the filter is off.
// Object records end in a tail with part of the sender's call at character 76, which is why 24
// blanks follow "comment" and 27 follow "gone". A killed object stays in the table with a minus in
// place of its star. The compressed strings are split after \x1c because a following A would be
// read as another hex digit.
std::vector<Case> const Cases = {
    {"PortPrefix", "p1 W1AW>VORN:!4903.50N/07201.75W-Test", "New:", "W1AW", Bang, "W1AW      091200 Test"},
    {"PmsPrefix", "pms:W1AW>VORN:>status", "New:", "W1AW", "", "W1AW      091200 >status"},
    {"TwoCmdPrompts", "cmd:cmd:W1AW>VORN:!4903.50N/07201.75W-Test", "New:", "W1AW", Bang, "W1AW      091200 Test"},
    {"LateCmdStays", "W1AW>VORN:cmd:hello", "New:", "W1AW", "", "W1AW      091200 cmd:hello"},
    {"TwoCharSource", "AB>VORN:!4903.50N/07201.75W-Test", "No>:", "AB", "", ""},
    {"TenCharSource", "ABCDEFGHIJ>VORN:!4903.50N/07201.75W-Test", "No>:", "ABCDEFGHIJ", "", ""},
    {"NineCharSource", "ABCDEFGHI>VORN:hello", "New:", "ABCDEFGHI", "", "ABCDEFGHI 091200 hello"},
    {"ShortInfo", "W1AW>VORN:ab", "Hdr?", "W1AW", "", ""},
    {"NoColon", "W1AW>VORN hello there", "Hdr?", "W1AW", "", ""},
    {"TooLong", "W1AW>VORN:" + std::string(200, 'x'), "Long", "W1AW", "", ""},
    {"OwnPacket", "N0VORN>VORN:!4903.60N/07201.75W-moved", "My:", "N0VORN",
     std::string(decode_test::OwnRecord), std::string(decode_test::OwnBeacon)},
    {"OtherDestinationDropped", "W1AW>XYZ:!4903.50N/07201.75W-Test", "To?", "W1AW", "", ""},
    // Without the filter nothing enters the beacon log, so the tag stays "BCN:".
    {"OtherDestinationFilterOff", "W1AW>XYZ:!4903.50N/07201.75W-Test", "BCN:", "W1AW", Bang,
     "W1AW      091200 Test", filter_off},
    {"Timestamped", "W1AW>VORN:@091155z4903.50N/07201.75W>comment", "New:", "W1AW",
     "W1AW      091200 @091155z4903.50N/07201.75W>comment", "W1AW      091200 @091155/comment"},
    {"CourseAndSpeed", "W1AW>VORN:/091155z4903.50N/07201.75W>088/036/moving", "New:", "W1AW",
     "W1AW      091200 /091155z4903.50N/07201.75W>088/036/moving", "W1AW      091200 /091155/moving"},
    {"NineCharAddressee", "W1AW>VORN:N0VORN   :hello{1", "Msg:", "W1AW", "", "W1AW      091200 NEW"},
    {"DashAddressee", "W1AW>VORN:WB4-1 x  :hi", "Msg:", "W1AW", "", "W1AW      091200 NEW"},
    {"TenLetters", "W1AW>VORN:ABCDEFGHIJ:hello", "New:", "W1AW", "", "W1AW      091200 ABCDEFGHIJ:hello"},
    {"KilledUnknownObject", "W1AW>VORN:GONE     _091155z4903.50N/07201.75W>", "Kld:", "W1AW", "", ""},
    {"IdFromNewStation", "W1AW>ID:hello there", "New:", "W1AW", "", "W1AW      091200 hello there"},
    {"IdFromKnownStation", "W1AW>ID:hello there", "ID: ", "W1AW", "", "W1AW      091200 status", known_w1aw},
    {"FreeTextBeforeBang", "W1AW>VORN:Hello !4903.50N/07201.75W-home", "New:", "W1AW",
     "W1AW      091200 !******/4903.50N/07201.75W-home", "W1AW      091200 home"},
    {"BangWithoutComment", "W1AW>VORN:!4903.50N/07201.75W-", "BCN:", "W1AW",
     "W1AW      091200 !******/4903.50N/07201.75W-", "W1AW      091200"},
    {"UpperCaseZ", "W1AW>VORN:@091155Z4903.50N/07201.75W>", "New:", "W1AW", "",
     "W1AW      091200 @091155Z4903.50N/07201.75W>"},
    {"LowerCaseW", "W1AW>VORN:!4903.50N/07201.75w-x", "New:", "W1AW",
     "W1AW      091200 !******/4903.50N/07201.75w-x", "W1AW      091200 x"},
    {"BackslashObjectIsText", "W1AW>VORN:OBJECT   *091155z4903.50N\\07201.75W>", "New:", "W1AW", "",
     "W1AW      091200 OBJECT   *091155z4903.50N\\07201.75W>"},
    {"ShortObjectName", "W1AW>VORN:OBJ      *091155z4903.50N/07201.75W>comment", "Add:", "OBJ",
     "OBJ       091200 *091155z4903.50N/07201.75W>comment" + blanks(24) + "<1AW>", ""},
    {"KilledKnownObject", "W1AW>VORN:OBJ      _091155z4903.50N/07201.75W>gone", "Pos:", "OBJ",
     "OBJ       091200 -091155z4903.50N/07201.75W>gone" + blanks(27) + "<1AW>", "", live_object},
    {"CompressedOldFixTenfold", "W1AW>QGA321:\x1c" "ArKFXL", "New:", "W1AW", Compressed,
     "W1AW      091200 @091200/VORNc" + blanks(12) + "(old fix)"},
    {"CompressedWithComment", "W1AW>QGA321:\x1c" "arKDXL*hello", "New:", "W1AW",
     "W1AW      091200 @091200/4903.50N/07201.75W.088/012/VORNc *hello", "W1AW      091200 @091200/VORNc *hello"},
    {"VornDeWithMarkers", "VORN DE N0CALL9/092345/4903.50'07201.75(>with markers", "New:", "N0CALL-9",
     "N0CALL-9  091200 @092345z4903.50N/07201.75W>with markers", "N0CALL-9  091200 @092345/with markers"},
    {"VornDeFixed", "VORN DE N0CALL9!4903.50'07201.75(>fixed", "New:", "N0CALL-9",
     "N0CALL-9  091200 !******/4903.50N/07201.75W>fixed", "N0CALL-9  091200 fixed"},
    {"VornDeWithoutMarkers", "VORN DE N0CALL9/092345/4903.50N07201.75W>no markers", "New:", "N0CALL-9", "",
     "N0CALL-9  091200 @092345z4903.50N07201.75W>no markers"},
    {"LowerCaseQuery", "W1AW>VORN:?vorn?", "VRN", "W1AW", "", ""},
    {"BadSymbolTableReport", "W1AW>VORN:!VORN1<abc", "New:", "W1AW", "", "W1AW      091200 !VORN1<abc"},
    {"HfGate", "W1AW>VORN,IGATE*:hello", "GFL*", "W1AW", "", "", hf_gate},
    {"DirectOnlyDigipeated", "W1AW>VORN,RELAY*:hello", "Via?", "W1AW", "", "", direct_only},
    {"DirectOnlyStarInInfo", "W1AW>VORN:hello*there", "New:", "W1AW", "", "W1AW      091200 hello*there",
     direct_only},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// messages instead of its raw bytes.
void PrintTo(Case const& c, std::ostream* os) { *os << c.name; }

class MonitorLines : public testing::TestWithParam<Case> {};

// The fixture is new for each row, so rows cannot affect one another. The tag left by setup is
// overwritten by the tested Decode() call, whereas its table entries remain and are part of what
// is checked.
TEST_P(MonitorLines, TagStationAndLatestRecord) {
    Case const& c = GetParam();
    DecodeFixture f;
    if (c.setup) c.setup(f);
    f.Decode(c.line);
    EXPECT_EQ(f.tag, c.tag);
    EXPECT_EQ(f.StationText(c.call), c.station);
    EXPECT_EQ(f.LatestText(c.call), c.latest);
}

// Names must be unique and made of letters, digits or underscores, as GoogleTest builds the test
// names from them.
INSTANTIATE_TEST_SUITE_P(Decode, MonitorLines, testing::ValuesIn(Cases),
                         [](auto const& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- acceptance

struct Acceptance {
    std::string_view name;
    std::string_view line;
    // Null leaves the fixture's default settings in force.
    void (*setup)(DecodeFixture&);
    bool accepted;
};

void special(DecodeFixture& f) { f.settings.special_mode = On; }
void alternate(DecodeFixture& f) { f.settings.alternate_net = true; }
void game(DecodeFixture& f) { f.settings.game = true; }
// Both settings together show which one wins: with the filter off, even special mode takes the
// VORN line that it drops otherwise.
void special_filter_off(DecodeFixture& f) {
    f.settings.special_mode = On;
    f.settings.other_packets_filter = Off;
}
void grid_dest(DecodeFixture& f) { f.settings.special_accept = On; }

// Each row changes one thing where it can. The two DGPS rows both carry 20 characters of info and
// differ only in the final point, so the point decides. The two acknowledgement rows use the
// destination XY, which OtherPrefix shows to be refused by itself, so it is the ack text that gets
// them through, in either case of letters.
constexpr Acceptance Acceptances[] = {
    {"VornPrefix", "W1AW>VORN:hello", nullptr, true},
    {"VoPrefix", "W1AW>VOXX:hello", nullptr, true},
    {"BeaconPrefix", "W1AW>BEACON:hello", nullptr, true},
    {"QtPrefix", "W1AW>QTH:hello", nullptr, true},
    {"OtherPrefix", "W1AW>XY:hello", nullptr, false},
    {"GridInDestination", "W1AW>FN20:hello", grid_dest, true},
    {"SpecialDropsVorn", "W1AW>VORN:hello", special, false},
    {"SpecialTakesSpcl", "W1AW>SPCL:hello", special, true},
    {"SpecialTakesAck", "W1AW>XY:N0VORN   :ack3", special, true},
    {"SpecialAckAnyCase", "W1AW>XY:N0VORN   :AcK3", special, true},
    {"AlternateNet", "W1AW>ALNET:hello", alternate, true},
    {"AlternateNetDropsVorn", "W1AW>VORN:hello", alternate, false},
    {"GameMode", "W1AW>GAME:hello", game, true},
    {"FilterOffTakesAll", "W1AW>VORN:hello", special_filter_off, true},
    {"DgpsWithPoint", "W1AW>DGPS:1234567890123456789.", nullptr, true},
    {"DgpsWithoutPoint", "W1AW>DGPS:12345678901234567890", nullptr, false},
    {"CompressedAnyDestination", "W1AW>QGA321:\x1c" "ArKFXL", nullptr, true},
};

void PrintTo(Acceptance const& a, std::ostream* os) { *os << a.name; }

class AcceptanceRules : public testing::TestWithParam<Acceptance> {};

TEST_P(AcceptanceRules, DecideTheLine) {
    Acceptance const& a = GetParam();
    DecodeFixture f;
    if (a.setup) a.setup(f);
    // MyCall is called without the rest of the decoding, so the tag is read from the context,
    // where it leaves the verdict, and not from f.tag, which Decode() fills.
    Header const h = MyCall(f.ctx, a.line);
    EXPECT_EQ(h.accept != 0, a.accepted);
    EXPECT_EQ(f.ctx.trace_tag, a.accepted ? "VRN" : "To?");
}

INSTANTIATE_TEST_SUITE_P(Decode, AcceptanceRules, testing::ValuesIn(Acceptances),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(MyCallTest, SplitsTheHeader) {
    DecodeFixture f;
    Header const h = MyCall(f.ctx, "W1AW-9*>VORN,RELAY:hello");
    EXPECT_EQ(h.source.Text(), "W1AW-9    ");
    // The length counts the star after the call, 7 characters in W1AW-9*, while the source text
    // drops it and is padded to ten.
    EXPECT_EQ(h.source_length, 7);
    // The colon is counted from 1: it stands at index 18, so 19 is also the index of the first
    // info character.
    EXPECT_EQ(h.colon, 19);
    EXPECT_EQ(h.destination_prefix.Text(), "VO");
    // The star behind the source does not make a line digipeated; one behind an element of the
    // path does, as the next check shows.
    EXPECT_FALSE(h.digipeated);
    EXPECT_TRUE(MyCall(f.ctx, "W1AW>VORN,RELAY*:hello").digipeated);
}

TEST(MyCallTest, AeaFormTakesTheLastElementAsDestination) {
    DecodeFixture f;
    f.settings.tnc_type = -1;
    // With the filter off the line could be accepted whatever its destination. Keeping it on shows
    // that VORN, the last element, was found and matched.
    f.settings.other_packets_filter = On;
    Header const h = MyCall(f.ctx, "W1AW>RELAY*>WIDE>VORN:hello");
    EXPECT_EQ(h.source.Text(), "W1AW      ");
    // Here the length reaches up to the last >, path included: W1AW>RELAY*>WIDE is 16 characters.
    // The source itself still ends at the first >.
    EXPECT_EQ(h.source_length, 16);
    EXPECT_EQ(h.destination_prefix.Text(), "VO");
    EXPECT_TRUE(h.digipeated);
    EXPECT_NE(h.accept, 0);
}

TEST(MyCallTest, GameModeTakesTheOtherMove) {
    DecodeFixture f;
    f.settings.game = true;
    std::string shown;
    // The hook serves several places on the screen, so the text is kept only when it is meant for
    // the move.
    f.ctx.hooks.show = [&](Place place, std::string_view text, int) {
        if (place == Place::GameMove) shown = text;
    };
    // The move number follows 33 characters of other info and is padded with blanks on the left,
    // here to four characters.
    MyCall(f.ctx, "W1AW>GAME:" + std::string(33, '.') + "  17");
    EXPECT_EQ(f.ctx.other_move, 17);
    EXPECT_EQ(shown, "His # 17");
}

// ---------------------------------------------------------------- bookkeeping

TEST(PathBookkeeping, DigipeaterEntryAndDirectMark) {
    DecodeFixture f;
    f.Decode("W1AW>VORN,RELAY*,WIDE:hello");
    // The index stays good for the later lines, because a known station keeps its entry and only
    // the contents change.
    int const li = f.tables.FindLatest("W1AW");
    // The first character is the direct mark, a blank here and a star once the station was heard
    // without a digipeater. The path behind it is replaced by each new line.
    EXPECT_EQ(f.tables.Digipeater(li).Trimmed(), " W1AW>VORN,RELAY*,WIDE:");
    f.Decode("W1AW>VORN:hello");
    EXPECT_EQ(f.tables.Digipeater(li).Trimmed(), "*W1AW>VORN:");
    // Once heard direct, the mark stays.
    f.Decode("W1AW>VORN,RELAY*:hello");
    EXPECT_EQ(f.tables.Digipeater(li).Trimmed(), "*W1AW>VORN,RELAY*:");
    // Three lines arrived in the same hour, and digipeated ones count as well as direct ones.
    EXPECT_EQ(f.tables.Heard(li)[f.tables.hour_slot], 3);
}

TEST(PathBookkeeping, HeardCountStopsAt99) {
    DecodeFixture f;
    // 120 lines go well past the limit, so a count that wrapped or kept growing would show.
    for (int k = 0; k < 120; ++k) f.Decode("W1AW>VORN:hello");
    EXPECT_EQ(f.tables.Heard(f.tables.FindLatest("W1AW"))[f.tables.hour_slot], 99);
}

TEST(LatestText, ARepeatedBeaconIsLoggedOnce) {
    DecodeFixture f;
    f.Decode("W1AW>VORN:my beacon");
    EXPECT_EQ(f.tag, "New:");
    // The same text again is recognised and not logged, so the tag falls back from "New:" to
    // "BCN:". Only the first and third lines enter the log, which gives a count of 2, and entries
    // are numbered from 1.
    f.Decode("W1AW>VORN:my beacon");
    EXPECT_EQ(f.tag, "BCN:");
    f.Decode("W1AW>VORN:another beacon");
    EXPECT_EQ(f.tag, "New:");
    EXPECT_EQ(f.tables.beacon_count, 2);
    EXPECT_EQ(f.tables.BeaconLine(2).Trimmed(), "W1AW      091200 another beacon");
}

TEST(LatestText, AKnownStationsPositionKeepsItsText) {
    DecodeFixture f;
    f.Decode("W1AW>VORN:status text");
    // Two minutes pass and the tables are refreshed from the clock, so the records can be told
    // apart: the status keeps 091200 while the position gets 091202.
    f.clock.Advance(120);
    f.tables.RefreshClock(f.clock);
    f.Decode("W1AW>VORN:!4903.50N/07201.75W-on the road");
    EXPECT_EQ(f.tag, "Add:");
    EXPECT_EQ(f.LatestText("W1AW"), "W1AW      091200 status text");
    EXPECT_EQ(f.StationText("W1AW"), "W1AW      091202 !******/4903.50N/07201.75W-on the road");
}

TEST(LatestText, ARepeatedPositionRenewsOnlyTheStamp) {
    DecodeFixture f;
    f.Decode("W1AW>VORN:@091155z4903.50N/07201.75W>on the hill");
    f.clock.Advance(300);
    f.tables.RefreshClock(f.clock);
    // The sender's own time differs but the comment is the same, so this counts as a repeat. The
    // reception stamp moves from 091200 to 091205, the quoted @091155 of the first packet stays,
    // and the beacon log does not grow.
    f.Decode("W1AW>VORN:@091200z4903.50N/07201.75W>on the hill");
    EXPECT_EQ(f.tag, "Pos:");
    EXPECT_EQ(f.LatestText("W1AW"), "W1AW      091205 @091155/on the hill");
    EXPECT_EQ(f.tables.beacon_count, 1);
}

TEST(LatestText, ALongInfoIsCutToTheRecord) {
    DecodeFixture f;
    // A record holds 120 characters and 17 of them go to call and stamp, so 103 of these 110 fit.
    // The repeat must still be recognised, which means the comparison has to allow for the cut.
    std::string const info(110, 'y');
    f.Decode("W1AW>VORN:" + info);
    EXPECT_EQ(f.LatestText("W1AW"), "W1AW      091200 " + std::string(103, 'y'));
    f.Decode("W1AW>VORN:" + info);
    EXPECT_EQ(f.tag, "BCN:");
}

// ---------------------------------------------------------------- control reports

TEST(ControlReports, SymbolTableOnlyWithTheRightLength) {
    DecodeFixture f;
    // Seventeen characters, a to q, are accepted as the table. The next line has eighteen, so the
    // stored table stays and the line is kept as ordinary text.
    f.Decode("W1AW>VORN:!VORN1<abcdefghijklmnopq");
    EXPECT_EQ(f.ctx.ssid_symbols, "abcdefghijklmnopq");
    f.Decode("W1AW>VORN:!VORN1<ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(f.ctx.ssid_symbols, "abcdefghijklmnopq");
    EXPECT_EQ(f.LatestText("W1AW"), "W1AW      091200 !VORN1<ABCDEFGHIJKLMNOPQR");
}

// Info: "!VORNM>" 1-7, first number 12-14, hour 19-20, second number 25-27, day 32-33.
std::string net_order(std::string_view a, std::string_view hour, std::string_view b, std::string_view day) {
    // The fields are found by position, so the dots matter: 7 characters of keyword and 4 dots put
    // the first number at 12. Arguments of another width than three, two, three and two characters
    // would shift what follows.
    std::string info = "!VORNM>....";
    info += a;
    info += "....";
    info += hour;
    info += "....";
    info += b;
    info += "....";
    info += day;
    return "W1AW>VORN:" + info;
}

TEST(ControlReports, NetMinimizeNeedsHourDayAndCheckNumber) {
    DecodeFixture f;
    // The two numbers of an order must multiply to this constant: 53 times 67 is 3551, while 53
    // times 66 is 3498 and is refused.
    f.settings.net_check_constant = 53 * 67;
    std::vector<std::string> shown;
    f.ctx.hooks.show = [&](Place place, std::string_view text, int) {
        if (place == Place::NetNotice) shown.emplace_back(text);
    };
    // The orders share one fixture, so the flag must still be false after each refusal for the
    // last order to prove anything. Each refused order differs from the valid one in a single
    // field, and the fixture's clock stands at the 9th, 12:00.
    f.Decode(net_order("053", "13", "067", "09"));   // another hour: plain text
    EXPECT_TRUE(shown.empty());
    f.Decode(net_order("053", "12", "066", "09"));   // wrong product: shown only
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(f.tables.own_schedule.net_minimized);
    f.Decode(net_order("053", "12", "067", "08"));   // another day
    EXPECT_FALSE(f.tables.own_schedule.net_minimized);
    f.Decode(net_order("053", "12", "067", "09"));
    EXPECT_TRUE(f.tables.own_schedule.net_minimized);
    // Times of day are kept as seconds since midnight, here 43200.
    EXPECT_EQ(f.tables.own_schedule.net_minimized_s, 12 * 3600);
}

TEST(ControlReports, PingSoundsAtMostEveryTenSeconds) {
    DecodeFixture f;
    std::vector<int> beeps;
    f.ctx.hooks.beep = [&](int signal) { beeps.push_back(signal); };
    f.Decode("W1AW>VORN:Ping! ");
    f.clock.Advance(5);
    f.Decode("W1AW>VORN:Ping! ");
    f.clock.Advance(6);
    f.Decode("W1AW>VORN:Ping! ");
    // The pings come at 0, 5 and 11 seconds. The third sounds although it follows the second by
    // only 6 seconds, so the wait runs from the last ping that sounded and a silent one does not
    // restart it.
    EXPECT_EQ(beeps, (std::vector<int>{5, 5}));
    // A ping leaves no text behind, so the station does not show up in the latest list through it.
    EXPECT_EQ(f.LatestText("W1AW"), "");
}

TEST(ControlReports, WeatherQueryOnlyForAWeatherStation) {
    DecodeFixture f;
    // A fixed random number makes the delay of the reply predictable, 15 seconds after noon in the
    // check at the end.
    f.ctx.hooks.random = [] { return 0.5f; };
    f.Decode("W1AW>VORN:?WX?");
    // The own station is not a weather station yet, so nothing is scheduled and the query is kept
    // as plain text.
    EXPECT_EQ(f.tables.own_schedule.next_position_s, 0);
    EXPECT_EQ(f.LatestText("W1AW"), "W1AW      091200 ?WX?");
    // The underscore is the weather symbol; changing it in the own record is enough to make the
    // same query count.
    f.tables.Station(0).Put(station_field::SymbolCode, "_");
    f.Decode("W1AW>VORN:?WX?");
    EXPECT_EQ(f.tables.own_schedule.next_position_s, 12 * 3600 + 15);
}

TEST(OwnPacket, SpaceModeSuccess) {
    DecodeFixture f;
    f.settings.space_mode = On;
    f.settings.max_period_s = 600;
    std::vector<int> beeps;
    f.ctx.hooks.beep = [&](int signal) { beeps.push_back(signal); };
    // The star behind RS0ISS shows that the own packet came back through the digipeater, which is
    // what counts as success here.
    f.Decode("N0VORN>VORN,RS0ISS*:hello");
    auto const& own = f.tables.own_schedule;
    EXPECT_EQ(f.tag, "My:");
    EXPECT_TRUE(own.digipeat_seen);
    EXPECT_EQ(own.own_heard_s, 12 * 3600);
    // The next beacon moves a full maximum period of 600 seconds past noon, and the position
    // interval is stretched to the same value.
    EXPECT_EQ(own.next_beacon_s, 12 * 3600 + 600);
    EXPECT_EQ(own.position_interval_s, 600);
    EXPECT_EQ(beeps, std::vector<int>{10});
}

TEST(OwnPacket, SharedModesDecodeIt) {
    DecodeFixture f;
    // In the default mode the own packet leaves entry 0 untouched, as the OwnPacket row above
    // shows. In this mode it is decoded like one from another station, and the position moves from
    // 4903.50N to 4903.60N.
    f.settings.operating_mode = 1;
    f.Decode("N0VORN>VORN:!4903.60N/07201.75W-moved");
    EXPECT_EQ(f.tag, "Pos:");
    EXPECT_EQ(f.tables.Station(0).Get(station_field::Position), "4903.60N/07201.75W");
}

TEST(SpaceMode, TheDigipeaterOfThePathIsNoted) {
    DecodeFixture f;
    f.settings.space_mode = On;
    f.settings.unproto_path = " VIA RS0ISS";
    // The digipeater sends this line itself, so its call is found as the source and compared with
    // the one named after VIA in the own path.
    f.Decode("RS0ISS>VORN:hello");
    EXPECT_EQ(f.tables.own_schedule.digipeater_heard_s, 12 * 3600);
}

// ---------------------------------------------------------------- display

TEST(PacketRow, LineThenTag) {
    DecodeFixture f;
    std::vector<std::string> rows;
    // The column is kept with the text because it tells the two rows apart: the line goes out at
    // column 6 and its tag at column 2.
    f.ctx.hooks.packet_row = [&](int column, std::string_view text) {
        rows.push_back(std::to_string(column) + ":" + std::string(text));
    };
    f.Decode("W1AW>VORN:hello there");
    f.Decode("W1AW>VORN:a");   // 12 characters: not shown
    // The short second line leaves neither a line nor a tag, so the list ends after the first
    // packet.
    EXPECT_EQ(rows, (std::vector<std::string>{"6:W1AW>VORN:hello there", "2:New:"}));
}

TEST(PacketRow, JunkFilterHidesControlCharacters) {
    DecodeFixture f;
    f.settings.junk_filter = On;
    std::vector<std::string> rows;
    f.ctx.hooks.packet_row = [&](int, std::string_view text) { rows.emplace_back(text); };
    // The filter changes only what is displayed: the row is replaced by a notice, while the record
    // checked below keeps the control character.
    f.Decode("W1AW>VORN:hello\x07there");
    EXPECT_EQ(rows.front(), "Embedded Ctrl-Chars.  Packet not displayed");
    EXPECT_EQ(f.LatestText("W1AW"), "W1AW      091200 hello\x07there");
    // The row function by itself: text without control characters passes with the filter on, and
    // with the filter off even \x01 goes through unchanged.
    EXPECT_EQ(PacketRowText("plain", true), "plain");
    EXPECT_EQ(PacketRowText("a\x01", false), "a\x01");
}

TEST(PacketRow, NoDtrNoLine) {
    DecodeFixture f;
    int lines = 0;
    f.ctx.hooks.tnc_dtr = [] { return false; };
    // Only rows at column 6 are counted, so the test says nothing about whether a tag is still
    // shown.
    f.ctx.hooks.packet_row = [&](int column, std::string_view) { lines += column == 6; };
    f.Decode("W1AW>VORN:hello there");
    EXPECT_EQ(lines, 0);
}

TEST(Trace, OneLinePerDecodedLine) {
    std::string sink;
    AppendTrace(sink, "New:", "W1AW>VORN:hello");
    // The explicit length of 8 brings the zero byte into the string. Control characters in the
    // line become points, so the tab behind the tag stays the only one and each entry keeps to one
    // row.
    AppendTrace(sink, "Hdr?", std::string("W1AW>\tX\0", 8));
    EXPECT_EQ(sink, "New:\tW1AW>VORN:hello\nHdr?\tW1AW>.X.\n");
}

TEST(ConnectNotice, TerminalModeTakesTheLine) {
    DecodeFixture f;
    // Returning true claims the line, and it then ends with the tag "Hrd:".
    f.ctx.hooks.connected = [](std::string_view) { return true; };
    auto const out = f.Decode("*** CONNECTED to W1AW");
    EXPECT_EQ(out.trace_tag, "Hrd:");
}

}  // namespace

namespace {

// ---------------------------------------------------------------- dispatch to the later decoders

// Every decoder hook writes what it was given into calls.
struct Recorder : DecodeFixture {
    // The hooks capture this, so a Recorder must stay where it was built: in a copy they would
    // still write into the first object's list.
    Recorder() {
        Hooks& h = ctx.hooks;
        h.message = [this](std::string_view line, int colon, std::string_view call, std::string&) {
            calls.push_back("message " + std::string(call) + " " + std::to_string(colon) + " " +
                            std::string(line.substr(static_cast<size_t>(colon))));
        };
        h.incoming_line = [this](std::string_view, std::string_view text) { calls.push_back("incoming " + std::string(text)); };
        // The returned pair is a fixed position and a text whose first character, q, is the symbol
        // code; the station's comment starts after it.
        h.grid_square = [this](std::string_view, int start, std::string_view call) {
            calls.push_back("grid " + std::to_string(start) + " " + std::string(call));
            return GridPosition{"4010.00N/07422.50W", "qhello"};
        };
        // The answer begins with the underscore that becomes the station's symbol, followed by the
        // data. An empty answer means refusal, which one test below relies on.
        h.weather_data = [this](std::string_view data) {
            calls.push_back("weather data " + std::string(data));
            return std::string("_090/005g010t072");
        };
        // Reports an alarm whatever the record holds, so the alarm tests depend on this answer and
        // not on the wind or temperature in their lines.
        h.weather_report = [this](StationRecord const& record) {
            calls.push_back("weather report " + std::string(record.Get(station_field::Call)));
            return table::WeatherAlarm;
        };
        h.nmea = [this](std::string_view line, int start, std::string_view call, NmeaSource source, Received&) {
            // The names are indexed by the enum value, so they must stay in the order of
            // NmeaSource.
            static constexpr char const* Names[] = {"own", "pending", "relayed"};
            calls.push_back("nmea " + std::string(Names[static_cast<int>(source)]) + " " + std::to_string(start) + " " +
                            std::string(call) + " " + std::string(line.substr(0, 6)));
        };
        // Fifteen characters are just enough to show the header that was put in front of the raw
        // block.
        h.arnav = [this](std::string& line, int start, Received&) {
            calls.push_back("arnav " + std::to_string(start) + " " + line.substr(0, 15));
        };
        // True tells the decoder that the line was taken, so it goes no further.
        h.dx_mail = [this](std::string_view) {
            calls.push_back("dx mail");
            return true;
        };
        h.dx_packet = [this](std::string_view line, Received&) { calls.push_back("dx " + std::string(line)); };
        h.telemetry_refresh = [this] { calls.push_back("telemetry"); };
        h.dgps_relay = [this](std::string_view info) { calls.push_back("dgps " + std::string(info)); };
    }
    std::vector<std::string> calls;
};

struct Dispatch {
    std::string_view name;
    std::string line;
    // Takes a Recorder where the first table's Setup takes a plain fixture, so the two kinds of
    // setup function cannot be exchanged.
    void (*setup)(Recorder&);
    std::vector<std::string> calls;
    // Left empty where the tag is not compared.
    std::string tag;
};

void nmea_on_tnc(Recorder& r) { r.settings.nmea_on_tnc_port = On; }
// Adds a station and marks it as waiting for the rest of its fix, so that a course sentence
// without a header is credited to W1AW-9 and not to the own station.
void pending_fix(Recorder& r) { r.tables.pending_update_station = r.tables.AddStation("W1AW-9"); }
void arnav_on(Recorder& r) { r.settings.arnav = On; }
// The packets are addressed to ALL, so the filter is switched off as well to let them past the
// destination check.
void dx_on(Recorder& r) {
    r.settings.dx_cluster = On;
    r.settings.other_packets_filter = Off;
}
void dgps_on(Recorder& r) { r.settings.dgps = On; }

// The header takes 9 characters and the blanks 36, which puts the Z at character 46.
std::string const DxMailLine = "N0DX>ALL:" + std::string(36, ' ') + "Z mail list entry";

// The expected strings show what each hook receives. Start indexes count from 0, so 10 is the
// first character after "W1AW>VORN:". Raw weather is handed over with its colon, while the $ULT
// form loses its first two characters. Some rows carry the tag "To?" and yet expect a call:
// old-style messages and DGPS corrections reach their hook although the destination is refused.
// Rows with an empty list are near misses, such as a grid square without its closing bracket, and
// must reach no decoder at all.
std::vector<Dispatch> const Dispatches = {
    {"Message", "W1AW>VORN:N0VORN   :hello{1", nullptr, {"message W1AW       10 N0VORN   :hello{1"}, "Msg:"},
    {"OldStyleMessage", "W1AW>N0VORN:hello", nullptr, {"incoming W1AW     hello"}, "To?"},
    {"OldStyleMessageBehindPath", "W1AW>N0VORN,RELAY:hello", nullptr, {"incoming W1AW     hello"}, "To?"},
    {"GridSquare", "W1AW>VORN:[FN20]hello", nullptr, {"grid 10 W1AW      "}, "New:"},
    {"SixCharGrid", "W1AW>VORN:@FN20ab]x", nullptr, {"grid 10 W1AW      "}, "New:"},
    {"NoGridWithoutBracket", "W1AW>VORN:[FN20 hello", nullptr, {}, "New:"},
    {"RawWeather", "W1AW>VORN:*1234567890123", nullptr,
     {"weather data :*1234567890123", "weather report W1AW      "}, "WX:"},
    {"RawWeatherWrongLength", "W1AW>VORN:*12345678901", nullptr, {}, "New:"},
    {"UltimeterLogger", "W1AW>VORN:$ULT" + std::string(45, '0'), nullptr,
     {"weather data LT" + std::string(45, '0'), "weather report W1AW      "}, "WX:"},
    {"WeatherReport", "W1AW>VORN:@091155z4903.50N/07201.75W_090/005g010t099", nullptr,
     {"weather report W1AW      "}, "New:"},
    {"RelayedNmea", "W1AW>VORN:$GPRMC,120000,A", nullptr, {"nmea relayed 10 W1AW       W1AW>V"}, "Add:"},
    {"OwnReceiverOnTncPort", "$GPGGA,120000,4903.50,N", nmea_on_tnc, {"nmea own 0 N0VORN     $GPGGA"}, "Hrd:"},
    {"PendingCourse", "$GPVTG,088,T", pending_fix, {"nmea pending 0 W1AW-9     $GPVTG"}, "LN2:"},
    {"ArnavBlock", "\x02" "A N 49 03 50", arnav_on, {"arnav 15 N0VORN   >VORN:"}, ""},
    {"DxMailLine", DxMailLine, nullptr, {"dx mail"}, "Hrd:"},
    {"DxPacket", "N0DX>ALL:DX de W1AW:  14025.0  VK2X  cq", dx_on,
     {"dx N0DX>ALL:DX de W1AW:  14025.0  VK2X  cq"}, "BCN:"},
    {"Telemetry", "W1AW>VORN:T#005,111,222,333,444,555,10101010", nullptr, {"telemetry"}, "New:"},
    {"DgpsRelay", "W1AW>DGPS:corrections", dgps_on, {"dgps corrections"}, "To?"},
};

void PrintTo(Dispatch const& d, std::ostream* os) { *os << d.name; }

class Dispatching : public testing::TestWithParam<Dispatch> {};

TEST_P(Dispatching, TheRightDecoderIsCalled) {
    Dispatch const& d = GetParam();
    Recorder r;
    if (d.setup) d.setup(r);
    r.Decode(d.line);
    // The whole list is compared, so a second decoder called for the same line, or a change in the
    // order of calls, fails too.
    EXPECT_EQ(r.calls, d.calls);
    // The ARNAV row leaves its tag empty because the real one carries the complete record;
    // ArnavDataBecomesTheOwnRecord checks it.
    if (!d.tag.empty()) {
        EXPECT_EQ(r.tag, d.tag);
    }
}

INSTANTIATE_TEST_SUITE_P(Decode, Dispatching, testing::ValuesIn(Dispatches),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(DispatchResults, AGridSquareBecomesAStationRecord) {
    Recorder r;
    r.Decode("W1AW>VORN:[FN20]hello");
    // The first eight characters of the info, "[FN20]he", fill the place of a time field. The
    // position, the symbol q and the comment from the hook follow, and the latest record below
    // takes the comment without its symbol.
    EXPECT_EQ(r.StationText("W1AW"), "W1AW      091200 [FN20]he4010.00N/07422.50Wqhello");
    EXPECT_EQ(r.LatestText("W1AW"), "W1AW      091200 hello");
}

TEST(DispatchResults, RawWeatherKeepsThePositionAndSetsTheSymbol) {
    Recorder r;
    // Raw weather has no position of its own, so this line supplies the one that must survive. The
    // second line replaces the minus symbol by an underscore, the comment by weather data and the
    // starred time by the clock's.
    r.Decode("W1AW>VORN:!4903.50N/07201.75W-home");
    r.Decode("W1AW>VORN:*1234567890123");
    EXPECT_EQ(r.StationText("W1AW"), "W1AW      091200 @091200/4903.50N/07201.75W_090/005g010t072");
}

TEST(DispatchResults, RefusedRawWeatherLeavesTheStationAsItWas) {
    Recorder r;
    r.Decode("W1AW>VORN:!4903.50N/07201.75W-home");
    // Replaces the Recorder's hook after the position is stored, so only the weather line is
    // refused. The line still counts as weather and gets the tag "WX:", but the record keeps its
    // symbol and comment.
    r.ctx.hooks.weather_data = [](std::string_view) { return std::string(); };
    r.Decode("W1AW>VORN:*1234567890123");
    EXPECT_EQ(r.StationText("W1AW"), "W1AW      091200 !******/4903.50N/07201.75W-home");
    EXPECT_EQ(r.tag, "WX:");
}

TEST(DispatchResults, ARawWeatherAlarmMarksTheStation) {
    Recorder r;
    r.Decode("WX1>VORN:*1234567890123");
    // alarm_station holds an index into the station table, hence the lookup by call.
    EXPECT_EQ(r.tables.alarm_station, r.tables.FindStation("WX1"));
}

TEST(DispatchResults, AWeatherAlarmMarksTheStation) {
    Recorder r;
    // This report carries its own position and arrives already formatted, so it gets to
    // weather_report without passing through weather_data.
    r.Decode("WX1>VORN:@091155z4903.50N/07201.75W_090/005g010t099");
    EXPECT_EQ(r.tables.alarm_station, r.tables.FindStation("WX1"));
}

TEST(DispatchResults, ArnavDataBecomesTheOwnRecord) {
    Recorder r;
    r.settings.arnav = On;
    r.ctx.hooks.arnav = [](std::string& line, int start, Received& out) {
        // The hook rewrites the line in place: the header before start is kept and the info behind
        // it is replaced by a normal position report, which is then decoded like any other.
        line = line.substr(0, static_cast<size_t>(start)) + "@091200z4903.50N/07201.75W'088/120/ARNAV data";
        out.remainder = "WPT1>VORN:!4903.00N/07200.00WoWayPoint";
    };
    // The string is split after \x02 because the A would otherwise be read as part of the hex
    // number.
    auto const out = r.Decode("\x02" "A N 49 03 50");
    EXPECT_TRUE(out.position_updated);
    EXPECT_EQ(out.station_index, 0);
    // The second packet made from the block is handed back undecoded, for the caller to decode in
    // turn.
    EXPECT_EQ(out.remainder, "WPT1>VORN:!4903.00N/07200.00WoWayPoint");
    std::string const record = "N0VORN    091200 @091200z4903.50N/07201.75W'088/120/ARNAV data";
    // For this kind of line the tag holds the stored record behind "ARN:", not just a short code.
    EXPECT_EQ(r.tag, "ARN:" + record);
    EXPECT_EQ(r.tables.Station(0).Trimmed(), record);
}

}  // namespace

namespace {

TEST(MyCallBadInput, AMoveNumberWithAnExponentIsNoMove) {
    DecodeFixture f;
    f.settings.game = true;
    // The field fills its four characters, but read as a floating-point number it would be far
    // beyond the range of an int. The move must stay 0 instead.
    MyCall(f.ctx, "W1AW>GAME:" + std::string(33, '.') + "2e16");
    EXPECT_EQ(f.ctx.other_move, 0);
}

}  // namespace
