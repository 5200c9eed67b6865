#include "zteditdrawui/tools/ZtGapTool.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// How far beside the closing its soft edge may reach, in pixels: as far as
// a line's ink reaches the paper beside it (Drawing::update_adjacent_info).
constexpr int soft_edge_reach = 2;

// The pixels that close one gap, and where the line ends on either side.
struct Closing {
    IntPoint2PixList pixels;
    bool has_ends = false;
    RgnLyrGapFinder::ClosingEnd ends[2];
};

// The greyscale as the closing reads it: drawing pixels, y up, paper
// outside.
class GreyLook {
  public:
    explicit GreyLook(KRVPixmap& grey)
        : m_grey(grey), m_w(grey.inq_width()), m_h(grey.inq_height()) {}
    int width() const { return m_w; }
    int height() const { return m_h; }
    unsigned char& at(int x, int y) { return m_grey.inq_row(m_h - 1 - y)[x]; }
    int grey(int x, int y) const {
        return x < 0 || y < 0 || x >= m_w || y >= m_h ? 255 : m_grey.inq_row_RO(m_h - 1 - y)[x];
    }
    // Between pixel middles, weighted by nearness.
    double grey_between(double x, double y) const {
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0;
        const double fy = y - y0;
        return (1 - fy) * ((1 - fx) * grey(x0, y0) + fx * grey(x0 + 1, y0)) +
               fy * ((1 - fx) * grey(x0, y0 + 1) + fx * grey(x0 + 1, y0 + 1));
    }

  private:
    KRVPixmap& m_grey;
    int m_w;
    int m_h;
};

// The grey of the line at end e at the distance across from its middle
// (along the normal n of the way it runs, turned to match the closing's):
// the mean of a few cross-sections just back from where the closing stops
// filling it, where the line is whole (a cut across it at a slant, or a
// pen's narrowing end, lies within that filled part).
double line_grey_across(const GreyLook& look, const RgnLyrGapFinder::ClosingEnd& e, double nx,
                        double ny, double across) {
    double sum = 0;
    for (int k = 2; k <= 4; ++k) {
        const double back = e.depth + k;
        sum += look.grey_between(e.x - e.dx * back + nx * across, e.y - e.dy * back + ny * across);
    }
    return sum / 3;
}

// The grey the closing c gives pixel p: the line's at p's distance from the
// closing's middle, changing evenly from the first end's look to the
// second's; 255 where p lies behind an end, past where the closing fills
// the line. Pixels behind an end are measured across that end's own way.
int closing_grey(const GreyLook& look, const Closing& c, const IntVector2& p) {
    const RgnLyrGapFinder::ClosingEnd& a = c.ends[0];
    const RgnLyrGapFinder::ClosingEnd& b = c.ends[1];
    double sx = b.x - a.x;
    double sy = b.y - a.y;
    const double span = std::hypot(sx, sy);
    if (span < 1e-9) {
        return 255;
    }
    sx /= span;
    sy /= span;
    // Across, to the left of the way from the first end to the second.
    const double nx = -sy;
    const double ny = sx;
    // Each end's own normal, turned the same way.
    const auto normal_of = [&](const RgnLyrGapFinder::ClosingEnd& e, double* ex, double* ey) {
        *ex = -e.dy;
        *ey = e.dx;
        if (*ex * nx + *ey * ny < 0) {
            *ex = -*ex;
            *ey = -*ey;
        }
    };
    double anx = 0, any = 0, bnx = 0, bny = 0;
    normal_of(a, &anx, &any);
    normal_of(b, &bnx, &bny);
    const double along = (p.x - a.x) * sx + (p.y - a.y) * sy;
    // An end that is a line met across has not the broken line's look: the
    // other end's is carried over the whole closing.
    const auto from_a = [&](double across) { return line_grey_across(look, a, anx, any, across); };
    const auto from_b = [&](double across) { return line_grey_across(look, b, bnx, bny, across); };
    if (along < 0 || along > span) {
        const bool behind_a = along < 0;
        const RgnLyrGapFinder::ClosingEnd& e = behind_a ? a : b;
        if (e.met_across) {
            return 255;
        }
        const double ex = behind_a ? anx : bnx;
        const double ey = behind_a ? any : bny;
        const double back = -((p.x - e.x) * e.dx + (p.y - e.y) * e.dy);
        if (back > e.depth + 0.5) {
            return 255;
        }
        const double across = (p.x - e.x) * ex + (p.y - e.y) * ey;
        return static_cast<int>(std::lround(behind_a ? from_a(across) : from_b(across)));
    }
    const double across = (p.x - a.x) * nx + (p.y - a.y) * ny;
    const double t = along / span;
    double g = 255;
    if (a.met_across) {
        g = from_b(across);
    } else if (b.met_across) {
        g = from_a(across);
    } else {
        g = (1 - t) * from_a(across) + t * from_b(across);
    }
    return static_cast<int>(std::lround(g));
}

