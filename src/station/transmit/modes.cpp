#include "station/transmit/transmit.h"

#include <algorithm>
#include <cmath>

#include "common/clock_idioms.h"
#include "common/fixed_record.h"
#include "common/numbers.h"
#include "platform/screen.h"
#include "station/core/console.h"
#include "station/table/records.h"

namespace station::transmit {

namespace {

constexpr float SpaceHitWindow_s = 9;
constexpr float SpaceSuccessKept_s = 600;
constexpr int MeteorNoteRow = 2, MeteorNoteCol = 54;
constexpr std::string_view MeteorNote = " TRANSMITTING MSCATTER";

}  // namespace

// ---------------------------------------------------------------- net-minimize hold

// Decoding starts a hold when a net control station asks everyone to be quiet; this
// side switches transmitting off for it and on again when it has run its course.
// Switching transmitting on by hand ends it sooner.
void Transmitter::NetMinimizeHold() {
    table::OwnSchedule& own = m_tables.own_schedule;
    if (!own.net_minimized) return;
    if (state.hold_seen_s != own.net_minimized_s) {
        state.hold_seen_s = own.net_minimized_s;
        m_settings.transmitting = Off;
        if (hooks.redraw_status_line) hooks.redraw_status_line();
    } else if (transmitting()) {
        own.net_minimized = false;
        return;
    }
    float const hold_s = NetMinimizeHold_s + static_cast<float>(m_tables.station_index);
    if (common::Elapsed(now(), own.net_minimized_s, hold_s)) {
        own.net_minimized = false;
        m_settings.transmitting = On;
        if (hooks.redraw_status_line) hooks.redraw_status_line();
    }
}

void Transmitter::EndNetHold() { m_tables.own_schedule.net_minimized = false; }

// ---------------------------------------------------------------- NETCON

void Transmitter::SwitchNetControl() {
    if (netcon.on) {
        netcon.on = false;
        m_console.ClearRow(m_console.LineNoteRow());
        return;
    }
    double const period = common::ReadNumber(m_console.AskLine("Enter cycle period"));
    m_console.ClearRow(m_console.PromptRow());
    netcon.on = true;
    netcon.period_s = static_cast<float>(std::max(0.0, period));
    netcon.index = 0;
    netcon.last_s = now();
}

// Net control sends every heard object in turn as its own, one per cycle period.
void Transmitter::NetControl() {
    if (!netcon.on || !m_link.tnc.IsOpen()) return;
    float const t = now();
    if (!common::Elapsed(t, netcon.last_s, netcon.period_s)) return;
    int const count = std::min(m_tables.station_count, m_tables.StationSlots() - 1);
    if (count >= 1) {
        netcon.index = netcon.index + 1 > count ? 1 : netcon.index + 1;
        for (int i = netcon.index; i <= count; ++i) {
            if (m_tables.Station(i).At(station_field::Type.col) != '*') continue;
            netcon.index = i;
            send_object(i, '+');
            break;
        }
    }
    netcon.last_s = now();
}

// ---------------------------------------------------------------- Space mode

// While no digipeat of the own packet was seen, hearing the space digipeater starts
// the beacon again within 15 seconds; a success is forgotten after ten minutes.
void Transmitter::SpaceMode() {
    table::OwnSchedule& own = m_tables.own_schedule;
    float const t = now();
    if (!own.digipeat_seen && IsOn(m_settings.space_mode) && own.digipeater_heard_s >= 0 &&
        std::fabs(t - own.digipeater_heard_s) < SpaceHitWindow_s && t > 10) {
        own.digipeater_heard_s = 0;
        own.beacon_interval_s = 4;
        own.next_beacon_s = t + 15 * m_link.Random();
    } else if (t > 600 && own.digipeat_seen && common::Elapsed(t, own.own_heard_s, SpaceSuccessKept_s)) {
        own.digipeat_seen = false;
    }
}

// ---------------------------------------------------------------- meteor scatter

// Meteor trails last for moments: the station sends bursts of one frame only in its
// quarter of each minute, on a share of the passes set by the duty cycle.
void Transmitter::MeteorSlot() {
    Settings const& s = m_settings;
    if (!IsOn(s.meteor_scatter) || !transmitting() || !m_link.tnc.IsOpen()) return;
    int const second = static_cast<int>(now()) % 60;
    int const sector = second / 15 + 1;
    int const duty = std::clamp(s.meteor_duty_percent, 0, 100);
    double const f = std::min(100.0 / (duty + 1), 3.0);
    if (sector == s.meteor_sector && static_cast<int>(m_link.Random() * f) == 0) {
        m_console.Print(MeteorNoteRow, MeteorNoteCol, MeteorNote);
        m_console.BoxCells(MeteorNoteRow, MeteorNoteRow, MeteorNoteCol,
                           MeteorNoteCol + static_cast<int>(MeteorNote.size()) - 1, platform::Yellow);
        m_console.Beep(1);
        std::string text = BeaconText(m_tables.Latest(0), BeaconForm::TextOnly);
        if (hooks.outgoing_count && hooks.outgoing_count() == 1 && hooks.first_outgoing_line) {
            std::string const line = hooks.first_outgoing_line();
            std::string const body = line.size() > 13 ? line.substr(13) : std::string{};
            text = std::string(common::TrimRight(body.substr(0, body.size() >= 2 ? body.size() - 2 : 0)));
        }
        text = std::string(common::TrimRight(text));
        int const frames = 8 + duty / 8;
        for (int i = 1; i <= frames; ++i) m_link.tnc.Send(text);
    }
    state.meteor_sector_now = sector;
}

}  // namespace station::transmit
