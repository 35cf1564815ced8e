/*
 * Builds the transmit side over a station and plugs it into the slots through which the core, the
 * keys, the scheduler and the message lists call one another. Connect stores lambdas that refer to
 * these objects, so they must stay in place for as long as a hook can be called. The station's own
 * hooks are chained, so an earlier occupant still runs; key commands and the hooks of the
 * scheduler and the lists are filled only when empty. The schedule starts with the first transmit
 * pass, not with Connect.
 */
#include "station/transmit/wiring.h"

#include <algorithm>

#include "common/fixed_record.h"
#include "station/core/commands.h"
#include "station/core/station.h"
#include "station/decode/decode.h"
#include "station/decode/messages.h"
#include "station/tnc/tnc_init.h"

namespace station::transmit {

namespace {

using Step = std::function<void()>;

// A hook another subsystem filled first keeps its work; ours runs after it.
void then(Step& slot, Step step) {
    if (!slot) {
        slot = std::move(step);
        return;
    }
    // The old step moves into the new lambda before the slot is overwritten. Connecting the same
    // station twice would run each chained step twice.
    slot = [first = std::move(slot), second = std::move(step)] {
        first();
        second();
    };
}

// Unlike a chained step, a value already in the slot wins and the new one is dropped. F is deduced
// from both arguments, so callers must wrap a lambda in the slot's exact std::function type.
template <typename F>
void fill(F& slot, F value) {
    if (!slot) slot = std::move(value);
}

constexpr common::Field OwnCall{1, 9};

}  // namespace

// Members are built in the order the struct declares them: the dialogues before the link that is
// given them, and the link before the scheduler that refers to it.
TransmitSubsystem::TransmitSubsystem(core::Station& s, table::Tables& t)
    : station(s), tables(t), ui(s.console, s.run, &s.errors, &s.trace), link(s.tnc, s.settings, s.machine.clock, ui),
      transmitter(s.settings, s.run, t, link, s.console, s.machine.clock) {
    link.home = &s.machine.home;
    ui.redraw_status_line = [&s] { s.RedrawStatusLine(); };
}

void Connect(core::Station& station, core::Commands& commands, TransmitSubsystem& subsystem, decode::DecodeContext* decode,
             decode::Messages* messages) {
    core::StationHooks& hooks = station.hooks;
    table::Tables& tables = subsystem.tables;
    tnc::TncLink& link = subsystem.link;
    Transmitter& tx = subsystem.transmitter;

    // ---- the TNC
    // Game and alternate-net mode are settings now, which the decoding context
    // only refers to; it is taken for the callers that still pass it.
    (void)decode;
    // Worked out afresh on each call, so the grid square and addressee follow the current tables
    // and lists.
    link.modes = [&tables, messages] {
        tnc::TncModes modes;
        if (auto const position = PositionOf(tables.Station(0)))
            modes.own_grid = GridSquareOf(position->first, position->second);
        if (messages && messages->OutgoingCount() > 0) {
            // The addressee is columns 4-9 of the first queued line. The min keeps the start
            // inside a line shorter than three characters, where substr would throw.
            std::string_view const line = messages->Outgoing(1).line.View();
            modes.first_addressee = std::string(line.substr(std::min<size_t>(3, line.size()), 6));
        }
        return modes;
    };
    // Before the configuration reaches the tables the settings hold the own record.
    auto own_record = [&station, &tables]() -> StationRecord* {
        // A blank call in columns 1-9 marks a table entry not filled yet. The choice is repeated
        // at each TNC start or restore, so the link later moves on to the table's record.
        StationRecord& entry = tables.Station(0);
        return common::Trim(entry.Get(OwnCall)).empty() ? &station.settings.own_record : &entry;
    };
    Step const init = [&link, own_record] {
        link.own_record = own_record();
        tnc::InitTnc(link);
    };
    then(hooks.init_tnc, init);
    then(hooks.restore_tnc, [&link, own_record] {
        link.own_record = own_record();
        tnc::RestoreTnc(link);
    });

    // ---- the housekeeping pass
    then(hooks.net_minimize_hold, [&tx] { tx.NetMinimizeHold(); });
    then(hooks.net_control, [&tx] { tx.NetControl(); });
    // The flag lives inside the stored function, hence mutable; a copy of the hook made before the
    // first pass would start the schedule again.
    then(hooks.transmit_pass, [&tx, &station, started = false]() mutable {
        if (!started) {
            // Both reports go out two seconds after start; a first start also asks
            // the others to report.
            tx.Start();
            if (station.run.first_run) tx.state.query_repeats = 2;
            started = true;
        }
        tx.TransmitPass();
    });
    then(hooks.status_refresh, [&tx] { tx.StatusRefresh(); });
    // The line count goes by reference because ChannelLoad clears it for the next window.
    then(hooks.channel_load, [&tx, &station] {
        tx.ChannelLoad(station.timers.channel_load_start_s, station.book.received_lines);
    });
    then(hooks.space_mode, [&tx] { tx.SpaceMode(); });
    then(hooks.meteor_slot, [&tx] { tx.MeteorSlot(); });

    // ---- what the scheduler asks of the screen
    TransmitHooks& th = tx.hooks;
    fill(th.map_shown, std::function<bool()>([&station] { return station.run.screen_name == "MAP"; }));
    // The receive hook is looked up at each redraw, so it may be filled after Connect; while
    // empty, nothing is drawn.
    fill(th.redraw_station, std::function<void(int)>([&station, &tables](int index) {
             if (station.hooks.receive.station_display_update)
                 station.hooks.receive.station_display_update(index, tables.Station(index));
         }));
    fill(th.redraw_status_line, Step([&station] { station.RedrawStatusLine(); }));

    // ---- keys
    fill(commands.transmit_now, Step([&tx] { tx.Xmt(); }));
    fill(commands.netcon, Step([&tx] { tx.SwitchNetControl(); }));
    fill(commands.beacon_text, Step([&tx] { tx.EnterBeaconText(); }));
    fill(commands.power_height_gain, Step([&tx] { tx.PowerHeightGain(); }));
    fill(commands.change_unproto_path, Step([&link] { tnc::ChangePath(link); }));
    fill(commands.saved_paths, Step([&link] { tnc::SavedPathMenu(link); }));
    fill(commands.alternate_path, Step([&link] { tnc::UsePath(link, tnc::PathChoice::Choose); }));
    fill(commands.current_path, std::function<std::string()>([&link] { return link.PathInTnc(); }));
    fill(commands.send_plain,
         std::function<void(std::string const&)>([&tx](std::string const& text) { tx.SendPkt(PacketKind::Plain, text); }));
    fill(commands.end_net_hold, Step([&tx] { tx.EndNetHold(); }));
    fill(commands.netcon_on, std::function<bool()>([&tx] { return tx.NetControlOn(); }));
    fill(commands.net_hold_active, std::function<bool()>([&tx] { return tx.HoldActive(); }));

    // ---- messages and bulletins
    if (!messages) return;
    decode::Messages& m = *messages;
    fill(commands.new_bulletin, std::function<bool()>([&m] { return m.new_bulletin; }));
    // The kind arrives as a bare number; the clamp keeps the cast within PacketKind, so 0 goes out
    // as Plain and 5 as Reply.
    fill(m.hooks.send, std::function<void(int, std::string_view)>([&tx](int kind, std::string_view text) {
             tx.SendPkt(static_cast<PacketKind>(std::clamp(kind, 1, 3)), text);
         }));
    // A saved path is looked up only for a selector that is not empty and does not begin with "To
    // "; a failed lookup falls back to the normal path.
    fill(m.hooks.use_path, std::function<void(std::string_view)>([&link](std::string_view selector) {
             // "To " is the normal path; any other selector names a saved path.
             if (selector.substr(0, 3) == "To " || selector.empty() || !tnc::UseSavedPath(link, selector))
                 tnc::UsePath(link, tnc::PathChoice::Choose);
         }));
    fill(m.hooks.init_tnc, init);
    fill(m.hooks.command_key, std::function<std::string()>([&station] { return station.run.command_key; }));
    fill(th.message_step, std::function<void(std::string_view)>(
                              [&m](std::string_view letter) { m.SendStep(decode::SelectorOf(letter)); }));
    fill(th.messages_after_midnight, Step([&m] { m.AfterMidnight(); }));
    fill(th.next_message_s, std::function<std::optional<float>()>([&m] { return m.NextWake(); }));
    fill(th.outgoing_count, std::function<int()>([&m] { return m.OutgoingCount(); }));
    fill(th.first_outgoing_line, std::function<std::string()>([&m] {
             return m.OutgoingCount() > 0 ? std::string(m.Outgoing(1).line.View()) : std::string{};
         }));
}

}  // namespace station::transmit
