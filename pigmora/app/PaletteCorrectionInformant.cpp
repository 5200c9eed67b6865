/*
 * Polls the program's state and passes it on when something differs from the last look. Palette,
 * map and drawing are compared with the values kept from the pass before, and m_changed gathers
 * the result; set_background raises it directly, so a new image goes out on the next refresh.
 */
#include "pigmora/app/PaletteCorrectionInformant.h"

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PalWin_qt.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"

PaletteCorrectionInformant* PaletteCorrectionInformant::inq_informant() {
    // Made on first use and kept for the process: the window may ask at
    // any idle pass.
    static PaletteCorrectionInformant* informant = new PaletteCorrectionInformant();
    return informant;
}

PaletteCorrectionInformant::~PaletteCorrectionInformant() {
    delete_ui();
}

void PaletteCorrectionInformant::set_background(KRVPixmap* pixmap) {
    m_background = pixmap;
    m_changed = true;
}

void PaletteCorrectionInformant::refresh() {
    PalWin* palettes = PalWin::inq_window();
    PalPalette* palette = palettes->inq_palette4readwrite();
    if (palette != m_palette) {
        m_palette = palette;
        m_changed = true;
    }
    const PalLColSet* selection = palettes->inq_selected_colours();
    const int count = palettes->inq_selected_colours_change_count();
    // The selection is judged by its change count, since the pointer alone would not tell that the
    // colours in the same set have changed.
    if (count != m_selection_count) {
        m_changed = true;
    }
    PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
    const LCol2VisAtt* map = browser != nullptr ? browser->inq_lcol2visatt() : nullptr;
    if (map != m_map) {
        m_map = map;
        m_changed = true;
    }
    const int drawing = CurrDrawMngr::inq_sysmngr()->inq_curr();
    if (drawing != m_drawing) {
        m_drawing = drawing;
        m_changed = true;
    }
    if (!m_changed) {
        return;
    }
    // One missing part clears everything, the background too, so the receiver gets no mixed set.
    if (palette != nullptr && selection != nullptr && map != nullptr && drawing != -1) {
        reset(palette, selection, map, drawing, m_background);
    } else {
        reset(nullptr, nullptr, nullptr, -1, nullptr);
    }
    m_selection_count = count;
    m_changed = false;
}
