/*
 * Writes an edited whole-track curve back into the keys of a path track. apply_fairing supplies
 * only what is particular to path keys, as callbacks in a CurveWriteBack, and the base class's
 * write_curve_back walks the curve and calls them. A creator registered under "PathSubColumn"
 * during static initialisation makes these displays.
 */
#include "xsheet/ui/columns/DisplayPathSubColumn.h"

#include <new>

#include "platform/splinelib/FairingCP.h"
#include "xsheet/model/InterpMode.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/XSUISubColumnCreator.h"
#include "xsheet/ui/columns/DistanceAlongPathEvt.h"

namespace {

class PathSubColumnCreator : public XSUISubColumnCreator {
  public:
    // Null when the allocation fails, instead of an exception.
    DisplaySubColumn* create(SubColumn* sub_column, DisplayColumn* container) override {
        return new (std::nothrow) DisplayPathSubColumn(sub_column, container);
    }
};

const bool registered = [] {
    XSUIFactory::add_creator(new PathSubColumnCreator(), "PathSubColumn");
    return true;
}();

// Null for a null point, a point without a key, or a key of another kind. The static_casts in
// apply_fairing rely on this filter.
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
    CurveWriteBack how;
    how.key_of = [](const FairingCP* cp) -> KeyCell* { return key_of(cp); };
    // A key with no next key on its own path has nowhere to travel to, so it
    // counts as held.
    how.holds = [](KeyCell* key) {
        return key->inq_mode() == interp_hold ||
               static_cast<PathKeyCell*>(key)->diff_path_as_next_key();
    };
    how.stored_value = [](KeyCell* key) {
        return static_cast<PathKeyCell*>(key)->inq_distance_along_path();
    };
    // The stored distance becomes the event's undo value and the curve's distance its redo value.
    how.value_event = [](DisplayKeyCell* shown, double stored, double value) -> ChangeEvt* {
        return new DistanceAlongPathEvt(shown, stored, value);
    };
    // Each path edit is its own undo step.
    how.interp_label = "interp changed";
    how.value_label = "move bead";
    how.ease_label = "interp change";
    write_curve_back(column_curve, track, xsheet, how);
    set_needs_update();
}
