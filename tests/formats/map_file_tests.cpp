/*
 * Checks reading, writing and judging map files in their two forms, ASCII and compressed. Map text
 * goes through a line source into either the editor's model or a station's slot, and the writer
 * turns an editor model back into text. Both models hold one list of points, counted from 1, in
 * which an entry with X = 0 starts a feature and has its colour in Y, and 0,0 closes the list. The
 * two readers differ at the edges of the format: the editor closes an unfinished list and drops an
 * empty last label, while the slot keeps what the file gave.
 */
#include "formats/map_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "../platform/scratch_dir.h"
#include "formats/lines.h"

namespace {

using formats::EditorMap;
using formats::MapPoint;
using formats::SlotMap;

std::string const DataDir = TEST_DATA_DIR;

// Lines joined with CR LF, as the files hold them.
std::string Crlf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The seven number lines ahead of the form line, in file order: origin latitude and longitude,
// pixels per degree, centre latitude and longitude, range, and a reserved one. Tests append the
// form line themselves, because it decides how the points are read.
std::string const Header = Crlf({" 45.5 ,", " 123.2 ,", " 600 ,Pixels per degree", " 45.2 ,LAT of CENTER",
                                 " 122.8 ,LON of CENTER", " 16 ,Map range from center", " 1 ,Reserved"});

std::unique_ptr<EditorMap> ReadEditor(std::string_view text) {
    auto map = std::make_unique<EditorMap>();
    formats::TextLines in(text);
    formats::ReadEditorMap(in, *map);
    return map;
}

// The vertical factor multiplies Y while reading; the default of 1 leaves Y as the file has it.
std::unique_ptr<SlotMap> ReadSlot(std::string_view text, float vertical_factor = 1) {
    auto map = std::make_unique<SlotMap>();
    formats::TextLines in(text);
    formats::ReadSlotMap(in, vertical_factor, *map);
    return map;
}

// Drops the form WriteMap returns, which can differ from the one asked for; a test that cares
// about that calls WriteMap itself.
std::string Write(EditorMap const& map, formats::Form form) {
    formats::TextSink out;
    formats::WriteMap(map, form, out);
    return out.Text();
}

// Lists the raw entries, so a feature of colour 4 shows as "0,4" ahead of its points and the
// terminator as "0,0".
std::string Points(EditorMap const& map) {
    std::string text;
    for (int i = 1; i <= map.point_count; ++i)
        text += std::to_string(map.points[i].x) + "," + std::to_string(map.points[i].y) + " ";
    return text;
}

std::string Points(SlotMap const& map) {
    std::string text;
    for (int i = 1; i <= map.point_count; ++i)
        text += std::to_string(map.points[i].x) + "," + std::to_string(map.points[i].y) + " ";
    return text;
}

// ---------------------------------------------------------------- compressed points

struct CodeCase {
    // A point and the byte values of its three characters.
    int x, y;
    int c1, c2, c3;
};
// The values follow from splitting X by 16 and Y by 8 and adding 27. For 100,50 the quotients are
// both 6, giving 33 and 33; the remainders 4 and 2 combine as 4 * 8 + 2 = 34, giving 61.
constexpr CodeCase CodeCases[] = {
    {100, 50, 33, 33, 61},
    {2047, 1023, 154, 154, 154},
    {1, 0, 27, 27, 35},
};

TEST(CompressedPoint, EncodesAndDecodesTheExamples) {
    for (CodeCase const& c : CodeCases) {
        std::array<char, 3> const chars = formats::EncodePoint(c.x, c.y);
        // 154 is beyond 127 and would compare as a negative number where plain char is signed,
        // hence the cast.
        EXPECT_EQ(static_cast<unsigned char>(chars[0]), c.c1) << c.x << "," << c.y;
        EXPECT_EQ(static_cast<unsigned char>(chars[1]), c.c2) << c.x << "," << c.y;
        EXPECT_EQ(static_cast<unsigned char>(chars[2]), c.c3) << c.x << "," << c.y;
        auto const back = formats::DecodePoint(std::string_view(chars.data(), 3));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, (MapPoint{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)}));
    }
}

// The steps 7 and 5 are odd, so the samples run through all remainders by 16 and by 8 without
// trying every pair. The largest pair itself is among the cases above.
TEST(CompressedPoint, EveryPointOfTheRangeComesBack) {
    for (int x = 0; x <= formats::CompressedMaxX; x += 7)
        for (int y = 0; y <= formats::CompressedMaxY; y += 5) {
            std::array<char, 3> const chars = formats::EncodePoint(x, y);
            ASSERT_EQ(formats::DecodePoint(std::string_view(chars.data(), 3)),
                      (MapPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)}));
        }
}

