/*
 * Turns a line width and a smoothness into a round grey brush, and shows it as a diagonal stroke
 * in a preview. The setters clamp their value and mark the brush as changed; update() then
 * rebuilds it. A rebuild goes from the disc in m_shape through the gradation table to the brush
 * pixmap, which is stamped into the preview with the chosen grey. In m_shape 0 is full ink and 255
 * none, while the brush holds the reverse, a coverage.
 */
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"

#include <algorithm>
#include <cmath>

#include "platform/panelkit/DisplayPixmap.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/rasterkit/KRVPixmap.h"

TracedLineQualityWin_PBC* TracedLineQualityWin_PBC::our_tlq_win = nullptr;

namespace {

constexpr int n = TracedLineQualityWin_PBC::preview_size;

int round_half_up(double v) {
    return static_cast<int>(v + 0.5);
}

}  // namespace

TracedLineQualityWin_PBC::TracedLineQualityWin_PBC()
    : m_preview_cells(n * n, 255), m_shape(n * n, 255) {
    m_gradation.fill(255);
    our_tlq_win = this;
    m_preview_pixmap =
        std::make_unique<KRVPixmap>(n, n, kPixTypeGrey8, m_preview_cells.data(), false);
    TracedLineQualityWin_PBC::set_line_width(3);
    TracedLineQualityWin_PBC::set_smoothness(26.0f);
    // The trace tools stamp with the brush before anyone shows or updates
    // the window, so it is built now rather than by the first update.
    rebuild();
}

TracedLineQualityWin_PBC::~TracedLineQualityWin_PBC() {
    if (our_tlq_win == this) {
        our_tlq_win = nullptr;
    }
}

void TracedLineQualityWin_PBC::show_traced_qual() {
    if (our_tlq_win) {
        our_tlq_win->show();
    }
}

void TracedLineQualityWin_PBC::show() {
    order_to_front();
}

void TracedLineQualityWin_PBC::set_grey_value(int v) {
    v = std::clamp(v, 0, 255);
    if (v != m_grey_value) {
        m_grey_value = v;
        m_needs_ui_update = m_brush_changed = true;
    }
}

void TracedLineQualityWin_PBC::set_line_width(int w) {
    w = std::clamp(w, min_width, max_width);
    if (w != m_line_width) {
        m_line_width = w;
        m_needs_ui_update = m_brush_changed = true;
        // Centres the box in the preview square; with an odd remainder the spare cell falls behind
        // the box.
        m_box_start = (n - w) / 2;
        m_box_end = m_box_start + w;
    }
}

void TracedLineQualityWin_PBC::set_smoothness(float v) {
    // NaN would pass both comparisons and reach the integer conversion.
    if (!(v >= 0.0f)) {
        v = 0.0f;
    } else if (v > 255.0f) {
        v = 255.0f;
    }
    if (v == static_cast<float>(m_smoothness)) {
        return;
    }
    m_needs_ui_update = true;
    // The fraction is cut off: 26.7 is stored as 26.
    m_smoothness = static_cast<int>(v);
    build_gradation();
    m_brush_changed = true;
}

void TracedLineQualityWin_PBC::build_gradation() {
    // A cubic curve from (0, s) to (255, 255): flat at s near 0, rising to
    // 255 and flat again at the far end.
    const double s = m_smoothness;
    // A Bezier curve with the inner control points (200, s) and (200, 255); with s = 26, t = 0.5
    // gives about (182, 140.5). x grows by at most 0.6 a step, so no table entry is jumped over.
    for (float t = 0.0f; t < 1.0f; t += 0.001f) {
        const double u = 1.0 - t;
        const double x = 600.0 * t * u * u + 600.0 * t * t * u + 255.0 * t * t * t;
        const double y =
            s * u * u * u + 3.0 * s * t * u * u + 765.0 * t * t * u + 255.0 * t * t * t;
        const int xi = round_half_up(x);
        if (xi >= 0 && xi < 256) {
            m_gradation[xi] = static_cast<unsigned char>(std::clamp(round_half_up(y), 0, 255));
        }
    }
}

void TracedLineQualityWin_PBC::update() {
    if (m_brush_changed) {
        rebuild();
    }
}

