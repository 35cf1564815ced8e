/*
 * Carries an AX.25 frame between three forms: bytes in KISS framing, plain AX.25 bytes, and the
 * text line of a TNC-2 monitor, with Ax25Frame as the meeting point. Received bytes pass through
 * KissDecoder, Ax25Decode and Ax25MonitorLine; a captured line goes the other way through
 * Ax25FromMonitorLine, Ax25Encode and KissEncode. Only KissDecoder keeps state between calls, so
 * each byte stream needs a decoder of its own. Malformed input is dropped or gives nullopt, not a
 * half-filled frame.
 */
#include "platform/kiss.h"

#include <cctype>

namespace platform {

namespace {

constexpr uint8_t SsidReserved = 0x60;   // bits 6 and 5 of an SSID byte, set when unused
constexpr uint8_t SsidFlag = 0x80;       // H bit of a digipeater, C bit of the others
constexpr uint8_t SsidLast = 0x01;       // extension bit: the last address
constexpr size_t MinAddresses = 2;
constexpr size_t MaxAddresses = 2 + Ax25MaxDigipeaters;

// Upper case only: ParseAx25Call raises its text first, while decode_address refuses lower case in
// received bytes.
bool call_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// One address field: six shifted characters and the SSID byte.
std::optional<Ax25Address> decode_address(std::string_view field) {
    // The field must hold seven bytes; Ax25Decode checks that before it cuts one out.
    Ax25Address address;
    bool blank_seen = false;
    for (size_t i = 0; i < Ax25CallLength; ++i) {
        auto byte = static_cast<uint8_t>(field[i]);
        if (byte & 1) return std::nullopt;   // only the SSID byte may end the field
        char c = static_cast<char>(byte >> 1);
        if (c == ' ') {
            blank_seen = true;
        } else if (!call_char(c) || blank_seen) {
            return std::nullopt;             // blanks only pad the end
        } else {
            address.call += c;
        }
    }
    if (address.call.empty()) return std::nullopt;
    auto ssid = static_cast<uint8_t>(field[Ax25CallLength]);
    // Example: 0xEE is flag 0x80, reserved 0x60 and 7 << 1, so SSID 7 with the flag set. The
    // reserved bits are not checked, and bit 0 is left to Ax25Decode.
    address.ssid = (ssid >> 1) & 0x0F;
    address.flag = (ssid & SsidFlag) != 0;
    return address;
}

}  // namespace

// ---- KISS framing ----

std::string KissEncode(int port, KissCommand command, std::string_view payload) {
    std::string out;
    out.reserve(payload.size() + 8);
    out += KissFend;
    // Port in the high nibble, command in the low one: port 2 with TxDelay gives 0x21.
    out += static_cast<char>(((port & 0x0F) << 4) | (static_cast<int>(command) & 0x0F));
    for (char c : payload) {
        // A raw FEND in the payload would end the frame early, so C0 goes out as DB DC, and the
        // escape byte itself as DB DD.
        if (c == KissFend) {
            out += KissFesc;
            out += KissTfend;
        } else if (c == KissFesc) {
            out += KissFesc;
            out += KissTfesc;
        } else {
            out += c;
        }
    }
    out += KissFend;
    return out;
}

// All progress lives in the members, so a frame, or even an escape pair, may be split between two
// calls.
void KissDecoder::Feed(std::string_view bytes, std::vector<KissFrame>& out) {
    for (char c : bytes) {
        if (c == KissFend) {
            // A FEND closes one frame and opens the next, so a single FEND between frames is
            // enough. A frame that ends in the middle of an escape is dropped here too.
            if (m_in_frame && !m_damaged && !m_escape && !m_buffer.empty()) {
                auto type = static_cast<uint8_t>(m_buffer[0]);
                out.push_back(KissFrame{type >> 4, type & 0x0F, m_buffer.substr(1)});
            }
            m_buffer.clear();
            m_in_frame = true;
            m_escape = m_damaged = false;
            continue;
        }
        if (!m_in_frame || m_damaged) continue;
        if (m_escape) {
            m_escape = false;
            if (c == KissTfend) {
                // The restored byte falls through to the append below; the FEND test above has
                // already passed, so it counts as data and not as a frame end.
                c = KissFend;
            } else if (c == KissTfesc) {
                c = KissFesc;
            } else {
                m_damaged = true;
                continue;
            }
        } else if (c == KissFesc) {
            m_escape = true;
            continue;
        }
        if (m_buffer.size() > MaxPayload) {   // type byte plus MaxPayload already held
            m_damaged = true;
            m_buffer.clear();
            continue;
        }
        m_buffer += c;
    }
}

// Unlike a damaged frame, this also leaves the in-frame state: bytes are skipped until a FEND,
// which then finds an empty buffer and only opens a frame.
void KissDecoder::Resync() {
    m_buffer.clear();
    m_in_frame = false;
    m_escape = m_damaged = false;
}

// ---- AX.25 addresses ----

std::optional<Ax25Address> ParseAx25Call(std::string_view text) {
    Ax25Address address;
    auto dash = text.find('-');
    // Without a dash, find gives npos and substr takes the whole text.
    std::string_view call = text.substr(0, dash);
    if (call.empty() || call.size() > Ax25CallLength) return std::nullopt;
    for (char c : call) {
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!call_char(u)) return std::nullopt;
        address.call += u;
    }
    if (dash != std::string_view::npos) {
        std::string_view digits = text.substr(dash + 1);
        // Two digits at most keep the sum below 100, so it cannot overflow. "-07" reads as 7; a
        // bare "-" and "-16" are refused.
        if (digits.empty() || digits.size() > 2) return std::nullopt;
        int ssid = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            ssid = ssid * 10 + (c - '0');
        }
        if (ssid > 15) return std::nullopt;
        address.ssid = ssid;
    }
    return address;
}