TEST(CompressedPoint, ShortLinesReadTheLastCharacterAsTheThird) {
    // "!=" holds c1 and c2, and c3 is the last character, "=" again.
    EXPECT_EQ(formats::DecodePoint("!="), (MapPoint{100, 274}));
    // A single character cannot supply both the first and the second value, so there is no point
    // to return.
    EXPECT_FALSE(formats::DecodePoint("!"));
    EXPECT_FALSE(formats::DecodePoint(""));
}

// ---------------------------------------------------------------- reading

TEST(ReadMap, FixtureFilesInBothFormsGiveTheSameModel) {
    // The model is created on the heap because its tables are large.
    auto read_file = [](std::string const& name) {
        auto map = std::make_unique<EditorMap>();
        formats::FileLines in(DataDir + "/" + name);
        formats::ReadEditorMap(in, *map);
        return map;
    };
    auto const ascii = read_file("valley_ascii.map");
    auto const compressed = read_file("valley_compressed.map");
    EXPECT_FALSE(ascii->compressed);
    EXPECT_TRUE(compressed->compressed);
    // Two features, of colours 4 and 3, then the terminator: eight entries in all.
    EXPECT_EQ(Points(*ascii), "0,4 120,80 240,160 0,3 300,100 310,120 330,150 0,0 ");
    // The form affects how points are spelled in the file and nothing in the list that results.
    EXPECT_EQ(Points(*compressed), Points(*ascii));
    ASSERT_EQ(ascii->name_count, 3);
    EXPECT_EQ(ascii->names[1], "Red Rd");
    EXPECT_EQ(ascii->names[2], "Stream");
    // The text beside the terminator is stored as a name too, so there is one name more than there
    // are features.
    EXPECT_EQ(ascii->names[3], "Labels begin here");
    EXPECT_EQ(ascii->header[formats::header_line::CentreLat].comment, "LAT of CENTER");
    EXPECT_FLOAT_EQ(ascii->header[formats::header_line::CentreLon].value, 122.8f);
    ASSERT_EQ(ascii->label_count, 2);
    EXPECT_EQ(ascii->labels[2], (formats::EditorLabel{"Keizer", 44.99f, 123.02f, 8}));
}

TEST(ReadMap, StationSlotTakesOriginScaleAndTables) {
    formats::FileLines in(DataDir + "/valley_compressed.map");
    auto map = std::make_unique<SlotMap>();
    formats::ReadSlotMap(in, 1, *map);
    EXPECT_FLOAT_EQ(map->origin_lat_deg, 45.5f);
    EXPECT_FLOAT_EQ(map->origin_lon_deg, 123.2f);
    EXPECT_FLOAT_EQ(map->scale_ppd, 600);
    EXPECT_EQ(Points(*map), "0,4 120,80 240,160 0,3 300,100 310,120 330,150 0,0 ");
    ASSERT_EQ(map->label_count, 2);
    // Slot names have a fixed width of twelve, so "Salem" comes back with seven blanks behind it.
    EXPECT_EQ(map->labels[1].name.Text(), "Salem       ");
    EXPECT_FLOAT_EQ(map->labels[1].range_miles, 16);
}

TEST(ReadMap, BlankBeforeTheSeparatorMattersOnlyInTheCompressedForm) {
    // " 0,0" separates; "0,0" is the three characters '0', ',', '0' of a point.
    auto const map = ReadSlot(Header + Crlf({"Compressed", " 0,0", " 4 ,Rd", "!!=", "0,0", " 0,-1", "0,x"}));
    auto const zero_comma_zero = formats::DecodePoint("0,0");
    ASSERT_TRUE(zero_comma_zero);
    // An X other than 0 shows that the line was taken as a point; as a separator it would have
    // started a feature.
    EXPECT_NE(zero_comma_zero->x, 0);
    // The middle "0,0" appears as an ordinary point of Rd, and the list still ends at the
    // terminator.
    EXPECT_EQ(Points(*map), "0,4 100,50 " + std::to_string(zero_comma_zero->x) + "," +
                                std::to_string(zero_comma_zero->y) + " 0,0 ");
}

