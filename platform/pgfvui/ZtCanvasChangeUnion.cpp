/*
 * Collects the areas changed since the last call from several recorders and maps them into one box
 * in canvas units. The canvas's own recorder is added as it is; a drawing's area is scaled from
 * its field frame to the graphic that shows it. Each call replaces the table of times, so the
 * result depends on the call before it.
 */
#include "platform/pgfvui/ZtCanvasChangeUnion.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/krvlib/BBoxChangeUnion.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"

ZtCanvasChangeUnion::ZtCanvasChangeUnion(ZtCanvas_PBC* canvas) : m_canvas(canvas) {}

void ZtCanvasChangeUnion::set_canvas_recorder(ChangeRecorder* recorder) {
    m_own = recorder;
    // Starting at the present leaves out what was recorded before the recorder was set.
    m_own_time = Timestamp::inq_present();
}

BoundingBox ZtCanvasChangeUnion::unite_changes() {
    BoundingBox area;
    if (m_own) {
        BBoxChangeUnion u;
        // The time answered becomes the start of the next call, so no event is reported twice.
        m_own_time = m_own->union_to_present_from(m_own_time, u);
        area.add(u.inq_bbox());
    }
    if (!m_canvas) {
        return area;
    }
    std::map<int, Timestamp> seen;
    for (DisplayGraphic* g = m_canvas->inq_first_graphic(); g; g = g->inq_next()) {
        auto* dd = dynamic_cast<DisplayDraw*>(g);
        if (!dd || !dd->inq_is_valid() || seen.count(dd->inq_id())) {
            continue;
        }
        DrawingBorrow d(dd->inq_id());
        ChangeRecorder* recorder = d ? d->inq_change_recorder() : nullptr;
        if (!recorder) {
            continue;
        }
        auto known = m_times.find(dd->inq_id());
        if (known == m_times.end()) {
            // With no earlier time there is no span to unite, so this call only notes the start.
            seen[dd->inq_id()] = Timestamp::inq_present();
            continue;
        }
        BBoxChangeUnion u;
        seen[dd->inq_id()] = recorder->union_to_present_from(known->second, u);
        if (u.inq_is_empty()) {
            continue;
        }
        // The events' areas are field units on the drawing's own frame;
        // the graphic may show the drawing elsewhere.
        const KRVRectangle own = d->inq_real_boundary_rectangle(true);
        const BoundingBox& b = u.inq_bbox();
        // Two scales follow each other: field units to drawing pixels, then pixels to canvas
        // units. With a field frame 10 wide, a drawing of 2000 pixels and a graphic 4 wide, they
        // are 200 and 0.002, so an offset of 5 lands 2 units from the graphic's left edge. A field
        // frame without width gives 0 instead of a division by zero.
        const double sx = own.inq_width() > 0 ? d->inq_width() / own.inq_width() : 0;
        const double sy = own.inq_height() > 0 ? d->inq_height() / own.inq_height() : 0;
        const Vector2 lo = (b.inq_min() - own.inq_bottom_left());
        const Vector2 hi = (b.inq_max() - own.inq_bottom_left());
        const Vector2 frame_px(dd->inq_frame().inq_width() / d->inq_width(),
                               dd->inq_frame().inq_height() / d->inq_height());
        const Vector2 at = dd->inq_frame().inq_bottom_left();
        area.add(BoundingBox(at + Vector2(lo.x * sx * frame_px.x, lo.y * sy * frame_px.y),
                             at + Vector2(hi.x * sx * frame_px.x, hi.y * sy * frame_px.y)));
    }
    // Drawings no longer shown are forgotten, so showing them again starts
    // afresh.
    m_times = std::move(seen);
    return area;
}
