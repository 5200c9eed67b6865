/*
 * Reads and changes the interpolation mode shared by the colour tracks in the inspector's column
 * list. Both methods work on the result of inspected_tracks(), which is built afresh on every
 * call, so nothing is remembered between them.
 */
#include "xsheet/ui/columns/ColourColumnSubInspector_PBC.h"

#include <vector>

#include "xsheet/model/ColourSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/columns/ColourInterpModeEvt.h"

namespace {

std::vector<ColourSubColumn*> inspected_tracks(const ColourColumnSubInspector_PBC* inspector) {
    std::vector<ColourSubColumn*> out;
    for (KRVObject* o : inspector->inq_col_list()) {
        auto* display = dynamic_cast<DisplaySubColumn*>(o);
        if (!display || display->inq_column_sub_inspector() != inspector) {
            continue;
        }
        if (auto* track = dynamic_cast<ColourSubColumn*>(display->inq_sub_column())) {
            out.push_back(track);
        }
    }
    return out;
}

}  // namespace

ColourColumnSubInspector_PBC::~ColourColumnSubInspector_PBC() = default;

int ColourColumnSubInspector_PBC::inq_interp_mode() const {
    const std::vector<ColourSubColumn*> tracks = inspected_tracks(this);
    if (tracks.empty()) {
        return -1;
    }
    const int mode = tracks.front()->inq_colour_interp_mode();
    // One dissenting track is enough: modes 1, 1 and 2 give -1, while 2 and 2 give 2.
    for (ColourSubColumn* track : tracks) {
        if (track->inq_colour_interp_mode() != mode) {
            return -1;
        }
    }
    return mode;
}

void ColourColumnSubInspector_PBC::set_interp_mode(int mode) {
    if (mode < 1) {
        return;
    }
    // The first sheet that took an event, which also serves as the sign that something changed.
    // Setting mode 2 on tracks of one sheet in modes 1, 2 and 3 adds two events, then closes them
    // with a single end_change().
    XSheet* sheet = nullptr;
    for (ColourSubColumn* track : inspected_tracks(this)) {
        if (track->inq_colour_interp_mode() == mode) {
            continue;
        }
        XSheet* own = track->inq_xsheet();
        if (!own) {
            continue;
        }
        auto* evt = new ColourInterpModeEvt(track, mode);
        evt->toggle();
        own->add_change_event(evt);
        if (!sheet) {
            sheet = own;
        }
    }
    if (sheet) {
        sheet->end_change("method change");
    }
}
