#include "xsheet/ui/XSheetUIHelpers.h"

#include "app/OrvaneColourPrefs.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetScrollHandler.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

namespace xsui {

// The colours and the column-order switch are the user's preferences.

const KRVColour& selected_column_colour() {
    return OrvaneColourPrefs::inq_global_prefs()->inq_selected_column_colour();
}

const KRVColour& selected_frame_colour() {
    return OrvaneColourPrefs::inq_global_prefs()->inq_selected_frame_colour();
}

KRVColour category_colour(int type, bool fade) {
    const int index =
        type < 0 ? 0
                 : (type >= OrvaneColourPrefs::colour_count ? OrvaneColourPrefs::colour_count - 1
                                                            : type);
    return OrvaneColourPrefs::inq_global_prefs()->inq_colour(index, fade);
}

bool auto_column_order() {
    return OrvaneColourPrefs::inq_global_prefs()->inq_auto_column_order();
}

void scroll_horiz_to_show(DisplaySubColumn* display) {
    auto* canvas =
        display != nullptr ? dynamic_cast<XSheetCanvas*>(display->inq_canvas()) : nullptr;
    XSheetScrollHandler* scroll = canvas != nullptr ? canvas->inq_xsheet_scroll_handler() : nullptr;
    DisplayXSheet* sheet = canvas != nullptr ? canvas->inq_display_xsheet() : nullptr;
    if (scroll == nullptr || sheet == nullptr) {
        return;
    }
    // A display added or widened has no place yet until the canvas lays the
    // sheet out; the pan would aim at where it was.
    auto* window = dynamic_cast<XSheetWindow_PBC*>(canvas->inq_window());
    if (window != nullptr && window->inq_needs_column_size_recalc()) {
        sheet->recalc_column_positions_and_width();
        sheet->set_bounds();
    }
    const BoundingBox bounds = display->inq_bounds();
    if (!bounds.is_empty()) {
        scroll->scroll_horiz_to_show(bounds.inq_rectangle());
    }
}

}  // namespace xsui
