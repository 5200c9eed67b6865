/*
 * Keeps three zoom levels for one canvas and draws the frames of the finer ones around a shared
 * centre. rebuild has to run before the gauge can show, since it measures the window and makes the
 * frames; until then the bounds are empty and nothing is drawn. A change of level goes from
 * set_level through select_level to apply_current, which recomputes the view and hands it to the
 * canvas. Dragging moves the centre and the bounds, and end_drag brings the views up to date.
 * m_current is an index from 0 to 2.
 */
#include "compositor/ui/ZoomLevelGraphic.h"

#include <algorithm>
#include <cmath>

#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphPointerTool.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"

namespace {

int& process_level() {
    static int level = 1;
    return level;
}

}  // namespace

ZoomLevelGraphic::ZoomLevelGraphic(SceneGraphContext* context) : SceneGraphGraphic(context) {
    // The first two zooms stay fixed; the third is a starting value that fit_global replaces
    // whenever level 3 is applied.
    m_items = {{Vector2(), 1.0, KRVColour(0, 0.643, 1)},
               {Vector2(), 0.5, KRVColour(0.667)},
               {Vector2(), 1.0, KRVColour(0.667)}};
}

int ZoomLevelGraphic::graphic_type() {
    static const int type = next_graphic_type();
    return type;
}

int ZoomLevelGraphic::inq_graphic_type() const {
    return graphic_type();
}

int ZoomLevelGraphic::inq_process_level() {
    return process_level();
}

void ZoomLevelGraphic::set_process_level(int level) {
    process_level() = std::clamp(level, 1, 3);
}

// Steps from the shared level, not from m_current. With the shared level at 2, -2 gives 1 and -1
// gives 3; at 3, -1 stays at 3. An unknown command, such as 0, brings this window to the shared
// level.
int ZoomLevelGraphic::set_level(int command) {
    int level = process_level();
    if (command == -2) {
        level = std::max(1, level - 1);
    } else if (command == -1) {
        level = std::min(3, level + 1);
    } else if (command >= 1 && command <= 3) {
        level = command;
    }
    select_level(level - 1);
    process_level() = level;
    return level;
}

// Finds the corner that puts m_centre in the middle of the window: at 800 by 600 and centre (0,
// -88), zoom 0.5 gives (-800, -688). The third view comes from fit_global instead.
void ZoomLevelGraphic::update_views() {
    GraphicCanvas_PBC* canvas = inq_context()->inq_canvas();
    const KRVRectangle s = canvas->inq_s_area();
    for (int i = 0; i < 2; ++i) {
        const double zoom = m_items[i].zoom;
        m_items[i].view =
            Vector2(m_centre.x - s.inq_width() / 2 / zoom, m_centre.y - s.inq_height() / 2 / zoom);
    }
}

void ZoomLevelGraphic::fit_global() {
    GraphicCanvas_PBC* canvas = inq_context()->inq_canvas();
    BoundingBox bounds;
    for (DisplayGraphic* g = canvas->inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        // The gauge's own frame must not count, or the fit would depend on the gauge as well as
        // the graph.
        if (g != this) {
            bounds.add(g->inq_bounds());
        }
    }
    if (bounds.is_empty()) {
        bounds = BoundingBox(Vector2(0, 0), Vector2(1, 1));
    }
    bounds.add_border(50);
    const double bw = bounds.inq_width();
    const double bh = bounds.inq_height();
    const Vector2 c = bounds.inq_rectangle().inq_centre();
    const KRVRectangle s = canvas->inq_s_area();
    const double aw = s.inq_width();
    const double ah = s.inq_height();
    double zoom;
    Vector2 view;
    // Compares the two shapes without dividing. For bounds 1600 by 300 in a window 800 by 600,
    // 240000 <= 960000, so the width decides: the zoom is 0.5 and the view starts 600 below the
    // centre.
    if (bh * aw <= bw * ah) {
        zoom = aw / bw;
        view = Vector2(c.x - bw / 2, c.y - (ah / aw) * bw / 2);
    } else {
        zoom = ah / bh;
        view = Vector2(c.x - (aw / ah) * bh / 2, c.y - bh / 2);
    }
    if (zoom > m_items[1].zoom) {
        // Kept as the view has always been placed: both coordinates scale
        // with the capped zoom.
        view = view * (zoom / m_items[1].zoom);
        zoom = m_items[1].zoom;
    }
    m_items[2].view = view;
    m_items[2].zoom = zoom;
}

void ZoomLevelGraphic::apply_current() {
    GraphicCanvas_PBC* canvas = inq_context()->inq_canvas();
    if (m_current == 2) {
        fit_global();
    } else {
        update_views();
    }
    const Item& item = m_items[m_current];
    // The qualified name calls the base class's version directly, bypassing an override in the
    // canvas's own class.
    canvas->GraphicCanvas_PBC::set_zoom_xy(item.view.x, item.view.y);
    canvas->set_zoom_no_stack(item.zoom);
}

void ZoomLevelGraphic::select_level(int index) {
    index = std::clamp(index, 0, 2);
    if (index == m_current) {
        return;
    }
    m_current = index;
    apply_current();
    set_bounds();
    prepare_drag();
}

