#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "station/map/draw.h"
#include "station/map/map.h"
#include "station/map/view.h"
#include "station/settings/settings.h"

namespace station::map {

// The map screen's own commands: the zoom and view keys, F3/F4, F9, Space, the
// objects-only keys, saving a view, the FEATURES answers and the mouse zoom bar. The
// key dispatcher and the map host call these; each that changes the view ends in
// ChooseMap, which picks the map and redraws.
class MapKeys {
public:
    MapKeys(MapState& maps, MapHost& host, MapDrawing& drawing, Settings& settings, StationFilter& filter,
            std::string const& list_name);

    // ---------------------------------------------------------------- for the map host
    // The redraw sequence from the drawn slot (MapHost::Redraw).
    void Redraw();
    // Borders, centre marks and labels over the present picture (MapHost::BordersPass).
    void BordersPass();
    // What the picture is drawn from: the drawn slot, the map list.
    MapSource Source() const;

    // ---------------------------------------------------------------- zoom and view keys
    // PgUp 2, PgDn 0.5, Ctrl-PgUp 8, Ctrl-PgDn 0.125, Home 1: around the cursor.
    MapOutcome Zoom(float factor);
    // End: the configured view.
    MapOutcome ConfiguredView();
    // 1, 3, 5, 7, 9: a saved view; an empty one leaves everything as it is.
    MapOutcome RecallView(char key);
    // Y: the perspective view on or off.
    MapOutcome TogglePerspective();
    // F9: a view over all stations (records 1 to count; the own station is left out).
    // Without any position the view stays and the status row says so.
    MapOutcome CoverStations(std::span<GeoPoint const> positions);
    // F3, F4: more or fewer labels (and smaller or larger map borders).
    void MoreLabels();
    void FewerLabels();
    // Space: the plain map again, from page 1 when it is still valid there.
    MapOutcome DisplayMap();
    // "#" or "*": the map with only the objects marked in the station table.
    MapOutcome MarkedObjects(char key);

    // ---------------------------------------------------------------- menus
    // MAP menu Save: asks under which key to keep the current view.
    void SaveViewDialogue();
    // One FEATURES answer (upper case, 0 for none), as read with FeaturesPrompt.
    MapOutcome Features(char key);

    // ---------------------------------------------------------------- mouse
    // Right button: the zoom bar; the cursor of the first press is kept as the centre.
    void OpenZoomBar();
    bool ZoomBarOpen() const { return m_zoom_bar_open; }
    // Left button while the bar is open: zoom by the step under the pointer.
    MapOutcome PickZoom(int x);
    // The cursor follows the pointer.
    void PointerMoved(int x, int y);

private:
    void detail_step(float factor);

    MapState& m_maps;
    MapHost& m_host;
    MapDrawing& m_drawing;
    Settings& m_settings;
    StationFilter& m_filter;
    std::string const& m_list_name;
    bool m_zoom_bar_open = false;
    GeoPoint m_zoom_centre;
};

// The zoom factor of a map key as the keyboard gives it (code 0 and the scan code of
// PgUp, PgDn, Ctrl-PgUp, Ctrl-PgDn or Home); nothing for any other key.
std::optional<float> ZoomFactor(std::string_view key);

constexpr std::string_view ZoomBarText = "ZOOM .1 .2 .5  1  2  4  8  16";

}  // namespace station::map
