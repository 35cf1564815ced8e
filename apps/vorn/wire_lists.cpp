/*
 * Puts the message store and the list screens between decoding, the station table and the keys.
 * Decoded lines and stored records come in through hooks and refresh the screen in force; key
 * commands go out to the screens or to the message store, which calls the screens back when its
 * lists change. Hooks are filled in three ways: some only when empty, some after what is already
 * there, some outright. The order in which the subsystems are connected therefore decides whose
 * step a shared hook runs.
 */
#include "wire_lists.h"

#include <functional>
#include <string>

#include "common/fixed_record.h"
#include "station/core/commands.h"
#include "station/core/station.h"
#include "wire_decode.h"

namespace vorn {

namespace {

namespace decode = station::decode;
namespace lists = station::lists;

// A hook another subsystem filled first keeps its work; ours runs after it.
template <typename... Args>
void after(std::function<void(Args...)>& slot, std::function<void(Args...)> step) {
    if (!slot) {
        slot = std::move(step);
        return;
    }
    // The old hook is moved into the new one before the slot is replaced. The arguments are passed
    // on without being moved, so that the second step sees the same values as the first.
    slot = [first = std::move(slot), second = std::move(step)](Args... args) {
        first(args...);
        second(args...);
    };
}

// The first part to fill a slot keeps it. F is deduced from both arguments and must come out the
// same, which is why the lambdas below are wrapped in the slot's exact type.
template <typename F>
void fill(F& slot, F value) {
    if (!slot) slot = std::move(value);
}

using Action = station::core::Commands::Action;

}  // namespace

// The screens are built on the messages, so messages must be declared before screens in the
// struct: members are built in the order of their declaration, not in the order written here.
ListSubsystem::ListSubsystem(station::core::Station& station, DecodeSubsystem& data)
    : messages(data.decode), screens(station.console, station.settings, station.run, data.tables, messages,
                                     station.book.view) {}

void ConnectLists(station::core::Station& station, station::core::Commands& commands, DecodeSubsystem& data,
                  ListSubsystem& subsystem) {
    decode::Messages& m = subsystem.messages;
    lists::ListScreens& screens = subsystem.screens;
    station::table::Tables& tables = data.tables;
    station::RunState& run = station.run;

    // ---- decoding: what it shows, and the message lists behind its message hooks
    m.Attach();
    decode::Hooks& d = data.decode.hooks;
    fill(d.packet_row, std::function<void(int, std::string_view)>(
                           [&screens](int column, std::string_view text) { screens.PacketRow(column, text); }));
    fill(d.view_line, std::function<void(std::string_view)>([&screens](std::string_view line) { screens.ViewLine(line); }));
    fill(d.view_mark, std::function<void(decode::ViewMark)>(
                          [&screens](decode::ViewMark mark) { screens.ViewMark(static_cast<int>(mark)); }));
    fill(d.refresh_line, std::function<void(std::string_view, int)>(
                             [&screens](std::string_view kind, int index) { screens.RefreshLine(kind, index); }));

    // ---- the table: a stored position refreshes its line on the positions list (and
    // marks the VIEW screen); the hour and clear all
    after(tables.hooks.station_stored, std::function<void(int)>([&screens, &run](int index) {
              // The screen is looked up at each stored record, so a position heard under another
              // screen does not draw over it.
              if (run.screen_name == lists::Positions || run.screen_name == lists::View)
                  screens.RefreshLine(lists::PositionKind, index);
          }));
    after(tables.hooks.hour_rolled, std::function<void()>([&m, &station] {
              // Date and time are read when the hour rolls, so the line carries the moment of the
              // change.
              m.TickLine(station.machine.clock.DateText(), station.machine.clock.TimeText());
          }));
    after(tables.hooks.cleared, std::function<void()>([&m, &run] {
              m.ClearTraffic();
              // The assignment replaces whatever key was waiting with a single L.
              run.pushed_key.assign(1, 'L');   // the L-List is shown next
          }));

    // ---- the messages' screen, prompts and the hooked station
    m.hooks.lists_changed = [&screens] { screens.MessagesChanged(); };
    m.hooks.show_messages = [&screens] { screens.ShowMessages(); };
    m.hooks.traffic_heard = [&screens](decode::TrafficLine const&) { screens.TrafficHeard(); };
    m.hooks.line_note = [&station](std::string_view text, int colour) {
        if (!station.run.text_screen) station.console.LineNote(text, static_cast<uint8_t>(colour));
    };
    // Message texts keep their letter case; the lists upper-case what must be.
    m.hooks.ask = [&station](std::string_view question) {
        station::core::Console& console = station.console;
        console.PromptBox();
        // The answer starts right behind the question: one of 10 characters fills columns 2 to 11
        // and the answer begins at 12. The cut to 78 keeps that start at column 80 or before.
        std::string const q(question.substr(0, 78));
        console.Print(console.PromptRow(), 2, q);
        return console.ReadAnswer(console.PromptRow(), 2 + static_cast<int>(q.size()));
    };
    m.hooks.take_hooked_call = [&run, &tables] {
        int const i = run.hooked_index;
        // Entries run from 0 to station_count, and the slots can end sooner. An index of -1, which
        // means that no station is hooked, fails the first test and gives an empty call.
        if (i < 0 || i > tables.station_count || i >= tables.StationSlots()) return std::string();
        // Taking the call also unhooks the station, so asking a second time gives an empty call
        // until another is hooked.
        run.hooked_index = -1;
        return std::string(tables.Station(i).Get({1, 9}));
    };
    m.hooks.screen_name = [&run] { return run.screen_name; };
    fill(m.hooks.command_key, std::function<std::string()>([&run] { return run.command_key; }));

    // ---- the status and device lines
    screens.hooks.status_inputs = [&station] {
        // The inputs are gathered anew at each call, so that the status lines follow the present
        // state of the TNC and the port setting.
        lists::StatusInputs in;
        in.tnc_in_use = station.TncInUse();
        in.tnc_down = station.TncDown();
        in.device_port_off = station::IsOn(station.settings.device_port_off);
        return in;
    };
    fill(station.hooks.redraw_status_line, Action([&screens] { screens.DrawStatusLines(); }));
    // The screens ask the station for the redraw and not themselves, since the fill above may have
    // left another part's hook in place.
    screens.hooks.redraw_status_line = [&station] { station.RedrawStatusLine(); };
    fill(station.hooks.show_positions_list, Action([&screens] { screens.ShowPositions(); }));

    // ---- keys
    fill(commands.all_beacons, Action([&screens] { screens.ShowAllBeacons(); }));
    fill(commands.bulletins, Action([&screens] { screens.ShowBulletins(); }));
    fill(commands.digi_list, Action([&screens] { screens.ShowDigipeaters(); }));
    fill(commands.heard_log, Action([&screens] { screens.ShowHeard(); }));
    fill(commands.latest_list, Action([&screens] { screens.ShowLatest(); }));
    fill(commands.positions_list, Action([&screens] { screens.ShowPositions(); }));
    fill(commands.view_packets, Action([&screens] { screens.ShowView(); }));
    // Refreshing has no path of its own: it shows the VIEW screen again, just as the key for it
    // does.
    fill(commands.refresh_view, Action([&screens] { screens.ShowView(); }));
    fill(commands.page_list, std::function<void(int)>([&screens](int entries) { screens.Page(entries); }));
    fill(commands.list_home, Action([&screens] { screens.TakeLine(); }));
    fill(commands.erase_to, Action([&m] { m.EraseOutgoing(); }));
    fill(commands.kill_from, Action([&m] { m.KillOldestIncoming(); }));
    fill(commands.read_messages, Action([&screens] { screens.ShowMessages(); }));
    fill(commands.send_message, Action([&m] { m.Enter(decode::EntryKey::Send); }));
    fill(commands.reply, Action([&m] { m.Enter(decode::EntryKey::Reply); }));
    fill(commands.traffic, Action([&screens] { screens.ShowMail(); }));
    fill(commands.erase_bulletins, Action([&m, &screens] {
             // The bulletins are erased first, so that the list shown next is drawn from what is
             // left.
             m.EraseBulletins();
             screens.ShowBulletins();
         }));
    // The flag is read through the reference at each call; a copy taken here would stay at its
    // value from start-up.
    fill(commands.new_bulletin, std::function<bool()>([&m] { return m.new_bulletin; }));
}

}  // namespace vorn
