#include "tools/chansim/channel.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace chansim {

namespace {

Frame frame_of(platform::Ax25Frame const& ax25) {
    Frame frame{platform::Ax25CallText(ax25.source), platform::Ax25CallText(ax25.destination), {}, ax25.info};
    for (auto const& digi : ax25.digipeaters) frame.path.push_back(Hop{platform::Ax25CallText(digi), digi.flag});
    return frame;
}

// The KISS form of a frame heard on the channel; empty when a call is no AX.25 address,
// which cannot happen for frames that came in as KISS.
std::string kiss_of(Frame const& frame) {
    auto source = platform::ParseAx25Call(frame.source);
    auto destination = platform::ParseAx25Call(frame.destination);
    if (!source || !destination) return {};
    platform::Ax25Frame ax25;
    ax25.source = *source;
    ax25.destination = *destination;
    for (auto const& hop : frame.path) {
        auto digi = platform::ParseAx25Call(hop.call);
        if (!digi) return {};
        digi->flag = hop.repeated;
        ax25.digipeaters.push_back(*digi);
    }
    ax25.info = frame.info;
    return platform::KissEncode(0, platform::KissCommand::Data, platform::Ax25Encode(ax25));
}

}  // namespace

std::string MonitorLine(Frame const& frame) {
    std::string line = frame.source + ">" + frame.destination;
    size_t last_repeated = frame.path.size();
    for (size_t i = 0; i < frame.path.size(); ++i)
        if (frame.path[i].repeated) last_repeated = i;
    for (size_t i = 0; i < frame.path.size(); ++i)
        line += "," + frame.path[i].call + (i == last_repeated ? "*" : "");
    return line + ":" + frame.info;
}

namespace {

// splitmix64 of the seed: a small seed has few bits set, and xorshift started from it
// gives small numbers (no losses) for its first dozen or so draws.
uint64_t mixed_seed(uint64_t seed) {
    uint64_t z = seed + 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    z ^= z >> 31;
    return z != 0 ? z : 0x9e3779b97f4a7c15u;   // xorshift never leaves 0
}

}  // namespace

