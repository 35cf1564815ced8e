#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/fixed_record.h"
#include "station/decode/decode.h"

namespace station::decode {

// ---------------------------------------------------------------- capacities

constexpr int OutgoingSlots = 11;          // lines 1..10 exist
constexpr int OutgoingLimit = 9;           // lines in use before make room
constexpr int IncomingSlots = 23;          // lines 1..22
constexpr int SharedRows = 22;             // incoming and outgoing lines share one screen
constexpr int BulletinSlots = 25;          // lines 1..23; 24 is the work slot
constexpr int BulletinLimit = 23;
constexpr int BulletinWorkSlot = 24;
constexpr int TrafficSlots = 24;           // ring lines 1..23
constexpr int TrafficLines = 23;
constexpr int MessageTextMax = 67;         // text characters of one line
constexpr int BulletinKeyWidth = 12;
constexpr float NewRetryInterval_s = 8;
constexpr float IdleWake_s = 750;          // the send wake time when nothing is due sooner

// ---------------------------------------------------------------- texts

constexpr std::string_view AckMark = "*ACK* ";
constexpr std::string_view NormalPath = "To ";
constexpr std::string_view ToPrompt = "To:";
constexpr std::string_view TextPrompt = "Entr MsgText:           ";
constexpr std::string_view BufferFull = " *** Outgoing MSG buffer full!   ";
constexpr std::string_view ReadingMail = "          READING THE MAIL ...    (VORN processing continues)";
constexpr std::string_view AcksNotRouted = "may not be routed correctly.  Check your digipeater path";
constexpr std::string_view LogAddressee = "LOG      ";
constexpr std::string_view NotAnAddressee = " Send to a call (N0CALL-9), BLNx or a group name: not ";
constexpr std::string_view LogNote = "LOG NOTE: ";
constexpr std::string_view TickText = "TIME * TICK:";

// ---------------------------------------------------------------- lines

// A message line: text of at most Capacity characters, as long as it was made (the
// line number is its last character, so trailing blanks matter). Columns count from 1.
template <int Capacity>
class MessageText {
public:
    static constexpr int Size = Capacity;
    void Assign(std::string_view text) {
        m_length = static_cast<int>(std::min<size_t>(text.size(), Capacity));
        std::copy_n(text.data(), m_length, m_text.data());
    }
    void Clear() { m_length = 0; }
    std::string_view View() const { return {m_text.data(), static_cast<size_t>(m_length)}; }
    int Length() const { return m_length; }
    // Writes over columns that exist; never lengthens the line.
    void PatchAt(int col, std::string_view text) {
        for (int i = 0; i < static_cast<int>(text.size()) && col - 1 + i < m_length; ++i)
            if (col - 1 + i >= 0) m_text[col - 1 + i] = text[i];
    }

private:
    std::array<char, Capacity> m_text{};
    int m_length = 0;
};

// Outgoing line: path selector + addressee + ":" + text + "{" + line number.
namespace outgoing_field {
constexpr common::Field Path{1, 3};        // "To " or an alternate path name and a blank
constexpr common::Field Addressee{4, 9};
constexpr common::Field Mark{13, 6};       // "*ACK* " once acknowledged
constexpr common::Field Kind{4, 3};        // "MSG" lines are never sent
constexpr int Text = 14;
}  // namespace outgoing_field

struct OutgoingLine {
    MessageText<3 + 9 + 1 + MessageTextMax + 2> line;
    float next_send_s = 0;                 // seconds of the day
    float retry_interval_s = NewRetryInterval_s;
};

// Incoming line: the sender's call in 9 columns + the info from its ":" on.
struct IncomingLine {
    MessageText<9 + MessageTextMax> line;
    int duplicates = 0;
};

using BulletinLine = common::FixedRecord<80>;   // 12-character key, ":" and the text
using TrafficLine = common::FixedRecord<80>;    // "FROM>TO" in 11 columns, then the info

// Which lines a send step takes.
enum class Selector { All, Messages, Bulletins };   // "", "M", "U"
Selector SelectorOf(std::string_view letter);
// An addressee a message can go to: a call of letters and digits with at most one
// "-" before its SSID, a bulletin ("BLN" and a character) or a group name, 3 to 9
// characters; trailing blanks are padding.
bool IsAddressee(std::string_view addressee);
// The key a message is entered with: S takes the last addressee, F2 replies.
enum class EntryKey { Send, Reply };

// What make room removed.
enum class Room { None, Acknowledged, Message, FirstLine };

// ---------------------------------------------------------------- hooks

// What the message lists need from the TNC, the screen and the keyboard. Each may stay
// empty; then nothing happens (and a question reads as no answer).
struct MessageHooks {
    // One frame's information field: kind 2 a report on every port, 3 an ack reply.
    std::function<void(int kind, std::string_view text)> send;
    // Before a line goes out: "To " is the normal unproto path, else the first two
    // characters name an alternate path.
    std::function<void(std::string_view selector)> use_path;
    std::function<void()> init_tnc;                     // meteor scatter: the destination follows the queue
    // The own lists changed: the messages screen is drawn again (or, on the VIEW
    // screen, marked).
    std::function<void()> lists_changed;
    std::function<void()> show_messages;                // message entry begins
    // A line of other stations' traffic heard while the MAIL screen is shown.
    std::function<void(TrafficLine const& line)> traffic_heard;
    std::function<void(std::string_view text, int colour)> line_note;
    std::function<std::string(std::string_view question)> ask;   // upper case answer
    // The hooked station's call (9 columns), releasing the hook; empty when none.
    std::function<std::string()> take_hooked_call;
    std::function<std::string()> command_key;           // "X" sends regardless of the schedule
    std::function<std::string()> screen_name;
};

// ---------------------------------------------------------------- the lists

// Messages to and from the station, bulletins and other stations' traffic, in their
// fixed lists. Lines to the station are acknowledged at once; the station's own lines
// are sent with a growing interval until acknowledged.
class Messages {
public:
    explicit Messages(DecodeContext& ctx);

