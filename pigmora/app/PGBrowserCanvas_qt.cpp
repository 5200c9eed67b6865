#include "pigmora/app/PGBrowserCanvas_qt.h"

#include <algorithm>

#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/ModeDrawableUpdate.h"
#include "platform/pgfvui/SeqBrowserScrollDelegate.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

PGBrowserCanvas::PGBrowserCanvas() = default;
PGBrowserCanvas::~PGBrowserCanvas() = default;

void PGBrowserCanvas::fit_to_view() {
    // A fit can show or hide a scroll bar, which resizes the view again:
    // that resize is taken up here, not by a fit inside this one.
    if (m_fitting) {
        return;
    }
    m_fitting = true;
    for (int pass = 0; pass < 2; ++pass) {
        const KRVRectangle screen = inq_s_area();
        if (!fit_once(screen)) {
            break;
        }
        const KRVRectangle now = inq_s_area();
        if (now.inq_width() == screen.inq_width() && now.inq_height() == screen.inq_height()) {
            break;
        }
    }
    m_fitting = false;
    need_redraw();
}

bool PGBrowserCanvas::fit_once(const KRVRectangle& screen) {
    const int n = inq_num_thumbnails();
    if (n == 0 || !(screen.inq_width() > 0) || !(screen.inq_height() > 0)) {
        return false;
    }
    const int across = inq_orientation() == 2 ? std::min(n, inq_grid_columns()) : 1;
    const int lines = inq_orientation() == 2 ? (n + across - 1) / across : n;
    int first = 0;
    if (auto* scroller = dynamic_cast<SeqBrowserScrollDelegate*>(inq_scroll_handler())) {
        first = std::clamp(scroller->inq_first_shown(), 0, lines - 1);
    }
    GraphicCanvas_PBC::set_zoom(
        0, 0,
        std::min(screen.inq_width() / (across * cell_width), screen.inq_height() / cell_height),
        false);
    // The first cell shown stays at the view's top-left corner; cells run
    // across for a row and down otherwise (canvas y grows upward). The
    // zoom is read back: the canvas holds it within its limits.
    const double visible_height = screen.inq_height() / GraphicCanvas_PBC::inq_zoom();
    if (inq_orientation() == 0) {
        set_zoom_xy(first * cell_width, -visible_height);
    } else {
        set_zoom_xy(0, -first * cell_height - visible_height);
    }
    return true;
}

std::unique_ptr<DrawableUpdate> PGBrowserCanvas::new_DrawableUpdate_for(const DisplayDraw& dd,
                                                                        const Drawing* d,
                                                                        const IntZoom2& zoom,
                                                                        const IntVector2& offset) {
    const LCol2VisAtt* document_map = dd.inq_lcol2visatt();
    if (document_map == nullptr) {
        return SeqBrowserCanvas::new_DrawableUpdate_for(dd, d, zoom, offset);
    }
    std::unique_ptr<LCol2VisAtt>& made = m_drawing_maps[dd.inq_id()];
    if (ZtDrawCanvas::drawing_map_stale(made.get(), document_map, dd.inq_id())) {
        made = ZtDrawCanvas::map_for_drawing(document_map, dd.inq_id());
    }
    const LCol2VisAtt* map = made ? made.get() : document_map;
    // As the base: in the draft mode a thumbnail shows its drawing painted.
    if (inq_display_mode() == ZtCanvasMode::draft) {
        return std::make_unique<ModeDrawableUpdate>(d, zoom, offset, map, ZtCanvasMode::paint,
                                                    inq_display_markup(), 0);
    }
    return new_DrawableUpdate(d, zoom, offset, map, inq_display_markup(), inq_ink_layer());
}

void PGBrowserCanvas::after_resize() {
    SeqBrowserCanvas::after_resize();
    fit_to_view();
}
