/*
 * Draws and erases freehand lines in a notes column of the sheet. A press finds the column under
 * the pointer and picks one of three modes: Alt erases around the pointer, Control erases inside a
 * rubber band, and otherwise a new line begins. Drag and release follow the mode chosen at the
 * press, whatever the modifiers are by then. m_notes_display is the gate: while it is null, drags
 * and releases do nothing. Lines enter the notes as they are drawn or cut, and the release closes
 * the undo step.
 */
#include "xsheet/ui/XSheetScribbleTool.h"

#include <algorithm>
#include <vector>

#include "platform/krvlib/KRVColour.h"
#include "platform/panelkit/ColourPanel_PBC.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvasRedrawController.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/VBoundingBox.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetWindow_PBC.h"
#include "xsheet/ui/columns/AddScribbleEvt.h"
#include "xsheet/ui/columns/DisplayNotesSubColumn.h"
#include "xsheet/ui/columns/DisplayScribbleLine.h"

namespace {

// Opaque black serves when there is no colour panel. The colour is read once, at the press, so a
// later change in the panel affects only new lines.
KRVColour panel_colour() {
    ColourPanel_PBC* panel = ColourPanel_PBC::inq_colour_panel();
    return panel ? panel->inq_colour() : KRVColour(0.0, 0.0, 0.0, 1.0);
}

}  // namespace

XSheetScribbleTool::XSheetScribbleTool(Toolkit_PBC* toolkit, XSheet* xsheet)
    : GraphicTool(kId, toolkit), m_xsheet(xsheet) {
    set_cursor(KRVCreateCursor::inq_cursor(cursor_draw));
}

XSheetScribbleTool::~XSheetScribbleTool() = default;

// Alt is tested before Control, the same order as in mouse_down, so with both held the cursor
// shows the eraser that would act.
int XSheetScribbleTool::cursor_for(int modifiers) {
    if (modifiers & KRVEvent::AltMask) {
        return cursor_point_erase;
    }
    if (modifiers & KRVEvent::ControlMask) {
        return cursor_rect_erase;
    }
    return cursor_draw;
}

// A null event counts as no modifiers and brings back the drawing cursor.
void XSheetScribbleTool::modifiers_changed(const KRVKeyEvent* event) {
    set_cursor(KRVCreateCursor::inq_cursor(cursor_for(event ? event->inq_modifiers() : 0)));
    GraphicCanvas_PBC* canvas = event && event->inq_canvas() ? event->inq_canvas() : inq_canvas();
    if (canvas != nullptr) {
        canvas->change_cursor();
    }
}

// Only drops pointers. The line belongs to the notes once added, so nothing is deleted here.
void XSheetScribbleTool::forget_gesture() {
    m_canvas = nullptr;
    m_scribble = nullptr;
    m_graphic = nullptr;
    m_notes_display = nullptr;
    m_notes = nullptr;
}

void XSheetScribbleTool::tool_selected() {
    forget_gesture();
}

void XSheetScribbleTool::tool_unselected() {
    forget_gesture();
    m_band.reset();
    m_erasing = false;
    m_rect_erasing = false;
}

// The window's sheet wins and is not compared with m_xsheet. Otherwise the first sheet on the
// display list that shows m_xsheet is taken, or the first of any kind when m_xsheet is null.
DisplayXSheet* XSheetScribbleTool::sheet_display(GraphicCanvas_PBC* canvas) const {
    if (canvas == nullptr) {
        return nullptr;
    }
    if (auto* window = dynamic_cast<XSheetWindow_PBC*>(canvas->inq_window())) {
        if (DisplayXSheet* sheet = window->inq_display_xsheet()) {
            return sheet;
        }
    }
    for (DisplayGraphic* g = canvas->inq_first_graphic(); g; g = g->inq_next()) {
        auto* sheet = dynamic_cast<DisplayXSheet*>(g);
        if (sheet != nullptr && (m_xsheet == nullptr || sheet->inq_xsheet() == m_xsheet)) {
            return sheet;
        }
    }
    return nullptr;
}

// Turns a canvas point into one relative to the column's origin, held inside the body, so a stroke
// that leaves the column runs along its edge. With a body from 100 to 200 and origin 100, x = 230
// becomes 200 and then 100. Callers must have checked m_notes_display.
Vector2 XSheetScribbleTool::body_point(const Vector2& p) const {
    const KRVRectangle body = m_notes_display->inq_body();
    const Vector2 clamped(std::clamp(p.x, body.inq_left(), body.inq_right()),
                          std::clamp(p.y, body.inq_bottom(), body.inq_top()));
    return clamped - m_notes_display->inq_origin();
}

