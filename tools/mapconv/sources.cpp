/*
 * Turns Natural Earth shapefiles and a weather-locations list into the lines and places that maps
 * are built from. Shapes opens a shapefile with its attribute table; the line reader goes through
 * five such files, and add_lines() splits each record into parts and keeps those that touch the
 * region. The place readers make one entry per town or airport and keep those inside it. The
 * sources give longitude positive east, and each reader flips the sign as it stores a point, so
 * everything returned is positive west.
 */
#include "tools/mapconv/sources.h"

#include <shapefil.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mapconv {

namespace {

// Label ranges, in miles of view range: a place's label shows from this zoom in.
constexpr float CapitalRange = 512;
// Each limit belongs to the upper class: 40000 people give 128 miles, 39999 give 64. An unknown
// population reads as 0 and gives 32.
float town_range(double population) {
    if (population >= 500000) return 512;
    if (population >= 150000) return 256;
    if (population >= 40000) return 128;
    if (population >= 10000) return 64;
    return 32;
}
constexpr float SmallTownRange = 32;   // a weather-list town Natural Earth lacks
constexpr float AirportRange = 16;
// A lower rank means a more prominent feature and a label that shows from further out: a river of
// rank 5 gets 128 miles. A record without a rank reads as 0 and so gets the widest range.
float river_range(double rank) { return rank <= 4 ? 256 : rank <= 6 ? 128 : 64; }
float lake_range(double rank) { return rank <= 5 ? 128 : 64; }

// Owns the two open handles of one shapefile, geometry and attributes, whose records match by
// index. Copying is barred because two copies would close the same handles twice.
struct Shapes {
    explicit Shapes(std::filesystem::path const& path) {
        std::string const base = path.string();
        shp = SHPOpen(base.c_str(), "rb");
        dbf = DBFOpen(base.c_str(), "rb");
        if (!shp || !dbf) throw std::runtime_error("cannot read the shapefile " + base + ".shp");
        SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
        // Taking the smaller count means every index below it is valid in both files.
        count = std::min(count, DBFGetRecordCount(dbf));
    }
    ~Shapes() {
        if (shp) SHPClose(shp);
        if (dbf) DBFClose(dbf);
    }
    Shapes(Shapes const&) = delete;
    Shapes& operator=(Shapes const&) = delete;

    std::string Text(int record, char const* field) const {
        int const index = DBFGetFieldIndex(dbf, field);
        // A field the table does not have and a null value both read as empty text, so callers
        // need a single test for "no name".
        if (index < 0 || DBFIsAttributeNULL(dbf, record, index)) return {};
        // The library returns a pointer to a buffer it reuses on the next read, so the text is
        // copied into a string at once.
        char const* text = DBFReadStringAttribute(dbf, record, index);
        return text ? std::string(text) : std::string();
    }
    double Number(int record, char const* field) const {
        int const index = DBFGetFieldIndex(dbf, field);
        // A missing field or null gives 0, which callers cannot tell from a stored 0.
        if (index < 0 || DBFIsAttributeNULL(dbf, record, index)) return 0;
        return DBFReadDoubleAttribute(dbf, record, index);
    }

    // Every part of a shape as its own line, longitude turned positive west.
    template <class Take>
    void EachPart(int record, Take take) const {
        SHPObject* shape = SHPReadObject(shp, record);
        if (!shape) return;
        for (int part = 0; part < shape->nParts; ++part) {
            int const first = shape->panPartStart[part];
            // panPartStart holds the index of each part's first vertex, so a part ends where the
            // next begins and the last ends at nVertices. Starts of 0 and 5 with 9 vertices give 0
            // to 4 and 5 to 8.
            int const end = part + 1 < shape->nParts ? shape->panPartStart[part + 1] : shape->nVertices;
            std::vector<Geo> points;
            points.reserve(end - first);
            for (int i = first; i < end; ++i) points.push_back({shape->padfY[i], -shape->padfX[i]});
            take(std::move(points));
        }
        // Point shapes carry a vertex but no parts, so they are handed over as a line of one
        // point.
        if (shape->nParts == 0 && shape->nVertices > 0) take(std::vector<Geo>{{shape->padfY[0], -shape->padfX[0]}});
        SHPDestroyObject(shape);
    }

