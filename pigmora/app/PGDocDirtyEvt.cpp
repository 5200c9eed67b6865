/*
 * Replays a dirty-state change on undo and redo, choosing between the recorded state and plain
 * dirty by comparing the present save count with the one taken at construction.
 */
#include "pigmora/app/PGDocDirtyEvt.h"

#include "pigmora/app/PGDoc.h"

PGDocDirtyEvt::PGDocDirtyEvt(PGDoc* doc, bool dirty)
    : ChangeEvt(nullptr, false), m_doc(doc), m_dirty(dirty), m_saves(doc->inq_save_count()) {}

PGDocDirtyEvt::~PGDocDirtyEvt() = default;

void PGDocDirtyEvt::restore(bool state) {
    const bool saved_since = m_doc->inq_save_count() != m_saves;
    m_doc->set_dirty_no_inform(saved_since ? true : state);
}

void PGDocDirtyEvt::do_opp_action() {
    restore(!m_dirty);
}

void PGDocDirtyEvt::do_action() {
    restore(m_dirty);
}
