// The status and device lines drawn above the packet row, around the rows a list
// screen keeps.

#include "station/lists/lists.h"

#include "platform/screen.h"
#include "station/core/console.h"

namespace station::lists {

void ListScreens::RedrawStatusLines() {
    if (hooks.redraw_status_line)
        hooks.redraw_status_line();
    else
        DrawStatusLines();
}

void ListScreens::DrawStatusLines() {
    StatusInputs const in = hooks.status_inputs ? hooks.status_inputs() : StatusInputs{};
    int const device_row = bottom() - 2;
    int const status_row = bottom() - 1;
    // A list that reaches into these rows keeps them while its screen is shown, so that
    // a change of a setting never hides its last lines.
    int const taken = m_run.screen_name == m_content_screen ? m_content_end : 0;
    if (taken >= status_row) return;
    if (taken < device_row) {
        m_console.ClearRow(device_row);
        m_console.Print(device_row, 1, core::Fit(DeviceLineText(m_settings, in), 80));
    }
    m_console.ClearRow(status_row);
    m_console.Print(status_row, 1, core::Fit(StatusLineText(m_settings, in), 80));
    m_console.BoxCells(taken < device_row ? device_row : status_row, status_row, 1, 80, platform::LightRed);
}

}  // namespace station::lists
