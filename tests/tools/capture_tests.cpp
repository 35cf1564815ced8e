// The demo capture: made the same way every time, in the form the replay TNC plays,
// and every line decoded by the station as the kind of report it was made to be.
#include "tools/capgen/capture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "station/decode/decode.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"

namespace {

struct Line {
    // Seconds from the start of the capture, not the gap since the line before.
    int t = 0;
    std::string text;   // the monitor line; empty for the closing pause
};

// Takes rows such as "[+12] CALL>DEST:info" apart, skipping blank rows and those starting with #.
// Failed expectations do not stop it, so a malformed row is reported against whichever test asked
// for the lines.
std::vector<Line> Lines(std::string const& capture) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < capture.size()) {
        size_t end = capture.find('\n', start);
        // A last row without a line feed still counts.
        if (end == std::string::npos) end = capture.size();
        std::string_view row(capture.data() + start, end - start);
        start = end + 1;
        if (row.empty() || row[0] == '#') continue;
        Line line;
        size_t const close = row.find(']');
        EXPECT_TRUE(row.starts_with("[+") && close != std::string_view::npos) << row;
        // EXPECT_TRUE only records the failure, and the code below needs a valid position for the
        // bracket.
        if (close == std::string_view::npos) continue;
        auto [ptr, ec] = std::from_chars(row.data() + 2, row.data() + close, line.t);
        // The number must reach right up to the bracket, so "[+12x]" fails although 12 was read.
        EXPECT_TRUE(ec == std::errc{} && ptr == row.data() + close) << row;
        if (close + 1 < row.size()) {
            EXPECT_EQ(row[close + 1], ' ') << row;
            line.text = row.substr(close + 2);
        }
        lines.push_back(line);
    }
    return lines;
}

// Cuts at the first colon, so later colons stay in the text. Without one, npos + 1 wraps to 0 and
// the whole line is returned.
std::string_view Info(std::string_view line) { return line.substr(line.find(':') + 1); }
std::string_view Source(std::string_view line) { return line.substr(0, line.find('>')); }
std::string_view Destination(std::string_view line) {
    size_t const gt = line.find('>');
    // The destination ends at the comma before the path or, without a path, at the colon.
    return line.substr(gt + 1, line.find_first_of(",:", gt) - gt - 1);
}

// The 18-character position of a report or object, empty for other lines.
std::string PositionText(std::string_view info) {
    // Raw weather data must be ruled out first, because it also starts with the mark of a plain
    // report.
    if (info.starts_with("!!")) return {};
    if (info.starts_with("!")) return std::string(info.substr(1, 18));
    // Skips the mark and a time of 7 characters.
    if (info.starts_with("@") || info.starts_with("/")) return std::string(info.substr(8, 18));
    // An object has a name of 9 characters, a mark and a time of 7, so its position starts at 17.
    if (info.size() > 17 && (info[9] == '*' || info[9] == '_') && info[10] != ':') return std::string(info.substr(17, 18));
    return {};
}

struct Fix {
    double lat, lon;   // degrees, west positive
};
// Turns "4456.40N/12301.80W" into 44 + 56.40/60 = 44.94 and 123 + 1.80/60 = 123.03. The letters
// are not read, so positions must be north and west, and an empty text makes stod throw.
Fix Degrees(std::string_view position) {
    auto number = [](std::string_view text) { return std::stod(std::string(text)); };
    return {number(position.substr(0, 2)) + number(position.substr(2, 5)) / 60,
            number(position.substr(9, 3)) + number(position.substr(12, 5)) / 60};
}
// Treats the ground as flat, which is enough for the short distances here. A degree of longitude
// shrinks with the cosine of the mean latitude: at 45 degrees it is about 48.8 miles instead of
// 69.05. Dividing by 57.29578 turns degrees into radians.
double Miles(Fix a, Fix b) {
    double const north = (a.lat - b.lat) * 69.05;
    double const east = (a.lon - b.lon) * 69.05 * std::cos((a.lat + b.lat) / 2 / 57.29578);
    return std::hypot(north, east);
}

// Made once on the first call and then shared, so tests must not depend on changing it.
std::vector<Line> const& Demo() {
    static std::vector<Line> const lines = Lines(capgen::MakeCapture());
    return lines;
}

TEST(Capture, SameSeedGivesTheSameBytes) {
    EXPECT_EQ(capgen::MakeCapture(), capgen::MakeCapture());
    // Without this check a generator that ignored its seed would pass.
    EXPECT_NE(capgen::MakeCapture(capgen::DemoSeed + 1), capgen::MakeCapture());
}

