/*
 * Runs searches on the sheet that the source function returns at that moment, so no sheet pointer
 * is kept between calls. Text and flags are stored here, filled by the dialog or from the
 * selection; find adds the direction bit and passes both to the sheet. The dialog is created on
 * demand, calls back into this object and is deleted with it.
 */
#include "xsheet/ui/XSheetFinder.h"

#include <QWindow>

#include "app/OrvaneApp_PBC.h"
#include "app/UIKRVScene.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/XSheetFinderFlags.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/XSheetFindDialog_qt.h"

namespace {

DisplayXSheet* current_scene_sheet() {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    UIKRVScene* scene = app ? app->inq_current_ui_scene() : nullptr;
    return scene ? scene->inq_display_xsheet() : nullptr;
}

}  // namespace

XSheetFinder* XSheetFinder::inq_finder() {
    // Never deleted: the dialog and the settings last the whole run.
    static XSheetFinder* finder = new XSheetFinder(current_scene_sheet);
    return finder;
}

XSheetFinder::XSheetFinder(SheetSource source) : m_source(std::move(source)) {}

// Defined here because deleting m_dialog needs the complete XSheetFindDialog type, which the
// header only declares.
XSheetFinder::~XSheetFinder() = default;

int XSheetFinder::find(int direction) {
    DisplayXSheet* sheet = m_source ? m_source() : nullptr;
    if (sheet == nullptr) {
        return 0;
    }
    if (direction > 0) {
        m_flags |= XSheetFinderFlags::FlagForwards;
    } else {
        // A direction of 0 also counts as backwards. The changed bit stays in m_flags after the
        // search.
        m_flags &= ~XSheetFinderFlags::FlagForwards;
    }
    const KRVString text = m_search_text;
    return sheet->find(text, m_flags);
}

void XSheetFinder::show_dialog() {
    if (!m_dialog) {
        m_dialog = std::make_unique<XSheetFindDialog>(this);
    }
    // The dialog belongs to the main frame: the window system keeps it above
    // the main frame while the user clicks in the sheet between searches.
    KRVApp* app = KRVApp::inq_app();
    QWidget* main = app != nullptr ? app->inq_main_frame() : nullptr;
    if (main != nullptr && main->windowHandle() != nullptr) {
        // A widget may have no QWindow before it is first shown; winId forces one, so the
        // transient parent can be set ahead of show.
        m_dialog->winId();
        if (QWindow* window = m_dialog->windowHandle()) {
            window->setTransientParent(main->windowHandle());
        }
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

KRVString XSheetFinder::take_text_from_selection() {
    DisplayXSheet* sheet = m_source ? m_source() : nullptr;
    KeyCellSelectionList* selection = sheet ? sheet->inq_key_selection_list() : nullptr;
    auto* key = selection ? static_cast<KeyCell*>(selection->inq_list().inq_first()) : nullptr;
    CellData* data = key ? key->inq_data() : nullptr;
    const KRVString* text = data ? data->inq_string() : nullptr;
    // With no sheet, no selected key or no string in it, the previous search text stays.
    if (text != nullptr) {
        m_search_text = *text;
    }
    return m_search_text;
}
