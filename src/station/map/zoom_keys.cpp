/*
 * Carries out the map screen's commands by changing the view, the drawing state or the station
 * filter, and then having the picture brought up to date. Commands that change the view go on to
 * ChooseMap and pass its outcome to the caller; the label keys redraw directly, and a feature
 * answer may draw only stations or labels. All state but the zoom bar's belongs to others and is
 * held by reference, so those objects must outlive this one. The zoom bar takes two calls:
 * OpenZoomBar keeps a centre, and PickZoom uses it and closes the bar.
 */
#include "station/map/zoom_keys.h"

#include <algorithm>
#include <cmath>

#include "common/fixed_record.h"
#include "platform/keyboard.h"

namespace station::map {

namespace {

constexpr float DetailStep = 2;
constexpr int ZoomBarStep_px = 24;
constexpr int ZoomBarOne_px = 312;           // where the "1" of the bar begins

}  // namespace

std::optional<float> ZoomFactor(std::string_view key) {
    // The keyboard puts a zero character before a scan code, so a typed letter, being one
    // character long, can't be taken for a zoom key.
    if (key.size() != 2 || key[0] != '\0') return std::nullopt;
    // The dispatcher upper-cases the key text first, which turns Ctrl-PgDn (118, "v")
    // into 86; both spellings are taken.
    switch (static_cast<unsigned char>(key[1])) {
    case platform::scan::PgUp: return 2.0f;
    case platform::scan::PgDn: return 0.5f;
    case platform::scan::CtrlPgUp: return 8.0f;
    case platform::scan::CtrlPgDn:
    case platform::scan::CtrlPgDn - 32: return 0.125f;
    case platform::scan::Home: return 1.0f;
    default: return std::nullopt;
    }
}

MapKeys::MapKeys(MapState& maps, MapHost& host, MapDrawing& drawing, Settings& settings, StationFilter& filter,
                 std::string const& list_name)
    : m_maps(maps), m_host(host), m_drawing(drawing), m_settings(settings), m_filter(filter), m_list_name(list_name) {}

MapSource MapKeys::Source() const {
    MapSource source;
    int const slot = DrawnSlot(m_maps);
    // The slot number is checked before it indexes the table, since it may stand for no drawn map.
    // Callers that need a map must test source.map, as Features does.
    if (slot >= 0 && slot < SlotCount && m_maps.slots[slot].filled) {
        MapSlot& s = m_maps.slots[slot];
        // These point into the slot itself, so a source describes the slot as it is now; it is
        // built anew for each drawing and not kept.
        source.map = &s.map;
        source.name = common::TrimRight(s.name.Text());
        source.use_count = &s.use_count;
    }
    source.entries = MapEntries(m_maps);
    source.list_name = m_list_name;
    source.list_is_default = m_maps.default_list;
    source.locked = m_maps.lock != NoSlot;
    return source;
}

void MapKeys::Redraw() { m_drawing.Redraw(Source()); }

void MapKeys::BordersPass() {
    m_drawing.BordersAndLabels(Source());
    m_drawing.MarkStale();                 // the kept picture now carries the borders
}

// ---------------------------------------------------------------- zoom and view keys

MapOutcome MapKeys::Zoom(float factor) {
    ZoomAtCursor(m_host.ViewState(), factor);
    return ChooseMap(m_maps, m_host);
}

MapOutcome MapKeys::ConfiguredView() {
    // The map:: is needed here and in RecallView: inside the class the plain name finds the member
    // function, not the free one.
    map::ConfiguredView(m_host.ViewState(), m_settings, m_maps.list_view);
    return ChooseMap(m_maps, m_host);
}

MapOutcome MapKeys::RecallView(char key) {
    auto saved = map::RecallView(key, m_settings, m_maps.list_view);
    // An empty saved view ends here, before SetView, so neither the view nor the picture changes.
    if (!saved) return MapOutcome::Done;
    SetView(m_host.ViewState(), saved->lat_deg, saved->lon_deg, saved->range_miles);
    return ChooseMap(m_maps, m_host);
}

MapOutcome MapKeys::TogglePerspective() {
    View& view = m_host.ViewState();
    view.perspective = !view.perspective;
    return ChooseMap(m_maps, m_host);
}

MapOutcome MapKeys::CoverStations(std::span<GeoPoint const> positions) {
    auto cover = CoverPositions(positions);
    // No usable position: the note is shown and the old view kept, with no redraw.
    if (!cover) {
        m_drawing.StatusNote(NoStationsNote);
        return MapOutcome::Done;
    }
    SetView(m_host.ViewState(), cover->lat_deg, cover->lon_deg, cover->range_miles);
    return ChooseMap(m_maps, m_host);
}

// The whole picture is drawn again rather than only the labels over it, so that
// fewer labels really means fewer on the screen, and the perspective view's heights
// and altitude scale follow the new range. ShowMap is left out: it would put the
// detail range back to the view range.
void MapKeys::detail_step(float factor) {
    DrawState& draw = m_host.DrawingState();
    float const r = m_host.ViewState().range_miles;
    float detail = draw.detail_range_miles * factor;
    // With borders shown, detail may not exceed the view range. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    if (draw.border_display) detail = std::clamp(detail, BorderLeastDetail, std::max(r, BorderLeastDetail));
    // The upper limit is 16384, twice the largest view range, so fewer labels can still be asked
    // for at the widest view: 8192 goes to 16384, and a further step stays there.
    draw.detail_range_miles = std::clamp(detail, SmallestRange, LargestRange * 2);
    Redraw();
}

// A smaller detail range gives more labels: at 64 this key makes it 32, and FewerLabels brings it
// back to 64.
void MapKeys::MoreLabels() { detail_step(1 / DetailStep); }
void MapKeys::FewerLabels() { detail_step(DetailStep); }

MapOutcome MapKeys::DisplayMap() {
    DrawState& draw = m_host.DrawingState();
    float const r = m_host.ViewState().range_miles;
    // The kept picture shows the plain map only if none of what Space undoes was in it.
    bool const plain = m_filter.show_all && !draw.border_display && !draw.hierarchy && draw.detail_range_miles == r;
    // The resets must follow the test for plain, which reads the same fields.
    m_filter.show_all = true;
    m_filter.filter.clear();
    m_filter.display_key = 0;
    draw.border_display = false;
    draw.hierarchy = false;
    draw.detail_range_miles = r;
    if (!plain) m_drawing.MarkStale();
    // The kept picture is tried only after it has been marked stale where needed; otherwise one
    // drawn with a filter or borders could come back as the plain map.
    if (m_drawing.ShowKept()) return MapOutcome::Done;
    return ChooseMap(m_maps, m_host);
}

MapOutcome MapKeys::MarkedObjects(char key) {
    // DisplayMap undoes this by resetting the same three filter fields.
    m_filter.show_all = false;
    m_filter.filter.clear();
    m_filter.display_key = key;
    return ChooseMap(m_maps, m_host);
}

// ---------------------------------------------------------------- menus

void MapKeys::SaveViewDialogue() {
    std::string const answer = m_host.AskLine(SaveViewPrompt);
    // Only a one-character answer is tried, and SaveView itself turns down keys other than 3, 5, 7
    // and 9. Its result is not used, so a wrong key just ends the dialogue.
    if (answer.size() == 1) SaveView(answer[0], m_host.ViewState(), m_settings);
}

MapOutcome MapKeys::Features(char key) {
    // The toggle itself reports how much must be drawn again; only the Map case leaves the switch
    // and reaches ChooseMap.
    switch (ToggleFeature(m_host.DrawingState().features, key)) {
    case FeatureRedraw::Nothing:
        return MapOutcome::Done;
    case FeatureRedraw::Stations:
        if (m_drawing.hooks.draw_stations) m_drawing.hooks.draw_stations();
        return MapOutcome::Done;
    case FeatureRedraw::Labels:
        if (MapSource const source = Source(); source.map) m_drawing.PlotLabels(*source.map);
        return MapOutcome::Done;
    case FeatureRedraw::Map:
        break;
    }
    return ChooseMap(m_maps, m_host);
}

// ---------------------------------------------------------------- mouse

void MapKeys::OpenZoomBar() {
    platform::Screen& screen = m_host.Screen();
    float const vf = m_drawing.Proj().Vf();
    screen.Print(screen.TextRows() / 2 + 1, 26, ZoomBarText);
    screen.Box({186, int(std::lround(168 * vf))}, {440, int(std::lround(182 * vf))}, platform::Yellow);
    // The cursor follows the pointer on its way to the bar, so the place is kept at the first
    // press; pressing again while the bar is open does not replace it.
    if (!m_zoom_bar_open) m_zoom_centre = m_host.ViewState().cursor;
    m_zoom_bar_open = true;
}

// Each 24 pixels of the bar is one doubling; the "1" begins at x = 312.
MapOutcome MapKeys::PickZoom(int x) {
    if (!m_zoom_bar_open) return MapOutcome::Done;
    m_zoom_bar_open = false;
    // Rounding down, not towards zero, keeps the steps left of the "1" as wide as the others: x =
    // 300 gives -0.5 and so step -1, half the range, while x = 340 gives step 1, double.
    int const steps = static_cast<int>(std::floor(double(x - ZoomBarOne_px) / ZoomBarStep_px));
    View& view = m_host.ViewState();
    view.centre_lat_deg = m_zoom_centre.lat_deg;
    view.centre_lon_deg = m_zoom_centre.lon_deg;
    // The step limit keeps the power finite for any x; the range itself is clamped later, when the
    // map is shown.
    view.range_miles *= std::exp2(static_cast<float>(std::clamp(steps, -16, 16)));
    return ChooseMap(m_maps, m_host);
}

void MapKeys::PointerMoved(int x, int y) {
    m_host.ViewState().cursor = m_drawing.Proj().Unproject(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace station::map
