/*
 * Checks how the map follows a moving station and the texts built from station records: street
 * positions, the clock and mode lines, and GPS sentences. The Follow tests set up a View, take the
 * size of its box from BoxOf and place a station at a fraction of that size, so they do not depend
 * on fixed degrees. The text tests put fixed-column records into Tables or a StationRecord and
 * compare the output, down to its line ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "station/map/view.h"
#include "station/table/station_table.h"
#include "station/tracking/tracking.h"

namespace {

using station::map::GeoPoint;
using station::map::View;
using station::tracking::BoxOf;
using station::tracking::Follow;

// Longitude counts positive to the west here, so 123 is 123 W and adding degrees moves west.
View view_at(float lat, float lon, float range) {
    View v;
    station::map::SetView(v, lat, lon, range);
    return v;
}

TEST(Follow, InsideTheBoxTheMapStays) {
    View v = view_at(45, 123, 32);
    float const w = BoxOf(v).half_width_deg;
    // Degrees of longitude shrink with the cosine of the latitude, so the box is wider in degrees
    // than 32/75: about 0.427 / 0.707 = 0.603 at 45 N. The height has no such factor: 0.7 * 32 /
    // 75 = 0.299.
    EXPECT_NEAR(w, 32 / (75 * std::cos(45 * 3.14159265f / 180)), 1e-4);
    EXPECT_NEAR(BoxOf(v).half_height_deg, 0.7f * 32 / 75, 1e-6);
    EXPECT_FALSE(Follow(v, {45, 123 + 0.9f * w}));     // 0.9 w west
    EXPECT_EQ(v.Centre(), (GeoPoint{45, 123}));
}

TEST(Follow, PastTheSideTheStationLandsAtEightTenthsOnTheSideItCameFrom) {
    View v = view_at(45, 123, 32);
    float const w = BoxOf(v).half_width_deg;
    // With w = 0.603 the station is at about 123.664, and the new centre must lie 0.8 w further
    // west, near 124.146.
    GeoPoint const west{45.1f, 123 + 1.1f * w};       // left through the west side
    EXPECT_TRUE(Follow(v, west));
    // The centre goes 0.8 w beyond it: the station stands on the east, where it came
    // from, with room ahead to the west.
    EXPECT_NEAR(v.centre_lon_deg - west.lon_deg, 0.8f * w, 1e-4);
    // On the other axis the centre moves right onto the station, though 0.1 degree north was still
    // inside the box.
    EXPECT_FLOAT_EQ(v.centre_lat_deg, west.lat_deg);
    View n = view_at(45, 123, 32);
    float const h = BoxOf(n).half_height_deg;
    GeoPoint const north{45 + 1.2f * h, 123.1f};
    EXPECT_TRUE(Follow(n, north));
    EXPECT_NEAR(n.centre_lat_deg - north.lat_deg, 0.8f * h, 1e-4);   // north of it
    EXPECT_FLOAT_EQ(n.centre_lon_deg, north.lon_deg);
}

TEST(StreetPositions, LinesForTheStationsWithAPosition) {
    station::Settings settings;
    station::table::Tables tables(settings);
    tables.Station(0).Replace("N0VORN    141300 @141300z4456.40N/12301.80W-own station");
    // The first ten columns of a record are the call, padded with blanks. AddStation returns the
    // index at which the whole record is then stored.
    auto add = [&tables](std::string_view record) {
        tables.Station(tables.AddStation(record.substr(0, 10))).Replace(record);
    };
    add("KG7JPR-9  141300 !******/4530.00N/12240.00W>145/044 Up to the mountain");
    add("KD7NOPOS  141305 >******/0000.00N/00000.00W/nowhere");
    add("VK2XYZ    141306 !******/3351.90S/15112.55Ey far away");
    std::string path = TEST_DATA_DIR;
    path += "/streets.gps";
    // Binary mode keeps the carriage returns of the expected file, which a text-mode read could
    // drop on Windows.
    std::ifstream in(path, std::ios::binary);
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(station::tracking::StreetPositions(tables), want.str());
}

