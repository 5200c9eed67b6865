/*
 * Gathers the paint regions under a press and along a drag, widens them to the regions they
 * enclose, and fills the result on release. The press makes the picked and excluded lists and, on
 * a drawing with reg layers, an empty stroke mask; drags add to them, and the delete keys move
 * regions between the lists. The pick map is rebuilt from the lists through build_pick_map, which
 * is why the drag and the key handler call force_repick after a change. Release fills the map,
 * runs the reg passes on the filled drawing, closes one undo step and drops the press's state.
 */
#include "zteditdrawui/tools/ZtFastPaintTool.h"

#include <vector>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/RegInfoArray.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/drawstore/ztstore/VLColSet.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtRegInk.h"

namespace {

constexpr int stroke_flag = 4;
constexpr zt_lcolour default_ink = 511;
constexpr zt_lcolour reg_over = 5;

// Zero for a null drawing or one without reg info, so callers need no check of their own.
int reg_layer_count(const Drawing* d) {
    return d && d->inq_reg_info4read() ? d->inq_reg_info4read()->size() : 0;
}

}  // namespace

ZtFastPaintTool::ZtFastPaintTool(ZtDrawToolkit* toolkit)
    : ZtFillPaintTool(toolkit, ZtDrawToolkit::fast_paint) {
    set_tool_cursor(63);
    m_refresh_while_dragging = true;
}

ZtFastPaintTool::~ZtFastPaintTool() = default;

int ZtFastPaintTool::inq_id() const {
    return ZtDrawToolkit::fast_paint;
}

int ZtFastPaintTool::inq_drag_threshold() const {
    return 15;
}

int ZtFastPaintTool::inq_pick_mode() const {
    return inq_moved() ? pick_fast_path : pick_point;
}

std::unique_ptr<DrawRegionLColourMap> ZtFastPaintTool::build_pick_map(int mode, int layer) {
    if (mode == pick_fast_path) {
        return fast_paint_map();
    }
    return ZtFillPaintTool::build_pick_map(mode, layer);
}

// Tests the last pointer position against both the drawing and the canvas's area, since a point
// may lie in one and not in the other. A missing display or canvas counts as off.
bool ZtFastPaintTool::off_drawing() const {
    DisplayDraw* dd = inq_displaydraw();
    ZtDrawCanvas* canvas = inq_canvas();
    return !dd || !canvas || !dd->canvasindraw(inq_last_point()) ||
           !BoundingBox(canvas->inq_area()).is_inside(inq_last_point());
}

zt_region ZtFastPaintTool::region_at_pixel(const IntVector2& px) const {
    DisplayDraw* dd = inq_displaydraw();
    const Drawing* d = dd ? dd->inq_draw4read() : nullptr;
    zt_region r = ZT_NO_REGION;
    if (d) {
        r = d->new_region_lyr_interface4read(0)->region_at(px);
        dd->finished_with_draw(&d);
    }
    return r;
}

zt_region ZtFastPaintTool::region_at_canvas_point(const Vector2& p) const {
    DisplayDraw* dd = inq_displaydraw();
    if (!dd || !dd->canvasindraw(p)) {
        return ZT_NO_REGION;
    }
    return region_at_pixel(dd->canvas2draw(p));
}

// True only when the list grew. An excluded region stays out even if the stroke crosses it again,
// and a region already picked is not added twice.
bool ZtFastPaintTool::add_region_under(const IntVector2& px) {
    const zt_region r = region_at_pixel(px);
    if (r == ZT_NO_REGION || !m_picked || m_picked->includes(r) ||
        (m_excluded && m_excluded->includes(r))) {
        return false;
    }
    m_picked->add_region_to_end(r);
    force_repick();
    return true;
}

