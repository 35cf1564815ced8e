#include "station/decode/decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <utility>

#include "common/numbers.h"
#include "station/decode/reports.h"
#include "station/decode/text_columns.h"

namespace station::decode {

using namespace columns;
using table::Tables;

namespace {

// Destination prefixes that are decoded with the other-packets filter on.
constexpr std::string_view AcceptedPrefixes[] = {
    "VO", "BE", "MA", "ID", "CQ", "DF", "SK", "QS", "GP", "WX", "SP", "TE", "DR", "QT",
};
static_assert(std::all_of(std::begin(AcceptedPrefixes), std::end(AcceptedPrefixes),
                          [](std::string_view p) { return p.size() == 2; }));

constexpr std::string_view Congrats =
    " CONGRATS!!!   YOUR PACKET WAS DIGIPEATED!!   EVERYONE ELSE SHOULD SEE YOU TOO! ";
constexpr std::string_view DgpsActive = " DGPS ACTIVE ON FREQ";
constexpr std::string_view JunkNotice = "Embedded Ctrl-Chars.  Packet not displayed";
constexpr char Stx = 2;
constexpr char Etx = 3;
constexpr char CompressedMark = 28;
constexpr float PingQuiet_s = 10;

bool is_new_latest(LatestRecord const& record) {
    return common::TrimRight(record.Get(latest_field::Info)) == NewText;
}

void set_tag(DecodeContext& ctx, std::string_view tag) { ctx.trace_tag.assign(tag); }

void show(DecodeContext& ctx, Place place, std::string_view text, int box_colour) {
    if (ctx.hooks.show) ctx.hooks.show(place, text, box_colour);
}

void beep(DecodeContext& ctx, int signal) {
    if (ctx.hooks.beep) ctx.hooks.beep(signal);
}

void packet_row(DecodeContext& ctx, int column, std::string_view text) {
    if (ctx.hooks.packet_row) ctx.hooks.packet_row(column, PacketRowText(text, IsOn(ctx.settings.junk_filter)));
}

void view_mark(DecodeContext& ctx, ViewMark mark) {
    if (ctx.hooks.view_mark) ctx.hooks.view_mark(mark);
}

// Two digits of the clock's hour and day of the month.
std::string_view clock_hour(std::string const& time_text) { return Left(time_text, 2); }

// ---------------------------------------------------------------- one line

enum class Next { Continue, Finish, End };

// The working values of one line. Columns are 1-based; info character k of the line
// is at column colon + k.
class Decoding {
public:
    Decoding(DecodeContext& ctx, std::string& line, Received& out) : m_ctx(ctx), m_tables(ctx.tables), m_line(line), m_out(out) {}

    void Run();

    // ------------------------------------------------ for the decoder tables
    char Info(int k) const { return At(m_line, m_header.colon + k); }
    std::string_view InfoText(int k = 1, int len = INT_MAX) const { return Mid(m_line, m_header.colon + k, len); }
    int InfoLength() const { return Len(m_line) - m_header.colon; }
    // Whether the info starts with text; its first character is checked first, as
    // most lines differ there.
    bool InfoStarts(std::string_view text) const { return Info(1) == text[0] && InfoText(1, Len(text)) == text; }
    bool Accept99() const { return m_header.accept == CompressedAccept; }
    DecodeContext& Ctx() const { return m_ctx; }

    Next TakeArnavBlock();
    Next TakeCompressed();
    Next TakeQuery();
    Next TakeWeatherQuery();
    Next TakeSymbolTable();
    Next TakeNetMinimize();
    Next TakePing();
    Next TakeRawWeather();

private:
    void strip_prefixes();
    bool navigation();
    Next classify();
    void path_bookkeeping();
    Next messages_and_objects();
    void positions();
    bool standard_position(bool bang, int bang_at);
    void grid_square();
    void store(StationRecord const& record, char type, std::string_view prefix, std::string_view comment,
               int weather_result);
    void latest_text();
    void finish();
    void refresh_header();