    // Fills the decoder's message, old-style message and postponement hooks.
    void Attach();

    // ---- receiving
    // A message or bulletin heard (the info's tenth character is ":"). The trace tag
    // may become "DUPE[n] ...".
    void Receive(std::string_view line, int colon, std::string_view source_call, std::string& trace_tag);
    // Stores a line for the station; returns ":ack" or ":rej" and the line number.
    std::string StoreIncoming(std::string_view line, std::string_view incoming, std::string& trace_tag);
    void ReceiveAck(std::string_view sender, char number);
    void StoreBulletin(std::string_view line, int colon, std::string_view sender, std::string_view addressee);
    // Heard between other stations; false when the ring already held it.
    bool RecordTraffic(std::string_view info, std::string_view sender, std::string_view addressee);
    // The hour tick's line in the traffic ring; at most two stand in a row.
    void TickLine(std::string_view date, std::string_view time);

    // ---- sending
    void SendStep(Selector selector);
    // After midnight every next send time becomes its interval.
    void AfterMidnight();
    // A query answer goes first: lines due after after_s wait step_s more each.
    void Postpone(float after_s, float step_s);
    // The next wake-up of a queued line, when any is queued.
    std::optional<float> NextWake() const;

    // ---- commands
    void Enter(EntryKey key);                  // S, F2
    Room MakeRoom(EntryKey key);
    void KillOldestIncoming();                 // K
    void EraseOutgoing();                      // E
    void EraseBulletins();                     // Alt-E
    void ClearTraffic();                       // clear all tables

    // ---- the lists, lines 1..count
    int OutgoingCount() const { return m_out_count; }
    int IncomingCount() const { return m_in_count; }
    int BulletinCount() const { return m_bulletin_count; }
    OutgoingLine const& Outgoing(int i) const { return m_out.at(i); }
    IncomingLine const& Incoming(int i) const { return m_in.at(i); }
    BulletinLine const& Bulletin(int i) const { return m_bulletins.at(i); }
    TrafficLine const& Traffic(int i) const { return m_traffic.at(i); }
    int TrafficIndex() const { return m_traffic_index; }
    int LineNumber() const { return m_line_number; }
    bool Acknowledged(int i) const;
    static bool IsBulletin(std::string_view addressee) { return addressee.substr(0, 3) == "BLN"; }

    // For the backup file and tests: the lists as they are kept.
    OutgoingLine& OutgoingSlot(int i) { return m_out.at(i); }
    void SetOutgoingCount(int n) { m_out_count = std::clamp(n, 0, OutgoingSlots - 1); }
    IncomingLine& IncomingSlot(int i) { return m_in.at(i); }
    void SetIncomingCount(int n) { m_in_count = std::clamp(n, 0, IncomingSlots - 1); }
    TrafficLine& TrafficSlot(int i) { return m_traffic.at(i); }
    void SetTrafficIndex(int n) { m_traffic_index = std::clamp(n, 0, TrafficLines); }

    bool new_bulletin = false;                 // "NEW BULLETIN! CK B-PAGE" until the B screen
    float wake_s = 0;                          // send wake time
    MessageHooks hooks;

private:
    float now() const;
    bool manual() const;
    bool slave() const { return m_ctx.settings.operating_mode == -1; }
    void remove_outgoing(int i);
    void changed();
    void send_line(int i);
    void note(std::string_view text, int colour);
    std::string own_call() const;

    DecodeContext& m_ctx;
    std::array<OutgoingLine, OutgoingSlots> m_out{};
    int m_out_count = 0;
    int m_line_number = 0;                     // advanced before each new line, 1..9
    std::array<IncomingLine, IncomingSlots> m_in{};
    int m_in_count = 0;
    std::array<BulletinLine, BulletinSlots> m_bulletins{};
    int m_bulletin_count = 0;
    std::array<TrafficLine, TrafficSlots> m_traffic{};
    int m_traffic_index = 0;
};

}  // namespace station::decode