TEST(ReadMap, AsciiSeparatorSpellings) {
    for (std::string_view separator : {"0,0", " 0,0", "0 ,0"}) {
        auto const map = ReadEditor(Header + Crlf({"ASCII", std::string(separator), " 12 ,Route 40", "5,6", "7,8",
                                                   std::string(separator), " 3 ,Creek", "9,10", " 0,-1", "0,end"}));
        EXPECT_EQ(Points(*map), "0,12 5,6 7,8 0,3 9,10 0,0 ") << '"' << separator << '"';
        EXPECT_EQ(map->names[1], "Route 40");
        EXPECT_EQ(map->names[2], "Creek");
    }
}

TEST(ReadMap, AsciiYIsRoundedAndXHeldToSixteenBits) {
    auto const map = ReadSlot(Header + Crlf({"ASCII", "0,0", " 7 ,St", "1234.4,567.5", "99999,-99999", "-3,2.5"}));
    // Halves go to the even neighbour: 567.5 becomes 568 but 2.5 becomes 2. Values beyond sixteen
    // bits stop at the limit and do not wrap.
    EXPECT_EQ(Points(*map), "0,7 1234,568 32767,-32768 -3,2 ");
}

TEST(ReadMap, FileWithoutTerminatorHasAllFeaturesAndNoLabels) {
    std::string const text = Header + Crlf({"ASCII", "0,0", " 4 ,Red Rd", "1,2", "3,4", "0,0", " 3 ,Stream", "5,6"});
    auto const slot = ReadSlot(text);
    // The slot's list ends with the last point of the file; no terminator is added.
    EXPECT_EQ(Points(*slot), "0,4 1,2 3,4 0,3 5,6 ");
    EXPECT_EQ(slot->label_count, 0);
    auto const editor = ReadEditor(text);
    EXPECT_EQ(Points(*editor), "0,4 1,2 3,4 0,3 5,6 0,0 ");   // closed for editing
    EXPECT_EQ(editor->label_count, 0);
    ASSERT_EQ(editor->name_count, 3);
    // The closing entry added by the editor brings its own name, which keeps names and features
    // matched.
    EXPECT_EQ(editor->names[3], "Labels begin here");
}

TEST(ReadMap, TrailingEmptyLabelLineEditorDropsStationKeeps) {
    std::string const text = Header + Crlf({"ASCII", "0,0", " 4 ,Rd", "1,2", " 0,-1", "0,Labels begin here",
                                            "Salem,44.94,123.03,16", "Keizer,44.99,123.02,8", ""});
    EXPECT_EQ(ReadEditor(text)->label_count, 2);
    auto const slot = ReadSlot(text);
    ASSERT_EQ(slot->label_count, 3);
    // The empty line became a label with a blank name and zeros for its position.
    EXPECT_EQ(slot->labels[3].name.Text(), "            ");
    EXPECT_EQ(slot->labels[3].lat_deg, 0);
    EXPECT_EQ(slot->labels[3].lon_deg, 0);
}

TEST(ReadMap, StationAppliesTheVerticalFactorInBothForms) {
    // With this factor 175 becomes 100 and 350 becomes 200; X is not scaled.
    float const vf = 200.0f / 350.0f;
    auto const ascii = ReadSlot(Header + Crlf({"ASCII", "0,0", " 4 ,Rd", "10,175", "10,350"}), vf);
    EXPECT_EQ(Points(*ascii), "0,4 10,100 10,200 ");
    // The compressed case starts from the same 350, so scaling has to come after decoding to give
    // 200 as well.
    std::array<char, 3> const p = formats::EncodePoint(10, 350);
    auto const compressed = ReadSlot(Header + Crlf({"Compressed", " 0,0", " 4 ,Rd", std::string_view(p.data(), 3)}), vf);
    EXPECT_EQ(Points(*compressed), "0,4 10,200 ");
}

TEST(ReadMap, SlotStopsAtItsCapacityAndStillFindsTheLabels) {
    // More points and labels than a slot holds, with a second feature behind the overflow, so the
    // reader has to go on to the terminator to find the labels.
    std::string text = Header + Crlf({"ASCII", "0,0", " 4 ,Rd"});
    for (int i = 1; i <= 3100; ++i) text += std::to_string(i) + ",5\r\n";
    text += Crlf({"0,0", " 3 ,Creek", "7,7", " 0,-1", "0,Labels begin here"});
    for (int k = 1; k <= 250; ++k) text.append("L").append(std::to_string(k)).append(",45.1,122.1,16\r\n");

    auto const slot = ReadSlot(text);
    EXPECT_EQ(slot->point_count, formats::SlotPoints);
    // The text makes 3104 entries: 3100 points, the header of Rd, the header and one point of
    // Creek, and the terminator. What does not fit is counted, not silently lost.
    EXPECT_EQ(slot->points_left_out, 3104 - formats::SlotPoints);
    EXPECT_EQ(slot->label_count, formats::SlotLabels);
    EXPECT_EQ(slot->labels_left_out, 250 - formats::SlotLabels);
    // Labels are taken in file order, so entry 199 is L199 and the ones beyond the capacity are
    // those from the end.
    EXPECT_EQ(slot->labels[199].name.Text(), "L199        ");

    auto const editor = ReadEditor(text);
    // The editor's tables are larger and take the same text whole.
    EXPECT_EQ(editor->point_count, 3104);
    EXPECT_EQ(editor->points_left_out, 0);
    EXPECT_EQ(editor->label_count, 250);
}

