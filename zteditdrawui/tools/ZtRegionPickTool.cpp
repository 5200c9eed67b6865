/*
 * Finds the regions a gesture would recolour, outlines them and fills them on release. Pointer
 * events lead to zttool_update, where update_pick rebuilds m_pick_map only when its inputs changed
 * and tells whether the pick stayed, grew or was replaced. From that answer the outline is
 * rendered whole or just for the new regions, and zttool_draw_self paints it once. apply_pick
 * later writes the same map, so the fill matches the last pick. Derived tools steer this through
 * the pick mode, layer, box bounds and the inq_ hooks.
 */
#include "zteditdrawui/tools/ZtRegionPickTool.h"

#include <algorithm>
#include <cmath>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/RegionLyrRWInterface.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/IntZoom2.h"
#include "platform/krvlib/Zoom2.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/LinesHiLiteDrawableUpdate.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

// In screen pixels, so the guard feels the same at every zoom.
constexpr double pick_guard_distance = 12.0;
constexpr int point_search_distance = 10;
// Stands for no point: it is so far from real positions that the guard distance is met at once.
const Vector2 far_point(-99999, -99999);

// Rounds a value of 0 or more up to a multiple of step: 13 with step 4 gives 16, and 12 stays 12.
int ceil_to(int v, int step) {
    return step <= 1 ? v : ((v + step - 1) / step) * step;
}

// The regions of a map as a list, for the outline renderer.
DrawRegionList region_list(const DrawRegionLColourMap& map) {
    DrawRegionList list;
    for (map.start(); map.ok(); map.next()) {
        list.add_region_to_end(map.inq_region());
    }
    return list;
}

}  // namespace

ZtRegionPickTool::ZtRegionPickTool(ZtDrawToolkit* toolkit, int id)
    : ZtTool(toolkit, id), m_pick_map(std::make_unique<DrawRegionLColourMap>()) {}

ZtRegionPickTool::~ZtRegionPickTool() = default;

TemplateColour ZtRegionPickTool::system_colour(int n) {
    return TemplateColour(SysPalTemplate::inq_syspal_template(nullptr), static_cast<uint8_t>(n));
}

TemplateColour ZtRegionPickTool::current_colour() {
    return CurrLColManager::inq_sysmanager()->inq_currlcol();
}

// Takes screen pixels per drawing pixel, and each limit belongs to the lower step: 2.75 gives 0.1,
// 3 gives 0.2 and anything above 4.25 gives 0.5.
double ZtRegionPickTool::highlight_fraction(double z) {
    if (z <= 2.0) {
        return 1e-7;
    }
    if (z <= 2.75) {
        return 0.1;
    }
    if (z <= 3.25) {
        return 0.2;
    }
    if (z <= 3.75) {
        return 0.3;
    }
    if (z <= 4.25) {
        return 0.4;
    }
    return 0.5;
}

// The width is counted in the opposite sense to the zoom: 3 up to 1.5, 2 up to 8.5, then 1, so
// outlines stay visible when zoomed out and do not swell when zoomed in.
int ZtRegionPickTool::highlight_width(double z) {
    if (z <= 1.5) {
        return 3;
    }
    return z <= 8.5 ? 2 : 1;
}

void ZtRegionPickTool::mouse_moved(const KRVMouseEvent* event) {
    // A modifier tool takes the whole event; this tool's pick and outline are left as they were.
    if (inq_modifier_tool()) {
        inq_modifier_tool()->mouse_moved(event);
        return;
    }
    ZtDrawCanvas* canvas = inq_canvas();
    if (!event || !canvas) {
        return;
    }
    // Must come before the update, since update_pick reads the pointer from the canvas and not
    // from the event.
    canvas->set_c_current_mouse_pos(event->inq_location());
    update();
    redraw_now();
}

void ZtRegionPickTool::mouse_left() {
    if (inq_modifier_tool()) {
        inq_modifier_tool()->mouse_left();
        return;
    }
    // The update lets update_pick drop a point pick once the canvas reports the pointer out of
    // view.
    update();
    redraw_now();
}

bool ZtRegionPickTool::inq_has_pick() const {
    return m_pick_map && m_pick_map->inq_regions_on_map();
}

