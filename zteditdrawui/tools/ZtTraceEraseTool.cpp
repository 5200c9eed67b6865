/*
 * Erases greyscale cells to 255, either under a square brush or in a rubber-band rectangle, and
 * keeps the darkest value each erased cell had in the drawing's erased-trace record. The press
 * chooses m_erase_mode, and render_stroke follows it: mode 2 goes to trace_rect, anything else to
 * the base class. Both ways end in each_cell, which writes through m_erased_cells. That pointer is
 * set by record_before and cleared by record_after, so erasing belongs between the two calls.
 */
#include "zteditdrawui/tools/ZtTraceEraseTool.h"

#include <algorithm>
#include <cmath>

#include "platform/drawstore/ztstore/DrawSBitUpdate.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/IntZoom2.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/ErasedTraceChangeEvt.h"
#include "zteditdrawui/tools/ErasedTraceRecord.h"
#include "zteditdrawui/tools/ErasedTraceStore.h"
#include "zteditdrawui/tools/TraceSquareOutline.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

ZtTraceEraseTool::ZtTraceEraseTool(ZtDrawToolkit* toolkit, int id) : ZtTraceTool(toolkit, id) {
    m_preview_colour = KRVColour(1, 1, 1);
    m_outline = std::make_unique<TraceSquareOutline>(15.0);
    m_adds_lines = false;
    m_uses_rubber_band = false;
}

ZtTraceEraseTool::~ZtTraceEraseTool() = default;

// Zero, negative, infinite and NaN settings fall back to def. With a positive def the result is
// never 0, which lets zttool_selected use 0 for "not loaded yet".
double ZtTraceEraseTool::read_mult(const char* key, double def) {
    const double v = KRVDefaults::inq_default(key, def);
    return std::isfinite(v) && v > 0 ? v : def;
}

void ZtTraceEraseTool::load_size_mult() {
    m_size_mult = read_mult("TraceEraserSizeMult", 1.0);
}

void ZtTraceEraseTool::zttool_selected() {
    if (m_size_mult == 0.0) {
        load_size_mult();
    }
    TracedLineQualityWin_PBC* win = TracedLineQualityWin_PBC::inq_win();
    // A saved width of 0 means the window's width is not scaled at present; the test keeps a
    // repeated selection from scaling it twice. The product is cut to a whole number: width 5 with
    // multiplier 1.5 becomes 7.
    if (win && m_size_mult != 1.0 && m_saved_width == 0) {
        m_saved_width = win->inq_line_width();
        win->set_line_width(static_cast<int>(m_saved_width * m_size_mult));
    }
}

void ZtTraceEraseTool::zttool_unselected() {
    TracedLineQualityWin_PBC* win = TracedLineQualityWin_PBC::inq_win();
    if (win && m_saved_width != 0) {
        win->set_line_width(m_saved_width);
    }
    // Cleared even when there is no window to restore, so the next selection can save and scale
    // afresh.
    m_saved_width = 0;
}

// The brush outline and the rectangle cursor exclude each other; the overlay is repainted so that
// the outline goes or returns at once.
void ZtTraceEraseTool::set_rect_cursor(bool on) {
    m_show_outline = !on;
    set_tool_cursor(on ? 4 : 70);
    redraw_overlay();
}

void ZtTraceEraseTool::zttool_mouse_down(const KRVMouseEvent* event) {
    if (event && (event->inq_modifiers() & rect_flag)) {
        m_erase_mode = 2;
        // The mode and the band flag are set before the base class handles the press, so it
        // already finds the right kind of stroke.
        m_uses_rubber_band = true;
        set_rect_cursor(true);
    } else {
        m_erase_mode = 1;
    }
    ZtTraceTool::zttool_mouse_down(event);
}

void ZtTraceEraseTool::zttool_mouse_up() {
    // The base class goes first, while m_erase_mode and the band flag still describe this stroke;
    // resetting them earlier would make render_stroke take a rectangle for a brush stroke.
    ZtTraceTool::zttool_mouse_up();
    m_uses_rubber_band = false;
    if (m_erase_mode == 2) {
        set_rect_cursor(false);
    }
    m_erase_mode = 0;
}

