/*
 * Builds a complete map console over a small, fixed station table, so that cursor, hooking and
 * list commands can be tested without a user or a real clock. The constructor sets the view,
 * installs the hooks and fills the tables; tests then change the members directly. Hooks that
 * would ask, beep or redraw record the call in menus, beeps and redraws instead, and the answers
 * come from menu_answer and ask_answer.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../console_rig.h"
#include "common/fixed_record.h"
#include "station/core/station.h"
#include "station/cursor/cursor.h"
#include "station/decode/decode.h"
#include "station/decode/messages.h"
#include "station/lists/lists.h"
#include "station/table/station_table.h"
#include "station/tnc/tnc.h"

namespace cursor_test {

// The map at 45 N 123 W, range 32, over a small table:
//   0 N0VORN   own station, 44 56.40 N 123 01.80 W (in the view)
//   1 N7AAA    45 00.00 N 123 00.00 W, at the view centre
//   2 N7BBB    the same place: a tie that the later entry wins
//   3 K7OFF    47 N 120 W, off the screen
//   4 HAMFEST  an own object ("+"), 44 58.00 N 123 02.00 W
//   5 W7WX     a weather station ("_") at 44 50.00 N 122 50.00 W
//   6 KD7NOPOS a station without a position
// Latest entries for all but HAMFEST, and one, N7HEARD, heard without a position record.
class HookingRig : public testing::Test, protected test_support::ConsoleParts {
protected:
    // The initialisers follow the order in which the members are declared: ctx needs tables,
    // messages needs ctx, and lists needs all of these and view_ring.
    HookingRig()
        : ConsoleParts(platform::CivilMicros(2024, 5, 14, 13, 5, 0)), tables(settings), ctx(settings, tables, clock),
          messages(ctx), lists(console, settings, run, tables, messages, view_ring) {
        image = station::core::DrawCursorImage(screen);
        // Making the cursor image draws on the screen, so the clear has to follow it; otherwise
        // the drawing would be left in the pixels tests look at.
        screen.Clear();
        station::map::SetView(view, 45, 123, 32);
        view.cursor = view.Centre();
        projection.Update(view);
        run.screen_name = "MAP";
        // The hooks read now_s at each call, so a test can move the time after the rig is built.
        cursor.now = [this] { return now_s; };
        commands.hooks.now = [this] { return now_s; };
        commands.hooks.beep = [this](int signal) { beeps.push_back(signal); };
        commands.hooks.menu_key = [this](std::string_view menu) {
            menus.emplace_back(menu);
            return menu_answer;
        };
        commands.hooks.ask_line = [this](std::string_view question) {
            menus.emplace_back(question);
            return ask_answer;
        };
        // Stands in for the map redraw, and the order matters: the projection must match a view
        // the command has just moved, the clear must precede the drawing, and the cursor goes to
        // the centre before ShowCurrent may move it to a station.
        commands.hooks.choose_map = [this] {
            ++redraws;
            run.screen_name = "MAP";
            projection.Update(view);
            screen.Clear();
            view.cursor = view.Centre();
            cursor.PlotCur();
            hooking.ShowCurrent();
        };
        tables.RefreshClock(clock);
        tables.Station(0).Replace("N0VORN    141300 @141300z4456.40N/12301.80W-own station");
        tables.Latest(0).Replace("N0VORN    141300 @141300z own beacon text");
        add("N7AAA     141300 !******/4500.00N/12300.00W-home A", "N7AAA     141300 !4500.00N/12300.00W-home A");
        add("N7BBB     141301 !******/4500.00N/12300.00W-home B", "N7BBB     141301 !4500.00N/12300.00W-home B");
        add("K7OFF     141302 !******/4700.00N/12000.00W-far away", "K7OFF     141302 far away text");
        add("HAMFEST   141303 +141303z4458.00N/12302.00W-object", "");
        add("W7WX      141304 @141304z4450.00N/12250.00W_weather", "W7WX      141304 weather text");
        add("KD7NOPOS  141305 >******/0000.00N/00000.00W/nowhere", "KD7NOPOS  141305 >status only");
        int const li = tables.AddLatest("N7HEARD   ");
        tables.Latest(li).Replace("N7HEARD   141306 >heard, no position");
        tables.Digipeater(li).Replace("*N7HEARD>VORN,RELAY*:");
    }
    // The first ten characters, the call padded with blanks, are the key in both tables. An empty
    // latest text adds no latest entry.
    void add(std::string_view record, std::string_view latest) {
        int const i = tables.AddStation(record.substr(0, 10));
        tables.Station(i).Replace(record);
        if (latest.empty()) return;
        int const li = tables.AddLatest(record.substr(0, 10));
        tables.Latest(li).Replace(latest);
    }
    // Trailing blanks are cut, so a blank row compares equal to "". Taking substr beyond the end
    // of the trimmed text throws and fails the test.
    std::string Row(int row) const { return std::string(common::TrimRight(screen.TextRow(row, screen.DrawPage()))); }
    // The station table in the --dump-tables form.
    std::vector<std::string> PLines() const {
        std::string dump;
        station::table::DumpTables(tables, dump);
        std::vector<std::string> out;
        size_t start = 0;
        while (start < dump.size()) {
            size_t const end = dump.find('\n', start);
            std::string line = dump.substr(start, end - start);
            // Station lines alone are kept, and tests use the station index as the position in the
            // result.
            if (line.starts_with("P ")) out.push_back(line);
            start = end + 1;
        }
        return out;
    }

    station::table::Tables tables;
    station::decode::DecodeContext ctx;
    station::decode::Messages messages;
    station::tnc::ViewRing view_ring;
    station::lists::ListScreens lists;
    platform::Block image;
    station::map::View view;
    station::map::Projection projection;
    // Seconds since midnight, in step with the 13:05:00 of the console clock: 13 x 3600 + 5 x 60 =
    // 47100.
    float now_s = 47100;
    // These three are built in this order because hooking takes cursor, and commands takes both.
    station::cursor::MapCursor cursor{screen, image, view, projection, settings, run};
    station::cursor::Hooking hooking{cursor, screen, tables, view, run};
    station::cursor::HookedCommands commands{cursor, hooking, screen, tables, lists, view, settings, run};
    std::vector<int> beeps;
    std::vector<std::string> menus;
    std::string menu_answer;
    std::string ask_answer;
    int redraws = 0;
};

}  // namespace cursor_test
