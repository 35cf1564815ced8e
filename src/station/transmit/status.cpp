#include "station/transmit/transmit.h"

#include <algorithm>
#include <cmath>

#include "common/clock_idioms.h"
#include "common/numbers.h"
#include "platform/screen.h"
#include "station/core/console.h"

namespace station::transmit {

namespace {

constexpr int ToGoRow = 1, ToGoCol = 60, ToGoTimesCol = 66;
constexpr int ChannelLoadCol = 56;
constexpr float DigipeatWait_s = 12;
constexpr float DigipeatHeard_s = 18;
constexpr float DigipeatRearm_s = 900;            // between two notices

}  // namespace

// ---------------------------------------------------------------- texts

// Under a minute the seconds, the sign's place dropped, so an overdue time shows its
// digits; then whole minutes; ">9" from ten minutes on.
std::string ToGoText(float seconds) {
    if (!std::isfinite(seconds)) return ">9";
    if (seconds >= 600) return ">9";
    long const whole = static_cast<long>(seconds);
    if (seconds < 60) return common::PrintForm(static_cast<double>(whole)).substr(1, 2);
    return std::string(1, static_cast<char>('0' + whole / 60 % 10)) + "m";
}

int ChannelLoadPercent(long lines, float window_s) {
    if (!(window_s > 0)) return 0;
    double const load = std::floor(static_cast<double>(lines) * 200 / window_s);
    return static_cast<int>(std::clamp(load, -1e6, 1e6));
}

std::string TooRapidly(int seconds) {
    return " XMT aborted.  You are transmitting too rapidly.  (Wait" + common::PrintForm(ManualQuiet_s - seconds) +
           " secs)...";
}

// ---------------------------------------------------------------- the status refresh

void Transmitter::StatusRefresh() {
    if (m_run.text_screen || m_run.page_shown || !IsOn(m_settings.tnc_port_on) || !m_link.tnc.IsOpen()) return;
    TimeToGo();
    DigipeatWatch();
    SendQueries();
}

void Transmitter::TimeToGo() {
    // Times to go mean nothing while the TNC is silent: the notice keeps the corner
    // until a beacon preamble gets its prompt again.
    if (state.no_reply_shown) {
        m_console.CornerNote(TncNotResponding, platform::LightRed);
        return;
    }
    table::OwnSchedule const& own = m_tables.own_schedule;
    float const t = now();
    if (transmitting()) {
        m_console.Print(ToGoRow, ToGoCol, " ToGo:");
    } else {
        m_console.Print(ToGoRow, ToGoCol, " OFF! ");
    }
    m_console.BoxCells(ToGoRow, ToGoRow, ToGoCol, 80, transmitting() ? platform::LightRed : platform::LightMagenta);
    std::string times = std::string("B").append(ToGoText(own.next_beacon_s - t)).append(" P").append(ToGoText(own.next_position_s - t));
    times += state.objects_pending ? " O" + ToGoText(state.next_object_s - t) : "    ";
    int const queued = hooks.outgoing_count ? hooks.outgoing_count() : 0;
    std::optional<float> const wake = queued > 0 && hooks.next_message_s ? hooks.next_message_s() : std::nullopt;
    times += wake ? " M" + ToGoText(*wake - t) : "    ";
    m_console.Print(ToGoRow, ToGoTimesCol, times);
}

// Each report frame is expected back from a digipeater. The watch looks once per
// report, 12 seconds after it, and says so when the frame was not heard back; the
// notice comes at most every quarter hour.
void Transmitter::DigipeatWatch() {
    std::optional<float>& sent = m_link.path.report_sent_s;
    if (!sent) return;
    float const t = now();
    std::string const& path = m_link.PathInTnc();
    bool const gate = path.size() >= 9 && path.substr(5, 4) == "GATE";
    if (!(t - *sent > DigipeatWait_s && transmitting() && path.size() >= 8 && !gate)) return;
    sent.reset();
    float const heard = m_tables.own_schedule.own_heard_s;
    bool const unheard = heard < 0 || common::Elapsed(t, heard, DigipeatHeard_s);
    if (!unheard || IsOn(m_settings.meteor_scatter)) return;
    if (state.digipeat_notice_s && !common::Elapsed(t, *state.digipeat_notice_s, DigipeatRearm_s)) return;
    state.digipeat_notice_s = t;
    int const row = m_console.BottomRow();
    m_console.ClearRow(row);
    m_console.Print(row, 1, NoDigipeatSeen);
    m_console.BoxCells(row, row, 1, static_cast<int>(NoDigipeatSeen.size()), platform::LightRed);
}

void Transmitter::SendQueries() {
    if (state.query_repeats <= 0) return;
    tnc::UsePath(m_link, tnc::PathChoice::Choose);
    SendPkt(PacketKind::Plain, m_settings.query_text);
    --state.query_repeats;
}

// ---------------------------------------------------------------- channel load

void Transmitter::ChannelLoad(float window_start_s, long& received_lines) {
    float const w = now() - window_start_s;
    if (w > 0 && w < 600) {
        int const load = ChannelLoadPercent(received_lines, w);
        uint8_t colour = platform::LightGreen;
        if (load > 60) colour = platform::Yellow;
        if (load > 90) colour = platform::LightRed;
        if (load > 30 && !m_run.text_screen) {
            std::string text = " Channel Load is at" + common::PrintForm(load) + "%";
            text.resize(std::min<size_t>(text.size(), 25));
            int const row = m_console.BottomRow();
            m_console.Print(row, ChannelLoadCol, text);
            m_console.BoxCells(row, row, ChannelLoadCol, ChannelLoadCol + static_cast<int>(text.size()) - 1, colour);
        }
    }
    received_lines = 0;
}

}  // namespace station::transmit
