/*
 * Decides when the beacon, the position and the objects go on the air. TransmitPass calls Pass,
 * which runs the steps in order; on a scheduled pass a step sends what is due and stretches its
 * interval, so an unchanged report goes out less and less often, down to a limit. Start gives the
 * intervals and times the passes work from. Times are seconds of the day, and Pass resets them
 * when the clock has gone back past midnight. An edit shortens the interval and makes the report
 * due at once.
 */
#include "station/transmit/transmit.h"

#include <algorithm>

#include "common/fixed_record.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "station/core/console.h"
#include "station/special/amtor.h"
#include "station/table/records.h"

namespace station::transmit {

namespace {

constexpr common::Field OwnCall{1, 9};
constexpr float BeaconStart_s = 120;
constexpr float PositionStart_s = 30;
constexpr float EditedInterval_s = 5;

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

Transmitter::Transmitter(Settings& settings, RunState& run, table::Tables& tables, tnc::TncLink& link,
                         core::Console& console, platform::Clock& clock)
    : m_settings(settings), m_run(run), m_tables(tables), m_link(link), m_console(console), m_clock(clock) {}

float Transmitter::now() const { return m_clock.Now(); }

void Transmitter::Start() {
    table::OwnSchedule& own = m_tables.own_schedule;
    float const t = now();
    own.beacon_interval_s = BeaconStart_s;
    own.position_interval_s = PositionStart_s;
    own.next_beacon_s = own.next_position_s = t + FirstReportDelay_s;
    // Starts at the present time so that the first pass is not taken for one after midnight.
    state.last_pass_s = t;
    state.next_object_s = t + 600;
}

// ---------------------------------------------------------------- the pass

void Transmitter::TransmitPass() {
    // Without a TNC there is nobody to hand a frame to, and a preamble would only
    // wait for answers that cannot come. While the link is down the reports are held:
    // they stay due and go out once the TNC is back and initialized again.
    if (!m_link.tnc.LinkUp()) {
        // The key is dropped, so a manual send asked for while the link is down is not made up
        // later.
        m_run.command_key.clear();
        return;
    }
    Pass(m_run.command_key == "X" ? Send::Now : Send::Scheduled);
    m_run.command_key.clear();
}

void Transmitter::Pass(Send send) {
    float const t = now();
    // Next times are times of the day: past midnight none would ever fall due.
    if (t < state.last_pass_s) midnight_repair();
    state.last_pass_s = t;
    // Send::Now goes out even with transmitting switched off.
    if (send == Send::Now || transmitting()) {
        BeaconStep(send);
        PositionStep(send);
        ObjectsStep(send);
        if (hooks.message_step) hooks.message_step("");
    }
}

void Transmitter::midnight_repair() {
    table::OwnSchedule& own = m_tables.own_schedule;
    // The day starts again at 0, so a next time equal to the interval lies one interval after
    // midnight.
    own.next_beacon_s = own.beacon_interval_s;
    own.next_position_s = own.position_interval_s;
    if (hooks.messages_after_midnight) hooks.messages_after_midnight();
    int const count = std::min(m_tables.station_count, m_tables.StationSlots() - 1);
    for (int i = 1; i <= count; ++i) m_tables.ObjectNext(i) = m_tables.ObjectInterval(i);
}

// ---------------------------------------------------------------- beacon

void Transmitter::BeaconStep(Send send) {
    table::OwnSchedule& own = m_tables.own_schedule;
    if (!(now() > own.next_beacon_s || send == Send::Now)) return;
    LatestRecord const& beacon = m_tables.Latest(0);
    // AMTOR is looked at before the operating mode, so -1 does not stop an AMTOR beacon, though it
    // does stop PositionStep.
    if (IsOn(m_settings.amtor)) {
        special::SendAmtor(m_link.tnc, special::AmtorBeacon(beacon));
    } else if (m_settings.operating_mode != -1) {
        if (IsOn(m_settings.space_mode)) {
            SendPkt(PacketKind::Plain, BeaconText(beacon, BeaconForm::TextOnly));
        } else {
            if (m_link.tnc.IsOpen()) beacon_preamble();
            SendPkt(PacketKind::Report, BeaconText(beacon, BeaconForm::Stamped));
        }
    }
    // A manual beacon leaves the schedule alone. Otherwise the interval runs 120, 242, 486 and so
    // on up to twice max_period_s, even when mode -1 kept the beacon from being sent.
    if (send != Send::Now) {
        own.beacon_interval_s = std::min(2 * own.beacon_interval_s + 2, 2 * m_settings.max_period_s);
        own.next_beacon_s = now() + own.beacon_interval_s;
    }
}

// Brings the TNC to command mode, sets the call, the TNC's own beacon text and the
// unproto path, and goes back to converse mode. Only the first answer is looked at.
void Transmitter::beacon_preamble() {
    tnc::TncChannel& tnc = m_link.tnc;
    tnc.SendRaw(std::string(1, tnc::CtrlC));
    tnc.TncWait(0.02);
    std::string line = tnc.GetTncLine();
    // An empty answer gets one more try: a carriage return asks for the prompt again.
    if (line.empty()) {
        tnc.SendRaw("\r");
        tnc.TncWait(0.02);
        line = tnc.GetTncLine();
    }
    // The commands below go out whether or not the prompt came; the flag makes TimeToGo show the
    // notice until a later preamble gets the prompt.
    state.no_reply_shown = !ends_with(common::TrimRight(line), "cmd:");
    if (state.no_reply_shown) m_console.CornerNote(TncNotResponding, platform::LightRed);
    tnc.Send("MYCALL " + std::string(common::TrimRight(m_tables.Station(0).Get(OwnCall))));
    tnc.GetTncLine();
    tnc.Send("D");
    tnc.TncWait(0.02);
    tnc.GetTncLine();
    if (!state.pending_beacon_command.empty()) {
        tnc.Send(state.pending_beacon_command);
        state.pending_beacon_command.clear();
        tnc.GetTncLine();
    }
    tnc.Send(m_link.path.unproto_command + m_settings.unproto_path);
    tnc.TncWait(0.05);
    m_link.path.in_tnc = m_settings.unproto_path;
    m_link.path.in_tnc_known = true;
    // Comes last, since in command mode the TNC would take the beacon frame for a command.
    tnc.Send("conv");
    tnc.TncWait(0.1);
}

// ---------------------------------------------------------------- position

void Transmitter::PositionStep(Send send) {
    table::OwnSchedule& own = m_tables.own_schedule;
    Settings const& s = m_settings;
    if (s.operating_mode == -1) return;
    if (!(now() > own.next_position_s || send == Send::Now)) return;
    tnc::UsePath(m_link, tnc::PathChoice::Choose);
    StationRecord& record = m_tables.Station(0);
    // Comes before the text is built, so that a new stamp is in the frame.
    bool const moving = RefreshBeforePosition(record, s, m_tables.clock_texts);
    if (moving && hooks.map_shown && hooks.map_shown() && hooks.redraw_station) hooks.redraw_station(0);
    std::string const text = PositionText(record, s);
    // With no position known nothing is sent, but the schedule below still moves on.
    if (PositionKnown(record)) {
        if (IsOn(s.amtor))
            special::SendAmtor(m_link.tnc, special::AmtorPosition(record));
        else
            SendPkt(PacketKind::Report, text);
    }
    // A changed text starts over with ChangedPositionInterval_s, or with the device period when
    // one of the device inputs below is on. For an unchanged one the interval doubles plus 2, such
    // as 30, 62, 126, up to max_period_s. A manual send does not lengthen it, but does restart the
    // wait.
    if (PositionChanged(text, state.last_position_text)) {
        own.position_interval_s = ChangedPositionInterval_s;
        bool const receiver = (IsOn(s.gps) || IsOn(s.nmea_on_tnc_port)) && IsOn(s.navigation_input);
        if (receiver || IsOn(s.device_600_baud)) own.position_interval_s = s.device_transmit_period_s;
        if ((s.df_unit != 0 && IsOn(s.df_input)) || (IsOn(s.weather_station) && IsOn(s.weather_input)))
            own.position_interval_s = s.device_transmit_period_s;
        // The TNC's own beacon text is to carry the new position as well; the command waits for
        // the next beacon_preamble, which has the TNC in command mode.
        state.pending_beacon_command = BeaconTextCommand(text);
    } else {
        if (send != Send::Now) own.position_interval_s = 2 * own.position_interval_s + 2;
        own.position_interval_s = std::min(own.position_interval_s, s.max_period_s);
    }
    state.last_position_text = text;
    own.next_position_s = now() + own.position_interval_s;
}

// ---------------------------------------------------------------- objects

void Transmitter::ObjectsStep(Send send) {
    float const start = now();
    state.next_object_s = start + 600;
    state.objects_pending = false;
    if (!IsOn(m_settings.objects_uplink)) return;
    int const count = std::min(m_tables.station_count, m_tables.StationSlots() - 1);
    for (int i = 1; i <= count; ++i) {
        char const marker = m_tables.Station(i).At(station_field::Type.col);
        // Live "+" and killed "_" objects are repeated; other markers are passed over.
        if (marker != '+' && marker != '_') continue;
        state.objects_pending = true;
        float& next = m_tables.ObjectNext(i);
        float& interval = m_tables.ObjectInterval(i);
        float const t = now();
        float const d = next - t;
        // Keeps the nearest time ahead for the ToGo display: at 1000, two objects waiting for 1400
        // and 1200 leave 1200.
        if (d > 0 && d < state.next_object_s - t) state.next_object_s = t + d;
        if (!((next < t && transmitting()) || send == Send::Now)) continue;
        tnc::UsePath(m_link, tnc::PathChoice::Choose);
        if (hooks.map_shown && hooks.map_shown() && !(hooks.track_display && hooks.track_display()) &&
            hooks.redraw_station)
            hooks.redraw_station(i);
        send_object(i, marker);
        if (send != Send::Now) {
            // Grows more slowly than for the position: 5, 9.5, 16.25. A manual send changes
            // neither the interval nor the next time.
            interval = std::min(1.5f * interval + 2, m_settings.max_period_s);
            next = now() + interval;
            state.next_object_s = next;
        }
    }
}

// A live object goes on the air as "*", a killed one as "_"; the record keeps its own
// marker so that it stays on the schedule.
void Transmitter::send_object(int index, char marker) {
    m_link.tnc.Pause(0.4 * std::max(1, m_run.object_pacing));
    StationRecord& record = m_tables.Station(index);
    SendPkt(PacketKind::Report, ObjectText(record, marker == '+' ? '*' : marker));
    record.Put(station_field::Stamp, m_tables.clock_texts.stamp_time);
}

// ---------------------------------------------------------------- edits made elsewhere

void Transmitter::OwnStationEdited() { ObjectEdited(0); }

// Only sets the times; the frame goes out on a later pass, once the clock is past this moment.
// Index 0 is the own station, and an index without a slot is ignored.
void Transmitter::ObjectEdited(int index) {
    if (index == 0) {
        m_tables.own_schedule.position_interval_s = EditedInterval_s;
        m_tables.own_schedule.next_position_s = now();
        return;
    }
    if (index < 1 || index >= m_tables.StationSlots()) return;
    m_tables.ObjectInterval(index) = EditedInterval_s;
    m_tables.ObjectNext(index) = now();
}

}  // namespace station::transmit
