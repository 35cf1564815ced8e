#pragma once

#include <string>
#include <string_view>

#include "station/core/commands.h"

namespace station::core {

class Station;

// ---------------------------------------------------------------- texts

constexpr std::string_view NetconCaution =
    " ***  CAUTION!  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***";
constexpr std::string_view BulletinReminder = "NEW BULLETIN! CK B-PAGE";
constexpr std::string_view HoldReminder = "NET MINIMIZED!  Overide with C-X)";

constexpr float ReminderPeriod_s = 10;
constexpr float CursorRedrawDelay_s = 0.1f;
constexpr int ListPage = 16;                     // lines a list moves on PgDn or PgUp

// The list screens that page with PgDn and PgUp and take Home as "this line".
bool IsListScreen(std::string_view screen_name);

// ---------------------------------------------------------------- the keyboard step

// The command dispatcher of the main loop's keyboard step: one key, in upper case, to
// its command through the ordinary and the extended key table, and the rules that
// follow every key. The station's loop reads the key (or the pushed-back one); this
// decides what it does.
class Keys {
public:
    Keys(Station& station, Commands& commands);

    // Puts the dispatcher into the station's keyboard step (dispatch_key, after_key
    // and idle_cursor) and the help box under the title.
    void Attach();

    // One command key; false when the key has no entry in the tables (Q then quits).
    bool Dispatch(std::string const& key);
    // After every key: the NETCON caution, the VIEW refresh, the scroll mark and the
    // bulletin and net-minimize reminder.
    void AfterKey();
    // Every pass: the map cursor is drawn again once the keys have paused.
    void IdleCursor();

    // ---- keys the core carries out itself
    void ToggleTextRows();                       // F7
    void Doze();                                 // F10
    void DisplayMap();                           // Space
    void ShowUnprotoHelp();                      // U
    void AltSetup();                             // Alt-S

    Station& station() { return m_station; }
    Commands& commands() { return m_commands; }

private:
    Station& m_station;
    Commands& m_commands;
    std::string m_last_key;                      // for the rules after the key
    bool m_reminded = false;
    float m_reminder_s = 0;                      // when the last reminder was shown
};

}  // namespace station::core
