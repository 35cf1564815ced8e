#pragma once

// KISS framing and the AX.25 frames it carries, for TNCs and software modems that
// speak KISS instead of a command set. The station itself only ever sees TNC-2
// monitor lines; these pieces sit below the port that stands in for such a TNC.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---- KISS framing ----

constexpr char KissFend = '\xC0';     // frame end (and start)
constexpr char KissFesc = '\xDB';     // escape
constexpr char KissTfend = '\xDC';    // escaped FEND
constexpr char KissTfesc = '\xDD';    // escaped FESC

// The low nibble of a frame's type byte; the high nibble is the TNC's port.
enum class KissCommand : uint8_t {
    Data = 0,
    TxDelay = 1,       // in 10 ms units
    Persist = 2,       // 0-255, p = (value + 1) / 256
    SlotTime = 3,      // in 10 ms units
    TxTail = 4,
    FullDuplex = 5,    // 0 off, else on
    SetHardware = 6,
};

struct KissFrame {
    int port = 0;                     // 0-15
    int command = 0;                  // KissCommand, or 15 for the "return" frame
    std::string payload;              // unescaped
};

// One frame with its FENDs and escapes.
std::string KissEncode(int port, KissCommand command, std::string_view payload);

// Reassembles frames from a byte stream that arrives in pieces of any size. Bytes
// before the first FEND, frames with a broken escape and frames longer than
// MaxPayload are dropped; empty frames (FEND FEND) are only separators.
class KissDecoder {
public:
    static constexpr size_t MaxPayload = 1024;

    // Adds the frames completed by bytes to out.
    void Feed(std::string_view bytes, std::vector<KissFrame>& out);
    // Bytes were lost: the frame in progress is dropped and the next FEND resyncs.
    void Resync();

private:
    std::string m_buffer;             // type byte and payload so far
    bool m_in_frame = false;          // a FEND was seen
    bool m_escape = false;
    bool m_damaged = false;           // drop the frame at its closing FEND
};

// ---- AX.25 addresses ----

constexpr size_t Ax25CallLength = 6;
constexpr size_t Ax25MaxDigipeaters = 8;
constexpr size_t Ax25MaxInfo = 256;
// Ten addresses, control, PID and the longest information field.
constexpr size_t Ax25MaxFrame = 7 * (2 + Ax25MaxDigipeaters) + 2 + Ax25MaxInfo;

struct Ax25Address {
    std::string call;                 // 1-6 upper-case letters and digits
    int ssid = 0;                     // 0-15
    bool flag = false;                // has-been-repeated (digipeaters) or command bit
};

// "N0CALL-7" -> call N0CALL, ssid 7; nullopt when it cannot be an AX.25 address.
std::optional<Ax25Address> ParseAx25Call(std::string_view text);
// "N0CALL-7", or "N0CALL" for SSID 0.
std::string Ax25CallText(Ax25Address const& address);
// The seven address bytes: the call shifted left one bit and padded with blanks, then
// the SSID byte (flag bit 7, reserved bits 6 and 5 set, SSID bits 4-1, bit 0 last).
std::array<uint8_t, 7> Ax25AddressBytes(Ax25Address const& address, bool last);

// ---- AX.25 frames ----

constexpr uint8_t Ax25Ui = 0x03;
constexpr uint8_t Ax25NoLayer3 = 0xF0;

struct Ax25Frame {
    Ax25Address destination;
    Ax25Address source;
    std::vector<Ax25Address> digipeaters;
    uint8_t control = Ax25Ui;
    uint8_t pid = Ax25NoLayer3;
    std::string info;                 // UI frames only

    bool IsUi() const { return (control & 0xEF) == Ax25Ui; }   // with or without the P/F bit
};

// The frame's bytes without the FCS, as KISS carries them: a command frame (the
// destination's C bit set), digipeaters' H bits as given.
std::string Ax25Encode(Ax25Frame const& frame);
// Decodes addresses, control and, for UI frames, PID and information field. nullopt
// for a bad address field (fewer than 2 or more than 10 addresses, characters other
// than letters, digits and trailing blanks, a frame that ends inside it), a frame
// over Ax25MaxFrame or with an information field over Ax25MaxInfo, or a UI frame
// without its PID.
std::optional<Ax25Frame> Ax25Decode(std::string_view bytes);

// A UI frame as a TNC-2 monitor shows it, without the line end:
//   N0CALL>VORN,RELAY*,WIDE:info
// "*" stands behind the last digipeater that repeated the frame. The information
// field ends at its first CR or LF, so that one frame is always one line.
std::string Ax25MonitorLine(Ax25Frame const& frame);
// The reverse, for captures and stand-ins: every digipeater up to the starred one
// counts as repeated. nullopt when an address is not valid.
std::optional<Ax25Frame> Ax25FromMonitorLine(std::string_view line);

}  // namespace platform
