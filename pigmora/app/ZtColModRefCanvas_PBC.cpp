/*
 * Shows one reference drawing, either the previous frame or the one chosen for the current
 * colour's template. The driving call is update: it rebuilds the menu when the template has
 * changed, swaps the drawing when the target has changed, and fits the view to the area picked by
 * the zoom state. The shown drawing stays locked in DrawingProvider for as long as m_shown_id
 * holds its id, and m_shown is the graphic made for it, so the two must change together. Note
 * labels are spaced out again after a zoom, because their least size is set in screen terms.
 */
#include "pigmora/app/ZtColModRefCanvas_PBC.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrViewMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingChoice.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicWindow.h"
#include "platform/pgfvui/DisplayArrow.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/DisplayNote.h"
#include "platform/pgfvui/MarkupCanvasInstaller.h"
#include "platform/pgfvui/ZtfcRect.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

namespace {

const PalTemplate* current_template() {
    return CurrLColManager::inq_sysmanager()->inq_currlcol().inq_template();
}

// An area whose corners meet shows nothing.
bool usable(const BoundingBox& area) {
    return !area.is_empty() && area.inq_min() != area.inq_max();
}

}  // namespace

ZtColModRefCanvas_PBC::ZtColModRefCanvas_PBC() {
    set_display_mode(6);
    update_zoom_ui();
    need_redraw();
}

ZtColModRefCanvas_PBC::~ZtColModRefCanvas_PBC() {
    // An id of -1 means no lock is held; any other id is a lock taken by update_display that has
    // to be given back.
    if (m_shown_id != -1) {
        DrawingProvider::unlock(m_shown_id);
        m_shown_id = -1;
    }
}

void ZtColModRefCanvas_PBC::set_choices(DrawingChoiceArray* choices) {
    m_choices = choices;
    rebuild_menu();
}

// The choice is an index into the template's list, not a row of the sorted menu, and -1 stands for
// the previous frame. Only the choice is recorded here; the next update brings the drawing on
// screen.
void ZtColModRefCanvas_PBC::menu_choice_changed(int choice) {
    m_show_prev = choice == -1;
    if (m_show_prev || m_choices == nullptr) {
        return;
    }
    if (DrawingChoice* list = m_choices->inq_list_for(current_template())) {
        list->set_chosen(choice);
    }
}

void ZtColModRefCanvas_PBC::set_zoom_state(int state) {
    m_zoom_state = state;
    update_zoom_ui();
}

void ZtColModRefCanvas_PBC::set_zoom_from(const ZtColModRefCanvas_PBC& other) {
    m_zoom_state = other.m_zoom_state;
    update_zoom_ui();
    // State -1 means a fixed area, so the other canvas's area is copied once and later changes
    // there do not reach this one. The other states work their area out at each query.
    if (m_zoom_state == -1) {
        m_own_zoom = other.inq_area_in_view();
    }
}

BoundingBox ZtColModRefCanvas_PBC::inq_area_in_view() const {
    const CurrViewMngr* views = CurrViewMngr::inq_sysmngr();
    BoundingBox area;
    // State 1 needs a shown drawing for its frame; without one it falls through to the union of
    // views, as an unlisted state does.
    switch (m_zoom_state) {
        case -1:
            area = m_own_zoom;
            break;
        case 0:
            area = BoundingBox(views->inq_saved());
            break;
        case 2:
            area = BoundingBox(views->inq_current());
            break;
        case 1:
            if (m_shown != nullptr) {
                area = BoundingBox(m_shown->inq_frame());
                break;
            }
            [[fallthrough]];
        default:
            area = BoundingBox(views->inq_union());
            break;
    }
    // Callers then need to test only is_empty: an area from (3, 3) to (3, 3) also comes back
    // empty.
    if (!usable(area)) {
        area.set_empty();
    }
    return area;
}

// Returns the drawing to show, or -1 for none, and sets its map. The previous frame takes
// precedence over the level's choice and starts from the default map.
int ZtColModRefCanvas_PBC::get_target_id(const LCol2VisAtt** map) const {
    *map = m_default_map;
    if (m_show_prev) {
        return CurrDrawMngr::inq_sysmngr()->inq_prev();
    }
    if (m_choices != nullptr) {
        const PalTemplate* t = current_template();
        *map = m_choices->inq_lcol2visatt_for(t);
        return m_choices->inq_drawing_for(t);
    }
    return -1;
}