std::string Ax25CallText(Ax25Address const& address) {
    std::string text = address.call;
    if (address.ssid != 0) text.append("-").append(std::to_string(address.ssid));
    return text;
}

std::array<uint8_t, 7> Ax25AddressBytes(Ax25Address const& address, bool last) {
    std::array<uint8_t, 7> bytes{};
    for (size_t i = 0; i < Ax25CallLength; ++i) {
        char c = i < address.call.size() ? address.call[i] : ' ';
        bytes[i] = static_cast<uint8_t>(static_cast<uint8_t>(c) << 1);
    }
    // Example: SSID 7 with flag and last set gives 0x60 | 0x0E | 0x80 | 0x01 = 0xEF.
    bytes[6] = static_cast<uint8_t>(SsidReserved | ((address.ssid & 0x0F) << 1) | (address.flag ? SsidFlag : 0) |
                                    (last ? SsidLast : 0));
    return bytes;
}

// ---- AX.25 frames ----

std::string Ax25Encode(Ax25Frame const& frame) {
    std::string out;
    out.reserve(7 * (2 + frame.digipeaters.size()) + 2 + frame.info.size());
    auto put = [&out](Ax25Address const& address, bool last) {
        auto bytes = Ax25AddressBytes(address, last);
        out.append(reinterpret_cast<char const*>(bytes.data()), bytes.size());
    };
    // Copies, so that the C bits can be forced without changing the caller's frame; whatever flags
    // it holds for these two addresses are ignored.
    Ax25Address destination = frame.destination;
    destination.flag = true;    // a command frame: C bit set in the destination,
    Ax25Address source = frame.source;
    source.flag = false;        // clear in the source
    put(destination, false);
    // Exactly one address carries the extension bit, because a decoder finds the control byte by
    // it: the source when there is no path, else the last digipeater.
    put(source, frame.digipeaters.empty());
    for (size_t i = 0; i < frame.digipeaters.size(); ++i) put(frame.digipeaters[i], i + 1 == frame.digipeaters.size());
    out += static_cast<char>(frame.control);
    if (frame.IsUi()) {
        out += static_cast<char>(frame.pid);
        out += frame.info;
    }
    return out;
}

