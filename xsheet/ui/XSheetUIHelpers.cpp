#include "xsheet/ui/XSheetUIHelpers.h"

#include "app/OrvaneColourPrefs.h"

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

}  // namespace xsui
