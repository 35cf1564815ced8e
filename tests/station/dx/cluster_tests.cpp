/*
 * Feeds packet lines of a DX cluster to the decoder and checks what becomes of them: spots, talk,
 * user locations and mail lists. A spot passes the duplicate check and the band filter, and may
 * then be shown, logged and given a position from a grid square in its comment or from the call's
 * prefix. The cluster keeps state between lines, namely what it has already taken and the call
 * waiting for a location, so each test starts with a new rig and the order of its lines matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "station/dx/dx.h"
#include "station/table/station_table.h"

namespace station::dx {
namespace {

// A spot as a cluster sends it: the frequency right-aligned to info column 24, the DX
// call from 27, the comment from 40.
std::string spot(std::string_view freq, std::string_view call, std::string_view comment) {
    // The heading is 12 characters, so 12 more of blanks and frequency end at column 24. The
    // frequency must have at most 12 characters and the call at most 13, or the unsigned
    // subtraction wraps and the append throws.
    std::string info = "DX de K1ABC:";
    info.append(12 - freq.size(), ' ').append(freq).append("  ");
    info.append(call).append(13 - call.size(), ' ').append(comment);
    return std::string("W1DX-1>N0CALL:").append(info);
}

// The prefix table of data/SYSTEM: #4 (35 N 84 W), *3 (44 N 79 W), F, G, GM, JA, VK and
// ZZ, which has no position. The random spread is held in the middle (0 degrees).
struct ClusterRig {
    // The hooks hold a pointer to this rig, so a copied rig would still write its spots and talk
    // into the first one. The clock is read into the tables here, which gives the stamp 141200 in
    // the expected records.
    ClusterRig() {
        settings.dx_cluster = On;
        tables.RefreshClock(clock);
        cluster.hooks.random = [] { return 0.5f; };
        cluster.hooks.show_spot = [this](std::string_view s) { shown.emplace_back(s); };
        cluster.hooks.talk = [this](std::string_view info, std::string_view sender, std::string_view to) {
            talk.push_back(std::string(info).append("|").append(sender).append("|").append(to));
        };
    }
    // An empty result means only that no position came out. A duplicate, a filtered spot and an
    // unknown prefix look the same here, so the tests also look at the log count or the shown
    // spots.
    std::string Take(std::string const& line) {
        decode::Received out;
        cluster.TakePacket(line, out);
        return out.position_updated ? std::string(out.record.Trimmed()) : std::string();
    }
    Settings settings;
    platform::VirtualClock clock{2024, 5, 14, 12, 0, 0};
    table::Tables tables{settings};
    platform::Home home{TEST_DATA_DIR};
    Cluster cluster{settings, tables, home};
    std::vector<std::string> shown, talk;
};

struct SpotCase {
    std::string_view name;
    std::string_view freq, call, comment;
    std::string_view record;   // empty: no position
};
// Symbol column 44 tells the kinds apart: c for a place by prefix, q for a grid square, i for a
// comment with an IOTA reference. The island spot still gets its position from the prefix G, the
// same 52 N 1 W as the England row.
constexpr SpotCase SpotCases[] = {
    {"Canada", "14025.0", "VE3XYZ", "cq dx", "VE3XYZ    141200 *ByCall/4400   N/07900   Wccq dx"},
    {"UnitedStates", "7025.5", "K4ABC", "599", "K4ABC     141200 *ByCall/3500   N/08400   Wc599"},
    {"England", "21025.0", "G3XYZ", "loud", "G3XYZ     141200 *ByCall/5200   N/00100   Wcloud"},
    {"Scotland", "3525.0", "GM3ABC", "", "GM3ABC    141200 *ByCall/5700   N/00400   Wc"},
    {"Japan", "28025.0", "JA1ABC", "", "JA1ABC    141200 *ByCall/3600   N/13900   Ec"},
    {"Australia", "14195.0", "VK2XX", "", "VK2XX     141200 *ByCall/3300   S/15100   Ec"},
    {"UnknownPrefix", "14025.0", "ZZ1ZZ", "cq", ""},
    // FN20 with W1AW's spread folded back into the square.
    {"GridSquare", "50125.0", "W1AW", "FN20 nice signal", "W1AW      141200 [FN20] /4016.  N/07543.  WqFN20 nice signal"},
    {"Island", "14260.0", "G3XYZ", "IOTA EU-005", "G3XYZ     141200 *ByCall/5200   N/00100   WiIOTA EU-005"},
};

class Spots : public testing::TestWithParam<SpotCase> {};

TEST_P(Spots, ArePlacedByTheirPrefixOrGridSquare) {
    ClusterRig rig;
    SpotCase const& c = GetParam();
    EXPECT_EQ(rig.Take(spot(c.freq, c.call, c.comment)), c.record);
    // Listed and logged whether or not it got a position.
    EXPECT_EQ(rig.shown.size(), 1u);
    ASSERT_EQ(rig.tables.beacon_count, 1);
    // The log line starts with the cluster that sent the packet, not with the station spotted.
    EXPECT_EQ(rig.tables.BeaconLine(1).Get({1, 17}), "W1DX-1    141200 ");
    EXPECT_GE(rig.tables.FindLatest("N0CALL    "), 1);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Dx, Spots, testing::ValuesIn(SpotCases),
                         [](auto const& info) { return std::string(info.param.name); });

// Unlike a filtered spot, a repeated one is not logged again either: the count stays at 1.
TEST(DxSpots, TheSameSpotTwiceIsTakenOnce) {
    ClusterRig rig;
    std::string const line = spot("14025.0", "VE3XYZ", "cq dx");
    EXPECT_FALSE(rig.Take(line).empty());
    EXPECT_TRUE(rig.Take(line).empty());
    EXPECT_EQ(rig.tables.beacon_count, 1);
}

TEST(DxSpots, TheHfFilterLogsASixMetreSpotWithoutShowingOrPlacingIt) {
    ClusterRig rig;
    // 1 is the HF setting, the value BandFilterOf gives for "H".
    rig.settings.dx_spot_filter = 1;
    EXPECT_TRUE(rig.Take(spot("50125.0", "VE3XYZ", "")).empty());
    EXPECT_TRUE(rig.shown.empty());
    EXPECT_EQ(rig.tables.beacon_count, 1);
    EXPECT_FALSE(rig.Take(spot("14025.0", "VE3XYZ", "")).empty());
}

TEST(DxSpots, MorseAnnouncesTheCallAndFrequency) {
    ClusterRig rig;
    rig.settings.morse_enabled = On;
    rig.settings.morse_frequency = On;
    std::vector<std::string> sent;
    rig.cluster.hooks.morse = [&sent](std::string_view text) { sent.emplace_back(text); };
    rig.Take(spot("14025.0", "VE3XYZ", ""));
    rig.Take(spot("7025.5", "K4ABC", ""));
    // Right-aligned to column 24, 144.200 has its point in column 21, while 14025.0 and 7025.5
    // have theirs in column 23. The shorter 7025 keeps a leading blank from its five-column field.
    rig.Take(spot("144.200", "K4XYZ", ""));
    // The kilohertz before the point; a point elsewhere than 20, 22 or 23 gives none.
    EXPECT_EQ(sent, (std::vector<std::string>{"VE3XYZ AT 14025", "K4ABC AT  7025", "K4XYZ AT"}));
}

TEST(DxTalk, GoesToTheTrafficRingWithoutItsBells) {
    ClusterRig rig;
    EXPECT_TRUE(rig.Take("W1DX-1>N0CALL:N0CALL de W1AW: hello there\x07\x07").empty());
    // The addressee is padded to nine columns before the colon and the sender to ten; the text
    // ends before the two bell characters.
    EXPECT_EQ(rig.talk, (std::vector<std::string>{"N0CALL   :hello there|W1AW      |N0CALL"}));
}

// The same location line is sent three times and is placed only the second time, while a call is
// pending. Taking the location clears that call, so a later location cannot be put down to the
// wrong user.
TEST(DxLocations, AUserLineNamesTheCallOfTheNextLocation) {
    ClusterRig rig;
    std::string const location = "W1DX-1>N0CALL:Location     : 42 22 N 071 03 W";
    EXPECT_TRUE(rig.Take(location).empty());
    rig.Take("W1DX-1>N0CALL:User         : W1AW Hiram");
    EXPECT_EQ(rig.cluster.PendingCall(), "W1AW");
    EXPECT_EQ(rig.Take(location), "W1AW      141200 *DXbase/4222.  N/07103.  W? From Cluster Database");
    EXPECT_EQ(rig.cluster.PendingCall(), NoPendingCall);
    EXPECT_TRUE(rig.Take(location).empty());
}

// A mail-list line: "Z " at 46-47, "-" at 37, blanks at 23-24.
std::string mail_line(std::string_view number, std::string_view subject) {
    std::string l(number);
    l.append("  2345 ALL");
    // Padding to 33 puts the date at column 34, hence its dash at 37 and the Z of the time at 46,
    // whatever the length of a short number.
    l.resize(33, ' ');
    l.append("May-12  1200Z ").append(subject);
    return l;
}

TEST(DxMail, ListLinesAreKeptOnceAndSorted) {
    ClusterRig rig;
    std::string const b = mail_line("1234", "Contest results");
    std::string const a = mail_line("1233", "Net tonight");
    ASSERT_EQ(b.substr(45, 2), "Z ");
    ASSERT_EQ(b[36], '-');
    EXPECT_TRUE(rig.cluster.TakeMailLine(b));
    EXPECT_TRUE(rig.cluster.TakeMailLine(a));
    // A repeated line is still accepted as a mail line, so the result is true although the count
    // stays at 2.
    EXPECT_TRUE(rig.cluster.TakeMailLine(b));
    EXPECT_FALSE(rig.cluster.TakeMailLine("W1AW>VORN:hello"));
    ASSERT_EQ(rig.cluster.MailCount(), 2);
    rig.cluster.SortMail();
    EXPECT_EQ(rig.cluster.MailLine(1).substr(0, 4), "1233");
    rig.settings.dx_cluster = Off;
    EXPECT_FALSE(rig.cluster.TakeMailLine(a));
}

// Canadian calls are reduced to * and their district digit, United States calls to # and theirs.
// KH6XX is returned whole, because #6 would place Hawaii with the mainland's sixth district.
TEST(DxPrefixes, KeysForCanadaAndTheUnitedStates) {
    EXPECT_EQ(PrefixKey("VE3XYZ"), "*3");
    EXPECT_EQ(PrefixKey("VA7AB"), "*7");
    EXPECT_EQ(PrefixKey("K4ABC"), "#4");
    EXPECT_EQ(PrefixKey("WA6XYZ"), "#6");
    EXPECT_EQ(PrefixKey("AA1A"), "#1");
    EXPECT_EQ(PrefixKey("KH6XX"), "KH6XX");
    EXPECT_EQ(BandFilterOf("H"), 1);
    EXPECT_EQ(BandFilterOf("VHF"), 2);
    EXPECT_EQ(BandFilterOf(""), 0);
}

}  // namespace
}  // namespace station::dx
