/*
 * Turns mouse and modifier events into freehand or straight stroke segments and supplies the cell
 * arithmetic that darkens the greyscale. m_stroke_mode steers it: in mode 2 no points are
 * collected, and the line from m_anchor to the last point is only previewed until a modifier
 * change or the release adds it. record_before and record_after save the two states of an area, so
 * its cells have to change between them.
 */
#include "zteditdrawui/tools/ZtTraceBrushTool.h"

#include <cmath>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/ErasedTraceRecord.h"
#include "zteditdrawui/tools/ErasedTraceStore.h"
#include "zteditdrawui/tools/GreyscaleChangeEvt.h"
#include "zteditdrawui/tools/TraceCircleOutline.h"

ZtTraceBrushTool::ZtTraceBrushTool(ZtDrawToolkit* toolkit) : ZtTraceTool(toolkit, tool_id) {
    m_outline = std::make_unique<TraceCircleOutline>(5.0);
    m_adds_lines = true;
    m_grows_unprocessed = true;
}

ZtTraceBrushTool::~ZtTraceBrushTool() = default;

// b sets how far t moves toward g, and the integer division rounds that step down, so the result
// never drops below g. With t 200, g 100 and b 128 the step is 100 * 128 / 255 = 50, which gives
// 150.
int ZtTraceBrushTool::darken(int t, int b, int g) {
    if (b == 0 || t <= g) {
        return t;
    }
    return b == 255 ? g : t - (t - g) * b / 255;
}

void ZtTraceBrushTool::zttool_mouse_down(const KRVMouseEvent* event) {
    m_stroke_mode = event && (event->inq_modifiers() & line_flag) ? 2 : 1;
    m_anchor = inq_press_point();
    ZtTraceTool::zttool_mouse_down(event);
}

void ZtTraceBrushTool::zttool_modifiers_changed(int flags) {
    if (flags & line_flag) {
        m_stroke_mode = 2;
    } else {
        if (m_stroke_mode == 2 && inq_button_down()) {
            // The line has to be added before m_anchor moves below, or its start would be lost.
            add_segment(inq_last_point(), m_anchor);
        }
        m_stroke_mode = 1;
    }
    m_anchor = inq_last_point();
    redraw_overlay();
}

void ZtTraceBrushTool::zttool_mouse_up() {
    if (m_stroke_mode == 2) {
        // Line mode collected no points during the drag, so the pending line is added before the
        // base class handles the release.
        add_segment(inq_last_point(), m_anchor);
    }
    m_stroke_mode = 0;
    ZtTraceTool::zttool_mouse_up();
}

void ZtTraceBrushTool::zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) {
    if (painter && m_stroke_mode == 2) {
        painter->setgray(0);
        draw_preview_segment(painter, m_anchor, inq_last_point(), m_line_width);
    }
    ZtTraceTool::zttool_draw_self_overlay(painter);
}

bool ZtTraceBrushTool::draw_pixel_segment(GraphicCanvasPainter_PBC* painter, const IntVector2& a,
                                          const IntVector2& b, double width) {
    if (!painter) {
        return false;
    }
    const Vector2 c1 = pixel_to_canvas(a);
    const Vector2 c2 = pixel_to_canvas(b);
    Vector2 d = c1 - c2;
    const double len = std::hypot(d.x, d.y);
    // Coinciding points have no direction, and the scaling by 1 / len below would divide by zero.
    if (len == 0) {
        painter->newpath();
        painter->moveto(c1);
        painter->lineto(c2);
        painter->stroke();
        return false;
    }
    d = d * (1.0 / len);
    // Half the width, scaled by the drawing's resolution: width 10 at 300 dpi gives 10 * 60 / 600
    // = 1. d has length 1 by now, so o is perpendicular to it and r long.
    const double r = width * 60.0 / (2.0 * m_drawing_dpi);
    const Vector2 o(-r * d.y, r * d.x);
    const double start = std::atan2(d.y, d.x) * 180.0 / M_PI;
    painter->newpath();
    painter->moveto(c1 + o);
    painter->arc(c1.x, c1.y, r, start + 90, start + 270);
    painter->lineto(c2 - o);
    painter->arc(c2.x, c2.y, r, start + 270, start + 450);
    painter->closepath();
    painter->fill();
    return true;
}

// clip counts in brush cells and excludes x2 and y2. With pos (40, 10), brush cell (2, 3) darkens
// column 42 of target row 13. There is no bounds check, so clip must already keep both pixmaps in
// range.
void ZtTraceBrushTool::stamp(KRVPixmap* target, const KRVPixmap& brush, const IntVector2& pos,
                             const IntRect& clip, int grey) {
    for (int j = clip.y1; j < clip.y2; ++j) {
        const unsigned char* b = brush.inq_row_RO(j);
        unsigned char* t = target->inq_row(pos.y + j) + pos.x;
        for (int i = clip.x1; i < clip.x2; ++i) {
            t[i] = static_cast<unsigned char>(darken(t[i], b[i], grey));
        }
    }
}

// Must run while grey still holds the old cells. The brush writes no erased cells, so it records
// no event for them and only matches the record's pixmap when its size differs from grey's.
void ZtTraceBrushTool::record_before(const KRVPixmap& grey, const IntRect& area, Drawing* d,
                                     int id) {
    d->inq_change_recorder()->add(new GreyscaleChangeEvt(grey, area, id, true));
    ErasedTraceRecord* r = ErasedTraceStore::inq_store()->inq_record(id, true);
    if (r && r->inq_pixmap() &&
        (r->inq_pixmap()->inq_width() != grey.inq_width() ||
         r->inq_pixmap()->inq_height() != grey.inq_height())) {
        r->match_pixmap(grey);
    }
}

void ZtTraceBrushTool::record_after(const KRVPixmap& grey, const IntRect& area, Drawing* d,
                                    int id) {
    d->inq_change_recorder()->add(new GreyscaleChangeEvt(grey, area, id, false));
}
