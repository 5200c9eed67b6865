/*
 * Keeps one image placed in output pixels and works out its turning, cropping, edge grabbing and
 * drawing. The stored state is the position of the turned, uncropped image, the quarter turns, and
 * a crop in the image's own unturned pixels; the rectangles and the registration point are
 * computed from these on request. A crop drag takes edge flags, such as edge_test yields, into
 * begin_edge_drag and then calls drag_edges repeatedly. Drawing reuses a turned pixmap of one
 * image level, which a new image or orientation discards but a move or crop does not.
 */
#include "scan/tessary/ImageSection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixTile.h"
#include "platform/rasterkit/TiledMipMap.h"

namespace {

// (x, y) turned by k quarter turns anticlockwise.
Vector2 turn(Vector2 p, int k) {
    for (int i = 0; i < k; ++i) {
        p = Vector2(-p.y, p.x);
    }
    return p;
}

bool meets(const KRVRectangle& a, const KRVRectangle& b) {
    return a.inq_left() < b.inq_right() && b.inq_left() < a.inq_right() &&
           a.inq_bottom() < b.inq_top() && b.inq_bottom() < a.inq_top();
}

// The C++ remainder takes the sign of k, so 4 is added and the result reduced again: -1 gives 3
// and 5 gives 1.
int normalised_turns(int k) {
    return ((k % 4) + 4) % 4;
}

}  // namespace

ImageSection::ImageSection(TiledMipMap* image, const IntVector2& position) : m_position(position) {
    set_image(image);
}

ImageSection::ImageSection(KRVPixmap* pixmap, const IntVector2& position)
    : ImageSection(new TiledMipMap(pixmap, true), position) {}

ImageSection::ImageSection(PixTile* tiles, const IntVector2& position)
    : ImageSection(new TiledMipMap(tiles, true), position) {}

ImageSection::~ImageSection() {
    drop_display_pixmap();
    delete m_image;
}

// Setting the pointer already held deletes nothing but still resets the crop and the cached
// picture. Position and orientation stay as they were. With null the crop becomes empty, since
// both sizes then read as 0.
void ImageSection::set_image(TiledMipMap* image) {
    if (image != m_image) {
        delete m_image;
        m_image = image;
    }
    // A cached picture of the old image would show what is no longer there.
    drop_display_pixmap();
    m_crop = IntRect(IntVector2(0, 0), inq_image_width(), inq_image_height());
}

// The crop is left as it was, so it can still be read after the release and handed to
// restore_image. The caller owns the image from here on.
TiledMipMap* ImageSection::release_image() {
    TiledMipMap* image = m_image;
    m_image = nullptr;
    drop_display_pixmap();
    return image;
}

void ImageSection::restore_image(TiledMipMap* image, const IntRect& crop) {
    set_image(image);
    // Must come after set_image, which resets the crop to the whole image.
    m_crop = crop;
}

int ImageSection::inq_image_width() const {
    return m_image != nullptr ? m_image->inq_width() : 0;
}

int ImageSection::inq_image_height() const {
    return m_image != nullptr ? m_image->inq_height() : 0;
}

Vector2 ImageSection::inq_scaled_origin() const {
    if (m_image == nullptr) {
        return Vector2(0, 0);
    }
    // Sixtieths of an inch times pixels per inch: 30 at 300 dpi gives 150 pixels. The aspect
    // scales y only.
    const Vector2 o = m_image->inq_origin();
    const double r = m_image->inq_dpi();
    return Vector2(o.x * r / 60.0, o.y * r * m_image->inq_aspect() / 60.0);
}

// Each turn makes a different corner of the frame the bottom-left one. With w = 100, h = 50 and o
// = (10, 20), one turn brings the top-left corner (10, 70) to (-70, 10), which is what case 1
// returns.
Vector2 ImageSection::turned_origin(int k) const {
    const Vector2 o = inq_scaled_origin();
    const double w = inq_image_width();
    const double h = inq_image_height();
    switch (k) {
        case 1:
            return Vector2(-(h + o.y), o.x);
        case 2:
            return Vector2(-(o.x + w), -(o.y + h));
        case 3:
            return Vector2(o.y, -(o.x + w));
        default:
            return o;
    }
}

Vector2 ImageSection::registration_point() const {
    return m_position.inq_vector2() - turned_origin(m_orientation);
}

// Rounding means registration_point may afterwards differ from p by up to half a pixel on each
// axis: a turned origin of 16.67 with p.x = 0 gives position 17 and reads back as 0.33.
void ImageSection::set_registration_point(const Vector2& p) {
    m_position = IntVector2::roundoff(p + turned_origin(m_orientation));
}