TEST(ReadMap, EditorTablesFullKeepTheModelClosed) {
    std::string text = Header + Crlf({"ASCII", "0,0", " 4 ,Rd"});
    for (int i = 1; i <= formats::EditorPoints + 10; ++i) text += std::to_string(i) + ",5\r\n";
    auto const editor = ReadEditor(text);
    EXPECT_EQ(editor->point_count, formats::EditorPoints);
    // The last place of a full table goes to the terminator, because the list must end with 0,0
    // even when points are lost for it.
    EXPECT_EQ(editor->points[formats::EditorPoints], (MapPoint{0, 0}));
    // The text makes EditorPoints + 11 entries, the header among them. With the terminator in the
    // last place EditorPoints - 1 of them fit, which leaves 12.
    EXPECT_EQ(editor->points_left_out, 12);   // ten beyond, and one given up for the closing entry
    // One name for Rd and one for the closing entry.
    EXPECT_EQ(editor->name_count, 2);
}

TEST(ReadMap, DamagedNumbersReadAsZeroOrTheirReadableStart) {
    // The first seven items fill the header lines, so the empty ones count as header values and
    // ASCII is the form line.
    std::string const text = Crlf({"1e400 ,x", "nan,", "-inf", "abc", "", "", "", "ASCII", "0,0", "nan ,Rd",
                                   "12abc,1e400", "1e400,4", " 0,-1", "0,", "Big,1e400,nan,1e39"});
    auto const slot = ReadSlot(text);
    // 1e400, nan and -inf are no usable numbers here and read as 0, as does plain text. "12abc"
    // further down still gives its readable start, 12.
    EXPECT_EQ(slot->origin_lat_deg, 0);
    EXPECT_EQ(slot->origin_lon_deg, 0);
    EXPECT_EQ(slot->scale_ppd, 0);
    // "1e400,4" reads X as 0: a separator whose colour line is the terminator, and
    // "0," is one more separator that takes the label line for its colour.
    EXPECT_EQ(Points(*slot), "0,0 12,0 0,0 0,0 ");
    EXPECT_EQ(slot->label_count, 0);
    auto const editor = ReadEditor(text);
    EXPECT_EQ(editor->header[0].comment, "x");
}

TEST(ReadMap, TruncatedAndBinaryFilesLoadAsFarAsTheyGo) {
    std::string full;
    {
        std::ifstream in(DataDir + "/valley_compressed.map", std::ios::binary);
        full.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Cuts the file at each possible length, including none and all of it, so that it ends inside
    // numbers, names, points and between CR and LF.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        auto const slot = ReadSlot(std::string_view(full).substr(0, cut));
        // The whole file makes eight entries, so a shorter start of it must not give more.
        ASSERT_LE(slot->point_count, 8);
        auto const editor = ReadEditor(std::string_view(full).substr(0, cut));
        ASSERT_GE(editor->point_count, 1);
        // Whatever was read, the editor's model is closed. Code that walks the list can rely on
        // finding 0,0 at point_count.
        ASSERT_EQ(editor->points[editor->point_count], (MapPoint{0, 0}));
    }
    // A fixed seed: the standard defines the output of mt19937, so a failing round can be
    // repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::string noise(4000, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        // A good header and form line in front bring the noise to the point decoder; the bare
        // noise given to the editor reader below tests the header lines as well.
        std::string const compressed = Header + "Compressed\r\n" + noise;
        ASSERT_LE(ReadSlot(compressed)->point_count, formats::SlotPoints);
        ASSERT_LE(ReadEditor(noise)->point_count, formats::EditorPoints);
    }
}