    DecodeContext& m_ctx;
    Tables& m_tables;
    std::string& m_line;
    Received& m_out;
    Header m_header;
    int m_gt = 0;                   // column of the destination's ">"
    bool m_object = false;          // rewritten object report
    bool m_killed = false;          // the tenth info character was "_"
    bool m_latest_new_text = false;
    bool m_first_text = false;      // the latest text is the position's comment text
    std::string_view m_report_text; // the info kept as the station's report text
    std::string m_comment_text;     // timestamp prefix + comment of a stored position
    int m_latest_text_length = -1;  // the latest text's trimmed length as the store found it
};

// ---------------------------------------------------------------- classification

// Checks and handlers of the information field, tried in this order; the first match
// decides. Only the ARNAV block and the compressed report continue to decode after
// their rewriting.
struct InfoKind {
    char first;   // the first info character every match has; 0 when it varies
    bool (*matches)(Decoding const&);
    Next (Decoding::*take)();
};

bool is_arnav_block(Decoding const& d) { return d.Info(1) == Stx && IsOn(d.Ctx().settings.arnav); }
bool is_compressed(Decoding const& d) { return d.Accept99(); }
bool is_query(Decoding const& d) { return d.Info(1) == '?' && EqualNoCase(d.InfoText(1, 6), "?VORN?"); }
bool is_weather_query(Decoding const& d) {
    return d.InfoStarts("?WX?") && std::as_const(d.Ctx().tables).Station(0).At(station_field::SymbolCode.col) == '_';
}
constexpr int SsidMarkLength = static_cast<int>(SsidTableMark.size());
bool is_symbol_table(Decoding const& d) {
    return d.InfoLength() == SsidMarkLength + SsidTableLength && d.InfoStarts(SsidTableMark);
}
bool is_net_minimize(Decoding const& d) {
    return d.InfoStarts("!VORNM>") && d.InfoText(19, 2) == clock_hour(d.Ctx().clock.TimeText());
}
bool is_ping(Decoding const& d) { return d.InfoStarts("Ping! "); }

// Raw weather-station data as the stations send it.
struct RawWeather {
    std::string_view start;
    int info_length;
    int data_from;   // info character the data starts at; 0 for the colon
};
constexpr RawWeather RawWeatherForms[] = {
    {"*", 14, 0},       // Ultimeter II
    {"#", 14, 0},
    {"$ULT", 49, 3},    // Ultimeter 2000 data logger
    {"!!", 42, 0},      // Ultimeter 2000 packet form
};

RawWeather const* raw_weather_form(Decoding const& d) {
    for (auto const& form : RawWeatherForms)
        if (d.InfoLength() == form.info_length && d.InfoStarts(form.start)) return &form;
    return nullptr;
}
bool is_raw_weather(Decoding const& d) { return raw_weather_form(d) != nullptr; }

constexpr InfoKind InfoKinds[] = {
    {Stx, is_arnav_block, &Decoding::TakeArnavBlock},
    {0, is_compressed, &Decoding::TakeCompressed},
    {'?', is_query, &Decoding::TakeQuery},
    {'?', is_weather_query, &Decoding::TakeWeatherQuery},
    {SsidTableMark[0], is_symbol_table, &Decoding::TakeSymbolTable},
    {'!', is_net_minimize, &Decoding::TakeNetMinimize},
    {'P', is_ping, &Decoding::TakePing},
    {0, is_raw_weather, &Decoding::TakeRawWeather},
};

// For each first info character the forms that may match it (bit k: InfoKinds[k]):
// those that name it and those that name none.
constexpr auto KindsFor = [] {
    static_assert(std::size(InfoKinds) <= 8);
    std::array<uint8_t, 256> kinds{};
    for (size_t k = 0; k < std::size(InfoKinds); ++k)
        for (size_t c = 0; c < kinds.size(); ++c)
            if (InfoKinds[k].first == 0 || static_cast<unsigned char>(InfoKinds[k].first) == c)
                kinds[c] = static_cast<uint8_t>(kinds[c] | 1u << k);
    return kinds;
}();

void Decoding::Run() {
    set_tag(m_ctx, "Hrd:");
    m_tables.latest_index = -1;
    if (m_ctx.hooks.set_trace) m_ctx.hooks.set_trace("In DoRcvPkt");
    strip_prefixes();
    if (m_ctx.hooks.view_line) m_ctx.hooks.view_line(Left(m_line, 78));
    if (Len(m_line) > 12 && (!m_ctx.hooks.tnc_dtr || m_ctx.hooks.tnc_dtr())) packet_row(m_ctx, 6, m_line);

    // A connect notice hands the TNC over to terminal mode.
    if (m_line.starts_with("*** CON") && m_ctx.hooks.connected && m_ctx.hooks.connected(m_line)) {
        m_out.trace_tag = m_ctx.trace_tag;
        return;
    }
    if (Len(m_line) > MaxLine) {
        set_tag(m_ctx, "Long");
        return finish();
    }
    if (Mid(m_line, 46, 2) == "Z " && m_ctx.hooks.dx_mail && m_ctx.hooks.dx_mail(m_line)) return finish();
    if (navigation()) return finish();

    RewriteVornDe(m_line);
    refresh_header();
    if (m_header.accept == 0) return finish();

    if (classify() != Next::Continue) return finish();
    path_bookkeeping();

    // An identification beacon of a station already known says nothing new.
    if (m_header.destination_prefix.Text() == "ID" &&
        !(m_tables.latest_index >= 0 && is_new_latest(m_tables.Latest(m_tables.latest_index)))) {
        set_tag(m_ctx, "ID: ");
        return finish();
    }
    if (messages_and_objects() != Next::Continue) return finish();

    // A navigation receiver's sentence relayed by another station.
    if (Info(1) == '$') {
        if (m_ctx.hooks.nmea) {
            int const i = m_tables.FindStation(m_header.source.Text());
            if (i >= 0) m_out.record = m_tables.Station(i);
            m_ctx.hooks.nmea(m_line, m_header.colon, m_header.source.Text(), NmeaSource::Relayed, m_out);
        }
        return finish();
    }
    positions();
    if (IsOn(m_ctx.settings.dx_cluster) && m_ctx.hooks.dx_packet) {
        m_ctx.hooks.dx_packet(m_line, m_out);
        m_latest_text_length = -1;   // the latest text is looked at again
    }
    latest_text();
    finish();
}

void Decoding::refresh_header() {
    m_header = MyCall(m_ctx, m_line);
    m_gt = m_header.source_length + 1;
}

void Decoding::strip_prefixes() {
    if (At(m_line, 1) == 'p') {
        if (Mid(m_line, 2, 3) == "ms:") m_line.erase(0, 4);
        else if (At(m_line, 3) == ' ' && (At(m_line, 2) == '1' || At(m_line, 2) == '2')) m_line.erase(0, 3);
    }
    // TNC prompts in front of the monitor text.
    // Only a prompt starting before column 9 counts, so the search looks no further.
    auto prompt = [this] { return InStr(Left(m_line, 11), 1, "cmd:"); };
    for (int p = prompt(); p > 0 && p < 9; p = prompt()) m_line.erase(0, static_cast<size_t>(p + 3));
}

// Navigation data that arrives on the TNC port itself. True when the line was taken.
bool Decoding::navigation() {
    Settings const& s = m_ctx.settings;
    // Read-only access: a written entry is filed again by the call index.
    StationRecord const& own = std::as_const(m_tables).Station(0);
    int const pending = m_tables.pending_update_station;
    if (IsOn(s.nmea_on_tnc_port) && At(m_line, 1) == '$' && At(m_line, 7) == ',' && pending < 0) {
        m_tables.station_index = m_out.station_index = 0;
        m_out.record = own;
        if (m_ctx.hooks.nmea) m_ctx.hooks.nmea(m_line, 0, own.Get(station_field::Call), NmeaSource::OwnPort, m_out);
        return true;
    }
    if (IsOn(s.arnav)) {
        int const stx = InStr(m_line, 1, Stx);
        int const etx = InStr(m_line, 1, Etx);
        if (stx > 0 && stx < 8 && (stx == 1 || stx == etx + 1)) {
            std::string rewritten(Left(own.Text(), 9));
            rewritten += ">VORN:";
            rewritten += Mid(m_line, stx);
            m_line = std::move(rewritten);
            constexpr int Colon = 15;
            m_tables.station_index = m_out.station_index = 0;
            if (m_ctx.hooks.arnav) m_ctx.hooks.arnav(m_line, Colon, m_out);
            m_out.position_updated = true;
            m_out.record.Replace(Left(own.Text(), 17));
            m_out.record.PatchAt(18, Mid(m_line, Colon + 1));
            m_ctx.trace_tag = "ARN:";
            m_ctx.trace_tag += m_out.record.Trimmed();
            return true;
        }
    }
    // The course and speed that complete a pending fix.
    if (pending >= 0 && pending < m_tables.StationSlots() && Mid(m_line, 4, 4) == "VTG,") {
        set_tag(m_ctx, "LN2:");
        m_tables.station_index = m_out.station_index = pending;
        m_out.record = m_tables.Station(pending);
        if (m_ctx.hooks.nmea)
            m_ctx.hooks.nmea(m_line, 0, m_tables.Station(pending).Get(station_field::Call), NmeaSource::PendingCourse,
                             m_out);
        return true;
    }
    return false;
}

Next Decoding::classify() {
    // In table order: the lowest bit first.
    for (unsigned kinds = KindsFor[static_cast<unsigned char>(Info(1))]; kinds != 0; kinds &= kinds - 1) {
        InfoKind const& kind = InfoKinds[std::countr_zero(kinds)];
        if (kind.matches(*this)) return (this->*kind.take)();
    }
    return Next::Continue;
}

// The header stays as it was; only the info is rewritten.
Next Decoding::TakeArnavBlock() {
    if (m_ctx.hooks.arnav) m_ctx.hooks.arnav(m_line, m_header.colon, m_out);
    return Next::Continue;
}

Next Decoding::TakeCompressed() {
    // The SSID symbol stands in for the symbol once the station is known.
    char const symbol = m_tables.FindStation(m_header.source.Text()) >= 0
                            ? SsidSymbol(m_header.source.Text(), m_ctx.ssid_symbols)
                            : '.';
    std::string const destination(Mid(m_line, m_gt + 1, 6));   // the line is rewritten under it
    Cvorn(destination, m_line, m_header.colon, m_tables.clock_texts.report_stamp, symbol);
    return Next::Continue;
}

Next Decoding::TakeQuery() {
    AnswerQuery(m_ctx, m_line, m_header.colon, QueryKind::General);
    return Next::Finish;
}

Next Decoding::TakeWeatherQuery() {
    float const now = m_ctx.clock.Now();
    float const r = m_ctx.hooks.random ? m_ctx.hooks.random() : 0.5f;
    m_tables.own_schedule.next_position_s = now + r * 30.0f;
    return Next::Finish;
}

Next Decoding::TakeSymbolTable() {
    m_ctx.ssid_symbols.assign(InfoText(SsidMarkLength + 1, SsidTableLength));
    return Next::Finish;
}

// A net minimize order: "!VORNM>", the two numbers at info 12-14 and 25-27, the hour
// at 19-20 and the day of the month at 32-33 of the moment it was sent.
Next Decoding::TakeNetMinimize() {
    show(m_ctx, Place::NetNotice, InfoText(), -1);
    double const product = common::ReadNumber(InfoText(12, 3)) * common::ReadNumber(InfoText(25, 3));
    std::string const date = m_ctx.clock.DateText();
    if (product == m_ctx.settings.net_check_constant && InfoText(32, 2) == Mid(date, 4, 2)) {
        m_tables.own_schedule.net_minimized = true;
        m_tables.own_schedule.net_minimized_s = m_ctx.clock.Now();
    }
    return Next::Finish;
}

Next Decoding::TakePing() {
    float const now = m_ctx.clock.Now();
    if (!m_ctx.last_ping_s || std::fabs(now - *m_ctx.last_ping_s) > PingQuiet_s) {
        beep(m_ctx, 5);
        m_ctx.last_ping_s = now;
    }
    return Next::Finish;
}

Next Decoding::TakeRawWeather() {
    RawWeather const* form = raw_weather_form(*this);
    std::string_view const data = form->data_from == 0 ? Mid(m_line, m_header.colon) : InfoText(form->data_from);
    std::string const text = m_ctx.hooks.weather_data ? m_ctx.hooks.weather_data(data) : std::string{};
    set_tag(m_ctx, "WX:");
    // Data the weather decoder refused leaves the station's last good values.
    if (text.empty()) return Next::Finish;
    int index = m_tables.FindStation(m_header.source.Text());
    if (index < 0) {
        index = m_tables.AddStation(m_header.source.Text());
        m_out.new_station = true;
    }
    StationRecord record = m_tables.Station(index);
    record.Put(station_field::ReceiptStamp, m_tables.clock_texts.receipt_stamp);
    record.Put(station_field::ReportStamp, m_tables.clock_texts.report_stamp);
    record.Put(station_field::Weather, text);
    record.Put(station_field::SymbolCode, "_");
    if (m_ctx.hooks.weather_report && m_ctx.hooks.weather_report(record) == table::WeatherAlarm)
        m_tables.alarm_station = index;
    m_tables.station_index = m_out.station_index = index;
    m_out.record = record;
    m_out.position_updated = true;
    return Next::Finish;
}

// ---------------------------------------------------------------- bookkeeping

void Decoding::path_bookkeeping() {
    Settings const& s = m_ctx.settings;
    std::string_view const source = m_header.source.Text();
    if (IsOn(s.space_mode)) {
        // The space digipeater's call is the unproto path behind "VIA " (or its like).
        std::string_view const path = Mid(s.unproto_path, 6);
        int n = Len(s.unproto_path) - 5;
        if (n < 1) n = 3;
        if (Left(source, n) == Left(path, n) && !path.empty())
            m_tables.own_schedule.digipeater_heard_s = m_ctx.clock.Now();
    }
    if (Info(10) == '_') {
        m_killed = true;
        m_line[static_cast<size_t>(m_header.colon + 9)] = '-';
    }
    m_tables.latest_index = m_tables.FindLatest(source);
    if (m_killed && m_tables.latest_index < 0) return;
    if (m_tables.latest_index < 0) {
        m_tables.AddLatest(source);
        set_tag(m_ctx, "Add:");
    }
    int const li = m_tables.latest_index;
    if (!IsOn(s.dx_cluster)) {
        DigiEntry& digi = m_tables.Digipeater(li);
        digi.Put(digi_field::Header, Left(m_line, m_header.colon));
        if (!m_header.digipeated) digi.Put(digi_field::Direct, "*");
    }
    m_tables.CountHeard(li);
}

Next Decoding::messages_and_objects() {
    char const tenth = Info(10);
    // Addressed: blanks at info 7-9, or a "-" (an SSID) at info 4-7.
    auto const addressed = [this] {
        return InfoText(7, 3) == "   " || Info(4) == '-' || Info(5) == '-' || Info(6) == '-' || Info(7) == '-';
    };
    if (tenth == ':' && addressed()) {
        set_tag(m_ctx, "Msg:");
        if (m_ctx.hooks.message) m_ctx.hooks.message(m_line, m_header.colon, m_header.source.Text(), m_ctx.trace_tag);
        return Next::Finish;
    }
    common::FixedRecord<10> name;
    name.Put({1, 9}, InfoText(1, 9));
    if (tenth == '*' || m_killed) {
        int const colon = RewriteObject(m_line, m_gt, m_header.colon, m_header.source.Text());
        if (colon > 0) {
            m_object = true;
            m_header.source = name;
            m_header.source_length = 10;
            m_header.colon = colon;
            m_gt = 11;
            m_header.destination_prefix.Put({1, 2}, Mid(m_line, m_gt + 1, 2));
        }
    }
    if (m_killed && m_tables.FindStation(name.Text()) < 0) {
        set_tag(m_ctx, "Kld:");
        return Next::Finish;
    }
    return Next::Continue;
}

// ---------------------------------------------------------------- positions

void Decoding::positions() {
    set_tag(m_ctx, "VRN:");
    m_report_text = InfoText();     // the line is not rewritten after this
    m_latest_new_text = true;
    int const bang = FindBangPosition(m_line);
    int const anchor = bang > 0 ? bang - 8 : m_header.colon;
    char const type = Info(1);
    if (IsStandardPosition(m_line, anchor)) {
        if (bang > 0 || type == '@' || type == '*' || type == '-' || type == '/') standard_position(bang > 0, bang);
        return;
    }
    if (type == '@' || type == '[' || IsOn(m_ctx.settings.special_accept)) grid_square();
}

// Position without time, anywhere behind free text:
//   !4903.50N/07201.75W-comment
//   chars from the "!": latitude 2-9, symbol table 10, longitude 11-19, symbol 20, comment 21-
// Timestamped position (also objects after rewriting):
//   @092345z4903.50N/07201.75W>088/036comment
//   info chars: time 2-7, kind 8, latitude 9-16, table 17, longitude 18-26, symbol 27,
//   course and speed 28-34 with "/" at 31, comment 28- (36- behind course and speed)
bool Decoding::standard_position(bool bang, int bang_at) {
    int const colon = bang ? bang_at - 1 : m_header.colon;
    std::string prefix;
    int offset = 21;
    if (!bang) {
        prefix.assign(InfoText(1, 7));
        prefix += '/';
        offset = 28;
    }
    StationRecord record;
    record.Put(station_field::Call, m_header.source.Text());
    record.Put(station_field::ReceiptStamp, m_tables.clock_texts.receipt_stamp);
    if (bang) record.PatchAt(station_field::Type.col, "!******/");
    else record.PatchAt(station_field::Type.col, Mid(m_line, colon + 1, 1));
    record.PatchAt(station_field::ReportTime.col + (bang ? 7 : 0), Mid(m_line, colon + 2));
    if (At(m_line, colon + 31) == '/') offset = 36;

    int weather_result = 0;
    char const symbol = record.At(station_field::SymbolCode.col);
    if ((symbol == '_' || symbol == 'W') && m_ctx.hooks.weather_report) weather_result = m_ctx.hooks.weather_report(record);
    store(record, bang ? '!' : At(m_line, colon + 1), prefix, Mid(m_line, colon + offset), weather_result);
    return true;
}

// Grid-square report: "[" and 4 or 6 grid characters and "]" (or "@" and a 6-character
// grid and "]"); in grid-in-destination mode the destination is the grid.
void Decoding::grid_square() {
    int length = Info(8) == ']' ? 9 : Info(6) == ']' ? 7 : 0;
    int start = m_header.colon;
    if (IsOn(m_ctx.settings.special_accept)) {
        length = 1;
        start = m_header.source_length;
    }
    if (length == 0 || !m_ctx.hooks.grid_square) return;
    GridPosition const grid = m_ctx.hooks.grid_square(m_line, start, m_header.source.Text());
    if (grid.position.empty()) return;
    StationRecord record;
    record.Put(station_field::Call, m_header.source.Text());
    record.Put(station_field::ReceiptStamp, m_tables.clock_texts.receipt_stamp);
    record.Put(station_field::ReportStamp, Mid(m_line, start + 1, 8));
    record.Put(station_field::Position, grid.position);
    record.PatchAt(station_field::SymbolCode.col, grid.symbol);
    store(record, At(m_line, start + 1), {}, Mid(m_line, m_header.colon + length), 0);
}

void Decoding::store(StationRecord const& record, char type, std::string_view prefix, std::string_view comment,
                     int weather_result) {
    table::PositionReport report;
    report.call = m_header.source.Text();
    report.type = type;
    report.prefix = prefix;
    report.comment = comment;
    report.weather_result = weather_result;
    report.rewritten_object = m_object;
    table::StoredPosition const stored = m_tables.StorePosition(report);
    m_latest_new_text = stored.latest_new_text;
    m_latest_text_length = stored.latest_text_length;
    if (!stored.stored) {
        set_tag(m_ctx, "Kll:");
        return;
    }
    set_tag(m_ctx, stored.added ? "Add:" : "Pos:");
    m_out.new_station = m_out.new_station || stored.added;
    if (stored.first_text) {
        m_first_text = true;
        m_comment_text.assign(prefix);
        m_comment_text += comment;
    }
    m_out.record = record;
    m_out.position_updated = true;
    m_out.station_index = stored.index;
}

// ---------------------------------------------------------------- latest text

void Decoding::latest_text() {
    int const li = m_tables.latest_index;
    if (li <= 0 || li >= m_tables.LatestSlots() || !m_latest_new_text || m_object) return;
    Settings const& s = m_ctx.settings;
    LatestRecord& latest = m_tables.Latest(li);
    std::string_view const text = m_first_text ? m_comment_text : m_report_text;
    // Compared as the latest record keeps a text: cut to the info width, trailing
    // blanks removed.
    std::string_view const kept = common::TrimRight(text.substr(0, latest_field::Info.width));
    std::string_view const info = latest.Get(latest_field::Info);
    bool const same_beacon =
        (m_latest_text_length >= 0 ? info.substr(0, size_t(m_latest_text_length)) : common::TrimRight(info)).ends_with(kept);

    set_tag(m_ctx, "BCN:");
    latest.Put(latest_field::Call, m_header.source.Text());
    latest.Put(latest_field::ReceiptStamp, m_tables.clock_texts.receipt_stamp);
    latest.Put(latest_field::Info, text);

    if (!same_beacon && !IsOn(s.dx_cluster) && (IsOn(m_ctx.settings.special_accept) || IsOn(s.other_packets_filter))) {
        m_tables.AppendBeaconLog(latest);
        if (IsOn(s.morse_enabled)) {
            LatestRecord const& newest = m_tables.BeaconLine(m_tables.beacon_count);
            packet_row(m_ctx, 6, newest.Text());
            if (m_ctx.hooks.morse) {
                std::string words = "de ";
                words += Left(newest.Text(), 9);
                words += common::TrimRight(Mid(newest.Text(), 25));
                m_ctx.hooks.morse(words);
            }
        }
        set_tag(m_ctx, "New:");
        beep(m_ctx, 6);
    }
    if (!same_beacon && m_ctx.hooks.refresh_line) m_ctx.hooks.refresh_line(" Bcn", li);
    if (latest.Get(latest_field::TelemetryMark) == "T#" && m_ctx.hooks.telemetry_refresh) m_ctx.hooks.telemetry_refresh();
}

void Decoding::finish() {
    if (Len(m_line) > 12) packet_row(m_ctx, 2, m_ctx.trace_tag);
    if (m_ctx.hooks.set_trace) m_ctx.hooks.set_trace("Finished RcvPkt");
    m_out.trace_tag = m_ctx.trace_tag;
}

}  // namespace

// ---------------------------------------------------------------- entry points

DecodeContext::DecodeContext(Settings& settings_, table::Tables& tables_, platform::Clock const& clock_)
    : settings(settings_), tables(tables_), clock(clock_), ssid_symbols(settings_.ssid_symbols) {
    trace_tag.reserve(128);
    hooks.random = [this] {
        // A fixed-seed generator, so runs repeat unless the program wires its own.
        random_state = random_state * 1664525u + 1013904223u;
        return static_cast<float>(random_state >> 8) / static_cast<float>(1u << 24);
    };
}

Received DoRcvPkt(DecodeContext& ctx, std::string& line) {
    Received out;
    Decoding(ctx, line, out).Run();
    return out;
}

Header MyCall(DecodeContext& ctx, std::string_view line) {
    Header h;
    Settings const& s = ctx.settings;
    table::Tables& tables = ctx.tables;
    set_tag(ctx, "To?");

    int const gt = InStr(line, 4, '>');
    h.source_length = gt - 1;
    if (h.source_length < 3 || h.source_length > 9) {
        set_tag(ctx, "No>:");
        return h;
    }
    int const first_star = InStr(line, 1, '*');
    h.source.Put({1, 10}, Left(line, first_star == h.source_length ? h.source_length - 1 : h.source_length));

    // Digipeated: a "*" behind the source call, in the path (a "*" in the info, like an
    // object's, says nothing about the path).
    int const colon = InStr(line, 7, ':');
    // The first "*" from the source's end on: the first of the line when it lies there.
    int const star = first_star == 0 || first_star > h.source_length ? first_star
                                                                       : InStr(line, h.source_length + 1, '*');
    h.digipeated = star > 0 && (colon == 0 || star < colon);
    if (IsOn(s.direct_only_filter) && h.digipeated) {
        set_tag(ctx, "Via?");
        return h;
    }

    std::string_view const source = h.source.Text();
    table::Tables const& read_only = tables;   // a written entry is filed again by the call index
    if (source == read_only.Station(0).Get(station_field::Call) && s.operating_mode == 0) {
        set_tag(ctx, "My:");
        float const now = ctx.clock.Now();
        table::OwnSchedule& own = tables.own_schedule;
        own.own_heard_s = now;
        if (IsOn(s.space_mode)) {
            show(ctx, Place::AboveStatus, Congrats, -1);
            own.digipeat_seen = true;
            beep(ctx, 10);
            own.position_interval_s = own.beacon_interval_s = s.max_period_s;
            own.next_position_s = own.next_beacon_s = now + s.max_period_s;
        }
        return h;
    }

    int const length = Len(line);
    if (!(colon >= 7 && (colon <= length - 3 || IsOn(s.special_accept)))) {
        set_tag(ctx, "Hdr?");
        return h;
    }
    h.colon = colon;
    if (IsOn(s.hf_gate) && InStr(line, h.source_length, "GATE") > 0) {
        set_tag(ctx, "GFL*");
        view_mark(ctx, ViewMark::HfGate);
        return h;
    }

    // AEA monitor form: the digipeaters stand between ">" marks; the destination is
    // the last element.
    int dest_gt = gt;
    if (s.tnc_type == -1) {
        auto last = line.substr(0, static_cast<size_t>(colon - 1)).rfind('>');
        if (last != std::string_view::npos && static_cast<int>(last) + 1 > gt) {
            dest_gt = static_cast<int>(last) + 1;
            h.source_length = dest_gt - 1;
        }
    }

    // Old-style message: the destination is the own call.
    if (!ctx.compared_call) ctx.compared_call = std::string(common::Trim(Left(read_only.Station(0).Text(), 9)));
    // The destination ends at the first "," or "/" within 11 columns of its ">" and
    // before the colon.
    int dest_end = colon;
    int const last = std::min({colon - 1, dest_gt + 11, Len(line)});
    for (int p = std::max(dest_gt, 1); p <= last; ++p)
        if (char const c = line[static_cast<size_t>(p - 1)]; c == ',' || c == '/') {
            dest_end = p;
            break;
        }
    std::string_view const destination = Mid(line, dest_gt + 1, dest_end - dest_gt - 1);
    std::string_view const info = Mid(line, colon + 1);
    if (!ctx.compared_call->empty() && destination == *ctx.compared_call && ctx.hooks.incoming_line) {
        std::string incoming(Left(source, 9));
        incoming += Left(info, 67);
        ctx.hooks.incoming_line(line, incoming);
    }

    h.destination_prefix.Put({1, 2}, Mid(line, dest_gt + 1, 2));
    bool accept = false;
    if (Mid(line, dest_gt + 1, 4) == "DGPS") {
        show(ctx, Place::StatusField, DgpsActive, 11);
        if (IsOn(s.dgps) && ctx.hooks.dgps_relay) ctx.hooks.dgps_relay(info);
        if (At(info, 20) == '.') accept = true;
    }
    if (IsOn(s.special_accept) ||
        std::any_of(std::begin(AcceptedPrefixes), std::end(AcceptedPrefixes),
                    [p = h.destination_prefix.Text()](std::string_view a) { return a[0] == p[0] && a[1] == p[1]; }))
        accept = true;

    // Mode restrictions, each replacing the decision.
    if (IsOn(s.special_mode)) accept = Mid(line, dest_gt + 1, 4) == "SPCL" || EqualNoCase(Mid(info, 10, 4), ":ACK");
    std::string_view const prefix = h.destination_prefix.Text();
    if (s.alternate_net) accept = prefix == "AL";
    if (s.game) {
        accept = prefix == "GA";
        if (accept) {
            // Four characters hold a move number; "2E16" reads as a number too.
            double const move = common::ReadNumber(Mid(info, 34, 4));
            ctx.other_move = std::fabs(move) < 1e5 ? static_cast<int>(move) : 0;
            show(ctx, Place::GameMove, "His #" + common::StrForm(ctx.other_move), -1);
        }
    }
    if (!IsOn(s.other_packets_filter)) accept = true;
    h.accept = accept ? 1 : 0;
    if (At(info, 1) == CompressedMark && (Len(info) == 7 || At(info, 8) == '*')) h.accept = CompressedAccept;
    if (h.accept != 0) set_tag(ctx, "VRN");
    return h;
}

std::string_view PacketRowText(std::string_view text, bool junk_filter) {
    if (junk_filter && std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }))
        return JunkNotice;
    return text;
}

void AppendTrace(std::string& sink, std::string_view tag, std::string_view line) {
    sink += tag;
    sink += '\t';
    // Appended whole, then the control characters blanked in place: a long decode's
    // trace is one line for every heard line.
    size_t const from = sink.size();
    sink += line;
    char* const end = sink.data() + sink.size();   // taken once: a store through char* may alias the string
    for (char* c = sink.data() + from; c != end; ++c) {
        auto const code = static_cast<unsigned char>(*c);
        *c = code < 32 || code == 127 ? '.' : *c;
    }
    sink += '\n';
}

}  // namespace station::decode