// Returns 0 when the pick is unchanged, 1 when it only gained regions and 2 when the old outline
// must go. Only with 1 does added receive a map: going from regions 3 and 5 to 3, 5 and 9 returns
// 1 with 9 in added. A frozen pick keeps its map and returns 0.
int ZtRegionPickTool::update_pick(std::unique_ptr<DrawRegionLColourMap>* added) {
    if (added) {
        added->reset();
    }
    if (m_pick_frozen) {
        return 0;
    }
    ZtDrawCanvas* canvas = inq_canvas();
    const Vector2 p = canvas ? canvas->inq_c_current_mouse_pos() : far_point;
    const Vector2 s = canvas ? canvas->canvas2screen(p) : far_point;
    int mode = pick_none;
    if (canvas && canvas->inq_pick_guard()) {
        // While the guard is on, nothing is picked until the pointer is 12 screen pixels from the
        // watched point: from (100, 100), a move to (108, 100) picks nothing and (112, 100) does.
        // Setting the watched point to far_point then keeps the guard passed on later calls.
        if ((s - m_watch_screen_point).length() >= pick_guard_distance) {
            mode = inq_pick_mode();
            m_watch_screen_point = far_point;
        }
    } else {
        mode = inq_pick_mode();
        // Without the guard the watched point follows the pointer, so a guard switched on later
        // measures from the last position seen here.
        m_watch_screen_point = s;
    }
    // The canvas keeps the last point it saw (keys zoom about it), but an
    // outline there would stand where the pointer left, and come back on
    // the next drawing shown.
    if (canvas && !canvas->inq_pointer_in_view() && (mode & pick_point) != 0) {
        mode = pick_none;
    }
    const int layer = inq_pick_layer();
    DisplayDraw* dd = inq_displaydraw();
    // An unprocessed or locked drawing has no regions to change.
    if (!dd || !inq_drawing_editable()) {
        mode = pick_none;
    }
    if (m_picked_mode == pick_none && mode == pick_none) {
        return 0;
    }
    if (mode == pick_none) {
        // Reports 2 only if regions were picked before, as otherwise there is no outline to erase.
        const int result = inq_has_pick() ? 2 : 0;
        m_pick_map = std::make_unique<DrawRegionLColourMap>();
        m_picked_mode = pick_none;
        m_picked_layer = layer;
        return result;
    }
    const TemplateColour colour = current_colour();
    // Skips the costly region queries when the inputs are the same. The display time comes first,
    // because a changed drawing makes the stored regions stale. After that, kind 64 compares the
    // box and kind 128 the point and the current colour; other kinds depend on neither.
    if (mode == m_picked_mode && layer == m_picked_layer &&
        dd->inq_display_time() == m_picked_display_time) {
        const int kind = mode & 192;
        if (kind == 64 && inq_box_bounds() == m_picked_box) {
            return 0;
        }
        if (kind == 128 && p == m_picked_point && colour == m_picked_colour) {
            return 0;
        }
        if (kind != 64 && kind != 128) {
            return 0;
        }
    }
    std::unique_ptr<DrawRegionLColourMap> fresh = build_pick_map(mode, layer);
    if (!fresh) {
        fresh = std::make_unique<DrawRegionLColourMap>();
    }
    int result = 2;
    // Region numbers mean something only within one layer, so maps of different layers are not
    // compared and the result stays 2.
    if (layer == m_picked_layer && m_pick_map && m_pick_map->is_a_subset_of(*fresh)) {
        // Each map lying within the other means both hold the same pick.
        if (fresh->is_a_subset_of(*m_pick_map)) {
            result = 0;
        } else {
            result = 1;
            if (added) {
                auto extra = std::make_unique<DrawRegionLColourMap>(fresh->inq_templates_used());
                for (fresh->start(); fresh->ok(); fresh->next()) {
                    const zt_region r = fresh->inq_region();
                    if (!m_pick_map->region_exists(r)) {
                        extra->create_specific_region(r, fresh->get_bounding_box_for_region(r),
                                                      fresh->get_tempcol_for_region(r));
                    }
                }
                *added = std::move(extra);
            }
        }
    }
    // The old map is replaced only here, after the comparisons above have used it.
    m_pick_map = std::move(fresh);
    m_picked_mode = mode;
    m_picked_layer = layer;
    m_picked_box = inq_box_bounds();
    m_picked_point = p;
    m_picked_colour = colour;
    m_picked_display_time = dd->inq_display_time();
    return result;
}

