#include "formats/map_file.h"

#include <cmath>
#include <cstdio>

#include "common/numbers.h"

namespace formats {

namespace {

constexpr int Base = 27;   // the lowest character code of a compressed point

int code(char c) { return static_cast<unsigned char>(c); }

// Header line: " 39.25 ,LAT of CENTER" gives 39.25 and "LAT of CENTER".
HeaderLine read_header_line(LineSource& in) {
    std::string line;
    in.Next(line);
    std::string_view rest = line;
    HeaderLine h;
    h.value = common::Single(TakeNumber(rest));
    h.comment = rest;
    return h;
}

// Reading the body, shared by the editor and the station. Each sink keeps what its
// tables hold; the structure of the file is followed to its end either way, so that
// the labels behind a too-long point list are still found.
//
//   0,0             separator (" 0,0" in a compressed file)
//    12 ,Route 40   colour and name of the feature that follows
//   1234,567        point (three characters in a compressed file)
//    0,-1           terminator, then "0," and its trailing text, then labels
template <class Sink>
void read_labels(LineSource& in, Sink& sink) {
    std::string line;
    while (in.Next(line)) {
        std::string_view rest = line;
        std::string_view const name = TakeText(rest);
        float const lat = common::Single(TakeNumber(rest));
        float const lon = common::Single(TakeNumber(rest));
        float const range = common::Single(TakeNumber(rest));
        sink.Label(name, lat, lon, range);
    }
}

template <class Sink>
void read_body(LineSource& in, bool compressed, float vertical_factor, Sink& sink) {
    std::string line;
    while (in.Next(line)) {
        MapPoint p;
        float remembered_y = 0;   // Y as read, before the vertical factor
        if (compressed) {
            if (line == CompressedSeparator) {
                p = {0, 0};
            } else if (line == TerminatorLine) {
                p = {0, -1};
                remembered_y = -1;
            } else {
                std::optional<MapPoint> const decoded = DecodePoint(line);
                if (!decoded) continue;   // an empty or one-character line holds no point
                p.x = decoded->x;
                p.y = ToInt16(static_cast<float>(decoded->y) * vertical_factor);
                remembered_y = decoded->y;
            }
        } else {
            std::string_view rest = line;
            p.x = ToInt16(TakeNumber(rest));
            remembered_y = common::Single(TakeNumber(rest));
            p.y = ToInt16(remembered_y * vertical_factor);
        }
        sink.Point(p);
        if (p.x != 0) continue;
        if (!in.Next(line)) {
            if (remembered_y == -1) sink.Terminated(false);
            return;
        }
        std::string_view rest = line;
        int16_t const colour = ToInt16(TakeNumber(rest));
        sink.Colour(colour);
        if (remembered_y == -1) {
            sink.Trailer(rest);
            sink.Terminated(true);
            read_labels(in, sink);
            return;
        }
        sink.Name(rest);
    }
}

// A point goes into the next entry while the table has room; beyond it, it is counted.
template <class Map>
bool store_point(Map& map, MapPoint p) {
    if (map.point_count + 1 >= static_cast<int>(map.points.size())) {
        ++map.points_left_out;
        return false;
    }
    map.points[++map.point_count] = p;
    return true;
}

// A separator's colour replaces the Y of the entry just stored.
template <class Map>
void store_colour(Map& map, bool stored, int16_t colour) {
    if (stored) map.points[map.point_count].y = colour;
}

struct EditorSink {
    explicit EditorSink(EditorMap& m) : map(m) {}
    EditorMap& map;
    bool point_stored = false;
    bool terminated = false;
    bool has_trailer = false;
    std::string trailer;
    int feature_names = 0;         // names read, before the trailer goes last
    bool any_label = false;
    bool label_stored = false;
    bool last_label_empty = false;