TEST(ReadMap, TenMegabyteLinesFromAFile) {
    auto const path = test_support::ScratchDir() / "long_line.map";
    {
        std::ofstream out(path, std::ios::binary);
        // The long run of digits takes the place of the first header line: the header is appended
        // from behind its first line break.
        out << std::string(10 << 20, '7') << "\r\n" << Header.substr(Header.find('\n') + 1) << "ASCII\r\n0,0\r\n 4 ,";
        out << std::string(10 << 20, 'n') << "\r\n5,6\r\n" << std::string(10 << 20, '8') << ",3\r\n";
    }
    formats::FileLines in(path);
    auto map = std::make_unique<SlotMap>();
    formats::ReadSlotMap(in, 1, *map);
    std::filesystem::remove(path);
    // The kept 32 767 digits are beyond any single, so they read as 0: the origin,
    // and an X of 0 that makes the last line a separator.
    EXPECT_EQ(map->origin_lat_deg, 0);
    EXPECT_EQ(Points(*map), "0,4 5,6 0,0 ");
}

// ---------------------------------------------------------------- writing

// Header lines 1 to 3 the station and the editor cannot place points with, and what
// their notices call them; the editor also checks the centre and range it starts at.
TEST(HeaderSense, PlacementFaultsOfOriginAndScale) {
    // One origin and scale with the notice expected; an empty notice means points can be placed.
    struct Case {
        char const* name;
        float lat, lon, scale;
        std::string_view fault;
    };
    Case const cases[] = {
        {"Salem", 45.5f, 124.086f, 900, ""},
        {"EastAndSouth", -33.9f, -151.2f, 240, ""},
        {"Poles", 90, -180, 60, ""},
        {"CoarsestDrawn", 45, 120, 320.0f / 8192, ""},
        {"Finest", 45, 120, 1e10f, ""},
        {"Zero", 45, 120, 0, "SCALE NOT USABLE"},
        {"Negative", 45, 120, -900, "SCALE NOT USABLE"},
        {"NeverDrawn", 45, 120, 0.03f, "SCALE NOT USABLE"},
        {"AllInOnePixel", 45, 120, 1e30f, "SCALE NOT USABLE"},
        {"NotANumber", 45, 120, NAN, "SCALE NOT USABLE"},
        {"Infinite", 45, 120, INFINITY, "SCALE NOT USABLE"},
        {"LatitudeOff", 500, 120, 900, "ORIGIN OFF THE GLOBE"},
        {"LongitudeOff", 45, -9999, 900, "ORIGIN OFF THE GLOBE"},
        {"ScaleFirst", 500, 120, 0, "SCALE NOT USABLE"},
    };
    // 320 / 8192 is about 0.039 and still accepted, while 0.03 is not. The limits of 90 and 180
    // degrees belong to the globe. With both scale and origin wrong, the scale is the one
    // reported.
    for (Case const& c : cases) EXPECT_EQ(formats::PlacementFault(c.lat, c.lon, c.scale), c.fault) << c.name;

    // A new model with just the six checked header values filled in; the fault test needs no
    // points.
    auto map = std::make_unique<EditorMap>();
    namespace hl = formats::header_line;
    map->header[hl::OriginLat].value = 45.5f;
    map->header[hl::OriginLon].value = 123;
    map->header[hl::Scale].value = 900;
    map->header[hl::CentreLat].value = 45;
    map->header[hl::CentreLon].value = 122.5f;
    map->header[hl::Range].value = 30;
    // The starting values have no fault, so the four found below come from the four changes made
    // in between.
    EXPECT_EQ(formats::HeaderFaults(*map), "");
    map->header[hl::Scale].value = 1e30f;
    map->header[hl::OriginLat].value = -91;
    map->header[hl::CentreLon].value = 181;
    map->header[hl::Range].value = 0;
    // Unlike PlacementFault, which gives one notice, this lists the faults together, scale first,
    // in lower case and joined by commas.
    EXPECT_EQ(formats::HeaderFaults(*map),
              "scale not usable, origin off the globe, centre off the globe, range not usable");
}

TEST(WriteMap, WritesTheFileAsTheFormatSpellsIt) {
    auto const map = ReadEditor(Header + Crlf({"NEW Map generated by ZORLIN routine...", "0,0", " 12 ,Route 40",
                                               "1234,567", "1240,570", "0,0", " 3 ,Creek", "100,50", " 0,-1",
                                               "0,Labels begin here", "Lake,45.5,93.2,16"}));
    // An ASCII map written as ASCII comes out as the text it was read from, its own form line
    // included.
    EXPECT_EQ(Write(*map, formats::Form::Ascii),
              Header + Crlf({"NEW Map generated by ZORLIN routine...", "0,0", " 12 ,Route 40", "1234,567", "1240,570",
                             "0,0", " 3 ,Creek", "100,50", " 0,-1", "0,Labels begin here", "Lake,45.5,93.2,16"}));
    // In the compressed form the form line is replaced, and the separators get a leading blank,
    // without which "0,0" would read as a point.
    EXPECT_EQ(Write(*map, formats::Form::Compressed),
              Header + Crlf({"Compressed", " 0,0", " 12 ,Route 40", "ha2", "hb]", " 0,0",
                             " 3 ,Creek", "!!=", " 0,-1", "0,Labels begin here", "Lake,45.5,93.2,16"}));
}

