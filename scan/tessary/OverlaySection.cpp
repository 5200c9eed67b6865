/*
 * Makes an overlay's image from the difference of two scans and remakes it when a threshold
 * changes. The constructors take over both scans and build at once; afterwards the setters only
 * clear the built flag, so a caller sets a threshold and then calls build(). The destructor
 * deletes both scans, so one handed out by take_first_image() belongs to the caller.
 */
#include "scan/tessary/OverlaySection.h"

#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixTile.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/TessaryApp_PBC.h"

// The base starts without an image because build() supplies it. The position is set after the
// orientation, so the overlay ends at the section's own position.
OverlaySection::OverlaySection(ImageSection* section, KRVPixmap* pixmap)
    : ImageSection(static_cast<TiledMipMap*>(nullptr), section->inq_position()) {
    set_orientation(section->inq_orientation());
    set_position(section->inq_position());
    m_first = section->release_image();
    m_second = new TiledMipMap(pixmap, true);
    build();
}

OverlaySection::OverlaySection(ImageSection* section, PixTile* tiles)
    : ImageSection(static_cast<TiledMipMap*>(nullptr), section->inq_position()) {
    set_orientation(section->inq_orientation());
    set_position(section->inq_position());
    m_first = section->release_image();
    m_second = new TiledMipMap(tiles, true);
    build();
}

OverlaySection::OverlaySection(TiledMipMap* first, TiledMipMap* second, const IntVector2& position)
    : ImageSection(static_cast<TiledMipMap*>(nullptr), position), m_first(first), m_second(second) {
    build();
}

OverlaySection::~OverlaySection() {
    delete m_first;
    delete m_second;
}

TiledMipMap* OverlaySection::take_first_image() {
    TiledMipMap* first = m_first;
    m_first = nullptr;
    // Without the first scan build() returns at once, so the flag stays clear.
    m_built = false;
    return first;
}

void OverlaySection::set_image_threshold(int n) {
    if (n != m_image_threshold) {
        m_image_threshold = n;
        m_built = false;
    }
}

void OverlaySection::set_alpha_threshold(int n) {
    if (n != m_alpha_threshold) {
        m_alpha_threshold = n;
        m_built = false;
    }
}

// Integer division drops the fraction: the defaults 40 and 250 become 10 and 63. Thresholds 41 and
// 42 both give 10, so alpha becomes 11; 997 and 998 both give 254, so image becomes 253. Moving
// away from the nearer end keeps both values within 0 to 255.
void OverlaySection::scaled_thresholds(int image_threshold, int alpha_threshold, int& image_value,
                                       int& alpha_value) {
    image_value = image_threshold * 255 / 1000;
    alpha_value = alpha_threshold * 255 / 1000;
    if (image_value == alpha_value) {
        if (image_value > 128) {
            --image_value;
        } else {
            ++alpha_value;
        }
    }
}

void OverlaySection::build() {
    if (m_first == nullptr || m_second == nullptr || m_built) {
        return;
    }
    if (SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window()) {
        window->set_spliced(true);
    }
    int a = 0;
    int b = 0;
    scaled_thresholds(m_image_threshold, m_alpha_threshold, a, b);
    PixTile* first = m_first->get_pixtile_at_index(0);
    PixTile* second = m_second->get_pixtile_at_index(0);
    if (first == nullptr || second == nullptr) {
        return;
    }
    PixTile* difference = first->difference(second, a, b, 0);
    // The built flag is still clear here, so a later build() tries again even with unchanged
    // thresholds.
    if (difference == nullptr) {
        return;
    }
    // The difference keeps the first image's place in the field.
    if (!difference->inq_has_placement()) {
        difference->set_dpi(m_first->inq_dpi(), m_first->inq_aspect());
        difference->set_origin(m_first->inq_origin());
    }
    set_image(new TiledMipMap(difference, true));
    m_built = true;
}