TEST(Capture, TheDemoFileIsTheGeneratorsOwn) {
    std::ifstream in(std::string(SOURCE_ROOT).append("/demo/CAPTURE/demo.cap"), std::ios::binary);
    // A file that cannot be opened gives an empty string and so fails the comparison below. Binary
    // mode keeps the line ends as they are on disk.
    std::string const committed{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(committed == capgen::MakeCapture()) << "demo/CAPTURE/demo.cap is stale: run scripts/make-demo.sh";
}

TEST(Capture, HoldsRunThroughTheHourAndEndOnAPause) {
    std::vector<Line> const& lines = Demo();
    // Has to stop the test on failure, because back() below needs at least one line.
    ASSERT_GT(lines.size(), 400u);
    int previous = 0;
    // Leaves out the last entry, the pause, which alone has no text and stands at exactly
    // CaptureSeconds.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GE(lines[i].t, previous) << lines[i].text;
        EXPECT_LT(lines[i].t, capgen::CaptureSeconds) << lines[i].text;
        EXPECT_FALSE(lines[i].text.empty());
        EXPECT_LE(lines[i].text.size(), static_cast<size_t>(station::decode::MaxLine)) << lines[i].text;
        previous = lines[i].t;
    }
    EXPECT_EQ(lines.back().t, capgen::CaptureSeconds);
    EXPECT_TRUE(lines.back().text.empty());
}

// Every line through the station's own decoding, stored the way the receive step
// stores it; the hooks note which decoders of other subsystems were handed a line.
struct Station {
    Station() : clock(2024, 5, 18, 16, 0, 0), tables(settings), ctx(settings, tables, clock) {
        tables.Station(0).Replace("N0CALL    181600 @181600/4456.57N/12302.11W-demo station");
        tables.Latest(0).Replace("N0CALL    181600 @181600/demo station");
        tables.RefreshClock(clock);
        // The hooks capture this, so a Station must stay where it was built and not be copied or
        // moved.
        ctx.hooks.weather_data = [this](std::string_view) {
            ++weather;
            // A fixed reply is enough: the test counts the calls and does not look at the weather.
            return std::string("_000/000/T050");
        };
        ctx.hooks.nmea = [this](std::string_view, int, std::string_view, station::decode::NmeaSource, auto&) { ++nmea; };
        ctx.hooks.message = [this](std::string_view, int, std::string_view, std::string&) { ++messages; };
    }
    station::decode::Received Decode(std::string line) {
        auto out = station::decode::DoRcvPkt(ctx, line);
        // Storing the record lets later lines meet the table as earlier ones left it. A negative
        // index has no entry to store into.
        if (out.position_updated && out.station_index >= 0) tables.StoreRecord(out.station_index, out.record);
        return out;
    }

    // Members are initialised in the order of declaration, so settings and clock must stand before
    // tables and ctx, which are built from them.
    station::Settings settings;
    platform::VirtualClock clock;
    station::table::Tables tables;
    station::decode::DecodeContext ctx;
    int weather = 0, nmea = 0, messages = 0;
};

TEST(Capture, EveryLineDecodesAsTheReportItWasMadeToBe) {
    // One station takes the whole capture, so its tables build up from line to line.
    Station station;
    for (Line const& line : Demo()) {
        if (line.text.empty()) continue;
        std::string_view const info = Info(line.text);
        // Taken before decoding, so that a branch below can demand exactly one more call of its
        // hook.
        int const weather = station.weather, nmea = station.nmea, messages = station.messages;
        auto const out = station.Decode(line.text);
        std::string const position = PositionText(info);
        SCOPED_TRACE(line.text);
        if (info.starts_with("!!") || info.starts_with("#")) {
            EXPECT_EQ(station.weather, weather + 1);
            EXPECT_TRUE(out.position_updated);
        } else if (info.starts_with("$")) {
            EXPECT_EQ(station.nmea, nmea + 1);
        } else if (info.size() > 9 && info[9] == ':') {
            // A message starts with the addressee padded to 9 characters and a colon, as in
            // "N0CALL   :".
            EXPECT_EQ(station.messages, messages + 1);
        } else if (Destination(line.text) == "ID") {
            EXPECT_EQ(out.trace_tag, "ID: ");
        } else if (!position.empty()) {
            ASSERT_TRUE(out.position_updated);
            // In the stored record the position follows 10 characters of call, 7 of first stamp
            // and 8 of second stamp, hence 25.
            EXPECT_EQ(out.record.Text().substr(25, 18), position);
            // Other reports cannot match: here a "!" report has the character between latitude and
            // longitude, and an "@" or "/" report the second digit of the latitude.
            if (info[9] == '_') {
                EXPECT_EQ(out.record.At(18), '-');   // a killed object
            }
        } else {
            EXPECT_FALSE(out.position_updated);
            // A line without a position must still be known by its call; the entry may come from
            // this line or an earlier one.
            EXPECT_GE(station.tables.FindLatest(Source(line.text)), 0);
        }
    }
}