void ZtColModRefCanvas_PBC::remove_shown() {
    if (m_shown == nullptr) {
        return;
    }
    // The area to repaint comes from the graphic's own bounds, so it is asked for while the
    // graphic is still there.
    need_redraw(m_shown->inq_c_actual_drawing_bounds());
    DrawingProvider::unlock(m_shown_id);
    m_shown_id = -1;
    DisplayDraw* shown = m_shown;
    // Cleared before the graphic is taken off the canvas, so code reached from the removal finds
    // no drawing shown.
    m_shown = nullptr;
    remove_graphic(shown);
    MarkupCanvasInstaller::remove_notes(this);
}

void ZtColModRefCanvas_PBC::update_display() {
    const LCol2VisAtt* map = nullptr;
    int target = get_target_id(&map);
    // Without a map the drawing has no colours to be shown in, so the target is dropped.
    if (map == nullptr) {
        target = -1;
    }
    // The level's map is by the level's templates: the previous drawing is
    // shown through a copy made over its own. The old copy stays until the
    // graphic using it has the new one or is gone.
    std::unique_ptr<LCol2VisAtt> old_prev_map;
    if (m_show_prev && target != -1) {
        // The copy is kept until the drawing, the level's map or the copy's freshness changes.
        // Moving from previous drawing 7 to 8, for example, makes the target differ from
        // m_prev_map_id and forces a new one.
        if (target != m_prev_map_id || map != m_prev_level_map ||
            ZtDrawCanvas::drawing_map_stale(m_prev_map.get(), map, target)) {
            old_prev_map = std::move(m_prev_map);
            m_prev_map = ZtDrawCanvas::map_for_drawing(map, target);
            m_prev_map_id = target;
            m_prev_level_map = map;
        }
        // If no copy could be made, the level's map is used directly.
        map = m_prev_map != nullptr ? m_prev_map.get() : map;
    }
    // With the same drawing only its map is renewed. Both ids can also be -1, with nothing wanted
    // and nothing shown, hence the null test.
    if (target == m_shown_id) {
        if (m_shown != nullptr) {
            m_shown->set_lcol2visatt(map);
        }
        return;
    }
    Drawing* drawing = target != -1 ? DrawingProvider::lock(target) : nullptr;
    // A target the store cannot lend is shown as no drawing at all.
    remove_shown();
    // When the lock fails m_shown_id stays -1, so the next update sees a difference and tries
    // again.
    if (drawing != nullptr) {
        m_shown_id = target;
        m_shown = new DisplayDraw(target, inq_ztfc_rect(target), map, false);
        add_graphic(m_shown);
        zoom_to_win();
        if (m_show_markup) {
            MarkupCanvasInstaller::install_notes(this, drawing->inq_notecontainer4readwrite());
            // The fit above ran before these notes were on the canvas, so they need a pass of
            // their own.
            keep_notes_apart();
        }
        need_redraw();
    }
    set_win_characteristics();
}

