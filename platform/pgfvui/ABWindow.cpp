/*
 * Dabs darken the grey edit pixmap in place and grow one rectangle of changed pixels; the canvas
 * shows nothing of it until redisplay is called. redisplay then composes the backgrounds and the
 * pixmap's darkness into a new RGBA picture, one picture pixel to each edit pixel, and hands it to
 * a single display graphic. Brush positions and the changed rectangle count pixels with y upward,
 * while frames, backgrounds and the canvas use field units, with the dots per inch linking the
 * two.
 */
#include "platform/pgfvui/ABWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/panelkit/DisplayPixmap.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixmapImage.h"
#include "platform/rasterkit/RenderableImage.h"

namespace {

constexpr double field_units_per_inch = 60.0;

}  // namespace

ABWindow::ABWindow() : m_canvas(std::make_unique<GraphicCanvas_PBC>()) {
    set_layout_name("ABWindow");
}

ABWindow::~ABWindow() {
    // The members are still alive here, so the graphic can be taken off the canvas before the
    // canvas itself is destroyed.
    clear_background_mipmaps();
    if (m_view_graphic != nullptr) {
        m_canvas->remove_graphic(m_view_graphic);
    }
}

GraphicCanvas_PBC* ABWindow::get_canvas() {
    return m_canvas.get();
}

void ABWindow::set_edit_pixmap(KRVPixmap* pixmap, bool take) {
    // Ownership is taken before the checks, so a taken pixmap that is refused below is deleted on
    // return.
    std::unique_ptr<KRVPixmap> owned(take ? pixmap : nullptr);
    m_edit_rect = IntRect();
    if (pixmap == nullptr || !pixmap->inq_is_valid() || pixmap->inq_pixel_type() != kPixTypeGrey8 ||
        pixmap->is_empty()) {
        m_edit.reset();
        return;
    }
    m_edit = take ? std::move(owned) : std::make_unique<KRVPixmap>(*pixmap);
    // A pixmap without a positive resolution leaves the previous one in force.
    if (m_edit->inq_dpi() > 0) {
        m_dpi = m_edit->inq_dpi();
    }
}

void ABWindow::clear_edit_pixmap() {
    m_edit.reset();
    m_edit_rect = IntRect();
    if (m_view_graphic != nullptr) {
        m_view_graphic->set_pixmap(nullptr, 1.0);
    }
    m_view.reset();
}

KRVPixmap* ABWindow::get_edit_pixmap(bool copy) {
    if (!m_edit) {
        return nullptr;
    }
    return copy ? new KRVPixmap(*m_edit) : m_edit.get();
}

void ABWindow::clear_edit_rectangle() {
    m_edit_rect = IntRect();
}

KRVRectangle ABWindow::inq_edit_frame() const {
    if (!m_edit) {
        return KRVRectangle();
    }
    // Pixels to one field unit: at 300 dots per inch 300 / 60 = 5, so 1500 pixels span 300 units.
    // With no resolution known a pixel counts as one unit.
    const double per_unit = (m_dpi > 0 ? m_dpi : field_units_per_inch) / field_units_per_inch;
    return KRVRectangle(m_edit->inq_origin(), m_edit->inq_width() / per_unit,
                        m_edit->inq_height() / per_unit);
}

void ABWindow::set_brush_size(int size) {
    m_brush_size = std::clamp(size, min_brush_size, max_brush_size);
}

void ABWindow::set_brush_pressure(double pressure) {
    // clamp would let a NaN through, so it is tested for first; an infinite pressure also becomes
    // 0, at which airbrush paints nothing.
    m_pressure = std::isfinite(pressure) ? std::clamp(pressure, 0.0, 1.0) : 0.0;
}

bool ABWindow::airbrush(double x, double y) {
    if (!m_edit || !std::isfinite(x) || !std::isfinite(y) || m_pressure <= 0) {
        return false;
    }
    const double r = m_brush_size * 0.5;
    const int w = m_edit->inq_width();
    const int h = m_edit->inq_height();
    // The pixels whose centres may lie within the radius, clipped.
    IntRect reach(static_cast<int>(std::ceil(y + r)), static_cast<int>(std::floor(y - r)),
                  static_cast<int>(std::floor(x - r)), static_cast<int>(std::ceil(x + r)));
    if (!reach.set_intersection(IntRect(h, 0, 0, w))) {
        return false;
    }
    IntRect changed;
    for (int py = reach.y1; py < reach.y2; ++py) {
        unsigned char* row = m_edit->inq_row(h - 1 - py);
        for (int px = reach.x1; px < reach.x2; ++px) {
            const double d = std::hypot(px + 0.5 - x, py + 0.5 - y);
            if (d > r) {
                continue;
            }
            // Falls from 1 at the centre to 0 at the rim, and squaring it softens the edge
            // further. With pressure 0.25, a grey of 200 halfway out has weight 0.25 x 0.25 =
            // 0.0625 and becomes floor(187.5) = 187; right at the centre it becomes 150.
            const double soft = 1.0 - d / r;
            const double weight = m_pressure * soft * soft;
            const int before = row[px];
            // Rounded down so a light dab still darkens a pixel that is not
            // black yet.
            const int after = static_cast<int>(std::floor(before * (1.0 - weight)));
            if (after != before) {
                row[px] = static_cast<unsigned char>(after);
                changed.expand_boundary_to_fit(IntRect(py + 1, py, px, px + 1));
            }
        }
    }
    if (changed.rect_is_empty()) {
        return false;
    }
    // Reached only when a pixel really changed, so a dab without effect neither widens the
    // rectangle nor marks the edits as unwritten.
    m_edit_rect.expand_boundary_to_fit(changed);
    m_edits_written = false;
    return true;
}

