/*
 * Draws a parameter track as an editable curve with value and frame axes, and keeps that curve in
 * step with the track. The editor owns the curve it extracts from the track; a change notice
 * rebuilds it at once, or, while an edit is under way, is noted and acted on when the outermost
 * edit ends. Layout goes through set_bounds, which turns window size, graph size and scroll origin
 * into the plot rectangle that canvas_to_screen maps through. draw_self sets the bounds, then
 * stores the mapped end points, extremes and frame counts that draw_trims and draw_axes read, so
 * those two must run after it has done so.
 */
#include "xsheet/ui/paramgraph/ParameterFairingEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/OrvaneApp_PBC.h"
#include "app/OrvaneColourPrefs.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVUnitType.h"
#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/FairingCP.h"
#include "scene/KRVScene.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/ui/paramgraph/ParameterGraphScrollHandler.h"
#include "xsheet/ui/paramgraph/ParameterGraphWatcher.h"

namespace {

// Steps of the axes' layout, in canvas units: the value axis is 40 x 1.35
// wide and the frame axis 40 high, each inside a margin of 2.
constexpr double kMargin = 2.0;
constexpr double kValueAxisRight = 56.0;
constexpr double kFrameAxisTop = 42.0;
// Scroll positions run from 0 to 1, so 40 drag events outside the window carry the view over the
// full vertical range.
constexpr double kDragScrollStep = 0.025;

CoverSheet* current_cover_sheet() {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    KRVScene* scene = app ? app->inq_current_scene() : nullptr;
    return scene ? scene->inq_cover_sheet() : nullptr;
}

void add_rect(GraphicCanvasPainter_PBC* p, double x, double y, double w, double h) {
    p->moveto(x, y);
    p->lineto(x + w, y);
    p->lineto(x + w, y + h);
    p->lineto(x, y + h);
    p->closepath();
}

// A dynamic_cast of null yields null, so a missing key counts as not ratioed, as does a key that
// is not numeric. draw_self relies on this for points ahead of the first key.
bool is_ratioed(const KRVObject* key) {
    auto* numeric = dynamic_cast<const NumericKeyCell*>(key);
    return numeric && numeric->inq_ratio_data() != nullptr;
}

}  // namespace

ParameterFairingEditor::ParameterFairingEditor() : m_label_font(std::make_unique<KRVFont>(0, 6)) {
    set_font(*m_label_font);
    if (CoverSheet* sheet = current_cover_sheet()) {
        m_frame_rate = sheet->inq_frame_rate();
    }
    m_graph_width = visible_width();
    m_graph_height = visible_height();
}

ParameterFairingEditor::~ParameterFairingEditor() {
    // The base class must forget the curve before m_curve frees it, and the track must lose its
    // pointer to the watcher before the watcher goes. Both happen here, while the members still
    // exist.
    set_current_fairing(nullptr);
    set_watched_column(nullptr);
}

double ParameterFairingEditor::visible_width() const {
    return inq_area().inq_width();
}

double ParameterFairingEditor::visible_height() const {
    return inq_area().inq_height();
}

// --- Events ------------------------------------------------------------------

void ParameterFairingEditor::mouse_down(const KRVMouseEvent* event) {
    // The flag lets a press open only one edit, so a second press before the release does not
    // raise the depth that a single mouse_up lowers again.
    if (!m_mouse_edit) {
        m_mouse_edit = true;
        begin_edit();
    }
    FairingEditor::mouse_down(event);
}

bool ParameterFairingEditor::has_two_keys() const {
    KeyCell* first = m_column ? m_column->inq_first_key() : nullptr;
    return first && first->inq_next_key();
}

// Walks back from the dragged point to the nearest point that carries a key and answers for that
// key. With keys at points 0 and 4, dragging point 6 looks at 6, 5 and 4 and stops there.
bool ParameterFairingEditor::dragging_ratioed_key() const {
    const Fairing* curve = get_current_fairing();
    const int index = inq_dragged_index();
    if (!curve || index < 0) {
        return false;
    }
    // Points inside a key's eased run stand for that key.
    for (int i = index; i >= 0; --i) {
        const FairingCP* cp = curve->inq_control_point(i);
        if (cp && cp->inq_key_cell()) {
            return is_ratioed(cp->inq_key_cell());
        }
    }
    return false;
}

void ParameterFairingEditor::mouse_dragged(const KRVMouseEvent* event) {
    // A single key makes no graph to edit.
    if (!has_two_keys() || dragging_ratioed_key()) {
        return;
    }
    FairingEditor::mouse_dragged(event);
}

