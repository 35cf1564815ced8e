#pragma once

#include <functional>
#include <vector>

#include "station/settings/settings.h"

namespace station::table {
class Tables;
}

namespace station::df {

// ---- the DF plot of omnidirectional signal reports (PLOTS D, H, N)

// The strength digit of an omnidirectional DF report ("DFS" at columns 45-47, the
// digit at 48), or -1 for any other record.
int OmniStrength(StationRecord const& record);

// The strengths the plot draws, in drawing order: D (all) 1 to 9 then 0, H (heard)
// 1 to 9, N (not heard) 0 alone; nothing for any other mode.
std::vector<int> OmniPlotOrder(char mode);

// Draws every entry with an omnidirectional report, strength by strength in the mode's
// order, so that stronger reports lie over weaker ones and the not-heard come last.
// `draw` gets the entry's index and its strength as the fill index.
void OmniDfPlot(table::Tables const& tables, char mode, std::function<void(int index, int strength)> const& draw);

}  // namespace station::df
