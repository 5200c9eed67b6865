/*
 * Fills the frame with its property sheet, passes keyboard focus on to it and corrects the frame's
 * position on first showing.
 */
#include "app/coversheet/CoverSheetFrame_qt.h"

#include <QMdiArea>
#include <QShowEvent>
#include <algorithm>

#include "app/coversheet/MFC_CoverSheet_qt.h"

CoverSheetFrame::CoverSheetFrame() {
    setObjectName("CoverSheetFrame");
}

CoverSheetFrame::~CoverSheetFrame() = default;

void CoverSheetFrame::create_client() {
    m_sheet = new MFC_CoverSheet;
    set_client(m_sheet);
    m_sheet->set_active_page(0);
}

void CoverSheetFrame::focusInEvent(QFocusEvent* event) {
    KRVMDIWindow::focusInEvent(event);
    if (m_sheet != nullptr) {
        m_sheet->setFocus();
    }
}

void CoverSheetFrame::showEvent(QShowEvent* event) {
    KRVMDIWindow::showEvent(event);
    // Later showings keep the place the frame has by then.
    if (m_placed) {
        return;
    }
    m_placed = true;
    QWidget* area = mdiArea() != nullptr ? mdiArea()->viewport() : nullptr;
    if (area != nullptr && y() + height() > area->height()) {
        // In an area 600 high, a frame 400 high at y 300 moves to 200; one taller than the area
        // goes to 0.
        move(x(), std::max(0, area->height() - height()));
    }
}