bool ZtTraceEraseTool::draw_pixel_segment(GraphicCanvasPainter_PBC* painter, const IntVector2& a,
                                          const IntVector2& b, double width) {
    if (!painter) {
        return false;
    }
    const Vector2 c1 = pixel_to_canvas(a);
    const Vector2 c2 = pixel_to_canvas(b);
    // Half the square's side: width 15 at 300 dpi gives 0.5 * 15 * 60 / 300 = 1.5.
    const double h = 0.5 * width * 60.0 / m_drawing_dpi;
    // The hull of the two squares: from each square the corners that face
    // away from the other, in turn around the outline.
    const Vector2 corners[4] = {Vector2(-h, -h), Vector2(h, -h), Vector2(h, h), Vector2(-h, h)};
    const Vector2 d = c2 - c1;
    painter->newpath();
    bool first = true;
    auto to = [&](const Vector2& p) {
        if (first) {
            painter->moveto(p);
            first = false;
        } else {
            painter->lineto(p);
        }
    };
    for (int i = 0; i < 4; ++i) {
        const Vector2& k = corners[i];
        const Vector2& next = corners[(i + 1) % 4];
        const Vector2 edge = next - k;
        // The edge's outward normal decides which square's edge is on the hull.
        const Vector2 n(edge.y, -edge.x);
        // For d = (10, 0) only the right edge comes from c2; the others have a product of 0 or
        // less and come from c1. The lineto between edges of different squares draws the joining
        // side. With d zero all four come from c1, so a click still fills one square, though the
        // answer is false.
        const bool second = n.x * d.x + n.y * d.y > 0;
        to((second ? c2 : c1) + k);
        to((second ? c2 : c1) + next);
    }
    painter->closepath();
    painter->fill();
    return d.x != 0 || d.y != 0;
}

// The old value must be saved before it is overwritten. With t 40 and e 200, e becomes 40 and t
// 255; a second pass finds t 255 and leaves e at 40, so repeated erasing loses nothing.
void ZtTraceEraseTool::apply_cell(unsigned char* t, unsigned char* e) const {
    if (e && *t < *e) {
        *e = *t;
    }
    *t = 255;
}

// The erased cells are addressed with the same row and column as grey, which holds only because
// record_before matches the two sizes. Without a record, e is null and the cells are just erased.
void ZtTraceEraseTool::each_cell(KRVPixmap* grey, const IntVector2& pos, const IntRect& clip) {
    for (int j = clip.y1; j < clip.y2; ++j) {
        const int row = pos.y + j;
        unsigned char* t = grey->inq_row(row) + pos.x;
        unsigned char* e =
            m_erased_cells
                ? m_erased_cells + static_cast<std::ptrdiff_t>(row) * m_erased_stride + pos.x
                : nullptr;
        for (int i = clip.x1; i < clip.x2; ++i) {
            apply_cell(t + i, e ? e + i : nullptr);
        }
    }
}

// The brush's cells and the grey value play no part: every cell in clip is erased fully.
void ZtTraceEraseTool::stamp(KRVPixmap* target, const KRVPixmap&, const IntVector2& pos,
                             const IntRect& clip, int) {
    each_cell(target, pos, clip);
}

// The row order is turned over here. With height 100, an area from y 20 up to but not including 30
// starts at pixmap row 70 and covers rows 70 to 79, drawing row 29 being row 70.
void ZtTraceEraseTool::apply_to_rect(KRVPixmap* grey, const IntRect& area) {
    const int h = grey->inq_height();
    // Rows from the top: drawing row y is pixmap row h - 1 - y.
    each_cell(grey, IntVector2(area.x1, h - area.y2),
              IntRect(IntVector2(0, 0), area.get_width(), area.get_height()));
}

void ZtTraceEraseTool::render_stroke() {
    if (m_erase_mode != 2) {
        ZtTraceTool::render_stroke();
        return;
    }
    const BoundingBox box = inq_box_bounds();
    IntVector2 bl;
    IntVector2 tr;
    if (box.is_empty() || !canvas_to_pixel(box.inq_min(), &bl) ||
        !canvas_to_pixel(box.inq_max(), &tr)) {
        // An empty band records nothing; the step is left unmade.
        return;
    }
    // The far corner is excluded from an IntRect, so 1 is added to keep its pixel: corners (10,
    // 10) and (19, 14) erase 10 x 5 pixels.
    trace_rect(IntRect(bl, tr + IntVector2(1, 1)));
}

