#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/screen.h"
#include "station/map/draw.h"
#include "station/map/view.h"

namespace station::map {

// What map selection needs of the rest of the station: the screen and files, the view
// and drawing state, and the pieces of other subsystems (the redraw, the cursor, the
// menus of the drawing and plots). The optional pieces do nothing until wired in.
class MapHost {
public:
    virtual ~MapHost() = default;

    virtual platform::Screen& Screen() = 0;
    virtual platform::Home const& Home() const = 0;
    virtual station::map::View& ViewState() = 0;
    virtual station::map::DrawState& DrawingState() = 0;
    // Lets program time pass; must give up early when the run's time is up or the
    // window is closed, so that no pause can hang a headless run.
    virtual void Pause(double seconds) = 0;
    // A fatal notice is on the screen: the program must end.
    virtual void EndProgram() = 0;
    // What is wrong in the station home, in one line for the user's terminal; the
    // classic notice on the screen may not say which file.
    virtual void Report(std::string const& /*line*/) {}

    // The redraw sequence, once ShowMap has the map in a slot.
    virtual void Redraw() {}
    // The borders-and-labels pass over the present picture (MAP menu Brdrs, Hrchry).
    virtual void BordersPass() {}
    // The lock's frame around the map area; colour 0 takes it away.
    virtual void DrawLockBox(uint8_t /*colour*/) {}
    // "  Drawing  " and the map's name.
    virtual void ShowDrawingName(std::string_view /*name*/) {}
    virtual void MarkMapScreen() {}
    virtual void MoveCursor(float /*lat_deg*/, float /*lon_deg*/) {}
    // Cancels a SHOW JUST filter.
    virtual void ShowAll() {}
    // The 17 characters of a map list's "!VORN1<" line.
    virtual void SetSymbolTable(std::string_view /*symbols*/) {}
    // A yellow-boxed prompt; the answer in upper case.
    virtual std::string AskLine(std::string_view /*question*/) { return {}; }
    // A key of the map screen (PgUp, PgDn, Home) for the MAP menu's U, D and G.
    virtual void MapKey(std::string const& /*key*/) {}
    virtual void FeaturesMenu() {}
    virtual void PlotsMenu() {}
    virtual void SaveView() {}
};

}  // namespace station::map
