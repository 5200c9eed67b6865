/*
 * Replays a rename through the palette's no-undo setter, so that undo and redo notify its callback
 * but record no further event.
 */
#include "platform/drawstore/ztstore/PalNameEvt.h"

#include "platform/drawstore/ztstore/PalPalette.h"

PalNameEvt::PalNameEvt(PalPalette* palette, const KRVString& old_name, const KRVString& new_name)
    : ChangeEvt(nullptr, false), m_palette(palette), m_old(old_name), m_new(new_name) {}

PalNameEvt::~PalNameEvt() = default;

void PalNameEvt::do_opp_action() {
    m_palette->set_name_no_undo_redo(m_old);
    m_palette->set_dirty(true);
}

void PalNameEvt::do_action() {
    m_palette->set_name_no_undo_redo(m_new);
    m_palette->set_dirty(true);
}