    void Point(MapPoint p) { point_stored = store_point(map, p); }
    void Colour(int16_t colour) { store_colour(map, point_stored, colour); }
    void Name(std::string_view name) {
        if (!point_stored) return;
        if (feature_names < EditorNames - 1)
            map.names[++feature_names] = name;
        else
            ++map.names_left_out;
    }
    void Trailer(std::string_view text) {
        has_trailer = true;
        trailer = text;
    }
    void Terminated(bool) { terminated = point_stored; }
    void Label(std::string_view name, float lat, float lon, float range) {
        any_label = true;
        label_stored = map.label_count < EditorLabels;
        if (label_stored)
            map.labels[++map.label_count] = {std::string(name), lat, lon, range};
        else
            ++map.labels_left_out;
        last_label_empty = lat == 0 || lon == 0;
    }

    // The model ends in the closing (0, 0) with one name per separator and the
    // trailing text last, whatever the file looked like.
    void Finish() {
        map.terminated = terminated;
        if (!terminated) {
            if (map.point_count < EditorPoints) {
                ++map.point_count;
            } else if (map.points[map.point_count].x != 0) {
                ++map.points_left_out;
            }
            map.points[map.point_count] = {0, 0};
        }
        map.points[map.point_count].y = 0;

        int separators = 0;
        for (int i = 1; i < map.point_count; ++i)
            if (map.points[i].x == 0) ++separators;
        int const kept = std::min(separators, EditorNames - 1);
        for (int k = feature_names + 1; k <= kept; ++k) map.names[k].clear();
        map.name_count = kept;
        map.names[++map.name_count] = has_trailer ? trailer : std::string(LabelsBeginHere);

        // A last label at latitude or longitude 0 is the empty line a file often ends with.
        if (any_label && last_label_empty) {
            if (label_stored)
                --map.label_count;
            else
                --map.labels_left_out;
        }
    }
};

struct SlotSink {
    explicit SlotSink(SlotMap& m) : map(m) {}
    SlotMap& map;
    bool point_stored = false;

    void Point(MapPoint p) { point_stored = store_point(map, p); }
    void Colour(int16_t colour) { store_colour(map, point_stored, colour); }
    void Name(std::string_view) {}
    void Trailer(std::string_view) {}
    void Terminated(bool) {}
    void Label(std::string_view name, float lat, float lon, float range) {
        if (map.label_count >= SlotLabels) {
            ++map.labels_left_out;
            return;
        }
        SlotLabel& label = map.labels[++map.label_count];
        label.name.Replace(name);
        label.lat_deg = lat;
        label.lon_deg = lon;
        label.range_miles = range;
    }
};

// Texts written into one line of the file: a line break or a Ctrl-Z inside would cut
// the file apart on reading; a label's name also loses its commas, which would shift
// its numbers.
std::string one_line(std::string_view text, bool label_name = false) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == 26 || (label_name && c == ',')) c = ' ';
    return out;
}

// A label's latitude or longitude, cut to width. The number form turns to E notation
// for tiny values ("1.234567E-04"), and a cut E form reads back as another place
// ("1.23"), so such a value is written in plain decimals instead.
std::string coordinate_text(float value, int width) {
    std::string text = common::NumberText(value);
    if (text.find('E') != std::string::npos) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.8f", static_cast<double>(value));
        text = buf;
        if (text.starts_with("0.")) text.erase(0, 1);
        if (text.starts_with("-0.")) text.erase(1, 1);
    }
    if (static_cast<int>(text.size()) > width) text.resize(width);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- points

// X = 100, Y = 50: a = 6, b = 6, c = 4 * 8 + 2 = 34, the codes 33, 33, 61 ("!!=").
std::array<char, 3> EncodePoint(int x, int y) {
    int const a = x / 16;
    int const b = y / 8;
    int const c = (x - 16 * a) * 8 + (y - 8 * b);
    return {static_cast<char>(a + Base), static_cast<char>(b + Base), static_cast<char>(c + Base)};
}

std::optional<MapPoint> DecodePoint(std::string_view line) {
    if (line.size() < 2) return std::nullopt;
    int const low = code(line.back()) - Base;
    int const xl = low >= 0 ? low / 8 : -((-low + 7) / 8);   // INT rounds down
    int const yl = low - 8 * xl;
    return MapPoint{static_cast<int16_t>(code(line[0]) * 16 + xl - Base * 16),
                    static_cast<int16_t>(code(line[1]) * 8 + yl - Base * 8)};
}