void ParameterFairingEditor::mouse_up(const KRVMouseEvent* event) {
    // The base class finishes the drag first, because end_edit may replace the curve and free the
    // ones set aside.
    FairingEditor::mouse_up(event);
    if (m_mouse_edit) {
        m_mouse_edit = false;
        end_edit();
    }
}

bool ParameterFairingEditor::key_down(const KRVKeyEvent* event) {
    bool zoomed = false;
    if (event && (event->inq_modifiers() & 4) != 0) {
        if (event->inq_key_code() == KRVKeyEvent::KeyZoomOut) {
            zoom_out_x();
            zoom_out_y();
            zoomed = true;
        } else if (event->inq_key_code() == KRVKeyEvent::KeyZoomIn) {
            zoom_in_x();
            zoom_in_y();
            zoomed = true;
        }
    }
    // The base class gets the key even after a zoom. It is called ahead of the || so that its work
    // is not skipped when zoomed is already true.
    const bool handled = FairingEditor::key_down(event);
    return zoomed || handled;
}

// --- Layout ------------------------------------------------------------------

Vector2 ParameterFairingEditor::canvas_to_screen(const Vector2& curve_point) const {
    // Maps curve coordinates, where 0 to 1 spans the plot rectangle. With its left edge at 58 and
    // a width of 400, x = 0.25 lands at 158. The result depends on the plot rectangle last set by
    // set_bounds.
    const KRVRectangle& plot = inq_plot_rect();
    return Vector2(plot.inq_left() + curve_point.x * plot.inq_width(),
                   plot.inq_bottom() + curve_point.y * plot.inq_height());
}

Vector2 ParameterFairingEditor::screen_to_canvas(const Vector2& canvas_point) {
    m_last_mouse = canvas_point;
    return FairingEditor::screen_to_canvas(canvas_point);
}

void ParameterFairingEditor::resize() {
    // A graph shown whole follows the window's size.
    if (m_x_zoom <= 1.0) {
        m_graph_width = visible_width();
    }
    if (m_y_zoom <= 1.0) {
        m_graph_height = visible_height();
    }
    set_bounds();
}

// Recomputes what depends on the window size, the graph size or the scroll origin: scrollbars,
// plot rectangle and axis rectangles. draw_self calls it on each pass before mapping a point, so a
// scroll that only moves the origin is picked up at the next redraw.
void ParameterFairingEditor::set_bounds() {
    const double w = visible_width();
    const double h = visible_height();
    const double W = m_graph_width > 0 ? m_graph_width : w;
    const double H = m_graph_height > 0 ? m_graph_height : h;
    const double h_ratio = W > 0 ? std::min(1.0, w / W) : 1.0;
    const double v_ratio = H > 0 ? std::min(1.0, h / H) : 1.0;
    Vector2 origin = inq_zoom_xy();
    Vector2 wanted = origin;
    // An axis that fits the window has nothing to scroll, so its origin goes back to 0. This is
    // what resets the offset after show_all_x and show_all_y, which do not touch it themselves.
    if (h_ratio >= 1.0) {
        wanted.x = 0;
    }
    if (v_ratio >= 1.0) {
        wanted.y = 0;
    }
    if (wanted.x != origin.x || wanted.y != origin.y) {
        set_zoom_xy(wanted.x, wanted.y);
        origin = wanted;
    }
    // The vertical position runs from 1 at the bottom to 0 at the top. With H = 600, h = 200 and
    // an origin of 300 it is 1 - 300 / 400 = 0.25, which scroll_vertically_to turns back into 300.
    // The W > w and H > h tests also keep the divisors above zero.
    const double h_pos = W > w ? origin.x / (W - w) : 0.0;
    const double v_pos = H > h ? 1.0 - origin.y / (H - h) : 1.0;
    if (auto* handler = dynamic_cast<ParameterGraphScrollHandler*>(inq_scroll_handler())) {
        handler->set_horiz_scrollbar(h_ratio, h_pos);
        handler->set_vert_scrollbar(v_ratio, v_pos);
    }
    KRVRectangle value_axis;
    KRVRectangle frame_axis;
    if (m_marks) {
        const double label_width = m_label_font->inq_string_width("10000");
        value_axis = KRVRectangle(Vector2(kMargin, kFrameAxisTop), Vector2(kValueAxisRight, H - 2));
        frame_axis = KRVRectangle(Vector2(kValueAxisRight, kMargin),
                                  Vector2(W - kMargin - label_width, kFrameAxisTop));
    } else {
        value_axis = KRVRectangle(Vector2(kMargin, kMargin), Vector2(kMargin, H - kMargin));
        frame_axis = KRVRectangle(Vector2(kMargin, kMargin), Vector2(W - kMargin, kMargin));
    }
    set_plot_rect(KRVRectangle(Vector2(value_axis.inq_right() + 2, frame_axis.inq_top() + 2),
                               Vector2(frame_axis.inq_right() - 2, value_axis.inq_top() - 2)));
    // The axes stay in view while the graph scrolls.
    m_value_axis = KRVRectangle(value_axis.inq_origin() + Vector2(origin.x, 0),
                                value_axis.inq_corner() + Vector2(origin.x, 0));
    m_frame_axis = KRVRectangle(frame_axis.inq_origin() + Vector2(0, origin.y),
                                frame_axis.inq_corner() + Vector2(0, origin.y));
}

