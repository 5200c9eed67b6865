#include "platform/pgfvui/NoteMoveEvt.h"

#include "platform/drawstore/ztstore/Note.h"
#include "platform/krvlib/BBoxChangeUnion.h"

NoteMoveEvt::NoteMoveEvt(DisplayNote::NoteSlot slot, const Vector2& from, const Vector2& to)
    : ChangeEvt(nullptr, false), m_slot(std::move(slot)), m_from(from), m_to(to) {
    if (const Note* note = m_slot ? *m_slot : nullptr) {
        BoundingBox area = DisplayNote::inq_shown_area(*note, from);
        area.add(DisplayNote::inq_shown_area(*note, to));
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
    if (Note* note = m_slot ? *m_slot : nullptr) {
        note->set_position(at);
    }
}
