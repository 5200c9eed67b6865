#include "zteditdrawui/tools/DisplayBackground.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"

DisplayBackground::DisplayBackground() = default;

DisplayBackground::~DisplayBackground() = default;

void DisplayBackground::set_locked_to_window(bool locked) {
    if (locked == m_locked) {
        return;
    }
    if (!locked) {
        // The canvas place becomes where the picture stands on screen now.
        update_bounds();
        m_locked = false;
    } else {
        m_locked = true;
        if (GraphicCanvas_PBC* canvas = inq_canvas(); canvas != nullptr && !m_bounds.is_empty()) {
            m_screen_box = BoundingBox(canvas->canvas2screen(m_bounds.inq_rectangle()));
        }
    }
    need_redraw();
}

void DisplayBackground::set_bounds() {
    update_bounds();
}

BoundingBox DisplayBackground::inq_bounds() const {
    // The background is outside the canvas's index, so refreshing the
    // bounds here cannot leave the index stale.
    const_cast<DisplayBackground*>(this)->update_bounds();
    return m_bounds;
}