// --- Drawing -----------------------------------------------------------------

void ParameterFairingEditor::draw_self(bool greyed) {
    // Draws in layers: trims, tangents, handle rings, curve, point marks and axes. Later layers
    // cover earlier ones, so the order of the blocks decides what stays visible.
    GraphicCanvasPainter_PBC* p = inq_painter();
    Fairing* curve = get_current_fairing();
    KeyCell* first_key = m_column ? m_column->inq_first_key() : nullptr;
    if (!p || !curve || !has_two_keys()) {
        return;
    }
    m_scene_length = m_column->inq_scene_length();
    m_cp_count = curve->inq_number_of_cps();
    m_n_between = curve->inq_number_between();
    m_greyed = greyed;
    CoverSheet* sheet = current_cover_sheet();
    TrimmedXSheetConverter* trims = sheet ? sheet->inq_trimmed_xsht_converter() : nullptr;
    m_first_frame =
        trims ? trims->inq_trimmed_frame_nu(first_key->inq_number()) : first_key->inq_number();
    // The bounds are set even for a curve without points, so the scrollbars still follow the
    // window; they also have to precede each canvas_to_screen call below.
    set_bounds();
    if (m_cp_count < 1) {
        return;
    }

    // The remembered points, in canvas units.
    const FairingCP* first = curve->inq_control_point(0);
    const FairingCP* last = curve->inq_control_point(m_cp_count - 1);
    double lowest = last->inq_position().y;
    double highest = lowest;
    for (int i = 0; i + 1 < m_cp_count; ++i) {
        const double y = curve->inq_control_point(i)->inq_position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    m_first_point = canvas_to_screen(first->inq_position());
    m_last_point = canvas_to_screen(last->inq_position());
    m_lowest_point = canvas_to_screen(Vector2(0, lowest));
    m_highest_point = canvas_to_screen(Vector2(0, highest));

    p->gsave();
    p->setlinewidth(0);
    if (trims && trims->inq_active_length() != m_scene_length && !greyed && !inq_suppressed()) {
        draw_trims();
    }

    // Segments: tangents, handle rings and the cubic itself, each batched
    // into one path (a long track has thousands of segments).
    const double ring = ControlPoint::get_cp(7)->inq_size_in(p) / 2;
    // Each half of a ring is one cubic. Its middle lies at 3/4 of the control height k, so k = 4/3
    // of the radius makes the ring as high as it is wide: ring = 3 gives k = 4 and a top at 3.
    const double k = 4.0 / 3.0 * ring;
    auto add_ring = [&](const Vector2& c) {
        p->moveto(c + Vector2(ring, 0));
        p->curveto(c + Vector2(ring, k), c + Vector2(-ring, k), c + Vector2(-ring, 0));
        p->curveto(c + Vector2(-ring, -k), c + Vector2(ring, -k), c + Vector2(ring, 0));
        p->closepath();
    };
    // A segment belongs to the last key at or before its first point. The flags are worked out
    // once, because the tangent, ring and curve passes below each need them.
    std::vector<bool> drawn(static_cast<size_t>(m_cp_count), false);
    const KRVObject* key = nullptr;
    for (int i = 0; i + 1 < m_cp_count; ++i) {
        if (const KRVObject* here = curve->inq_control_point(i)->inq_key_cell()) {
            key = here;
        }
        drawn[static_cast<size_t>(i)] = !is_ratioed(key);
    }
    p->setgray(greyed ? 0.7 : 0.5);
    p->newpath();
    for (int i = 0; i + 1 < m_cp_count; ++i) {
        if (!drawn[static_cast<size_t>(i)]) {
            continue;
        }
        const FairingCP* a = curve->inq_control_point(i);
        const FairingCP* b = curve->inq_control_point(i + 1);
        p->moveto(canvas_to_screen(a->inq_position()));
        p->lineto(canvas_to_screen(a->inq_second_handle()));
        p->moveto(canvas_to_screen(b->inq_position()));
        p->lineto(canvas_to_screen(b->inq_first_handle()));
    }
    p->stroke();
    p->newpath();
    for (int i = 0; i + 1 < m_cp_count; ++i) {
        if (drawn[static_cast<size_t>(i)]) {
            add_ring(canvas_to_screen(curve->inq_control_point(i)->inq_second_handle()));
            add_ring(canvas_to_screen(curve->inq_control_point(i + 1)->inq_first_handle()));
        }
    }
    p->stroke();
    p->setgray(greyed ? 0.5 : 0.0);
    p->newpath();
    for (int i = 0; i + 1 < m_cp_count; ++i) {
        if (!drawn[static_cast<size_t>(i)]) {
            continue;
        }
        const FairingCP* a = curve->inq_control_point(i);
        const FairingCP* b = curve->inq_control_point(i + 1);
        p->moveto(canvas_to_screen(a->inq_position()));
        p->curveto(canvas_to_screen(a->inq_second_handle()),
                   canvas_to_screen(b->inq_first_handle()), canvas_to_screen(b->inq_position()));
    }
    p->stroke();

    // Point marks, also where a ratioed key's segment is left out.
    const double half = ControlPoint::get_cp(1)->inq_size_in(p) / 2;
    // There are two passes because unselected marks are stroked and selected ones filled, in
    // different greys. The selected pass comes second, so its marks lie on top.
    for (int pass = 0; pass < 2; ++pass) {
        const bool selected = pass == 1;
        p->setgray(selected ? (greyed ? 0.5 : 0.0) : (greyed ? 0.9 : 0.4));
        p->newpath();
        bool any = false;
        for (int i = 0; i < m_cp_count; ++i) {
            const FairingCP* cp = curve->inq_control_point(i);
            if (cp->is_selected() == selected) {
                const Vector2 c = canvas_to_screen(cp->inq_position());
                add_rect(p, c.x - half, c.y - half, 2 * half, 2 * half);
                any = true;
            }
        }
        if (any) {
            selected ? p->fill() : p->stroke();
        }
    }
    p->grestore();

    if (m_marks) {
        draw_axes(greyed);
    }
}

void ParameterFairingEditor::set_value_colours(bool greyed) {
    m_value_tick_colour = KRVColour(greyed ? 0.8 : 0.0);
    m_frame_tick_colour = KRVColour(0.0);
    m_sample_line_colour = KRVColour(greyed ? 0.85 : 0.5);
    m_text_colour = KRVColour(0.0);
}

void ParameterFairingEditor::set_marked_colours(bool greyed) {
    if (greyed) {
        m_value_tick_colour = KRVColour(0.9, 0.85, 0.85);
        m_sample_line_colour = KRVColour(0.3, 0.05, 0.05);
    } else {
        m_value_tick_colour = KRVColour(0.9, 0.1, 0.1);
        m_sample_line_colour = KRVColour(0.9, 0.1, 0.1);
    }
}

KRVString ParameterFairingEditor::value_label(double value) const {
    KRVDefaultUnitHandler* units = m_column ? m_column->inq_unit_handler() : nullptr;
    if (!units) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", value);
        return KRVString(text);
    }
    return m_column->is_y_column(0) ? units->y_to_units(value, true)
                                    : units->x_to_units(value, true);
}