TEST(Capture, HasTheMixOfABusyChannel) {
    std::set<std::string> calls, placed, mobiles, weather, digis, objects, killed, queries;
    int to_home = 0, bulletins = 0;
    for (Line const& line : Demo()) {
        if (line.text.empty()) continue;
        std::string const call(Source(line.text));
        std::string_view const info = Info(line.text);
        std::string const position = PositionText(info);
        calls.insert(call);
        if (info.starts_with("N0CALL   :")) ++to_home;
        if (info.starts_with("BLN")) ++bulletins;
        if (info.starts_with("?VORN?")) queries.insert(call);
        if (info.starts_with("!!") || info.starts_with("#")) weather.insert(call);
        // Counted before the check for a position, because PositionText returns nothing for these
        // lines and the loop would pass them by.
        if (info.starts_with("$GPRMC")) mobiles.insert(call), placed.insert(call);
        if (position.empty()) continue;
        bool const object = info[9] == '*' || info[9] == '_';
        (object ? objects : placed).insert(object ? std::string(info.substr(0, 9)) : call);
        if (info[9] == '_') killed.insert(std::string(info.substr(0, 9)));
        // Course and speed follow the position and one symbol character: 17 + 18 + 1 = 36 for an
        // object, 1 + 18 + 1 = 20 after "!", 8 + 18 + 1 = 27 after a time.
        size_t const cse = object ? 36 : info[0] == '!' ? 20 : 27;
        char const symbol = info[cse - 1];
        if (symbol == '#') digis.insert(call);
        // Looks for the form "270/010" with more text behind it. 000/000 is standing still, and
        // with the weather symbol the same form is wind, not movement.
        if (info.size() > cse + 7 && info[cse + 3] == '/' && info.substr(cse, 7) != "000/000" && symbol != '_')
            mobiles.insert(call);
    }
    EXPECT_GE(calls.size(), 35u);
    EXPECT_LE(calls.size(), 50u);
    EXPECT_GE(mobiles.size(), 10u);
    EXPECT_GE(digis.size(), 5u);
    EXPECT_GE(weather.size(), 4u);
    EXPECT_EQ(objects.size(), 2u);
    EXPECT_EQ(killed.size(), 1u);
    EXPECT_EQ(to_home, 2);
    EXPECT_GE(bulletins, 1);
    EXPECT_EQ(queries.size(), 1u);
    // Objects go into their own set under their names, so placed holds only calls that are also in
    // calls and the unsigned difference cannot wrap.
    EXPECT_GE(calls.size() - placed.size(), 3u);   // beacons without positions
}

// Mobiles report every one to three minutes, cover no more ground than their speed
// allows, and are back where they started when the pass ends.
TEST(Capture, MobilesMoveSteadilyAndComeBack) {
    struct Track {
        std::vector<std::pair<int, Fix>> fixes;
        // The highest speed reported, used as the limit for the whole track.
        int knots = 0;
    };
    std::map<std::string, Track> tracks;
    for (Line const& line : Demo()) {
        std::string_view const info = Info(line.text);
        // The test for an empty line comes first, because info[0] must not be read from an empty
        // view.
        if (line.text.empty() || info[0] == '$' || (info[0] != '!' && info[0] != '@' && info[0] != '/')) continue;
        size_t const cse = info[0] == '!' ? 20 : 27;
        // Also drops raw "!!" weather, whose hex digits have no slash there; PositionText gives
        // nothing for it, and Degrees would throw.
        if (info.size() < cse + 7 || info[cse + 3] != '/' || info[cse - 1] == '_' || info[cse - 1] == '#') continue;
        Track& track = tracks[std::string(Source(line.text))];
        track.fixes.push_back({line.t, Degrees(PositionText(info))});
        track.knots = std::max(track.knots, std::stoi(std::string(info.substr(cse + 4, 3))));
    }
    ASSERT_GE(tracks.size(), 10u);
    for (auto const& [call, track] : tracks) {
        SCOPED_TRACE(call);
        ASSERT_GE(track.fixes.size(), 15u);
        // Knots to miles per hour, with 3 mph to spare. At 30 knots this is about 37.5 mph, so in
        // 120 s a mobile may cover 1.25 miles plus the 0.1 allowed below.
        double const mph = track.knots / 0.868976 + 3;
        for (size_t i = 1; i < track.fixes.size(); ++i) {
            int const dt = track.fixes[i].first - track.fixes[i - 1].first;
            EXPECT_GE(dt, 60);
            EXPECT_LE(dt, 180);
            EXPECT_LE(Miles(track.fixes[i].second, track.fixes[i - 1].second), mph * dt / 3600 + 0.1);
        }
        EXPECT_LT(Miles(track.fixes.front().second, track.fixes.back().second), 1.0);
    }
}

}  // namespace
