/*
 * Moves a note between two stored positions, undo and redo both going through move_to with a
 * different target. The constructor works out the area touched by the move, while move_to changes
 * the note and asks the canvas to repaint. Without a canvas only the position changes.
 */
#include "platform/pgfvui/NoteMoveEvt.h"

#include "platform/drawstore/ztstore/Note.h"
#include "platform/krvlib/BBoxChangeUnion.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"

NoteMoveEvt::NoteMoveEvt(DisplayNote::NoteSlot slot, const Vector2& from, const Vector2& to,
                         GraphicCanvas_PBC* canvas)
    : ChangeEvt(nullptr, false), m_slot(std::move(slot)), m_from(from), m_to(to), m_canvas(canvas) {
    if (const Note* note = m_slot ? *m_slot : nullptr) {
        // Needs a note in the slot now; with an empty slot no change area is set.
        BoundingBox area = DisplayNote::inq_shown_area(*note, from, canvas);
        area.add(DisplayNote::inq_shown_area(*note, to, canvas));
        set_change_union(new BBoxChangeUnion(area));
    }
}

NoteMoveEvt::~NoteMoveEvt() = default;

void NoteMoveEvt::do_opp_action() {
    move_to(m_from);
}

void NoteMoveEvt::do_action() {
    move_to(m_to);
}

void NoteMoveEvt::move_to(const Vector2& at) {
    Note* note = m_slot ? *m_slot : nullptr;
    if (note == nullptr) {
        return;
    }
    if (m_canvas == nullptr) {
        note->set_position(at);
        return;
    }
    // At the canvas's zoom now, which may differ from the one at the move.
    m_canvas->need_redraw(DisplayNote::inq_shown_area(*note, note->inq_position(), m_canvas));
    // The old area has to be requested before this, because afterwards inq_position answers the
    // new place.
    note->set_position(at);
    for (DisplayGraphic* g = m_canvas->inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        auto* shown =
            g->inq_DG_type() == DisplayNote::dg_type ? static_cast<DisplayNote*>(g) : nullptr;
        // Slots are compared, not notes, so only a graphic sharing this event's slot is refreshed.
        if (shown != nullptr && shown->inq_slot() == m_slot) {
            shown->need_redraw();  // the index finds it at its new place too
        }
    }
    m_canvas->need_redraw(DisplayNote::inq_shown_area(*note, at, m_canvas));
}