// Compares the whole mode value, so a mode other than these three gives an empty map, never null.
std::unique_ptr<DrawRegionLColourMap> ZtRegionPickTool::build_pick_map(int mode, int layer) {
    switch (mode) {
        case pick_point: {
            ZtDrawCanvas* canvas = inq_canvas();
            return canvas ? pick_at_point(canvas->inq_c_current_mouse_pos(), layer)
                          : std::make_unique<DrawRegionLColourMap>();
        }
        case pick_box:
            return pick_in_box(inq_box_bounds(), layer);
        case pick_box_on_drawing:
            return pick_outside_box(inq_box_bounds(), layer);
        default:
            return std::make_unique<DrawRegionLColourMap>();
    }
}

// Borrows the drawing for reading, lets fill add to the map and gives the drawing back on the
// single way out after a successful borrow. The layer interface ends before that, so fill must not
// keep a reference to it. No drawing or an unprocessed one gives an empty map.
std::unique_ptr<DrawRegionLColourMap> ZtRegionPickTool::pick_on(
    DisplayDraw* dd, int layer,
    const std::function<void(const RegionLyrROInterface&, DrawRegionLColourMap&)>& fill) {
    const Drawing* d = dd ? dd->inq_draw4read() : nullptr;
    if (!d) {
        return std::make_unique<DrawRegionLColourMap>();
    }
    auto map = std::make_unique<DrawRegionLColourMap>(d->inq_templates_used());
    if (d->inq_is_processed()) {
        if (const std::unique_ptr<RegionLyrROInterface> lyr =
                d->new_region_lyr_interface4read(layer)) {
            fill(*lyr, *map);
        }
    }
    dd->finished_with_draw(&d);
    return map;
}

std::unique_ptr<DrawRegionLColourMap> ZtRegionPickTool::pick_at_point(const Vector2& point,
                                                                      int layer) {
    ZtDrawCanvas* canvas = inq_canvas();
    // Also catches far_point and positions left over from outside the visible area.
    if (!canvas || !BoundingBox(canvas->inq_area()).is_inside(point)) {
        return std::make_unique<DrawRegionLColourMap>();
    }
    IntVector2 px;
    DisplayDraw* dd = canvas->canvas2displaydraw(point, &px);
    return pick_on(dd, layer, [&](const RegionLyrROInterface& lyr, DrawRegionLColourMap& map) {
        // Looks around the pixel too, so a thin line can be picked without hitting it exactly.
        const zt_region r = lyr.region_near(px, point_search_distance);
        if (r == ZT_NO_REGION) {
            return;
        }
        const TemplateColour c = lyr.region_colour(r);
        const TemplateColour cur = current_colour();
        const ZtDrawToolkit* kit = inq_toolkit();
        const bool is_protected = kit && (inq_pick_layer() == 0 ? kit->inq_paint_protected(c)
                                                                : kit->inq_ink_protected(c));
        if (c != cur && !is_protected) {
            // The map holds the colour to be written, not the region's present one; apply_pick
            // passes it to fill as it is.
            map.create_specific_region(r, lyr.region_bounds(r), cur);
        }
    });
}

std::unique_ptr<DrawRegionLColourMap> ZtRegionPickTool::pick_in_box(const BoundingBox& box,
                                                                    int layer) {
    ZtDrawCanvas* canvas = inq_canvas();
    if (!canvas || box.is_empty()) {
        return std::make_unique<DrawRegionLColourMap>();
    }
    IntRect rect;
    DisplayDraw* dd = canvas->canvas2displaydraw(box, &rect);
    return pick_on(dd, layer, [&](const RegionLyrROInterface& lyr, DrawRegionLColourMap& map) {
        // The temporary list lives until the call returns, so the bare pointer is good for its
        // whole use.
        add_recolourable_regions(&lyr, lyr.regions_in_rect(rect).get(), &map);
    });
}

std::unique_ptr<DrawRegionLColourMap> ZtRegionPickTool::pick_outside_box(const BoundingBox& box,
                                                                         int layer) {
    DisplayDraw* dd = inq_displaydraw();
    // An empty box would leave every region of the drawing "outside".
    if (!dd || box.is_empty()) {
        return std::make_unique<DrawRegionLColourMap>();
    }
    // Converted by the shown drawing itself, the same one that pick_on then borrows.
    const IntRect rect = dd->canvas2draw(box);
    return pick_on(dd, layer, [&](const RegionLyrROInterface& lyr, DrawRegionLColourMap& map) {
        add_recolourable_regions(&lyr, lyr.regions_outside_rect(rect).get(), &map);
    });
}