// With sample units 1 the frame number is divided by the frame rate. At a rate of 24, frame 60
// gives 2 when whole is set, since the integer division drops the rest, and 2.5 otherwise. A rate
// of zero falls back to the plain frame number.
KRVString ParameterFairingEditor::frame_label(int frame, bool whole) const {
    char text[64];
    if (m_sample_units == 1 && m_frame_rate > 0) {
        if (whole) {
            std::snprintf(text, sizeof text, "%d", frame / m_frame_rate);
        } else {
            std::snprintf(text, sizeof text, "%.1lf", static_cast<double>(frame) / m_frame_rate);
        }
    } else {
        std::snprintf(text, sizeof text, "%d", frame);
    }
    return KRVString(text);
}

void ParameterFairingEditor::draw_axes(bool greyed) {
    GraphicCanvasPainter_PBC* p = inq_painter();
    Fairing* curve = get_current_fairing();
    if (!p || !curve || !m_column) {
        return;
    }
    // The x of A and the y of B carry the scroll origin, so what is placed by them stays in view,
    // while what is placed by C scrolls with the curve.
    const Vector2 A(m_value_axis.inq_left(), m_value_axis.inq_bottom());
    const Vector2 B(m_frame_axis.inq_left(), m_frame_axis.inq_bottom());
    const KRVRectangle& plot = inq_plot_rect();
    const Vector2 C(plot.inq_left(), plot.inq_bottom());
    const double fs = m_label_font->inq_size();
    const int n = m_n_between;
    const bool path = m_column->is_path_column();
    set_value_colours(greyed);

    // Path distances in unit 8 are labelled in unit 3.
    KRVDefaultUnitHandler* units = m_column->inq_unit_handler();
    const bool swapped_unit = path && units && units->inq_default_unit() == 8;
    // The handler comes from the track and outlives this drawing, so the unit is put back at the
    // end. A return added in between would leave it switched.
    if (swapped_unit) {
        units->set_default_unit(3);
    }
    auto value_at = [&](int frame) {
        return path ? static_cast<PathSubColumn*>(m_column)->inq_distance_along_path(frame)
                    : m_column->inq_element(0, frame);
    };

    p->gsave();
    p->setlinewidth(0);
    p->setgray(0.0);
    p->newpath();
    add_rect(p, A.x + 3, m_first_point.y - 1, 16, 2);
    add_rect(p, A.x + 3, m_last_point.y - 1, 16, 2);
    add_rect(p, A.x + 4, m_lowest_point.y, 2, m_highest_point.y - m_lowest_point.y);
    add_rect(p, m_first_point.x - 1, B.y + 3, 2, 30);
    add_rect(p, m_last_point.x - 1, B.y + 3, 2, 30);
    add_rect(p, m_first_point.x, B.y + 2 * fs + 2, m_last_point.x - m_first_point.x, 2);
    p->fill();

    const bool text = m_text && !inq_suppressed();
    p->set_font(*m_label_font);
    if (text) {
        // n counts the frames between the two ends of the curve, so the last key lies n + 1 frames
        // after the first: first frame 1 and n = 8 give 10.
        const int end_frame = m_first_frame + n + 1;
        const KRVString first_label = m_sample_units == 1 ? frame_label(m_first_frame - 1, false)
                                                          : frame_label(m_first_frame, true);
        const KRVString last_label = frame_label(end_frame, m_sample_units != 1);
        p->setcolour(m_text_colour);
        p->string_show(first_label,
                       m_first_point.x - 2 - m_label_font->inq_string_width(first_label), B.y + 2);
        p->string_show(last_label, m_last_point.x + 2, B.y + 2);
        p->string_show(value_label(value_at(m_first_frame)), A.x + 20, m_first_point.y - fs / 2);
        p->string_show(value_label(value_at(end_frame)), A.x + 20, m_last_point.y - fs / 2);
    }
    if (curve->inq_marked()) {
        set_marked_colours(greyed);
    }

    // Samples every interval, from the first multiple after the first frame
    // up to the frame before the last key.
    const int interval = std::max(1, m_sample_interval);
    // The remainder gives the distance to the next multiple. First frame 1 and interval 5 give 5 -
    // 1 = 4, so sampling starts at frame 5; first frame 5 gives a full 5 and starts at 10.
    const int first_offset = interval - m_first_frame % interval;
    const double span = m_scene_length > 1 ? m_scene_length - 1.0 : 0.0;
    struct Sample {
        int frame;
        double x;
        double y;
    };
    std::vector<Sample> samples;
    for (long v = first_offset; v <= n; v += interval) {
        const int frame = m_first_frame + static_cast<int>(v);
        // A one-frame scene has no time axis: every sample is at its start.
        const double t = span > 0 ? (frame - 1) / span : 0.0;
        const double height = curve->get_height_double(t);
        const double y = std::floor(height * plot.inq_height() + C.y);
        // The position follows the share of the way between the end points: v = 4 and n = 9 give
        // 4/10 of the distance from the first to the last.
        const double x =
            m_first_point.x + (m_last_point.x - m_first_point.x) * static_cast<double>(v) / (n + 1);
        samples.push_back({frame, x, y});
    }
    if (!samples.empty()) {
        // One-unit ticks as hairlines through their middles: thousands of
        // overlapping filled rectangles cost the rasteriser far more.
        p->setcolour(m_value_tick_colour);
        p->newpath();
        for (const Sample& s : samples) {
            p->moveto(A.x + 2, s.y + 0.5);
            p->lineto(A.x + 18, s.y + 0.5);
        }
        p->stroke();
        p->setcolour(m_frame_tick_colour);
        p->newpath();
        for (const Sample& s : samples) {
            p->moveto(s.x + 0.5, B.y + 2 * fs);
            p->lineto(s.x + 0.5, B.y + 2 * fs + 16);
        }
        p->stroke();
        if (m_lines) {
            p->setcolour(m_sample_line_colour);
            p->newpath();
            for (const Sample& s : samples) {
                p->moveto(s.x, A.y);
                p->lineto(s.x, s.y);
            }
            p->stroke();
        }
        if (m_points) {
            p->setgray(greyed ? 0.5 : 0.0);
            const ControlPoint* mark = ControlPoint::get_cp(5);
            for (const Sample& s : samples) {
                mark->draw(p, Vector2(s.x, s.y));
            }
        }
        if (text) {
            // Every sample is labelled unless its label would fall on the
            // one drawn before it: at one frame per pixel the labels of a
            // long track would be an unreadable smear, and drawing thousands
            // of them costs more than a frame's time.
            p->setcolour(m_text_colour);
            // The last sample has the highest frame number, so the width of its label, plus a gap
            // of 2, serves as the spacing for them all.
            const double frame_spacing =
                m_label_font->inq_string_width(frame_label(samples.back().frame, true)) + 2;
            // The infinite starting values make the first sample pass both tests. Frame and value
            // labels are thinned separately: a flat stretch of curve keeps its frame labels but
            // shows its value once.
            double next_frame_x = -HUGE_VAL;
            double last_value_y = HUGE_VAL;
            for (const Sample& s : samples) {
                if (s.x >= next_frame_x) {
                    p->string_show(frame_label(s.frame, true), s.x + 1, B.y + fs / 2 + 4);
                    next_frame_x = s.x + frame_spacing;
                }
                if (std::fabs(s.y - last_value_y) >= fs) {
                    p->string_show(value_label(value_at(s.frame)), A.x + 20, s.y - fs / 2);
                    last_value_y = s.y;
                }
            }
            KRVString caption;
            const KRVString* header = m_column->inq_header_text();
            if (header && !header->is_null()) {
                caption += *header;
            }
            if (path) {
                caption += " (Distance Along Path) ";
            } else if (!caption.is_null()) {
                // Header and unit would otherwise run together ("SizeInches").
                caption += " ";
            }
            if (units) {
                caption += inq_name_for_unit(units->inq_default_unit());
            }
            p->string_show(caption, A.x + 4, m_highest_point.y + 6);
        }
    }
    p->grestore();
    if (swapped_unit) {
        units->set_default_unit(8);
    }
}

