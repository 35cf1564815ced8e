/*
 * Builds the whole map list in memory: four value lines for the default view and the title, some
 * lines of free text, then formats::BeginLine and one line per map. Maps keep the plan's order,
 * which matters because the last map that covers the view is drawn: a small map has to follow the
 * large one around it.
 */
#include "tools/mapconv/map_list_text.h"

#include "common/numbers.h"
#include "formats/lines.h"
#include "formats/map_list.h"

namespace mapconv {

std::string MapListText(Plan const& plan) {
    using common::NumberText;
    using common::PrintForm;
    formats::TextSink out;
    // "DEFAULT" stands beyond the 14th character of the first line's text: this is a
    // list as distributed.
    out.Line(PrintForm(plan.view_centre.lat_deg) + ",Latitude of the DEFAULT view");
    out.Line(PrintForm(plan.view_centre.lon_deg) + ",Longitude of the default view (west positive)");
    out.Line(PrintForm(plan.view_range_miles) + ",Range of the default view in miles");
    out.Line(PrintForm(0) + ",Maps from Natural Earth data (public domain)");
    out.Line("Made by mapconv from Natural Earth 1:10m shapefiles and the weather");
    out.Line("locations list; regenerate with scripts/make-demo.sh rather than editing.");
    out.Line("Maps are listed from the largest to the smallest: the last map that covers");
    out.Line("the view is drawn.");
    out.Line("MAP NAME      LATcen LONcen  RANGE COmments");
    out.Line(formats::BeginLine);
    // Fields are file, centre latitude, centre longitude, range and comment. The plan's scale_ppd
    // is left out of the list.
    for (MapPlan const& m : plan.maps)
        out.Line(m.file + "," + NumberText(m.centre.lat_deg) + "," + NumberText(m.centre.lon_deg) + "," +
                 NumberText(m.range_miles) + "," + m.comment);
    return out.Text();
}

}  // namespace mapconv