    SHPHandle shp = nullptr;
    DBFHandle dbf = nullptr;
    int count = 0;
};

SourceLine line_of(int colour, std::string name) {
    SourceLine line;
    line.colour = colour;
    line.name = std::move(name);
    return line;
}

// Gives the plan's shorter name for an exact match, or else the name unchanged.
std::string renamed(std::map<std::string, std::string> const& renames, std::string name) {
    auto it = renames.find(name);
    return it == renames.end() ? name : it->second;
}

// Copies colour, name and label from like to each part of the record, so an island group or a
// river in pieces becomes several lines that share them.
void add_lines(Shapes const& shapes, int record, SourceLine const& like, Region const& region,
               std::vector<SourceLine>& out) {
    shapes.EachPart(record, [&](std::vector<Geo> points) {
        SourceLine line = like;
        line.points = std::move(points);
        // Touches() compares the boxes, so Bound() has to come first. The test is on boxes alone:
        // a line that passes may still lie outside the region, and a kept line is not clipped
        // here.
        line.Bound();
        if (line.points.size() >= 2 && region.Touches(line)) out.push_back(std::move(line));
    });
}

std::string lower(std::string text) {
    // tolower() is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text between <tag...> and </tag> inside an XML block, entities decoded.
std::string element(std::string_view block, std::string_view tag) {
    size_t open = block.find("<" + std::string(tag));
    while (open != std::string_view::npos) {
        // The character after the tag name must end it, so that a search for "code" passes over a
        // longer tag such as "<codes>". The first full match in the block wins.
        char const after = open + tag.size() + 1 < block.size() ? block[open + tag.size() + 1] : '>';
        if (after == '>' || after == ' ') break;
        open = block.find("<" + std::string(tag), open + 1);
    }
    if (open == std::string_view::npos) return {};
    size_t const start = block.find('>', open);
    size_t const close = block.find("</" + std::string(tag) + ">", start);
    // An unclosed tag gives empty text, the same as a tag that is not there.
    if (start == std::string_view::npos || close == std::string_view::npos) return {};
    std::string text(block.substr(start + 1, close - start - 1));
    static constexpr std::pair<std::string_view, std::string_view> Entities[] = {
        {"&amp;", "&"}, {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}};
    for (auto [entity, plain] : Entities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, entity.size(), plain);
    return text;
}

}  // namespace

std::vector<SourceLine> ReadNaturalEarthLines(std::filesystem::path const& data_dir, Region const& region,
                                              std::map<std::string, std::string> const& renames) {
    std::filesystem::path const ten = data_dir / "10m";
    std::vector<SourceLine> lines;

    Shapes const land(ten / "ne_10m_land");
    for (int r = 0; r < land.count; ++r) add_lines(land, r, line_of(colour::Water, "Coast"), region, lines);

    // The ocean file also holds the large lakes and reservoirs as shapes of their own.
    Shapes const ocean(ten / "ne_10m_ocean");
    for (int r = 0; r < ocean.count; ++r) {
        std::string const kind = ocean.Text(r, "featurec_2");
        // Other ocean shapes are skipped, as the coast already comes from the land file.
        if (kind.find("Lake") == std::string::npos && kind != "Reservoir") continue;
        SourceLine lake = line_of(colour::Water, renamed(renames, ocean.Text(r, "name")));
        // A nameless lake is still drawn: its kind serves as the feature name, and with a range of
        // 0 it gets no label.
        if (lake.name.empty()) lake.name = kind;
        else {
            lake.label = lake.name;
            lake.label_range_miles = lake_range(ocean.Number(r, "scaleran_2"));
        }
        add_lines(ocean, r, lake, region, lines);
    }

    Shapes const rivers(ten / "ne_10m_rivers_lake_centerlines");
    for (int r = 0; r < rivers.count; ++r) {
        SourceLine river = line_of(colour::Stream, renamed(renames, rivers.Text(r, "name")));
        if (river.name.empty()) river.name = "River";
        else if (rivers.Text(r, "featurecla") == "River") {
            // " R" is added only where the result fits the 12 characters of a label: "Willamette"
            // becomes "Willamette R", while a name of 11 letters stays as it is. Features of
            // another class are drawn without a label.
            river.label = river.name.size() + 2 <= 12 ? river.name + " R" : river.name;
            river.label_range_miles = river_range(rivers.Number(r, "scalerank"));
        }
        add_lines(rivers, r, river, region, lines);
    }

    Shapes const states(ten / "ne_10m_admin_1_states_provinces_lines");
    for (int r = 0; r < states.count; ++r) {
        std::string const country = states.Text(r, "adm0_a3");
        // State and province lines are kept for these three countries only; national borders are
        // read below without such a limit.
        if (country != "USA" && country != "CAN" && country != "MEX") continue;
        std::string name = states.Text(r, "name_l") + "-" + states.Text(r, "name_r");
        // A lone "-" means that neither side has a name, so the country's name is used.
        if (name == "-") name = states.Text(r, "adm0_name");
        add_lines(states, r, line_of(colour::Border, name), region, lines);
    }

    Shapes const nations(ten / "ne_10m_admin_0_boundary_lines_land");
    for (int r = 0; r < nations.count; ++r)
        add_lines(nations, r, line_of(colour::Border, nations.Text(r, "adm0_left") + "-" + nations.Text(r, "adm0_right")),
                  region, lines);
    return lines;
}

std::vector<SourcePlace> ReadNaturalEarthPlaces(std::filesystem::path const& data_dir, Region const& region) {
    Shapes const places(data_dir / "10m" / "ne_10m_populated_places_simple");
    std::vector<SourcePlace> out;
    for (int r = 0; r < places.count; ++r) {
        SourcePlace place;
        place.name = places.Text(r, "nameascii");
        if (place.name.empty()) place.name = places.Text(r, "name");
        place.at = {places.Number(r, "latitude"), -places.Number(r, "longitude")};
        bool const capital = places.Text(r, "featurecla").find("capital") != std::string::npos;
        // A capital shows at the widest range whatever its size, so a small state capital appears
        // together with the big cities.
        place.label_range_miles = capital ? CapitalRange : town_range(places.Number(r, "pop_max"));
        place.mark_colour = colour::City;
        // The bonus lifts capitals among places of equal range: one with 250000 people counts as
        // 550000 and goes ahead of a city of 520000, but behind one of 600000.
        place.importance = places.Number(r, "pop_max") + (capital ? 3e5 : 0);
        if (!place.name.empty() && region.Holds(place.at)) out.push_back(std::move(place));
    }
    return out;
}

std::vector<SourcePlace> ReadLocations(std::filesystem::path const& path, Region const& region,
                                       std::vector<SourcePlace> const& known) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the locations list " + path.string());
    std::stringstream whole;
    whole << in.rdbuf();
    // The blocks below are views into this string, so it has to outlive the loops and stay
    // unchanged.
    std::string const text = whole.str();

