/*
 * Draws the knots of a path segment as cross hairs, in a colour chosen from the three flags and
 * the colour preferences.
 */
#include "drawwindow/DWPathCurveGlyph.h"

#include "app/OrvaneColourPrefs.h"
#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splineui/CurveControlPoints.h"
#include "platform/splineui/CurveDrawControl.h"

void DWPathCurveGlyph::draw_knot(GraphicCanvasPainter_PBC* painter, const Vector2& p, bool a,
                                 bool b, bool c) {
    SetSquidge* segment = inq_segment();
    if (segment == nullptr || !segment->inq_visible() || painter == nullptr) {
        return;
    }
    OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    // Without preferences the base colour is pure red.
    KRVColour colour =
        prefs != nullptr ? prefs->inq_camera_rect_display_colour() : KRVColour(1, 0, 0);
    // With a set and b clear, the curve controller picks the colour by c. With b set, the base
    // colour is faded whatever a says; with both clear it stays as it is.
    if (a && !b) {
        colour = curve_draw_control().inq_knot_colour(c);
    } else if (b) {
        colour.fade_to_white(0.5);
    }
    painter->setcolour(colour);
    CurveControlPoints::get_cross_hair_cp()->draw(painter, p);
    painter->flush();
}
