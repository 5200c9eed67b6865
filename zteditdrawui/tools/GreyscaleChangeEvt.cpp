/*
 * Stores one side of a greyscale edit and writes it back on demand. The constructor copies the
 * cells; do_action borrows the drawing, lets write_into place them in its present pixmap, and
 * hands the pixmap back with the area touched. Areas count y upwards while pixmap rows count from
 * the top, so both copying steps flip y.
 */
#include "zteditdrawui/tools/GreyscaleChangeEvt.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/BBoxChangeUnion.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/IntRectChangeUnion.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/rasterkit/KRVPixmap.h"

GreyscaleChangeEvt::GreyscaleChangeEvt(const KRVPixmap& p, const IntRect& area, int drawing_id,
                                       bool before)
    : ChangeEvt(new IntRectChangeUnion(area), before),
      m_drawing_id(drawing_id),
      m_area(area),
      m_origin(p.inq_origin()) {
    // An empty area keeps no copy, and write_into then writes nothing either.
    if (area.rect_is_empty()) {
        return;
    }
    auto saved =
        std::make_unique<KRVPixmap>(area.get_width(), area.get_height(), p.inq_pixel_type());
    if (!saved->inq_is_valid()) {
        return;
    }
    saved->set_dpi(p.inq_dpi(), p.inq_aspect());
    // The top row is the height less the upper edge: with height 100 and y2 of 30, copying starts
    // at row 70.
    saved->copyRect(p, area.x1, p.inq_height() - area.y2);
    m_saved = std::move(saved);
}

GreyscaleChangeEvt::GreyscaleChangeEvt(const Vector2& origin, const IntRect& area, int drawing_id,
                                       bool before)
    : ChangeEvt(new IntRectChangeUnion(area), before),
      m_drawing_id(drawing_id),
      m_area(area),
      m_origin(origin) {}

GreyscaleChangeEvt::~GreyscaleChangeEvt() = default;

IntVector2 GreyscaleChangeEvt::offset_in(const KRVPixmap& p) const {
    // Origins are scaled to pixels by dpi / 60. If the event's origin is 0 and the pixmap's is now
    // -5, at 120 dpi the shift is 5 * 2 = 10 pixels.
    return IntVector2::roundoff((m_origin - p.inq_origin()) * (p.inq_dpi() / 60.0));
}

IntRect GreyscaleChangeEvt::area_in(const KRVPixmap& p) const {
    const IntVector2 d = offset_in(p);
    return IntRect(m_area.get_bottom_left() + d, m_area.get_top_right() + d);
}

IntRect GreyscaleChangeEvt::write_into(KRVPixmap& p) const {
    const IntRect in_p = area_in(p);
    const int top = p.inq_height() - in_p.y2;
    if (m_saved) {
        p.copy(*m_saved, in_p.x1, top);
    } else if (!in_p.rect_is_empty()) {
        // The rectangle takes its two row limits first, then the columns: a top of 70 and a height
        // of 20 give rows 90 and 70.
        p.set_colour(KRVColour(1.0), IntRect(top + in_p.get_height(), top, in_p.x1, in_p.x2));
    }
    return in_p.intersection(IntRect(IntVector2(0, 0), p.inq_width(), p.inq_height()));
}

void GreyscaleChangeEvt::do_action() {
    Drawing* d = DrawingProvider::lock(m_drawing_id);
    if (!d) {
        return;
    }
    std::unique_ptr<KRVPixmap> p = d->inq_grayscale(0);
    if (p) {
        const IntRect written = write_into(*p);
        // The drawing takes the pixmap whatever it answers.
        // The painting canvas redraws what the drawing's recorder names in
        // field units, so an undone or redone stroke is shown at once.
        const KRVRectangle field = d->field_rect_of(written);
        d->set_grayscale(p.release(), written, 2);
        set_change_union(new BBoxChangeUnion(BoundingBox(field)));
    }
    // Balances the lock whether or not the drawing had a greyscale.
    DrawingProvider::unlock(m_drawing_id);
}
