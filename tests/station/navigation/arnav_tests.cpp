/*
 * Runs ArnavParse on the first line of a navigation unit's block, with a simulated channel handing
 * out the records that follow. The parser pulls these until the block ends, rewrites the line in
 * place as a position report and may fill a separate waypoint line. Tests check both texts and
 * that the channel has been emptied.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "station/navigation/arnav.h"

namespace station::navigation {
namespace {

// The TNC channel with the unit's further records waiting on it.
struct Unit {
    explicit Unit(std::vector<std::string> records) : lines(records.begin(), records.end()) {
        // Counts characters still to come; each queued line adds 2 for the line end its string
        // leaves out.
        channel.waiting = [this] {
            int n = 0;
            for (auto const& l : lines) n += static_cast<int>(l.size()) + 2;
            return n + static_cast<int>(rest.size());
        };
        channel.line = [this] {
            // When the queued lines are used up, a line read takes the leftover characters and
            // empties them, so waiting falls to 0.
            if (lines.empty()) return std::exchange(rest, std::string());
            std::string l = lines.front();
            lines.pop_front();
            return l;
        };
        channel.read = [this](int count) {
            std::string taken = rest.substr(0, static_cast<size_t>(count));
            rest.erase(0, static_cast<size_t>(count));
            return taken;
        };
        // Adds up the pauses instead of sleeping, so the total can be checked.
        channel.pause = [this](double seconds) { paused += seconds; };
        channel.corner_note = [this](std::string_view text, uint8_t) { notes.emplace_back(text); };
    }
    std::deque<std::string> lines;
    std::string rest;
    double paused = 0;
    std::vector<std::string> notes;
    ArnavChannel channel;
};

std::string const Head = "N0CALL   >VORN:";

TEST(Arnav, BlockBecomesTheOwnReport) {
    struct Case {
        char const* name;
        std::string first;
        std::vector<std::string> more;
        char symbol;
        std::string report;     // the line from column 16 on
        std::string waypoint;
    };
    // Degrees and minutes are joined: "49 0350" becomes 4903.50 and "072 0175" becomes 07201.75.
    // Absent or dashed course and speed become 000, an absent latitude or longitude becomes zeros,
    // and without an altitude ARNAV fills its place.
    Case const cases[] = {
        {"Whole", "\x02" "AN 49 0350", {"BW 072 0175", "C090", "D120", "Ab 01234"}, '>',
         "@141200/4903.50N/07201.75W>090/120/A=001234/ARNAV data", ""},
        {"DashesAndAircraft", "\x02" "AS 33 5212", {"\nBE 151 1254", "C---", "D-5-"}, '/',
         "@141200/3352.12S/15112.54E'000/000/ARNAV/ARNAV data", ""},
        {"NoLatitude", "\x02" "@ header", {"BW 072 0175"}, '>',
         "@141200/0000.00N/07201.75W>000/000/ARNAV/ARNAV data", ""},
        {"Waypoint", "\x02" "AN 49 0350", {"WHOME  N 49 0350 W 072 0175"}, '>',
         "@141200/4903.50N/00000.00W>000/000/ARNAV/ARNAV data", "HOME>VORN:!4903.50N/07201.75WoWayPoint"},
        {"ShortWaypointIgnored", "\x02" "AN 49 0350", {"WHOME N 49"}, '>',
         "@141200/4903.50N/00000.00W>000/000/ARNAV/ARNAV data", ""},
        {"CutShort", "\x02" "AN 4", {"BX 072 0175"}, '>', "@141200/0000.00N/00000.00W>000/000/ARNAV/ARNAV data", ""},
    };
    for (Case const& c : cases) {
        Unit unit(c.more);
        unit.rest = "\x03\r";   // the end of the block, fewer than four characters
        std::string line = Head + c.first;
        std::string waypoint;
        ArnavParse(line, ArnavStart, waypoint, "@141200/", c.symbol, unit.channel);
        // The header in front of the block has to survive the rewriting.
        EXPECT_EQ(line.substr(0, 15), Head) << c.name;
        EXPECT_EQ(line.substr(15), c.report) << c.name;
        EXPECT_EQ(waypoint, c.waypoint) << c.name;
        EXPECT_TRUE(unit.lines.empty()) << c.name;
        EXPECT_TRUE(unit.rest.empty()) << c.name;
        EXPECT_EQ(unit.notes, (std::vector<std::string>{" PARSING ARNAV DATA"})) << c.name;
        EXPECT_DOUBLE_EQ(unit.paused, 0.5) << c.name;
    }
}

TEST(Arnav, AUnitThatNeverStopsStillEnds) {
    Unit unit({});
    // The count never falls and every read delivers more, so the parser needs a limit of its own
    // to return.
    unit.channel.waiting = [] { return 1000; };
    unit.channel.line = [] { return std::string("C090"); };
    unit.channel.read = [](int) { return std::string(200, 'x'); };
    std::string line = Head + "\x02" + "AN 49 0350";
    std::string waypoint;
    ArnavParse(line, ArnavStart, waypoint, "@141200/", '>', unit.channel);
    // Checks just stamp and latitude, which come from the first line whatever the endless records
    // add.
    EXPECT_EQ(line.substr(15, 16), "@141200/4903.50N");
}

}  // namespace
}  // namespace station::navigation
