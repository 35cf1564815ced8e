/*
 * Asks a new operator a fixed run of questions and turns the answers into settings, first for the
 * TNC, then the clock, then a device on the second port. Each answer goes into the settings as it
 * comes, and the device step depends on the TNC step, because the two ports are checked against
 * each other. The kind of device chosen sets starting periods, which the period questions then
 * offer as defaults. The callsign, records and map view are filled in last.
 */
#include "station/core/first_setup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fixed_record.h"
#include "common/numbers.h"
#include "station/core/config_file.h"
#include "station/core/console.h"
#include "station/tnc/tnc.h"

namespace station::core {

namespace {

constexpr char const* NewUserPosition = "0000.00N/00000.00W/NewUser";
constexpr int CallWidth = 9;

// Looks at the first character only and is case-sensitive, so "N" and "NONE" match alike; an empty
// answer matches nothing.
bool begins(std::string_view text, char letter) { return !text.empty() && text[0] == letter; }

// The warning stays on the prompt line for four seconds with two attention beeps.
void show_warning(Console& console, std::string_view text) {
    console.PromptBox();
    console.Print(console.PromptRow(), 2, text);
    console.Beep(1);
    console.Sleep(1);
    console.Beep(1);
    console.Sleep(3);
}

// Asks for the kind of device on the second port; false when none was named.
bool ask_device(Console& console, Settings& s) {
    std::string const kind = console.AskLine("Type of device on " + s.device_port + " (Wx, Df, Gps, Loran)", {}, Answer::Field);
    char const letter = kind.empty() ? ' ' : kind[0];
    switch (letter) {
    case 'W': {
        s.weather_station = On;
        s.device_rate = "2400";
        // PosRateQuestions runs next and offers this value, so an empty answer there keeps 15.
        s.device_poll_period_s = 15;
        std::string const rain(common::Trim(console.AskLine("RainGuage in 100ths, 10ths or none (100,10, or 0)")));
        // The text must match exactly after trimming; anything but "100" or "10", an empty answer
        // included, gives 0.
        s.rain_units = rain == "100" ? 100 : rain == "10" ? 10 : 0;
        return true;
    }
    case 'G':
    case 'L':
    case 'O':
    case 'D': {
        if (letter == 'D') {
            s.device_rate = "2400";
            s.device_poll_period_s = 10;
            s.device_transmit_period_s = 20;
            s.df_unit = common::Trim(console.AskLine("(D)oppler Systems or ZETADF design")) == "D" ? 99 : -1;
        } else if (letter == 'O') {
            s.delorme_output = On;
            s.device_transmit_period_s = 20;
        } else {
            s.gps = On;
            s.device_transmit_period_s = 180;
        }
        std::string const rate(common::Trim(console.AskLine(" Enter device baudrate (4800)")));
        s.device_rate = rate.empty() ? "4800" : rate;
        return true;
    }
    default:
        // An empty or unknown answer takes back the COM name the caller had already stored, and
        // false makes it skip the period questions.
        s.device_port = "NONE";
        return false;
    }
}

}  // namespace

void PosRateQuestions(Console& console, Settings& s) {
    // The refresh question is left out when NMEA data comes in on the TNC port without single port
    // sharing; the transmit question below is asked in either case.
    if (!(IsOn(s.nmea_on_tnc_port) && !IsOn(s.single_port_sharing))) {
        std::string const answer(common::Trim(console.AskLine(
            "Enter desired GPS/LORAN/WX/DF screen refresh period in secs (" + common::StrForm(s.device_poll_period_s) + ") ")));
        if (!answer.empty()) {
            float period = common::Single(common::ReadNumber(answer));
            float least = 0;
            if (s.df_unit != 0) least = 1;
            // This test comes second so that 5 overrides the DF minimum of 1. With GPS on, an
            // answer of 2 becomes 5; with only a DF unit it stays 2.
            if (IsOn(s.weather_station) || IsOn(s.gps) || IsOn(s.street_output)) least = 5;
            s.device_poll_period_s = std::max(period, least);
        }
    }
    std::string const answer(common::Trim(console.AskLine(
        "Enter transmit period for your GPS/WX/DF packet in secs (" + common::StrForm(s.device_transmit_period_s) + ") ")));
    if (!answer.empty()) {
        s.device_transmit_period_s = std::max(common::Single(common::ReadNumber(answer)), 10.0f);
        // Follows the period after its minimum of 10 is applied: 5 is raised to 10 and gives 5,
        // while 25 gives 12. An empty answer leaves both values alone.
        s.position_interval_s = std::floor(s.device_transmit_period_s / 2);
    }
}

SetupNotes FirstTimeSetup(Console& console, Settings& s, RunState& run, ClockTexts const& clock) {
    SetupNotes notes;
    console.CornerNote("", 0);
    console.PromptBox();

    std::string call(common::Trim(console.AskLine("Enter your radio CALLSIGN ?  ")));
    if (call.size() < 3) call = "NOCALL";
    // Padding to nine keeps the stamps at the same place in both records below, whatever the
    // length of the callsign.
    call = Fit(common::Upper(call), CallWidth);

    s.tnc_rate = "4800";
    s.tnc_device = "TNC";
    s.unproto_path = " VIA RELAY";

    std::string tnc(common::Trim(console.AskLine("Enter TNC COM port (1,2,3,4 or None) [1]")));
    if (tnc.empty()) tnc = "1";
    if (begins(tnc, 'N')) {
        s.tnc_port_on = Off;
        s.tnc_port = "NONE";
        s.transmitting = Off;
    } else {
        s.tnc_port_on = On;
        s.tnc_port = "COM" + tnc + ":";
        std::string const rate(common::Trim(console.AskLine("TNC baud rate (4800)")));
        if (!rate.empty()) s.tnc_rate = rate;
        if (begins(console.AskLine("Band HF or VHF (VHF)"), 'H')) {
            s.hf = On;
            // HF operation starts without the relay path set above.
            s.unproto_path.clear();
        }
        std::string const type = console.AskLine("Type of TNC (AEA, PICO or TAPR)");
        if (begins(type, 'A'))
            s.tnc_type = -1;
        else if (begins(type, 'P'))
            s.tnc_type = 9;
        std::string const dual = console.AskLine("Dual band KAM (K) or AEA PK-900/2232 (A) or None (N)");
        if (begins(dual, 'K'))
            s.dual_band = 1;
        else if (begins(dual, 'A'))
            s.dual_band = 2;
    }

    s.time_zone_h = -5;
    s.pc_clock_utc = Off;
    if (common::Trim(console.AskLine("PC clock in (Z)ulu or (L)ocal? (L)")) == "Z") s.pc_clock_utc = On;
    // An empty answer keeps the offered -5; a number out of range keeps it too.
    std::string const zone(common::Trim(console.AskLine("Enter Time Zone (-5 if EST, -8 if PST etc)")));
    if (!zone.empty()) {
        double const hours = common::ReadNumber(zone);
        // Both limits are excluded, so 12 and -12 leave the zone at -5.
        if (hours > -12 && hours < 12) s.time_zone_h = common::Single(hours);
    }

    std::string device(common::Trim(console.AskLine("Will your other COMM port be used?  Which one? (1,2,3,4 or None) [N]")));
    if (device.empty()) device = "N";
    if (begins(device, 'N')) {
        s.device_port = "NONE";
    } else {
        s.device_port = "COM" + device + ":";
        int const device_port = tnc::PortNumber(s.device_port);
        // Zero stands for no TNC port, which rules out a conflict and keeps the TNC out of the
        // COM3/4 test.
        int const tnc_port = IsOn(s.tnc_port_on) ? tnc::PortNumber(s.tnc_port) : 0;
        // Checked before ask_device, so no device questions are asked for a port that cannot be
        // used.
        notes.port_conflict = tnc_port != 0 && tnc::PortsConflict(device_port, tnc_port);
        if (notes.port_conflict) {
            s.device_port = "NONE";
        } else if (ask_device(console, s)) {
            PosRateQuestions(console, s);
        }
        if (notes.port_conflict)
            show_warning(console, "*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!");
        else if (device_port > 2 || tnc_port > 2) {
            notes.com34_warning = true;
            show_warning(console, "WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!");
        }
    }

    run.screen_name = "MAP";
    s.own_call = call;
    s.own_record.Replace(call + " " + clock.receipt_stamp + clock.report_stamp + NewUserPosition);
    s.beacon_record.Replace(call + " " + clock.receipt_stamp + clock.report_stamp + "VORN " + VersionText + " on line.");
    s.map_lat_deg = 0;
    s.map_lon_deg = 0;
    s.map_range_miles = 8192;
    run.first_run = true;
    s.log_on = Off;
    ApplyInputRule(s);
    return notes;
}

}  // namespace station::core
