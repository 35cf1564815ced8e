#include "tools/capgen/capture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

namespace capgen {

namespace {

// ---------------------------------------------------------------- numbers and places

constexpr double DegPerRad = 57.29578;
constexpr double TwoPi = 6.283185307179586;
constexpr double MilesPerDegLat = 69.05;
constexpr double KnotsPerMph = 0.868976;
constexpr int StartHour = 16;   // 09:00 Pacific daylight time
constexpr int Day = 18;         // Saturday, 18 May 2024
constexpr char const* RmcDate = "180524";

// Splitmix64: small, fast, and the same on every machine and library.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }

private:
    uint64_t m_state;
};

struct Geo {
    double lat;
    double lon;   // west positive
};

double miles_between(Geo a, Geo b) {
    double const north = (b.lat - a.lat) * MilesPerDegLat;
    double const east = (a.lon - b.lon) * MilesPerDegLat * std::cos((a.lat + b.lat) / 2 / DegPerRad);
    return std::hypot(north, east);
}

int course_from(Geo a, Geo b) {
    double const north = b.lat - a.lat;
    double const east = (a.lon - b.lon) * std::cos((a.lat + b.lat) / 2 / DegPerRad);
    int course = static_cast<int>(std::lround(std::atan2(east, north) * DegPerRad));
    if (course <= 0) course += 360;   // 000 means no course: north is 360
    return course;
}

std::string format(char const* pattern, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Degrees and hundredths of minutes, with the carry that rounding can make.
void split_degrees(double value, int& degrees, int& hundredths) {
    degrees = static_cast<int>(value);
    hundredths = static_cast<int>(std::lround((value - degrees) * 6000));
    if (hundredths >= 6000) {
        ++degrees;
        hundredths -= 6000;
    }
}

// DDMM.hhN/DDDMM.hhW with the symbol table between.
std::string position(Geo g, char table = '/') {
    int lat_d, lat_h, lon_d, lon_h;
    split_degrees(g.lat, lat_d, lat_h);
    split_degrees(g.lon, lon_d, lon_h);
    return format("%02d%02d.%02dN%c%03d%02d.%02dW", lat_d, lat_h / 100, lat_h % 100, table, lon_d, lon_h / 100,
                  lon_h % 100);
}

// Report stamps for a moment t seconds into the hour.
std::string stamp_dhm(int t) { return format("%02d%02d%02dz", Day, StartHour + t / 3600, (t / 60) % 60); }
std::string stamp_hms(int t) { return format("%02d%02d%02dh", StartHour + t / 3600, (t / 60) % 60, t % 60); }

// ---------------------------------------------------------------- the channel

struct Heard {
    int t;
    std::string line;
};

struct Digi {
    char const* call;
    char const* site;
    Geo at;
    char const* phg;
};

// Digipeaters on the hills around the towns. The Eola Hills digi near Salem is the
// WIDE that carries the valley's traffic to the home station.
constexpr Digi Digis[] = {
    {"KF7CCR-2", "Council Crest", {45.4986, 122.7077}, "PHG5530"},
    {"KF7LRM-2", "Larch Mtn", {45.5297, 122.0883}, "PHG5830"},
    {"KF7EOL-2", "Eola Hills", {45.0050, 123.1450}, "PHG5430"},
    {"KF7MPK-2", "Marys Peak", {44.5045, 123.5516}, "PHG5730"},
    {"KF7SPB-2", "Spencer Butte", {43.9826, 123.1021}, "PHG5530"},
    {"KF7PLB-2", "Pilot Butte", {44.0597, 121.2832}, "PHG5430"},
    {"KF7RXA-2", "Roxy Ann Peak", {42.3480, 122.7780}, "PHG5630"},
};
constexpr size_t WideDigi = 2;
constexpr Geo Home{44.9429, 123.0351};   // N0CALL in Salem
constexpr double DirectMiles = 12;
constexpr double DigiMiles = 45;

// The monitor header for a frame sent from where: heard direct near the home,
// through the WIDE digi from around Salem, or through the nearest hill digi and then
// the WIDE from farther away.
std::string header(std::string_view call, std::string_view destination, Geo from) {
    std::string h = std::string(call) + ">" + std::string(destination);
    if (miles_between(from, Home) <= DirectMiles) return h + ",WIDE";
    // A digipeater's own beacons go straight out on WIDE; it does not repeat itself.
    size_t nearest = std::size(Digis);
    for (size_t i = 0; i < std::size(Digis); ++i) {
        if (call == Digis[i].call) return h + ",WIDE*";
        if (nearest == std::size(Digis) || miles_between(from, Digis[i].at) < miles_between(from, Digis[nearest].at))
            nearest = i;
    }
    if (nearest == WideDigi) return h + "," + Digis[WideDigi].call + "*";
    if (miles_between(from, Digis[nearest].at) <= DigiMiles) return h + "," + Digis[nearest].call + ",WIDE*";
    return h + ",WIDE*";
}

void hear(std::vector<Heard>& out, int t, std::string_view call, std::string_view destination, Geo from,
          std::string_view info) {
    out.push_back({t, header(call, destination, from) + ":" + std::string(info)});
}

// ---------------------------------------------------------------- fixed stations

struct Fixed {
    char const* call;
    Geo at;
    char symbol;
    char const* comment;
};

constexpr Fixed Homes[] = {
    {"KE7HPD", {45.4795, 122.6190}, '-', "SE Portland, QRV 2m and 70cm"},
    {"W7VNC", {45.6312, 122.5980}, '-', "Vancouver WA"},
    {"KJ7BVT", {45.4872, 122.8041}, 'y', "Beaverton, yagi on the coast"},
    {"N7GRS", {45.5012, 122.4305}, '-', "Gresham"},
    {"KG7ORC", {45.3571, 122.6061}, '-', "Oregon City ARES"},
    {"W7SLM", {44.9402, 123.0705}, '-', "West Salem"},
    {"KF7KZR", {44.9898, 123.0262}, '-', "Keizer"},
    {"KC7CVO", {44.5652, 123.2702}, '-', "Corvallis"},
    {"N7EUG", {44.0508, 123.1105}, '-', "Eugene, Friendly St"},
    {"KE7SPF", {44.0462, 122.9802}, '-', "Springfield"},
    {"W7BND", {44.0581, 121.3302}, 'y', "Bend westside"},
    {"KI7RDM", {44.2702, 121.1805}, '-', "Redmond"},
    {"K7MFR", {42.3302, 122.8703}, '-', "Medford"},
    {"KD7GNT", {42.4398, 123.3298}, '-', "Grants Pass"},
    {"N7HDR", {45.7051, 121.5203}, '-', "Hood River"},
};

void fixed_reports(Rng& rng, std::vector<Heard>& out) {
    for (Fixed const& f : Homes) {
        std::string const info = std::string("!").append(position(f.at)) + f.symbol + f.comment;
        for (int t = rng.Between(3, 150); t < CaptureSeconds - 30; t += rng.Between(540, 660)) hear(out, t, f.call, "VORN", f.at, info);
    }
    for (Digi const& d : Digis) {
        std::string const info = std::string("!").append(position(d.at)) + "#" + d.phg + "/" + d.site + " digi, WIDE";
        for (int t = rng.Between(2, 100); t < CaptureSeconds - 30; t += rng.Between(580, 620)) hear(out, t, d.call, "VORN", d.at, info);
    }
}

// ---------------------------------------------------------------- weather

enum class Sensor { Ultimeter2000, UltimeterII };

struct Weather {
    char const* call;
    Geo at;
    Sensor sensor;
    double temp_f, humidity, pressure_mb;
    int wind_from_deg, wind_mph;
    int rain_total;   // gauge counter, hundredths of an inch
};

constexpr Weather WeatherStations[] = {
    {"KE7WXP", {45.5189, 122.6795}, Sensor::Ultimeter2000, 54, 82, 1016.5, 200, 6, 1234},
    {"W7WXS", {44.9161, 123.0056}, Sensor::Ultimeter2000, 56, 78, 1016.9, 190, 5, 871},
    {"N7WXE", {44.0701, 123.1402}, Sensor::UltimeterII, 57, 0, 0, 180, 4, 402},
    {"KC7WXB", {44.0452, 121.3147}, Sensor::Ultimeter2000, 44, 45, 1018.2, 300, 8, 96},
    {"K7WXM", {42.3441, 122.8877}, Sensor::Ultimeter2000, 60, 55, 1015.2, 330, 3, 315},
};

struct Reading {
    int dir, mph, temp;
    double humidity, pressure_mb;
    int rain_total;
};

// The morning warms and cools back over the hour, so a looping replay joins up.
Reading read_sensors(Weather const& w, int t, Rng& rng) {
    Reading r;
    r.dir = (w.wind_from_deg + rng.Between(-30, 30) + 360) % 360;
    r.mph = std::max(0, w.wind_mph + rng.Between(-3, 4));
    r.temp = static_cast<int>(std::lround(w.temp_f + 2.5 * std::sin(TwoPi * t / CaptureSeconds)));
    r.humidity = std::clamp(w.humidity - 4 * std::sin(TwoPi * t / CaptureSeconds) + rng.Uniform(-1, 1), 5.0, 100.0);
    r.pressure_mb = w.pressure_mb + rng.Uniform(-0.2, 0.2);
    r.rain_total = w.rain_total;
    return r;
}

std::string three(int value) { return format("%03d", std::clamp(value, 0, 999)); }

// The weather part of a position report, as the station keeps it from column 44:
// wind, temperature, rain for the hour and the day, pressure, humidity, sensor tag.
std::string weather_text(Reading const& r, Sensor sensor) {
    std::string text = std::string("_").append(three(r.dir == 0 ? 360 : r.dir)) + "/" + three(r.mph) + "/T" + three(r.temp) + "/R000/P000";
    if (sensor == Sensor::Ultimeter2000)
        text += "/B" + three(static_cast<int>(std::lround(r.pressure_mb)) % 1000) + "/H" +
                three(static_cast<int>(std::lround(r.humidity))) + "/U2a";
    else
        text += "/U-II(auto)";
    return text;
}

// Raw sensor lines as a weather station's packet carries them. Ultimeter 2000 data
// logger form: "!!" and ten four-digit hex fields (wind in tenths of km/h, direction
// in 256ths of a turn, temperature in tenths of a degree F, rain counter, pressure in
// tenths of a millibar, indoor temperature, rain today, the date, humidity in tenths,
// time). Ultimeter II: "#", direction in sixteenths, wind km/h, temperature + 56,
// four unused digits and the rain counter.
std::string raw_weather(Reading const& r, Sensor sensor, int t) {
    if (sensor == Sensor::UltimeterII)
        return format("#%X%02X%02X0000%04X", static_cast<int>(std::lround(r.dir / 22.5)) % 16,
                      static_cast<int>(std::lround(r.mph * 1.609)), r.temp + 56, r.rain_total);
    return format("!!%04X%04X%04X%04X%04X%04X%04X%04X%04X%04X", static_cast<int>(std::lround(r.mph * 16.09)),
                  static_cast<int>(std::lround(r.dir / 1.40625)) % 256, r.temp * 10, r.rain_total,
                  static_cast<int>(std::lround(r.pressure_mb * 10)), 690, 0, 0x0518,
                  static_cast<int>(std::lround(r.humidity * 10)), (StartHour * 60 + t / 60) % 1440);
}

void weather_reports(Rng& rng, std::vector<Heard>& out) {
    for (Weather const& w : WeatherStations) {
        int const first = rng.Between(5, 120);
        for (int t = first; t < CaptureSeconds - 30; t += 600) {
            Reading const r = read_sensors(w, t, rng);
            hear(out, t, w.call, "VORN", w.at, std::string("@").append(stamp_dhm(t)) + position(w.at) + weather_text(r, w.sensor));
            int const raw_t = t + 300;
            if (raw_t < CaptureSeconds - 30) hear(out, raw_t, w.call, "VORN", w.at, raw_weather(read_sensors(w, raw_t, rng), w.sensor, raw_t));
        }
    }
}

// ---------------------------------------------------------------- mobiles

// Highways as lists of points along them, in the direction they are first driven.
constexpr Geo I5North[] = {   // Portland to Eugene
    {45.5062, 122.6722}, {45.4810, 122.6890}, {45.4560, 122.7110}, {45.4310, 122.7480}, {45.3870, 122.7560},
    {45.3000, 122.7700}, {45.2890, 122.7720}, {45.2710, 122.7780}, {45.2250, 122.8060}, {45.1470, 122.8560},
    {45.0950, 122.9100}, {45.0480, 122.9640}, {44.9960, 122.9910}, {44.9500, 122.9930}, {44.9200, 122.9970},
    {44.8840, 123.0130}, {44.8300, 123.0150}, {44.7300, 123.0350}, {44.6390, 123.0580}, {44.5500, 123.0500},
    {44.3830, 123.0650}, {44.2720, 123.0800}, {44.1400, 123.0550}, {44.0780, 123.0470}, {44.0100, 123.0120},
};
constexpr Geo I5Rogue[] = {   // Ashland to Grants Pass
    {42.1830, 122.6620}, {42.2450, 122.7700}, {42.2740, 122.8120}, {42.3080, 122.8450}, {42.3550, 122.8790},
    {42.3790, 122.9100}, {42.4330, 123.0450}, {42.4370, 123.1700}, {42.4630, 123.3100}, {42.4800, 123.3500},
};
constexpr Geo Us97[] = {   // La Pine to Madras
    {43.6700, 121.5030}, {43.8750, 121.4400}, {43.9150, 121.3570}, {44.0100, 121.3250}, {44.0600, 121.3000},
    {44.1100, 121.2800}, {44.1750, 121.2550}, {44.2350, 121.2000}, {44.2720, 121.1750}, {44.3530, 121.1780},
    {44.6330, 121.1290},
};
constexpr Geo Us26East[] = {   // Portland to Government Camp
    {45.4970, 122.6500}, {45.4970, 122.5790}, {45.4990, 122.4310}, {45.4730, 122.4050}, {45.4280, 122.3720},
    {45.3970, 122.2610}, {45.3690, 122.0150}, {45.3430, 121.9590}, {45.3300, 121.9040}, {45.3050, 121.8200},
    {45.3030, 121.7540},
};
constexpr Geo I84[] = {   // Portland to The Dalles
    {45.5310, 122.6600}, {45.5340, 122.5790}, {45.5380, 122.5600}, {45.5380, 122.4800}, {45.5400, 122.3900},
    {45.5480, 122.2800}, {45.5780, 122.1170}, {45.6420, 121.9520}, {45.6690, 121.8880}, {45.6900, 121.7700},
    {45.7110, 121.5200}, {45.6860, 121.3970}, {45.6050, 121.1900},
};
constexpr Geo Us26West[] = {   // Portland to North Plains
    {45.5150, 122.6850}, {45.5090, 122.7370}, {45.5080, 122.7750}, {45.5110, 122.8000}, {45.5140, 122.8250},
    {45.5280, 122.8680}, {45.5430, 122.8980}, {45.5950, 122.9950},
};
constexpr Geo Or22[] = {   // Salem to Detroit
    {44.9110, 122.9950}, {44.8650, 122.9000}, {44.8010, 122.7920}, {44.7900, 122.6200}, {44.7540, 122.4770},
    {44.7560, 122.4170}, {44.7330, 122.1500},
};
constexpr Geo EugeneRiverPath[] = {
    {44.0560, 123.1100}, {44.0600, 123.0930}, {44.0580, 123.0750}, {44.0530, 123.0620}, {44.0450, 123.0450},
    {44.0420, 123.0250},
};
constexpr Geo ValleyAirway[] = {   // Aurora, Salem, Corvallis and Eugene airports
    {45.2489, 122.7656}, {44.9095, 123.0026}, {44.4972, 123.2894}, {44.1246, 123.2119},
};

enum class Form { Plain, Timestamped, TimeOfDay, Nmea };

struct Mobile {
    char const* call;
    std::span<Geo const> road;
    int from;          // the point of the road it starts at
    bool backwards;    // drives toward the start of the road
    double mph;
    char symbol;
    Form form;
    char const* comment;
    int altitude_ft;   // 0: none sent
};

Mobile const Mobiles[] = {
    {"KE7MOB-9", I5North, 0, false, 60, '>', Form::Plain, "I-5 south to Woodburn", 0},
    {"W7TRK-14", I5North, 15, true, 58, 'k', Form::Timestamped, "Freight, I-5 north", 0},
    {"N7VAN-5", I5North, 13, false, 62, 'v', Form::Plain, "Salem to Albany", 0},
    {"KE7EUG-9", I5North, 24, true, 65, '>', Form::TimeOfDay, "I-5 up the valley", 0},
    {"KB7TRX-3", I5North, 9, false, 55, '>', Form::Nmea, "", 0},
    {"K7HAUL-14", I5Rogue, 4, false, 60, 'k', Form::Plain, "Medford to Grants Pass", 0},
    {"W7BUS-6", I5Rogue, 4, true, 45, 'U', Form::Timestamped, "Rogue Valley shuttle", 0},
    {"KI7CAR-9", Us97, 4, false, 55, '>', Form::Plain, "US-97 north to Terrebonne", 0},
    {"N7RV-7", Us97, 4, true, 50, 'R', Form::Plain, "RV headed for La Pine", 0},
    {"KG7JPR-9", Us26East, 2, false, 50, 'j', Form::Plain, "Up to the mountain", 0},
    {"KE7GRG-9", I84, 4, false, 62, '>', Form::TimeOfDay, "Columbia Gorge, eastbound", 0},
    {"N7HDR-9", I84, 10, false, 60, '>', Form::Plain, "Hood River to The Dalles", 0},
    {"KJ7SUN-5", Us26West, 0, false, 40, 'v', Form::Plain, "Sunset Hwy to Hillsboro", 0},
    {"W7SNT-9", Or22, 0, false, 55, '>', Form::Timestamped, "Santiam Hwy to Detroit", 0},
    {"KE7BIK-7", EugeneRiverPath, 0, false, 11, 'b', Form::Plain, "Riverbank path ride", 0},
    {"KA7AIR", ValleyAirway, 0, false, 130, '\'', Form::Plain, "Valley flight", 4500},
};

// A road from the start point in the driving direction, as one list of points.
std::vector<Geo> route_of(Mobile const& m) {
    std::vector<Geo> route;
    if (m.backwards)
        for (int i = m.from; i >= 0; --i) route.push_back(m.road[i]);
    else
        for (size_t i = m.from; i < m.road.size(); ++i) route.push_back(m.road[i]);
    return route;
}

// Where along the route after miles, and the course of that stretch.
Geo along(std::vector<Geo> const& route, double miles, int& course) {
    for (size_t i = 1; i < route.size(); ++i) {
        double const step = miles_between(route[i - 1], route[i]);
        course = course_from(route[i - 1], route[i]);
        if (miles <= step || i + 1 == route.size()) {
            double const f = step > 0 ? std::min(miles / step, 1.0) : 0;
            return {route[i - 1].lat + f * (route[i].lat - route[i - 1].lat),
                    route[i - 1].lon + f * (route[i].lon - route[i - 1].lon)};
        }
        miles -= step;
    }
    course = 360;
    return route.front();
}

double route_miles(std::vector<Geo> const& route) {
    double total = 0;
    for (size_t i = 1; i < route.size(); ++i) total += miles_between(route[i - 1], route[i]);
    return total;
}

std::string nmea_fix(Geo g, int t, int knots, int course) {
    int lat_d, lat_h, lon_d, lon_h;
    split_degrees(g.lat, lat_d, lat_h);
    split_degrees(g.lon, lon_d, lon_h);
    std::string body = format("GPRMC,%02d%02d%02d,A,%02d%02d.%02d,N,%03d%02d.%02d,W,%03d.0,%03d.0,%s,,", StartHour + t / 3600,
                              (t / 60) % 60, t % 60, lat_d, lat_h / 100, lat_h % 100, lon_d, lon_h / 100, lon_h % 100,
                              knots, course % 360, RmcDate);
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    return "$" + body + format("*%02X", sum);
}

// Each mobile drives out for a little under half the hour, stops a few minutes and
// drives back the same way, reporting every one to three minutes, so that it is where
// it started when the pass ends.
void mobile_reports(Rng& rng, std::vector<Heard>& out) {
    for (Mobile const& m : Mobiles) {
        std::vector<Geo> const route = route_of(m);
        int const start = rng.Between(5, 60);
        int const stop = rng.Between(180, 360);
        int const leg = (CaptureSeconds - 60 - start - stop) / 2;
        double const miles = std::min(route_miles(route), m.mph * leg / 3600);
        double const leg_s = miles / m.mph * 3600;
        // One report at t seconds into the pass, wherever the drive has got to.
        auto report = [&](int t) {
            double const s = t - start;
            double at_miles = 0;
            bool moving = true, back = false;
            if (s < leg_s) {
                at_miles = m.mph * s / 3600;
            } else if (s < leg_s + stop) {
                at_miles = miles;
                moving = false;
            } else if (s < 2 * leg_s + stop) {
                at_miles = miles - m.mph * (s - leg_s - stop) / 3600;
                back = true;
            } else {
                moving = false;
            }
            int course = 360;
            Geo const g = along(route, at_miles, course);
            if (back) course = (course + 180 - 1) % 360 + 1;
            int const knots = moving ? static_cast<int>(std::lround(m.mph * KnotsPerMph)) + rng.Between(-2, 2) : 0;
            std::string const cse_spd = moving ? three(course) + "/" + three(knots) : std::string("000/000");
            std::string comment = m.comment;
            if (m.altitude_ft > 0) comment = format("/A=%06d ", moving ? m.altitude_ft : 0) + comment;
            std::string info;
            switch (m.form) {
            case Form::Plain: info = std::string("!").append(position(g)) + m.symbol + cse_spd + " " + comment; break;
            case Form::Timestamped: info = std::string("@").append(stamp_dhm(t)) + position(g) + m.symbol + cse_spd + " " + comment; break;
            case Form::TimeOfDay: info = std::string("/").append(stamp_hms(t)) + position(g) + m.symbol + cse_spd + " " + comment; break;
            case Form::Nmea: info = nmea_fix(g, t, knots, moving ? course : 0); break;
            }
            hear(out, t, m.call, m.form == Form::Nmea ? "GPS" : "VORN", g, info);
        };
        // The last report comes from home, parked, so the next pass picks up there.
        int const home_again = start + static_cast<int>(std::ceil(2 * leg_s)) + stop;
        int last = start;
        for (int t = start; t < home_again; t += rng.Between(60, 180)) {
            report(t);
            last = t;
        }
        report(std::max(home_again, last + 60));
    }
}

// ---------------------------------------------------------------- traffic

Fixed const& home_station(std::string_view call) {
    for (Fixed const& f : Homes)
        if (call == f.call) return f;
    return Homes[0];
}

void say(std::vector<Heard>& out, int t, std::string_view call, std::string_view destination, std::string_view info) {
    hear(out, t, call, destination, home_station(call).at, info);
}

// Messages are addressed to nine blank-padded characters before the colon.
std::string to(std::string_view call) {
    std::string a(call);
    a.resize(9, ' ');
    return a + ":";
}

void traffic(Rng& rng, std::vector<Heard>& out) {
    // A swap meet at the fairgrounds and a crash on I-5 that is cleared later.
    std::string const hamfest = "HAMFEST  *" + stamp_dhm(420) + position({44.9570, 123.0030}) +
                                ";Swap meet til 1300, talk-in 146.84";
    for (int t = 420; t < CaptureSeconds - 60; t += 600) say(out, t, "W7SLM", "VORN", hamfest);
    Geo const crash{45.1750, 122.8350};
    std::string const live = "ACCIDENT *" + stamp_dhm(900) + position(crash) + ".Crash I-5 north, right lane blocked";
    for (int t = 900; t <= 2400; t += 300) say(out, t, "KG7ORC", "VORN", live);
    std::string const cleared = "ACCIDENT _" + stamp_dhm(2700) + position(crash) + ".Cleared";
    say(out, 2700, "KG7ORC", "VORN", cleared);
    say(out, 2760, "KG7ORC", "VORN", cleared);

    // Two messages for the home station, one bulletin (sent twice), and a chat
    // between two others with its acknowledgement.
    say(out, 610, "KF7KZR", "VORN", to(HomeCall) + "Morning. See you at the hamfest?{1");
    say(out, 1950, "N7EUG", "VORN", to(HomeCall) + "Can you take check-ins for the 1900 net tonight?{2");
    std::string const bulletin = to("BLN1") + "Salem hamfest today 0800-1300 at the fairgrounds, talk-in 146.84";
    say(out, 300, "W7SLM", "VORN", bulletin);
    say(out, 2100, "W7SLM", "VORN", bulletin);
    say(out, 800, "KE7HPD", "VORN", to("KJ7BVT") + "Lunch after the swap meet?{5");
    say(out, 826, "KJ7BVT", "VORN", to("KE7HPD") + "ack5");
    say(out, 870, "KJ7BVT", "VORN", to("KE7HPD") + "Sure, noon at the usual place{C");
    say(out, 893, "KE7HPD", "VORN", to("KJ7BVT") + "ackC");

    // A query, and the stations that answer it within the next minute.
    say(out, 1500, "N7GRS", "VORN", "?VORN?");
    for (Fixed const& f : Homes)
        if (rng.Between(0, 2) == 0) say(out, 1500 + rng.Between(4, 70), f.call, "VORN", std::string("!").append(position(f.at)) + f.symbol + f.comment);

    // Stations heard only with text: no position, so they are listed but not drawn.
    Geo const portland{45.52, 122.68}, bend{44.06, 121.31}, eugene{44.05, 123.09};
    for (int t : {200, 2000}) hear(out, t, "KB7NET", "BEACON", portland, "Portland ARES net Tuesdays 1930 on 147.04");
    for (int t : {450, 2250}) hear(out, t, "WA7QRV", "VORN", Home, ">Monitoring 146.52 simplex this morning");
    hear(out, 1300, "N7LST", "CQ", eugene, "Anyone for a sked on 20m at 1800z?");
    hear(out, 2500, "KG7BCN", "BEACON", bend, "Bend club breakfast 0800 Sundays");
    hear(out, 1000, Digis[1].call, "ID", Digis[1].at, "KF7LRM-2/R WIDE/D");
}

}  // namespace

std::string MakeCapture(uint64_t seed) {
    Rng rng(seed);
    std::vector<Heard> heard;
    fixed_reports(rng, heard);
    weather_reports(rng, heard);
    mobile_reports(rng, heard);
    traffic(rng, heard);
    std::stable_sort(heard.begin(), heard.end(), [](Heard const& a, Heard const& b) { return a.t < b.t; });

    std::string text;
    text += "# One hour of a Saturday morning on the Oregon packet channel, as heard by the\n";
    text += "# demo station N0CALL in Salem. Every call is made up. Made by capgen with seed\n";
    text += "# " + std::to_string(seed) + "; regenerate with scripts/make-demo.sh rather than editing.\n";
    text += "# [+S] holds a line until S seconds into the pass; the last line pauses to the\n";
    text += "# full hour before the replay loops.\n";
    for (Heard const& h : heard) text += "[+" + std::to_string(h.t) + "] " + h.line + "\n";
    text += "[+" + std::to_string(CaptureSeconds) + "]\n";
    return text;
}

}  // namespace capgen
