/*
 * Exchanges the document's saved and present palette lists on each toggle, then brings the
 * browser's colour map into line with the result. The exchange leaves the replaced lists in the
 * event, so the same swap serves undo and redo in turn. The follow-up is chosen from the original
 * direction of the change and from whether it is being undone or redone.
 */
#include "pigmora/app/PaletteListEvt.h"

#include <utility>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/krvlib/KRVFileReferenceList.h"

PaletteListEvt::PaletteListEvt(PGBrowserWindow_PBC* window, PalPalette* palette, bool palette_in,
                               const KRVFileReferenceList& saved_refs,
                               const PaletteList& saved_list, bool saved_dirty)
    : ChangeEvt(nullptr, false),
      m_window(window),
      m_palette(palette),
      m_palette_in(palette_in),
      m_refs(std::make_unique<KRVFileReferenceList>(saved_refs)),
      m_list(std::make_unique<PaletteList>(saved_list)),
      m_dirty(saved_dirty) {}

PaletteListEvt::~PaletteListEvt() {
    if (inq_palette_out() && m_palette != nullptr) {
        PalPalette::release_palette(m_palette);
    }
}

// For a removal, m_palette_in is false: the answer is true while it stands and false once undone.
// The destructor releases the palette only on true, since otherwise the document's list still
// holds it.
bool PaletteListEvt::inq_palette_out() const {
    // Done, the change's own direction holds; undone, the opposite.
    return inq_undone() ? m_palette_in : !m_palette_in;
}

void PaletteListEvt::swap_lists() {
    PGDoc* doc = m_window->inq_doc();
    if (doc == nullptr) {
        return;
    }
    if (KRVFileReferenceList* refs = doc->inq_opened_palettes_reflist()) {
        std::swap(*refs, *m_refs);
    }
    if (doc->inq_palette_list() != nullptr) {
        if (PaletteList* list = doc->inq_palette_list()->inq_list_for(m_palette->inq_template())) {
            std::swap(*list, *m_list);
        }
    }
    // The flag is exchanged like the lists, so the next toggle restores the value replaced here.
    const bool now = doc->inq_palettes_reflist_dirty();
    doc->set_palettes_reflist_dirty_no_inform(m_dirty);
    m_dirty = now;
}

void PaletteListEvt::palette_went_out() {
    LCol2VisAtt* map = m_window->inq_lcol2visatt();
    PGDoc* doc = m_window->inq_doc();
    if (map == nullptr || doc == nullptr || doc->inq_palette_list() == nullptr ||
        map->inq_palette_for(m_palette->inq_template()) != m_palette) {
        return;
    }
    // The lists are already swapped, so entry 0 is the first palette of the list without
    // m_palette. An empty list leaves the map as it is.
    PaletteList* list = doc->inq_palette_list()->inq_list_for(m_palette->inq_template());
    if (list != nullptr && list->size() > 0) {
        map->set_palette(list->inq_palette(0));
    }
}

void PaletteListEvt::palette_came_in() {
    LCol2VisAtt* map = m_window->inq_lcol2visatt();
    if (map != nullptr && map->inq_palette_for(m_palette->inq_template()) != m_palette) {
        map->set_palette(m_palette);
    }
}

void PaletteListEvt::do_opp_action() {
    swap_lists();
    if (m_palette_in) {
        palette_went_out();
    } else {
        palette_came_in();
    }
}

void PaletteListEvt::do_action() {
    swap_lists();
    if (m_palette_in) {
        palette_came_in();
    } else {
        palette_went_out();
    }
}
