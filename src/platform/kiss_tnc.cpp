// A KISS TNC (or a software modem serving KISS) made to look like a TNC with the
// TNC-2 command set, so that the station's initialization, transmit and receive
// steps run unchanged. Toward the program it answers Ctrl-C with "cmd:", keeps
// MYCALL, UNPROTO and MONITOR, maps TXDELAY, PERSIST, SLOTTIME and FULLDUP to KISS
// parameter frames and answers every other command with a prompt. Each converse line
// goes out as an AX.25 UI frame from MYCALL to the unproto destination via its path;
// each UI frame heard comes back as a TNC-2 monitor line ending in CR LF.

#include <algorithm>
#include <cstdio>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/kiss.h"
#include "platform/serial_backends.h"
#include "platform/tnc2_console.h"

namespace platform {

namespace {

constexpr int ReadChunk = 4096;
constexpr int MaxReadPerCall = 65536;   // a flood cannot keep the program in here

std::string hex_of(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    char digits[4];
    for (char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
        if (!out.empty()) out += ' ';
        out += digits;
    }
    return out;
}

KissCommand kiss_command(Tnc2Console::Parameter which) {
    switch (which) {
    case Tnc2Console::Parameter::TxDelay: return KissCommand::TxDelay;
    case Tnc2Console::Parameter::Persist: return KissCommand::Persist;
    case Tnc2Console::Parameter::SlotTime: return KissCommand::SlotTime;
    case Tnc2Console::Parameter::FullDuplex: return KissCommand::FullDuplex;
    }
    return KissCommand::SetHardware;
}

char const* parameter_name(Tnc2Console::Parameter which) {
    switch (which) {
    case Tnc2Console::Parameter::TxDelay: return "TXDELAY ";
    case Tnc2Console::Parameter::Persist: return "PERSIST ";
    case Tnc2Console::Parameter::SlotTime: return "SLOTTIME ";
    case Tnc2Console::Parameter::FullDuplex: return "FULLDUP ";
    }
    return "";
}

class KissTnc final : public SerialPort, Tnc2Console::Events {
public:
    KissTnc(std::string const& name, std::unique_ptr<SerialPort> link, Clock& clock, Transcript* transcript,
            int receive_buffer)
        : m_link(std::move(link)), m_clock(clock), m_transcript(transcript), m_rx(receive_buffer),
          m_label(name + "kiss") {}

    int Waiting() override {
        Pump();
        return m_rx.Size();
    }

    std::string Read(int count) override {
        Pump();
        return m_rx.Take(count);
    }

    void Write(std::string_view text) override {
        double const now = m_clock.Uptime();
        for (char c : text) m_console.Take(c, now);
    }

    void SetDtr(bool on) override { m_link->SetDtr(on); }
    void SetRts(bool on) override { m_link->SetRts(on); }
    bool Dtr() const override { return m_link->Dtr(); }
    bool Rts() const override { return m_link->Rts(); }
    bool Dsr() override { return m_link->Dsr(); }

private:
    // ---- Toward the program ----

    void Answer(std::string text, double /*now_s*/) override { m_rx.Put(text); }

    void Transmit(std::string const& text, double /*now_s*/) override {
        Ax25Frame frame;
        auto source = ParseAx25Call(m_console.MyCall());
        auto destination = ParseAx25Call(m_console.Destination());
        if (!source || !destination) return;   // the console only keeps valid calls
        frame.source = *source;
        frame.destination = *destination;
        for (auto const& call : m_console.Path())
            if (auto digi = ParseAx25Call(call)) frame.digipeaters.push_back(*digi);
        frame.info = text;
        Send(KissEncode(0, KissCommand::Data, Ax25Encode(frame)), Ax25MonitorLine(frame));
    }

    void ParameterSet(Tnc2Console::Parameter which, int value, double /*now_s*/) override {
        std::string payload(1, static_cast<char>(value));
        Send(KissEncode(0, kiss_command(which), payload), parameter_name(which) + std::to_string(value));
    }

    // ---- Toward the KISS link ----

    void Send(std::string const& bytes, std::string const& shown) {
        if (m_transcript) m_transcript->Record(m_label, shown + " | " + hex_of(bytes));
        m_link->Write(bytes);
    }

    // Takes what the link has received and turns every UI frame into a monitor line.
    // Frames of every KISS port are shown, as a TNC-2 shows everything it hears.
    void Pump() {
        int taken = 0;
        while (taken < MaxReadPerCall) {
            std::string bytes;
            try {
                if (m_link->Waiting() <= 0) return;
                bytes = m_link->Read(m_before_loss > 0 ? std::min(ReadChunk, m_before_loss) : ReadChunk);
            } catch (RunError const& e) {
                NoteLoss(e);
                throw;
            }
            if (bytes.empty()) return;
            taken += static_cast<int>(bytes.size());
            m_frames.clear();
            m_kiss.Feed(bytes, m_frames);
            if (m_before_loss > 0) {
                m_before_loss -= static_cast<int>(bytes.size());
                if (m_before_loss <= 0) m_kiss.Resync();
            }
            for (auto const& k : m_frames) {
                if (k.command != static_cast<int>(KissCommand::Data) || !m_console.Monitor()) continue;
                auto frame = Ax25Decode(k.payload);
                if (!frame || !frame->IsUi()) continue;
                m_rx.Put(Ax25MonitorLine(*frame) + "\r\n");
            }
        }
    }

    // The link lost bytes: what it still holds came before the loss and is good; the
    // frame that was in progress when the loss came cannot be trusted.
    void NoteLoss(RunError const& e) {
        m_before_loss = 0;
        if (e.Number() == ErrorNumber::CommBufferOverflow) {
            try {
                m_before_loss = std::max(m_link->Waiting(), 0);
            } catch (RunError const&) {
                m_before_loss = 0;
            }
        }
        if (m_before_loss == 0) m_kiss.Resync();
    }

    std::unique_ptr<SerialPort> m_link;
    Clock& m_clock;
    Transcript* m_transcript;
    ReceiveBuffer m_rx;
    std::string m_label;                 // "COM1:kiss"
    Tnc2Console m_console{*this, Tnc2Console::Calls::Ax25};
    KissDecoder m_kiss;
    std::vector<KissFrame> m_frames;
    int m_before_loss = 0;               // bytes the link held when it lost some
};

}  // namespace

std::unique_ptr<SerialPort> OpenKissTnc(std::string const& name, std::unique_ptr<SerialPort> link, Clock& clock,
                                        Transcript* transcript, int receive_buffer) {
    return std::make_unique<KissTnc>(name, std::move(link), clock, transcript, receive_buffer);
}

}  // namespace platform
