/*
 * Ties a header cell's selection, refresh area and drag direction to the sub-column it heads,
 * passing a selection change on to that sub-column and then to its canvas.
 */
#include "xsheet/ui/DisplayColumnHeaderCell.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSheetFont.h"

DisplayColumnHeaderCell::DisplayColumnHeaderCell(BaseCell* cell, DisplaySubColumn* display, int row)
    : BaseDisplayCell(cell, display, row) {}

DisplayColumnHeaderCell::~DisplayColumnHeaderCell() = default;

int DisplayColumnHeaderCell::inq_DG_type() const {
    return 39;
}

bool DisplayColumnHeaderCell::inq_only_move_horiz() const {
    return true;
}

BoundingBox DisplayColumnHeaderCell::inq_affected_bounds() const {
    BoundingBox box = inq_bounds();
    if (m_display) {
        box.add(m_display->inq_bounds());
    }
    return box;
}

void DisplayColumnHeaderCell::set_selected(bool selected) {
    BaseDisplayCell::set_selected(selected);
    // The test is on the sub-column's own state, not the cell's, so a repeated call ends here and
    // the canvas selection changes only when the sub-column's state does.
    if (!m_display || m_display->is_selected() == selected) {
        return;
    }
    m_display->set_selected(selected);
    if (GraphicCanvas_PBC* canvas = m_display->inq_canvas()) {
        if (selected) {
            canvas->add_selection(m_display);
        } else {
            canvas->remove_selection(m_display);
        }
    }
}

XSheetFont* DisplayColumnHeaderCell::inq_font() const {
    static XSheetFont* font = new XSheetFont(KRVFont::FixedPitch, 8);
    return font;
}
