/*
 * Turns one upper-cased key into a command and applies the rules that follow a key. Attach puts
 * lambdas into the station's hooks; the station's keyboard step then calls the idle-cursor hook,
 * the dispatch hook and the after-key hook in that order. Dispatch looks the key up in one of two
 * constant tables and runs the handler found there, which reaches the station and its commands
 * through the Keys object passed to it. The key is remembered in m_last_key between Dispatch and
 * AfterKey, which clears it. A Keys object must therefore stay at its address for as long as the
 * station can call the hooks.
 */
#include "station/core/keys.h"

#include <span>

#include "common/clock_idioms.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "station/core/help.h"
#include "station/core/menus.h"
#include "station/core/station.h"

namespace station::core {

namespace {

namespace scan = platform::scan;

// Scan codes as the key text carries them after upper-casing: a scan code that is a
// lower-case letter arrives as the capital, so Ctrl-PgDn (118) is compared as 86.
constexpr int UpperScan(int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; }

constexpr char Enter = '\r';
constexpr char Tab = '\t';
constexpr char Escape = 27;
constexpr char CtrlN = 14;
constexpr int HelpBoxRow = 7;                    // under the title and the warning

// Index 0 is a valid hooked entry; -1 means none. The station's keyboard step resets the index
// after a key that leaves a screen other than MAP, so a hook lasts only while the map is up.
bool hooked(Keys& k) { return k.station().run.hooked_index >= 0; }
bool on_list(Keys& k) { return IsListScreen(k.station().run.screen_name); }

using Handler = void (*)(Keys& k, int code);

// A handler is a plain function pointer, so the lambdas in the tables can't capture anything and
// the tables stay constexpr. The matched code is passed on, which lets keys such as '+' and '-'
// share one command that tells them apart by character.
struct Binding {
    int code;          // the key character, or the scan code of an extended key
    Handler run;
};

// Ordinary keys, after upper-casing. Digits 1 3 5 7 9 recall saved map views.
constexpr Binding OrdinaryKeys[] = {
    {'A', [](Keys& k, int) { Perform(k.commands().all_beacons); }},
    {'B', [](Keys& k, int) { Perform(k.commands().bulletins); }},
    {'C',
     [](Keys& k, int) {
         // The menu has already changed the settings when it returns; the answer says only what
         // must be drawn again. "R" and "F" both lead to a map refresh, "P" to the positions list,
         // and an empty answer to nothing.
         std::string const answer = ControlsMenu(k.station(), k.commands());
         if (answer == "R" || answer == "F") Perform(k.commands().refresh_map);
         if (answer == "P") Perform(k.commands().positions_list);
     }},
    {'D', [](Keys& k, int) { Perform(hooked(k) ? k.commands().delete_hooked : k.commands().digi_list); }},
    {'E', [](Keys& k, int) { Perform(k.commands().erase_to); }},
    {'F', [](Keys& k, int) { Perform(k.commands().files_menu); }},
    {'G', [](Keys& k, int) { Perform(k.commands().goto_track); }},
    {'H', [](Keys& k, int) { Perform(k.commands().heard_log); }},
    {'I', [](Keys& k, int) { InputsMenu(k.station(), k.commands()); }},
    {'J', [](Keys& k, int) { Perform(k.commands().just_menu); }},
    {'K', [](Keys& k, int) { Perform(hooked(k) ? k.commands().kill_hooked : k.commands().kill_from); }},
    {'L', [](Keys& k, int) { Perform(k.commands().latest_list); }},
    {'M', [](Keys& k, int) { Perform(k.commands().map_menu); }},
    {'N', [](Keys& k, int) { Perform(k.commands().next_weather); }},
    {'O', [](Keys& k, int) { OperationsMenu(k.station(), k.commands()); }},
    {'P', [](Keys& k, int) { Perform(k.commands().positions_list); }},
    {'R', [](Keys& k, int) { Perform(k.commands().read_messages); }},
    {'S', [](Keys& k, int) { Perform(k.commands().send_message); }},
    {'T', [](Keys& k, int) { Perform(k.commands().traffic); }},
    {'U', [](Keys& k, int) { k.ShowUnprotoHelp(); }},
    {'V', [](Keys& k, int) { Perform(k.commands().view_packets); }},
    {'W', [](Keys& k, int) { Perform(k.commands().weather_menu); }},
    {'X', [](Keys& k, int) { Perform(k.commands().transmit_now); }},
    {'Y', [](Keys& k, int) { Perform(k.commands().perspective); }},
    {'Z', [](Keys&, int) {}},
    {' ', [](Keys& k, int) { k.DisplayMap(); }},
    {'#', [](Keys& k, int c) { Perform(k.commands().marked_objects, static_cast<char>(c)); }},
    {'*', [](Keys& k, int c) { Perform(k.commands().marked_objects, static_cast<char>(c)); }},
    {Enter,
     [](Keys& k, int) {
         std::string const& screen = k.station().run.screen_name;
         // The order of the tests doesn't matter, since the three conditions exclude each other.
         // On a screen that matches none of them, Enter goes straight to the update below.
         if (screen == "POSITS")
             Perform(k.commands().hooked_commands);
         else if (screen.starts_with("LS"))
             Perform(k.commands().list_hooked_commands);
         else if (screen == "MAP")
             Perform(k.commands().hook_nearest);
         // Runs after whichever command was chosen above, and also when none was.
         Perform(k.commands().update_current_station);
     }},
    {'+', [](Keys& k, int c) { Perform(k.commands().hook_step, static_cast<char>(c)); }},
    {'>', [](Keys& k, int c) { Perform(k.commands().hook_step, static_cast<char>(c)); }},
    {'.', [](Keys& k, int c) { Perform(k.commands().hook_step, static_cast<char>(c)); }},
    {'-', [](Keys& k, int c) { Perform(k.commands().hook_step, static_cast<char>(c)); }},
    {'<', [](Keys& k, int c) { Perform(k.commands().hook_step, static_cast<char>(c)); }},
    {',', [](Keys& k, int c) { Perform(k.commands().hook_step, static_cast<char>(c)); }},
    {'4', [](Keys& k, int c) { Perform(k.commands().move_cursor, static_cast<char>(c)); }},
    {'6', [](Keys& k, int c) { Perform(k.commands().move_cursor, static_cast<char>(c)); }},
    {'8', [](Keys& k, int c) { Perform(k.commands().move_cursor, static_cast<char>(c)); }},
    {'2', [](Keys& k, int c) { Perform(k.commands().move_cursor, static_cast<char>(c)); }},
    {'1', [](Keys& k, int c) { Perform(k.commands().recall_view, static_cast<char>(c)); }},
    {'3', [](Keys& k, int c) { Perform(k.commands().recall_view, static_cast<char>(c)); }},
    {'5', [](Keys& k, int c) { Perform(k.commands().recall_view, static_cast<char>(c)); }},
    {'7', [](Keys& k, int c) { Perform(k.commands().recall_view, static_cast<char>(c)); }},
    {'9', [](Keys& k, int c) { Perform(k.commands().recall_view, static_cast<char>(c)); }},
    {CtrlN, [](Keys& k, int) { Perform(k.commands().netcon); }},
    {Tab, [](Keys& k, int) { k.station().RedrawStatusLine(); }},
    {Escape, [](Keys& k, int) { Perform(k.commands().cursor_to_centre); }},
    {'?', [](Keys& k, int) { HelpsMenu(k.station(), k.commands()); }},
};

// Extended keys by scan code, after upper-casing.
constexpr Binding ExtendedKeys[] = {
    {scan::PgDn,
     [](Keys& k, int) {
         // The same key pages on a list and zooms elsewhere. PgDn and PgUp pass reciprocal values,
         // 0.5 and 2; with Ctrl they pass 0.125 and 8 and don't look at the screen name.
         if (on_list(k))
             Perform(k.commands().page_list, ListPage);
         else
             Perform(k.commands().zoom, 0.5f);
     }},
    {scan::PgUp,
     [](Keys& k, int) {
         if (on_list(k))
             Perform(k.commands().page_list, -ListPage);
         else
             Perform(k.commands().zoom, 2.0f);
     }},
    {UpperScan(scan::CtrlPgDn), [](Keys& k, int) { Perform(k.commands().zoom, 0.125f); }},
    {scan::CtrlPgUp, [](Keys& k, int) { Perform(k.commands().zoom, 8.0f); }},
    {scan::Home,
     [](Keys& k, int) {
         if (on_list(k))
             Perform(k.commands().list_home);
         else
             Perform(k.commands().zoom, 1.0f);
     }},
    {scan::Up, [](Keys& k, int c) { Perform(k.commands().arrow, c); }},
    {scan::Down, [](Keys& k, int c) { Perform(k.commands().arrow, c); }},
    {scan::Right, [](Keys& k, int c) { Perform(k.commands().arrow, c); }},
    {scan::Left, [](Keys& k, int c) { Perform(k.commands().arrow, c); }},
    {scan::End, [](Keys& k, int) { Perform(k.commands().configured_view); }},
    {scan::Ins,
     [](Keys& k, int) {
         // Ins does nothing without a hooked entry, unlike D and K, which fall back to another
         // command in that case.
         if (hooked(k)) Perform(k.commands().move_hooked);
     }},
    {scan::F1, [](Keys& k, int) { HelpsMenu(k.station(), k.commands()); }},
    {scan::F2, [](Keys& k, int) { Perform(k.commands().reply); }},
    {scan::F3, [](Keys& k, int) { Perform(k.commands().more_labels); }},
    {scan::F4, [](Keys& k, int) { Perform(k.commands().fewer_labels); }},
    {scan::F5, [](Keys& k, int) { Perform(k.commands().fade_point); }},
    {scan::F6,
     [](Keys& k, int) {
         Settings& s = k.station().settings;
         // Written as a test and not as a negation, so the setting ends as exactly On or Off.
         s.qrt = IsOn(s.qrt) ? Off : On;
         k.station().RedrawStatusLine();
     }},
    {scan::F7, [](Keys& k, int) { k.ToggleTextRows(); }},
    {scan::F8, [](Keys& k, int) { k.station().timers.device_poll_s = 0; }},
    {scan::F9, [](Keys& k, int) { Perform(k.commands().cover_stations); }},
    {scan::F10, [](Keys& k, int) { k.Doze(); }},
    {30, [](Keys& k, int) { Perform(k.commands().dx_areas); }},         // Alt-A
    {48, [](Keys& k, int) { Perform(k.commands().beacon_text); }},      // Alt-B
    {18,                                                               // Alt-E
     [](Keys& k, int) {
         // On other screens the key still counts as handled, because its table entry was found; it
         // just has no effect.
         if (k.station().run.screen_name == "BLTNS") Perform(k.commands().erase_bulletins);
     }},
    {33, [](Keys& k, int) { Perform(k.commands().dx_filter); }},        // Alt-F
    {20, [](Keys& k, int) { Perform(k.commands().telemetry); }},        // Alt-T
    {31, [](Keys& k, int) { k.AltSetup(); }},                           // Alt-S
};

// A linear search in which the first match wins, so a second entry with the same code would be
// unreachable. The pointer refers to a table of static lifetime and stays valid after the return.
Binding const* find(std::span<Binding const> table, int code) {
    for (Binding const& b : table)
        if (b.code == code) return &b;
    return nullptr;
}

}  // namespace

// Names are compared with case, and "LS" is a prefix while the other three must match in full. A
// new list screen has to be covered here, or PgDn, PgUp and Home will zoom on it.
bool IsListScreen(std::string_view name) {
    return name.starts_with("LS") || name == "POSITS" || name == "DXmsgs" || name == "ALL";
}

Keys::Keys(Station& station, Commands& commands) : m_station(station), m_commands(commands) {}

void Keys::Attach() {
    // Each lambda captures this, and assigning the hooks replaces whatever was in them before.
    m_station.hooks.dispatch_key = [this](std::string const& key) { return Dispatch(key); };
    m_station.hooks.after_key = [this] { AfterKey(); };
    m_station.hooks.idle_cursor = [this] { IdleCursor(); };
    m_station.hooks.title_help_box = [this] { DrawHelpBox(m_station.console, HelpBoxRow); };
}

bool Keys::Dispatch(std::string const& key) {
    // Stored before the lookup, because AfterKey also runs for keys that no table holds.
    m_last_key = key;
    Binding const* binding = nullptr;
    int code = 0;
    // An extended key is a NUL followed by its scan code, so its length is 2 and the text can't be
    // handled as a C string. The scan code has been upper-cased along with the rest: Ctrl-PgDn
    // arrives as 86 and not 118, which is why its table entry goes through UpperScan.
    if (key.size() == 2 && key[0] == '\0') {
        code = static_cast<unsigned char>(key[1]);
        binding = find(ExtendedKeys, code);
    } else if (key.size() == 1) {
        // The cast keeps characters above 127 positive where char is signed; byte 200 would
        // otherwise become -56.
        code = static_cast<unsigned char>(key[0]);
        binding = find(OrdinaryKeys, code);
    }
    // A false result lets the station's keyboard step test for Q, so an entry for 'Q' in the table
    // would take quitting away from it.
    if (!binding) return false;
    binding->run(*this, code);
    return true;
}

void Keys::AfterKey() {
    Station& s = m_station;
    Console& console = s.console;
    // The test is repeated after each key, so the caution comes back when a command has drawn over
    // it.
    if (m_commands.netcon_on && m_commands.netcon_on()) console.LineNote(NetconCaution, platform::LightRed);
    if (s.run.screen_name == "VIEW") Perform(m_commands.refresh_view);
    std::string const up = platform::ExtendedKey(scan::Up);
    std::string const down = platform::ExtendedKey(scan::Down);
    std::string const f1 = platform::ExtendedKey(scan::F1);
    // The scroll mark survives Up, Down and F1; other keys drop it. The comparison uses the whole
    // two-character key, so an ordinary 'H', which has the same code as Up, isn't mistaken for the
    // arrow.
    if (m_last_key != up && m_last_key != down && m_last_key != f1) Perform(m_commands.clear_scroll_mark);
    m_last_key.clear();

    // An unset query counts as "no". Both are asked before the time test, even when the reminder
    // isn't due.
    bool const bulletin = m_commands.new_bulletin && m_commands.new_bulletin();
    bool const hold = m_commands.net_hold_active && m_commands.net_hold_active();
    float const now = s.Now();
    // m_reminded lets the first reminder through without waiting, since m_reminder_s then holds no
    // real time. Later ones need the period to pass: shown at 100 s, a key at 105 s brings nothing
    // and a key at 112 s brings it again. As this runs only after a key, an untouched keyboard
    // gives no reminders.
    if ((bulletin || hold) && (!m_reminded || common::Elapsed(now, m_reminder_s, ReminderPeriod_s))) {
        console.TopNote(BulletinReminder, platform::LightMagenta);
        if (hold) console.TopNote(HoldReminder, platform::Yellow);
        console.Beep(8);
        m_reminded = true;
        m_reminder_s = now;
    }
}

void Keys::IdleCursor() {
    // Needs both the drawing command and the query, and a cursor that is shown at the moment.
    if (!m_commands.redraw_cursor || !m_commands.cursor_shown || !m_commands.cursor_shown()) return;
    // The keyboard step sets last_key_s once a command has finished, so the 0.1 s pause is counted
    // from the end of the command. After that the redraw is repeated on later passes until the
    // next key.
    if (common::Elapsed(m_station.Now(), m_station.timers.last_key_s, CursorRedrawDelay_s)) m_commands.redraw_cursor();
}

// F7: 25 rows, or the largest count the display offers. Changing the rows clears the
// screen, so the map on page 1 has to be drawn again.
void Keys::ToggleTextRows() {
    Station& s = m_station;
    // Any count other than 25 goes back to 25. Where the display offers no more than 25, the key
    // just sets 25 again.
    int const rows = s.machine.screen.TextRows() == 25 ? s.settings.largest_text_rows : 25;
    s.SetTextRowMode(rows);
    // The mode message has replaced the picture, so the screen can no longer be called MAP; the
    // keyboard step then drops the hook as well.
    s.run.screen_name = "OTHR";
    Perform(m_commands.map_stale);
}

// F10: the doze mode of a windowed system. The window shows plain text only (no map,
// notices, boxes or sounds) until Space brings the map back; pressed again, it shows
// the latest list in text.
void Keys::Doze() {
    Station& s = m_station;
    // The flag stays set while the list is shown, so the doze continues.
    if (s.run.text_screen) {
        Perform(m_commands.latest_list);
        return;
    }
    s.run.text_screen = true;
    // Drawing and showing both move to page 0 before the clear, so the page that is cleared is the
    // one in view. Without working page switching there is nothing to select.
    if (s.run.page_switching) s.machine.screen.SetPages(0, 0);
    s.machine.screen.Clear();
    s.run.screen_name = "DOZ";
}

void Keys::DisplayMap() {
    // The wake comes before the map command, so the map isn't drawn while the doze is still in
    // force.
    if (m_station.run.text_screen) m_station.console.WakeScreen();
    Perform(m_commands.display_map);
}

void Keys::ShowUnprotoHelp() {
    // The file is shown first so that its text is there when the path is asked for.
    ShowFile(m_station, UnprotoFile, SystemFile);
    Perform(m_commands.change_unproto_path);
}

void Keys::AltSetup() {
    // Checked by hand because the answer is needed here; calling an empty std::function would
    // throw.
    if (!m_commands.setup_menu) return;
    std::string const answer = m_commands.setup_menu();
    if (answer == "SAVE") {
        m_station.SaveConfigDialogue();
    } else if (answer == "DoPos") {
        Perform(m_commands.positions_list);
        m_station.RedrawStatusLine();
    }
}

}  // namespace station::core