void ImageSection::set_orientation(int k) {
    k = normalised_turns(k);
    if (k == m_orientation) {
        return;
    }
    drop_display_pixmap();
    // Must be read while m_orientation still holds the old turns; computed after the change, it
    // would no longer be the point the section has to turn about.
    const Vector2 registration = registration_point();
    m_orientation = k;
    set_registration_point(registration);
}

IntRect ImageSection::full_rect() const {
    const int w = inq_image_width();
    const int h = inq_image_height();
    return (m_orientation % 2 == 0) ? IntRect(m_position, w, h) : IntRect(m_position, h, w);
}

IntRect ImageSection::visible_rect() const {
    const int c = m_orientation;
    const double w = inq_image_width();
    const double h = inq_image_height();
    static const Vector2 no_offset(0, 0);
    // Turning about (0, 0) leaves the image partly at negative coordinates, and the offset brings
    // its bottom-left corner back to (0, 0). For w = 100, h = 50, one turn and crop (10, 5)-(60,
    // 40), the corners become (45, 10) and (10, 60), so the result is (10, 10)-(45, 60) plus the
    // position.
    const Vector2 offsets[4] = {no_offset, Vector2(h, 0), Vector2(w, h), Vector2(0, w)};
    const Vector2 a = turn(Vector2(m_crop.x1, m_crop.y1), c) + offsets[c];
    const Vector2 b = turn(Vector2(m_crop.x2, m_crop.y2), c) + offsets[c];
    // Both the turn and a crop dragged past its opposite edge can swap the corners, so they are
    // sorted here.
    const IntVector2 lo(static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)));
    const IntVector2 hi(static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y)));
    return IntRect(lo + m_position, hi + m_position);
}

void ImageSection::begin_edge_drag(int edges) {
    // The mask keeps just the four edge bits, which drag_edges relies on when it rotates them.
    m_grabbed = edges & 15;
    m_grab_crop = m_crop;
}

bool ImageSection::drag_edges(const IntVector2& movement) {
    // Back from output directions to the image's own.
    const int s = normalised_turns(-m_orientation);
    IntVector2 d = movement;
    d.rotate90(-m_orientation);
    // The flags run anticlockwise (top, left, bottom, right), so a four-bit rotation by s turns
    // them. With one quarter turn s is 3, and a grabbed output top (1) becomes the image's right
    // edge (8).
    const int flags = s == 0 ? m_grabbed : ((m_grabbed >> (4 - s)) | (m_grabbed << s)) & 15;
    const int w = inq_image_width();
    const int h = inq_image_height();
    // Starts from the crop at the grab, not the current one, because movement is the total since
    // then; clamping in one step therefore does not build up over later steps.
    IntRect crop = m_grab_crop;
    const IntRect& g = m_grab_crop;
    if (flags & edge_top) {
        int y2 = g.y2 + d.y;
        // Landing exactly on the opposite edge would give an empty crop, so the edge is put one
        // pixel beside it. With y1 = 10, y2 = 50 and d.y = -40, y2 becomes 9 and the crop turns
        // over.
        if (y2 == g.y1) {
            y2 = g.y1 - 1;
        }
        crop.y2 = std::clamp(y2, 0, h);
    }
    if (flags & edge_left) {
        int x1 = g.x1 + d.x;
        if (x1 == g.x2) {
            x1 = g.x2 - 1;
        }
        crop.x1 = std::clamp(x1, 0, w);
    }
    if (flags & edge_bottom) {
        int y1 = g.y1 + d.y;
        if (y1 == g.y2) {
            y1 = g.y2 + 1;
        }
        crop.y1 = std::clamp(y1, 0, h);
    }
    if (flags & edge_right) {
        int x2 = g.x2 + d.x;
        if (x2 == g.x1) {
            x2 = g.x1 + 1;
        }
        crop.x2 = std::clamp(x2, 0, w);
    }
    // An edge held at the image's border can still land on its opposite
    // edge (dragged onto an opposite edge at 0 or at the full size): the
    // section keeps one pixel there instead of vanishing.
    if (crop.y1 == crop.y2 && h > 0) {
        if (flags & edge_top) {
            crop.y2 = crop.y1 > 0 ? crop.y1 - 1 : crop.y1 + 1;
        } else if (flags & edge_bottom) {
            crop.y1 = crop.y2 < h ? crop.y2 + 1 : crop.y2 - 1;
        }
    }
    if (crop.x1 == crop.x2 && w > 0) {
        if (flags & edge_left) {
            crop.x1 = crop.x2 < w ? crop.x2 + 1 : crop.x2 - 1;
        } else if (flags & edge_right) {
            crop.x2 = crop.x1 > 0 ? crop.x1 - 1 : crop.x1 + 1;
        }
    }
    if (crop == m_crop) {
        return false;
    }
    m_crop = crop;
    return true;
}

