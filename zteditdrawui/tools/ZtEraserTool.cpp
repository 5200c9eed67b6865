/*
 * Turns a press into one of two gestures and keeps that choice until release: a freehand line left
 * to the line tool base, or a rubber-band box whose region-line pixels are collected from the
 * drawing. The box's pixels go to add_points, and apply_line writes a pixel list into the drawing
 * and closes the undo step. m_box_mode, set at the press, routes the drag and the release.
 */
#include "zteditdrawui/tools/ZtEraserTool.h"

#include "platform/drawstore/ztstore/DrawSBitUpdate.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntZoom2.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

constexpr int box_flag = 4;

// Callback of the update walk in collect_box; data is the pixel list given to DrawSBitUpdate. Both
// ends of the run count: x1 = 3 and x2 = 5 add three pixels.
void add_run(int y, int first, int last, void* data) {
    auto* list = static_cast<IntPoint2PixList*>(data);
    const IntZoom2 unity;
    const int x1 = DrawLyrUpdate::clip_zoomx_rounddown(first, unity);
    const int x2 = DrawLyrUpdate::clip_zoomx_rounddown_to_end(last, unity);
    for (int x = x1; x <= x2; ++x) {
        list->add(IntVector2(x, y));
    }
}

}  // namespace

ZtEraserTool::ZtEraserTool(ZtDrawToolkit* toolkit) : ZtLineTool(toolkit, ZtDrawToolkit::eraser) {
    set_tool_cursor(56);
}

KRVColour ZtEraserTool::inq_line_colour() const {
    return KRVColour(1.0);
}

void ZtEraserTool::zttool_mouse_down(const KRVMouseEvent* event) {
    m_box_mode = event && (event->inq_modifiers() & box_flag) != 0;
    if (m_box_mode) {
        m_uses_rubber_band = true;
        ZtTool::zttool_mouse_down(event);
    } else {
        ZtLineTool::zttool_mouse_down(event);
    }
}

void ZtEraserTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    if (!m_box_mode) {
        ZtLineTool::zttool_mouse_dragged(event);
        return;
    }
    ZtTool::zttool_mouse_dragged(event);
    redraw_now();
}

void ZtEraserTool::zttool_mouse_up() {
    if (!m_box_mode) {
        ZtLineTool::zttool_mouse_up();
        return;
    }
    // Read before the base's mouse-up and before the mode is cleared. A press that did not move
    // gives an empty box, which collects nothing.
    const BoundingBox box = inq_moved() ? inq_box_bounds() : BoundingBox();
    m_uses_rubber_band = false;
    m_box_mode = false;
    ZtTool::zttool_mouse_up();
    if (!box.is_empty() && inq_drawing_editable()) {
        collect_box(box);
    }
}

void ZtEraserTool::collect_box(const BoundingBox& box) {
    DisplayDraw* dd = inq_displaydraw();
    const IntRect r = dd->canvas2draw(box);
    if (r.rect_is_empty()) {
        return;
    }
    const Drawing* d = dd->inq_draw4read();
    IntPoint2PixList found;
    if (d) {
        DrawSBitUpdate walk(IntZoom2(), r, d->inq_size(), false, &add_run, &found);
        d->update(walk);
    }
    dd->finished_with_draw(&d);
    add_points(found);
}

void ZtEraserTool::apply_line(Drawing* d, const IntPoint2PixList& points) {
    d->draw_line(points, false);
    if (ChangeMngr* undo = d->inq_changemngr()) {
        undo->end_update(inq_step_label());
    }
}
