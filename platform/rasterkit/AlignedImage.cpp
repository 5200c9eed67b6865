/*
 * Keeps an image's resolution, aspect and field position usable while the image is replaced or
 * turned. The setters swap unusable numbers for defaults, so do_gross_rotation divides by them
 * unchecked. It builds the turned pixmap first and changes members only once that has succeeded.
 */
#include "platform/rasterkit/AlignedImage.h"

#include <cmath>

namespace {

bool usable(double v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

AlignedImage::AlignedImage(KRVPixmap* image, bool owns_image, const BitmapAlignment& alignment,
                           double aspect)
    : m_image(image), m_owns_image(owns_image), m_aspect(usable(aspect) ? aspect : 1.0) {
    set_alignment(alignment);
}

AlignedImage::~AlignedImage() {
    if (m_owns_image) {
        delete m_image;
    }
}

void AlignedImage::set_image(KRVPixmap* image, bool owns_image) {
    if (m_owns_image && m_image != image) {
        delete m_image;
    }
    m_image = image;
    m_owns_image = owns_image;
}

void AlignedImage::set_alignment(const BitmapAlignment& alignment) {
    m_alignment = alignment;
    if (!usable(m_alignment.inq_dpi())) {
        m_alignment.set_dpi(60.0);
    }
}

void AlignedImage::set_orientation(int quarter_turns) {
    if (quarter_turns >= 0 && quarter_turns <= k_no_orientation) {
        m_orientation = quarter_turns;
    } else {
        // The remainder keeps the dividend's sign: -1 gives -1, then 3; 5 gives 1, then 5, which
        // the last % 4 brings back to 1.
        m_orientation = ((quarter_turns % 4) + 4) % 4;
    }
}

bool AlignedImage::do_gross_rotation() {
    int turns = m_orientation == k_no_orientation ? 0 : m_orientation;
    if (turns == 0 || m_image == nullptr) {
        m_orientation = 0;
        return true;
    }
    KRVPixmap* turned = m_image->rotate(turns);
    if (turned == nullptr || !turned->inq_is_valid()) {
        delete turned;
        return false;
    }
    double dpi = m_alignment.inq_dpi();
    double aspect = m_aspect;
    // An inch is 60 field units, so half a side is pixels * 30 / resolution: 600 pixels at 300 dpi
    // give 60.
    const Vector2& origin = m_alignment.inq_fc_origin();
    // The frame's centre stays put; the new frame has the turned sizes.
    Vector2 centre(origin.x + m_image->inq_width() * 30.0 / dpi,
                   origin.y + m_image->inq_height() * 30.0 / (dpi * aspect));
    if (turns % 2 == 1) {
        // Rows become columns: what was the resolution up is now across.
        dpi *= aspect;
        // Must follow the dpi update, which needs the old aspect: 200 dpi at 2 becomes 400 at 0.5.
        aspect = 1.0 / aspect;
    }
    Vector2 new_origin(centre.x - turned->inq_width() * 30.0 / dpi,
                       centre.y - turned->inq_height() * 30.0 / (dpi * aspect));
    m_alignment.set_dpi(dpi);
    m_alignment.set_fc_origin(new_origin);
    m_aspect = aspect;
    turned->set_dpi(dpi, aspect);
    turned->set_origin(new_origin);
    // An old pixmap that was not owned stays with its owner.
    set_image(turned, true);
    m_orientation = 0;
    return true;
}
