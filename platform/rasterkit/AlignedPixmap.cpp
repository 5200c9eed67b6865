/*
 * Pairs a pixmap with its alignment; m_pixmap gives access either way, while m_owned holds it only
 * when taken over.
 */
#include "platform/rasterkit/AlignedPixmap.h"

#include "platform/rasterkit/KRVPixmap.h"

AlignedPixmap::AlignedPixmap(KRVPixmap* pixmap, bool take_pixmap, const BitmapAlignment& alignment,
                             bool apply_alignment)
    : m_pixmap(pixmap), m_alignment(alignment) {
    if (take_pixmap) {
        m_owned.reset(pixmap);
    }
    if (apply_alignment && pixmap != nullptr) {
        pixmap->set_dpi(alignment.inq_dpi(), pixmap->inq_aspect());
        pixmap->set_origin(alignment.inq_fc_origin());
    }
}

AlignedPixmap::~AlignedPixmap() = default;

KRVPixmap* AlignedPixmap::release_pixmap() {
    KRVPixmap* p = m_pixmap;
    // Gives up ownership without deleting, so the returned pointer stays valid and becomes the
    // caller's.
    m_owned.release();
    m_pixmap = nullptr;
    return p;
}
