/*
 * Keeps one drawing's erased trace in a grey pixmap that starts all white. The constructor borrows
 * the drawing just long enough to read its size and alignment, and match_pixmap later swaps in a
 * pixmap of new geometry. Both build through white_grey, so a failed allocation leaves the record
 * with no pixmap or with its old one.
 */
#include "zteditdrawui/tools/ErasedTraceRecord.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

std::unique_ptr<KRVPixmap> white_grey(int w, int h, const Vector2& origin, double dpi) {
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    auto p = std::make_unique<KRVPixmap>(w, h, kPixTypeGrey8);
    if (!p->inq_is_valid()) {
        return nullptr;
    }
    p->set_origin(origin);
    p->set_dpi(dpi, 1.0);
    p->set_colour(KRVColour(1.0));
    return p;
}

}  // namespace

ErasedTraceRecord::ErasedTraceRecord(int drawing_id) : m_drawing_id(drawing_id) {
    if (const Drawing* d = DrawingProvider::lock(drawing_id)) {
        const BitmapAlignment& a = d->inq_align_info();
        m_pixmap = white_grey(d->inq_width(), d->inq_height(), a.inq_fc_origin(), a.inq_dpi());
        DrawingProvider::unlock(drawing_id);
    }
}

ErasedTraceRecord::~ErasedTraceRecord() = default;

unsigned char* ErasedTraceRecord::inq_data() const {
    return m_pixmap ? m_pixmap->inq_data() : nullptr;
}

void ErasedTraceRecord::match_pixmap(const KRVPixmap& g) {
    std::unique_ptr<KRVPixmap> p =
        white_grey(g.inq_width(), g.inq_height(), g.inq_origin(), g.inq_dpi());
    if (!p) {
        return;
    }
    if (m_pixmap) {
        const IntVector2 d =
            IntVector2::roundoff((m_pixmap->inq_origin() - g.inq_origin()) * (g.inq_dpi() / 60.0));
        // The shift d counts y upwards but rows count from the top: an old pixmap 100 high lying
        // 20 above the bottom of a new one 150 high lands at row 150 - 20 - 100 = 30.
        p->copy(*m_pixmap, d.x, g.inq_height() - d.y - m_pixmap->inq_height());
    }
    m_pixmap = std::move(p);
    count_change();
}
