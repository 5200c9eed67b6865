#include "xsheet/ui/XSheetUIHelpers.h"

namespace xsui {

const KRVColour& selected_column_colour() {
    static const KRVColour colour(0.976471, 0.976471, 0.578125);
    return colour;
}

const KRVColour& selected_frame_colour() {
    static const KRVColour colour(0.580392, 1.0, 0.533333);
    return colour;
}

KRVColour category_colour(int type, bool fade) {
    static const KRVColour colours[9] = {
        KRVColour(0.667, 0.71, 0.8),    KRVColour(0.73, 0.457, 0.484),
        KRVColour(0.0, 0.0, 0.0),       KRVColour(0.527, 0.687, 0.558),
        KRVColour(0.589, 0.551, 0.734), KRVColour(0.668, 0.511, 0.7234),
        KRVColour(0.789, 0.672, 0.551), KRVColour(0.9, 0.9, 0.9),
        KRVColour(0.953, 0.647, 0.929)};
    KRVColour c = colours[type < 0 ? 0 : (type > 8 ? 8 : type)];
    if (fade) {
        c.fade_to_white(0.8);
    }
    return c;
}

bool auto_column_order() {
    return true;
}

}  // namespace xsui