void ParameterFairingEditor::draw_trims() {
    GraphicCanvasPainter_PBC* p = inq_painter();
    CoverSheet* sheet = current_cover_sheet();
    TrimmedXSheetConverter* trims = sheet ? sheet->inq_trimmed_xsht_converter() : nullptr;
    if (!p || !trims) {
        return;
    }
    const double x0 = m_first_point.x;
    const double x1 = m_last_point.x;
    // This is the width of one frame, as n + 1 steps lie between the first and the last point.
    // With 9 frames between them, 400 units give 40 each.
    const double fw = (x1 - x0) / (m_n_between + 1);
    const double height = m_graph_height - 2;
    OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    p->setcolour(prefs ? prefs->inq_colour(8, false) : KRVColour(0.85));
    if (m_first_frame <= 0) {
        p->rectfill(x0, kFrameAxisTop, -m_first_frame * fw, height);
    }
    const int m = m_scene_length + (m_first_frame <= 0 ? m_first_frame : 0);
    const double end_width = trims->inq_end_trim_frames() * fw;
    p->rectfill(x0 + m * fw - end_width, kFrameAxisTop, end_width, height);
}

// --- Dragging ----------------------------------------------------------------

void ParameterFairingEditor::dragged_to(const Vector2& canvas_point) {
    // The base class handles the drag first. The rest runs only when the pointer is above or below
    // the area, and then scrolls one step per event and enlarges the graph where it needs room.
    FairingEditor::dragged_to(canvas_point);
    const KRVRectangle area = inq_area();
    const bool below = canvas_point.y < area.inq_bottom();
    const bool above = canvas_point.y > area.inq_top();
    if (!below && !above) {
        return;
    }
    auto* handler = dynamic_cast<ParameterGraphScrollHandler*>(inq_scroll_handler());
    double pos = handler ? handler->inq_vertical_scroll_position() : 0.0;
    if (below) {
        pos = std::min(1.0, pos + kDragScrollStep);
    } else {
        pos = std::max(0.0, pos - kDragScrollStep);
    }
    const Vector2 origin = inq_zoom_xy();
    // Dragging above a graph 300 high to y = 320 makes it 320 high; dragging to y = -10 with the
    // view at the very bottom adds 10, giving 310. The zoom factor stays as it is.
    if (canvas_point.y > m_graph_height) {
        m_graph_height = canvas_point.y;
    } else if (origin.y == 0 && canvas_point.y < 0) {
        m_graph_height += -canvas_point.y;
    }
    scroll_vertically_to(pos);
    set_bounds();
}

