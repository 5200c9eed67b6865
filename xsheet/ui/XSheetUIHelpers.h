#pragma once
// Small shared helpers of the exposure-sheet displays: the painter's clip,
// rectangle tests, and the colour preferences the displays read.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

class DisplaySubColumn;

namespace xsui {

// The painter's clip; an unclipped painter gives a rectangle covering every
// coordinate the sheet uses.
inline KRVRectangle painter_clip(const GraphicCanvasPainter_PBC* painter) {
    if (painter && painter->inq_state().has_clip) {
        return painter->inq_state().clip;
    }
    return KRVRectangle(Vector2(-1e9, -1e9), Vector2(1e9, 1e9));
}

// Whether two rectangles share a point (edges included).
inline bool meets(const KRVRectangle& a, const KRVRectangle& b) {
    return a.inq_left() <= b.inq_right() && b.inq_left() <= a.inq_right() &&
           a.inq_bottom() <= b.inq_top() && b.inq_bottom() <= a.inq_top();
}

inline bool meets(const KRVRectangle& a, const BoundingBox& b) {
    return !b.is_empty() && meets(a, b.inq_rectangle());
}

// The part of a inside b (meaningful only when they meet).
inline KRVRectangle intersection(const KRVRectangle& a, const KRVRectangle& b) {
    Vector2 lo(a.inq_left() > b.inq_left() ? a.inq_left() : b.inq_left(),
               a.inq_bottom() > b.inq_bottom() ? a.inq_bottom() : b.inq_bottom());
    Vector2 hi(a.inq_right() < b.inq_right() ? a.inq_right() : b.inq_right(),
               a.inq_top() < b.inq_top() ? a.inq_top() : b.inq_top());
    return KRVRectangle(lo, hi);
}

// The colour preferences' colours the sheet draws with, and whether columns
// follow their nodes' order (the user's preferences, OrvaneColourPrefs).
const KRVColour& selected_column_colour();
const KRVColour& selected_frame_colour();
// Colour type 0 to 8 (faded toward white when fade is set).
KRVColour category_colour(int type, bool fade);
bool auto_column_order();

// Pans the sheet sideways, at the canvas's next update, so that display
// is in view. A display just added is laid out first, so that the pan
// goes to where it will be drawn. Nothing when display is null or not on
// an exposure-sheet canvas.
void scroll_horiz_to_show(DisplaySubColumn* display);

}  // namespace xsui