TEST(StreetPositions, TheLastFiftyEntriesOfALongTable) {
    station::Settings settings;
    station::table::Tables tables(settings);
    // With the own station at index 0 the table has 61 entries, so the last fifty are S11 to S60.
    for (int i = 1; i <= 60; ++i) {
        std::string call = "S" + std::to_string(i);
        // Pads the call to its ten columns; otherwise the time and position behind it would shift.
        call.resize(10, ' ');
        std::string record = call + "141300 !******/4500.00N/12300.00W-";
        tables.Station(tables.AddStation(call)).Replace(record);
    }
    std::string const text = station::tracking::StreetPositions(tables);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 50);
    EXPECT_EQ(text.find("S10 "), std::string::npos);
    // West longitude comes out negative, and a blank stands where a positive number has no sign.
    EXPECT_EQ(text.substr(0, text.find('\r')), " 45 -123  Type- S11");
    EXPECT_NE(text.find("- S60"), std::string::npos);
}

TEST(StatusRefresh, ClockAndModeLine) {
    // The first two digits are the day and are dropped; 1605 is hour and minute. The flag chooses
    // between z and a blank, so the width stays the same.
    EXPECT_EQ(station::tracking::ClockText("181605", true), "At 1605z");
    EXPECT_EQ(station::tracking::ClockText("181605", false), "At 1605 ");
    station::tracking::Modes m;
    EXPECT_EQ(station::tracking::ModeLine(m), "");
    m.dx_cluster = true;
    m.amtor = true;
    // DX cluster mode is on as well, but AMTOR is the one shown. Meteor scatter, set next,
    // replaces both.
    EXPECT_EQ(station::tracking::ModeLine(m), " Mode is set to  AMTOR   ");
    m.meteor_scatter = true;
    m.meteor_sector = 2;
    m.meteor_duty_percent = 33;
    m.pc_seconds = 7;
    EXPECT_EQ(station::tracking::ModeLine(m), "MScat Sectr 2 33% Secs 07");
}

}  // namespace

namespace {

TEST(Delorme, GgaAndVtgForARecord) {
    station::StationRecord const moving("KG7JPR-9  181603 !******/4527.83N/12223.90Wj153/041/A=001234 Up");
    // The time comes from the argument, not from the record's own 181603, and the altitude is
    // copied with its leading zeros.
    EXPECT_EQ(station::tracking::DelormeGga(moving, "160403"),
              "$GPGGA,160403,4527.83,N,12223.90,W,1,,,001234,F,,,,\r\n\n");
    // Course and speed are the 153/041 right behind the symbol character j.
    EXPECT_EQ(station::tracking::DelormeVtg(moving), "$GPVTG,153,T,,M,041,N,,K\r\n\n");
    // Without "/A=" the altitude field stays empty; without course and speed no VTG.
    station::StationRecord const fixed("W7SLM     181600 !******/4456.41N/12304.23W-West Salem");
    EXPECT_EQ(station::tracking::DelormeGga(fixed, "160000"), "$GPGGA,160000,4456.41,N,12304.23,W,1,,,,F,,,,\r\n\n");
    EXPECT_EQ(station::tracking::DelormeVtg(fixed), "");
}

TEST(Delorme, TimeIsTheClockHourPlusTheZoneWithinTheDay) {
    EXPECT_EQ(station::tracking::DelormeTime("09:04:05", -5), "040405");
    // 2 - 5 = -3 must wrap to 21, which a plain remainder in C++ would leave negative. The next
    // case wraps the other way: 22 + 3 = 25 gives 01.
    EXPECT_EQ(station::tracking::DelormeTime("02:04:05", -5), "210405");
    EXPECT_EQ(station::tracking::DelormeTime("22:00:00", 3), "010000");
}

}  // namespace
