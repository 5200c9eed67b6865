/*
 * Draws one extra layer on the painting canvas in one of three ways. A caller may fill the buffer
 * through fill_from_grey, and the base class then paints it; otherwise draw_self renders the shown
 * part of a greyscale source or an image into the buffer at screen size and reuses it until the
 * view or source changes. Grey levels take their colour from m_table, which set_tint rebuilds. A
 * new tint does not mark the buffer stale, so a layer with a source needs set_stale as well.
 */
#include "zteditdrawui/tools/ExtraDrawingGraphic.h"

#include <algorithm>
#include <cmath>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixmapImage.h"
#include "platform/rasterkit/RenderableImage.h"

namespace {

// Truncates rather than rounds, so 0.5 gives 127.
uint8_t byte_of(double v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0);
}

}  // namespace

ExtraDrawingGraphic::ExtraDrawingGraphic(int key) : m_key(key) {
    for (int g = 0; g < 256; ++g) {
        m_table[g] = tint_entry(m_tint, g);
    }
}

ExtraDrawingGraphic::~ExtraDrawingGraphic() = default;

int ExtraDrawingGraphic::key_of(const DisplayGraphic* g) {
    if (const auto* e = dynamic_cast<const ExtraDrawingGraphic*>(g)) {
        return e->inq_key();
    }
    return other_key;
}

// Walks the whole list and keeps the last match, so a graphic goes after others of its own key.
// With keys 3, 5 and 7 present, key 4 goes after the 3; with only 5 and 7 it is added at the
// front.
void ExtraDrawingGraphic::insert_ordered(GraphicCanvas_PBC* canvas, ExtraDrawingGraphic* g) {
    DisplayGraphic* last_not_above = nullptr;
    for (DisplayGraphic* x = canvas->inq_first_graphic(); x != nullptr; x = x->inq_next()) {
        if (key_of(x) <= g->inq_key()) {
            last_not_above = x;
        }
    }
    if (last_not_above) {
        canvas->add_graphic(
            g, [last_not_above](const DisplayGraphic* x) { return x == last_not_above; });
    } else {
        canvas->add_graphic_at_front(g);
    }
}

void ExtraDrawingGraphic::place(const Vector2& bottom_left, const Vector2& top_left,
                                const Vector2& top_right) {
    set_corners(bottom_left, top_left, top_right);
    m_stale = true;
}

std::array<uint8_t, 4> ExtraDrawingGraphic::tint_entry(const std::array<uint8_t, 4>& tint, int g) {
    std::array<uint8_t, 4> e;
    for (int i = 0; i < 4; ++i) {
        // Whole-number division drops the fraction: a tint byte of 200 at grey 55 gives 200 * 200
        // / 255 = 156.
        e[i] = static_cast<uint8_t>(tint[i] * (255 - g) / 255);
    }
    return e;
}

bool ExtraDrawingGraphic::set_tint(const KRVColour& colour) {
    const double a = std::clamp(colour.inq_alpha(), 0.0, 1.0);
    // Colours are multiplied by alpha because the table is premultiplied: full red at alpha 0.5
    // becomes 127, 0, 0, 127.
    const std::array<uint8_t, 4> tint{byte_of(colour.inq_red() * a),
                                      byte_of(colour.inq_green() * a),
                                      byte_of(colour.inq_blue() * a), byte_of(a)};
    if (tint == m_tint) {
        return false;
    }
    m_tint = tint;
    for (int g = 0; g < 256; ++g) {
        m_table[g] = tint_entry(m_tint, g);
    }
    // Stays set until fill_from_grey takes it, so a tint set between two fills is not missed.
    m_tint_changed = true;
    return true;
}

bool ExtraDrawingGraphic::fill_from_grey(const KRVPixmap& grey, const KRVRectangle& bounds,
                                         const KRVColour& colour, bool counts_differ,
                                         bool changed) {
    const int w = grey.inq_width();
    const int h = grey.inq_height();
    bool resized = false;
    if (changed || !inq_buffer() || inq_buffer()->inq_width() != w ||
        inq_buffer()->inq_height() != h) {
        if (!allocate_buffer(w, h)) {
            // Answers true although nothing was filled, so that the caller redraws and the old
            // picture goes.
            set_buffer(nullptr);
            return true;
        }
        set_place(bounds);
        resized = true;
    }
    set_tint(colour);
    const bool tint_changed = m_tint_changed;
    m_tint_changed = false;
    if (!tint_changed && !counts_differ && !resized) {
        return false;
    }
    KRVPixmap* buffer = inq_buffer();
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = grey.inq_row_RO(y);
        unsigned char* out = buffer->inq_row(y);
        for (int x = 0; x < w; ++x) {
            const std::array<uint8_t, 4>& e = m_table[in[x]];
            std::copy(e.begin(), e.end(), out + 4 * x);
        }
    }
    return true;
}

void ExtraDrawingGraphic::set_visible(bool visible) {
    if (visible != m_visible && inq_canvas()) {
        need_redraw();
    }
    m_visible = visible;
}

