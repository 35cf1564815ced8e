#pragma once

// The command side of a TNC with the TNC-2 command set, as the stand-in TNCs (the
// replay TNC, the KISS stand-in, the channel simulator's stations) keep it.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr size_t Tnc2PacketLength = 256;       // converse text per frame, as PACLEN
constexpr size_t Tnc2CommandLength = 256;      // longest command line kept
constexpr double Tnc2CtrlCBurstSeconds = 1.0;  // Ctrl-Cs closer than this give one prompt

// What the console makes of the characters the program writes: Ctrl-C gives the
// "cmd:" prompt and leaves converse mode, each command line is answered by a fresh
// prompt (MYCALL, UNPROTO, MONITOR and the channel-access parameters are kept and read
// back when given without a value), "conv" or "K" enters converse mode, and each
// converse line, or each PACLEN characters of one, is handed on for sending.
class Tnc2Console {
public:
    // Channel-access parameters a TNC-2 keeps, by their TNC-2 names.
    enum class Parameter { TxDelay, Persist, SlotTime, FullDuplex };

    class Events {
    public:
        virtual ~Events() = default;
        virtual void Answer(std::string text, double now_s) = 0;
        virtual void Transmit(std::string const& text, double now_s) = 0;
        virtual void ParameterSet(Parameter /*which*/, int /*value*/, double /*now_s*/) {}
    };

    // How strictly calls are taken: as text (cut to 9 characters, upper case, without
    // blanks, control characters and the monitor line's ">", ":" and "*"; "NOCALL"
    // when nothing is left), or only as valid AX.25 addresses, refusing any other
    // with "?bad".
    enum class Calls { Text, Ax25 };

    Tnc2Console(Events& events, Calls calls) : m_events(events), m_calls(calls) {}

    void Take(char c, double now_s);

    std::string const& MyCall() const { return m_mycall; }
    std::string const& Destination() const { return m_destination; }
    std::vector<std::string> const& Path() const { return m_path; }
    bool Monitor() const { return m_monitor; }
    bool Converse() const { return m_converse; }

private:
    void Command(std::string const& line, double now_s);
    // False when an address was refused; the setting then stays as it was.
    bool SetUnproto(std::vector<std::string> const& words);
    bool TakeCall(std::string_view word, std::string& call) const;
    std::string ParameterCommand(Parameter which, std::vector<std::string> const& words, double now_s);

    Events& m_events;
    Calls m_calls;
    bool m_converse = false;           // powered on in command mode
    std::string m_input;
    bool m_in_burst = false;
    double m_last_ctrl_c_s = 0;
    std::string m_mycall = "NOCALL";
    std::string m_destination = "CQ";
    std::vector<std::string> m_path;
    bool m_monitor = true;
    int m_parameters[4] = {30, 63, 10, 0};   // TXDELAY, PERSIST, SLOTTIME, FULLDUP
};

}  // namespace platform
