/*
 * Keeps a station's text messages, bulletins and overheard traffic, and schedules the sending of
 * its own lines. Attach hooks Receive into the decoder, which sorts a packet by addressee into an
 * acknowledgement, the incoming list, the bulletins or the traffic ring. Enter builds an outgoing
 * line, SendStep sends what is due, and ReceiveAck marks a line done and releases the next one to
 * that station. Incoming and outgoing lines share one budget of rows, so either list can block the
 * other. Lists count from 1, and SendStep leaves in wake_s the time NextWake reports.
 */
#include "station/decode/messages.h"

#include <algorithm>

#include "station/decode/text_columns.h"

namespace station::decode {

using namespace columns;

namespace {

constexpr int RejectSignal = 12;
constexpr int AckSignal = 4;
constexpr int NewLineSignal = 7;
constexpr int AttentionSignal = 1;
constexpr int DuplicateWarningAt = 3;      // copies beyond the first: the fourth copy warns
constexpr int ShortText = 6;               // shorter texts get four blanks
constexpr int TrafficCompared = 68;        // characters of the info that make a line the same

// Gives exactly width characters, cut or filled with blanks, so that calls can be compared with,
// and pasted into, fixed columns.
std::string fit(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// A line without its "{" and line-number ending, when it has one.
std::string_view without_number(std::string_view line) {
    // "hello there{3" becomes "hello there"; a "{" anywhere but next to last is left as text.
    int const n = Len(line);
    return n >= 2 && At(line, n - 1) == '{' ? Left(line, n - 2) : line;
}

// The line-number character of a packet: its last character behind a "{".
std::string line_number_of(std::string_view packet) {
    int const n = Len(packet);
    return n >= 2 && At(packet, n - 1) == '{' ? std::string(1, At(packet, n)) : std::string();
}

// "BLN" and a letter is a permanent bulletin, whose retries are never capped.
bool permanent_bulletin(std::string_view addressee) {
    char const c = At(addressee, 4);
    return Messages::IsBulletin(addressee) && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// Trailing blanks and control characters kept out of an addressee typed at the prompt.
std::string printable(std::string_view text) {
    std::string out;
    // The cast matters where char is signed: bytes above 127 would be negative there and be
    // dropped as control characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= ' ') out += c;
    return out;
}

}  // namespace

Selector SelectorOf(std::string_view letter) {
    // The match is exact, so a lower-case or unknown letter selects everything.
    if (letter == "M") return Selector::Messages;
    if (letter == "U") return Selector::Bulletins;
    return Selector::All;
}

Messages::Messages(DecodeContext& ctx) : m_ctx(ctx) {}

void Messages::Attach() {
    // The hooks capture this, so the object must stay at its address for as long as the context
    // may call them.
    m_ctx.hooks.message = [this](std::string_view line, int colon, std::string_view source, std::string& tag) {
        Receive(line, colon, source, tag);
    };
    // Old-style messages, addressed by destination, are stored but never answered.
    m_ctx.hooks.incoming_line = [this](std::string_view line, std::string_view incoming) {
        std::string tag;
        StoreIncoming(line, incoming, tag);
    };
    m_ctx.hooks.postpone_messages = [this](float after_s, float step_s) { Postpone(after_s, step_s); };
}

float Messages::now() const { return m_ctx.clock.Now(); }

// While the command key reads "X", SendStep ignores both the transmit setting and the due times,
// and send_line leaves the retry schedule as it was. Without the hook the answer is false.
bool Messages::manual() const { return hooks.command_key && hooks.command_key() == "X"; }

std::string Messages::own_call() const {
    return common::Upper(common::Trim(Left(m_ctx.tables.Station(0).Text(), 9)));
}

void Messages::note(std::string_view text, int colour) {
    if (hooks.line_note) hooks.line_note(text, colour);
}

void Messages::changed() {
    if (hooks.lists_changed) hooks.lists_changed();
}

// The mark is written into the line itself by ReceiveAck, so it moves with the line when slots
// shift. The index is checked by at(), which throws when it is out of range.
bool Messages::Acknowledged(int i) const {
    return common::Upper(Mid(m_out.at(i).line.View(), outgoing_field::Mark.col, outgoing_field::Mark.width)) ==
           AckMark;
}

// ---------------------------------------------------------------- receiving

// Message or bulletin, behind the header's colon:
//   N0VORN   :hello there{3         addressee 1-9, ":" 10, text 11-, "{" and line number
//   N0VORN   :ack3                  acknowledgement: "ack" 11-13, line number 14
//   BLN1     :net tonight at 8      bulletin: the addressee begins "BLN"
void Messages::Receive(std::string_view line, int colon, std::string_view source_call, std::string& trace_tag) {
    std::string_view const info = Mid(line, colon + 1);
    // The addressee ends at a blank from its third character on; a call that fills all
    // nine columns is taken whole, so that a six-letter call with a two-digit SSID
    // still finds its messages.
    int const blank = InStr(info, 3, ' ');
    // In "N0VORN   :hello" the first blank is at 7, so six characters are taken. A first blank
    // beyond column 9 belongs to the text, and then the full nine columns count.
    std::string_view const addressee = blank > 0 && blank <= 9 ? Left(info, blank - 1) : Left(info, 9);
    std::string const own = own_call();

    // With no own call set, nothing can be addressed to this station, and each packet is handled
    // as other stations' traffic.
    if (own.empty() || common::Upper(addressee) != own) {
        if (IsBulletin(common::Upper(addressee))) {
            StoreBulletin(line, colon, source_call, addressee);
        } else if (!EqualNoCase(Mid(info, 10, 4), ":ACK")) {
            RecordTraffic(info, source_call, addressee);
        }
        if (m_ctx.hooks.view_mark) m_ctx.hooks.view_mark(ViewMark::Traffic);
        return;
    }

    std::string const word = common::Upper(Mid(info, 11, 3));
    bool const query = word == "?VO";
    if (query) AnswerQuery(m_ctx, line, colon, QueryKind::Addressed);
    // A query text of up to six characters ends here, as colon + 17 is the seventh text column. A
    // longer one, for instance with a line number, is also stored and acknowledged like a message.
    if (query && Len(line) < colon + 17) return;
    if (word == "ACK") {
        ReceiveAck(source_call, At(info, 14));
    } else if (word == "REJ") {
        if (m_ctx.hooks.beep) m_ctx.hooks.beep(RejectSignal);
    } else {
        // Row layout: sender in columns 1-9, the colon at 10, text from 11. StoreIncoming cuts the
        // row at these columns, so a short source_call must arrive filled with blanks to nine.
        std::string incoming(Left(source_call, 9));
        incoming += Left(Mid(info, 10), MessageTextMax);
        std::string const reply = StoreIncoming(line, incoming, trace_tag);
        if (!slave() && hooks.send) hooks.send(3, fit(Left(source_call, 9), 9) + reply);
    }
}

std::string Messages::StoreIncoming(std::string_view line, std::string_view incoming, std::string& trace_tag) {
    std::string const number = line_number_of(line);
    // Cut to the size of a stored row before the search below; a longer line would otherwise
    // differ from its own stored copy and never count as a duplicate.
    incoming = Left(incoming, decltype(IncomingLine::line)::Size);
    std::string_view const sender = common::Trim(Left(incoming, 9));

    for (int i = 1; i <= m_in_count; ++i) {
        // Sender, text and line number must all agree. A repeat takes no new row and is
        // acknowledged again, since the sender repeats when it has not heard the first
        // acknowledgement. This comes before the room check, so a repeat gets its ":ack" even with
        // full lists.
        if (m_in[i].line.View() != incoming) continue;
        int const copies = ++m_in[i].duplicates;
        trace_tag = "DUPE[" + std::to_string(copies) + "] " + std::string(Left(line, 70));
        if (copies >= DuplicateWarningAt && !IsOn(m_ctx.settings.meteor_scatter)) {
            if (m_ctx.hooks.beep) m_ctx.hooks.beep(AckSignal);
            note(" Your ACKS to " + std::string(sender) + std::string(AcksNotRouted), 12);
            if (m_ctx.hooks.beep) m_ctx.hooks.beep(AckSignal);
        }
        return ":ack" + number;
    }

    if (m_ctx.hooks.beep) m_ctx.hooks.beep(NewLineSignal);
    // One more row must fit beside the outgoing lines. When it does not, the sender gets ":rej"
    // with its line number and nothing is stored, though the signal has already sounded.
    if (m_in_count + 1 > SharedRows - m_out_count) return ":rej" + number;
    ++m_in_count;
    m_in[m_in_count].line.Assign(incoming);
    m_in[m_in_count].duplicates = 0;
    changed();
    if (!IsOn(m_ctx.settings.dx_cluster)) {
        LatestRecord log;
        log.Replace(std::string(Left(incoming, 9)) + " " + std::string(without_number(Mid(incoming, 10))));
        m_ctx.tables.AppendBeaconLog(log);
        if (IsOn(m_ctx.settings.morse_enabled)) {
            if (m_ctx.hooks.packet_row) m_ctx.hooks.packet_row(6, log.Trimmed());
            if (m_ctx.hooks.morse)
                m_ctx.hooks.morse("de " + std::string(log.Get({1, 9})) + std::string(common::Trim(log.Get({25, 96}))));
        }
    }
    return ":ack" + number;
}

// An acknowledgement carries just the station and one line-number character, so the first open
// line matching both is taken. Numbers repeat after nine lines, which is why lines already
// acknowledged are passed over.
void Messages::ReceiveAck(std::string_view sender, char number) {
    std::string const from = fit(Left(sender, 9), 9);
    int found = 0;
    for (int i = 1; i <= m_out_count && !found; ++i) {
        std::string_view const line = m_out[i].line.View();
        if (Mid(line, 4, 9) == from && At(line, Len(line)) == number && !Acknowledged(i)) found = i;
    }
    if (!found) return;
    m_out[found].line.PatchAt(outgoing_field::Mark.col, AckMark);
    changed();
    if (m_ctx.hooks.beep) m_ctx.hooks.beep(AckSignal);
    // The next line to the same station waited for this one; it goes now.
    for (int i = found + 1; i <= m_out_count; ++i) {
        if (Mid(m_out[i].line.View(), 4, 9) != from) continue;
        // One second in the past, because SendStep asks for a time strictly later than
        // next_send_s. All later lines to the station become due, but SendStep lets out just the
        // first open one.
        m_out[i].next_send_s = now() - 1;
        m_out[i].retry_interval_s = NewRetryInterval_s;
    }
    SendStep(Selector::All);
}

// Keeps the list sorted and free of repeats, with one entry per key of sender and bulletin name.
// SendStep also passes the own bulletins through here at each step, which is harmless because a
// known text returns early.
void Messages::StoreBulletin(std::string_view line, int colon, std::string_view sender, std::string_view addressee) {
    std::string_view const info = Mid(line, colon + 1);
    std::string const call(Left(common::Trim(sender), 9));
    std::string_view const to = common::TrimRight(addressee);
    // The call has at most nine characters, so keep is at least 1 and the subtraction cannot wrap.
    // N0VORN with BLN1 gives "N0VORN> BLN1"; N0VORN-12 leaves room for one character and gives
    // "N0VORN-12>B1".
    size_t const keep = 10 - call.size();
    std::string_view const tail = to.size() > keep ? to.substr(to.size() - keep) : to;
    std::string const key = fit(call + ">" + (call.size() > 6 ? "B" : " ") + std::string(tail), BulletinKeyWidth);
    std::string_view body = Mid(info, 10);
    // The text is cut at its first "{", so the same bulletin sent under another line number is
    // still recognised.
    if (auto brace = body.find('{'); brace != std::string_view::npos) body = body.substr(0, brace);

    BulletinLine& work = m_bulletins[BulletinWorkSlot];
    work.Replace(key + std::string(body));
    for (int i = 1; i <= m_bulletin_count; ++i)
        if (m_bulletins[i] == work) return;   // heard before
    for (int i = 1; i <= m_bulletin_count; ++i) {
        if (m_bulletins[i].Get({1, BulletinKeyWidth}) == key) {   // same sender and number: a new text
            // The key leads the record and no two entries share one, so a new text can take the
            // old place without upsetting the order.
            m_bulletins[i] = work;
            new_bulletin = true;
            return;
        }
    }
    int at = 1;
    while (at <= m_bulletin_count && m_bulletins[at].Text() <= work.Text()) ++at;
    if (at > BulletinLimit) return;           // a full list loses its last line: this one
    int const last = std::min(m_bulletin_count, BulletinLimit - 1);
    // Runs from the end downwards so that no entry is overwritten before it is copied. In a full
    // list the entry in the last place is the one lost.
    for (int i = last; i >= at; --i) m_bulletins[i + 1] = m_bulletins[i];
    m_bulletins[at] = work;
    m_bulletin_count = std::min(m_bulletin_count + 1, BulletinLimit);
    new_bulletin = true;
}

// Adds a line to the ring of overheard traffic and tells the listener; returns false when the text
// is already there. Sender and addressee do not take part in the comparison, so a text relayed
// under another call is not listed twice.
bool Messages::RecordTraffic(std::string_view info, std::string_view sender, std::string_view addressee) {
    std::string_view const body = Mid(info, 10);
    std::string const compared = fit(Left(body, TrafficCompared), TrafficCompared);
    // The heading "sender>addressee" is fitted to 11 columns when stored, which puts the text at
    // column 12.
    for (int i = 1; i <= TrafficLines; ++i)
        if (m_traffic[i].Get({12, TrafficCompared}) == compared) return false;
    std::string const call(Left(common::Trim(sender), 9));
    size_t const keep = 10 - call.size();
    std::string_view const to = common::TrimRight(addressee);
    std::string_view const tail = to.size() > keep ? to.substr(to.size() - keep) : to;
    // Steps through 1 to TrafficLines and back to 1; the index 0 of an empty ring leads to 1 as
    // well.
    m_traffic_index = m_traffic_index % TrafficLines + 1;
    m_traffic[m_traffic_index].Replace(fit(call + ">" + std::string(tail), 11) + std::string(body));
    if (hooks.traffic_heard) hooks.traffic_heard(m_traffic[m_traffic_index]);
    return true;
}

// Writes a time mark into the traffic ring. When the two newest lines are both marks, the newer is
// overwritten, so a quiet spell takes two rows, its first mark and its latest, and does not push
// the traffic out.
void Messages::TickLine(std::string_view date, std::string_view time) {
    auto tick = [&](int i) { return m_traffic[i].At(6) == '*'; };
    int at = m_traffic_index;
    // The row before the first is the last one, since the ring wraps.
    int const before = at <= 1 ? TrafficLines : at - 1;
    if (!(at >= 1 && tick(at) && tick(before))) at = at % TrafficLines + 1;
    m_traffic[at].Replace(std::string(TickText) + std::string(date) + " " + std::string(time));
    m_traffic_index = at;
}

// ---------------------------------------------------------------- sending

void Messages::SendStep(Selector selector) {
    // Sends the lines that are due and match the selector, and works out wake_s afresh. If
    // transmitting is off and the mode is not manual, wake_s keeps its old value.
    bool const x = manual();
    if (!IsOn(m_ctx.settings.transmitting) && !x) return;
    float const t = now();
    wake_s = t + IdleWake_s;
    // Only the oldest open line per addressee goes out, so a station gets its lines in order.
    std::array<std::string, OutgoingSlots> handled;
    int handled_count = 0;
    for (int i = 1; i <= m_out_count; ++i) {
        std::string_view const line = m_out[i].line.View();
        // Lines whose addressee begins with "MSG" stay in the list without being sent.
        if (Acknowledged(i) || Mid(line, 4, 3) == "MSG") continue;
        std::string const to = fit(Mid(line, 4, 9), 9);
        if (std::find(handled.begin(), handled.begin() + handled_count, to) != handled.begin() + handled_count)
            continue;
        float const next = m_out[i].next_send_s;
        // Lines not yet due pull the wake time forward here; for a line sent now, send_line does
        // it with the new time.
        if (next > t && next < wake_s) wake_s = next;
        bool const bulletin = IsBulletin(to);
        bool const due = t > next || x;
        bool const wanted = !(selector == Selector::Bulletins && !bulletin) &&
                            !(selector == Selector::Messages && bulletin);
        if (due && wanted) send_line(i);
        if (bulletin) {
            // The own bulletins stand on the bulletins screen like received ones.
            std::string const own = own_call();
            std::string const packet = own + ">VORN:" + std::string(Mid(m_out[i].line.View(), 4));
            // The colon's position counts from 1: N0VORN has six characters and ">VORN:" six more,
            // which makes 12.
            StoreBulletin(packet, static_cast<int>(own.size()) + 6, own, common::TrimRight(to));
        }
        // Noted even when the line was not due or not wanted, so a later line to the same
        // addressee cannot overtake it.
        handled[handled_count++] = to;
    }
}

void Messages::send_line(int i) {
    OutgoingLine& out = m_out[i];
    std::string_view const line = out.line.View();
    // The path must be set before the send. It is held in the first three columns, which are not
    // transmitted.
    if (hooks.use_path) hooks.use_path(Left(line, 3));
    if (hooks.send) hooks.send(2, Mid(line, 4));
    if (manual()) return;
    // The wait grows with each try: 10 s becomes 17, then 27.5. For all but permanent bulletins it
    // stops growing at max_period_s.
    out.retry_interval_s = 1.5f * out.retry_interval_s + 2;
    if (!permanent_bulletin(Mid(line, 4, 9)))
        out.retry_interval_s = std::min(out.retry_interval_s, m_ctx.settings.max_period_s);
    out.next_send_s = now() + out.retry_interval_s;
    wake_s = std::min(wake_s, out.next_send_s);
}

void Messages::AfterMidnight() {
    // Send times are seconds on a clock taken to have restarted from zero. Times from the old day
    // would lie far ahead, so each line becomes due one retry interval into the new one.
    for (int i = 1; i < OutgoingSlots; ++i) m_out[i].next_send_s = m_out[i].retry_interval_s;
}

void Messages::Postpone(float after_s, float step_s) {
    // Only lines due after after_s move, spaced by slot number so that they do not go out
    // together: with 100 and 20, slot 1 goes to 120 and slot 3 to 160.
    for (int i = 1; i <= m_out_count; ++i)
        if (m_out[i].next_send_s > after_s) m_out[i].next_send_s = after_s + step_s * static_cast<float>(i);
}

std::optional<float> Messages::NextWake() const {
    // With no open line there is nothing to wake for, whatever wake_s still holds.
    for (int i = 1; i <= m_out_count; ++i)
        if (!Acknowledged(i)) return wake_s;
    return std::nullopt;
}

// ---------------------------------------------------------------- commands

bool IsAddressee(std::string_view addressee) {
    while (!addressee.empty() && addressee.back() == ' ') addressee.remove_suffix(1);
    if (addressee.size() < 3 || addressee.size() > 9) return false;
    // One hyphen is allowed, and only inside: "N0VORN-12" passes, while "-12", "N0VORN-" and
    // "A-B-C" fail.
    size_t const dash = addressee.find('-');
    if (dash != std::string_view::npos && (dash == 0 || dash + 1 == addressee.size() || addressee.rfind('-') != dash))
        return false;
    return std::all_of(addressee.begin(), addressee.end(), [](char c) {
        return c == '-' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

void Messages::Enter(EntryKey key) {
    bool refused = false;
    if (m_out_count >= OutgoingLimit) {
        Room const room = MakeRoom(key);
        // A removed first line only frees the slot for the next entry.
        refused = room == Room::None || room == Room::FirstLine;
    }
    // Tested even after MakeRoom has freed a slot, because incoming lines may have used up the
    // shared rows.
    if (refused || m_in_count + m_out_count > SharedRows - 1) {
        if (m_ctx.hooks.beep) m_ctx.hooks.beep(AttentionSignal);
        note(BufferFull, 12);
        return;
    }
    // The slot is claimed before the prompts, so each way out that leaves no line behind must
    // lower the count again.
    int const n = ++m_out_count;
    m_out[n] = OutgoingLine{};
    if (hooks.show_messages) hooks.show_messages();

    std::string path(NormalPath);
    std::string to;
    // The suggested addressee is the hooked call if there is one, else with the Send key that of
    // the previous line together with its path, else the sender of the newest incoming line.
    std::string const hooked = hooks.take_hooked_call ? hooks.take_hooked_call() : std::string();
    if (!common::Trim(hooked).empty()) {
        to = fit(hooked, 9);
    } else if (key == EntryKey::Send && n > 1) {
        to = Mid(m_out[n - 1].line.View(), 4, 9);
        path = Left(m_out[n - 1].line.View(), 3);
    } else if (m_in_count > 0) {
        to = Left(m_in[m_in_count].line.View(), 9);
    }
    to = fit(to, 9);
    if (IsBulletin(to)) {
        // Suggests the next bulletin: BLN1 leads to BLN2, and BLN9 to BLN0. A letter also lies
        // above '9' and leads to 0.
        char next = static_cast<char>(to[3] + 1);
        to[3] = next > '9' ? '0' : next;
    }

    auto ask = [&](std::string_view question) { return hooks.ask ? hooks.ask(question) : std::string(); };
    // Anything but a call or a list name would be sent and retried forever to an
    // addressee nobody has ("GOT IT, T"): it is said and asked again. An empty answer
    // with no usable default ends the entry.
    for (;;) {
        std::string answer = ask(std::string(ToPrompt) + to);
        if (!answer.empty() && answer.front() == ' ') answer.erase(0, 1);
        if (auto slash = answer.find('/'); slash != std::string::npos) {
            // "N0VORN/w2" gives the path "W2 ", always three columns, as the line layout needs.
            // "/w2" alone changes the path and keeps the suggested addressee. The path survives if
            // the question is asked again.
            path = fit(common::Upper(answer.substr(slash + 1, 2)), 2) + " ";
            answer.erase(slash);
        }
        std::string const typed = printable(answer);
        std::string const candidate = typed.empty() ? to : common::Upper(typed);
        if (IsAddressee(candidate)) {
            to = fit(candidate, 9);
            break;
        }
        if (typed.empty() && !IsAddressee(to)) {
            --m_out_count;
            changed();
            return;
        }
        note(std::string(NotAnAddressee) + candidate, 12);
    }

    std::string text = ask(TextPrompt);
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '9') {
        // A single digit stands for the text of that outgoing line. If there is no such open line,
        // the digit itself is the message.
        int const copy = text[0] - '0';
        if (copy < n && !Acknowledged(copy)) {
            std::string_view const line = m_out[copy].line.View();
            // Leaves out the "{" and the number: with text from column 14 and a length of 20, 20 -
            // 14 - 1 gives the five characters in 14-18.
            text = std::string(Mid(line, outgoing_field::Text, Len(line) - outgoing_field::Text - 1));
        }
    }

    // Such a line goes to the beacon log alone; it is not transmitted and gives its slot back.
    if (to == LogAddressee && !text.empty()) {
        LatestRecord log;
        log.Replace(std::string(LogNote) + text);
        m_ctx.tables.AppendBeaconLog(log);
        --m_out_count;
        changed();
        return;
    }
    if (text.empty() || (slave() && !IsBulletin(to))) {
        --m_out_count;
        changed();
        return;
    }

    if (static_cast<int>(text.size()) < ShortText) text += "    ";
    // Runs 1 to 9 and starts over, keeping the number a single character, which ReceiveAck relies
    // on when it compares the last column.
    m_line_number = m_line_number % 9 + 1;
    // Path in columns 1-3, addressee 4-12, colon 13, text from 14. The matching, sending and
    // copying code reads these columns by number.
    m_out[n].line.Assign(path + to + ":" + std::string(Left(text, MessageTextMax)) + "{" +
                         static_cast<char>('0' + m_line_number));
    m_out[n].next_send_s = now() - 1;
    m_out[n].retry_interval_s = NewRetryInterval_s;
    SendStep(Selector::All);
    if (!IsOn(m_ctx.settings.dx_cluster)) {
        LatestRecord log;
        log.Replace(">" + std::string(Mid(m_out[n].line.View(), 4)));
        m_ctx.tables.AppendBeaconLog(log);
    }
    // Meteor scatter keeps one line, the newest, and the TNC's destination follows it.
    if (IsOn(m_ctx.settings.meteor_scatter) && m_out_count > 1) {
        // Done after SendStep, so the new line has had its first try and its retry times are
        // copied along with it.
        m_out[1] = m_out[n];
        m_out_count = 1;
        if (hooks.init_tnc) hooks.init_tnc();
    }
    changed();
}

Room Messages::MakeRoom(EntryKey key) {
    std::string const screen = hooks.screen_name ? hooks.screen_name() : std::string();
    if (screen != "MSGS" && key != EntryKey::Send) return Room::None;
    Room room = Room::None;
    for (int i = 1; i <= m_out_count && room == Room::None; ++i) {
        if (!Acknowledged(i)) continue;
        // Shifting the list inside the loop does no harm, because setting room ends it.
        remove_outgoing(i);
        room = Room::Acknowledged;
    }
    if (key != EntryKey::Send) {
        for (int i = 1; i <= m_out_count && room == Room::None; ++i) {
            if (IsBulletin(Mid(m_out[i].line.View(), 4, 9))) continue;
            remove_outgoing(i);
            room = Room::Message;
        }
        if (room == Room::None && m_out_count > 0) {
            remove_outgoing(1);
            room = Room::FirstLine;
            if (m_out_count > 0) {
                m_out[1].next_send_s = now() - 1;
                m_out[1].retry_interval_s = NewRetryInterval_s;
            }
            SendStep(Selector::All);
        }
    }
    if (IsOn(m_ctx.settings.meteor_scatter) && hooks.init_tnc) hooks.init_tnc();
    changed();
    return room;
}

void Messages::remove_outgoing(int i) {
    // Closes the gap by moving later lines down. Their order must hold, since SendStep takes the
    // lowest open slot as the oldest.
    for (int j = i; j < m_out_count; ++j) m_out[j] = m_out[j + 1];
    m_out[m_out_count] = OutgoingLine{};
    --m_out_count;
}

void Messages::KillOldestIncoming() {
    if (m_in_count == 0) return;
    // New lines are appended, so slot 1 is the oldest. Removing it also frees a shared row for an
    // outgoing line.
    for (int j = 1; j < m_in_count; ++j) m_in[j] = m_in[j + 1];
    m_in[m_in_count] = IncomingLine{};
    --m_in_count;
    changed();
}

void Messages::EraseOutgoing() {
    for (auto& line : m_out) line = OutgoingLine{};
    // m_line_number is left alone, so new lines carry on the numbering after the erased ones.
    m_out_count = 0;
    if (IsOn(m_ctx.settings.meteor_scatter) && hooks.init_tnc) hooks.init_tnc();
    changed();
}

void Messages::EraseBulletins() {
    for (auto& line : m_bulletins) line.Clear();
    // Own bulletins still open in the outgoing list come back with the next SendStep that runs.
    m_bulletin_count = 0;
    new_bulletin = false;
}

void Messages::ClearTraffic() {
    for (auto& line : m_traffic) line.Clear();
    // The next line goes to row 1. Texts heard before count as new again, since the rows they were
    // compared with are empty.
    m_traffic_index = 0;
}

}  // namespace station::decode
