#pragma once
// Helpers shared by the splineui tests.

#include <cmath>
#include <vector>

#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/FairingCP.h"
#include "platform/splineui/FairingEditor_PBC.h"
#include "platform/splineui/FairingShapes.h"

namespace splineui_test {

// A curve with the shape of a preset code.
inline Fairing preset(int code, int n_between = 10) {
    Fairing f(n_between);
    FairingShapes::apply_preset(code, &f);
    return f;
}

// The largest drop of the curve's height between neighbouring samples (0
// for a curve that never decreases).
inline double largest_drop(const Fairing& f, int samples = 2000) {
    double drop = 0;
    double last = f.get_height_double(0);
    for (int k = 1; k <= samples; ++k) {
        const double h = f.get_height_double(static_cast<double>(k) / samples);
        drop = std::max(drop, last - h);
        last = h;
    }
    return drop;
}

inline bool all_finite(const Fairing& f) {
    for (int i = 0; i < f.inq_number_of_cps(); ++i) {
        const FairingCP* cp = f.inq_control_point(i);
        for (const Vector2& p :
             {cp->inq_position(), cp->inq_first_handle(), cp->inq_second_handle()}) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                return false;
            }
        }
    }
    return true;
}

// Sends a press, drag events through the given curve points, and a release
// to the editor, as the view would (canvas points).
inline void drag_curve_points(FairingEditor_PBC& editor, const Vector2& from,
                              const std::vector<Vector2>& through) {
    KRVMouseEvent down(KRVMouseEvent::MouseDown, editor.canvas_to_screen(from));
    editor.mouse_down(&down);
    Vector2 last = from;
    for (const Vector2& p : through) {
        KRVMouseEvent drag(KRVMouseEvent::MouseDragged, editor.canvas_to_screen(p));
        editor.mouse_dragged(&drag);
        last = p;
    }
    KRVMouseEvent up(KRVMouseEvent::MouseUp, editor.canvas_to_screen(last));
    editor.mouse_up(&up);
}

}  // namespace splineui_test