TEST(WriteMap, AsciiSaveOfACompressedFileSaysAscii) {
    formats::FileLines in(DataDir + "/valley_compressed.map");
    auto map = std::make_unique<EditorMap>();
    formats::ReadEditorMap(in, *map);
    std::string const saved = Write(*map, formats::Form::Ascii);
    // The old form line cannot be kept here: a reader would take the ASCII points behind
    // "Compressed" for coded ones.
    EXPECT_NE(saved.find("\r\nASCII\r\n"), std::string::npos);
    auto const again = ReadEditor(saved);
    EXPECT_FALSE(again->compressed);
    EXPECT_EQ(again->form_line, "ASCII");
    EXPECT_EQ(Points(*again), Points(*map));
}

TEST(WriteMap, OutOfRangePointsAreNeverCompressed) {
    auto map = ReadEditor(Header + Crlf({"ASCII", "0,0", " 4 ,Rd", "2048,5", " 0,-1", "0,x"}));
    // 2048 is one more than the largest X that three characters can hold.
    EXPECT_FALSE(formats::CanCompress(*map));
    formats::TextSink out;
    // WriteMap returns the form it used. One point out of range turns the whole file to ASCII, so
    // a caller has to look at the result and not at what it asked for.
    EXPECT_EQ(formats::WriteMap(*map, formats::Form::Compressed, out), formats::Form::Ascii);
    EXPECT_NE(out.Text().find("\r\n2048,5\r\n"), std::string::npos);
    // Entry 1 is the header of Rd, so the point is entry 2.
    map->points[2].x = 2047;
    EXPECT_TRUE(formats::CanCompress(*map));
    // A negative Y has no code either, even with X back in range.
    map->points[2].y = -1;
    EXPECT_FALSE(formats::CanCompress(*map));
}

TEST(WriteMap, LabelCutsFollowScaleAndSign) {
    auto map = ReadEditor(Header + Crlf({"ASCII", "0,0", " 4 ,Rd", "1,2", " 0,-1", "0,x"}));
    // P is the number of characters a latitude may take, and a longitude gets one more: 45.12345
    // becomes 45.1 and 122.6789 becomes 122.6, cut and not rounded.
    map->header[formats::header_line::Scale].value = 60;   // P = 4
    map->label_count = 3;
    map->labels[1] = {"North", 45.12345f, 122.6789f, 16};
    // A minus sign adds one character, so the digits kept are the same as without it: -33.8 and
    // -151.2.
    map->labels[2] = {"Sydney", -33.86785f, -151.2093f, 2048};
    // Same position as North but with a range of .5, and one character more is kept: 45.12 and
    // 122.67.
    map->labels[3] = {"Later", 45.12345f, 122.6789f, 0.5f};
    std::string const text = Write(*map, formats::Form::Ascii);
    EXPECT_NE(text.find("0,x\r\nNorth,45.1,122.6,16\r\nSydney,-33.8,-151.2,2048\r\nLater,45.12,122.67,.5\r\n"),
              std::string::npos)
        << text;
}

TEST(WriteMap, TinyCoordinatesAreCutAsDecimalsNotAsExponents) {
    auto map = ReadEditor(Header + Crlf({"ASCII", "0,0", " 4 ,Rd", "1,2", " 0,-1", "0,x"}));
    map->header[formats::header_line::Scale].value = 3000;   // P = 8
    map->label_count = 2;
    // Written with an exponent and cut to eight characters, 1.234567E-04 would read back as
    // 1.234567. As a decimal it keeps its size: .0001234.
    map->labels[1] = {"Equator", 0.0001234567f, 78.45678f, 16};
    // The sign adds a character: nine for the latitude, and ten for the longitude, just enough to
    // show -.00000001.
    map->labels[2] = {"South", -0.0001234567f, -1e-8f, 16};
    std::string const text = Write(*map, formats::Form::Ascii);
    EXPECT_NE(text.find("\r\nEquator,.0001234,78.45678,16\r\nSouth,-.0001234,-.00000001,16\r\n"), std::string::npos)
        << text;
}