void ZoomLevelGraphic::rebuild() {
    GraphicCanvas_PBC* canvas = inq_context()->inq_canvas();
    canvas->set_zoom_no_stack(m_items[0].zoom);
    const KRVRectangle s = canvas->inq_s_area();
    const double hw = std::floor(s.inq_width() / 2);
    const double hh = std::floor(s.inq_height() / 2);
    m_frames.clear();
    // Frames are kept relative to the centre, so moving the gauge needs no rebuild. A window 800
    // by 600 gives half sizes of 400 by 300 and 800 by 600.
    for (int i = 0; i < 2; ++i) {
        const double zoom = m_items[i].zoom;
        m_frames.emplace_back(Vector2(std::floor(-hw / zoom), std::floor(-hh / zoom)),
                              Vector2(std::floor(hw / zoom), std::floor(hh / zoom)));
    }
    canvas->set_zoom_no_stack(m_items[m_current].zoom);
    set_bounds();
    prepare_drag();
    if (m_current == 2) {
        apply_current();
    }
}

void ZoomLevelGraphic::move_by(double dx, double dy) {
    m_centre += Vector2(dx, dy);
    update_views();
    set_bounds();
}

void ZoomLevelGraphic::set_bounds() {
    if (m_current == 0 || m_frames.size() < 2) {
        DisplayGraphic::set_bounds(BoundingBox());
        return;
    }
    // The frame of the next finer level is the largest one drawn, so its box covers the other; the
    // early return keeps the index from being -1.
    KRVRectangle frame = m_frames[m_current - 1];
    frame.move_by(m_centre);
    BoundingBox box(frame);
    box.add_border(2);
    DisplayGraphic::set_bounds(box);
}

void ZoomLevelGraphic::draw_graphic(GraphicCanvasPainter_PBC* painter) {
    clear_needs_draw();
    if (inq_context()->inq_printing() || m_frames.size() < 2) {
        return;
    }
    GraphicCanvas_PBC* canvas = inq_context()->inq_canvas();
    // One screen pixel in canvas units, 2 at zoom 0.5, so the lines keep their thickness at any
    // zoom.
    const double pixel = 1.0 / canvas->inq_zoom();
    for (int i = m_current - 1; i >= 0; --i) {
        KRVRectangle frame = m_frames[i];
        frame.move_by(m_centre);
        const Vector2 lo = canvas->canvas2screen(frame.inq_bottom_left());
        const Vector2 hi = canvas->canvas2screen(frame.inq_top_right());
        const Vector2 a = canvas->screen2canvas(Vector2(std::floor(lo.x), std::floor(lo.y)));
        const Vector2 b = canvas->screen2canvas(Vector2(std::floor(hi.x), std::floor(hi.y)));
        painter->setcolour(is_selected() ? KRVColour(1, 0, 0) : m_items[i].colour);
        painter->rectfill(KRVRectangle(Vector2(a.x, b.y - pixel), Vector2(b.x, b.y)));
        painter->rectfill(KRVRectangle(Vector2(a.x, a.y), Vector2(b.x, a.y + pixel)));
        painter->rectfill(KRVRectangle(Vector2(a.x, a.y), Vector2(a.x + pixel, b.y)));
        painter->rectfill(KRVRectangle(Vector2(b.x - pixel, a.y), Vector2(b.x, b.y)));
    }
}

// A point counts when it is inside a frame grown by s and outside the same frame shrunk by s: with
// s = 4, a side at x = 400 takes points from about 396 to 404.
bool ZoomLevelGraphic::in_edge_band(const Vector2& point) const {
    GraphicCanvas_PBC* canvas = inq_context()->inq_canvas();
    const double s = std::ceil(std::sqrt(canvas->inq_selection_distance2()));
    const Vector2 p = point - m_centre;
    for (int i = 0; i < m_current && i < static_cast<int>(m_frames.size()); ++i) {
        KRVRectangle grown = m_frames[i];
        grown.add_border(s);
        KRVRectangle shrunk = m_frames[i];
        shrunk.add_border(-s);
        if (grown.is_inside(p) && !shrunk.is_inside(p)) {
            return true;
        }
    }
    return false;
}

int ZoomLevelGraphic::inq_pick_priority(const Vector2& point) {
    return m_current == 2 && in_edge_band(point) ? 10 : 0;
}

double ZoomLevelGraphic::get_selection_distance(const Vector2& p, unsigned, bool) {
    return inq_pick_priority(p) > 0 ? 0 : -1;
}

int ZoomLevelGraphic::inq_cursor_kind(const KRVMouseEvent* event) {
    if (event != nullptr && event->inq_kind() == KRVMouseEvent::MouseMoved &&
        inq_pick_priority(event->inq_location()) == 10) {
        return 5;
    }
    return 7;
}

Vector2 ZoomLevelGraphic::start_drag(const Vector2& point, SceneGraphPointerTool*) {
    m_grab = m_centre;
    return point;
}

void ZoomLevelGraphic::drag(SceneGraphPointerTool* tool) {
    drag_by(tool->inq_current_point() - tool->inq_press_point());
}

// Offsets count from the press, so each call starts from m_grab: offsets of 30 and then 40 move
// the centre by 40, not 70. The redraw is asked for twice, for the old and the new bounds.
void ZoomLevelGraphic::drag_by(const Vector2& offset) {
    need_redraw();
    m_centre = m_grab + offset;
    set_bounds();
    need_redraw();
    set_needs_draw();
}

BoundingBox ZoomLevelGraphic::end_drag() {
    BoundingBox area = inq_bounds();
    area.add_border(3);
    update_views();
    set_bounds();
    area.add(inq_bounds());
    set_selected(false);
    apply_current();
    return area;
}

void ZoomLevelGraphic::set_selected(bool selected) {
    SceneGraphGraphic::set_selected(selected);
}
