/*
 * Undoes and redoes a drawing's rename by applying the stored old or new name; the drawing is held
 * by plain pointer and must outlive the event.
 */
#include "platform/drawstore/ztstore/DrawNameEvt.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/ChangeUnion.h"

DrawNameEvt::DrawNameEvt(Drawing* drawing, const KRVString& old_name, const KRVString& new_name,
                         ChangeUnion* area)
    : ChangeEvt(area, false), m_drawing(drawing), m_old(old_name), m_new(new_name) {}

DrawNameEvt::~DrawNameEvt() = default;

void DrawNameEvt::do_opp_action() {
    m_drawing->apply_name(m_old);
}

void DrawNameEvt::do_action() {
    m_drawing->apply_name(m_new);
}