// Starts from the regions in the picked regions' bounding box and strikes out those with a way
// out, until a pass removes none. Example: A is picked, B borders A and C, and C borders D outside
// the box. C goes because of D, then B because of C, which leaves A alone.
std::unique_ptr<DrawRegionList> ZtFastPaintTool::enclosed_regions(
    const RegionLyrROInterface& paint) const {
    auto result = std::make_unique<DrawRegionList>();
    if (!m_picked || m_picked->is_empty()) {
        return result;
    }
    const int w = paint.inq_width();
    const int h = paint.inq_height();
    std::unique_ptr<DrawRegionList> candidates =
        paint.regions_in_rect(paint.bounds_of_regions(*m_picked));
    // Walks a copy of the ids, because the body removes entries from candidates.
    for (zt_region r : std::vector<zt_region>(candidates->inq_ids())) {
        if (m_picked->includes(r)) {
            result->add_region_to_end(r);
            candidates->remove_region_from_list(r);
            continue;
        }
        // Bounds are half-open, so a region at the far edge has x2 equal to the width: in a
        // drawing 100 wide, x2 = 100 means its last column is 99.
        const IntRect b = paint.region_bounds(r);
        if (b.y1 == 0 || b.y2 == h || b.x1 == 0 || b.x2 == w ||
            (m_excluded && m_excluded->includes(r))) {
            candidates->remove_region_from_list(r);
        }
    }
    // Without an adjacency map the elimination is skipped, and the candidates that passed the edge
    // and exclusion tests are all kept.
    const LayerLColourMap* map = paint.lcolour_map();
    bool removed = map != nullptr;
    while (removed) {
        removed = false;
        for (zt_region r : std::vector<zt_region>(candidates->inq_ids())) {
            const std::unique_ptr<DrawRegionList> around = map->get_regions_adjacent_to(r);
            for (zt_region n : *around) {
                // One neighbour that is neither picked nor still a candidate is enough to open r.
                // Its removal may open regions already looked at, hence another pass.
                if (!result->includes(n) && !candidates->includes(n)) {
                    candidates->remove_region_from_list(r);
                    removed = true;
                    break;
                }
            }
        }
    }
    result->set_union(*candidates);
    return result;
}

// The caller gets a map in every case; without a drawing it is built on null templates and stays
// empty. The drawing is held while the map is filled and given back before returning.
std::unique_ptr<DrawRegionLColourMap> ZtFastPaintTool::fast_paint_map() const {
    DisplayDraw* dd = inq_displaydraw();
    const Drawing* d = dd ? dd->inq_draw4read() : nullptr;
    auto map = std::make_unique<DrawRegionLColourMap>(d ? d->inq_templates_used() : nullptr);
    if (!d) {
        return map;
    }
    if (!off_drawing()) {
        std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
        std::unique_ptr<DrawRegionList> enclosed = enclosed_regions(*paint);
        add_recolourable_regions(paint.get(), enclosed.get(), map.get());
    }
    dd->finished_with_draw(&d);
    return map;
}

// Does not go through the handler of ZtFillPaintTool, so the pick is not frozen here and can
// follow the stroke. The lists are renewed before the drawing is checked, so nothing of an earlier
// press is left in them.
void ZtFastPaintTool::zttool_mouse_down(const KRVMouseEvent* event) {
    m_picked = std::make_unique<DrawRegionList>();
    m_excluded = std::make_unique<DrawRegionList>();
    m_stroke_mask.reset();
    m_stroke_segment.reset();
    DisplayDraw* dd = inq_displaydraw();
    const Drawing* d = dd ? dd->inq_draw4read() : nullptr;
    if (!d || !event) {
        // The drawing may have been taken although the event is null, and must then be given back.
        if (d) {
            dd->finished_with_draw(&d);
        }
        return;
    }
    if (dd->canvasindraw(event->inq_location())) {
        const zt_region r =
            d->new_region_lyr_interface4read(0)->region_at(dd->canvas2draw(event->inq_location()));
        if (r != ZT_NO_REGION) {
            m_picked->add_region_to_end(r);
        }
    }
    // Made even when the modifier is not held: that the mask exists is what makes the release run
    // the reg passes, while its set pixels are the stroke.
    if (reg_layer_count(d) > 0) {
        m_stroke_mask = std::make_unique<DrawOneBitRLERunArray>(d->inq_width(), d->inq_height(), 0);
        ZtDrawCanvas* canvas = inq_canvas();
        // The stroke is shown in the canvas's colour for lcolour 1, or in the palette's default
        // for it when the canvas has no map. If neither is there, m_stroke_colour keeps its value.
        if (const LCol2VisAtt* shown = canvas ? canvas->inq_lcol2visatt() : nullptr) {
            m_stroke_colour = canvas->inq_lcol2visatt(*shown, 0)->inq_colour(zt_lcolour(1));
        } else if (const VisualAttribute* clear = SysPalPalette::inq_default_attribute(1)) {
            m_stroke_colour = clear->getOldColour();
        }
    }
    dd->finished_with_draw(&d);
}

void ZtFastPaintTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    DisplayDraw* dd = inq_displaydraw();
    if (!event || !dd || !m_picked) {
        return;
    }
    Vector2 to = event->inq_location();
    Vector2 from = inq_last_point();
    // The clipping below starts from a point inside the drawing, so a segment that enters from
    // outside is turned round. With both ends outside, the event adds nothing.
    if (!dd->canvasindraw(from)) {
        std::swap(from, to);
    }
    if (!dd->canvasindraw(from)) {
        return;
    }
    IntVector2 a;
    IntVector2 b;
    if (!clip_to_drawing(from, to, &a, &b)) {
        return;
    }
    // The list holds the pixels of the line between the two points, so a fast drag still picks the
    // regions it crossed between two events.
    m_stroke_segment = std::make_unique<IntPoint2PixList>();
    m_stroke_segment->add(a, b);
    for (const IntVector2& px : *m_stroke_segment) {
        add_region_under(px);
    }
    // The flag is read at each drag event, so one stroke may draw reg ink for only part of its
    // way. Regions are picked either way; without the flag the segment is dropped and not shown.
    if (m_stroke_mask && (event->inq_modifiers() & stroke_flag)) {
        m_stroke_mask->draw_line_into(*m_stroke_segment, true, nullptr);
    } else {
        m_stroke_segment.reset();
    }
}

// Runs after the fill: of the enclosed regions it keeps those that now have the colour cur, so
// regions the paint rule refused take no part. The mask is relative to *rect; when no region is
// left, *rect is empty and the result null.
std::unique_ptr<DrawOneBitRLERunArray> ZtFastPaintTool::painted_mask(const Drawing* d,
                                                                     const TemplateColour& cur,
                                                                     IntRect* rect) const {
    std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
    std::unique_ptr<DrawRegionList> list = enclosed_regions(*paint);
    DrawRegionList unpainted;
    for (zt_region r : *list) {
        if (paint->region_colour(r) != cur) {
            unpainted.add_region_to_end(r);
        }
    }
    // Done after the loop, since removing inside it would change the list being walked.
    list->remove_regions_from_list(unpainted);
    *rect = paint->bounds_of_regions(*list);
    if (rect->rect_is_empty()) {
        return nullptr;
    }
    return paint->mask_of_regions(*list, *rect, true);
}

// Floods from the stroke through the ink inside the painted area, one pass per layer. Pass k works
// on drawing layer k + 1, with k = 0 the line layer. When cur is unpainted or clear only k = 0
// runs; for another colour with n = 2 the passes are k = 1 and 2, on drawing layers 2 and 3.
bool ZtFastPaintTool::stroke_fill(Drawing* d, const IntRect& s, const TemplateColour& cur,
                                  const DrawOneBitRLERunArray& p, const IntRect& r, int n) const {
    if (s.rect_is_empty() || !m_stroke_mask) {
        return false;
    }
    // Cut to r so that the seed, p and the layer masks share one origin and can be combined at
    // offset 0, 0.
    const DrawOneBitRLERunArray seed(*m_stroke_mask, r);
    std::unique_ptr<VLColSet> protect(inq_toolkit() ? inq_toolkit()->new_ink_lcolset()
                                                    : new VLColSet());
    const bool lines_only = ZtRegInk::is_unpainted_or_clear(cur);
    const int first = lines_only ? 0 : 1;
    const int last = lines_only ? 0 : n;
    bool changed = false;
    for (int k = first; k <= last; ++k) {
        const zt_lcolour lcol = k == 0 ? default_ink : reg_over;
        const TemplateColour target = SysTempCol::inq_system_colour(k == 0 ? 1 : 4);
        std::unique_ptr<DrawOneBitRLERunArray> reached;
        {
            // The inner block ends this read view before set_colour writes to the same layer.
            std::unique_ptr<RegionLyrROInterface> layer = d->new_region_lyr_interface4read(k + 1);
            std::unique_ptr<DrawRegionList> regs = layer->regions_of_lcolour(lcol, r);
            std::unique_ptr<DrawOneBitRLERunArray> m = layer->mask_of_regions(*regs, r, true);
            // Cuts the ink to the painted area before the flood; otherwise the flood could run
            // along a line out of that area.
            m->draw_line_into(p, IntVector2(0, 0), DrawOneBitRLERunLine::and_);
            reached = m->flood_fill(seed);
        }
        if (reached->count_set() > 0) {
            // set_colour stands first in the condition on purpose: after an earlier change, the
            // other order would skip the call for this layer.
            changed = d->set_colour(k + 1, r.get_bottom_left(), reached.get(), target,
                                    protect.get(), nullptr, nullptr) ||
                      changed;
        }
    }
    return changed;
}