void XSheetScribbleTool::redraw_overlay() const {
    if (m_canvas != nullptr) {
        m_canvas->need_redraw(KRVRectangle());
    }
}

void XSheetScribbleTool::mouse_down(const KRVMouseEvent* event) {
    m_canvas = event->inq_canvas() ? event->inq_canvas() : inq_canvas();
    m_last = event->inq_location();
    m_scribble = nullptr;
    m_graphic = nullptr;
    m_erasing = false;
    m_rect_erasing = false;
    m_notes_display = nullptr;
    m_notes = nullptr;
    DisplayXSheet* sheet = sheet_display(m_canvas);
    if (sheet == nullptr) {
        return;
    }
    DisplaySubColumn* track = sheet->inq_slot_containing(m_last).inq_disp_sub_column();
    if (track != nullptr && track->inq_can_scribble()) {
        m_notes_display = dynamic_cast<DisplayNotesSubColumn*>(track);
        m_notes = m_notes_display ? m_notes_display->inq_notes() : nullptr;
    }
    // Clearing both pointers makes the rest of a gesture that began elsewhere a no-op, even if the
    // pointer later enters a notes column.
    if (m_notes_display == nullptr || m_notes == nullptr ||
        !m_notes_display->inq_bounds().is_inside(m_last)) {
        m_notes_display = nullptr;
        m_notes = nullptr;
        return;
    }
    m_erasing = event->inq_alt();
    m_rect_erasing = event->inq_control();
    if (m_erasing) {
        // The area gathers the bounds of lines cut during this gesture; at the release, a
        // non-empty area also tells that there is something to record.
        m_erase_area.set_empty();
    } else if (m_rect_erasing) {
        m_band = std::make_unique<VBoundingBox>(m_canvas);
        m_band->mouse_down(event);
        redraw_overlay();
    } else {
        m_scribble = new ScribbleLine(panel_colour());
        // The line joins the notes at once so that it can be shown while growing. Its undo event
        // waits until the release, when it is known to be more than a click.
        m_notes->add_scribble(m_scribble);
        m_graphic = m_notes_display->add_scribble_graphic(m_scribble);
        m_scribble->add_point(body_point(m_last));
        m_graphic->set_bounds();
    }
}

void XSheetScribbleTool::mouse_dragged(const KRVMouseEvent* event) {
    if (m_notes_display == nullptr) {
        return;
    }
    if (m_erasing) {
        m_last = event->inq_location();
        // A box of a single point, widened by erase_reach, forms the eraser around the pointer.
        BoundingBox square(m_last, m_last);
        square.add_border(erase_reach);
        erase_inside(square);
    } else if (m_rect_erasing) {
        if (m_band) {
            m_band->mouse_dragged(event);
        }
        redraw_overlay();
    } else if (m_scribble != nullptr) {
        m_last = event->inq_location();
        m_scribble->add_point(body_point(m_last));
        // The graphic's bounds are worked out again after each point, since the overlay draws the
        // line within them.
        m_graphic->set_bounds();
        redraw_overlay();
    }
}

void XSheetScribbleTool::mouse_up(const KRVMouseEvent* event) {
    if (m_notes_display == nullptr) {
        return;
    }
    XSheet* xsheet = m_notes_display->inq_xsheet();
    // With Alt and Control both down, both flags are set; the test on m_erasing keeps such a
    // gesture with the point eraser, as at the press.
    if (m_rect_erasing && !m_erasing) {
        if (m_band) {
            m_band->mouse_up(event);
            erase_inside(m_band->inq_box());
            // The band goes before the redraw below, so the overlay no longer shows it.
            m_band.reset();
        }
        if (xsheet != nullptr) {
            xsheet->end_change("erase scribble");
        }
        redraw_overlay();
    } else if (m_erasing) {
        if (!m_erase_area.is_empty()) {
            if (m_canvas != nullptr) {
                // The gathered bounds are relative to the column, while the canvas wants its own
                // coordinates, hence the added origin.
                const Vector2 origin = m_notes_display->inq_origin();
                m_canvas->need_redraw(
                    BoundingBox(m_erase_area.inq_min() + origin, m_erase_area.inq_max() + origin));
            }
            if (xsheet != nullptr) {
                xsheet->end_change("erase scribble");
            }
        }
    } else if (m_scribble != nullptr) {
        // The press adds the first point, so a second one needs at least one drag. No event has
        // been recorded for the dot, so removing it leaves no undo step. Its graphic goes first,
        // before the line it shows is deleted.
        if (m_scribble->inq_points().count() < 2) {
            // A click draws nothing: the dot it started is taken away again.
            m_notes_display->remove_scribble_graphic(m_graphic);
            delete m_notes->take_scribble(m_scribble);
            redraw_overlay();
        } else {
            m_graphic->set_bounds();
            if (xsheet != nullptr) {
                // The line is already in the notes; the event records that addition, and
                // end_change closes it as one step.
                xsheet->add_change_event(new AddScribbleEvt(m_notes, m_scribble, true));
                xsheet->end_change("add scribble");
            }
            m_notes_display->set_needs_update();
            m_notes_display->set_needs_column_size_recalc();
            if (m_canvas != nullptr) {
                m_canvas->need_redraw();
            }
            GraphicCanvasRedrawController::inq_redraw_controller()->redraw();
        }
    }
    m_scribble = nullptr;
    m_graphic = nullptr;
    m_erasing = false;
    m_rect_erasing = false;
}

