/*
 * Finds the omnidirectional signal reports in the station table by their fixed columns and passes
 * them to a draw callback, going through the whole table once for each strength that the mode
 * lists.
 */
#include "station/df/omni_plot.h"

#include <algorithm>

#include "station/table/station_table.h"

namespace station::df {

namespace {
constexpr Field DfsTag{45, 3};
constexpr Field DfsStrength{48, 1};
}  // namespace

int OmniStrength(StationRecord const& record) {
    if (record.Get(DfsTag) != "DFS") return -1;
    char const digit = record.Get(DfsStrength)[0];
    // The -1 matches no strength in the plot order, which is how other records stay undrawn.
    return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

std::vector<int> OmniPlotOrder(char mode) {
    std::vector<int> order;
    if (mode == 'D' || mode == 'H')
        for (int s = 1; s <= 9; ++s) order.push_back(s);
    if (mode == 'D' || mode == 'N') order.push_back(0);
    return order;
}

void OmniDfPlot(table::Tables const& tables, char mode, std::function<void(int index, int strength)> const& draw) {
    int const count = std::clamp(tables.station_count, 0, tables.StationSlots() - 1);
    for (int strength : OmniPlotOrder(mode))
        for (int i = 0; i <= count; ++i)
            if (OmniStrength(tables.Station(i)) == strength) draw(i, strength);
}

}  // namespace station::df
