#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/fixed_record.h"
#include "station/core/status_text.h"
#include "station/decode/decode.h"
#include "station/decode/messages.h"
#include "station/settings/settings.h"
#include "station/table/station_table.h"
#include "station/tnc/tnc.h"

namespace station::core {
class Console;
}

namespace station::lists {

// ---------------------------------------------------------------- layout

constexpr int ListPage = 16;               // PgDn and PgUp move a list by this many entries
constexpr int TitleRow = 2;
constexpr int HeaderRow = 4;
constexpr int RuleRow = 5;
constexpr int FirstEntryRow = 6;
constexpr int LastRefreshRow = 22;         // a refreshed line never goes below this row
constexpr int PageMarkColumn = 71;

// Screen names.
constexpr std::string_view Latest = "LSL";
constexpr std::string_view Positions = "POSITS";
constexpr std::string_view PositionsJust = "POSITS-J";
constexpr std::string_view Heard = "LSH";
constexpr std::string_view Digipeaters = "LSD";
constexpr std::string_view DxMail = "DXmsgs";
constexpr std::string_view AllBeacons = "ALL";
constexpr std::string_view Bulletins = "BLTNS";
constexpr std::string_view MessagesScreen = "MSGS";
constexpr std::string_view Mail = "MAIL";
constexpr std::string_view View = "VIEW";

// Kinds of a one-line refresh.
constexpr std::string_view BeaconKind = " Bcn";
constexpr std::string_view PositionKind = " Pos";

// ---------------------------------------------------------------- texts

constexpr std::string_view HookHint = " Hook with cursr & Enter ";
constexpr std::string_view JustNotice = " Just the selected station or object types are shown...";
constexpr std::string_view LogOff = "[ LOG is off.  This will NOT be saved to disk ]";
constexpr std::string_view ViewTitle =
    " VIEW MODE!  Colors show results of VORN parsing.  CANCEL WITH ANY OTHER SCREEN.";
constexpr std::string_view ViewBufferTitle = " *** LAST 12 packets in VIEW BUFFER:";
constexpr std::string_view PositsLegend1 =
    " ! fixed site,   @/z Local/Zulu time,    # Markd for spcl dsply  |  T Tracking ";
constexpr std::string_view PositsLegend2 =
    " * objs(violet), +   Your UPLINKs(yel),  / TNC only    - Killed  |  A Alarm set";

// ---------------------------------------------------------------- status lines

// Their texts are the core's, which draws them too before the lists are wired.
using core::DeviceLineText;
using core::StatusInputs;
using core::StatusLineText;

// ---------------------------------------------------------------- hooks

struct ListHooks {
    // Some map commands keep the packet row from being written meanwhile.
    std::function<bool()> display_busy;
    // SHOW JUST: whether a symbol code belongs to the chosen group.
    std::function<bool(char symbol)> in_symbol_group;
    // The DX mail list, lines 1..count (DX-cluster mode).
    std::function<int()> dx_mail_count;
    std::function<std::string(int i)> dx_mail_line;
    // The text row under the cursor, for Home on a list; 0 when none.
    std::function<int()> cursor_row;
    std::function<StatusInputs()> status_inputs;
    // The status and device lines; when empty the lists draw their own.
    std::function<void()> redraw_status_line;
};

// ---------------------------------------------------------------- the screens

// A station line of the positions list: the call, a flag ("T" tracked, "A" alarm,
// "#" marked, in that order), record columns 11-80.
std::string PositsLine(table::Tables const& tables, int i);

// The text list screens over the station's tables: each clears the screen, sets its
// screen name and draws itself from its title; while packets arrive single lines are
// refreshed, and the packet row at the bottom shows what was heard.
class ListScreens {
public:
    ListScreens(core::Console& console, Settings const& settings, RunState& run, table::Tables& tables,
                decode::Messages& messages, tnc::ViewRing const& view);

    // ---- screens
    void ShowLatest();                     // L; the whole records after ">"
    void ShowPositions();                  // P
    void ShowPositionsJust();              // after SHOW JUST
    void ShowHeard();                      // H
    void ShowDigipeaters();                // D; the DX mail list in DX-cluster mode
    void ShowAllBeacons();                 // A
    void ShowStationBeacons();             // All beacons of the current latest entry
    void ShowBulletins();                  // B
    void ShowMessages();                   // R, and while messages are entered
    void ShowMail();                       // T
    void ShowView();                       // V, and after every key on it
    // The screen shown again from its title, when it is one of these lists.
    bool ShowCurrent();

    // ---- keys on a list
    void Page(int entries);                // PgDn +16, PgUp -16
    void TakeLine();                       // Home: the entry under the cursor becomes current
    int EntryAtRow(int row) const;         // -1 when the row holds no entry

    // ---- while packets arrive
    void RefreshLine(std::string_view kind, int index);
    void PacketRow(int column, std::string_view text);
    void ViewLine(std::string_view line);
    void ViewMark(int colour);
    void MessagesChanged();                // the own message lists changed
    void TrafficHeard();                   // a new line in the traffic ring

    // ---- status
    void RedrawStatusLines();
    void DrawStatusLines();

    int latest_top = 0;                    // LSL, LSH and LSD
    int positions_top = 0;
    int all_top = 0;
    int dx_top = 0;
    ListHooks hooks;

private:
    struct Span {
        int top;
        int bottom;
    };
    Span begin_list(int& top, int count);
    void begin(std::string_view name, std::string_view title, int col, uint8_t frame);
    void page_mark(int top, int count);
    void print(int row, int col, std::string_view text, uint8_t colour = 15);
    void blank_row(int row);
    void close_frame(uint8_t colour);
    void finish(int content_end);
    void draw_view();
    int bottom() const;

    // One row of the VIEW screen's scrolling area with the marks drawn around it.
    struct ViewRow {
        common::FixedRecord<80> text;
        std::array<uint8_t, 6> marks{};
        int mark_count = 0;
    };
    static constexpr int ViewRows = 43;

    core::Console& m_console;
    Settings const& m_settings;
    RunState& m_run;
    table::Tables& m_tables;
    decode::Messages& m_messages;
    tnc::ViewRing const& m_view;
    std::array<ViewRow, ViewRows> m_view_rows{};   // a ring; m_view_next is the oldest
    int m_view_next = 0;
    std::string m_content_screen;                  // the screen last drawn here
    int m_content_end = 0;                         // its last row of content
};

}  // namespace station::lists
