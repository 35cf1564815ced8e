/*
 * Checks how weather-service stations get into the tables and how observations then fill them.
 * Each test builds a fresh rig and loads stations by window; the observations test must load them
 * first, because the observations go into entries that are already there. Records are compared as
 * whole text, so a shifted column fails as surely as a wrong value. The returned counts are
 * checked apart from the table counts, since the two can differ.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/files.h"
#include "station/table/station_table.h"
#include "station/weather/weather.h"
#include "weather_rig.h"

namespace station::weather {
namespace {

using testing_support::WeatherRig;

// The positions file holds Aberdeen and Mobridge on both sides of 100 W, Pierre to the
// south, Fargo too far north, and a damaged line.
struct NwsRig : WeatherRig {
    platform::Home home{TEST_DATA_DIR "/nws"};
    // The view 45 N 99.5 W at 64 miles: 43.9-46.1 N, 98.0-101.0 W.
    NwsWindow window{45, 99.5f, 64};
    std::string Station(int i) const { return std::string(tables.Station(i).Trimmed()); }
    std::string Latest(int i) const { return std::string(tables.Latest(i).Trimmed()); }
};

TEST(NwsStations, AddTakesThoseInTheWindowOnBothSidesOfAHundredWest) {
    NwsRig rig;
    EXPECT_EQ(LoadNwsStations(rig.home, rig.window, rig.tables.clock_texts, rig.tables, NwsLoad::Add), 3);
    ASSERT_EQ(rig.tables.station_count, 3);
    EXPECT_EQ(rig.Station(1), "ABR       141200 *141200/4527.  N/09826.  WW NWS in Aberdeen");
    EXPECT_EQ(rig.Station(2), "MBG       141200 *141200/4532.  N/10026.  WW NWS in Mobridge");
    EXPECT_EQ(rig.Station(3), "PIR       141200 *141200/4423.  N/10017.  WW NWS in Pierre");
    EXPECT_EQ(rig.tables.latest_count, 3);
    EXPECT_EQ(rig.Latest(1), "ABR       141200 *141200/Aberdeen");
}

TEST(NwsStations, ShowUsesTheEntriesAfterTheLastAndKeepsTheCounts) {
    NwsRig rig;
    rig.tables.AddStation("W1AW");
    // The result is the number of stations written, 3, although the table counts below stay at 1
    // and 0.
    EXPECT_EQ(LoadNwsStations(rig.home, rig.window, rig.tables.clock_texts, rig.tables, NwsLoad::Show), 3);
    EXPECT_EQ(rig.tables.station_count, 1);
    EXPECT_EQ(rig.tables.latest_count, 0);
    // With one station counted, the shown ones begin at index 2, beyond station_count.
    EXPECT_EQ(rig.Station(2).substr(0, 3), "ABR");
}

TEST(NwsStations, TheWindowIsAtLeast32MilesWide) {
    NwsRig rig;
    NwsWindow close = rig.window;
    // Aberdeen, at 45.45 N 98.43 W, lies about 11 miles west of this centre: outside 1 mile but
    // inside 32. Mobridge, over 100 miles off, stays out.
    close.range_miles = 1;
    close.lat_deg = 45.45f;
    close.lon_deg = 98.2f;
    EXPECT_EQ(LoadNwsStations(rig.home, close, rig.tables.clock_texts, rig.tables, NwsLoad::Add), 1);
}

TEST(NwsStations, AMissingPositionsFileIsTheFileError) {
    WeatherRig rig;
    // This home is the folder above nws, so the positions file is not found there.
    platform::Home home{TEST_DATA_DIR};
    try {
        LoadNwsStations(home, {45, 99.5f, 64}, rig.tables.clock_texts, rig.tables, NwsLoad::Add);
        FAIL() << "no error";
    } catch (platform::RunError const& e) {
        EXPECT_EQ(e.Number(), platform::ErrorNumber::FileNotFound);
    }
}

TEST(NwsObservations, FillTheStationsAndTheirLatestRecords) {
    NwsRig rig;
    LoadNwsStations(rig.home, rig.window, rig.tables.clock_texts, rig.tables, NwsLoad::Add);
    EXPECT_EQ(LoadNwsObservations(rig.home, "", rig.tables), 3);
    EXPECT_EQ(rig.Station(1), "ABR       141200 *141453/4527.  N/09826.  WW270/010/T045/D030/B992/NWS data");
    // The wind is packed into one group here: 270 degrees in tens and 10 mph give 2710.
    EXPECT_EQ(rig.Latest(1), "ABR       141200 *141453/SA 132/45/30/2710/992");
    // A direction above 360 and a line without its groups are garbled.
    EXPECT_EQ(rig.Station(2), "MBG       141200 *141453/4532.  N/10026.  WWNWS Wx garbled...");
    EXPECT_EQ(rig.Station(3), "PIR       141200 *141453/4423.  N/10017.  WWNWS Wx garbled...");
    // The literal is split because a hex escape takes in every hex digit that follows, and F is
    // one.
    EXPECT_EQ(WeatherReadout(rig.tables.Station(1), false), "ABR      270:10 MPH 045\xF8" "F Dp 030\xF8");
}

TEST(NwsObservations, WithoutWeatherServiceStationsNothingChanges) {
    NwsRig rig;
    // The call alone is not enough: this entry was not loaded as a weather-service station, so
    // none is filled.
    rig.tables.AddStation("ABR");
    EXPECT_EQ(LoadNwsObservations(rig.home, "NWSDATA.TXT", rig.tables), 0);
}

}  // namespace
}  // namespace station::weather