// Needs the paint to be filled already, because painted_mask looks for regions that have the
// current colour. An empty s stops only the flood from the stroke; the other passes still run.
bool ZtFastPaintTool::reg_ink_fast(Drawing* d, const IntRect& s) const {
    const TemplateColour cur = current_colour();
    IntRect r;
    std::unique_ptr<DrawOneBitRLERunArray> p = painted_mask(d, cur, &r);
    if (!p) {
        return false;
    }
    const int n = reg_layer_count(d);
    const TemplateColour reg_off = SysTempCol::inq_system_colour(4);
    bool changed = stroke_fill(d, s, cur, *p, r, n);
    // Every layer gets its pass, whatever the earlier ones did.
    for (int i = 0; i < n; ++i) {
        changed = ZtRegInk::recolour_reg_inside_paint(d, *p, r, i, reg_off) || changed;
    }
    // Skipped in the same case in which stroke_fill works on the line layer alone.
    if (!ZtRegInk::is_unpainted_or_clear(cur)) {
        IntRect rect_a;
        std::unique_ptr<DrawOneBitRLERunArray> away =
            ZtRegInk::paint_away_from_lines(&rect_a, d, r);
        for (int i = 0; i < n; ++i) {
            changed =
                ZtRegInk::recolour_reg_along_lines(d, *p, r, *away, rect_a, i, reg_off) || changed;
        }
    }
    return changed;
}

void ZtFastPaintTool::zttool_mouse_up() {
    if (m_picked) {
        // The pick as the release finds it. Filled here rather than through
        // apply_pick, so the paint and the reg ink make one step.
        update_pick();
        DisplayDraw* dd = inq_displaydraw();
        Drawing* d = dd ? dd->inq_draw4readwrite() : nullptr;
        if (d) {
            // The fill comes before reg_ink_fast, which finds its area from the new colours.
            // Without a pick, fill is not called and painted stays false.
            const bool painted = inq_has_pick() && d->fill(0, *inq_pick_map());
            bool reg = false;
            if (m_stroke_mask) {
                // Empty when no drag event had the modifier; there is then no stroke to wipe from
                // the canvas below.
                const IntRect s = m_stroke_mask->pixels_set();
                if (!off_drawing()) {
                    reg = reg_ink_fast(d, s);
                }
                if (!s.rect_is_empty()) {
                    redraw_area(BoundingBox(dd->draw2canvas(s)));
                    m_stroke_segment.reset();
                }
            }
            if (reg || painted) {
                // The click is tested first, so a click that changed reg ink as well is still
                // "Paint".
                const char* label = inq_picked_mode() == pick_point ? "Paint"
                                    : reg && painted                ? "Reg Ink and Paint"
                                    : reg                           ? "Reg Ink"
                                                                    : "Fast Paint";
                if (ChangeMngr* undo = d->inq_changemngr()) {
                    undo->end_update(label);
                }
            }
            dd->finished_with_draw(&d);
        }
    }
    // With the lists gone, drag events and delete keys do nothing until the next press.
    m_excluded.reset();
    m_picked.reset();
    m_stroke_mask.reset();
    // The rubber band's end only: the pick was applied above.
    ZtTool::zttool_mouse_up();
    redraw_overlay();
}

// Either key is consumed during a press, even with no region under the pointer. Outside a press
// the lists are null and the key is left to others.
bool ZtFastPaintTool::zttool_key_down(const KRVKeyEvent* event) {
    if (!event || !m_picked || !m_excluded ||
        (event->inq_key_code() != KRVKeyEvent::KeyDelete &&
         event->inq_key_code() != KRVKeyEvent::KeyBackspace)) {
        return false;
    }
    const zt_region r = region_at_canvas_point(inq_last_point());
    if (r != ZT_NO_REGION) {
        if (m_picked->includes(r)) {
            m_picked->remove_region_from_list(r);
            m_excluded->add_region_to_end(r);
        } else {
            // Also reached by a region in neither list, such as one that is only enclosed: the
            // first key picks it outright, a second excludes it.
            m_picked->add_region_to_end(r);
            m_excluded->remove_region_from_list(r);
        }
        force_repick();
    }
    return true;
}

// A segment waiting to be shown needs a repaint of its own, as the pick may not have changed.
void ZtFastPaintTool::zttool_update() {
    if (m_stroke_segment) {
        redraw_overlay();
    }
    ZtFillPaintTool::zttool_update();
}

void ZtFastPaintTool::zttool_draw_self(GraphicCanvasPainter_PBC* painter) {
    ZtFillPaintTool::zttool_draw_self(painter);
    if (m_stroke_segment) {
        draw_pixels(painter, *m_stroke_segment, m_stroke_colour);
        // Shown once and dropped, so the next update does not ask for it again; m_stroke_mask
        // still holds the whole stroke.
        m_stroke_segment.reset();
    }
}