void ZtRegionPickTool::add_recolourable_regions(const RegionLyrROInterface* layer,
                                                const DrawRegionList* list,
                                                DrawRegionLColourMap* map) const {
    if (!layer || !list || !map) {
        return;
    }
    const TemplateColour cur = current_colour();
    for (int i = 0; i < list->size(); ++i) {
        const zt_region r = list->inq_region(i);
        // Derived tools narrow a box pick through inq_may_recolour; by default only regions
        // already in the current colour are left out, since filling them would change nothing.
        if (r != ZT_NO_REGION && inq_may_recolour(layer->region_colour(r), cur)) {
            map->create_specific_region(r, layer->region_bounds(r), cur);
        }
    }
}

// A refusal hides the outline of a single point pick but leaves the region in the pick, so it is
// still filled.
bool ZtRegionPickTool::inq_highlight_region(const RegionLyrROInterface*, zt_region) const {
    return true;
}

bool ZtRegionPickTool::inq_may_recolour(const TemplateColour& old,
                                        const TemplateColour& now) const {
    return old != now;
}

const char* ZtRegionPickTool::inq_apply_label(int layer) const {
    return layer == 0 ? "Paint" : "Ink";
}

// True means that a fill was tried, not that pixels changed. It is false without a pick, without a
// shown drawing or when the drawing cannot be borrowed for writing.
bool ZtRegionPickTool::apply_pick() {
    if (!inq_has_pick()) {
        return false;
    }
    DisplayDraw* dd = inq_displaydraw();
    if (!dd) {
        return false;
    }
    Drawing* d = dd->inq_draw4readwrite();
    if (!d) {
        return false;
    }
    bool changed = false;
    // Uses the layer the map was built for, as the tool's pick layer may have changed since. The
    // interface ends with this block, before the undo step is closed.
    if (const std::unique_ptr<RegionLyrRWInterface> lyr =
            d->new_region_lyr_interface4readwrite(m_picked_layer)) {
        changed = lyr->fill(*m_pick_map);
    }
    // A fill that changed nothing recorded nothing: no step to close.
    if (changed) {
        if (ChangeMngr* undo = d->inq_changemngr()) {
            undo->end_update(inq_apply_label(m_picked_layer));
        }
    }
    // The painter sees why a fill that found regions left them as they
    // were: the drawing cannot hold the colour.
    const bool no_model =
        !changed && d->inq_templates_used()->to_lcolour(current_colour()) == ZT_NO_LCOLOUR;
    // Copied now because the drawing may not be used once it is given back; the message is sent
    // after that.
    const KRVString name = d->inq_name();
    dd->finished_with_draw(&d);
    if (no_model) {
        if (ZtDrawCanvas* canvas = inq_canvas()) {
            canvas->report_message(KRVString("Not filled: drawing ") + name +
                                   " does not use the colour's model");
        }
    }
    return true;
}

void ZtRegionPickTool::zttool_mouse_up() {
    ZtTool::zttool_mouse_up();
    // Fills with the pick as it stands after the base class has finished the gesture.
    apply_pick();
}

// Forgets the rendered image and its place only. m_highlight_area stays, as it records what is on
// screen and still has to be erased.
void ZtRegionPickTool::drop_highlight() {
    m_highlight.reset();
    m_highlight_box = BoundingBox();
}

void ZtRegionPickTool::zttool_unselected() {
    // Asks for the redraw before the area is cleared; the other way round the old outline would
    // stay on screen.
    redraw_area(m_highlight_area);
    m_highlight_area = BoundingBox();
    drop_highlight();
    ZtTool::zttool_unselected();
}

