/*
 * Collapses a sub-column's display and brings back its earlier state on undo. Doing stores the
 * hidden and collapsed flags before changing them, and undoing picks the setters from that stored
 * value. Both end by renewing the bounds, the container's width and the window's request for a
 * column size pass.
 */
#include "xsheet/ui/CollapseColumnEvt.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

CollapseColumnEvt::CollapseColumnEvt(DisplaySubColumn* display, int unused, bool starts_undone)
    : ChangeEvt(nullptr, starts_undone),
      m_display(display),
      m_unused(unused),
      m_canvas(display ? display->inq_canvas() : nullptr) {}

CollapseColumnEvt::~CollapseColumnEvt() = default;

void CollapseColumnEvt::do_action() {
    if (!m_display || !m_display->inq_sub_column()) {
        return;
    }
    // Read before set_collapsed changes the flags. A fully shown display gives 0, which stays
    // distinct from the -1 of an event not yet done.
    m_previous_flags = m_display->inq_sub_column()->inq_display_flags() &
                       (SubColumn::DisplayHidden | SubColumn::DisplayCollapsed);
    m_display->set_collapsed();
    replace();
}

void CollapseColumnEvt::do_opp_action() {
    if (!m_display || !m_display->inq_sub_column()) {
        return;
    }
    if (m_previous_flags < 0) {
        // Never done here: the change was made elsewhere, from fully shown.
        m_display->set_fully_shown();
    } else if (m_previous_flags & SubColumn::DisplayHidden) {
        // Hidden is tested before collapsed, so it wins when both were set, and it is applied from
        // the fully shown state.
        m_display->set_fully_shown();
        m_display->set_hidden();
    } else if (m_previous_flags & SubColumn::DisplayCollapsed) {
        m_display->set_collapsed();
    } else {
        m_display->set_fully_shown();
    }
    replace();
}

void CollapseColumnEvt::replace() {
    m_display->set_bounds();
    if (DisplayColumn* container = m_display->inq_container()) {
        container->update_width();
    }
    if (m_canvas) {
        if (auto* window = dynamic_cast<XSheetWindow_PBC*>(m_canvas->inq_window())) {
            window->set_needs_column_size_recalc(true);
        }
    }
}
