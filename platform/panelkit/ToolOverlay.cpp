/*
 * Repaints a feedback area when it moves or goes, taking the old bounds before they are
 * overwritten.
 */
#include "platform/panelkit/ToolOverlay.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"

void ToolOverlay::move_to(const BoundingBox& bounds) {
    if (bounds == m_bounds) {
        return;
    }
    repaint(m_bounds);
    m_bounds = bounds;
    repaint(m_bounds);
}

void ToolOverlay::hide() {
    repaint(m_bounds);
    m_bounds.set_empty();
}

void ToolOverlay::repaint(const BoundingBox& area) const {
    if (!m_canvas || area.is_empty()) {
        return;
    }
    // The border goes on a copy, so the stored bounds do not grow.
    BoundingBox grown = area;
    grown.add_border(m_canvas->screen2canvas_length(2));
    m_canvas->need_redraw(grown);
}
