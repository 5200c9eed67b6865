#include "zteditdrawui/tools/ZtGapTool.h"

#include <algorithm>
#include <string>

#include "platform/drawstore/pgstore/RgnLyrGapFinder.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/GreyscaleChangeEvt.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

constexpr int preview_flag = 4;
// How far from the drag, in drawing pixels, the line it follows may lie.
constexpr int drag_reach = 2;
constexpr int paths_display_mode = 6;

KRVString gap_message(int closed) {
    KRVString text("Gap Fix closed ");
    text += std::to_string(closed).c_str();
    text += closed == 1 ? " gap" : " gaps";
    return text;
}

}  // namespace

ZtGapTool::ZtGapTool(ZtDrawToolkit* toolkit)
    : ZtTool(toolkit, ZtDrawToolkit::gap_fix),
      m_creation_flags(toolkit ? toolkit->inq_modifier_flags() : 0),
      m_path(std::make_unique<IntPoint2PixList>()) {
    set_tool_cursor(57);
}

ZtGapTool::~ZtGapTool() = default;

int ZtGapTool::inq_id() const {
    return ZtDrawToolkit::gap_fix;
}

void ZtGapTool::new_finder() {
    m_finder.reset();
    DisplayDraw* dd = inq_displaydraw();
    const Drawing* d = dd ? dd->inq_draw4read() : nullptr;
    m_finder = std::make_unique<RgnLyrGapFinder>(d);
    if (d) {
        dd->finished_with_draw(&d);
    }
}

void ZtGapTool::zttool_mouse_down(const KRVMouseEvent* event) {
    new_finder();
    ZtTool::zttool_mouse_down(event);
}

void ZtGapTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    m_dragged_since_update = true;
    if (event && ((event->inq_modifiers() ^ m_creation_flags) & preview_flag)) {
        update_path(event->inq_location());
        redraw_overlay();
    }
}

void ZtGapTool::zttool_modifiers_changed(int flags) {
    const bool was = m_gap_mode;
    m_gap_mode = (flags & preview_flag) == (m_creation_flags & preview_flag);
    if (!m_gap_mode) {
        update_path(inq_last_point());
    }
    if (m_gap_mode != was) {
        redraw_overlay();
    }
}

void ZtGapTool::zttool_update() {
    if (m_dragged_since_update) {
        m_path_area = BoundingBox();
        m_dragged_since_update = false;
    }
}

void ZtGapTool::update_path(const Vector2& p) {
    if (!inq_moved() || !m_finder || (!m_dragged_since_update && !m_path_area.is_empty())) {
        return;
    }
    DisplayDraw* dd = inq_displaydraw();
    if (!dd || !dd->canvasindraw(p) || !dd->canvasindraw(inq_press_point())) {
        return;
    }
    m_path = m_finder->find_path(dd->canvas2draw(inq_press_point()), dd->canvas2draw(p));
    if (!m_path) {
        m_path = std::make_unique<IntPoint2PixList>();
    }
}

bool ZtGapTool::fix_gaps() {
    DisplayDraw* dd = inq_displaydraw();
    if (!dd || !m_finder || !dd->canvasindraw(inq_press_point()) ||
        !dd->canvasindraw(inq_last_point())) {
        return false;
    }
    const IntVector2 pa = dd->canvas2draw(inq_press_point());
    const IntVector2 pb = dd->canvas2draw(inq_last_point());
    IntPoint2PixList gaps;
    int found = 0;
    for (int n = 0; n < max_gaps; ++n) {
        std::unique_ptr<IntPoint2PixList> gap = m_finder->find_gap_along_path(pa, pb);
        if (!gap || gap->is_empty()) {
            break;
        }
        gaps.add(*gap);
        m_finder->set_boundary(*gap);
        ++found;
    }
    // A drag that does not keep exactly to the line (at a small zoom a
    // screen pixel is several drawing pixels) finds no gap pixel by pixel:
    // the line is then looked for within a few drawing pixels of the drag.
    const bool found_exactly = found > 0;
    for (int n = 0; !found_exactly && n < max_gaps; ++n) {
        std::unique_ptr<IntPoint2PixList> gap = m_finder->find_gap_near_path(pa, pb, drag_reach);
        if (!gap || gap->is_empty()) {
            break;
        }
        gaps.add(*gap);
        m_finder->set_boundary(*gap);
        ++found;
    }
    // A drag from one point of a curved line to another across its gap: the
    // segment between them runs inside the curve, and the gap lies on the
    // path traced along the line from the press to the release. Both ends
    // must be on the line: a drag over the paper closes nothing.
    const bool found_near = found > 0;
    for (int n = 0; !found_near && n < max_gaps; ++n) {
        std::unique_ptr<IntPoint2PixList> gap =
            m_finder->find_gap_along_traced_path(pa, pb, drag_reach);
        if (!gap || gap->is_empty()) {
            break;
        }
        gaps.add(*gap);
        m_finder->set_boundary(*gap);
        ++found;
    }
    m_closed = 0;
    if (gaps.is_empty()) {
        return false;
    }
    bool fixed = false;
    if (Drawing* d = dd->inq_draw4readwrite()) {
        // Pixels that are lines already close nothing: with only those the
        // drag changes nothing and records no step.
        IntPoint2PixList fresh;
        {
            std::unique_ptr<RegionLyrROInterface> lines = d->new_region_lyr_interface4read(1);
            for (const IntVector2& p : gaps) {
                if (lines && lines->region_at(p) == ZT_NO_REGION) {
                    fresh.add(p);
                }
            }
        }
        if (fresh.is_empty()) {
            dd->finished_with_draw(&d);
            return false;
        }
        // The closing line shows and prints like the line it closes: without
        // ink darkness a line pixel is invisible, and the outline would keep
        // its notch on screen and in every export.
        ink_closing_pixels(d, fresh);
        // end_update of a step with nothing in it records nothing, so a
        // drawing that refused every pixel counts as not fixed.
        d->draw_line(fresh, true);
        if (ChangeMngr* undo = d->inq_changemngr()) {
            fixed = undo->end_update("Gap Fix");
        }
        m_closed = fixed ? found : 0;
        m_finder->reload(d);
        dd->finished_with_draw(&d);
    }
    return fixed;
}

