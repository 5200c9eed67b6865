/*
 * Switches a sub-column display between two stored widths through update_width. The old width is
 * read at construction, so the event must be made before the display is widened, or be given that
 * width afterwards.
 */
#include "xsheet/ui/ColumnWidthEvt.h"

#include "xsheet/ui/DisplaySubColumn.h"

ColumnWidthEvt::ColumnWidthEvt(DisplaySubColumn* display, double new_width)
    : ChangeEvt(nullptr, true),
      m_display(display),
      m_old_width(display ? display->inq_width() : 0.0),
      m_new_width(new_width) {}

ColumnWidthEvt::~ColumnWidthEvt() = default;

void ColumnWidthEvt::do_action() {
    if (m_display) {
        m_display->update_width(m_new_width);
    }
}

void ColumnWidthEvt::do_opp_action() {
    if (m_display) {
        m_display->update_width(m_old_width);
    }
}
