/*
 * Draws the page grid of a print layout, choosing between two forms by whether the context is
 * printing. On screen it needs only the page size and the canvas's visible area; on paper it asks
 * the layout for the page cell, header text and header point. The layout is a borrowed pointer
 * that has to outlive the graphic, and without one nothing is drawn and the bounds are left alone.
 */
#include "compositor/ui/PrintBordersGraphic.h"

#include <cmath>

#include "compositor/ui/GraphPrintLayout.h"
#include "compositor/ui/SceneGraphContext.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVFont.h"
#include "platform/panelkit/KRVPrintHelper_PBC.h"

PrintBordersGraphic::PrintBordersGraphic(GraphPrintLayout* layout, SceneGraphContext* context)
    : SceneGraphGraphic(context), m_layout(layout) {}

int PrintBordersGraphic::graphic_type() {
    // The number is taken once, on the first call, and then stays the same for every instance.
    static const int type = next_graphic_type();
    return type;
}

int PrintBordersGraphic::inq_graphic_type() const {
    return graphic_type();
}

void PrintBordersGraphic::set_bounds() {
    if (m_layout != nullptr) {
        DisplayGraphic::set_bounds(BoundingBox(m_layout->print_area()));
    }
}

int PrintBordersGraphic::inq_pick_priority(const Vector2&) {
    return 0;
}

double PrintBordersGraphic::get_selection_distance(const Vector2&, unsigned, bool) {
    return -1;
}

int PrintBordersGraphic::inq_cursor_kind(const KRVMouseEvent*) {
    return 7;
}

void PrintBordersGraphic::set_selected(bool) {}

void PrintBordersGraphic::draw_graphic(GraphicCanvasPainter_PBC* painter) {
    // Cleared before the early return, so a graphic with nothing to draw does not stay marked.
    clear_needs_draw();
    if (m_layout == nullptr || painter == nullptr) {
        return;
    }
    if (inq_context()->inq_printing()) {
        draw_on_page(painter);
    } else {
        draw_on_screen(painter);
    }
}

void PrintBordersGraphic::draw_on_screen(GraphicCanvasPainter_PBC* painter) {
    GraphicCanvas_PBC* canvas = inq_context()->inq_canvas();
    if (canvas == nullptr) {
        return;
    }
    const KRVRectangle v = canvas->inq_area();
    const double w = GraphPrintLayout::inq_page_width();
    const double h = GraphPrintLayout::inq_page_height();
    painter->setrgbcolor(0, 0, 1);
    painter->setlinewidth(0);
    // Only the boundaries inside the view are walked, however far the
    // view lies from the origin.
    for (double k = std::ceil((v.inq_left() - w / 2) / w); w / 2 + k * w <= v.inq_right(); ++k) {
        const double x = w / 2 + k * w;
        painter->newpath();
        painter->moveto(x, v.inq_bottom());
        painter->lineto(x, v.inq_top());
        painter->stroke();
    }
    // With pages 700 high and a view from -100 to 1000, j starts at 0 and the lines fall at 60 and
    // 760.
    for (double j = std::ceil((v.inq_bottom() - 60) / h); 60 + j * h <= v.inq_top(); ++j) {
        const double y = 60 + j * h;
        painter->newpath();
        painter->moveto(v.inq_left(), y);
        painter->lineto(v.inq_right(), y);
        painter->stroke();
    }
}

void PrintBordersGraphic::draw_on_page(GraphicCanvasPainter_PBC* painter) {
    // The page being printed is the one whose cell centre lies in the region
    // printed now.
    const int p = m_layout->page_at(KRVPrintHelper_PBC::inq_print_helper()->inq_print_bounds());
    // Zero or less means that no page matches the printed region, so neither marks nor header are
    // drawn.
    if (p <= 0) {
        return;
    }
    const KRVRectangle page = m_layout->page_rect(p);
    const double arm = GraphPrintLayout::corner_arm;
    painter->setgray(0);
    painter->setlinewidth(0);
    painter->newpath();
    // Each mark is a cross reaching one arm's length to every side of its corner. All four go into
    // a single path, stroked once after the loop.
    for (const Vector2& corner :
         {page.inq_bottom_left(), page.inq_top_right(), Vector2(page.inq_left(), page.inq_top()),
          Vector2(page.inq_right(), page.inq_bottom())}) {
        painter->moveto(corner.x - arm, corner.y);
        painter->lineto(corner.x + arm, corner.y);
        painter->moveto(corner.x, corner.y + arm);
        painter->lineto(corner.x, corner.y - arm);
    }
    painter->stroke();
    // Centred in the header band.
    const KRVString header = m_layout->page_header(p);
    const KRVFont& font = painter->inq_font();
    const Vector2 at = m_layout->header_point(p);
    // Half the text's width and half its ascent are taken off the header point: for a width of 80
    // and an ascent of 10, a point at (300, 800) starts the text at (260, 795).
    painter->string_show(
        header, Vector2(at.x - font.inq_string_width(header) / 2, at.y - font.inq_ascent() / 2));
}