// --- The track and its curve -------------------------------------------------

void ParameterFairingEditor::set_watched_column(NumericSubColumn* track) {
    // There is nothing to do for a track that is already watched, or for null when no track is
    // set. The curve is not touched here; the caller has to replace it through rebuild_curve or
    // take_curve.
    if (track == m_column && (track == nullptr || m_watcher)) {
        return;
    }
    if (m_watcher) {
        // The track was given a plain pointer to the watcher, so the watcher is taken off before
        // it is destroyed. With a null sub-column there is nothing to take it off from.
        if (SubColumn* sub = m_watcher->inq_sub_column()) {
            sub->remove_watcher(m_watcher.get());
        }
        m_watcher.reset();
    }
    m_column = track;
    if (track) {
        m_watcher = std::make_unique<ParameterGraphWatcher>(track, this);
        track->add_watcher(m_watcher.get());
    }
    need_redraw();
}

void ParameterFairingEditor::take_curve(Fairing* curve) {
    // Takes ownership of the curve, which may be null. The base class is pointed at the new curve
    // before the old one goes: outside an edit the old one is freed on return, during an edit it
    // is parked in m_retired, since the edit may still be using it.
    std::unique_ptr<Fairing> old = std::move(m_curve);
    m_curve.reset(curve);
    set_current_fairing(curve);
    if (old) {
        if (inq_edit_under_way()) {
            m_retired.push_back(std::move(old));
        }
    }
    need_redraw();
}