    std::vector<SourcePlace> out;
    // Same name, ignoring case, and less than a quarter of a degree apart both ways counts as the
    // same place: latitudes 45.52 and 45.60 can match, 45.5 and 45.8 cannot. Searching out as well
    // drops repeats within the list itself, such as an airport that is listed twice.
    auto already_known = [&](SourcePlace const& p) {
        auto same = [&](SourcePlace const& k) {
            return lower(k.name) == lower(p.name) && std::abs(k.at.lat_deg - p.at.lat_deg) < 0.25 &&
                   std::abs(k.at.lon_deg - p.at.lon_deg) < 0.25;
        };
        return std::any_of(known.begin(), known.end(), same) || std::any_of(out.begin(), out.end(), same);
    };
    // Cities are <city> blocks named by <_name>; airports are <location> blocks with a
    // <code>. Both give "<coordinates>lat lon</coordinates>", longitude east positive.
    for (std::string_view kind : {"city", "location"}) {
        std::string const open = "<" + std::string(kind) + ">";
        std::string const close = "</" + std::string(kind) + ">";
        // The search goes on just past the opening tag rather than past the block, so blocks
        // nested inside it are found too.
        for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
            size_t const end = text.find(close, at);
            if (end == std::string::npos) break;
            std::string_view const block(text.data() + at, end - at);
            std::istringstream coordinates(element(block, "coordinates"));
            double lat = 0, lon = 0;
            // A block without two readable numbers is skipped and the search goes on.
            if (!(coordinates >> lat >> lon)) continue;
            SourcePlace place;
            place.at = {lat, -lon};
            if (kind == "city") {
                place.name = element(block, "_name");
                place.label_range_miles = SmallTownRange;
                place.mark_colour = colour::City;
            } else {
                place.name = element(block, "code");
                place.label_range_miles = AirportRange;
                place.mark_colour = colour::Special;
                // Only four-letter codes are taken as airports; other stations are left out.
                if (place.name.size() != 4) continue;
            }
            if (!place.name.empty() && region.Holds(place.at) && !already_known(place)) out.push_back(std::move(place));
        }
    }
    return out;
}

}  // namespace mapconv