// Cuts every line that has a point inside r, given in canvas coordinates. The points outside are
// copied into new lines, one for each unbroken run, and the old line is taken out. Points are
// tested, not the strokes between them, so a long segment crossing r without a point in it stays
// whole.
void XSheetScribbleTool::erase_inside(const BoundingBox& r) {
    if (m_notes_display == nullptr || m_notes == nullptr || r.is_empty()) {
        return;
    }
    XSheet* xsheet = m_notes_display->inq_xsheet();
    const Vector2 origin = m_notes_display->inq_origin();
    // Works on a copy of the list, because pieces are added to the notes and lines taken from them
    // during the loop.
    std::vector<ScribbleLine*> lines;
    for (KRVObject* obj : m_notes->inq_scribbles()) {
        lines.push_back(static_cast<ScribbleLine*>(obj));
    }
    for (ScribbleLine* line : lines) {
        bool touched = false;
        for (KRVObject* p : line->inq_points()) {
            if (r.is_inside(*static_cast<Vector2*>(p) + origin)) {
                touched = true;
                break;
            }
        }
        // Untouched lines are skipped before any copying, so they keep their identity and produce
        // no undo events.
        if (!touched) {
            continue;
        }
        if (DisplayScribbleLine* graphic = line->inq_disp_scribble()) {
            m_erase_area.add(graphic->inq_bounds());
        }
        m_notes->set_needs_saving();
        ScribbleLine* piece = nullptr;
        DisplayScribbleLine* piece_graphic = nullptr;
        for (KRVObject* p : line->inq_points()) {
            const Vector2 point = *static_cast<Vector2*>(p);
            if (r.is_inside(point + origin)) {
                // An inside point ends the current piece; the next outside point starts another.
                // Six points with the third inside give pieces of 2 and 3 points, and a line
                // wholly inside gives none.
                piece = nullptr;
                continue;
            }
            if (piece == nullptr) {
                piece = new ScribbleLine(line->inq_colour());
                piece->set_colour(line->inq_colour());
                m_notes->add_scribble(piece);
                piece_graphic = m_notes_display->add_scribble_graphic(piece);
                if (xsheet != nullptr) {
                    xsheet->add_change_event(new AddScribbleEvt(m_notes, piece, true));
                }
            }
            // Points are stored relative to the column, so the origin added for the test is not
            // kept.
            piece->add_point(point);
            piece_graphic->set_bounds();
        }
        if (DisplayScribbleLine* graphic = line->inq_disp_scribble()) {
            m_notes_display->remove_scribble_graphic(graphic);
        }
        ScribbleLine* taken = m_notes->take_scribble(line);
        if (xsheet != nullptr) {
            // With a sheet model, the undo event still refers to the removed line, so it must not
            // be deleted here. Without one, nothing else takes it over and it is freed.
            xsheet->add_change_event(new AddScribbleEvt(m_notes, line, false));
        } else {
            delete taken;
        }
    }
    m_scribble = nullptr;
    m_graphic = nullptr;
    if (m_canvas != nullptr) {
        m_canvas->need_redraw(r);
    }
}

void XSheetScribbleTool::draw_self_overlay(GraphicCanvasPainter_PBC* painter) {
    if (m_band) {
        m_band->draw_self(painter);
    } else if (m_graphic != nullptr && m_notes_display != nullptr) {
        // The graphic's bounds are relative to the column and are moved by its origin to where the
        // line lies on the canvas.
        BoundingBox b = m_graphic->inq_bounds();
        const Vector2 origin = m_notes_display->inq_origin();
        m_graphic->draw_with(painter, KRVRectangle(b.inq_min() + origin, b.inq_max() + origin));
    }
}

bool XSheetScribbleTool::wants_overlay() const {
    // True while a band or an unfinished line exists; the point eraser has neither and needs no
    // overlay.
    return m_band != nullptr || m_graphic != nullptr;
}