void ParameterFairingEditor::rebuild_curve() {
    m_stale = false;
    take_curve(m_column ? m_column->extract_column_fairing() : nullptr);
}

void ParameterFairingEditor::watched_column_changed() {
    if (!m_column) {
        return;
    }
    // During an edit the change is only noted. Several changes then cost one rebuild, done by
    // flush_pending, and the curve being dragged is not swapped out under the mouse.
    if (inq_edit_under_way()) {
        m_stale = true;
        return;
    }
    rebuild_curve();
}

void ParameterFairingEditor::watched_column_gone() {
    // May run inside the watcher's own notice: nothing touches the watcher
    // or the track after this.
    set_watched_column(nullptr);
    // In mid-edit the curve is kept alive until flush_pending drops it. The stale mark is cleared
    // because there is no track left to rebuild from.
    if (inq_edit_under_way()) {
        m_gone = true;
        m_stale = false;
        return;
    }
    take_curve(nullptr);
}

void ParameterFairingEditor::begin_edit() {
    // Edits nest: only the end_edit that brings the depth back to 0 applies the pending changes,
    // so each call needs its own end_edit.
    ++m_edit_depth;
}

void ParameterFairingEditor::end_edit() {
    if (m_edit_depth == 0) {
        return;
    }
    if (--m_edit_depth > 0) {
        return;
    }
    // Pending changes are applied before the callback, so that the callback meets the current
    // curve.
    flush_pending();
    if (m_edit_end_callback) {
        m_edit_end_callback();
    }
}

void ParameterFairingEditor::flush_pending() {
    // A lost track outranks a stale curve, since nothing could be extracted any more. The retired
    // curves are freed last, when the edit that might have used them is over.
    if (m_gone) {
        m_gone = false;
        m_stale = false;
        take_curve(nullptr);
    } else if (m_stale) {
        rebuild_curve();
    }
    m_retired.clear();
}

// --- Samples -----------------------------------------------------------------

void ParameterFairingEditor::set_sample_display(int units, int code) {
    m_sample_units = units;
    m_sample_code = code;
    update_sample_interval();
}

