#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kiss.h"
#include "platform/tnc2_console.h"

namespace chansim {

// One radio channel shared by every program connected to the simulator. Each
// connection behaves as a TNC with the TNC-2 command set: Ctrl-C gives the "cmd:"
// prompt, MYCALL and UNPROTO are kept, "conv" or "K" enters converse mode, and every
// converse line goes out as an unconnected frame that the other stations hear as a
// monitor line "SRC>DEST,PATH:text". In the KISS form every connection is a KISS
// modem instead: it takes KISS data frames holding AX.25 UI frames and hands each
// station the frames it hears the same way. Time is passed in by the caller (seconds
// of any steady clock), so the channel itself never sleeps or reads a clock.

// ---------------------------------------------------------------- frames

struct Hop {
    std::string call;
    bool repeated = false;
};

struct Frame {
    std::string source;
    std::string destination;
    std::vector<Hop> path;
    std::string info;
};

// The TNC-2 monitor form, without the line end: a "*" behind the last hop that
// repeated the frame.
std::string MonitorLine(Frame const& frame);

// ---------------------------------------------------------------- the channel

struct ChannelOptions {
    double delay_s = 0.1;                     // from sending to being heard
    std::vector<std::string> digi_aliases;    // calls the channel's digipeater answers to
    double digi_delay_s = 1.0;                // from sending to the digipeater's repeat
    bool digi_only = false;                   // stations hear each other only through it
    int loss_percent = 0;                     // frames lost on their way to each station
    uint64_t seed = 1;                        // for the losses
    size_t max_pending = 1 << 20;             // characters waiting for a slow reader
    bool kiss = false;                        // every connection speaks KISS
};

constexpr size_t CallLength = 9;

// What happened on the channel, for the simulator's log.
enum class Event { Connected, Disconnected, Sent, Repeated, Lost, Overrun };

class Channel {
public:
    using Log = std::function<void(Event event, int station, std::string_view text)>;

    explicit Channel(ChannelOptions options, Log log = {});

    // A new connection; returns its station number (1, 2, ...).
    int Connect();
    void Disconnect(int station);
    // Characters the station's program wrote to its TNC.
    void Receive(int station, std::string_view bytes, double now_s);
    // Carries out what fell due by now (the digipeater's repeats).
    void Advance(double now_s);
    // Everything the station's TNC has printed by now.
    std::string TakeOutput(int station, double now_s);
    // When the next printed text falls due; a very large number when none waits.
    double NextDue() const;

    // The station's settings, as its TNC holds them.
    std::string const& MyCall(int station) const;
    std::string UnprotoText(int station) const;   // "VORN VIA RELAY,WIDE"
    bool Converse(int station) const;

private:
    struct Output {
        double ready_s;
        std::string text;
    };
    // One station's TNC: the TNC-2 console (or, in the KISS form, a KISS decoder) and
    // what it has printed that the station has not yet taken.
    struct Tnc final : platform::Tnc2Console::Events {
        Tnc(Channel& channel, int station) : channel(channel), station(station) {}
        void Answer(std::string text, double now_s) override { channel.Print(station, *this, std::move(text), now_s); }
        void Transmit(std::string const& text, double now_s) override { channel.Transmit(station, *this, text, now_s); }

        Channel& channel;
        int station;
        platform::Tnc2Console console{*this, platform::Tnc2Console::Calls::Text};
        std::deque<Output> out;               // by ready time
        size_t pending = 0;                   // characters in out
        bool overrun = false;                 // reported once per overrun
        platform::KissDecoder kiss;
    };

    void Transmit(int station, Tnc& tnc, std::string const& text, double now_s);
    void TakeKiss(int station, Tnc& tnc, std::string_view bytes, double now_s);
    void Send(int station, Frame frame, double now_s);
    void Deliver(int station, Tnc& tnc, Frame const& frame, double at_s);
    void Print(int station, Tnc& tnc, std::string text, double at_s);
    bool Lost();
    void Note(Event event, int station, std::string_view text) const {
        if (m_log) m_log(event, station, text);
    }

    struct Repeat {
        double at_s;
        int sender;
        Frame frame;
    };

    ChannelOptions m_options;
    Log m_log;
    std::map<int, Tnc> m_stations;
    std::deque<Repeat> m_repeats;             // by time, since the delay is fixed
    int m_next_station = 1;
    uint64_t m_random;
};

}  // namespace chansim
