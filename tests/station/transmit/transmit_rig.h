#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../console_rig.h"
#include "../tnc/link_fixture.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "station/decode/decode.h"
#include "station/table/station_table.h"
#include "station/tnc/paths.h"
#include "station/tnc/tnc.h"
#include "station/transmit/console_ui.h"
#include "station/transmit/transmit.h"

namespace station::transmit::testing_support {

using tnc::testing_support::SentWrite;

constexpr std::string_view OwnRecord = "N0CALL    141200 @141200z4456.40N/12301.80W-Salem";
constexpr std::string_view OwnBeacon = "N0CALL    141200 @141200zVORN on line";

// The station's transmit side on fakes: a console on a headless screen with queued
// keys, fresh tables with the own records, and the replay TNC on COM1 writing a
// transcript. Time is virtual; the run starts at the given time of day.
struct TransmitRig : tnc::testing_support::ReplayHome, test_support::ConsoleParts {
    explicit TransmitRig(int hour = 12, int minute = 0, double second = 0, std::string const& capture = "# quiet\n")
        : ReplayHome("tx_", capture),
          ConsoleParts(platform::CivilMicros(2024, 5, 14, hour, minute, second), [this] { return clock.Uptime() > 1e6; }) {
        AttachReplayTnc(channel, clock, "4800");
        settings.tnc_port_on = On;
        settings.unproto_path = " VIA RELAY";
        settings.hf = Off;
        settings.pc_clock_utc = On;
        tables.Station(0).Replace(OwnRecord);
        tables.Latest(0).Replace(OwnBeacon);
        tables.RefreshClock(clock);
        link.home = home.get();
        link.own_record = &tables.Station(0);
        link.random = [seed = 7u]() mutable {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f;
        };
        tx.Start();
    }

    // A different port in place of the replay TNC, still transcribed.
    void UsePort(std::unique_ptr<platform::SerialPort> port) { AttachPort(channel, std::move(port)); }

    // One housekeeping pass' worth of transmit work.
    void Housekeeping() {
        tables.RefreshClock(clock);
        tx.NetMinimizeHold();
        tx.NetControl();
        tx.TransmitPass();
        tx.StatusRefresh();
        tx.SpaceMode();
        tx.MeteorSlot();
        Drain();
    }
    // Passes every 5 s until `seconds` of program time have gone by.
    void RunFor(double seconds) {
        double const end = clock.Uptime() + seconds;
        while (clock.Uptime() < end) {
            double const next = clock.Uptime() + 5;
            Housekeeping();
            if (clock.Uptime() < next) clock.Advance(next - clock.Uptime());
        }
    }
    // What the TNC printed; with a decoder, each line is decoded as the receive step does.
    // Like the receive step, it gives up after a few seconds of a TNC that never stops.
    void Drain() {
        double const start = clock.Uptime();
        while ((channel.Waiting() > 0 || channel.HoldsLine()) && clock.Uptime() - start < 3) {
            std::string line = channel.GetTncLine();
            heard.push_back(line);
            if (decode) {
                auto out = station::decode::DoRcvPkt(*decode, line);
                if (out.position_updated && out.station_index >= 0) tables.StoreRecord(out.station_index, out.record);
            }
        }
    }

    // Writes that are frames or commands beginning with text.
    std::vector<SentWrite> Starting(std::string_view text) const {
        std::vector<SentWrite> out;
        for (auto const& w : Writes())
            if (w.bytes.rfind(text, 0) == 0) out.push_back(w);
        return out;
    }
    std::string Row(int row) const { return screen.TextRow(row, 0); }
    bool ScreenHas(std::string_view text) const { return screen.DumpText().find(text) != std::string::npos; }

    table::Tables tables{settings};
    tnc::TncChannel channel{clock};
    ConsoleUi ui{console, run};
    tnc::TncLink link{channel, settings, clock, ui};
    Transmitter tx{settings, run, tables, link, console, clock};
    std::unique_ptr<station::decode::DecodeContext> decode;
    std::vector<std::string> heard;
};

}  // namespace station::transmit::testing_support