void ZtRegionPickTool::zttool_update() {
    drop_highlight();
    std::unique_ptr<DrawRegionLColourMap> added;
    const int result = update_pick(&added);
    // A replaced pick erases everything outlined so far. The emptied area also makes the code
    // below draw the new pick in full.
    if (result == 2) {
        redraw_area(m_highlight_area);
        m_highlight_area = BoundingBox();
    }
    ZtDrawCanvas* canvas = inq_canvas();
    DisplayDraw* dd = inq_displaydraw();
    if (!canvas || !dd) {
        return;
    }
    const Drawing* d = dd->inq_draw4read();
    if (!d) {
        return;
    }
    // Reads the layer the pick was made on, so the region numbers in m_pick_map fit it.
    const std::unique_ptr<RegionLyrROInterface> lyr =
        d->inq_is_processed() ? d->new_region_lyr_interface4read(m_picked_layer) : nullptr;
    const bool has_regions = lyr && inq_has_pick();
    bool single_refused = false;
    if (has_regions && m_picked_mode == pick_point) {
        m_pick_map->start();
        // A point pick holds one region at most, so its first region decides for the whole
        // outline.
        single_refused = !inq_highlight_region(lyr.get(), m_pick_map->inq_region());
    }
    const DrawRegionLColourMap* chosen = nullptr;
    bool full = false;
    // Draws the whole pick when it was replaced or when nothing is outlined yet, for example after
    // the earlier outline was off screen. When it only grew, the regions in added are enough,
    // because the rest is on screen already.
    if ((result == 2 || m_highlight_area.is_empty()) && has_regions && !single_refused) {
        chosen = m_pick_map.get();
        full = true;
    } else if (result == 1 && lyr && !single_refused && added) {
        chosen = added.get();
    }
    if (chosen) {
        const IntRect rect = chosen->get_bounding_box_for_all_regions();
        IntZoom2 int_zoom;
        IntVector2 int_offset(0, 0);
        Zoom2 zoom;
        Vector2 offset(0, 0);
        // Outlines off screen would be drawn for nothing: a large pick costs
        // in proportion to the drawing pixels it covers.
        const BoundingBox wanted =
            BoundingBox(dd->draw2canvas(rect)) & BoundingBox(canvas->inq_area());
        const BoundingBox area =
            dd->inq_drawable_update_parameters(wanted, &int_zoom, &int_offset, &zoom, &offset);
        if (!area.is_empty()) {
            // Screen pixels per drawing pixel, upward.
            const double z =
                canvas->GraphicCanvas_PBC::inq_zoom() * dd->inq_zoom_d2c().inq_scale().y;
            m_highlight_fraction = highlight_fraction(z);
            m_highlight_width = highlight_width(z);
            const DrawRegionList list = region_list(*chosen);
            LinesHiLiteDrawableUpdate update(d, int_zoom, int_offset, m_picked_layer, list,
                                             inq_highlight_colour(4), m_highlight_width,
                                             m_highlight_fraction);
            // At least 1, so that the rounding below has a usable step.
            const int red = std::max(1, int_zoom.inq_x_red());
            const int red_y = std::max(1, int_zoom.inq_y_red());
            const IntRect seen = dd->canvas2draw(wanted);
            // Starts at the offset the display gave and rounds the far ends up to whole reduction
            // steps: with rect.x2 at 103, seen.x2 at 250 and a reduction of 4, the end is 104.
            IntRect render(int_offset, IntVector2(ceil_to(std::min(rect.x2, seen.x2), red),
                                                  ceil_to(std::min(rect.y2, seen.y2), red_y)));
            // Rounding up can pass the drawing's edge: an end of 104 in a drawing 102 pixels wide
            // comes back to 102.
            render.set_intersection(
                IntRect(IntVector2(0, 0), IntVector2(d->inq_width(), d->inq_height())));
            update.set_area(render);
            if (!render.rect_is_empty() && update.update()) {
                m_highlight = update.get_allocated_pixmap();
                // Taken from the clipped rectangle, so the image is stretched over exactly the
                // pixels it was rendered from.
                m_highlight_box = BoundingBox(dd->draw2canvas(render));
            }
            // A full outline needs its canvas area painted again, while added regions only go on
            // top of what is there.
            if (full) {
                canvas->need_redraw(area);
            } else {
                redraw_overlay();
            }
            // Collects every outlined part, so a later erase covers the first outline and all
            // additions.
            m_highlight_area.add(area);
        }
    }
    dd->finished_with_draw(&d);
}

void ZtRegionPickTool::zttool_draw_self(GraphicCanvasPainter_PBC* painter) {
    if (!m_highlight || !painter) {
        return;
    }
    // Taking the image out makes it good for one paint; a later paint draws none until
    // zttool_update renders again. The pixmap is declared before the painter image that points to
    // it, so it outlives that image.
    const std::unique_ptr<KRVPixmap> pixmap = std::move(m_highlight);
    PixmapPainterImage image(pixmap.get());
    if (image.is_valid()) {
        const Vector2 lo = m_highlight_box.inq_min();
        const Vector2 hi = m_highlight_box.inq_max();
        // The corners go round from (lo.x, hi.y): a box from (0, 0) to (4, 2) gives (0, 2), (4,
        // 2), (4, 0), (0, 0). Another order would flip or twist the image.
        const Vector2 corners[4] = {Vector2(lo.x, hi.y), hi, Vector2(hi.x, lo.y), lo};
        painter->draw_image(image.inq_image(), corners);
    }
    m_highlight_box = BoundingBox();
}
