/*
 * Holds a pixmap together with its resolution, aspect and origin, and can turn it by quarter
 * turns. An ownership flag, set with each pixmap, decides whether this object deletes it.
 * set_orientation only records the turns; do_gross_rotation carries them out and then clears them.
 */
#include "platform/capturekit/AlignedImage.h"

#include <cmath>

namespace {

bool usable(double v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

AlignedImage::AlignedImage(KRVPixmap* image, bool owns_image, double dpi, double aspect,
                           const Vector2& fc_origin)
    : m_image(image),
      m_owns_image(owns_image),
      m_dpi(usable(dpi) ? dpi : 60.0),
      m_aspect(usable(aspect) ? aspect : 1.0),
      m_fc_origin(fc_origin) {}

AlignedImage::~AlignedImage() {
    if (m_owns_image) {
        delete m_image;
    }
}

void AlignedImage::set_image(KRVPixmap* image, bool owns_image) {
    // Passing the pixmap already held changes only its ownership, so it must not be deleted here.
    if (m_owns_image && m_image != image) {
        delete m_image;
    }
    m_image = image;
    m_owns_image = owns_image;
}

void AlignedImage::set_orientation(int quarter_turns) {
    if (quarter_turns >= 0 && quarter_turns <= k_no_orientation) {
        m_orientation = quarter_turns;
    } else {
        // Other values wrap into 0 to 3: -1 gives ((-1 % 4) + 4) % 4 = 3.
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
    // The frame's centre stays put: the new frame has the turned sizes.
    double old_w = m_image->inq_width() * 60.0 / m_dpi;
    double old_h = m_image->inq_height() * 60.0 / (m_dpi * m_aspect);
    Vector2 centre(m_fc_origin.x + old_w / 2, m_fc_origin.y + old_h / 2);
    if (turns % 2 == 1) {
        // Rows become columns: what was up is now across.
        double dpi_across = m_dpi * m_aspect;
        // For example, dpi 300 with aspect 2 becomes dpi 600 with aspect 0.5.
        m_aspect = 1.0 / m_aspect;
        m_dpi = dpi_across;
    }
    double new_w = turned->inq_width() * 60.0 / m_dpi;
    double new_h = turned->inq_height() * 60.0 / (m_dpi * m_aspect);
    m_fc_origin = Vector2(centre.x - new_w / 2, centre.y - new_h / 2);
    turned->set_dpi(m_dpi, m_aspect);
    turned->set_origin(m_fc_origin);
    // This may delete the old pixmap, so its sizes had to be read before.
    set_image(turned, true);
    m_orientation = 0;
    return true;
}