namespace {

// Each pixel of a run of line pixels, column by column.
void add_run(int y, int first, int last, void* data) {
    // data must be the IntPoint2PixList that trace_rect hands to the walk; last belongs to the
    // run.
    auto* list = static_cast<IntPoint2PixList*>(data);
    for (int x = first; x <= last; ++x) {
        list->add(IntVector2(x, y));
    }
}

}  // namespace

void ZtTraceEraseTool::trace_rect(const IntRect& rect) {
    DisplayDraw* dd = inq_displaydraw();
    Drawing* d = dd ? dd->inq_draw4readwrite() : nullptr;
    if (!d) {
        return;
    }
    std::unique_ptr<KRVPixmap> grey = d->inq_grayscale(0);
    if (grey) {
        const IntRect area =
            rect.intersection(IntRect(IntVector2(0, 0), grey->inq_width(), grey->inq_height()));
        // The order matters: the old cells are recorded, then erased, then the new ones recorded,
        // all before release() gives the pixmap away and leaves grey null.
        record_before(*grey, area, d, m_drawing_id);
        if (!area.rect_is_empty()) {
            apply_to_rect(grey.get(), area);
            record_after(*grey, area, d, m_drawing_id);
            d->set_grayscale(grey.release(), area, 1);
            if (m_adds_region) {
                IntPoint2PixList lines;
                // The line pixels are gathered first and drawn after the walk, so the drawing does
                // not change while it is being walked.
                DrawSBitUpdate walk(IntZoom2(), area, d->inq_size(), false, &add_run, &lines);
                d->update(walk);
                if (!lines.is_empty()) {
                    d->draw_line(lines, m_adds_lines);
                }
            }
            if (ZtDrawCanvas* canvas = inq_canvas()) {
                canvas->need_redraw(dd->draw2canvas(area));
            }
        }
    }
    // Pairs with inq_draw4readwrite, so it is also reached when there is no greyscale or the area
    // is empty.
    dd->finished_with_draw(&d);
}

void ZtTraceEraseTool::record_before(const KRVPixmap& grey, const IntRect& area, Drawing* d,
                                     int id) {
    ChangeRecorder* rec = d->inq_change_recorder();
    if (area.rect_is_empty()) {
        return;
    }
    rec->add(new GreyscaleChangeEvt(grey, area, id, true));
    ErasedTraceRecord* r = ErasedTraceStore::inq_store()->inq_record(id, true);
    if (r && r->inq_pixmap()) {
        if (r->inq_pixmap()->inq_width() != grey.inq_width() ||
            r->inq_pixmap()->inq_height() != grey.inq_height()) {
            r->match_pixmap(grey);
        }
        // Taken after match_pixmap, so that pointer and stride describe the pixmap that will be
        // written.
        m_erased_cells = r->inq_data();
        m_erased_stride = static_cast<int>(r->inq_pixmap()->inq_bytes_per_row());
        rec->add(new ErasedTraceChangeEvt(*r->inq_pixmap(), area, id, true));
    } else {
        m_erased_cells = nullptr;
        // With no erased pixmap an event is still added, carrying only the origin, and
        // record_after does the same, so the events stay in pairs.
        rec->add(new ErasedTraceChangeEvt(grey.inq_origin(), area, id, true));
    }
}

void ZtTraceEraseTool::record_after(const KRVPixmap& grey, const IntRect& area, Drawing* d,
                                    int id) {
    ChangeRecorder* rec = d->inq_change_recorder();
    rec->add(new GreyscaleChangeEvt(grey, area, id, false));
    ErasedTraceRecord* r = ErasedTraceStore::inq_store()->inq_record(id, true);
    if (r && r->inq_pixmap()) {
        rec->add(new ErasedTraceChangeEvt(*r->inq_pixmap(), area, id, false));
        r->count_change();
    } else {
        rec->add(new ErasedTraceChangeEvt(grey.inq_origin(), area, id, false));
    }
    // The pointer belongs to this change only; the next record_before with a non-empty area sets
    // it again.
    m_erased_cells = nullptr;
}