int ImageSection::edge_test(Vector2& p, double t) const {
    const IntRect r = visible_rect();
    const double x = p.x;
    const double y = p.y;
    const bool across = r.x1 - t < x && x < r.x2 + t;
    const bool along = r.y1 - t < y && y < r.y2 + t;
    // top, left, bottom, right
    const double d[4] = {std::fabs(y - r.y2), std::fabs(x - r.x1), std::fabs(y - r.y1),
                         std::fabs(x - r.x2)};
    // An edge counts only if p is also within t of its extent, so a point far along the edge's
    // extended line does not hit it.
    const bool counts[4] = {across && d[0] < t, along && d[1] < t, across && d[2] < t,
                            along && d[3] < t};
    int nearest = -1;
    for (int i = 0; i < 4; ++i) {
        if (counts[i] && (nearest < 0 || d[i] < d[nearest])) {
            nearest = i;
        }
    }
    if (nearest < 0) {
        return 0;
    }
    static const int flag_of[4] = {edge_top, edge_left, edge_bottom, edge_right};
    int part = flag_of[nearest];
    // Only the two neighbours of the nearest edge can complete a corner, so opposite edges are
    // never returned together, however thin the rectangle. For (0, 0)-(100, 50), t = 4 and p = (2,
    // 49), top is nearest, left joins it, and p moves to (0, 50).
    const int prev = (nearest + 3) % 4;
    const int next = (nearest + 1) % 4;
    const double next_distance = counts[next] ? d[next] : std::numeric_limits<double>::infinity();
    if (counts[prev] && d[prev] < next_distance) {
        part |= flag_of[prev];
    } else if (counts[next]) {
        part |= flag_of[next];
    }
    if (part & edge_top) {
        p.y = r.y2;
    }
    if (part & edge_bottom) {
        p.y = r.y1;
    }
    if (part & edge_left) {
        p.x = r.x1;
    }
    if (part & edge_right) {
        p.x = r.x2;
    }
    return part;
}

// The painter image was built on m_display's pixmap, so it is released first. The -1 values match
// no level or orientation.
void ImageSection::drop_display_pixmap() {
    m_display_image.reset();
    m_display.reset();
    m_display_level = -1;
    m_display_turns = -1;
}

void ImageSection::draw(GraphicCanvasPainter_PBC* painter, const KRVRectangle& damaged,
                        bool see_through, double zoom) {
    if (painter == nullptr || m_image == nullptr || !m_image->inq_is_loaded()) {
        return;
    }
    const IntRect visible = visible_rect();
    const KRVRectangle vis = visible.inq_rectangle();
    if (visible.rect_is_empty() || !meets(vis, damaged)) {
        return;
    }
    // A level about the size the section takes on screen.
    int level = 0;
    if (zoom > 0 && zoom < 1) {
        // Rounding down picks the finer level: zoom 0.3 gives log2(3.33) = 1.7, so level 1 is
        // used. Any zoom outside 0 to 1 keeps level 0.
        level = static_cast<int>(std::floor(std::log2(1.0 / zoom)));
        level = std::clamp(level, 0, std::max(0, m_image->inq_level_count() - 1));
    }
    if (!m_display_image || m_display_level != level || m_display_turns != m_orientation) {
        drop_display_pixmap();
        KRVPixmap* source = m_image->inq_level_pixmap(level);
        if (source == nullptr) {
            return;
        }
        m_display.reset(source->rotate(m_orientation));
        if (!m_display) {
            return;
        }
        m_display_image = std::make_unique<PixmapPainterImage>(m_display.get());
        m_display_level = level;
        m_display_turns = m_orientation;
    }
    // The whole turned image is stretched over the full rectangle, whatever its level, and the
    // clip cuts it to the crop. That is why a crop change needs no new pixmap.
    const IntRect full = full_rect();
    const Vector2 corners[4] = {Vector2(full.x1, full.y2), Vector2(full.x2, full.y2),
                                Vector2(full.x2, full.y1), Vector2(full.x1, full.y1)};
    painter->gsave();
    if (see_through) {
        painter->set_opacity(0.5);
    }
    painter->clip_rect(vis);
    painter->draw_image(m_display_image->inq_image(), corners);
    painter->grestore();
}