TEST(WriteMap, LabelPrecisionBoundaries) {
    struct Case {
        float scale;
        int p;
    };
    // The limits 60, 240, 900 and 2400 belong to the lower precision; anything above a limit gets
    // one character more.
    for (Case c : {Case{60, 4}, Case{60.5f, 5}, Case{240, 5}, Case{241, 6}, Case{900, 6}, Case{901, 7},
                   Case{2400, 7}, Case{2401, 8}})
        EXPECT_EQ(formats::LabelPrecision(c.scale), c.p) << c.scale;
}

TEST(WriteMap, TextsThatWouldBreakTheFileAreMended) {
    auto map = ReadEditor(Header + Crlf({"ASCII", "0,0", " 4 ,Rd", "1,2", " 0,-1", "0,x"}));
    // A line break inside a name would split its line and make the reader take "lines" for a
    // point. CR and LF each become a blank, hence two blanks.
    map->names[1] = "two\r\nlines";
    map->label_count = 1;
    // A comma would end the label's name early and move "North" into the latitude, so it is
    // written as a blank.
    map->labels[1] = {"Lake, North", 45.5f, 93.2f, 16};
    auto const again = ReadEditor(Write(*map, formats::Form::Ascii));
    EXPECT_EQ(again->names[1], "two  lines");
    ASSERT_EQ(again->label_count, 1);
    EXPECT_EQ(again->labels[1], (formats::EditorLabel{"Lake  North", 45.5f, 93.2f, 16}));
}

TEST(WriteMap, CautionScreenForMapsTooBigForAStation) {
    auto map = ReadEditor(Header + Crlf({"ASCII", "0,0", " 4 ,Rd", "1,2", " 0,-1", "0,x"}));
    EXPECT_TRUE(formats::CautionTexts(*map).empty());
    // The counts are set by hand and the tables left as they are, since the notice depends on the
    // counts alone.
    map->point_count = 3500;
    map->label_count = 200;
    auto const texts = formats::CautionTexts(*map);
    // The heading, one text for each exceeded limit, the consequence and the prompt make five.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].text, "CAUTION!");
    EXPECT_EQ(texts[0].row, 9);
    EXPECT_EQ(texts[0].col, 29);
    EXPECT_EQ(texts[1].text, "            The number of points, 3500 is greater than 3000 ");
    EXPECT_EQ(texts[2].text, "            The number of LABELS, 200 is greater than 199 ");
    // The text is compared with its blanks, because the leading ones set its place on the screen.
    EXPECT_EQ(texts[3].text, " Therefore this map will not work with VORN (yet) ");
    EXPECT_EQ(texts[3].row, 18);
    EXPECT_EQ(texts[3].col, 12);
    EXPECT_EQ(texts[4].text, "HIT Enter to continue...");
}

// ---------------------------------------------------------------- round trip

// Random maps within the format's limits: coordinates with as many digits as the
// label writer keeps, numbers with at most six significant digits, texts without
// line breaks, label names without commas or leading blanks.
class RandomMaps {
public:
    // The seed fixes the sequence of maps, so a failing round comes back on the next run with the
    // same library.
    explicit RandomMaps(unsigned seed) : m_random(seed) {}