// Address fields, 7 bytes each, until the one with the extension bit:
//   dest(7) source(7) [digi(7) x 0-8] control(1) [PID(1) info(0-256) for UI]
std::optional<Ax25Frame> Ax25Decode(std::string_view bytes) {
    if (bytes.size() > Ax25MaxFrame) return std::nullopt;
    std::vector<Ax25Address> addresses;
    size_t at = 0;
    for (;;) {
        // Tested before each field is cut, so a frame without an extension bit stops at the end of
        // the bytes or after ten addresses.
        if (addresses.size() == MaxAddresses || at + 7 > bytes.size()) return std::nullopt;
        auto address = decode_address(bytes.substr(at, 7));
        if (!address) return std::nullopt;
        bool last = (static_cast<uint8_t>(bytes[at + 6]) & SsidLast) != 0;
        addresses.push_back(std::move(*address));
        at += 7;
        if (last) break;
    }
    // At least one byte must follow the addresses for control; the minimum of two also makes the
    // indexing below valid.
    if (addresses.size() < MinAddresses || at >= bytes.size()) return std::nullopt;
    Ax25Frame frame;
    frame.destination = std::move(addresses[0]);
    frame.source = std::move(addresses[1]);
    frame.digipeaters.assign(std::make_move_iterator(addresses.begin() + 2), std::make_move_iterator(addresses.end()));
    frame.control = static_cast<uint8_t>(bytes[at++]);
    if (frame.IsUi()) {
        if (at >= bytes.size()) return std::nullopt;
        frame.pid = static_cast<uint8_t>(bytes[at++]);
        // The total limit alone is not enough: with two addresses the header takes 16 bytes, so a
        // 328-byte frame would leave 312 for the information field.
        if (bytes.size() - at > Ax25MaxInfo) return std::nullopt;
        frame.info = std::string(bytes.substr(at));
    } else {
        frame.pid = 0;
    }
    return frame;
}

std::string Ax25MonitorLine(Ax25Frame const& frame) {
    std::string line = Ax25CallText(frame.source);
    line.append(">").append(Ax25CallText(frame.destination));
    // The digipeater count stands for "none repeated": no index in the loop below equals it, so no
    // star is printed.
    size_t last_repeated = frame.digipeaters.size();
    for (size_t i = 0; i < frame.digipeaters.size(); ++i)
        if (frame.digipeaters[i].flag) last_repeated = i;
    for (size_t i = 0; i < frame.digipeaters.size(); ++i) {
        line.append(",").append(Ax25CallText(frame.digipeaters[i]));
        if (i == last_repeated) line += '*';
    }
    line += ':';
    std::string_view info = frame.info;
    line += info.substr(0, info.find_first_of("\r\n"));
    return line;
}

std::optional<Ax25Frame> Ax25FromMonitorLine(std::string_view line) {
    auto colon = line.find(':');
    auto arrow = line.find('>');
    // The first colon ends the header, so the information field may itself hold ':' or '>'. A '>'
    // found only behind that colon does not count.
    if (colon == std::string_view::npos || arrow == std::string_view::npos || arrow > colon) return std::nullopt;
    Ax25Frame frame;
    auto source = ParseAx25Call(line.substr(0, arrow));
    if (!source) return std::nullopt;
    frame.source = *source;
    std::string_view header = line.substr(arrow + 1, colon - arrow - 1);
    std::vector<std::string_view> parts;
    for (;;) {
        auto comma = header.find(',');
        parts.push_back(header.substr(0, comma));
        if (comma == std::string_view::npos) break;
        header.remove_prefix(comma + 1);
    }
    // The first part is the destination, the rest are digipeaters. An empty part, as in
    // "VORN,,WIDE", is refused later by ParseAx25Call.
    if (parts.size() > 1 + Ax25MaxDigipeaters) return std::nullopt;
    auto destination = ParseAx25Call(parts[0]);
    if (!destination) return std::nullopt;
    frame.destination = *destination;
    size_t starred = 0;   // digipeaters up to this many were repeated
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        bool star = !part.empty() && part.back() == '*';
        if (star) part.remove_suffix(1);
        auto digi = ParseAx25Call(part);
        if (!digi) return std::nullopt;
        frame.digipeaters.push_back(*digi);
        // Part i is digipeater i - 1, so i is also the number of digipeaters up to the star. In
        // "N0CALL>VORN,RELAY,WIDE*:x" it is 2, and both get their flag.
        if (star) starred = i;
    }
    for (size_t i = 0; i < starred; ++i) frame.digipeaters[i].flag = true;
    frame.info = std::string(line.substr(colon + 1));
    if (frame.info.size() > Ax25MaxInfo) return std::nullopt;
    return frame;
}

}  // namespace platform