bool SameMap(EditorMap const& a, EditorMap const& b) {
    if (a.header != b.header || a.form_line != b.form_line || a.compressed != b.compressed) return false;
    if (a.point_count != b.point_count || a.name_count != b.name_count || a.label_count != b.label_count) return false;
    if (a.points_left_out != b.points_left_out || a.names_left_out != b.names_left_out ||
        a.labels_left_out != b.labels_left_out)
        return false;
    for (int i = 1; i <= a.point_count; ++i)
        if (a.points[i] != b.points[i]) return false;
    for (int i = 1; i <= a.name_count; ++i)
        if (a.names[i] != b.names[i]) return false;
    for (int i = 1; i <= a.label_count; ++i)
        if (a.labels[i] != b.labels[i]) return false;
    return true;
}

// ---------------------------------------------------------------- header sense

bool ScaleUsable(float scale_ppd) {
    return std::isfinite(scale_ppd) && scale_ppd >= CoarsestScale_ppd && scale_ppd <= FinestScale_ppd;
}

bool OnTheGlobe(float lat_deg, float lon_deg) { return std::fabs(lat_deg) <= 90 && std::fabs(lon_deg) <= 180; }

std::string_view PlacementFault(float origin_lat_deg, float origin_lon_deg, float scale_ppd) {
    if (!ScaleUsable(scale_ppd)) return "SCALE NOT USABLE";
    if (!OnTheGlobe(origin_lat_deg, origin_lon_deg)) return "ORIGIN OFF THE GLOBE";
    return {};
}

std::string HeaderFaults(EditorMap const& map) {
    namespace hl = header_line;
    auto value = [&map](int line) { return map.header[static_cast<size_t>(line)].value; };
    std::string out;
    auto part = [&out](std::string_view text) {
        if (!out.empty()) out += ", ";
        out += text;
    };
    if (!ScaleUsable(value(hl::Scale))) part("scale not usable");
    if (!OnTheGlobe(value(hl::OriginLat), value(hl::OriginLon))) part("origin off the globe");
    if (!OnTheGlobe(value(hl::CentreLat), value(hl::CentreLon))) part("centre off the globe");
    if (!(value(hl::Range) > 0) || !std::isfinite(value(hl::Range))) part("range not usable");
    return out;
}

// ---------------------------------------------------------------- reading

void ReadEditorMap(LineSource& in, EditorMap& map) {
    map.point_count = map.name_count = map.label_count = 0;
    map.points_left_out = map.names_left_out = map.labels_left_out = 0;
    for (HeaderLine& h : map.header) h = read_header_line(in);
    map.form_line.clear();
    in.Next(map.form_line);
    map.compressed = map.form_line == CompressedForm;

    EditorSink sink{map};
    read_body(in, map.compressed, 1.0f, sink);
    sink.Finish();
}

void ReadSlotMap(LineSource& in, float vertical_factor, SlotMap& map) {
    map.point_count = map.label_count = 0;
    map.points_left_out = map.labels_left_out = 0;
    map.origin_lat_deg = read_header_line(in).value;
    map.origin_lon_deg = read_header_line(in).value;
    map.scale_ppd = read_header_line(in).value;
    std::string line;
    for (int i = 4; i <= 8; ++i) in.Next(line);   // centre, range and reserved are the editor's
    map.compressed = line == CompressedForm;

    SlotSink sink{map};
    read_body(in, map.compressed, vertical_factor, sink);
}

// ---------------------------------------------------------------- writing

bool CanCompress(EditorMap const& map) {
    for (int i = 1; i <= map.point_count; ++i)
        if (!FitsCompressed(map.points[i].x, map.points[i].y)) return false;
    return true;
}

int LabelPrecision(float scale_ppd) {
    if (scale_ppd > 2400) return 8;
    if (scale_ppd > 900) return 7;
    if (scale_ppd > 240) return 6;
    if (scale_ppd > 60) return 5;
    return 4;
}