    // Builds a model the writer can spell without loss in the given form. A map has at most 30
    // features of 20 points, 631 entries with headers and terminator.
    std::unique_ptr<EditorMap> Make(bool compressed) {
        auto map = std::make_unique<EditorMap>();
        for (auto& h : map->header) h = {Number(), Text(0, 30)};
        // Replaces the random value with a positive scale, since the scale decides how many
        // characters of a label's position are written.
        map->header[formats::header_line::Scale].value = static_cast<float>(Int(1, 9000));
        map->compressed = compressed;
        map->form_line = compressed ? "Compressed" : "ASCII " + Text(0, 20);
        int const features = Int(0, 30);
        for (int f = 0; f < features; ++f) {
            // A colour of 0 with X = 0 would be the same entry as the terminator, so colours start
            // at 1.
            map->points[++map->point_count] = {0, static_cast<int16_t>(Int(1, 15))};
            map->names[++map->name_count] = Text(0, 25);
            int const points = Int(0, 20);
            for (int i = 0; i < points; ++i) {
                // X must not be 0, or the point would read back as the start of a feature. The
                // compressed range starts at 1 for that reason, and the ASCII range is corrected
                // on the next line.
                int x = compressed ? Int(1, formats::CompressedMaxX) : Int(-32768, 32767);
                if (x == 0) x = 1;
                int const y = compressed ? Int(0, formats::CompressedMaxY) : Int(-32768, 32767);
                map->points[++map->point_count] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
            }
        }
        map->points[++map->point_count] = {0, 0};
        // The terminator's own name, which the reader stores as the last one.
        map->names[++map->name_count] = Text(0, 25);
        int const labels = Int(0, 40);
        for (int k = 0; k < labels; ++k) {
            // A comma would be written as a blank, and leading blanks are skipped when a name is
            // read, so neither would come back as it was.
            std::string name = Text(0, 15, false);
            while (!name.empty() && name.front() == ' ') name.erase(0, 1);
            // One decimal fits even the lowest precision of four characters: 89.9 takes four, and
            // 179.9 fits the five of a longitude.
            float lat = static_cast<float>(Int(-899, 899)) / 10;
            float lon = static_cast<float>(Int(-1799, 1799)) / 10;
            // The editor drops an empty last label line, which reads as zeros, so the last label
            // is given a position without a zero.
            if (k == labels - 1 && (lat == 0 || lon == 0)) lat = lon = 12.5f;
            // Ranges are powers of two from 1 to 8192.
            map->labels[++map->label_count] = {name, lat, lon, static_cast<float>(1 << Int(0, 13))};
        }
        return map;
    }

private:
    // Both ends are included, so Int(0, 3) can pick any of the four scales below.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    float Number() {
        static constexpr float Scales[] = {1, 10, 100, 1000};
        // At most five digits, divided by up to 1000, which a float holds closely enough to be
        // written and read back the same.
        return static_cast<float>(Int(-99999, 99999)) / Scales[Int(0, 3)];
    }
    std::string Text(int shortest, int longest, bool commas = true) {
        std::string text(Int(shortest, longest), ' ');
        for (char& c : text) {
            c = static_cast<char>(Int(32, 126));
            if (!commas && c == ',') c = ';';
        }
        return text;
    }

    std::mt19937 m_random;
};

TEST(MapRoundTrip, WrittenMapsReadBackAsTheModelTheyCameFrom) {
    RandomMaps maps(20240501);
    for (int round = 0; round < 200; ++round) {
        // Odd rounds use the compressed form, so each form gets 100 maps.
        bool const compressed = round % 2 == 1;
        auto const model = maps.Make(compressed);
        std::string const text = Write(*model, compressed ? formats::Form::Compressed : formats::Form::Ascii);
        auto const back = ReadEditor(text);
        ASSERT_TRUE(formats::SameMap(*model, *back)) << "round " << round << "\n" << text;
        // Writing the map that was read must give the same text again, which also catches
        // differences that SameMap does not look at.
        ASSERT_EQ(Write(*back, compressed ? formats::Form::Compressed : formats::Form::Ascii), text);
    }
}

// ---------------------------------------------------------------- editor names

TEST(EditorNames, OpenSaveAndDisplayRange) {
    EXPECT_EQ(formats::EditorOpenName("SALEM"), "SALEM.MAP");
    EXPECT_EQ(formats::EditorOpenName("..\\SALEM"), "..\\SALEM.MAP");   // no "." from the third character on
    EXPECT_EQ(formats::EditorOpenName("S01_A.MAP"), "S01_A.MAP");
    // An empty answer keeps the name the map was opened under.
    EXPECT_EQ(formats::EditorSaveName("", "SALEM.MAP"), "SALEM.MAP");
    // A name without a dot gets ".map" when saving but ".MAP" when opening; a name that has one,
    // such as A.B, is left alone.
    EXPECT_EQ(formats::EditorSaveName("NEWER", "SALEM.MAP"), "NEWER.map");
    EXPECT_EQ(formats::EditorSaveName("A.B", "SALEM.MAP"), "A.B");
    // A range goes down to the nearest power of two, so 100 gives 64 and 0.3 gives 0.25. Zero has
    // none below it and becomes 1.
    EXPECT_EQ(formats::EditorDisplayRange(100), 64);
    EXPECT_EQ(formats::EditorDisplayRange(64), 64);
    EXPECT_EQ(formats::EditorDisplayRange(0.3f), 0.25f);
    EXPECT_EQ(formats::EditorDisplayRange(0), 1);
    EXPECT_TRUE(formats::IsGeneratedMap("Map generated by ZORLIN from USGS 2,000,000:1 CD ROM"));
    // Both texts name the same generator, so finding that name in the line is not enough to tell
    // them apart.
    EXPECT_FALSE(formats::IsGeneratedMap("NEW Map generated by ZORLIN routine..."));
}

}  // namespace