void TracedLineQualityWin_PBC::rebuild() {
    const int w = m_line_width;
    const int c = (m_box_start + m_box_end) / 2;
    const int r2 = w * w / 4;
    // Width 3 gives r2 = 2 and fills all nine cells; width 5 gives 6 and drops just the four
    // corners, whose squared distance is 8. Cells outside the box may keep parts of an earlier,
    // wider disc, which the two steps below do not read.
    for (int i = m_box_start; i < m_box_end; ++i) {
        for (int j = m_box_start; j < m_box_end; ++j) {
            const int d2 = (i - c) * (i - c) + (j - c) * (j - c);
            m_shape[i * n + j] = d2 <= r2 ? 0 : 255;
        }
    }
    apply_gradation();
    set_brush_pixmap();

    // Clears the cells directly and then stamps through the pixmap, which relies on both using the
    // same memory.
    std::fill(m_preview_cells.begin(), m_preview_cells.end(), 255);
    for (int x = 0; x <= n - w; ++x) {
        stamp(m_preview_pixmap.get(), *m_brush_pixmap, x, x, m_grey_value);
    }
    if (m_preview_graphic) {
        m_preview_graphic->set_pixmap(m_preview_pixmap.get(), 1.0);
    }
    if (m_preview_canvas) {
        m_preview_canvas->need_redraw();
    }
    m_brush_changed = false;
}

void TracedLineQualityWin_PBC::apply_gradation() {
    const int w = m_line_width;
    const int c = (m_box_start + m_box_end) / 2;
    // Scales distances so that the corner of the box, w / sqrt(2) from the centre, would come to
    // 255.
    const float k = static_cast<float>(510.0 / (w * std::sqrt(2.0)));
    for (int i = m_box_start; i < m_box_end; ++i) {
        for (int j = m_box_start; j < m_box_end; ++j) {
            unsigned char& cell = m_shape[i * n + j];
            if (cell == 255) {
                continue;
            }
            const double dist =
                std::sqrt(static_cast<double>((j - c) * (j - c) + (i - c) * (i - c)));
            // Inside the disc the distance is at most w / 2, so d stays at
            // most 180; held anyway so the table is never read outside.
            const int d = std::clamp(static_cast<int>(dist * k), 0, 255);
            // The centre reads entry 255 and becomes 0, full ink. Towards the rim the entries fall
            // towards the smoothness value, so the ink gets fainter.
            cell = static_cast<unsigned char>(255 - m_gradation[255 - d]);
        }
    }
}

void TracedLineQualityWin_PBC::set_brush_pixmap() {
    const int w = m_line_width;
    auto brush = std::make_unique<KRVPixmap>(w, w, kPixTypeGrey8);
    for (int r = 0; r < w; ++r) {
        unsigned char* row = brush->inq_row(r);
        for (int q = 0; q < w; ++q) {
            row[q] =
                static_cast<unsigned char>(255 - m_shape[(m_box_start + r) * n + m_box_start + q]);
        }
    }
    m_brush_pixmap = std::move(brush);
}

void TracedLineQualityWin_PBC::stamp(KRVPixmap* target, const KRVPixmap& brush, int col, int row,
                                     int grey) {
    if (!target || target->inq_pixel_type() != kPixTypeGrey8 ||
        brush.inq_pixel_type() != kPixTypeGrey8) {
        return;
    }
    // These limits clip the brush to the target: at row -3 the first three brush rows are skipped,
    // and a brush wholly outside leaves an empty range.
    const int i0 = std::max(0, -row);
    const int i1 = std::min(brush.inq_height(), target->inq_height() - row);
    const int j0 = std::max(0, -col);
    const int j1 = std::min(brush.inq_width(), target->inq_width() - col);
    for (int i = i0; i < i1; ++i) {
        const unsigned char* b = brush.inq_row_RO(i);
        unsigned char* t = target->inq_row(row + i) + col;
        for (int j = j0; j < j1; ++j) {
            const int cover = b[j];
            const int cell = t[j];
            // A stamp only darkens: cells already at the grey or below it stay. Otherwise the cell
            // moves towards the grey by its coverage, so 255 with grey 0 and cover 128 becomes
            // 127, and overlapping stamps add up.
            if (cover == 0 || cell <= grey) {
                continue;
            }
            t[j] = static_cast<unsigned char>(cover == 255 ? grey
                                                           : cell - (cell - grey) * cover / 255);
        }
    }
}

void TracedLineQualityWin_PBC::init_canvas(GraphicCanvas_PBC* canvas) {
    // The old canvas must still exist here, as the graphic is taken off it before the new one is
    // stored. A null canvas just detaches the preview, and rebuild() then skips the drawing.
    if (m_preview_canvas && m_preview_graphic) {
        m_preview_canvas->remove_graphic(m_preview_graphic, true);
    }
    m_preview_graphic = nullptr;
    m_preview_canvas = canvas;
    if (canvas) {
        m_preview_graphic = new DisplayPixmap(m_preview_pixmap.get(), 1.0);
        canvas->add_graphic(m_preview_graphic);
        canvas->need_redraw();
    }
}