Form WriteMap(EditorMap const& map, Form form, LineSink& out) {
    if (form == Form::Compressed && !CanCompress(map)) form = Form::Ascii;
    bool const compressed = form == Form::Compressed;

    for (HeaderLine const& h : map.header) out.Line(common::PrintForm(h.value) + "," + one_line(h.comment));
    if (compressed)
        out.Line(CompressedForm);
    else
        out.Line(map.form_line == CompressedForm ? std::string("ASCII") : one_line(map.form_line));

    // Separators take the names in order; the last name is the trailing text.
    int const feature_names = map.name_count - 1;
    int next_name = 1;
    int const n = map.point_count;
    for (int i = 1; i <= n; ++i) {
        MapPoint const p = map.points[i];
        if (p.x != 0) {
            if (compressed) {
                std::array<char, 3> const chars = EncodePoint(p.x, p.y);
                out.Line(std::string_view(chars.data(), chars.size()));
            } else {
                out.Line(common::NumberText(p.x) + "," + common::NumberText(p.y));
            }
        }
        if (i == n) {
            out.Line(TerminatorLine);
        } else if (p.x == 0) {
            out.Line(compressed ? CompressedSeparator : AsciiSeparator);
            std::string const name = next_name <= feature_names ? map.names[next_name++] : std::string();
            out.Line(common::PrintForm(p.y) + "," + one_line(name));
        }
    }
    if (n == 0) out.Line(TerminatorLine);   // an empty model still needs its labels marked
    out.Line("0," + one_line(map.name_count > 0 ? map.names[map.name_count] : std::string(LabelsBeginHere)));

    // Latitude and longitude are cut to widths that follow the map's scale; one more
    // character for the sign once the labels reach south or east.
    int const p = LabelPrecision(map.Scale());
    int w1 = p;
    int w2 = p + 1;
    for (int k = 1; k <= map.label_count; ++k) {
        EditorLabel const& label = map.labels[k];
        if (label.lat_deg < 0) w1 = p + 1;
        if (label.lon_deg < 0) w2 = p + 2;
        out.Line(one_line(label.name, true) + "," + coordinate_text(label.lat_deg, w1) + "," +
                 coordinate_text(label.lon_deg, w2) + "," + common::NumberText(label.range_miles));
    }
    return form;
}

std::vector<ScreenText> CautionTexts(EditorMap const& map) {
    std::vector<ScreenText> texts;
    bool const points = map.point_count > SlotPoints;
    bool const labels = map.label_count > SlotLabels;
    if (!points && !labels) return texts;
    texts.push_back({9, 29, "CAUTION!"});
    int row = 10;
    if (points)
        texts.push_back({row++, 1, "            The number of points," + common::PrintForm(map.point_count) +
                                       "is greater than" + common::PrintForm(SlotPoints)});
    if (labels)
        texts.push_back({row++, 1, "            The number of LABELS," + common::PrintForm(map.label_count) +
                                       "is greater than" + common::PrintForm(SlotLabels)});
    texts.push_back({18, 12, " Therefore this map will not work with VORN (yet) "});
    texts.push_back({20, 12, std::string(CautionEnter)});
    return texts;
}

// ---------------------------------------------------------------- editor file names

std::string EditorOpenName(std::string_view answer) {
    std::string name(answer);
    if (name.find('.', 2) == std::string::npos) name += ".MAP";
    return name;
}

std::string EditorSaveName(std::string_view answer, std::string_view current) {
    if (answer.empty()) return std::string(current);
    std::string name(answer);
    if (name.find('.') == std::string::npos) name += ".map";
    return name;
}

float EditorDisplayRange(float header_range_miles) {
    if (!(header_range_miles > 0) || !std::isfinite(header_range_miles)) return 1;
    return std::ldexp(1.0f, std::ilogb(header_range_miles));
}

bool IsGeneratedMap(std::string_view form_line) { return form_line.substr(0, 14) == "Map generated "; }

}  // namespace formats