bool ZtColModRefCanvas_PBC::zoom_to_win() {
    const BoundingBox area = inq_area_in_view();
    if (area.is_empty()) {
        return false;
    }
    const KRVRectangle screen = inq_s_area();
    const Vector2 size(screen.inq_width(), screen.inq_height());
    // The fit is skipped only if area, screen size, zoom and origin all match the last one. A pan
    // or zoom made in between therefore fails the test, and the view is fitted again.
    if (m_fitted && area == m_fitted_area && size == m_fitted_screen &&
        GraphicCanvas_PBC::inq_zoom() == m_fitted_zoom && inq_zoom_xy() == m_fitted_origin) {
        return true;
    }
    if (!zoom_rect_to_win(area.inq_rectangle(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, false)) {
        return false;
    }
    m_fitted = true;
    m_fitted_area = area;
    m_fitted_screen = size;
    // Read back after the call, since the zoom limits can give a result other than the exact fit.
    m_fitted_zoom = GraphicCanvas_PBC::inq_zoom();
    m_fitted_origin = inq_zoom_xy();
    keep_notes_apart();
    return true;
}

void ZtColModRefCanvas_PBC::update() {
    // The menu comes before the display because rebuilding it can turn m_show_prev on, which
    // changes the target.
    if (!m_menu_built || current_template() != m_menu_template) {
        rebuild_menu();
    }
    update_display();
    // Needed even when the drawing stayed the same, as the area in view or the window's size may
    // have changed.
    zoom_to_win();
    GraphicCanvas_PBC::update();
}

void ZtColModRefCanvas_PBC::rebuild_menu() {
    const PalTemplate* t = current_template();
    const DrawingChoice* list =
        (m_choices != nullptr && t != nullptr) ? m_choices->inq_list_for(t) : nullptr;
    // With nothing to choose from, the previous frame is selected if it is allowed. The flag is
    // not cleared here when a later template has entries; menu_choice_changed does that.
    if (m_allow_prev && (list == nullptr || list->inq_num_entries() == 0)) {
        m_show_prev = true;
    }
    construct_menu(list);
    m_menu_template = t;
    m_menu_built = true;
}

void ZtColModRefCanvas_PBC::construct_menu(const DrawingChoice* list) {
    m_menu.clear();
    if (m_allow_prev) {
        m_menu.push_back({"Previous frame", -1, m_show_prev});
    }
    const int entries = list != nullptr ? list->inq_num_entries() : 0;
    for (int i = 0; i < entries; ++i) {
        const int id = list->inq_entry(i);
        KRVString name("[Missing]");
        // The lock is held only while the name is read. A drawing that cannot be locked still gets
        // a row, under the placeholder name.
        if (const Drawing* drawing = DrawingProvider::lock(id)) {
            name = drawing->inq_name();
            DrawingProvider::unlock(id);
        }
        const bool selected = i == list->inq_chosen() && !(m_allow_prev && m_show_prev);
        // The row carries its list index, so sorting moves it without changing what it selects.
        m_menu.push_back({name, i, selected});
    }
    // Sorted as the menu shows it: letters whatever their case.
    auto folded = [](const KRVString& text) {
        std::string key(text.c_str());
        for (char& ch : key) {
            // The cast to unsigned char matters: tolower is undefined for negative values other
            // than EOF, and a plain char can be negative.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        return key;
    };
    // Stable, so names differing only in case keep their list order: sky, Arm, SKY becomes Arm,
    // sky, SKY. The previous frame's row is sorted among the others.
    std::stable_sort(m_menu.begin(), m_menu.end(), [&folded](const MenuItem& a, const MenuItem& b) {
        return folded(a.text) < folded(b.text);
    });
    menu_rebuilt();
}

bool ZtColModRefCanvas_PBC::inq_display_mode_supported(int mode) const {
    return mode == 2 || mode == 3 || mode == 5 || mode == 6 || mode == 8;
}

void ZtColModRefCanvas_PBC::set_current_lcolour(const TemplateColour& c) {
    ZtCanvas_PBC::set_current_lcolour(c);
    // The shared manager gets the colour too, so a colour with another template leads to a new
    // menu at the next update.
    CurrLColManager::inq_sysmanager()->set_currlcol(c);
}

void ZtColModRefCanvas_PBC::clear() {
    // This sets m_shown_id back to -1, so a later update shows the drawing again if it is still
    // the target.
    remove_shown();
    set_win_characteristics();
}

void ZtColModRefCanvas_PBC::set_zoom(const Zoom2& z, bool push) {
    ZtCanvas_PBC::set_zoom(z, push);
    keep_notes_apart();
}

// Works through the notes in canvas order: the first one left is shown, later ones overlapping it
// are hidden, and the rest go to the next round. A hidden note hides nothing itself: if A overlaps
// B and B overlaps C, but A does not touch C, then A and C are shown.
void ZtColModRefCanvas_PBC::keep_notes_apart() {
    std::vector<DisplayNote*> notes;
    std::vector<DisplayArrow*> arrows;
    for (DisplayGraphic* g = inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        if (g->inq_DG_type() == DisplayNote::dg_type) {
            notes.push_back(static_cast<DisplayNote*>(g));
        } else if (g->inq_DG_type() == DisplayArrow::dg_type) {
            arrows.push_back(static_cast<DisplayArrow*>(g));
        }
    }
    const double zoom = GraphicCanvas_PBC::inq_zoom();
    auto box_of = [zoom](const DisplayNote* note) {
        BoundingBox box = note->inq_label_box();
        if (box.is_empty() || !(zoom > 0)) {
            return box;
        }
        // Boxes are in drawing units, so a least screen size is divided by the zoom: a least width
        // of 40 at zoom 0.5 takes 80 units.
        const double w = std::max(box.inq_width(), min_note_screen_width / zoom);
        const double h = std::max(box.inq_height(), min_note_screen_height / zoom);
        return BoundingBox(box.inq_min(), box.inq_min() + Vector2(w, h));
    };
    auto show = [&arrows](const DisplayNote* note, bool visible) {
        for (DisplayArrow* arrow : arrows) {
            // An arrow belongs to the note with the same slot and is shown or hidden with it.
            if (arrow->inq_slot() == note->inq_slot()) {
                arrow->set_visible(visible);
            }
        }
    };
    bool changed = false;
    while (!notes.empty()) {
        DisplayNote* first = notes.front();
        const BoundingBox kept = box_of(first);
        changed = changed || !first->is_visible();
        first->set_visible(true);
        show(first, true);
        std::vector<DisplayNote*> rest;
        for (std::size_t i = 1; i < notes.size(); ++i) {
            const BoundingBox overlap = kept & box_of(notes[i]);
            if (!overlap.is_empty()) {
                changed = changed || notes[i]->is_visible();
                notes[i]->set_visible(false);
                show(notes[i], false);
            } else {
                rest.push_back(notes[i]);
            }
        }
        notes.swap(rest);
    }
    // Only a note whose visibility flipped asks for a redraw, so repeating the pass on an
    // unchanged layout paints nothing.
    if (changed) {
        need_redraw();
    }
}

void ZtColModRefCanvas_PBC::set_win_characteristics() {
    KRVString title;
    if (m_shown != nullptr) {
        if (const Drawing* drawing = m_shown->inq_draw4read()) {
            title = drawing->inq_name();
            if (KRVDefaults::inq_default("FullFilePathOnWindows", false)) {
                title += " - ";
                title += drawing->inq_location();
            }
            // Ends the read begun by inq_draw4read, so the name and location must be taken before
            // it.
            m_shown->finished_with_draw(&drawing);
        }
    }
    if (title.is_null()) {
        // A window with no title cannot be told apart in the window list
        // or its title bar: with nothing shown it keeps the name it was
        // made with.
        title = "Reference";
    }
    m_title = title;
    if (GraphicWindow* window = inq_window()) {
        window->set_win_title(title);
    }
    ZtCanvas_PBC::set_win_characteristics();
}

void ZtColModRefCanvas_PBC::step_window_size(double step) {
    const BoundingBox area = inq_area_in_view();
    GraphicWindow* window = inq_window();
    if (area.is_empty() || area.inq_width() <= 0 || window == nullptr) {
        return;
    }
    const double r = area.inq_height() / area.inq_width();
    const KRVRectangle screen = inq_s_area();
    const double w = screen.inq_width();
    const double h = screen.inq_height();
    // Written as negated comparisons so that a NaN is turned away as well as zero and negative
    // sizes.
    if (!(w > 0) || !(h > 0) || !(r > 0)) {
        return;
    }
    double new_w = 0;
    double new_h = 0;
    // Picks the side to step so that growing shrinks neither side and shrinking grows neither,
    // while the result takes the area's ratio. With r 0.5 and a 400 by 100 screen, a step of 10
    // gives 420 by 210, and a step of -10 gives 190 by 95.
    if ((h / w < r) != (step < 0)) {
        new_w = w + step / r;
        new_h = new_w * r;
    } else {
        new_h = h + step * r;
        new_w = new_h / r;
    }
    // The change in the canvas's size is added to the window's frame, so whatever surrounds the
    // canvas keeps its size.
    const KRVRectangle frame = window->inq_frame();
    // Left and top stay; y grows upward, so the bottom moves down as the
    // window grows.
    const KRVRectangle sized(Vector2(frame.inq_left(), frame.inq_bottom() - (new_h - h)),
                             Vector2(frame.inq_right() + new_w - w, frame.inq_top()));
    window->set_frame_and_display(sized, false);
}

void ZtColModRefCanvas_PBC::display_overlay(const KRVRectangle& area) {
    // The base's overlay is drawn first, so the box outline lies on top of it.
    ZtCanvas_PBC::display_overlay(area);
    GraphicCanvasPainter_PBC* painter = inq_painter();
    if (painter == nullptr || m_box.is_empty()) {
        return;
    }
    const Vector2 lo = m_box.inq_min();
    const Vector2 hi = m_box.inq_max();
    painter->setrgbcolor(0, 0, 0);
    // One screen pixel wide at any zoom.
    painter->setlinewidth(1.0 / painter->inq_zoom());
    painter->newpath();
    painter->moveto(lo);
    painter->lineto(hi.x, lo.y);
    painter->lineto(hi);
    painter->lineto(lo.x, hi.y);
    painter->closepath();
    painter->stroke();
}

// The old area is repainted to remove its outline and the new one to show it; an empty box just
// takes the outline away.
void ZtColModRefCanvas_PBC::set_box(const BoundingBox& box) {
    if (!m_box.is_empty()) {
        need_redraw(m_box);
    }
    m_box = box;
    if (!m_box.is_empty()) {
        need_redraw(m_box);
    }
}