void ParameterFairingEditor::set_frame_rate(int rate) {
    if (rate > 0) {
        m_frame_rate = rate;
    }
}

void ParameterFairingEditor::update_sample_interval() {
    if (CoverSheet* sheet = current_cover_sheet()) {
        set_frame_rate(sheet->inq_frame_rate());
    }
    int interval = m_sample_interval;
    if (m_sample_units == 0) {
        // Codes from 1000 up count in multiples of the frame rate: at 24, code 1002 gives 48
        // frames, while code 5 gives 5. Code 1000 gives 0, which the limit below lifts to 1.
        interval = m_sample_code < 1000 ? m_sample_code : m_frame_rate * (m_sample_code - 1000);
    } else if (m_sample_units == 1) {
        interval = m_frame_rate * m_sample_code;
    }
    // An interval below one frame would never end the sampling.
    m_sample_interval = std::max(1, interval);
    need_redraw();
}

// --- Zoom and scrolling ------------------------------------------------------

void ParameterFairingEditor::show_all_x() {
    m_x_zoom = 1.0;
    m_graph_width = visible_width();
    set_bounds();
    need_redraw();
}

void ParameterFairingEditor::show_all_y() {
    m_y_zoom = 1.0;
    m_graph_height = visible_height();
    set_bounds();
    need_redraw();
}

void ParameterFairingEditor::zoom_in_x() {
    // The test is made on the doubled value, so the zoom does not pass the limit: with a limit of
    // 8, a zoom of 4 goes to 8 and 8 stays.
    if (m_x_zoom * 2 > inq_max_zoom()) {
        return;
    }
    const Vector2 origin = inq_zoom_xy();
    // Origin and width double together, so the left edge of the view keeps its share of the graph:
    // 100 of 400 becomes 200 of 800.
    set_zoom_xy(2 * origin.x, origin.y);
    m_x_zoom *= 2;
    m_graph_width *= 2;
    set_bounds();
    need_redraw();
}

void ParameterFairingEditor::zoom_in_y() {
    if (m_y_zoom * 2 > inq_max_zoom()) {
        return;
    }
    const Vector2 origin = inq_zoom_xy();
    set_zoom_xy(origin.x, 2 * origin.y);
    m_y_zoom *= 2;
    m_graph_height *= 2;
    set_bounds();
    need_redraw();
}

void ParameterFairingEditor::zoom_out_x() {
    // Halving below 1 falls back to the full view, so zooming out stops at 1.0. The graph width is
    // then taken from the window instead of being halved.
    m_x_zoom /= 2;
    if (m_x_zoom < 1.0) {
        show_all_x();
        return;
    }
    const Vector2 origin = inq_zoom_xy();
    set_zoom_xy(origin.x / 2, origin.y);
    m_graph_width /= 2;
    set_bounds();
    need_redraw();
}

void ParameterFairingEditor::zoom_out_y() {
    m_y_zoom /= 2;
    if (m_y_zoom < 1.0) {
        show_all_y();
        return;
    }
    const Vector2 origin = inq_zoom_xy();
    set_zoom_xy(origin.x, origin.y / 2);
    m_graph_height /= 2;
    set_bounds();
    need_redraw();
}

void ParameterFairingEditor::scroll_vertically_to(double p) {
    const double range = std::max(0.0, m_graph_height - visible_height());
    const Vector2 origin = inq_zoom_xy();
    set_zoom_xy(origin.x, range * (1 - std::clamp(p, 0.0, 1.0)));
    need_redraw();
}

void ParameterFairingEditor::scroll_horizontally_to(double p) {
    const double range = std::max(0.0, m_graph_width - visible_width());
    const Vector2 origin = inq_zoom_xy();
    set_zoom_xy(range * std::clamp(p, 0.0, 1.0), origin.y);
    need_redraw();
}

// --- Display options ---------------------------------------------------------

void ParameterFairingEditor::set_marks(bool on) {
    m_marks = on;
    // Showing or hiding the axes changes the plot rectangle, so the layout is redone; the text,
    // line and point options leave it alone and need only a redraw.
    set_bounds();
    need_redraw();
}

void ParameterFairingEditor::set_text(bool on) {
    m_text = on;
    need_redraw();
}

void ParameterFairingEditor::set_lines(bool on) {
    m_lines = on;
    need_redraw();
}

void ParameterFairingEditor::set_points(bool on) {
    m_points = on;
    need_redraw();
}