void ABWindow::add_background_image(RenderableImage* image, const KRVRectangle& rect, bool owned,
                                    double angle) {
    if (image == nullptr) {
        return;
    }
    // Only the pointer is stored: an image that is not owned must outlive its place in the list,
    // as compose uses it each time.
    m_backgrounds.push_back(Background{image, rect, owned, angle});
}

void ABWindow::clear_background_mipmaps() {
    for (Background& b : m_backgrounds) {
        if (b.owned) {
            delete b.image;
        }
    }
    m_backgrounds.clear();
}

bool ABWindow::compose(KRVPixmap& target, const KRVRectangle& area) const {
    if (target.inq_pixel_type() != kPixTypeRGBA8 || target.is_empty() || area.is_empty()) {
        return false;
    }
    const double sx = target.inq_width() / area.inq_width();
    const double sy = target.inq_height() / area.inq_height();
    auto to_target = [&](const Vector2& p) {
        return Vector2((p.x - area.inq_left()) * sx, (p.y - area.inq_bottom()) * sy);
    };
    PixmapImage into(&target);
    for (const Background& b : m_backgrounds) {
        const double a = b.angle * M_PI / 180.0;
        // The turned edges are worked out in field units and scaled afterwards, so the angle holds
        // there even when sx and sy differ. At 90 degrees up points left and across points up.
        const Vector2 up(-std::sin(a) * b.rect.inq_height(), std::cos(a) * b.rect.inq_height());
        const Vector2 across(std::cos(a) * b.rect.inq_width(), std::sin(a) * b.rect.inq_width());
        const Vector2 bl = to_target(b.rect.inq_bottom_left());
        const Vector2 tl = to_target(b.rect.inq_bottom_left() + up);
        const Vector2 tr = to_target(b.rect.inq_bottom_left() + up + across);
        b.image->compositeAffine(bl.x, bl.y, tl.x, tl.y, tr.x, tr.y, into, 0);
    }
    if (!m_edit) {
        return true;
    }
    // The edit pixmap's darkness, nearest pixel, over the backgrounds.
    const KRVRectangle frame = inq_edit_frame();
    const int ew = m_edit->inq_width();
    const int eh = m_edit->inq_height();
    for (int ty = 0; ty < target.inq_height(); ++ty) {
        unsigned char* out = target.inq_row(target.inq_height() - 1 - ty);
        // The centre of the target pixel is looked up. floor matters before the cast: a plain cast
        // would turn -0.3 into 0 and repeat the first row just outside the frame.
        const double fy = area.inq_bottom() + (ty + 0.5) / sy;
        const int ey =
            static_cast<int>(std::floor((fy - frame.inq_bottom()) / frame.inq_height() * eh));
        if (ey < 0 || ey >= eh) {
            continue;
        }
        const unsigned char* grey = m_edit->inq_row_RO(eh - 1 - ey);
        for (int tx = 0; tx < target.inq_width(); ++tx) {
            const double fx = area.inq_left() + (tx + 0.5) / sx;
            const int ex =
                static_cast<int>(std::floor((fx - frame.inq_left()) / frame.inq_width() * ew));
            if (ex < 0 || ex >= ew) {
                continue;
            }
            const int dark = 255 - grey[ex];
            unsigned char* px = out + 4 * tx;
            // Black at alpha dark over premultiplied px.
            for (int c = 0; c < 4; ++c) {
                // For grey 55 dark is 200: a white component of 255 keeps 55, and alpha becomes 55
                // + 200 = 255. Grey 255 leaves the pixel as it was.
                const int keep = px[c] * (255 - dark) / 255;
                px[c] = static_cast<unsigned char>(c == 3 ? keep + dark : keep);
            }
        }
    }
    return true;
}

void ABWindow::redisplay() {
    const KRVRectangle frame = inq_edit_frame();
    if (frame.is_empty()) {
        if (m_view_graphic != nullptr) {
            m_view_graphic->set_pixmap(nullptr, 1.0);
        }
        m_view.reset();
        m_canvas->need_redraw();
        return;
    }
    auto view =
        std::make_unique<KRVPixmap>(m_edit->inq_width(), m_edit->inq_height(), kPixTypeRGBA8);
    view->set_colour(KRVColour(1.0, 1.0, 1.0));
    compose(*view, frame);
    if (m_view_graphic == nullptr) {
        m_view_graphic = new DisplayPixmap();
        m_canvas->add_graphic(m_view_graphic);
    }
    m_view_graphic->set_position(frame.inq_bottom_left());
    // The second argument is the size of a pixel in field units, 0.2 at 300 dots per inch. The
    // graphic is given the new picture before the assignment below frees the old one.
    m_view_graphic->set_pixmap(view.get(), frame.inq_width() / m_edit->inq_width());
    m_view = std::move(view);
    m_canvas->need_redraw();
}

void ABWindow::zoom_to_fit_and_display() {
    redisplay();
    const KRVRectangle frame = inq_edit_frame();
    if (!frame.is_empty()) {
        m_canvas->zoom_to_canvas_rect(frame, 0);
    }
}
