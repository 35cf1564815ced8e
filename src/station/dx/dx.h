#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "station/decode/decode.h"
#include "station/settings/settings.h"

namespace platform {
class Home;
}
namespace station::table {
class Tables;
}

namespace station::dx {

// ---------------------------------------------------------------- call prefixes

constexpr std::string_view PrefixFile = "SYSTEM\\dxcalls.dat";
constexpr int PrefixRecords = 450;

struct PrefixRecord {
    std::string prefix;     // up to 3 characters: a prefix, "*" + call area (Canada), "#" + area (USA)
    float lat_deg = 0;
    float lon_deg = 0;      // west positive
};

// The prefix table, read at the first look-up; a missing file throws the file error.
class PrefixTable {
public:
    explicit PrefixTable(platform::Home const& home) : m_home(home) {}
    // The last record that does not sort after the prefix; nothing when none, or when
    // its latitude or longitude is 0.
    std::optional<PrefixRecord> Lookup(std::string_view prefix);
    // Every record, for the map's prefix display.
    std::array<PrefixRecord, PrefixRecords> const& Records();
    int Count();
    // Told the file's name before it is opened, so that a failure names it.
    std::function<void(std::string_view name)> before_open;

private:
    void load();
    platform::Home const& m_home;
    bool m_loaded = false;
    int m_count = 0;
    std::array<PrefixRecord, PrefixRecords> m_records{};
};

// The table's key for a spotted call: "*" + call area for VE and VA, "#" + call area
// for the prefixes of the United States, else the call itself.
std::string PrefixKey(std::string_view call);

// ---------------------------------------------------------------- the cluster's lines

constexpr std::string_view NoPendingCall = "xxxx";
constexpr int MailSlots = 80;   // as the latest list

// What the cluster decoding needs of the screen and the other subsystems.
struct ClusterHooks {
    // Cluster talk into the traffic ring: the info in the message form
    // (addressee in 9 columns, ":", text), the sender and the addressee.
    std::function<void(std::string_view info, std::string_view sender, std::string_view addressee)> talk;
    std::function<void(std::string_view spot)> show_spot;       // the ALL screen's next row
    std::function<void(std::string_view text)> morse;
    std::function<float()> random;                               // [0, 1)
    std::function<void()> all_changed;                           // the ALL screen, when shown
};

// The DX cluster followed in DX-cluster mode: spots, talk, users' locations and the
// mail list kept in the digipeater list's slots.
class Cluster {
public:
    Cluster(Settings const& settings, table::Tables& tables, platform::Home const& home);

    // A mail-list line ("Z " at 46-47, "-" at 37, blanks at 23-24): kept once; true
    // when the line was one.
    bool TakeMailLine(std::string_view line);
    // Every accepted packet in DX-cluster mode.
    void TakePacket(std::string_view line, decode::Received& out);
    // The DX summary: the mail list in text order.
    void SortMail();

    int MailCount() const { return m_mail_count; }
    std::string MailLine(int i) const;
    std::string const& PendingCall() const { return m_pending_call; }

    ClusterHooks hooks;
    PrefixTable prefixes;

private:
    void spot(std::string_view line, std::string_view info, decode::Received& out);
    void location(std::string_view info, decode::Received& out);
    void store(std::string_view call, std::string_view tail, decode::Received& out);

    Settings const& m_settings;
    table::Tables& m_tables;
    int m_mail_count = 0;
    std::string m_pending_call{NoPendingCall};
};

// The band filter question and its answer: 1 HF, 2 VHF, 0 all.
constexpr std::string_view FilterQuestion = "Select DX-spot filter for HF freqs, VHF freqs, or ALL freqs";
int BandFilterOf(std::string_view answer);

}  // namespace station::dx
