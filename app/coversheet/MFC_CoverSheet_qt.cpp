/*
 * Creates the five pages, adds them as tabs and hands each the window. The pages call back into
 * show_if_active after storing a value, which limits redrawing to the page in view. set_window has
 * to follow construction, since the pages start with no window.
 */
#include "app/coversheet/MFC_CoverSheet_qt.h"

#include "app/coversheet/MFC_CoverSheet_Approval_qt.h"
#include "app/coversheet/MFC_CoverSheet_Camera_qt.h"
#include "app/coversheet/MFC_CoverSheet_Personal_qt.h"
#include "app/coversheet/MFC_CoverSheet_Prod_qt.h"
#include "app/coversheet/MFC_CoverSheet_Special_qt.h"

MFC_CoverSheet::MFC_CoverSheet(QWidget* parent)
    : KRVPropertySheet(parent),
      m_approval(new MFC_CoverSheet_Approval(this)),
      m_prod(new MFC_CoverSheet_Prod(this)),
      m_special(new MFC_CoverSheet_Special(this)),
      m_personal(new MFC_CoverSheet_Personal(this)),
      m_camera(new MFC_CoverSheet_Camera(this)) {
    setObjectName("MFC_CoverSheet");
    setWindowTitle("CoverSheet");
    // Every tab in sight: the sheet is as wide as its tab row.
    setUsesScrollButtons(false);
    // The order of these calls is the tab order, and the first page added is the one shown at the
    // start.
    add_page(m_approval);
    add_page(m_prod);
    add_page(m_special);
    add_page(m_personal);
    add_page(m_camera);
}

MFC_CoverSheet::~MFC_CoverSheet() = default;

void MFC_CoverSheet::set_window(CoverSheetWindow* window) {
    m_window = window;
    m_approval->set_window(window);
    m_prod->set_window(window);
    m_special->set_window(window);
    m_personal->set_window(window);
    m_camera->set_window(window);
}

void MFC_CoverSheet::show_if_active(KRVPropertyPage* page) {
    // Null is refused first: it would otherwise equal an active page that is null too, and be
    // dereferenced.
    if (page != nullptr && inq_active_page() == page) {
        page->refresh();
    }
}