void ExtraDrawingGraphic::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) {
    // With neither image nor source the buffer holds what a caller filled in, and the base class
    // paints it.
    if (!m_image && !m_source) {
        DisplayPixmapImage::draw_self(painter, state);
        return;
    }
    if (!painter || !m_visible) {
        return;
    }
    const BoundingBox shown = inq_bounds() & painter->inq_bounds();
    if (shown.is_empty()) {
        return;
    }
    const KRVRectangle screen = inq_visible_screen_area(painter);
    // Rounded up and never below one pixel: 300.2 gives 301, and a sliver of 0.3 still gets a
    // buffer.
    const int bw = std::max(1, static_cast<int>(std::ceil(std::abs(screen.inq_width()))));
    const int bh = std::max(1, static_cast<int>(std::ceil(std::abs(screen.inq_height()))));
    const KRVRectangle area(shown.inq_min(), shown.inq_max());
    // A grey source is watched through its modification count, so painting on it shows without
    // set_stale; an image has no such check here.
    const bool source_changed = m_source && m_source->inq_modification_count() != m_source_count;
    if (!inq_buffer() || m_stale || source_changed || !(area == m_rendered) ||
        inq_buffer()->inq_width() != bw || inq_buffer()->inq_height() != bh) {
        KRVPixmap* buffer = allocate_buffer(bw, bh);
        if (!buffer) {
            return;
        }
        if (m_source) {
            render_grey(buffer, area);
            m_source_count = m_source->inq_modification_count();
        } else {
            // Cleared first, since a turned image can leave parts of the buffer uncovered.
            buffer->set_colour(KRVColour(0, 0, 0, 0));
            const double sx = bw / area.inq_width();
            const double sy = bh / area.inq_height();
            // Maps canvas points to buffer pixels counted from the area's bottom-left corner: with
            // left 10, width 50 and a buffer 200 wide, x = 35 gives (35 - 10) * 4 = 100.
            auto to_buffer = [&](const Vector2& p) {
                return Vector2((p.x - area.inq_left()) * sx, (p.y - area.inq_bottom()) * sy);
            };
            const Vector2 bl = to_buffer(inq_bottom_left());
            const Vector2 tl = to_buffer(inq_top_left());
            const Vector2 tr = to_buffer(inq_top_right());
            PixmapImage into(buffer);
            m_image->compositeAffine(bl.x, bl.y, tl.x, tl.y, tr.x, tr.y, into, 0);
        }
        m_rendered = area;
        m_stale = false;
    }
    PixmapPainterImage image(inq_buffer());
    if (!image.is_valid()) {
        return;
    }
    const Vector2 corners[4] = {
        Vector2(area.inq_left(), area.inq_top()), Vector2(area.inq_right(), area.inq_top()),
        Vector2(area.inq_right(), area.inq_bottom()), Vector2(area.inq_left(), area.inq_bottom())};
    painter->draw_image(image.inq_image(), corners);
}

// Works back from each buffer pixel to the drawing cell under it, so a turned or enlarged drawing
// leaves no holes. One cell is taken per pixel, without averaging.
void ExtraDrawingGraphic::render_grey(KRVPixmap* buffer, const KRVRectangle& area) {
    const KRVPixmap* grey = m_source->inq_grey_pixmap();
    const int bw = buffer->inq_width();
    const int bh = buffer->inq_height();
    if (!grey || grey->is_empty()) {
        buffer->set_colour(KRVColour(0, 0, 0, 0));
        return;
    }
    const int gw = grey->inq_width();
    const int gh = grey->inq_height();
    // Canvas point = bottom-left + a·u + b·v, (a, b) in drawing pixels.
    const Vector2 bl = inq_bottom_left();
    const Vector2 u = (inq_top_right() - inq_top_left()) * (1.0 / gw);
    const Vector2 v = (inq_top_left() - bl) * (1.0 / gh);
    // Zero when the three corners lie on one line, which leaves no cell to solve for.
    const double det = u.x * v.y - u.y * v.x;
    if (det == 0) {
        buffer->set_colour(KRVColour(0, 0, 0, 0));
        return;
    }
    const double sx = area.inq_width() / bw;
    const double sy = area.inq_height() / bh;
    for (int by = 0; by < bh; ++by) {
        unsigned char* out = buffer->inq_row(by);
        // Samples at pixel centres, with buffer row 0 at the top: for a top of 100 and sy of 2,
        // row 0 lies at y = 99, taken here relative to the bottom-left corner.
        const double cy = area.inq_top() - (by + 0.5) * sy - bl.y;
        for (int bx = 0; bx < bw; ++bx) {
            const double cx = area.inq_left() + (bx + 0.5) * sx - bl.x;
            // Solves (cx, cy) = a * u + b * v by Cramer's rule.
            const double a = (cx * v.y - cy * v.x) / det;
            const double b = (u.x * cy - u.y * cx) / det;
            unsigned char* o = out + 4 * bx;
            if (a < 0 || b < 0 || a >= gw || b >= gh) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            const int col = static_cast<int>(a);
            // b counts up from the bottom while rows count down from the top: of 100 rows, b = 0.4
            // reads row 99.
            const int row = gh - 1 - static_cast<int>(b);
            const std::array<uint8_t, 4>& e = m_table[grey->inq_row_RO(row)[col]];
            o[0] = e[0];
            o[1] = e[1];
            o[2] = e[2];
            o[3] = e[3];
        }
    }
}
