/*
 * Finds the common colour of the inspected colour keys and writes a new one into them through
 * undoable events. Both methods start from inspected_keys(), which pairs each key's display with
 * its colour data and drops keys lacking either or answering to another inspector. That list is a
 * copy made before any change, so the loops do not depend on the inspector's key list staying
 * still.
 */
#include "xsheet/ui/columns/ColourKeyCellSubInspector_PBC.h"

#include <vector>

#include "app/OrvaneApp_PBC.h"
#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/columns/NumericValueChangeEvt.h"

namespace {

struct InspectedKey {
    DisplayKeyCell* shown;
    ColourCellData* data;
};

std::vector<InspectedKey> inspected_keys(const ColourKeyCellSubInspector_PBC* inspector) {
    std::vector<InspectedKey> out;
    for (KRVObject* o : inspector->inq_key_list()) {
        auto* key = dynamic_cast<KeyCell*>(o);
        auto* shown = key ? dynamic_cast<DisplayKeyCell*>(key->inq_display_cell()) : nullptr;
        auto* data = key ? dynamic_cast<ColourCellData*>(key->inq_data()) : nullptr;
        if (shown && data && shown->inq_sub_inspector() == inspector) {
            out.push_back({shown, data});
        }
    }
    return out;
}

// The colour as a key stores it: red, green and blue, opaque.
bool same_colour(const KRVColour& a, const KRVColour& b) {
    // The comparison is exact, so colours that differ only by rounding count as different; alpha
    // takes no part.
    double ar, ag, ab, br, bg, bb;
    a.inq_rgb(ar, ag, ab);
    b.inq_rgb(br, bg, bb);
    return ar == br && ag == bg && ab == bb;
}

}  // namespace

ColourKeyCellSubInspector_PBC::~ColourKeyCellSubInspector_PBC() = default;

KRVColour ColourKeyCellSubInspector_PBC::inq_common_colour() const {
    const std::vector<InspectedKey> keys = inspected_keys(this);
    if (keys.empty()) {
        // Red, green and blue here match black, so only the zero alpha sets this answer apart.
        return KRVColour(0.0, 0.0, 0.0, 0.0);
    }
    const KRVColour first = keys.front().data->inq_colour();
    for (const InspectedKey& k : keys) {
        if (!same_colour(k.data->inq_colour(), first)) {
            return KRVColour(0.0, 0.0, 0.0, 0.0);
        }
    }
    return first;
}

void ColourKeyCellSubInspector_PBC::set_colour(const KRVColour& colour) {
    double rgb[3];
    colour.inq_rgb(rgb[0], rgb[1], rgb[2]);
    bool changed = false;
    for (const InspectedKey& k : inspected_keys(this)) {
        XSheet* sheet = k.shown->inq_xsheet();
        if (!sheet || same_colour(k.data->inq_colour(), colour)) {
            continue;
        }
        // All three elements are recorded even when some are equal: going from (1, 0, 0) to (1, 0,
        // 1) still adds three events before the key's end_change().
        for (int e = 0; e < 3; ++e) {
            auto* evt = new NumericValueChangeEvt(k.shown, k.data->inq_element(e), rgb[e], e);
            evt->toggle();
            sheet->add_change_event(evt);
        }
        sheet->end_change("change color");
        k.shown->need_redraw();
        changed = true;
        if (OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app()) {
            app->finish_dw_interactive();
        }
    }
    if (changed) {
        set_need_update();
    }
}
