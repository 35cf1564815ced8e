/*
 * Checks how the station's settings become the lines of a configuration file and come back from
 * them, and how the start switch and the clock texts are formed. Most tests start from the lines
 * of a filled or default Settings, damage or replace some of them by zero-based index, and pass
 * the text through ReadText, which feeds the reader one line at a time and returns what was stored
 * before the input ended. The format is positional, so many checks look at items after the damaged
 * one to prove that reading stayed in step. The final test compares the demo home's file byte for
 * byte with a new one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/errors.h"
#include "platform/files.h"
#include "rig.h"
#include "station/core/config_file.h"

namespace station::core {
namespace {

using test_support::TestDir;
using test_support::WriteFile;

// Every item away from its default, so that a dropped or swapped item shows.
Settings Sample() {
    Settings s;
    // The comma and the quotes are deliberate: this line must be read whole, since reading it as
    // separate items would split it at the comma.
    s.own_record.Replace("N0CALL    141200 @141200/4456.40N/12301.80W-Salem, OR \"test\"");
    s.beacon_record.Replace("N0CALL    141200 @141200/VORN 7.4e on line, here");
    s.map_list_name = "MAPLIST.EUR";
    s.tnc_port = "COM2:";
    s.tnc_device = "TNC";
    s.tnc_type = -1;
    s.dual_band = 2;
    s.tnc_port_on = On;
    s.tnc_rate = "9600";
    s.device_600_baud = On;
    s.map_lat_deg = 44.94f;
    s.map_lon_deg = 123.03f;
    s.map_range_miles = 128;
    s.max_period_s = 1800;
    s.unproto_path = " VIA WIDE2-2,RELAY";
    s.hf = On;
    s.gps = On;
    s.device_port = "COM4:";
    s.nmea_on_tnc_port = On;
    s.single_port_sharing = On;
    s.device_rate = "2400";
    s.weather_station = On;
    s.rain_units = 100;
    s.weather_flag = 0;
    s.df_unit = 99;
    s.df_signal = On;
    s.street_output = On;
    s.delorme_output = On;
    s.grid_square_mode = On;
    s.space_mode = On;
    s.device_poll_period_s = 15;
    s.device_transmit_period_s = 180;
    s.dgps = On;
    s.arnav = On;
    s.time_zone_h = -8;
    s.pc_clock_utc = On;
    s.other_packets_filter = Off;
    s.quiet_sounds = On;
    s.screen_saver = On;
    s.dx_cluster = On;
    s.morse_wpm = 22;
    s.log_on = Off;
    s.morse_frequency = On;
    s.dx_spot_filter = 2;
    s.amtor = On;
    s.magnetic_variation_deg = -17.5f;
    s.ground_level_ft = 154;
    s.alarm_high_temp = 100;
    s.alarm_low_temp = 10;
    s.alarm_rain_tenths = 20;
    s.alarm_wind = 45;
    s.alarms_armed = -1;
    s.alarm_range_miles = 50;
    s.relay_word = "WIDE";
    s.text_rows = 43;
    s.largest_text_rows = 43;
    s.operating_mode = 1;
    s.shared_save_period_s = 300;
    s.shared_dir = "F:\\SHARE\\";
    s.own_lat_deg = 44.9429f;
    s.own_lon_deg = 123.0351f;
    s.alternate_path_name = "W2";
    s.alternate_path_percent = 25;
    s.dead_reckoning = Off;
    s.junk_filter = On;
    s.dual_port = On;
    s.hf_gate = On;
    // Entries 0, 3, 6 and so on get a path of their own and the others a star, so a shift by one
    // line shows up in the comparison.
    for (size_t i = 0; i < s.saved_paths.size(); ++i) s.saved_paths[i] = i % 3 ? "*" : " VIA WIDE" + std::to_string(i);
    s.saved_views = {SavedView{45.5f, 122.6f, 32}, SavedView{44.94f, 123.03f, 8}, SavedView{0, 0, 0},
                     SavedView{-33.9f, -151.2f, 4096}};
    // Reading derives the input flags from the devices. The sample needs the same derivation, or
    // its lines would differ from those read back.
    ApplyInputRule(s);
    return s;
}

// Splits at each newline and drops it. An empty line in the middle is kept, a last piece without a
// newline still counts as a line, and a closing newline adds no empty one: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Lines(std::string const& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Reads text as if it were a file, on top of the settings in s. The reader fills s in place, so
// items stored before the input ran out survive the exception. The time 151617 ends up in columns
// 11 to 16 of the own record, where tests look for it.
Settings ReadText(std::string const& text, Settings s = {}, bool* ended_early = nullptr) {
    std::vector<std::string> lines = Lines(text);
    size_t next = 0;
    try {
        ReadConfigLines(
            [&](std::string& line) {
                if (next >= lines.size()) return false;
                line = lines[next++];
                return true;
            },
            s, "151617");
        if (ended_early) *ended_early = false;
    } catch (platform::RunError const& e) {
        // Running out of lines is the one error accepted here; another number fails the calling
        // test.
        EXPECT_EQ(e.Number(), platform::ErrorNumber::InputPastEnd);
        if (ended_early) *ended_early = true;
    }
    return s;
}

TEST(ConfigFile, WrittenAndReadBackGivesTheSameSettings) {
    Settings original = Sample();
    // Reading puts the given time into the own record, so the original must carry the same time
    // before the two records can be equal.
    original.own_record.Put({11, 6}, "151617");
    original.weather_flag = -1;   // written, not read back
    auto const dir = TestDir("roundtrip");
    WriteConfig(dir / "CFIG73c.VRN", original);

    Settings back;
    back.largest_text_rows = 43;
    ReadConfig(dir / "CFIG73c.VRN", back, "151617");
    // Comparing the written lines covers each item of the file in one check. The direct checks
    // below cover values as the program holds them, such as own_call, which the sample does not
    // set and reading takes from the own record.
    std::vector<std::string> want = ConfigLines(original);
    want[12] = "-1,100,0";        // line 13: the weather flag keeps its default
    EXPECT_EQ(ConfigLines(back), want);
    EXPECT_EQ(back.own_record, original.own_record);
    EXPECT_EQ(back.beacon_record, original.beacon_record);
    EXPECT_EQ(back.own_call, "N0CALL   ");
    EXPECT_EQ(back.saved_paths, original.saved_paths);
    EXPECT_FLOAT_EQ(back.saved_views[3].lon_deg, -151.2f);
    EXPECT_EQ(back.weather_flag, 0);
}

// Three forms occur. A text with a line to itself is written bare, lists put quotes around texts
// and commas between items, and a printed number has a blank on both sides, as in " 1800 ". Index
// n is line n + 1 of the file.
TEST(ConfigFile, WritesThePrintAndWriteForms) {
    std::vector<std::string> lines = ConfigLines(Sample());
    ASSERT_EQ(lines.size(), 46u);
    EXPECT_EQ(lines[2], "MAPLIST.EUR");
    EXPECT_EQ(lines[3], "\"COM2:\",\"TNC\"");
    EXPECT_EQ(lines[5], "-1,\"9600\",-1");
    EXPECT_EQ(lines[6], "44.94,123.03,128");
    EXPECT_EQ(lines[7], " 1800 , Maximum time period between packets");
    EXPECT_EQ(lines[8], " VIA WIDE2-2,RELAY");
    EXPECT_EQ(lines[23], "-1,-17.5,154");
    EXPECT_EQ(lines[26], " 0 ");
    EXPECT_EQ(lines[30], " VIA WIDE0");
    EXPECT_EQ(lines[31], "*");
    EXPECT_EQ(lines[45], "-33.9,-151.2,4096");
    Settings defaults;
    EXPECT_EQ(ConfigLines(defaults)[16], "30,540");
    EXPECT_EQ(ConfigLines(defaults)[24], "999,-99,99,99,0,1024");
}

TEST(ConfigFile, ShortFileKeepsTheRemainingDefaults) {
    std::vector<std::string> lines = ConfigLines(Sample());
    std::string text;
    for (int i = 0; i < 7; ++i) text += lines[i] + "\n";
    text += "1800";                    // line 8 without its note, then the end
    bool ended_early = false;
    Settings s = ReadText(text, {}, &ended_early);
    EXPECT_TRUE(ended_early);
    EXPECT_EQ(s.tnc_port, "COM2:");
    EXPECT_FLOAT_EQ(s.map_range_miles, 128);
    EXPECT_FLOAT_EQ(s.max_period_s, 1800);
    Settings defaults;
    EXPECT_EQ(s.unproto_path, defaults.unproto_path);
    EXPECT_EQ(s.morse_wpm, defaults.morse_wpm);
    EXPECT_EQ(s.saved_paths, defaults.saved_paths);
    EXPECT_EQ(s.own_record.Get({11, 6}), "151617");   // the rules after line 1 still ran
    EXPECT_EQ(s.own_call, "N0CALL   ");
}

TEST(ConfigFile, EmptyFileKeepsEveryDefault) {
    bool ended_early = false;
    Settings s = ReadText("", {}, &ended_early);
    EXPECT_TRUE(ended_early);
    EXPECT_EQ(ConfigLines(s), ConfigLines(Settings{}));
}

TEST(ConfigFile, MapListNotBeginningWithMaplistBecomesTheDefault) {
    struct Case { std::string_view line3, name; };
    constexpr Case Cases[] = {
        {"MYMAPS.LST", "MAPLIST.USA"}, {"MAPLIST.EUR", "MAPLIST.EUR"}, {"  MAPLIST.CAN  ", "MAPLIST.CAN"},
        {"", "MAPLIST.USA"},           {"maplist.usa", "MAPLIST.USA"},
    };
    for (Case c : Cases) {
        Settings s = ReadText("N0CALL\n\n" + std::string(c.line3) + "\n");
        EXPECT_EQ(s.map_list_name, c.name) << c.line3;
    }
}

TEST(ConfigFile, GarbageNumbersReadAsZeroAndTextsStayBounded) {
    // Starting from good lines and spoiling only some shows that a bad item uses up its own place
    // and no more.
    std::vector<std::string> lines = ConfigLines(Sample());
    lines[4] = "junk,#$%";                           // TNC type and dual band
    // A number is read up to the first character that does not fit, so 4x.5 gives 4. A doubled
    // sign has no digits to start from and gives 0, as does an exponent too large to hold.
    lines[6] = "4x.5,--3,1e999";                     // map centre and range
    // The quotes come off before the conversion, so "15" still counts as 15.
    lines[16] = "\"15\",abc";                        // poll period quoted, transmit period letters
    // 2147483648 is one more than the largest signed 32-bit value. Both oversized items become 0
    // instead of wrapping, and the -1 after them is still read.
    lines[21] = "99999999999999,2147483648,-1";      // beyond an integer
    lines[25] = "\"" + std::string(500, 'R') + "\",7";   // an endless relay word, 7 rows
    std::string text;
    for (auto const& l : lines) text += l + "\n";
    bool ended_early = true;
    Settings s = ReadText(text, {}, &ended_early);
    EXPECT_FALSE(ended_early);
    EXPECT_EQ(s.tnc_type, 0);
    EXPECT_EQ(s.dual_band, 0);
    EXPECT_FLOAT_EQ(s.map_lat_deg, 4);
    EXPECT_FLOAT_EQ(s.map_lon_deg, 0);
    EXPECT_FLOAT_EQ(s.map_range_miles, 0);
    EXPECT_FLOAT_EQ(s.device_poll_period_s, 15);
    EXPECT_FLOAT_EQ(s.device_transmit_period_s, 0);
    EXPECT_EQ(s.dx_cluster, 0);
    EXPECT_EQ(s.morse_wpm, 0);
    EXPECT_EQ(s.log_on, -1);
    EXPECT_LE(s.relay_word.size(), 64u);
    EXPECT_EQ(s.text_rows, 25);                       // no such display
    EXPECT_EQ(s.saved_paths, Sample().saved_paths);  // later lines still in step
}

TEST(ConfigFile, OverLongLinesAreCutToTheirRecords) {
    std::vector<std::string> lines = ConfigLines(Sample());
    // Each length is far beyond its field. The surplus must be dropped with its line; if it ran on
    // into the next item, saved_paths[1] would no longer be the star.
    lines[0] = std::string(5000, 'A');
    lines[1] = std::string(5000, 'B');
    lines[8] = " VIA " + std::string(5000, 'C');
    lines[30] = std::string(5000, 'D');
    std::string text;
    for (auto const& l : lines) text += l + "\n";
    Settings s = ReadText(text);
    EXPECT_EQ(s.own_record.Get({1, 10}), "AAAAAAAAAA");
    // The time is put in after the cut, so it replaces the letters in columns 11 to 16.
    EXPECT_EQ(s.own_record.Get({11, 6}), "151617");
    EXPECT_EQ(s.beacon_record.Text(), std::string(120, 'B'));
    EXPECT_LE(s.unproto_path.size(), 64u);
    EXPECT_EQ(s.saved_paths[0], std::string(64, 'D'));
    EXPECT_EQ(s.saved_paths[1], "*");
}

TEST(ConfigFile, MissingLinesShiftNothingPastTheEnd) {
    std::vector<std::string> lines = ConfigLines(Sample());
    lines.erase(lines.begin() + 10, lines.begin() + 20);
    std::string text;
    for (auto const& l : lines) text += l + "\n";
    bool ended_early = false;
    Settings s = ReadText(text, {}, &ended_early);
    EXPECT_TRUE(ended_early);
    EXPECT_EQ(s.tnc_rate, "9600");   // lines before the gap are whole
}

TEST(ConfigFile, InputFlagsFollowTheConfiguredDevices) {
    std::vector<std::string> lines = ConfigLines(Settings{});
    lines[10] = "-1,\"COM2:\"";      // a GPS receiver
    lines[18] = "0,-1,-1,-1,-1";     // the saved flags say otherwise
    std::string text;
    for (auto const& l : lines) text += l + "\n";
    Settings s = ReadText(text);
    EXPECT_EQ(s.navigation_input, On);
    EXPECT_EQ(s.df_input, Off);
    EXPECT_EQ(s.weather_input, Off);
    EXPECT_EQ(s.street_input, Off);
    EXPECT_EQ(s.arnav_input, Off);
}

TEST(ConfigFile, MissingFileIsFileNotFound) {
    auto const dir = TestDir("missing");
    Settings s;
    try {
        ReadConfig(dir / "CFIG73c.VRN", s, "000000");
        // Reached only when ReadConfig returns without throwing. The exception is caught by hand
        // because its number has to be checked, not just its type.
        FAIL();
    } catch (platform::RunError const& e) {
        EXPECT_EQ(e.Number(), platform::ErrorNumber::FileNotFound);
    }
}

// One input line and the items expected from it in order; name becomes part of the test's name.
struct ItemCase {
    std::string_view name;
    std::string_view line;
    std::vector<std::string> texts;
};
// GoogleTest finds this function by its argument's namespace and uses it to show a parameter, so a
// failure names the case instead of dumping its contents.
void PrintTo(ItemCase const& c, std::ostream* os) { *os << c.name; }
class ItemReading : public testing::TestWithParam<ItemCase> {};
TEST_P(ItemReading, SplitsAsTheClassicInput) {
    std::string const line(GetParam().line);
    bool given = false;
    // The source delivers its line once and then reports the end, so asking for more items than
    // the line holds throws instead of repeating the line.
    ItemReader in([&](std::string& out) {
        if (given) return false;
        out = line;
        given = true;
        return true;
    });
    for (std::string const& want : GetParam().texts) EXPECT_EQ(in.Text(), want);
}
// Some edge cases: two commas make three empty items, text between a closing quote and the next
// comma is dropped, and a quote left open runs to the end of the line.
const ItemCase ItemCases[] = {
    {"Plain", "a,b,c", {"a", "b", "c"}},
    {"Quoted", "\"COM1:\",\"TNC\"", {"COM1:", "TNC"}},
    {"QuotedComma", "\"x,y\",z", {"x,y", "z"}},
    {"LeadingBlanks", "   a,  b", {"a", "b"}},
    {"TrailingBlanks", "a   ,b  ", {"a", "b"}},
    {"Empty", ",,", {"", "", ""}},
    {"AfterQuote", "\"ab\"cd,e", {"ab", "e"}},
    {"OpenQuote", "\"abc", {"abc"}},
};
// GoogleTest allows only letters, digits and underscores in these names and needs them unique,
// which is why the cases have one-word names.
INSTANTIATE_TEST_SUITE_P(ItemReader, ItemReading, testing::ValuesIn(ItemCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(ItemReader, ItemsFlowIntoTheNextLineAndPastTheEndThrows) {
    std::vector<std::string> lines{" 1200 , Maximum", "tail", "5"};
    size_t next = 0;
    ItemReader in([&](std::string& out) {
        if (next >= lines.size()) return false;
        out = lines[next++];
        return true;
    });
    EXPECT_EQ(in.Number(), 1200);
    EXPECT_EQ(in.WholeLine(), " Maximum");
    EXPECT_EQ(in.WholeLine(), "tail");
    EXPECT_EQ(in.Integer(), 5);
    // The source has no line left, and a missing item is an error, not a zero.
    EXPECT_THROW(in.Number(), platform::RunError);
}

struct CommandCase {
    std::vector<std::string> args;
    std::string_view extension;
    bool backup;
};
TEST(CommandLine, TakesTheSwitchInUpperCase) {
    // The extension is the text after the slash in upper case, cut to three characters, so /MOBILE
    // gives MOB. B alone asks for the backup and leaves VRN in place, even with /GPS behind it,
    // while /BX is an ordinary extension. A bare slash counts as no switch.
    const CommandCase Cases[] = {
        {{}, "VRN", false},          {{"/GPS"}, "GPS", false},    {{"/gps"}, "GPS", false},
        {{"/B"}, "VRN", true},       {{"/b"}, "VRN", true},       {{"/MOBILE"}, "MOB", false},
        {{"/B", "/GPS"}, "VRN", true}, {{"x/HF"}, "HF", false},   {{"/"}, "VRN", false},
        {{"/BX"}, "BX", false},
    };
    for (CommandCase const& c : Cases) {
        CommandLine got = ParseCommandLine(c.args);
        // The label needs the guard because the first case has no arguments, and indexing an empty
        // vector is undefined.
        EXPECT_EQ(got.extension, c.extension) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(got.load_backup, c.backup) << (c.args.empty() ? "" : c.args[0]);
    }
}

TEST(ConfigName, PadsTheExtensionToThreeCharacters) {
    EXPECT_EQ(ConfigName("GPS"), "\\CFIG73c.GPS");
    // The padded name always has three extension characters; ConfigDosName takes the blank off
    // again for the name used on disk.
    EXPECT_EQ(ConfigName("WX"), "\\CFIG73c.WX ");
    EXPECT_EQ(ConfigName("MOBILE"), "\\CFIG73c.MOB");
    EXPECT_EQ(ConfigDosName(ConfigName("WX")), "\\CFIG73c.WX");
    EXPECT_EQ(ExtensionFromAnswer("/mob"), "MOB");
    EXPECT_EQ(ExtensionFromAnswer(""), "VRN");
    EXPECT_EQ(ExtensionFromAnswer("/"), "VRN");
    EXPECT_EQ(ConfigName(ExtensionFromAnswer("/mob")), "\\CFIG73c.MOB");
}

TEST(ClockTexts, BuildTheStampsFromTheDateAndTime) {
    struct Case { std::string_view date, time; int hf, utc; float zone; std::string_view stamp, report; };
    // The stamp is day, hour and minute. The hour moves only with hf on and a PC clock that is not
    // UTC: 21:05 in zone -5 is 21 + 5 = 26, so 02:05 on the 15th. The z appears when either switch
    // is on.
    constexpr Case Cases[] = {
        {"05-14-2024", "12:34:56", Off, Off, -5, "141234", "@141234/"},
        {"05-14-2024", "12:34:56", Off, On, -5, "141234", "@141234z"},
        {"05-14-2024", "21:05:00", On, Off, -5, "150205", "@150205z"},   // to UTC, next day
        {"05-01-2024", "02:00:00", On, Off, 5, "002100", "@002100z"},    // day 0: not wrapped
        {"05-14-2024", "21:05:00", On, On, -5, "142105", "@142105z"},
    };
    for (Case c : Cases) {
        Settings s;
        s.hf = c.hf;
        s.pc_clock_utc = c.utc;
        s.time_zone_h = c.zone;
        ClockTexts t = MakeClockTexts(c.date, c.time, s);
        EXPECT_EQ(t.stamp_time, c.stamp) << c.time;
        EXPECT_EQ(t.receipt_stamp, std::string(c.stamp) + " ");
        EXPECT_EQ(t.report_stamp, c.report);
    }
}

// The demo home's configuration: a station N0CALL at Salem, Oregon, written as SAVE
// writes it. UPDATE_GOLDEN=1 writes the file again.
Settings DemoSettings() {
    Settings s;
    s.own_record.Replace("N0CALL    141200 @141200/4456.40N/12301.80W-VORN demo station, Salem OR");
    s.beacon_record.Replace("N0CALL    141200 @141200/VORN 7.4e on line. Demo station in Salem, Oregon");
    s.own_call = "N0CALL   ";
    s.map_list_name = "MAPLIST.USA";
    s.tnc_port = "COM1:";
    s.tnc_device = "TNC";
    s.tnc_port_on = On;
    s.tnc_rate = "4800";
    // The same place as in the own record: 44 + 56.40 / 60 = 44.94 and 123 + 1.80 / 60 = 123.03.
    // West longitude is held as a positive number.
    s.map_lat_deg = 44.94f;
    s.map_lon_deg = 123.03f;
    s.map_range_miles = 128;
    s.device_port = "NONE";
    s.time_zone_h = -8;
    s.own_lat_deg = 44.94f;
    s.own_lon_deg = 123.03f;
    return s;
}

TEST(DemoHome, ConfigurationIsWhatSaveWrites) {
    std::filesystem::path const file = std::filesystem::path(SOURCE_ROOT) / "demo" / "CFIG73c.VRN";
    // Only the variable's presence counts, so even UPDATE_GOLDEN=0 rewrites the file. It happens
    // before the comparison, which then reads the new file.
    if (std::getenv("UPDATE_GOLDEN")) WriteConfig(file, DemoSettings());
    auto const dir = TestDir("demo");
    WriteConfig(dir / "expected", DemoSettings());
    // Binary mode keeps line endings as they are, so a difference in them fails too. A file that
    // cannot be opened reads as empty and fails the comparison.
    std::ifstream a(file, std::ios::binary), b(dir / "expected", std::ios::binary);
    std::string const have{std::istreambuf_iterator<char>(a), {}};
    std::string const want{std::istreambuf_iterator<char>(b), {}};
    EXPECT_EQ(have, want) << "regenerate with UPDATE_GOLDEN=1";

    Settings back;
    // The time equals the one already in the demo record, so putting it in changes nothing and the
    // lines can be compared directly.
    ReadConfig(file, back, "141200");
    EXPECT_EQ(ConfigLines(back), ConfigLines(DemoSettings()));
}

}  // namespace
}  // namespace station::core