// Gives the pixels closing each gap the grey of the line across them, and
// the paper beside them the line's soft edge, as part of the open undo
// step: the closing carries the line's ink and shows and prints like it.
// Without ink darkness a line pixel is invisible, and the outline would keep
// its notch on screen and in every export. A closing without ends (a line
// one pixel wide) takes the darkest grey of the line pixels near it.
void ink_closing_pixels(Drawing* d, const std::vector<Closing>& closings) {
    std::unique_ptr<KRVPixmap> grey = d->inq_grayscale(0);
    if (!grey || grey->inq_width() != d->inq_width() || grey->inq_height() != d->inq_height()) {
        return;
    }
    GreyLook look(*grey);
    const int w = look.width();
    const int h = look.height();
    std::unique_ptr<RegionLyrROInterface> lines = d->new_region_lyr_interface4read(1);
    if (!lines) {
        return;
    }
    const auto is_line = [&](int x, int y) {
        return lines->region_at(IntVector2(x, y)) != ZT_NO_REGION;
    };
    // Read from the greyscale as it was, written once all are known.
    std::vector<std::pair<IntVector2, int>> writes;
    for (const Closing& c : closings) {
        std::set<std::pair<int, int>> own;
        for (const IntVector2& p : c.pixels) {
            if (p.x >= 0 && p.y >= 0 && p.x < w && p.y < h) {
                own.insert({p.x, p.y});
            }
        }
        if (!c.has_ends) {
            int darkest = 255;
            for (const auto& [x, y] : own) {
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int qx = x + dx;
                        const int qy = y + dy;
                        if (qx >= 0 && qy >= 0 && qx < w && qy < h && is_line(qx, qy)) {
                            darkest = std::min(darkest, look.grey(qx, qy));
                        }
                    }
                }
            }
            for (const auto& [x, y] : own) {
                writes.emplace_back(IntVector2(x, y), darkest);
            }
            continue;
        }
        // The closing's pixels, and the paper within the soft edge's reach
        // of them; lines already there keep their own grey.
        std::set<std::pair<int, int>> reached;
        for (const auto& [x, y] : own) {
            for (int dy = -soft_edge_reach; dy <= soft_edge_reach; ++dy) {
                for (int dx = -soft_edge_reach; dx <= soft_edge_reach; ++dx) {
                    const int qx = x + dx;
                    const int qy = y + dy;
                    if (qx >= 0 && qy >= 0 && qx < w && qy < h &&
                        (own.count({qx, qy}) != 0 || !is_line(qx, qy))) {
                        reached.insert({qx, qy});
                    }
                }
            }
        }
        for (const auto& [x, y] : reached) {
            writes.emplace_back(IntVector2(x, y), closing_grey(look, c, IntVector2(x, y)));
        }
    }
    IntRect changed;
    bool any = false;
    for (const auto& [p, g] : writes) {
        if (g >= look.grey(p.x, p.y)) {
            continue;
        }
        if (!any) {
            changed = IntRect(p, 1, 1);
            any = true;
        } else {
            changed.expand_boundary_to_fit(IntRect(p, 1, 1));
        }
    }
    if (!any) {
        return;
    }
    const int id = d->inq_id();
    d->inq_change_recorder()->add(new GreyscaleChangeEvt(*grey, changed, id, true));
    for (const auto& [p, g] : writes) {
        unsigned char& cell = look.at(p.x, p.y);
        cell = static_cast<unsigned char>(std::min<int>(cell, std::clamp(g, 0, 255)));
    }
    d->inq_change_recorder()->add(new GreyscaleChangeEvt(*grey, changed, id, false));
    d->set_grayscale(grey.release(), changed, 1);
    d->update_adjacent_info(changed);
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

void ZtGapTool::mouse_moved(const KRVMouseEvent*) {
    wipe_shown_path();
}

void ZtGapTool::mouse_left() {
    wipe_shown_path();
}

void ZtGapTool::zttool_unselected() {
    wipe_shown_path();
}

void ZtGapTool::wipe_shown_path() {
    if (m_shown_area.is_empty()) {
        return;
    }
    BoundingBox area = m_shown_area;
    m_shown_area = BoundingBox();
    // The path's pen reaches past its pixels' middles.
    if (ZtDrawCanvas* canvas = inq_canvas()) {
        const double pen = canvas->screen2canvas_length(3);
        area = BoundingBox(area.inq_min() - Vector2(pen, pen), area.inq_max() + Vector2(pen, pen));
    }
    redraw_area(area);
}

void ZtGapTool::zttool_mouse_down(const KRVMouseEvent* event) {
    wipe_shown_path();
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
    // Each gap apart, with the ends of the line it closes: its closing
    // takes the look of that line.
    std::vector<Closing> gaps;
    int found = 0;
    const auto keep = [&](const IntPoint2PixList& gap) {
        Closing c;
        c.pixels = gap;
        c.has_ends = m_finder->inq_last_ends(&c.ends[0], &c.ends[1]);
        gaps.push_back(std::move(c));
    };
    for (int n = 0; n < max_gaps; ++n) {
        std::unique_ptr<IntPoint2PixList> gap = m_finder->find_gap_along_path(pa, pb);
        if (!gap || gap->is_empty()) {
            break;
        }
        keep(*gap);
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
        keep(*gap);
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
        keep(*gap);
        m_finder->set_boundary(*gap);
        ++found;
    }
    m_closed = 0;
    if (gaps.empty()) {
        return false;
    }
    bool fixed = false;
    if (Drawing* d = dd->inq_draw4readwrite()) {
        // Pixels that are lines already close nothing: with only those the
        // drag changes nothing and records no step.
        IntPoint2PixList fresh;
        {
            std::unique_ptr<RegionLyrROInterface> lines = d->new_region_lyr_interface4read(1);
            for (Closing& gap : gaps) {
                IntPoint2PixList closing;
                for (const IntVector2& p : gap.pixels) {
                    if (lines && lines->region_at(p) == ZT_NO_REGION) {
                        closing.add(p);
                    }
                }
                fresh.add(closing);
                gap.pixels = closing;
            }
        }
        if (fresh.is_empty()) {
            dd->finished_with_draw(&d);
            return false;
        }
        ink_closing_pixels(d, gaps);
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
            m_shown_area.add(BoundingBox(area));
        }
        m_path->purge_list();
    }
    ZtTool::zttool_draw_self_overlay(painter);
}