void ZtGapTool::ink_closing_pixels(Drawing* d, const IntPoint2PixList& pixels) {
    std::unique_ptr<KRVPixmap> grey = d->inq_grayscale(0);
    if (!grey || grey->inq_width() != d->inq_width() || grey->inq_height() != d->inq_height()) {
        return;
    }
    const int w = grey->inq_width();
    const int h = grey->inq_height();
    // Rows run down from the top; drawing pixels count y upwards.
    auto cell = [&](const IntVector2& p) -> unsigned char& {
        return grey->inq_row(h - 1 - p.y)[p.x];
    };
    // The closing pixels take the darkness of the darkest line pixel near
    // them, so the line looks as dark across the gap as on either side.
    std::unique_ptr<RegionLyrROInterface> lines = d->new_region_lyr_interface4read(1);
    int darkest = 255;
    IntRect area;
    bool first = true;
    for (const IntVector2& p : pixels) {
        if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) {
            continue;
        }
        area.expand_boundary_to_fit(IntRect(p, 1, 1));
        first = false;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const IntVector2 q(p.x + dx, p.y + dy);
                if (q.x >= 0 && q.y >= 0 && q.x < w && q.y < h && lines &&
                    lines->region_at(q) != ZT_NO_REGION) {
                    darkest = std::min<int>(darkest, cell(q));
                }
            }
        }
    }
    if (first || darkest >= 255) {
        return;
    }
    const int id = d->inq_id();
    d->inq_change_recorder()->add(new GreyscaleChangeEvt(*grey, area, id, true));
    for (const IntVector2& p : pixels) {
        if (p.x >= 0 && p.y >= 0 && p.x < w && p.y < h) {
            unsigned char& c = cell(p);
            c = static_cast<unsigned char>(std::min<int>(c, darkest));
        }
    }
    d->inq_change_recorder()->add(new GreyscaleChangeEvt(*grey, area, id, false));
    d->set_grayscale(grey.release(), area, 1);
    d->update_adjacent_info(area);
}

void ZtGapTool::zttool_mouse_up() {
    const bool fixed = m_gap_mode && inq_moved() && fix_gaps();
    if (m_gap_mode) {
        if (ZtDrawCanvas* canvas = inq_canvas()) {
            canvas->report_message(fixed ? gap_message(m_closed)
                                         : KRVString("Gap Fix closed no gap"));
        }
    }
    if (!fixed) {
        if (m_gap_mode) {
            update_path(inq_last_point());
            redraw_overlay();
        }
        cerrp << " Drawing removed from ZtGapTool -- need_zttool_draw_self\n";
    }
    ZtTool::zttool_mouse_up();
}

void ZtGapTool::zttool_draw_self(GraphicCanvasPainter_PBC*) {}

bool ZtGapTool::zttool_wants_overlay() const {
    return !m_path->is_empty() || ZtTool::zttool_wants_overlay();
}

KRVColour ZtGapTool::path_colour() {
    ZtDrawCanvas* canvas = inq_canvas();
    if (!canvas || canvas->inq_display_mode() != paths_display_mode) {
        return KRVColour(0, 1, 0);
    }
    KRVColour lines(0.0);
    KRVColour paint(1.0);
    if (const LCol2VisAtt* shown = canvas->inq_lcol2visatt()) {
        std::unique_ptr<LCol2VisAtt> map = canvas->inq_lcol2visatt(*shown, 0);
        const VisualAttribute* over = map->inq_override_trace_att();
        lines = over ? over->getOldColour() : map->inq_vis_att(zt_lcolour(511)).getOldColour();
        DisplayDraw* dd = inq_displaydraw();
        const Drawing* d = dd ? dd->inq_draw4read() : nullptr;
        if (d && !m_path->is_empty()) {
            std::unique_ptr<RegionLyrROInterface> layer = d->new_region_lyr_interface4read(0);
            paint = map->inq_vis_att(layer->colour_at(m_path->inq_point(0))).getOldColour();
        }
        if (d) {
            dd->finished_with_draw(&d);
        }
    }
    KRVColour result;
    m_colour_index = pick_highlight_colour2(lines, paint, &result, m_colour_index);
    return result;
}

void ZtGapTool::zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) {
    if (!m_path->is_empty()) {
        draw_pixel_path(painter, *m_path, path_colour());
        DisplayDraw* dd = inq_displaydraw();
        if (dd) {
            IntRect bounds = m_path->get_bounds();
            const KRVRectangle area = dd->draw2canvas(bounds);
            m_path_area.add(BoundingBox(area));
        }
        m_path->purge_list();
    }
    ZtTool::zttool_draw_self_overlay(painter);
}