Channel::Channel(ChannelOptions options, Log log)
    : m_options(std::move(options)), m_log(std::move(log)), m_random(mixed_seed(m_options.seed)) {
    for (auto& alias : m_options.digi_aliases)
        for (char& c : alias) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

int Channel::Connect() {
    int const station = m_next_station++;
    m_stations.try_emplace(station, *this, station);
    Note(Event::Connected, station, {});
    return station;
}

void Channel::Disconnect(int station) {
    auto it = m_stations.find(station);
    if (it == m_stations.end()) return;
    Note(Event::Disconnected, station, it->second.console.MyCall());
    m_stations.erase(it);
}

void Channel::Receive(int station, std::string_view bytes, double now_s) {
    Advance(now_s);
    auto it = m_stations.find(station);
    if (it == m_stations.end()) return;
    if (m_options.kiss) return TakeKiss(station, it->second, bytes, now_s);
    for (char c : bytes) it->second.console.Take(c, now_s);
}

// KISS data frames with an AX.25 UI frame go on the air; parameter frames and
// anything else are taken silently, as a modem that has no use for them.
void Channel::TakeKiss(int station, Tnc& tnc, std::string_view bytes, double now_s) {
    std::vector<platform::KissFrame> frames;
    tnc.kiss.Feed(bytes, frames);
    for (auto const& k : frames) {
        if (k.command != static_cast<int>(platform::KissCommand::Data)) continue;
        auto ax25 = platform::Ax25Decode(k.payload);
        if (ax25 && ax25->IsUi()) Send(station, frame_of(*ax25), now_s);
    }
}

void Channel::Advance(double now_s) {
    while (!m_repeats.empty() && m_repeats.front().at_s <= now_s) {
        Repeat repeat = std::move(m_repeats.front());
        m_repeats.pop_front();
        Note(Event::Repeated, repeat.sender, MonitorLine(repeat.frame));
        // The digipeater is heard by everyone, the sender too: that is how a station
        // knows its frame got out.
        for (auto& [id, tnc] : m_stations) Deliver(id, tnc, repeat.frame, repeat.at_s);
    }
}

std::string Channel::TakeOutput(int station, double now_s) {
    Advance(now_s);
    auto it = m_stations.find(station);
    if (it == m_stations.end()) return {};
    Tnc& tnc = it->second;
    std::string text;
    while (!tnc.out.empty() && tnc.out.front().ready_s <= now_s) {
        text += tnc.out.front().text;
        tnc.pending -= tnc.out.front().text.size();
        tnc.out.pop_front();
    }
    if (tnc.pending < m_options.max_pending / 2) tnc.overrun = false;
    return text;
}

double Channel::NextDue() const {
    double due = std::numeric_limits<double>::max();
    if (!m_repeats.empty()) due = m_repeats.front().at_s;
    for (auto const& [id, tnc] : m_stations)
        if (!tnc.out.empty()) due = std::min(due, tnc.out.front().ready_s);
    return due;
}

std::string const& Channel::MyCall(int station) const {
    static std::string const none;
    auto it = m_stations.find(station);
    return it == m_stations.end() ? none : it->second.console.MyCall();
}

std::string Channel::UnprotoText(int station) const {
    auto it = m_stations.find(station);
    if (it == m_stations.end()) return {};
    auto const& console = it->second.console;
    std::string text = console.Destination();
    for (size_t i = 0; i < console.Path().size(); ++i) text.append(i == 0 ? " VIA " : ",").append(console.Path()[i]);
    return text;
}

bool Channel::Converse(int station) const {
    auto it = m_stations.find(station);
    return it != m_stations.end() && it->second.console.Converse();
}

void Channel::Transmit(int station, Tnc& tnc, std::string const& text, double now_s) {
    Frame frame{tnc.console.MyCall(), tnc.console.Destination(), {}, text};
    for (auto const& call : tnc.console.Path()) frame.path.push_back(Hop{call, false});
    Send(station, std::move(frame), now_s);
}

void Channel::Send(int station, Frame frame, double now_s) {
    Note(Event::Sent, station, MonitorLine(frame));
    if (!m_options.digi_only) {
        for (auto& [id, other] : m_stations)
            if (id != station) Deliver(id, other, frame, now_s + m_options.delay_s);
    }
    // The channel's digipeater takes the first hop not yet repeated when it answers to
    // that call.
    auto hop = std::find_if(frame.path.begin(), frame.path.end(), [](Hop const& h) { return !h.repeated; });
    if (hop != frame.path.end() &&
        std::find(m_options.digi_aliases.begin(), m_options.digi_aliases.end(), hop->call) !=
            m_options.digi_aliases.end()) {
        hop->repeated = true;
        m_repeats.push_back(Repeat{now_s + m_options.digi_delay_s, station, std::move(frame)});
    }
}

void Channel::Deliver(int station, Tnc& tnc, Frame const& frame, double at_s) {
    if (!tnc.console.Monitor()) return;
    if (Lost()) {
        Note(Event::Lost, station, MonitorLine(frame));
        return;
    }
    if (!m_options.kiss) return Print(station, tnc, MonitorLine(frame) + "\r\n", at_s);
    std::string kiss = kiss_of(frame);
    if (!kiss.empty()) Print(station, tnc, std::move(kiss), at_s);
}

void Channel::Print(int station, Tnc& tnc, std::string text, double at_s) {
    // A program that stops reading loses what it does not read, not the simulator's memory.
    if (tnc.pending + text.size() > m_options.max_pending) {
        if (!tnc.overrun) Note(Event::Overrun, station, tnc.console.MyCall());
        tnc.overrun = true;
        return;
    }
    tnc.pending += text.size();
    auto at = std::upper_bound(tnc.out.begin(), tnc.out.end(), at_s,
                               [](double t, Output const& o) { return t < o.ready_s; });
    tnc.out.insert(at, Output{at_s, std::move(text)});
}

bool Channel::Lost() {
    if (m_options.loss_percent <= 0) return false;
    // xorshift64: the same seed loses the same frames.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 7;
    m_random ^= m_random << 17;
    return static_cast<int>(m_random % 100) < m_options.loss_percent;
}

}  // namespace chansim
