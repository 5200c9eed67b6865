#include "xsheet/ui/columns/DisplayPathSubColumn.h"

#include <cmath>
#include <new>

#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/FairingCP.h"
#include "xsheet/model/InterpMode.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/KeyInterpChngEvt.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/XSUISubColumnCreator.h"
#include "xsheet/ui/columns/DistanceAlongPathEvt.h"

namespace {

class PathSubColumnCreator : public XSUISubColumnCreator {
  public:
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) override {
        return new (std::nothrow) DisplayPathSubColumn(sub_column, container);
    }
};

const bool registered = [] {
    XSUIFactory::add_creator(new PathSubColumnCreator(), "PathSubColumn");
    return true;
}();

PathKeyCell* key_of(const FairingCP* cp) {
    return cp ? dynamic_cast<PathKeyCell*>(cp->inq_key_cell()) : nullptr;
}

}  // namespace

DisplayPathSubColumn::DisplayPathSubColumn(SubColumn* sub_column, DisplayColumn* container)
    : DisplayNumericSubColumn(sub_column, container) {}

DisplayPathSubColumn::~DisplayPathSubColumn() = default;

void DisplayPathSubColumn::apply_fairing(Fairing* column_curve) {
    NumericSubColumn* track = inq_numeric_sub_column();
    XSheet* xsheet = inq_xsheet();
    if (!column_curve || !track || !xsheet) {
        set_needs_update();
        return;
    }
    const double low = track->inq_last_min();
    const double high = track->inq_last_max();
    auto distance_of = [&](const FairingCP* cp) {
        return low + cp->inq_position().y * (high - low);
    };
    const int length = track->inq_scene_length();
    const double frames = static_cast<double>(length - 1);
    for_each_key_segment(
        column_curve, [&](const FairingCP* cp) { return key_of(cp) != nullptr; },
        [&](int i, int j) {
            const FairingCP* cp_i = column_curve->inq_control_point(i);
            PathKeyCell* key = key_of(cp_i);
            const FairingCP* cp_j = column_curve->inq_control_point(j);
            const double v_i = distance_of(cp_i);
            const double v_j = distance_of(cp_j);
            bool flat = false;
            if (key->inq_mode() == interp_hold || key->diff_path_as_next_key()) {
                if (std::fabs(v_i - v_j) < 1e-6) {
                    flat = true;
                } else {
                    // A slope drawn from a held key makes it travel, as on
                    // numeric tracks.
                    auto* evt = new KeyInterpChngEvt(key, interp_inbetween);
                    evt->toggle();
                    xsheet->add_change_event(evt);
                    xsheet->end_change("interp changed");
                }
            }
            const double current = key->inq_distance_along_path();
            auto* shown = dynamic_cast<DisplayKeyCell*>(key->inq_display_cell());
            if (shown && std::fabs(v_i - current) > 1e-6) {
                auto* evt = new DistanceAlongPathEvt(shown, current, v_i);
                evt->toggle();
                xsheet->add_change_event(evt);
                xsheet->end_change("move bead");
            }
            // On a one-frame scene there is no time axis to map the curve onto.
            if (!flat && j > i && frames > 0.0) {
                Fairing ease(key->inq_fairing() ? key->inq_fairing()->inq_number_between() : 0);
                fill_segment_ease(ease, column_curve, key, i, j, frames, length);
                auto* evt = new KeyInterpChngEvt(key, &ease);
                evt->toggle();
                xsheet->add_change_event(evt);
                xsheet->end_change("interp change");
            }
        });
    set_needs_update();
}
