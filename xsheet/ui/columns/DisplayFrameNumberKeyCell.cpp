/*
 * Paints the highlight behind a selected frame number and tells the window when a selection in the
 * sheet's first column changes. The two tasks meet in the window's swatch frame list: set_selected
 * asks for a rebuild, and draw_background looks its row up there to choose between two blues. The
 * remaining drawing is left to the base class.
 */
#include "xsheet/ui/columns/DisplayFrameNumberKeyCell.h"

#include "platform/krvlib/SlotList.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetFont.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

DisplayFrameNumberKeyCell::DisplayFrameNumberKeyCell(KeyCell* key, DisplaySubColumn* display,
                                                     int row)
    : DisplayTextKeyCell(key, display, row) {}

DisplayFrameNumberKeyCell::~DisplayFrameNumberKeyCell() = default;

void DisplayFrameNumberKeyCell::draw_background(GraphicCanvasPainter_PBC* painter,
                                                KRVDrawState state, const Vector2* offset) {
    // Layout comes first because the bounds are tested and clipped just below.
    ensure_laid_out();
    KRVRectangle clip = xsui::painter_clip(painter);
    if (!m_on_screen || !m_selected || !xsui::meets(clip, inq_bounds())) {
        return;
    }
    KRVRectangle r = xsui::intersection(inq_bounds().inq_rectangle(), clip);
    if (offset) {
        r.move_by(*offset);
    }
    XSheetWindow_PBC* window = m_display ? m_display->inq_xsheet_window() : nullptr;
    if (state != KRVDrawNormal || window == nullptr) {
        // Without a window there is no frame list to consult, so this case must be settled before
        // the lookup.
        painter->setrgbcolor(0.86, 0.8, 0.8);
    } else if (window->inq_swatch_frames()->contains_slot(m_row)) {
        painter->setrgbcolor(96.0 / 255.0, 186.0 / 255.0, 1.0);
    } else {
        painter->setrgbcolor(161.0 / 255.0, 214.0 / 255.0, 1.0);
    }
    painter->rectfill(r.inq_left(), r.inq_bottom(), r.inq_width() - 1.0, r.inq_height());
}

void DisplayFrameNumberKeyCell::set_selected(bool selected) {
    // The base call goes first, so the selection has already changed when the window rebuilds its
    // list.
    DisplayTextKeyCell::set_selected(selected);
    DisplayXSheet* sheet = m_display ? m_display->inq_display_xsheet() : nullptr;
    XSheetWindow_PBC* window = m_display ? m_display->inq_xsheet_window() : nullptr;
    if (sheet == nullptr || window == nullptr) {
        return;
    }
    if (m_display->inq_container() == sheet->inq_first_column()) {
        window->update_swatch_frame_list();
    }
}

bool DisplayFrameNumberKeyCell::start_text_edit(const KRVString*) {
    return false;
}

XSheetFont* DisplayFrameNumberKeyCell::inq_font() const {
    // Shared by the cells and kept for the life of the process, so callers must not delete it.
    static XSheetFont* font = new XSheetFont(0, 8);
    return font;
}
